// tGUILoader: reads interface layout files (".GUI") into the objects they
// describe. A layout is a sequence of objects:
//   GUIObject "Class" { Param "..." ... KEY "value" | KEY { "a" "b" } | GUIObject ... }
// Each object is made by class name through the linker with its joined
// "Param" texts, then receives its keys (upper case) and children in file
// order. A class that is not an atom is refused before any of it runs. Every
// malformed layout ends the program through the fatal path.
#pragma once

#include <string>

#include "I_Atom.h"
#include "O_GUILoader.h"
#include "O_Parser.h"

class tGUILoader : public tUserInterfaceLoader {
  Q_CLASS(tGUILoader, tUserInterfaceLoader)
public:
  tAtomsList* LoadGUI(tIStream& Stream) override;

private:
  // Reads one object; the current token is "GUIObject".
  tGUIAtom* LoadObject(tParser& P);
  // Reads a key's value: a quoted string or a list of them.
  std::string ReadParams(tParser& P);
  // The first text as written, each later one after a blank in quotes.
  static void AddToString(std::string& Dest, const std::string& StringToAdd);
};
