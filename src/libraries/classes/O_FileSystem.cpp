/*
 * Keeps the tree of directory entries and answers simple questions about files from it. Lookups
 * start at GetDirectoryEntry, which a concrete file system supplies; times come from the tree,
 * while sizes are read from the disk.
 */
#include "O_FileSystem.h"

#include <sys/stat.h>

#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tFileSystem, tQObject)

void tDirectoryEntry::Init(const std::string& EntryName, const std::string& EntryPhysicalName, int32_t EntryAttrib,
                           int32_t EntryTime) {
  // FindChild compares exactly, so this upper-case form is what makes lookups ignore case.
  Name = UpCaseStr(EntryName);
  PhysicalName = CutStr(EntryPhysicalName);
  Attrib = EntryAttrib;
  Time = EntryTime;
  Child = nullptr;
  Next = nullptr;
  LastChild = nullptr;
  ChildIndex.clear();
}

void tDirectoryEntry::Done() {
  // Without recursion, so that long sibling chains and deep trees cannot exhaust the stack.
  std::vector<tDirectoryEntry*> Pending{Child, Next};
  Child = Next = LastChild = nullptr;
  ChildIndex.clear();
  while (!Pending.empty()) {
    tDirectoryEntry* Node = Pending.back();
    Pending.pop_back();
    if (!Node) continue;
    // Both links are saved and cleared before the delete, so nothing the deletion runs can follow
    // them again.
    Pending.push_back(Node->Child);
    Pending.push_back(Node->Next);
    Node->Child = Node->Next = nullptr;
    delete Node;
  }
}

void tDirectoryEntry::AddNextEntry(tDirectoryEntry* Entry) {
  tDirectoryEntry* Last = this;
  while (Last->Next) Last = Last->Next;
  Last->Next = Entry;
}

tDirectoryEntry* tDirectoryEntry::AddChildEntry(tDirectoryEntry* Entry) {
  // One lookup both tests and inserts; for a duplicate name the index keeps the existing node.
  const auto [At, Added] = ChildIndex.try_emplace(Entry->Name, Entry);
  if (!Added) {
    tDirectoryEntry* C = At->second;
    Logger->Guard(C->IsDirectory() == Entry->IsDirectory(),
                  "File system was unable to resolve duplicate file name: ", C->Name);
    // Entry is gone after this, so callers must go on with the returned node.
    DonePlain(Entry);
    return C;
  }
  (LastChild ? LastChild->Next : Child) = Entry;
  // Adding A and then B gives Child = A, A->Next = B and LastChild = B.
  LastChild = Entry;
  return Entry;
}

tDirectoryEntry* tDirectoryEntry::FindChild(const std::string& UpperName) const {
  const auto At = ChildIndex.find(UpperName);
  return At == ChildIndex.end() ? nullptr : At->second;
}

std::string FileKindText(mode_t Mode) {
  if (S_ISREG(Mode)) return "a file";
  if (S_ISDIR(Mode)) return "a folder";
  if (S_ISFIFO(Mode)) return "a FIFO";
  if (S_ISSOCK(Mode)) return "a socket";
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "a device";
  // Reached only for a mode from lstat, since stat follows links.
  if (S_ISLNK(Mode)) return "a link";
  return "no file of a known kind";
}

bool tFileSystem::FileExists(const std::string& Name) { return GetDirectoryEntry(Name) != nullptr; }

int32_t tFileSystem::GetFileTime(const std::string& Name) {
  const tDirectoryEntry* Entry = GetDirectoryEntry(Name);
  Logger->Guard(Entry, "File ", Name, " not found");
  return Entry->GetTime();
}

int64_t tFileSystem::GetFileSize(const std::string& Name) {
  const tDirectoryEntry* Entry = GetDirectoryEntry(Name);
  struct stat St;
  // The null test must come first; a directory or a failed stat also gives -1.
  if (!Entry || Entry->IsDirectory() || stat(LinuxPath(VirtualNameToPhysical(Name)).c_str(), &St) != 0) return -1;
  return St.st_size;
}

std::string tFileSystem::LinuxPath(std::string PhysicalName) {
  for (char& C : PhysicalName)
    if (C == '\\') C = '/';
  return PhysicalName;
}

void tFileSystem::SetRootDir(const std::string& Dir) { RootDir = CutStr(Dir); }
