// tUserInterfaceLoader: the loader family of interface layout files. The
// engine picks a loader of this family by the file's extension; it reads a
// whole layout into the top-level atoms it describes.
#pragma once

#include <string>

#include "O_Parametrizable.h"

class tAtomsList;

class tUserInterfaceLoader : public tLoader {
  Q_CLASS(tUserInterfaceLoader, tLoader)
public:
  // Layouts are not resources: nothing to fill.
  void Load(tIStream& Stream, tResource* Resource) override {}
  // Reads the layout on Stream (the file FileName, named in messages) and
  // returns a new list of the top-level atoms it made; the caller hands the
  // atoms to their parent and ends the list with Done + delete.
  virtual tAtomsList* LoadGUI(tIStream& Stream, const std::string& FileName) = 0;
};
