/*
 * Provides the engine's operating system services on POSIX: loading libraries, searching folders,
 * the version text and the last error code. LoadLibrary has LibraryFileProblem examine the file
 * before dlopen sees it. A search lives in a tDirSearch that the caller's tSearchRec holds through
 * a shared pointer, so tWinOSSystem itself keeps no search state. Failure codes travel in errno,
 * so code that logs or cleans up after a failure has to put the code back.
 */
#include "WinOSSystem.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_Object.h"
#include "O_OutputDevice.h"
#include "WinHeap.h"

namespace {

// A search in progress: the open folder and the name pattern of its mask.
struct tDirSearch {
  DIR* Dir = nullptr;
  std::string Folder;   // with its trailing "/", or empty for the working directory
  std::string Pattern;
  // Runs when the last tSearchRec holding the search lets go of it, so a search given up halfway
  // closes its folder too.
  ~tDirSearch() {
    if (Dir) closedir(Dir);
  }
};

bool MatchesPattern(const std::string& Pattern, const char* Name) {
  // Without FNM_PERIOD the wildcards also match a leading dot, so "*" takes ".", ".." and hidden
  // names.
  if (fnmatch(Pattern.c_str(), Name, FNM_CASEFOLD) == 0) return true;
  // As on Windows, a mask ending in ".*" also takes names without an
  // extension, so "*.*" takes every name.
  return Pattern.ends_with(".*") && fnmatch(Pattern.substr(0, Pattern.size() - 2).c_str(), Name, FNM_CASEFOLD) == 0;
}

// Fills SearchRec with the next entry that matches, or ends the search.
void NextMatch(tDirSearch& Search, tSearchRec& SearchRec) {
  while (dirent* Entry = readdir(Search.Dir)) {
    if (!MatchesPattern(Search.Pattern, Entry->d_name)) continue;
    SearchRec.Name = Entry->d_name;
    struct stat St;
    // A link whose target is gone fails here but is still returned, with size and time 0.
    const bool Known = stat((Search.Folder + Entry->d_name).c_str(), &St) == 0;
    SearchRec.Size = Known ? St.st_size : 0;
    SearchRec.Time = Known ? St.st_mtime : 0;
    SearchRec.Attr = SearchAttributes(SearchRec.Name, Known ? &St : nullptr);
    SearchRec.Status = 0;
    return;
  }
  // The reset comes last because, during FindNext, Handle may hold the only reference to Search.
  SearchRec.Status = ENOENT;
  SearchRec.Handle.reset();  // there is no separate call to close a search
}

// Reads the digits at P and moves P past them and one following dot. Without a digit it returns 0
// and leaves P alone, so "6.1-rc3" gives 6, 1 and 0.
int ReadNumber(const char*& P) {
  if (*P < '0' || *P > '9') return 0;
  char* End = nullptr;
  const long N = strtol(P, &End, 10);
  P = End;
  if (*P == '.') ++P;
  return static_cast<int>(N);
}

}  // namespace

std::string LibraryFileProblem(const std::string& Path, int& Errno) {
  // The code for every refusal based on what the file is or holds; failed system calls replace it
  // with their own. It is set even when no problem is found, so it means something only with a
  // non-empty result.
  Errno = ENOEXEC;
  struct stat St;
  if (stat(Path.c_str(), &St) != 0) {
    Errno = errno;
    return std::strerror(Errno);
  }
  if (!S_ISREG(St.st_mode)) return S_ISDIR(St.st_mode) ? "it is a folder" : "it is not a regular file";
  // Without blocking, in case the file became a FIFO since it was looked at.
  const int File = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (File < 0) {
    Errno = errno;
    return std::strerror(Errno);
  }
  const auto Read = [File](void* Buffer, size_t Count, uint64_t Offset) {
    return pread(File, Buffer, Count, static_cast<off_t>(Offset)) == static_cast<ssize_t>(Count);
  };
  // Asked again of the open file, since the path may have come to name another one. Anything but a
  // regular file gets size 0 and fails the first test below.
  const uint64_t Size = fstat(File, &St) == 0 && S_ISREG(St.st_mode) ? static_cast<uint64_t>(St.st_size) : 0;
  const std::string Bytes = " of a file of " + std::to_string(Size) + " bytes";
  std::string Problem;
  Elf64_Ehdr Header;
  if (Size < sizeof Header || !Read(&Header, sizeof Header, 0)) {
    Problem = "it is too short for an ELF header (" + std::to_string(Size) + " bytes)";
  } else if (std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0) {
    Problem = "it is not an ELF file";
  } else if (Header.e_ident[EI_CLASS] != ELFCLASS64 || Header.e_phentsize != sizeof(Elf64_Phdr)) {
    Problem = "it is not a 64-bit ELF file";
  } else if (const uint64_t End = Header.e_phoff + uint64_t{Header.e_phnum} * sizeof(Elf64_Phdr);
             Header.e_phoff > Size || End > Size) {
    // e_phoff is also tested alone because the sum can wrap around: an offset near the 64-bit
    // limit would give a small End.
    Problem = "its program headers reach byte " + std::to_string(End) + Bytes + ": it is cut short";
  } else {
    for (unsigned I = 0; I < Header.e_phnum && Problem.empty(); ++I) {
      Elf64_Phdr Segment;
      if (!Read(&Segment, sizeof Segment, Header.e_phoff + I * sizeof Segment)) {
        Problem = "its program headers cannot be read";
      } else if (Segment.p_filesz > 0 && (Segment.p_offset > Size || Segment.p_filesz > Size - Segment.p_offset)) {
        // The test subtracts because offset plus size could wrap. In a file of 1000 bytes, a
        // segment at 900 has 100 left, so one of 200 bytes is refused as reaching byte 1100.
        Problem = "its segment " + std::to_string(I) + " reaches byte " +
                  std::to_string(Segment.p_offset + Segment.p_filesz) + Bytes + ": it is cut short";
      }
    }
  }
  close(File);
  return Problem;
}

void tWinOSLibrary::Init(const std::string& NewFileName) {
  FileName = NewFileName;
  const std::string Path = tFileSystem::LinuxPath(FileName);
  int Code = 0;
  Error = LibraryFileProblem(Path, Code);
  if (!Error.empty()) {
    Logger->Log(Path + ": " + Error);
    // Set after logging, which may change errno.
    errno = Code;
    return;
  }
  // Cleared so that a code left by an earlier call is not taken for one from dlopen.
  errno = 0;
  Handle = dlopen(Path.c_str(), RTLD_NOW);
  if (!Handle) {
    // dlopen does not always leave a code: then the file is not a library
    // the loader takes.
    Code = errno ? errno : ENOEXEC;
    // dlerror forgets its message once it has returned it, so it is stored before it is logged.
    Error = dlerror();
    Logger->Log(Error);
    errno = Code;  // the system's last error, as the caller reads it
  }
}

// Pointers obtained through GetProc must not be used after this. Clearing Handle makes a second
// call harmless and GetProc return nil.
void tWinOSLibrary::Done() {
  if (Handle) dlclose(Handle);
  Handle = nullptr;
}

void tWinOSLibrary::GetProc(void*& P, const std::string& Name) {
  // A nil handle would make dlsym search the whole program.
  P = Handle ? dlsym(Handle, Name.c_str()) : nullptr;
}

std::string OSVersionText(const std::string& SystemName, const std::string& Release) {
  const char* P = Release.c_str();
  const int Major = ReadNumber(P);
  const int Minor = ReadNumber(P);
  // Only the low 16 bits are kept: 65537 would show as 1.
  const int Build = ReadNumber(P) & 0xFFFF;
  return SystemName + " " + std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::string tWinOSSystem::GetOSVersion() {
  utsname U;
  if (uname(&U) != 0) return OSVersionText("Unknown", "");
  return OSVersionText(U.sysname, U.release);
}

tOSLibrary* tWinOSSystem::LoadLibrary(const std::string& FileName) {
  auto* Library = new tWinOSLibrary;
  Library->Init(FileName);
  // Copied before the library object is disposed of. After a successful load it is empty and
  // replaces the previous message.
  LibraryError = Library->Error;
  if (Library->Handle) return Library;
  // Disposing of the object may change errno, which GetSysLastError reads afterwards.
  const int Code = errno;
  DonePlain(Library);
  errno = Code;
  return nullptr;
}

int32_t tWinOSSystem::GetSysLastError() { return errno; }

void tWinOSSystem::FindFirst(const std::string& Mask, tSearchRec& SearchRec) {
  auto Search = std::make_shared<tDirSearch>();
  const std::string Path = tFileSystem::LinuxPath(Mask);
  const size_t Slash = Path.rfind('/');
  Search->Folder = Slash == std::string::npos ? "" : Path.substr(0, Slash + 1);
  Search->Pattern = Path.substr(Slash == std::string::npos ? 0 : Slash + 1);
  Search->Dir = opendir(Search->Folder.empty() ? "." : Search->Folder.c_str());
  if (!Search->Dir) {
    SearchRec.Status = errno;
    SearchRec.Handle.reset();
    return;
  }
  SearchRec.Handle = Search;
  NextMatch(*Search, SearchRec);
}

void tWinOSSystem::FindNext(tSearchRec& SearchRec) {
  auto* Search = static_cast<tDirSearch*>(SearchRec.Handle.get());
  // The search has ended or never began, so calling again after the last match just reports ENOENT
  // again.
  if (!Search) {
    SearchRec.Status = ENOENT;
    return;
  }
  NextMatch(*Search, SearchRec);
}

void tWinOSSystem::PrepareMemory(size_t Bytes) { PrepareHeap(Bytes); }
