#include "WinOSSystem.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  ~tDirSearch() {
    if (Dir) closedir(Dir);
  }
};

bool MatchesPattern(const std::string& Pattern, const char* Name) {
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
    SearchRec.Size = 0;
    SearchRec.Attr = 0;
    SearchRec.Time = 0;
    struct stat St;
    if (stat((Search.Folder + Entry->d_name).c_str(), &St) == 0) {
      SearchRec.Size = St.st_size;
      SearchRec.Time = St.st_mtime;
      if (S_ISDIR(St.st_mode)) SearchRec.Attr |= faDirectory;
      if (!(St.st_mode & S_IWUSR)) SearchRec.Attr |= faReadOnly;
    }
    if (Entry->d_name[0] == '.' && SearchRec.Name != "." && SearchRec.Name != "..") SearchRec.Attr |= faHidden;
    SearchRec.Status = 0;
    return;
  }
  SearchRec.Status = ENOENT;
  SearchRec.Handle.reset();  // there is no separate call to close a search
}

int ReadNumber(const char*& P) {
  if (*P < '0' || *P > '9') return 0;
  char* End = nullptr;
  const long N = strtol(P, &End, 10);
  P = End;
  if (*P == '.') ++P;
  return static_cast<int>(N);
}

}  // namespace

void tWinOSLibrary::Init(const std::string& NewFileName) {
  FileName = NewFileName;
  const std::string Path = tFileSystem::LinuxPath(FileName);
  errno = 0;
  Handle = dlopen(Path.c_str(), RTLD_NOW);
  if (!Handle) {
    // dlopen does not always leave a code: then the file is either not
    // there (or not on the search path) or not a library.
    int Code = errno;
    if (Code == 0) Code = access(Path.c_str(), F_OK) == 0 ? ENOEXEC : ENOENT;
    Logger->Log(dlerror());
    errno = Code;  // the system's last error, as the caller reads it
  }
}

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
  if (Library->Handle) return Library;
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
  if (!Search) {
    SearchRec.Status = ENOENT;
    return;
  }
  NextMatch(*Search, SearchRec);
}

void tWinOSSystem::PrepareMemory(size_t Bytes) { PrepareHeap(Bytes); }
