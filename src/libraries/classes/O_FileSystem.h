// tFileSystem, behind the global FileSystem: the virtual file system. Files
// are named by virtual paths relative to the data folder, compared without
// regard to case, and found in a tree of tDirectoryEntry nodes. Streams made by
// CreateFileReader / CreateFileWriter and buffers made by LoadTextFile belong
// to the caller.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "O_Object.h"
#include "O_Stream.h"

enum tReadFlags : int32_t { RF_HALTONERRORS = 0, RF_REAPORTERRORS = 1 };
enum tWriteFlags : int32_t {
  WF_HALTONERRORS = 0,
  WF_REAPORTERRORS = 1,
  WF_OVERWRITE = 2,
  WF_NOOVERWRITE = 3,
  WF_APPEND = 4,
  // A cache, which the engine rebuilds from its source when it is missing or
  // refused: written beside itself and renamed like every rewrite, but not
  // forced to the disk first (a cache torn by a power cut is refused and
  // rebuilt), so writing the caches does not hold up the start.
  WF_CACHE = 5,
};

// A set of flags of one enumeration, written {WF_HALTONERRORS, WF_OVERWRITE}.
template <class tFlag>
class tFlagSet {
public:
  tFlagSet(std::initializer_list<tFlag> Flags) {
    for (tFlag F : Flags) Bits |= 1u << F;
  }
  bool Has(tFlag F) const { return (Bits >> F) & 1u; }

private:
  uint32_t Bits = 0;
};
using tFileReadingFlags = tFlagSet<tReadFlags>;
using tFileWritingFlags = tFlagSet<tWriteFlags>;

// What a file of the system's mode Mode is, as a message says it: "a
// folder", "a FIFO", "a device", "a socket", "a link", "a file".
std::string FileKindText(mode_t Mode);

// The attribute bit of a directory.
constexpr int32_t FA_DIRECTORY = 0x10;

// One node of the file-system tree. Plain record: new + Init, Done + delete;
// a node owns its first child and its next sibling, so ending the root ends
// the whole tree.
class tDirectoryEntry : public tPlainObject {
public:
  // Name is stored in upper case; the node starts without links.
  void Init(const std::string& Name, const std::string& PhysicalName, int32_t Attrib, int32_t Time);
  void Done() override;
  int32_t GetAttrib() const { return Attrib; }
  int32_t GetTime() const { return Time; }
  bool IsDirectory() const { return (Attrib & FA_DIRECTORY) != 0; }
  // Appends Entry at the end of this node's sibling chain.
  void AddNextEntry(tDirectoryEntry* Entry);
  // Adds Entry at the end of this node's children and returns the node that
  // stands for it: Entry itself, or the existing child of the same name, in
  // which case Entry is ended (a file and a directory of one name are fatal).
  // The children are indexed by name, so adding one costs no walk of them.
  tDirectoryEntry* AddChildEntry(tDirectoryEntry* Entry);
  // The child named UpperName (upper case), or nil.
  tDirectoryEntry* FindChild(const std::string& UpperName) const;

  int32_t Attrib = 0;
  int32_t Time = 0;  // packed file date-time
  std::string Name;
  std::string PhysicalName;
  tDirectoryEntry* Child = nullptr;  // the first child; the others follow it through Next, in the order added
  tDirectoryEntry* Next = nullptr;

private:
  tDirectoryEntry* LastChild = nullptr;
  std::unordered_map<std::string, tDirectoryEntry*> ChildIndex;  // the children by name
};

class tFileSystem : public tQObject {
  Q_CLASS(tFileSystem, tQObject)
public:
  // The node of a virtual path, or nil.
  virtual tDirectoryEntry* GetDirectoryEntry(const std::string& Name) = 0;
  virtual bool FileExists(const std::string& Name);
  // The file's packed date-time; a missing file is fatal.
  virtual int32_t GetFileTime(const std::string& Name);
  // The file's size in bytes; -1 for a name that is no file of the system.
  virtual int64_t GetFileSize(const std::string& Name);
  virtual void SetRootDir(const std::string& Dir);
  virtual void Mount(const std::string& PhysicalPath, const std::string& MountPoint) = 0;
  virtual void UnMount(const std::string& MountPoint) = 0;
  virtual void AssignVirtualFile(const std::string& Name) = 0;
  // Points a file stream's path at the physical file of the virtual Name: for
  // a rewrite (FSTREAM_REWRITE), where a new file of that name is made.
  virtual void AssignFile(std::string& FilePath, const std::string& Name, tFStreamType Type) = 0;
  virtual void CreateDirs(const std::string& Path) = 0;
  virtual bool IsFileVirtual(const std::string& Name) = 0;
  virtual std::string VirtualNameToPhysical(const std::string& Name) = 0;
  // Where a file written under Name is made: its own physical path when the
  // tree has it, otherwise under the deepest folder the tree has, the rest as
  // written, found without a walk of that folder's entries.
  virtual std::string NewFileToPhysical(const std::string& Name) { return VirtualNameToPhysical(Name); }
  // Refuses, through the fatal path, a name meant to lie inside a folder of
  // the data folder but written to reach out of it: with a ".." component or
  // as an absolute path.
  virtual void RefuseNameOutside(const std::string& Name) = 0;
  virtual tXQMLStream* CreateFileReader(const std::string& Name, tFileReadingFlags Flags) = 0;
  virtual tStream* CreateFileWriter(const std::string& Name, tFileWritingFlags Flags) = 0;
  // The whole text, zero-terminated.
  virtual std::unique_ptr<char[]> LoadTextFile(const std::string& Name) = 0;
  // Tells the file system of a file or folder made or rewritten during the
  // run, so that FileExists and GetFileTime see it at once. A file system
  // that keeps no tree of its own has nothing to learn.
  virtual void LearnEntry(const std::string& Name) {}

  // The path the system's calls take for a physical name: every "\" becomes
  // "/". Physical names reach the system only through it.
  static std::string LinuxPath(std::string PhysicalName);

  std::string RootDir;  // the physical root folder
  // Files opened for reading during the run, counted by CreateFileReader: the
  // engine tells the steps that loaded content by it.
  int64_t FilesRead = 0;
  // The lines telling the player to remove what blocks a cache's path,
  // each logged once a run (CachePathClear).
  std::set<std::string> CachePathsTold;
};
