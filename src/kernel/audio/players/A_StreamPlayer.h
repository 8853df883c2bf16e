// tStreamPlayer: the family of music players, chosen by the music file's
// extension like resource loaders (the linker's FindFileLoader). The audio
// subsystem owns the one player in use; disposing a player stops its music.
#pragma once

#include <string>

#include "O_Parametrizable.h"

class tStreamPlayer : public tLoader {
  Q_CLASS(tStreamPlayer, tLoader)
public:
  // Players load no resources.
  void Load(tIStream& Stream, tResource* Resource) override {}
  // Starts the music of the virtual file FileName; a file that cannot be
  // played ends through the fatal path.
  virtual void Play(const std::string& FileName) = 0;

protected:
  // The path the music library opens for the virtual file FileName; a name
  // that leaves the data folder is refused through the fatal path.
  static std::string SystemPath(const std::string& FileName);
};

// Marks a player class without an extension of its own: it is registered
// with the linker but never instantiated.
void MarkAbstractPlayer(tClassInfo& Info);
