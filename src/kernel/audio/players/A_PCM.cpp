#include "A_PCM.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS_WITH(tPCMPlayer, tStreamPlayer, MarkAbstractPlayer)
Q_DEFINE_CLASS_WITH(tOGGPlayer, tPCMPlayer, [](tClassInfo& I) { I.FileExtension = [] { return std::string(".OGG"); }; })
Q_DEFINE_CLASS_WITH(tMP3Player, tPCMPlayer, [](tClassInfo& I) { I.FileExtension = [] { return std::string(".MP3"); }; })

namespace {

// 16-bit signed mono samples, looping at the end (the library plays the
// file's own channels; the loop flag is what counts).
constexpr unsigned StreamMode = 0x132;

}  // namespace

void tPCMPlayer::Play(const std::string& FileName) {
  const std::string Physical = SystemPath(FileName);
  Stream = MusicLibrary.StreamOpen(Physical.c_str(), StreamMode, 0, 0);
  Logger->Guard(Stream, "Failed to load: ", FileName, " : ", MusicLibrary.ErrorText());
  Channel = MusicLibrary.StreamPlay(-1, Stream);
  Logger->Guard(Channel >= 0, "Error while playing: ", MusicLibrary.ErrorText());
  MusicLibrary.SetSFXMasterVolume(255);
  // Full volume on every channel the library was started with.
  for (int I = 0; I < MusicChannels; ++I) MusicLibrary.SetVolumeAbsolute(I, 255);
  for (int I = 0; I < MusicChannels; ++I) MusicLibrary.SetVolume(I, 255);
}

void tPCMPlayer::Done() {
  if (Stream) MusicLibrary.StreamClose(Stream);
  tStreamPlayer::Done();
}
