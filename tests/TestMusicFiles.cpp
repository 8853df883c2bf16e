#include "TestMusicFiles.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>

namespace {

void Put16BE(std::string& Out, unsigned V) { Out += {char(V >> 8), char(V)}; }
void Put32BE(std::string& Out, unsigned V) { Out += {char(V >> 24), char(V >> 16), char(V >> 8), char(V)}; }
void Put16LE(std::string& Out, unsigned V) { Out += {char(V), char(V >> 8)}; }
void Put32LE(std::string& Out, unsigned V) { Out += {char(V), char(V >> 8), char(V >> 16), char(V >> 24)}; }

// A ProTracker pattern cell: Period with sample 1 (none for 0), and an effect.
void PutCell(std::string& Out, unsigned Period, unsigned Effect, unsigned Argument) {
  const unsigned Sample = Period ? 1 : 0;
  Out += {char((Sample & 0xF0) | (Period >> 8)), char(Period & 0xFF), char(((Sample & 0x0F) << 4) | Effect),
          char(Argument)};
}

std::string MOD(bool WithSample) {
  constexpr int WaveBytes = 32;
  std::string Out = std::string("looping song").append(8, '\0');
  for (int Sample = 1; Sample <= 31; ++Sample) {
    Out.append(22, '\0');
    const bool Sine = WithSample && Sample == 1;
    Put16BE(Out, Sine ? WaveBytes / 2 : 0);  // length in words
    Out += {'\0', char(Sine ? 64 : 0)};       // fine tune, volume
    Put16BE(Out, 0);                          // loop start
    Put16BE(Out, Sine ? WaveBytes / 2 : 1);   // loop length: the whole cycle
  }
  Out += {'\2', '\x7F'};  // two positions; the restart byte ProTracker writes
  Out += {'\0', '\1'};
  Out.append(126, '\0');
  Out += "M.K.";
  for (const unsigned Period : {428u, 856u}) {
    for (int Row = 0; Row < 64; ++Row) {
      // Row 0: the note and the speed; row 15 ends the part: pattern 0
      // breaks to the next position, pattern 1 jumps back to position 1.
      const bool First = Row == 0, Last = Row == 15;
      PutCell(Out, First ? Period : 0, First ? 0xF : Last ? (Period == 428 ? 0xD : 0xB) : 0,
              First ? 2 : Last && Period == 856 ? 1 : 0);
      for (int Channel = 1; Channel < 4; ++Channel) PutCell(Out, 0, 0, 0);
    }
  }
  if (WithSample)
    for (int I = 0; I < WaveBytes; ++I) Out += char(std::lround(100 * std::sin(2 * M_PI * I / WaveBytes)));
  return Out;
}

}  // namespace

std::string EncodeOGG(int Channels, int Rate, long Frames, const std::function<float(int, long)>& Sample) {
  std::string Out;
  vorbis_info Info;
  vorbis_info_init(&Info);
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
  const auto WritePages = [&](int (*Next)(ogg_stream_state*, ogg_page*)) {
    while (Next(&Stream, &Page)) {
      Out.append(reinterpret_cast<const char*>(Page.header), Page.header_len);
      Out.append(reinterpret_cast<const char*>(Page.body), Page.body_len);
    }
  };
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
  ogg_stream_clear(&Stream);
  vorbis_block_clear(&Block);
  vorbis_dsp_clear(&Dsp);
  vorbis_comment_clear(&Comment);
  vorbis_info_clear(&Info);
  return Out;
}

std::string LoopingMOD() { return MOD(true); }
std::string MODWithoutSamples() { return MOD(false); }

std::string MIDIFile(int Program, int Note, int NoteOff, int End, bool NoteOn) {
  std::string Track;
  // A delta time below 128 ticks is one byte; longer ones take two.
  const auto Delta = [&](int Ticks) {
    if (Ticks >= 128) Track += char(0x80 | (Ticks >> 7));
    Track += char(Ticks & 0x7F);
  };
  Delta(0);
  Track += {'\xC0', char(Program)};
  Delta(0);
  Track += {char(NoteOn ? 0x90 : 0xB0), char(Note), '\x64'};
  Delta(NoteOff);
  Track += {char(NoteOn ? 0x80 : 0xB0), char(Note), '\x40'};
  Delta(End - NoteOff);
  Track += std::string("\xFF\x2F\x00", 3);
  std::string Out = "MThd";
  Put32BE(Out, 6);
  Put16BE(Out, 0);
  Put16BE(Out, 1);
  Put16BE(Out, 96);
  Out += "MTrk";
  Put32BE(Out, static_cast<unsigned>(Track.size()));
  return Out + Track;
}

std::string SineWAV(int Bits, int Channels, int Rate, double Hz, double Seconds) {
  const long Frames = std::lround(Rate * Seconds);
  std::string Samples;
  for (long I = 0; I < Frames; ++I) {
    const double V = 0.5 * std::sin(2 * M_PI * Hz * I / Rate);
    for (int C = 0; C < Channels; ++C) {
      if (Bits == 8)
        Samples += char(std::lround(128 + 127 * V));  // unsigned, 128 is silence
      else
        Put16LE(Samples, static_cast<unsigned>(std::lround(32767 * V)) & 0xFFFF);
    }
  }
  std::string Out = "RIFF";
  Put32LE(Out, static_cast<unsigned>(36 + Samples.size()));
  Out += "WAVEfmt ";
  Put32LE(Out, 16);
  Put16LE(Out, 1);
  Put16LE(Out, Channels);
  Put32LE(Out, Rate);
  Put32LE(Out, Rate * Channels * Bits / 8);
  Put16LE(Out, Channels * Bits / 8);
  Put16LE(Out, Bits);
  Out += "data";
  Put32LE(Out, static_cast<unsigned>(Samples.size()));
  return Out + Samples;
}
