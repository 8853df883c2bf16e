// OS services behind the global OSSystem: the OS version text, dynamic
// libraries, the last system error, file searches and memory made ready
// ahead. Plain classes: create with new + Init, destroy with Done + delete.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "O_PlainObject.h"

// One entry of a file search. Status is 0 while an entry was found; the
// caller tests it after FindFirst and every FindNext.
struct tSearchRec {
  int32_t Status = -1;
  std::string Name;        // the entry's name, without its folder
  int64_t Size = 0;        // bytes
  int32_t Attr = 0;        // faDirectory etc.
  int64_t Time = 0;        // modification time, seconds since 1970
  std::shared_ptr<void> Handle;  // the search in progress (owned by the implementation)
};

constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faVolumeID = 0x08;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;

// A loaded dynamic library; its Done releases the library.
class tOSLibrary : public tPlainObject {
public:
  virtual void Init() {}
  // P := the address of the export Name, nil when the library has none.
  virtual void GetProc(void*& P, const std::string& Name) = 0;
};

// The attributes a search gives the entry Name whose status (links followed)
// is Status, or nil when it has none: faDirectory, faReadOnly, and faHidden
// for a name that starts with a dot.
inline int32_t SearchAttributes(const std::string& Name, const struct stat* Status) {
  int32_t Attr = 0;
  if (Status && S_ISDIR(Status->st_mode)) Attr |= faDirectory;
  if (Status && !(Status->st_mode & S_IWUSR)) Attr |= faReadOnly;
  if (Name.starts_with('.') && Name != "." && Name != "..") Attr |= faHidden;
  return Attr;
}

class tOSSystem : public tPlainObject {
public:
  virtual void Init() {}
  virtual std::string GetOSVersion() = 0;
  // A loaded library the caller owns (Done + delete releases it), or nil
  // when it cannot be loaded.
  virtual tOSLibrary* LoadLibrary(const std::string& FileName) = 0;
  // What was wrong with the file the last failed LoadLibrary was given, in
  // words; empty when nothing failed.
  virtual std::string GetLibraryError() = 0;
  virtual int32_t GetSysLastError() = 0;
  virtual void FindFirst(const std::string& Mask, tSearchRec& SearchRec) = 0;
  virtual void FindNext(tSearchRec& SearchRec) = 0;
  // Makes about Bytes of fresh memory ready for the blocks the caller is
  // about to take one after another, where the system is slow to hand out
  // memory the first time it is touched. By default nothing is done.
  virtual void PrepareMemory(size_t Bytes) { static_cast<void>(Bytes); }
};
