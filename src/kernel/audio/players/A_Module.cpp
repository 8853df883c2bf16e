/*
 * Plays tracker and MIDI songs through the MusicLibrary table, which must be loaded first. The
 * players for the single extensions differ only in the extension they register; loading, playing
 * and release are shared in tModulePlayer.
 */
#include "A_Module.h"

#include "Globals.h"
#include "O_OutputDevice.h"

#define Q_DEFINE_MODULE_PLAYER(tClass, Extension) \
  Q_DEFINE_CLASS_WITH(tClass, tModulePlayer, [](tClassInfo& I) { I.FileExtension = [] { return std::string(Extension); }; })

Q_DEFINE_CLASS_WITH(tModulePlayer, tStreamPlayer, MarkAbstractPlayer)
Q_DEFINE_MODULE_PLAYER(tMODPlayer, ".MOD")
Q_DEFINE_MODULE_PLAYER(tS3MPlayer, ".S3M")
Q_DEFINE_MODULE_PLAYER(tXMPlayer, ".XM")
Q_DEFINE_MODULE_PLAYER(tITPlayer, ".IT")
Q_DEFINE_MODULE_PLAYER(tMIDPlayer, ".MID")
#undef Q_DEFINE_MODULE_PLAYER

void tModulePlayer::Play(const std::string& FileName) {
  const std::string Physical = SystemPath(FileName);
  Mdl = MusicLibrary.LoadSong(Physical.c_str());
  Logger->Guard(Mdl, "Failed to load: ", FileName, " : ", MusicLibrary.ErrorText());
  Logger->Guard(MusicLibrary.PlaySong(Mdl), "Cann't play module: ", MusicLibrary.ErrorText());
  MusicLibrary.SetMasterVolume(Mdl, 255);
}

// The song is stopped and its memory released with it.
void tModulePlayer::Done() {
  // Mdl is null when Play was never called or the song failed to load; otherwise the song is
  // stopped before its memory goes.
  if (Mdl) {
    MusicLibrary.StopSong(Mdl);
    MusicLibrary.FreeSong(Mdl);
  }
  tStreamPlayer::Done();
}
