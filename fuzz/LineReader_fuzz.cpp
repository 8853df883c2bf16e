// Fuzzes the line readers on the input in memory: the mapper's (lines end at
// CR), the file stream's (lines end at LF) over a file in memory, and the
// whole text LoadTextFile makes of a file's bytes. Lines never hold more than
// 255 characters or a line end, every read moves on, and the text stays
// inside its buffer. None of these reads has a fatal path.
#include <sys/mman.h>
#include <unistd.h>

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

  // The file stream reads an open file of the system's: one in memory, which the stream closes.
  const int File = memfd_create("input.txt", MFD_CLOEXEC);
  if (File < 0 || (Size && write(File, Data, Size) != static_cast<ssize_t>(Size)) || lseek(File, 0, SEEK_SET) != 0)
    abort();
  tFileStream Stream;
  Stream.FileName = "input.txt";
  Stream.DFile = File;
  Stream.Size = FileSize;
  Stream.Open = true;
  ReadAll(Stream, FileSize, '\n');
  Stream.Done();

  if (TextOfLines(Data, FileSize).find('\n') != std::string::npos) abort();
  return 0;
}
