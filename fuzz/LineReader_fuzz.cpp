// Fuzzes the line readers: the mapper's over the input in memory (lines end
// at CR), the file stream's (lines end at LF) and LoadTextFile's whole text
// over the input written to the data folder. Lines never hold more than 255
// characters or a line end, every read moves on, and the text stays inside
// its buffer. None of these reads has a fatal path.
#include <cstring>

#include "F_FileStreams.h"
#include "FuzzFileSystem.h"

namespace {

// Reads every line of S; each must be short, free of Bad and make progress.
void ReadAll(tIStream& S, int32_t Size, char Bad) {
  std::string Line;
  for (int32_t Reads = 0; !S.Eof(); ++Reads) {
    if (Reads > Size) abort();  // a read that does not advance
    S.ReadLine(Line);
    if (Line.size() > 255 || Line.find(Bad) != std::string::npos) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 1 << 16) return 0;
  FuzzDataFolder();
  const auto FileSize = static_cast<int32_t>(Size);
  tIFileMapper Mapper;
  Mapper.InitInMemory("input.txt", Data, FileSize);
  ReadAll(Mapper, FileSize, '\r');
  Mapper.Done();

  // The file stream and LoadTextFile read a file: the data folder's, in memory.
  WriteFuzzFile("input.txt", Data, Size);

  tStream* Stream = FileSystem->CreateFileWriter("input.txt", {WF_HALTONERRORS, WF_NOOVERWRITE});
  ReadAll(*Stream, FileSize, '\n');
  DonePlain(Stream);

  const auto Text = FileSystem->LoadTextFile("input.txt");
  if (std::strchr(Text.get(), '\n')) abort();
  return 0;
}
