/*
 * Builds complete music and sound files byte by byte in strings, without touching the disk. The
 * module, MIDI and wave writers share the Put helpers, which append integers in the byte order
 * each format asks for. The MIDI songs first gather events with absolute ticks in any order, and
 * MIDITrack then sorts them and turns them into one track. Ogg Vorbis data comes from the real
 * encoder instead, pulled through its block, packet and page stages. No state outlives a call.
 */
#include "TestMusicFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The casts to char keep only the low 8 bits, so no masks are needed: 428 (0x01AC) is written as
// 01 AC.
void Put16BE(std::string& Out, unsigned V) { Out += {char(V >> 8), char(V)}; }
void Put32BE(std::string& Out, unsigned V) { Out += {char(V >> 24), char(V >> 16), char(V >> 8), char(V)}; }
void Put16LE(std::string& Out, unsigned V) { Out += {char(V), char(V >> 8)}; }
void Put32LE(std::string& Out, unsigned V) { Out += {char(V), char(V >> 8), char(V >> 16), char(V >> 24)}; }

// A ProTracker pattern cell: Period with sample 1 (none for 0), and an effect.
void PutCell(std::string& Out, unsigned Period, unsigned Effect, unsigned Argument) {
  // The sample number is split over two bytes around the 12-bit period. Period 428 with effect 0xF
  // and argument 2 gives 01 AC 1F 02.
  const unsigned Sample = Period ? 1 : 0;
  Out += {char((Sample & 0xF0) | (Period >> 8)), char(Period & 0xFF), char(((Sample & 0x0F) << 4) | Effect),
          char(Argument)};
}

// The format stores no offsets, so every part must have its exact size: a 20-byte title, 31 sample
// headers of 30 bytes, 130 bytes of song length, restart and order table, the tag, 1024 bytes a
// pattern, then the sample data.
std::string MOD(bool WithSample) {
  constexpr int WaveBytes = 32;
  std::string Out = std::string("looping song").append(8, '\0');
  for (int Sample = 1; Sample <= 31; ++Sample) {
    Out.append(22, '\0');
    const bool Sine = WithSample && Sample == 1;
    Put16BE(Out, Sine ? WaveBytes / 2 : 0);  // length in words
    Out += {'\0', char(Sine ? 64 : 0)};       // fine tune, volume
    Put16BE(Out, 0);                          // loop start
    // Lengths count 16-bit words, so the 32-byte wave is 16. A loop length of 1 is the format's
    // usual way to say that a sample does not loop.
    Put16BE(Out, Sine ? WaveBytes / 2 : 1);   // loop length: the whole cycle
  }
  Out += {'\2', '\x7F'};  // two positions; the restart byte ProTracker writes
  Out += {'\0', '\1'};
  // Pads the order table to its fixed 128 entries, two of which are already written.
  Out.append(126, '\0');
  Out += "M.K.";
  for (const unsigned Period : {428u, 856u}) {
    for (int Row = 0; Row < 64; ++Row) {
      // Row 0: the note and the speed; row 15 ends the part: pattern 0
      // breaks to the next position, pattern 1 jumps back to position 1.
      const bool First = Row == 0, Last = Row == 15;
      // Effect 0xF with argument 2 sets two ticks a row, 0xD breaks to row 0 of the next position,
      // and 0xB with argument 1 jumps to position 1. Rows 16 to 63 are therefore never reached but
      // must still be present.
      PutCell(Out, First ? Period : 0, First ? 0xF : Last ? (Period == 428 ? 0xD : 0xB) : 0,
              First ? 2 : Last && Period == 856 ? 1 : 0);
      for (int Channel = 1; Channel < 4; ++Channel) PutCell(Out, 0, 0, 0);
    }
  }
  // Samples are signed bytes, here peaking at 100 of 127. Without a sample the headers say length
  // 0, so the file must end after the patterns.
  if (WithSample)
    for (int I = 0; I < WaveBytes; ++I) Out += char(std::lround(100 * std::sin(2 * M_PI * I / WaveBytes)));
  return Out;
}

}  // namespace

std::string EncodeOGG(int Channels, int Rate, long Frames, const std::function<float(int, long)>& Sample) {
  std::string Out;
  vorbis_info Info;
  vorbis_info_init(&Info);
  // Set-up fails for a channel count or rate the encoder has no mode for; stopping here keeps a
  // broken file from reaching a test.
  if (vorbis_encode_init_vbr(&Info, Channels, Rate, 0.6f) != 0) abort();
  vorbis_comment Comment;
  vorbis_comment_init(&Comment);
  vorbis_dsp_state Dsp;
  vorbis_analysis_init(&Dsp, &Info);
  vorbis_block Block;
  vorbis_block_init(&Dsp, &Block);
  ogg_stream_state Stream;
  ogg_stream_init(&Stream, 1);
  ogg_packet Header, CommentHeader, CodeHeader;
  vorbis_analysis_headerout(&Dsp, &Comment, &Header, &CommentHeader, &CodeHeader);
  ogg_stream_packetin(&Stream, &Header);
  ogg_stream_packetin(&Stream, &CommentHeader);
  ogg_stream_packetin(&Stream, &CodeHeader);
  ogg_page Page;
  // Takes the page function as an argument: pageout yields a page once enough data has gathered,
  // flush forces out whatever is left. The page points into the stream's own memory, so its bytes
  // are copied before the next call.
  const auto WritePages = [&](int (*Next)(ogg_stream_state*, ogg_page*)) {
    while (Next(&Stream, &Page)) {
      Out.append(reinterpret_cast<const char*>(Page.header), Page.header_len);
      Out.append(reinterpret_cast<const char*>(Page.body), Page.body_len);
    }
  };
  // Vorbis in Ogg requires the audio to begin on a fresh page, so the three headers are flushed
  // first.
  WritePages(ogg_stream_flush);
  constexpr long Block0 = 4096;
  long Done = 0;
  for (bool End = false; !End;) {
    const long Count = std::min(Block0, Frames - Done);
    if (Count > 0) {
      float** Buffer = vorbis_analysis_buffer(&Dsp, static_cast<int>(Count));
      for (int C = 0; C < Channels; ++C)
        for (long I = 0; I < Count; ++I) Buffer[C][I] = Sample(C, Done + I);
      Done += Count;
    }
    // A count of 0 tells the encoder that the input has ended. 10000 frames go in as 4096, 4096,
    // 1808 and then 0; without that last call no packet would carry the end mark and the loop
    // would not finish.
    vorbis_analysis_wrote(&Dsp, static_cast<int>(Count));
    while (vorbis_analysis_blockout(&Dsp, &Block) == 1) {
      vorbis_analysis(&Block, nullptr);
      vorbis_bitrate_addblock(&Block);
      ogg_packet Packet;
      while (vorbis_bitrate_flushpacket(&Dsp, &Packet)) {
        ogg_stream_packetin(&Stream, &Packet);
        WritePages(ogg_stream_pageout);
        End = Packet.e_o_s != 0;
      }
    }
  }
  WritePages(ogg_stream_flush);
  // Tears down in reverse order of set-up, since the block refers to the encoder state and that
  // state to Info.
  ogg_stream_clear(&Stream);
  vorbis_block_clear(&Block);
  vorbis_dsp_clear(&Dsp);
  vorbis_comment_clear(&Comment);
  vorbis_info_clear(&Info);
  return Out;
}

std::string LoopingMOD() { return MOD(true); }
std::string MODWithoutSamples() { return MOD(false); }

namespace {

// A MIDI event at Tick; events of one tick keep the order they were added in.
struct tMIDIEvent {
  int Tick;
  std::string Bytes;
};

// A standard MIDI file of one track (format 0) at 96 ticks a beat holding
// Events, the track ending at End.
std::string MIDITrack(std::vector<tMIDIEvent> Events, int End) {
  // Stability matters at equal ticks: a program change stays ahead of the first note, and the
  // release of a key held to the bar line stays ahead of its next strike. The reverse would cut
  // the new note off at once.
  std::stable_sort(Events.begin(), Events.end(), [](const tMIDIEvent& A, const tMIDIEvent& B) { return A.Tick < B.Tick; });
  std::string Track;
  // A variable-length number: 7 bits a byte, the high bit set on all but the last.
  const auto Delta = [&](unsigned Ticks) {
    // Built from the last byte backwards: 384 ticks leave 0 in the low 7 bits and 3 above them,
    // giving 83 00.
    std::string Bytes(1, char(Ticks & 0x7F));
    while (Ticks >>= 7) Bytes.insert(Bytes.begin(), char(0x80 | (Ticks & 0x7F)));
    Track += Bytes;
  };
  int Now = 0;
  for (const tMIDIEvent& E : Events) {
    Delta(E.Tick - Now);
    Track += E.Bytes;
    Now = E.Tick;
  }
  // An End before the last event counts as 0, so the track then ends with that event.
  Delta(std::max(0, End - Now));
  // The length is given because the end-of-track event contains a zero byte, which would otherwise
  // end the string early.
  Track += std::string("\xFF\x2F\x00", 3);
  std::string Out = "MThd";
  Put32BE(Out, 6);
  Put16BE(Out, 0);
  Put16BE(Out, 1);
  // No tempo event is written, so the MIDI default of 120 beats a minute applies.
  Put16BE(Out, 96);
  Out += "MTrk";
  Put32BE(Out, static_cast<unsigned>(Track.size()));
  return Out + Track;
}

// Program changes carry one data byte; notes and controllers, below, carry two. Data bytes must
// stay under 128, as a set high bit marks a status.
std::string Event(int Status, int Data) { return {char(Status), char(Data)}; }
std::string Event(int Status, int Data1, int Data2) { return {char(Status), char(Data1), char(Data2)}; }

}  // namespace

std::string MIDIFile(int Program, int Note, int NoteOff, int End, bool NoteOn) {
  // With NoteOn false the status 0xB0 makes Note a controller number, leaving the timing and size
  // of the file unchanged.
  return MIDITrack({{0, Event(0xC0, Program)},
                    {0, Event(NoteOn ? 0x90 : 0xB0, Note, 0x64)},
                    {NoteOff, Event(NoteOn ? 0x80 : 0xB0, Note, 0x40)}},
                   End);
}

std::string DenseMIDI() {
  constexpr int Beat = 96, Bar = 4 * Beat, Bars = 4;
  std::vector<tMIDIEvent> Events;
  const auto Note = [&](int Channel, int Key, int From, int Length, int Velocity) {
    Events.push_back({From, Event(0x90 | Channel, Key, Velocity)});
    Events.push_back({From + Length, Event(0x80 | Channel, Key, 0x40)});
  };
  // Piano, strings, fingered bass, brass, a square lead; the drums are channel 10.
  const int Programs[] = {0, 48, 33, 61, 80};
  for (int Channel = 0; Channel < 5; ++Channel) Events.push_back({0, Event(0xC0 | Channel, Programs[Channel])});
  // C major, A minor, F major, G major, one bar each.
  const int Roots[Bars] = {60, 57, 53, 55};
  const int Lead[8] = {72, 76, 79, 84, 81, 79, 76, 74};
  for (int B = 0; B < Bars; ++B) {
    const int At = B * Bar, Root = Roots[B];
    const bool Minor = B == 1;
    // The minor bar lowers the third by a semitone: bar 0 is 60, 64, 67, 72 and bar 1 is 57, 60,
    // 64, 69.
    const int Chord[4] = {Root, Root + (Minor ? 3 : 4), Root + 7, Root + 12};
    for (int Key : Chord) Note(1, Key - 12, At, Bar, 100);  // a held chord
    for (int Step = 0; Step < 4; ++Step) {
      // Piano notes last 88 of the beat's 96 ticks, so each key is released before the next chord
      // strikes it again.
      const int Beat0 = At + Step * Beat;
      // A seven-note piano chord on every beat, loudest on the first.
      for (int Key : {Chord[0] - 12, Chord[0], Chord[1], Chord[2], Chord[3], Chord[1] + 12, Chord[2] + 12})
        Note(0, Key, Beat0, Beat - 8, Step == 0 ? 127 : 112);
      if (Step % 2 == 1)
        for (int Key : {Chord[0], Chord[1], Chord[2]}) Note(3, Key, Beat0, Beat / 2, 127);  // brass stabs
      Note(9, Step % 2 ? 38 : 36, Beat0, Beat / 2, 127);  // kick and snare
      for (int Half = 0; Half < 2; ++Half) {
        Note(2, Root - 24 + (Half ? 7 : 0), Beat0 + Half * Beat / 2, Beat / 2 - 4, 127);  // bass
        Note(9, 42, Beat0 + Half * Beat / 2, Beat / 4, 120);                           // closed hi-hat
        // The lead plays eight half-beat notes a bar, starting one entry later each bar: bar 1
        // begins at 76 and wraps round to 72.
        Note(4, Lead[(Step * 2 + Half + B) % 8], Beat0 + Half * Beat / 2, Beat / 2, 120);
      }
    }
    Note(9, 49, At, Bar, 127);  // a crash on each bar
  }
  // The track ends at tick 1536, where the last held notes are released, so nothing is cut short.
  return MIDITrack(Events, Bars * Bar);
}

namespace {

// Note(Channel, Key, From, Length, Velocity) adds a note's two events to Events.
struct tNotes {
  std::vector<tMIDIEvent> Events;
  void Note(int Channel, int Key, int From, int Length, int Velocity) {
    Events.push_back({From, Event(0x90 | Channel, Key, Velocity)});
    Events.push_back({From + Length, Event(0x80 | Channel, Key, 0x40)});
  }
};

}  // namespace

std::string BandMIDI() {
  constexpr int Beat = 96, Bar = 4 * Beat, Bars = 4;
  tNotes N;
  const int Programs[] = {0, 48, 33};  // piano, strings, fingered bass
  for (int Channel = 0; Channel < 3; ++Channel) N.Events.push_back({0, Event(0xC0 | Channel, Programs[Channel])});
  const int Roots[Bars] = {60, 57, 53, 55};
  for (int B = 0; B < Bars; ++B) {
    const int At = B * Bar, Root = Roots[B], Third = Root + (B == 1 ? 3 : 4);
    // The strings sit an octave below the piano and, held for the whole bar, share keys between
    // bars: 48 is released and struck again at tick 384.
    for (int Key : {Root, Third, Root + 7}) N.Note(1, Key - 12, At, Bar, 70);
    for (int Step = 0; Step < 4; ++Step) {
      const int Beat0 = At + Step * Beat;
      for (int Key : {Root, Third, Root + 7, Root + 12}) N.Note(0, Key, Beat0, Beat - 8, 80);
      N.Note(9, Step % 2 ? 38 : 36, Beat0, Beat / 2, 100);
      for (int Half = 0; Half < 2; ++Half) {
        N.Note(2, Root - 24 + (Half ? 7 : 0), Beat0 + Half * Beat / 2, Beat / 2 - 4, 90);
        N.Note(9, 42, Beat0 + Half * Beat / 2, Beat / 4, 100);
      }
    }
  }
  return MIDITrack(N.Events, Bars * Bar);
}

std::string ChordUnderKicksMIDI() {
  constexpr int Beat = 96, Beats = 16;
  tNotes N;
  N.Events.push_back({0, Event(0xC0, 19)});  // the church organ
  // The chord is struck once and released only at tick 1536, so any change in its level comes from
  // playback, not from new notes.
  for (int Key : {60, 64, 67}) N.Note(0, Key, 0, Beats * Beat, 80);
  for (int B = 0; B < Beats; ++B) N.Note(9, 36, B * Beat, Beat / 2, 127);
  return MIDITrack(N.Events, Beats * Beat);
}

std::string SineWAV(int Bits, int Channels, int Rate, double Hz, double Seconds) {
  const long Frames = std::lround(Rate * Seconds);
  std::string Samples;
  for (long I = 0; I < Frames; ++I) {
    const double V = 0.5 * std::sin(2 * M_PI * Hz * I / Rate);
    for (int C = 0; C < Channels; ++C) {
      // Bits must be 8 or 16, as every other value gets 16-bit samples. At half scale the 8-bit
      // wave swings about 64 either side of 128, the 16-bit one about 16384 either side of 0.
      if (Bits == 8)
        Samples += char(std::lround(128 + 127 * V));  // unsigned, 128 is silence
      else
        Put16LE(Samples, static_cast<unsigned>(std::lround(32767 * V)) & 0xFFFF);
    }
  }
  std::string Out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36.
  Put32LE(Out, static_cast<unsigned>(36 + Samples.size()));
  Out += "WAVEfmt ";
  Put32LE(Out, 16);
  Put16LE(Out, 1);
  Put16LE(Out, Channels);
  Put32LE(Out, Rate);
  // Bytes a second, then bytes a frame: 22050 Hz, two channels and 16 bits give 88200 and 4.
  Put32LE(Out, Rate * Channels * Bits / 8);
  Put16LE(Out, Channels * Bits / 8);
  Put16LE(Out, Bits);
  Out += "data";
  Put32LE(Out, static_cast<unsigned>(Samples.size()));
  return Out + Samples;
}
