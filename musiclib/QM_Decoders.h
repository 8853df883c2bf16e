// The music library's decoders: each turns one kind of file into 16-bit
// signed interleaved samples, from its start again after Rewind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class tDecoder {
public:
  virtual ~tDecoder() = default;
  // Up to Frames sample frames into Out (Frames * Channels values); fewer
  // only at the end of the piece, 0 there.
  virtual long Read(int16_t* Out, long Frames) = 0;
  // Back to the first sample; false when the piece cannot start again.
  virtual bool Rewind() = 0;
  int Channels = 0;  // 1 or 2
  int Rate = 0;      // sample frames a second
};

// The sound font that MIDI files are played with (Debian package timgm6mb-soundfont).
inline const char* const GeneralMIDISoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Where a decoder could not be made: the library's error code (QMusic.h).
// Streams: Ogg Vorbis by its "OggS" signature, MP3 otherwise.
std::unique_ptr<tDecoder> OpenStreamDecoder(const std::string& FileName, int& Error);
// Songs: a MIDI file by its "MThd" signature, a tracker module otherwise;
// both rendered in stereo at Rate.
std::unique_ptr<tDecoder> OpenSongDecoder(const std::string& FileName, int Rate, int& Error);
