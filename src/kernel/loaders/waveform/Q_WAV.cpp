#include "Q_WAV.h"

#include <cstring>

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

uint16_t U16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
uint32_t U32(const uint8_t* P) { return U16(P) | uint32_t(U16(P + 2)) << 16; }
bool IsId(const uint8_t* P, const char* Id) { return std::memcmp(P, Id, 4) == 0; }

// The format chunk's fields, checked for what the audio can play.
std::string ReadFormat(const uint8_t* Fmt, int64_t FmtSize, tWAVLayout& Layout) {
  const bool ExtensiblePCM = U16(Fmt) == FORMAT_EXTENSIBLE && FmtSize >= ExtensibleFormatSize && U16(Fmt + 24) == FORMAT_PCM;
  if (U16(Fmt) != FORMAT_PCM && !ExtensiblePCM) return "Can only read PCM wave files";
  Layout.Channels = U16(Fmt + 2);
  Layout.SamplesPerSec = static_cast<int32_t>(U32(Fmt + 4));
  Layout.BitsPerSample = U16(Fmt + 14);
  if ((Layout.Channels != 1 && Layout.Channels != 2) || (Layout.BitsPerSample != 8 && Layout.BitsPerSample != 16))
    return "Can only read 8-bit or 16-bit mono or stereo wave files";
  if (Layout.SamplesPerSec <= 0) return "Wave file has no sample rate";
  return "";
}

}  // namespace

std::string tWAVLoader::Examine(const std::string& Name, const uint8_t* File, int64_t Size, tWAVLayout& Layout) {
  if (Size < RIFFHeaderSize || !IsId(File, "RIFF")) return "Can only read RIFF files";
  if (!IsId(File + 8, "WAVE")) return "File " + Name + " is not a wave file";
  // The RIFF size is not trusted: the chunks are walked within the file's own length.
  bool HaveFormat = false;
  for (int64_t Pos = RIFFHeaderSize; Pos + ChunkHeaderSize <= Size;) {
    const uint8_t* Chunk = File + Pos;
    const int64_t ChunkSize = U32(Chunk + 4);
    const int64_t Body = Pos + ChunkHeaderSize;
    if (IsId(Chunk, "data")) {
      if (!HaveFormat) return "File " + Name + " has its data before its format";
      if (ChunkSize > Size - Body) return "File " + Name + " is shorter than its data chunk claims";
      // A partial sample frame at the end cannot be played.
      const int64_t Frame = Layout.Channels * Layout.BitsPerSample / 8;
      Layout.DataOffset = Body;
      Layout.DataSize = static_cast<int32_t>(ChunkSize / Frame * Frame);
      return "";
    }
    if (ChunkSize > Size - Body) return "File " + Name + " has a chunk that runs past its end";
    if (IsId(Chunk, "fmt ")) {
      if (ChunkSize < PCMFormatSize) return "File " + Name + " has a format chunk too short";
      const std::string Refused = ReadFormat(Chunk + ChunkHeaderSize, ChunkSize, Layout);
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
  if (!Refused.empty()) Logger->Fatal(Refused);
  auto* Samples = new uint8_t[Layout.DataSize];
  std::memcpy(Samples, File + Layout.DataOffset, Layout.DataSize);
  return {Layout.Channels, Layout.SamplesPerSec, Layout.BitsPerSample, Samples, Layout.DataSize};
}

void tWAVLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tWAVLoader.Load()");
  Resource->BeginLoad();
  const tWaveform Waveform = Decode(Resource->GetFileName(), Stream.MapStream(), Stream.GetSize());
  static_cast<tWaveformResource*>(Resource)->AttachWaveform(Waveform);
  Resource->EndLoad();
}
