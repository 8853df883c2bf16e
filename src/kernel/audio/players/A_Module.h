// tModulePlayer plays a song of the music library, a tracker module or a MIDI
// file, over and over; tMODPlayer, tS3MPlayer, tXMPlayer, tITPlayer and
// tMIDPlayer are its players by extension.
#pragma once

#include "A_MusicLibrary.h"
#include "A_StreamPlayer.h"

class tModulePlayer : public tStreamPlayer {
  Q_CLASS(tModulePlayer, tStreamPlayer)
public:
  void Done() override;
  void Play(const std::string& FileName) override;

  QMUSIC_MODULE* Mdl = nullptr;
};

class tMODPlayer : public tModulePlayer {
  Q_CLASS(tMODPlayer, tModulePlayer)
};

class tS3MPlayer : public tModulePlayer {
  Q_CLASS(tS3MPlayer, tModulePlayer)
};

class tXMPlayer : public tModulePlayer {
  Q_CLASS(tXMPlayer, tModulePlayer)
};

class tITPlayer : public tModulePlayer {
  Q_CLASS(tITPlayer, tModulePlayer)
};

class tMIDPlayer : public tModulePlayer {
  Q_CLASS(tMIDPlayer, tModulePlayer)
};
