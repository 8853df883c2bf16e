#include "F_FileStreams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "P_SimpleParser.h"
#include "P_XQML.h"
#include "Q_Exceptions.h"
#include "Utils.h"

namespace {

constexpr char CR = 13;
constexpr char LF = 10;

// A failed read, write or position query: a run-time error nobody handles.
[[noreturn]] void InOutError(int Errno) {
  RaiseRunError("EInOutError", Errno ? std::strerror(Errno) : "Unexpected end of file");
}

// True when [Pos, Pos + Count) lies inside a file of Size bytes.
bool InsideFile(int64_t Pos, int64_t Count, int64_t Size) { return Pos >= 0 && Count >= 0 && Pos + Count <= Size; }

}  // namespace

int32_t WinErrorCode(int Errno) {
  switch (Errno) {
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: return 5;
    case EBADF: return 6;
    default: return 1;
  }
}

std::string IOErrorText(int32_t Code) {
  switch (Code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 6: return "Invalid file handle";
    default: return "";
  }
}

int32_t ByteOrderMarkLength(const uint8_t* Data, int32_t Size) {
  return Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF ? 3 : 0;
}

std::string TextOfLines(const uint8_t* Bytes, int32_t Size) {
  const auto* Data = reinterpret_cast<const char*>(Bytes);
  std::string Text;
  Text.reserve(static_cast<size_t>(Size) + 1);
  // Line by line: each line's characters at once, then its CR.
  for (int32_t I = ByteOrderMarkLength(Bytes, Size); I < Size;) {
    int32_t End = I;
    while (End < Size && Data[End] != '\n' && Data[End] != '\r') ++End;
    Text.append(Data + I, static_cast<size_t>(End - I));
    Text += '\r';
    if (End + 1 < Size && Data[End] == '\r' && Data[End + 1] == '\n') ++End;  // CR LF is one line end
    I = End + 1;
  }
  return Text;
}

int32_t PackedFileTime(int64_t UnixTime) {
  const time_t T = static_cast<time_t>(UnixTime);
  tm Local{};
  // The packed form starts in 1980; older times show as its first day.
  if (!localtime_r(&T, &Local) || Local.tm_year < 80) return PackFileDateTime(1980, 1, 1, 0, 0, 0);
  return PackFileDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min,
                          Local.tm_sec);
}

// ---- tIFileMapper -------------------------------------------------------------

void tIFileMapper::Init(const std::string& Name, tFStreamErrors Errors) {
  tProcScope Scope("tIFileMapper.Init(" + Name + ")");
  // Refused before the name is looked up, so that it never reaches the disk.
  Logger->Guard(Name.find("::") == std::string::npos, "This implementation doen't support virtual files");
  Position = 0;
  HaltOnErrors = Errors;
  // An empty name would stand for the data folder itself.
  if (Name.empty()) {
    IOError = 2;
    Logger->Fatal("Error code: 2 <" + IOErrorText(2) + "> \"\": the file name is empty" + ReadingPlace());
  }
  FileName = CutStr(FileSystem->VirtualNameToPhysical(Name));
  Logger->Log(Name + " mapped to " + FileName);

  // A file named by a line being read (a script's, a layout's, a shader's) names that line too.
  auto Failed = [this](int Errno, const std::string& What) {
    IOError = WinErrorCode(Errno);
    Logger->Fatal("Error code: " + Int2Str(IOError) + " <" + IOErrorText(IOError) + "> \"" +
                  tFileSystem::LinuxPath(FileName) + "\"" + What + ReadingPlace());
  };
  // Opened without waiting, so that a FIFO or a device in a file's place
  // cannot hold the engine in the open; only a regular file is read.
  const std::string Path = tFileSystem::LinuxPath(FileName);
  MapFile = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat St;
  if (MapFile < 0) {
    const int Errno = errno;
    // A socket cannot be opened at all: the kind says why.
    if (stat(Path.c_str(), &St) == 0 && !S_ISREG(St.st_mode))
      Failed(EACCES, ": it is " + FileKindText(St.st_mode) + ", not a file to read");
    Failed(Errno, "");
  }
  if (fstat(MapFile, &St) != 0) Failed(errno, "");
  if (!S_ISREG(St.st_mode)) Failed(EACCES, ": it is " + FileKindText(St.st_mode) + ", not a file to read");
  Logger->Guard(St.st_size <= std::numeric_limits<int32_t>::max(),
                "tIFileMapper(", FileName, "): the file is larger than 2 GB");
  Size = static_cast<int32_t>(St.st_size);
  if (Size == 0) return;  // no view: reads as an empty stream
  void* View = mmap(nullptr, static_cast<size_t>(Size), PROT_READ, MAP_PRIVATE, MapFile, 0);
  if (View == MAP_FAILED) Failed(errno, "");
  FileData = static_cast<const uint8_t*>(View);
}

void tIFileMapper::InitInMemory(const std::string& Name, const uint8_t* Data, int32_t _Size) {
  FileName = CutStr(Name);
  Position = 0;
  Size = _Size;
  FileData = Size > 0 ? Data : nullptr;  // an empty text has no view, as an empty file
}

void tIFileMapper::BlockRead_A(void* Buffer, int32_t Count) {
  tProcScope Scope("tIFileMapper.BlockRead_A()");
  // A negative position (after an unchecked Seek) or count is refused like a read past the end.
  if (!InsideFile(Position, Count, Size))
    Logger->Fatal("tIFileMapper(" + FileName + "). BlockRead: reading past the end of file: " + CR +
                  "Position: " + Int2Str(Position) + CR + "Count   : " + Int2Str(Count) + CR +
                  "Size    : " + Int2Str(Size));
  if (Count > 0) std::memcpy(Buffer, FileData + Position, static_cast<size_t>(Count));
  Position += Count;
}

void tIFileMapper::BlockRead_B(void* Buffer, int32_t Count, int32_t& Actual) {
  tProcScope Scope("tIFileMapper.BlockRead_B()");
  Actual = 0;
  if (Position < 0 || Position >= Size || Count <= 0) return;
  Actual = Count < Size - Position ? Count : Size - Position;
  std::memcpy(Buffer, FileData + Position, static_cast<size_t>(Actual));
  Position += Actual;
}

void tIFileMapper::ReadLineTo(std::string& Line, size_t Limit) {
  Line.clear();
  if (Position < 0) return;
  if (Position == 0) Position = ByteOrderMarkLength(FileData, Size);
  if (Position >= Size) return;
  // The line ends at the first CR or LF; text files are read line by line, so this is searched, not walked.
  const uint8_t* Start = FileData + Position;
  const size_t Left = static_cast<size_t>(Size - Position);
  const void* LineFeed = std::memchr(Start, LF, Left);
  size_t End = LineFeed ? static_cast<size_t>(static_cast<const uint8_t*>(LineFeed) - Start) : Left;
  if (const void* Return = std::memchr(Start, CR, End)) End = static_cast<size_t>(static_cast<const uint8_t*>(Return) - Start);
  Line.assign(reinterpret_cast<const char*>(Start), End < Limit ? End : Limit);
  Position += static_cast<int32_t>(End);
  if (Position >= Size) return;
  if (FileData[Position++] == CR && Position < Size && FileData[Position] == LF) ++Position;  // CR LF is one line end
}

const uint8_t* tIFileMapper::MapStreamFromCurrentPos() { return FileData ? FileData + Position : nullptr; }

tParser* tIFileMapper::GetParser() {
  auto* Parser = new tSimpleParser;
  Parser->Init(this);
  return Parser;
}
tXQMLTreeNode* tIFileMapper::BuildXQMLTree() { return BuildXQMLTreeOf(*this, FileName); }

void tIFileMapper::Done() {
  if (FileData && MapFile >= 0) munmap(const_cast<uint8_t*>(FileData), static_cast<size_t>(Size));
  FileData = nullptr;
  if (MapFile >= 0) close(MapFile);
  MapFile = -1;
}

// ---- tFileStream --------------------------------------------------------------

void tFileStream::Init(const std::string& Name, tFStreamType StreamType, tFStreamErrors Errors) {
  tProcScope Scope("tFileStream.Init(" + Name + ")");
  Position = 0;
  HaltOnErrors = Errors;
  FileName = CutStr(Name);
  std::string Physical;
  FileSystem->AssignFile(Physical, Name, StreamType);
  // A rewrite makes a new file with plain permissions, so a read-only flag of
  // the file it replaces is cleared. A reset leaves the file's permissions as
  // they are: a read-only file fails to open with "File access denied".
  const std::string Path = tFileSystem::LinuxPath(Physical);
  if (StreamType == FSTREAM_REWRITE) Replaces = Path;
  // The temporary file beside it is the stream's own, made new: whatever a
  // crash left in its place (a file, an empty folder, a link, which could
  // lead out of the checked folder) is removed first, and the new one is
  // never reached through a link.
  std::string Cause;
  if (!Replaces.empty()) Cause = RemoveStaleTemporary();
  const int Mode = StreamType == FSTREAM_REWRITE ? O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW : O_RDWR;
  DFile = Cause.empty() ? open(Replaces.empty() ? Path.c_str() : TemporaryPath().c_str(), Mode | O_CLOEXEC, 0644) : -1;
  if (DFile < 0) {
    IOError = WinErrorCode(errno);
    Replaces.clear();
    // The line being read that named the file, if any, is named too.
    // The cause follows the error's text, which is empty for a code without one.
    const std::string Text = IOErrorText(IOError);
    Logger->Guard(HaltOnErrors != FSTREAM_HALTONERRORS,
                  "Unable to open file: \"" + FileName + "\". Error code: " + Int2Str(IOError) + " " + Text +
                      (Text.empty() || Cause.empty() ? "" : " ") + Cause + ReadingPlace());
    return;  // reported: IOError holds the code and the stream stays closed
  }
  IOError = 0;
  Size = StreamType == FSTREAM_RESET ? GetSize() : 0;
  Open = true;
}

std::string tFileStream::RemoveStaleTemporary() {
  const std::string Temporary = TemporaryPath();
  struct stat St;
  if (lstat(Temporary.c_str(), &St) != 0) return "";  // none: the usual case
  const bool Removed = S_ISDIR(St.st_mode) ? rmdir(Temporary.c_str()) == 0 : unlink(Temporary.c_str()) == 0;
  if (Removed) return "";
  const int Errno = errno;
  const bool HoldsFiles = S_ISDIR(St.st_mode) && (Errno == ENOTEMPTY || Errno == EEXIST);
  const std::string Left = HoldsFiles ? "a folder holding files" : FileKindText(St.st_mode);
  const std::string Cause = "(the file is written first to \"" + Temporary + "\", where " + Left +
                            " was left and cannot be removed: " + std::strerror(Errno) + ")";
  errno = Errno;
  return Cause;
}

void tFileStream::WriteFailed(int Errno) {
  IOError = WinErrorCode(Errno);
  if (DFile >= 0) close(DFile);
  DFile = -1;
  Open = false;
  if (!Replaces.empty()) unlink(TemporaryPath().c_str());
  Replaces.clear();
  Logger->Guard(HaltOnErrors != FSTREAM_HALTONERRORS,
                "Unable to write file: \"", FileName, "\". ", std::strerror(Errno));
}

void tFileStream::Seek(int32_t Pos) {
  if (lseek(DFile, Pos, SEEK_SET) < 0) {
    IOError = WinErrorCode(errno);
    Logger->Guard(HaltOnErrors != FSTREAM_HALTONERRORS, "tFileStram.Seek");
  }
  Position = Pos;
}

void tFileStream::BlockRead_A(void* Buffer, int32_t Count) {
  if (!InsideFile(Position, Count, Size))
    Logger->Fatal("tFileStream(" + FileName + ").BlockRead: reading past the end of file");
  int32_t Actual = 0;
  BlockRead_B(Buffer, Count, Actual);
  if (Actual != Count) InOutError(0);
}

void tFileStream::BlockRead_B(void* Buffer, int32_t Count, int32_t& Actual) {
  Actual = 0;
  while (Actual < Count) {
    const ssize_t N = read(DFile, static_cast<char*>(Buffer) + Actual, static_cast<size_t>(Count - Actual));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) InOutError(errno);
    if (N == 0) break;
    Actual += static_cast<int32_t>(N);
  }
  Position += Actual;
}

void tFileStream::BlockWrite(const void* Buffer, int32_t Count) {
  if (!Open) return;  // closed by a reported failure: the rest is not written
  int32_t Written = 0;
  while (Written < Count) {
    const ssize_t N = write(DFile, static_cast<const char*>(Buffer) + Written, static_cast<size_t>(Count - Written));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return WriteFailed(N < 0 ? errno : ENOSPC);
    Written += static_cast<int32_t>(N);
  }
  Position += Count;
}

void tFileStream::ReadLine(std::string& Line) {
  Line.clear();
  const int32_t Left = Size - Position;
  if (Left <= 0 || Position < 0) return;
  char Block[MaxStrLength];
  const int32_t Wanted = Left < int32_t(MaxStrLength) ? Left : int32_t(MaxStrLength);
  int32_t Got = 0;
  BlockRead_B(Block, Wanted, Got);
  const int32_t Start = Position - Got;
  int32_t Used = Got;  // the block, or up to and including its first LF
  for (int32_t I = 0; I < Got; ++I) {
    if (Block[I] == LF) {
      Used = I + 1;
      break;
    }
    if (Block[I] != CR) Line += Block[I];
  }
  if (Used != Got) Seek(Start + Used);
}

void tFileStream::WriteLine(const std::string& Line) {
  const std::string Text = Line + CR + LF;
  BlockWrite(Text.data(), static_cast<int32_t>(Text.size()));
}

int32_t tFileStream::GetPosition() {
  const off_t Pos = lseek(DFile, 0, SEEK_CUR);
  if (Pos < 0) InOutError(errno);
  return static_cast<int32_t>(Pos);
}

int32_t tFileStream::GetSize() {
  struct stat St;
  if (fstat(DFile, &St) != 0) InOutError(errno);
  return static_cast<int32_t>(St.st_size);
}

void tFileStream::GetFTime(int32_t& Time) {
  struct stat St;
  if (fstat(DFile, &St) != 0) InOutError(errno);
  Time = PackedFileTime(St.st_mtime);
}

bool tFileStream::Eof() { return !Open || GetPosition() >= GetSize(); }

tParser* tFileStream::GetParser() {
  auto* Parser = new tSimpleParser;
  Parser->Init(this);
  return Parser;
}

void tFileStream::Done() {
  tProcScope Scope("tFileStream.Done()");
  if (!Open) return;
  Close();
}

void tFileStream::Close() {
  // A rewrite reaches the disk before it takes the file's name, unless it is a cache.
  if (!Replaces.empty() && Durable && fsync(DFile) != 0) return WriteFailed(errno);
  const int Closed = close(DFile);
  DFile = -1;
  if (Closed != 0) return WriteFailed(errno);
  Open = false;
  if (!Replaces.empty() && rename(TemporaryPath().c_str(), Replaces.c_str()) != 0) return WriteFailed(errno);
  Replaces.clear();
  FileSystem->LearnEntry(FileName);
}
