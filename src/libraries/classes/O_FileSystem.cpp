#include "O_FileSystem.h"

#include <sys/stat.h>

#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tFileSystem, tQObject)

void tDirectoryEntry::Init(const std::string& EntryName, const std::string& EntryPhysicalName, int32_t EntryAttrib,
                           int32_t EntryTime) {
  Name = UpCaseStr(EntryName);
  PhysicalName = CutStr(EntryPhysicalName);
  Attrib = EntryAttrib;
  Time = EntryTime;
  Child = nullptr;
  Next = nullptr;
}

void tDirectoryEntry::Done() {
  // Without recursion, so that long sibling chains and deep trees cannot exhaust the stack.
  std::vector<tDirectoryEntry*> Pending{Child, Next};
  Child = Next = nullptr;
  while (!Pending.empty()) {
    tDirectoryEntry* Node = Pending.back();
    Pending.pop_back();
    if (!Node) continue;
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
  if (!Child) return Child = Entry;
  tDirectoryEntry* Last = nullptr;
  for (tDirectoryEntry* C = Child; C; C = C->Next) {
    Last = C;
    if (C->Name != Entry->Name) continue;
    Logger->Guard(C->IsDirectory() == Entry->IsDirectory(),
                  "File system was unable to resolve duplicate file name: ", C->Name);
    DonePlain(Entry);
    return C;
  }
  Last->Next = Entry;
  return Entry;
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
  if (!Entry || Entry->IsDirectory() || stat(LinuxPath(VirtualNameToPhysical(Name)).c_str(), &St) != 0) return -1;
  return St.st_size;
}

std::string tFileSystem::LinuxPath(std::string PhysicalName) {
  for (char& C : PhysicalName)
    if (C == '\\') C = '/';
  return PhysicalName;
}

void tFileSystem::SetRootDir(const std::string& Dir) { RootDir = CutStr(Dir); }
