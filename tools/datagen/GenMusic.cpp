// The data folder's music sample: "music/theme.mod", a four-channel
// ProTracker module written field by field: one looped single-cycle
// waveform, one pattern of a melody over a bass line, played over and over.
#include <cmath>
#include <string>

#include "ContentWriter.h"
#include "Generators.h"

namespace {

// ProTracker's fields are big-endian.
void PutBE16(std::vector<uint8_t>& Out, uint16_t Value) {
  PutU8(Out, uint8_t(Value >> 8));
  PutU8(Out, uint8_t(Value));
}

void PutName(std::vector<uint8_t>& Out, const std::string& Name, size_t Size) {
  for (size_t I = 0; I < Size; ++I) PutU8(Out, I < Name.size() ? uint8_t(Name[I]) : 0);
}

constexpr int Rows = 64, Channels = 4;
constexpr int WaveBytes = 64;  // one cycle of the instrument's wave, looped

// One pattern cell: the note's Amiga period (0: none) played with sample 1.
void PutCell(std::vector<uint8_t>& Out, uint16_t Period) {
  const uint8_t Sample = Period ? 1 : 0;
  PutU8(Out, uint8_t((Sample & 0xF0) | (Period >> 8)));
  PutU8(Out, uint8_t(Period & 0xFF));
  PutU8(Out, uint8_t((Sample & 0x0F) << 4));  // no effect
  PutU8(Out, 0);
}

}  // namespace

void GenerateMusic(tContentWriter& Writer) {
  std::vector<uint8_t> Mod;
  PutName(Mod, "Quendarvik theme", 20);
  PutName(Mod, "sine", 22);
  PutBE16(Mod, WaveBytes / 2);  // length in words
  PutU8(Mod, 0);                // fine tune
  PutU8(Mod, 48);               // volume of 64
  PutBE16(Mod, 0);              // loop start (words)
  PutBE16(Mod, WaveBytes / 2);  // loop length (words): the whole cycle
  for (int Unused = 2; Unused <= 31; ++Unused) {
    PutName(Mod, "", 22);
    PutBE16(Mod, 0);
    PutU8(Mod, 0);
    PutU8(Mod, 0);
    PutBE16(Mod, 0);
    PutBE16(Mod, 1);  // an empty sample's loop length is one word
  }
  PutU8(Mod, 1);    // song length: one position
  PutU8(Mod, 127);  // restart byte as ProTracker writes it
  PutName(Mod, "", 128);  // every position plays pattern 0
  PutText(Mod, "M.K.");
  // C major: a melody of quarter notes over a bass note every half bar.
  static const uint16_t Melody[] = {428, 339, 285, 339, 381, 320, 254, 320, 339, 285, 214, 285, 381, 320, 285, 428};
  static const uint16_t Bass[] = {856, 856, 640, 640, 570, 570, 856, 570};
  for (int Row = 0; Row < Rows; ++Row) {
    PutCell(Mod, Row % 4 == 0 ? Melody[Row / 4] : 0);
    PutCell(Mod, Row % 8 == 0 ? Bass[Row / 8] : 0);
    for (int Channel = 2; Channel < Channels; ++Channel) PutCell(Mod, 0);
  }
  for (int I = 0; I < WaveBytes; ++I) PutU8(Mod, uint8_t(int8_t(std::lround(100 * std::sin(2 * M_PI * I / WaveBytes)))));
  Writer.Write("music/theme.mod", Mod);
}
