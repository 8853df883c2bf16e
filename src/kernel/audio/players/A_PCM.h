// tPCMPlayer plays a compressed audio file as a stream of the music library,
// over and over; tOGGPlayer (".OGG") and tMP3Player (".MP3") are its players
// by extension.
#pragma once

#include "A_MusicLibrary.h"
#include "A_StreamPlayer.h"

class tPCMPlayer : public tStreamPlayer {
  Q_CLASS(tPCMPlayer, tStreamPlayer)
public:
  void Done() override;
  void Play(const std::string& FileName) override;

  QMUSIC_STREAM* Stream = nullptr;
  int Channel = -1;  // the library's channel playing the stream
};

class tOGGPlayer : public tPCMPlayer {
  Q_CLASS(tOGGPlayer, tPCMPlayer)
};

class tMP3Player : public tPCMPlayer {
  Q_CLASS(tMP3Player, tPCMPlayer)
};
