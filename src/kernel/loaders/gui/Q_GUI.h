// tGUILoader: reads interface layout files (".GUI") into the objects they
// describe. A layout is a sequence of objects:
//   GUIObject "Class" { Param "..." ... KEY "value" | KEY { "a" "b" } | GUIObject ... }
// Each object is made by class name through the linker with its joined
// "Param" texts, then receives its keys (upper case) and children in file
// order. A class that is not an atom, or that is the desktop (the window
// manager makes the one desktop), is refused before any of it runs. Every
// malformed layout ends the program through the fatal path, the message
// naming the file and the line; what an object refuses while it is made or
// given a key names them through the call trail. A class name, parameter
// text or key longer than the MaxStrLength characters an object reads is
// refused with its length, never cut.
#pragma once

#include <cstdint>
#include <string>

#include "I_Atom.h"
#include "O_GUILoader.h"
#include "O_Parser.h"

class tGUILoader : public tUserInterfaceLoader {
  Q_CLASS(tGUILoader, tUserInterfaceLoader)
public:
  // The deepest nesting of objects a layout may have: every operation on the
  // widget tree recurses once per level, and a tree that loads must also be
  // drawn, moved, searched and disposed.
  static constexpr int32_t MaxNesting = 64;

  tAtomsList* LoadGUI(tIStream& Stream, const std::string& FileName) override;

private:
  // Reads one object at nesting Depth (1 for a top-level one); the current
  // token is "GUIObject".
  tGUIAtom* LoadObject(tParser& P, int32_t Depth);
  // Reads a key's value: a quoted string or a list of them.
  std::string ReadParams(tParser& P);
  // The first text as written, each later one after a blank in quotes.
  static void AddToString(std::string& Dest, const std::string& StringToAdd);
  // Fatal with Message, naming the file and the line of the token just read.
  [[noreturn]] void Refuse(const tParser& P, const std::string& Message) const;
  // Refuses What of the layout, Length characters long: longer than an object reads.
  [[noreturn]] void RefuseLong(const tParser& P, size_t Length, const std::string& What) const;
  // "FILE, line N" of the token just read.
  std::string Place(const tParser& P) const;
  // What was found where a layout expected something else, for a message.
  static std::string Found(const std::string& Token);

  std::string FileName;
  // The line of the last key's value whose quote ran on past its line (0:
  // none), which is what a refusal after it most likely comes from.
  int32_t OpenQuoteLine = 0;
};
