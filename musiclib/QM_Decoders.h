// The music library's decoders: each turns one kind of file into 16-bit
// signed interleaved samples, from its start again after Rewind or Loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Why a decoder could not be made, or could not go on: the library's error
// code (QMusic.h) and the decoding library's own reason, or what is wrong
// with the file.
struct tOpenError {
  int Code = 0;
  std::string Reason;
};

class tDecoder {
public:
  virtual ~tDecoder() = default;
  // Up to Frames sample frames into Out (Frames * Channels values); fewer
  // only at the end of the piece, 0 there.
  virtual long Read(int16_t* Out, long Frames) = 0;
  // Back to the first sample, for a piece played again after a stop; false
  // when the piece cannot start again.
  virtual bool Rewind() = 0;
  // Back to the first sample as the piece repeats, right after its last one.
  virtual bool Loop() { return Rewind(); }
  // True while the decoder still waits for what it needs to give its first
  // sample (a MIDI song for the sound font loading on a thread of its own):
  // Read is not called then. Once it is false, Failure holds why what it
  // waited for did not come (Code 0 when it came).
  virtual bool Waiting() { return false; }
  tOpenError Failure;
  int Channels = 0;  // 1 or 2
  int Rate = 0;      // sample frames a second
};

// The General MIDI sound font that MIDI files are played with: the file that
// the environment variable QMUSIC_SOUNDFONT names, or else the first of
// Debian's places that exists (package timgm6mb-soundfont, then the system's
// default-GM.sf2); empty when there is none.
struct tSoundFont {
  // The file used, or the first place looked at, or the file chosen and why it
  // is no file to read ("<path>: it is a FIFO, not a file to read").
  std::string Path;
  bool Found = false;
};
tSoundFont FindSoundFont();
// Why the sound font at Path is none FluidSynth can read ("the file is
// empty"), told at once, as the library starts: empty for a whole sound font,
// and for one whose open would wait (a file held by another), which the
// sound font's thread tells once it has read it.
std::string SoundFontFaultAtOnce(const std::string& Path);
// Starts loading FluidSynth and the sound font into a synthesizer on a
// thread of its own, so that no MIDI song opened later parses it on the
// caller's thread; a synthesizer loaded before is kept. A MIDI song opened while it loads starts once it is loaded.
void PrepareSynthesizer(int Rate);
// Waits for the thread that loads the synthesizer (or silences one given
// back) to end, at the library's close and at the program's exit.
void FinishLoadingSynthesizer();

// What a scan of a standard MIDI file finds: whether it plays a note (some
// track holds a note-on event of a velocity above 0; one of velocity 0 is a
// note-off), and the tick its longest track ends at (0: it holds nothing
// to play, whatever its events), and whether the file is cut short: the
// tracks its header counts, of which WholeTracks are in the file to their
// stated length (FluidSynth plays nothing of a file that has fewer).
struct tMIDIScan {
  bool PlaysNotes = false;
  unsigned long Ticks = 0;
  unsigned Tracks = 0;
  unsigned WholeTracks = 0;
};
tMIDIScan ScanMIDI(const std::string& File);

// Streams: Ogg Vorbis by its "OggS" signature, MP3 otherwise.
std::unique_ptr<tDecoder> OpenStreamDecoder(const std::string& FileName, tOpenError& Error);
// Songs: a MIDI file by its "MThd" signature, a tracker module otherwise;
// both rendered in stereo at Rate, and both played as the file's own song
// repeats (a module's jumps back, a MIDI file up to its last event). A MIDI
// song opened before the sound font is loaded waits for it (Waiting).
std::unique_ptr<tDecoder> OpenSongDecoder(const std::string& FileName, int Rate, tOpenError& Error);
