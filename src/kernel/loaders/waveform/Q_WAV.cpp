/*
 * Turns a WAV file held in memory into a waveform the audio can play. Load passes the stream's
 * bytes to Decode, which has Examine walk the chunks and fill a tWAVLayout, then copies out the
 * samples it points to. Examine returns a refusal as text, empty on success, and Decode makes that
 * text fatal. The format chunk has to come before the data chunk, because the layout's frame size
 * is needed to measure the data.
 */
#include "Q_WAV.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"

Q_DEFINE_CLASS_WITH(tWAVLoader, tAudioLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".WAV"); };
  I.CanSave = [] { return false; };
})

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;  // the real format is the sub-format's first two bytes
constexpr int64_t ExtensibleFormatSize = 40;
constexpr int64_t RIFFHeaderSize = 12;  // "RIFF", its size, "WAVE"
constexpr int64_t ChunkHeaderSize = 8;  // identifier and size
constexpr int64_t PCMFormatSize = 16;   // the fields read from a format chunk

// Little-endian whatever the machine: the bytes 44 AC give 0xAC44, 44100. The caller makes sure
// the bytes are there.
uint16_t U16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
uint32_t U32(const uint8_t* P) { return U16(P) | uint32_t(U16(P + 2)) << 16; }
// Compares exactly four bytes, so the caller must have checked that many remain.
bool IsId(const uint8_t* P, const char* Id) { return std::memcmp(P, Id, 4) == 0; }

// A format code and the name of its kind, for a message.
std::string FormatText(uint16_t Format) {
  struct tKind {
    uint16_t Format;
    const char* Name;
  };
  static constexpr tKind Kinds[] = {{2, "Microsoft ADPCM"}, {3, "IEEE float"}, {6, "A-law"}, {7, "\xC2\xB5-law"},
                                    {0x11, "IMA ADPCM"},   {0x55, "MP3"},      {FORMAT_EXTENSIBLE, "extensible"}};
  // Format 3 gives "format 3 (IEEE float)"; a code not in the table gives its number alone.
  std::string Text = "format " + std::to_string(Format);
  for (const tKind& K : Kinds) {
    if (K.Format == Format) Text += std::string(" (") + K.Name + ")";
  }
  return Text;
}

// What a file that is not RIFF holds, as far as its first bytes tell.
std::string NotRIFF(const uint8_t* File, int64_t Size) {
  if (Size == 0) return "is empty";
  // MP3 starts with an ID3 tag or with a frame's eleven set sync bits, as in FF FB.
  if (Size >= 3 && (std::memcmp(File, "ID3", 3) == 0 || (File[0] == 0xFF && (File[1] & 0xE0) == 0xE0)))
    return "is MP3 audio";
  if (Size >= 4 && IsId(File, "RIFX")) return "is a big-endian RIFX file";
  // Examine also comes here for a file that does begin with "RIFF" but has fewer than 12 bytes.
  if (Size < RIFFHeaderSize && Size >= 4 && IsId(File, "RIFF"))
    return "is " + std::to_string(Size) + " bytes long, shorter than a RIFF header";
  std::string First;
  for (int64_t I = 0; I < std::min<int64_t>(Size, 4); ++I) {
    const char C = static_cast<char>(File[I]);
    // Printable characters stay as they are, others become hexadecimal: a zero byte shows as \x00.
    First += C >= ' ' && C <= '~' ? std::string(1, C) : "\\x" + std::string(1, "0123456789ABCDEF"[File[I] >> 4]) +
                                                             "0123456789ABCDEF"[File[I] & 15];
  }
  return "begins with \"" + First + "\", not \"RIFF\"";
}

// The format chunk's fields, checked for what the audio can play.
std::string ReadFormat(const std::string& Name, const uint8_t* Fmt, int64_t FmtSize, tWAVLayout& Layout) {
  // The sub-format at offset 24 is read only once the chunk is known to have 40 bytes; the caller
  // guarantees just the first 16.
  const bool ExtensiblePCM = U16(Fmt) == FORMAT_EXTENSIBLE && FmtSize >= ExtensibleFormatSize && U16(Fmt + 24) == FORMAT_PCM;
  if (U16(Fmt) != FORMAT_PCM && !ExtensiblePCM) {
    std::string Found = FormatText(U16(Fmt));
    if (U16(Fmt) == FORMAT_EXTENSIBLE && FmtSize >= ExtensibleFormatSize)
      Found += " of sub-" + FormatText(U16(Fmt + 24));
    return "Can only read PCM wave files: " + Name + " has " + Found;
  }
  Layout.Channels = U16(Fmt + 2);
  // A rate of 2^31 or more turns negative here and is refused below, where the message gives the
  // unsigned value.
  Layout.SamplesPerSec = static_cast<int32_t>(U32(Fmt + 4));
  Layout.BitsPerSample = U16(Fmt + 14);
  if ((Layout.Channels != 1 && Layout.Channels != 2) || (Layout.BitsPerSample != 8 && Layout.BitsPerSample != 16))
    return "Can only read 8-bit or 16-bit mono or stereo wave files: " + Name + " has " +
           std::to_string(Layout.BitsPerSample) + " bits and " + std::to_string(Layout.Channels) +
           (Layout.Channels == 1 ? " channel" : " channels");
  if (Layout.SamplesPerSec <= 0)
    return "Wave file has no sample rate: " + Name + " gives " + std::to_string(U32(Fmt + 4)) + " samples a second";
  return "";
}

// What follows a data chunk found before any format chunk (its body at
// Body, ChunkSize bytes): whether a format chunk comes later at all.
std::string FormatAfter(const uint8_t* File, int64_t Body, int64_t ChunkSize, int64_t Size) {
  // Sizes are not checked here, since only the message depends on the result. Positions are 64-bit
  // and grow by at least 8 each round, so the walk ends even on absurd sizes.
  for (int64_t Pos = Body + ChunkSize + (ChunkSize & 1); Pos + ChunkHeaderSize <= Size;) {
    if (IsId(File + Pos, "fmt ")) return "";
    const int64_t Next = U32(File + Pos + 4);
    Pos += ChunkHeaderSize + Next + (Next & 1);
  }
  return ": it holds no fmt chunk";
}

}  // namespace

std::string tWAVLoader::Examine(const std::string& Name, const uint8_t* File, int64_t Size, tWAVLayout& Layout) {
  if (Size < RIFFHeaderSize || !IsId(File, "RIFF"))
    return "Can only read RIFF files: " + Name + " " + NotRIFF(File, Size);
  if (!IsId(File + 8, "WAVE")) return "File " + Name + " is not a wave file";
  // The RIFF size is not trusted: the chunks are walked within the file's own length.
  bool HaveFormat = false;
  // Stops when fewer than 8 bytes remain, so a few stray bytes at the end are ignored.
  for (int64_t Pos = RIFFHeaderSize; Pos + ChunkHeaderSize <= Size;) {
    const uint8_t* Chunk = File + Pos;
    const int64_t ChunkSize = U32(Chunk + 4);
    const int64_t Body = Pos + ChunkHeaderSize;
    // Tested before the general size check, so that a truncated data chunk gets its own message.
    if (IsId(Chunk, "data")) {
      if (!HaveFormat) return "File " + Name + " has its data before its format" + FormatAfter(File, Body, ChunkSize, Size);
      // Compared with the bytes left after the chunk's header, which the loop condition keeps from
      // being negative.
      if (ChunkSize > Size - Body) return "File " + Name + " is shorter than its data chunk claims";
      // A partial sample frame at the end cannot be played.
      const int64_t Frame = Layout.Channels * Layout.BitsPerSample / 8;
      Layout.DataOffset = Body;
      // Rounds down to whole frames: 16-bit stereo has 4-byte frames, so 10 bytes become 8.
      // ReadFormat's checks keep Frame between 1 and 4, never zero.
      Layout.DataSize = static_cast<int32_t>(ChunkSize / Frame * Frame);
      return "";
    }
    if (ChunkSize > Size - Body) return "File " + Name + " has a chunk that runs past its end";
    if (IsId(Chunk, "fmt ")) {
      if (ChunkSize < PCMFormatSize) return "File " + Name + " has a format chunk too short";
      const std::string Refused = ReadFormat(Name, Chunk + ChunkHeaderSize, ChunkSize, Layout);
      // Layout may be partly filled at this point, so it counts only when Examine returns an empty
      // text.
      if (!Refused.empty()) return Refused;
      HaveFormat = true;
    }
    // Chunks are padded to an even length.
    Pos = Body + ChunkSize + (ChunkSize & 1);
  }
  return "File " + Name + (HaveFormat ? " has no data chunk" : " has no format chunk");
}

tWaveform tWAVLoader::Decode(const std::string& Name, const uint8_t* File, int64_t Size) {
  tWAVLayout Layout;
  const std::string Refused = Examine(Name, File, Size, Layout);
  // Must not continue after a refusal: the layout below would be unchecked.
  if (!Refused.empty()) Logger->Fatal(Refused);
  // An own copy, so the waveform does not point into File; an empty data chunk gives a valid block
  // of length zero.
  auto* Samples = new uint8_t[Layout.DataSize];
  std::memcpy(Samples, File + Layout.DataOffset, Layout.DataSize);
  return {Layout.Channels, Layout.SamplesPerSec, Layout.BitsPerSample, Samples, Layout.DataSize};
}

void tWAVLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tWAVLoader.Load()");
  Resource->BeginLoad();
  const tWaveform Waveform = Decode(Resource->GetWrittenName(), Stream.MapStream(), Stream.GetSize());
  // Resource must be a waveform resource, as the cast is unchecked. The sample block passes to it
  // here; nothing in Load frees it.
  static_cast<tWaveformResource*>(Resource)->AttachWaveform(Waveform);
  Resource->EndLoad();
}
