#include "F_VirtualFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "F_FileStreams.h"
#include "Globals.h"
#include "O_Console.h"
#include "O_OSSystem.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tVirtualFileSystem, tFileSystem, [](tClassInfo& I) { Q_PUBLISH(I, tVirtualFileSystem, PostInit); })

namespace {

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

// Path and Name joined by one "\".
std::string JoinPath(const std::string& Path, const std::string& Name) {
  if (Path.empty() || IsSeparator(Path.back())) return Path + Name;
  return Path + "\\" + Name;
}

// The name of the entry of folder Dir ("" or ending in a separator) that is
// called Name in any case: Name itself when it exists as written, nothing
// when no entry matches.
std::optional<std::string> FindOnDisk(const std::string& Dir, std::string_view Name) {
  const std::string Wanted(Name);
  struct stat St;
  if (Name.empty() || stat(tFileSystem::LinuxPath(Dir + Wanted).c_str(), &St) == 0) return Wanted;
  const std::string Upper = UpCaseStr(Wanted);
  tSearchRec SR;
  for (OSSystem->FindFirst(Dir + "*.*", SR); SR.Status == 0; OSSystem->FindNext(SR))
    if (SR.Name != "." && SR.Name != ".." && UpCaseStr(SR.Name) == Upper) return SR.Name;
  return std::nullopt;
}

// Dir (an existing folder, "" or ending in a separator) followed by Rest, each
// component of Rest written as it is on disk as far as it exists there.
std::string ResolveOnDisk(std::string Dir, std::string_view Rest) {
  while (!Rest.empty()) {
    const size_t Sep = Rest.find_first_of("\\/");
    const std::optional<std::string> Actual = FindOnDisk(Dir, Rest.substr(0, Sep));
    if (!Actual) break;
    Dir += *Actual;
    if (Sep == std::string_view::npos) return Dir;
    Dir += Rest[Sep];
    Rest.remove_prefix(Sep + 1);
  }
  return Dir + std::string(Rest);
}

// A mapping stops the program rather than walk on for ever: beyond this many
// files and folders, or folders this deep below the folder mapped.
constexpr size_t MaxMappedEntries = 100000;
constexpr size_t MaxMappedDepth = 64;

// An entry found by the walk of a physical folder, before it joins the tree.
struct tFoundEntry {
  std::string Name;
  std::string Physical;
  int32_t Attr;
  int32_t Time;
  size_t Depth;  // 1 for the entries of the folder mapped
};

// The folder part of a physical path, up to its last separator.
std::string_view FolderOf(std::string_view Physical) { return Physical.substr(0, Physical.find_last_of("\\/") + 1); }

// Known, a file of the tree, and Found, an entry of the same name in another
// case: when both lie in one folder (two names the system tells apart), the
// one first in name order stands for the name, with a log line naming both.
// A file met before in another folder (a mount over it) keeps its path.
void TakeTheFirstInNameOrder(tDirectoryEntry& Known, const tFoundEntry& Found) {
  const std::string_view Folder = FolderOf(Known.PhysicalName);
  if (Folder != FolderOf(Found.Physical)) return;
  const std::string KnownName = Known.PhysicalName.substr(Folder.size());
  const std::string Taken = std::min(KnownName, Found.Name);
  Logger->Log("The file names \"" + tFileSystem::LinuxPath(Known.PhysicalName) + "\" and \"" +
              tFileSystem::LinuxPath(Found.Physical) + "\" differ only in case: \"" + Taken +
              "\", the first in name order, is taken");
  if (Taken == KnownName) return;
  Known.PhysicalName = Found.Physical;
  Known.Attrib = Found.Attr;
  Known.Time = Found.Time;
}

// The system's identity of a folder, by which a link back to it is known.
struct tFolderIdentity {
  dev_t Device;
  ino_t Inode;
  bool operator==(const tFolderIdentity&) const = default;
};

// Opens the folder Name of the open folder At (or a path, with AT_FDCWD) to be
// walked; -1 when it cannot be.
int OpenFolder(int At, const char* Name) { return openat(At, Name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); }

// The names in an open folder, "." and ".." among them, read straight from
// the system in blocks: a folder costs its opening and its reads, no more.
// Plain class; closes the folder.
class tFolderNames {
public:
  explicit tFolderNames(int Folder) : Folder(Folder) {}
  ~tFolderNames() { close(Folder); }
  tFolderNames(const tFolderNames&) = delete;
  tFolderNames& operator=(const tFolderNames&) = delete;

  // The next name, or nil at the end (or when the folder cannot be read).
  const char* Next() {
    if (Position == Filled) {
      const long Read = syscall(SYS_getdents64, Folder, Block, sizeof Block);
      if (Read <= 0) return nullptr;
      Filled = static_cast<size_t>(Read);
      Position = 0;
    }
    const auto* Entry = reinterpret_cast<const dirent64*>(Block + Position);
    Position += Entry->d_reclen;
    return Entry->d_name;
  }

private:
  const int Folder;
  alignas(dirent64) char Block[8192];  // small: one lives on the stack for each level walked
  size_t Position = 0, Filled = 0;
};

// The walk of a physical folder: every entry under it, each folder's entries
// right after the folder, and the folders on the way down to the one walked.
// An entry costs one status, asked beside its folder.
class tFolderWalk {
public:
  explicit tFolderWalk(const std::string& Top) : Top(Top) {}

  // Adds the entries of the folder Top, whose node is named NodeName.
  void WalkTop(const std::string& NodeName) {
    const int Dir = OpenFolder(AT_FDCWD, tFileSystem::LinuxPath(Top).c_str());
    struct stat St;
    const bool Known = Dir >= 0 && fstat(Dir, &St) == 0;
    Walk(Dir, Known ? std::optional<tFolderIdentity>{{St.st_dev, St.st_ino}} : std::nullopt, Top, NodeName, 0);
  }

  std::vector<tFoundEntry> Found;

private:
  // Adds the entries of the open folder Dir (-1 when it could not be opened;
  // closed here) of the identity Identity, PhysicalDir at Depth below the
  // top, whose node is named NodeName.
  void Walk(int Dir, std::optional<tFolderIdentity> Identity, const std::string& PhysicalDir,
            const std::string& NodeName, size_t Depth) {
    Logger->Log("...mapping: \"" + PhysicalDir + "\" to \"" + NodeName + "\"");
    Logger->Guard(Depth <= MaxMappedDepth, "Unable to map \"", Top, "\": its folders lie more than ",
                  Int2Str(MaxMappedDepth), " levels deep, as \"", PhysicalDir, "\"");
    if (Dir < 0) return;
    tFolderNames Names(Dir);
    if (Identity) Way.push_back({*Identity, PhysicalDir});
    while (const char* Entry = Names.Next()) {
      const std::string Name = Entry;
      if (Name == "." || Name == "..") continue;
      struct stat St;
      const bool Has = fstatat(Dir, Entry, &St, 0) == 0;
      const int32_t Attr = SearchAttributes(Name, Has ? &St : nullptr);
      const std::string Physical = JoinPath(PhysicalDir, Name);
      const bool Folder = Attr & FA_DIRECTORY;
      if (Folder && LeadsBack(Physical, {St.st_dev, St.st_ino})) continue;
      if (Found.size() >= MaxMappedEntries)
        Logger->Fatal("Unable to map \"" + Top + "\": it holds more than " + Int2Str(MaxMappedEntries) +
                      " files and folders" + BusiestFolder());
      Found.push_back({Name, Physical, Attr, PackedFileTime(Has ? St.st_mtime : 0), Depth + 1});
      if (Folder) Walk(OpenFolder(Dir, Entry), tFolderIdentity{St.st_dev, St.st_ino}, Physical, UpCaseStr(Name), Depth + 1);
    }
    if (Identity) Way.pop_back();
  }

  // The folder that holds the most of the entries found directly, for the
  // refusal of a tree too large: where its author looks first.
  std::string BusiestFolder() const {
    std::map<std::string_view, size_t> Counts;
    for (const tFoundEntry& E : Found) ++Counts[FolderOf(E.Physical)];
    const auto Busiest = std::max_element(Counts.begin(), Counts.end(),
                                          [](const auto& A, const auto& B) { return A.second < B.second; });
    const std::string_view Folder = Busiest->first.substr(0, Busiest->first.size() - 1);  // less its separator
    // The walk stops at the limit, so the folder may hold more than were counted.
    return ", at least " + Int2Str(static_cast<int32_t>(Busiest->second)) + " of them in \"" + std::string(Folder) + "\"";
  }

  // True, with a log line, when the folder Physical, of the identity Identity,
  // is one the walk is in already (a link to it or to a folder above it):
  // walking it would never end.
  bool LeadsBack(const std::string& Physical, const tFolderIdentity& Identity) {
    for (const auto& [Passed, PassedName] : Way)
      if (Identity == Passed) {
        Logger->Log("...skipping \"" + Physical + "\": it leads back to \"" + PassedName + "\", a folder on its way");
        return true;
      }
    return false;
  }

  const std::string Top;
  std::vector<std::pair<tFolderIdentity, std::string>> Way;  // the folders walked into, the top first
};

// SystemPath, absolute, with every link on its way followed as far as it
// exists, then the rest as written: where a file made there lands. Nothing
// when a part that does not exist is a link (to nothing, or round in a loop)
// or "..", whose landing cannot be told before it is made; Why then says which.
std::optional<std::string> LandingOf(std::string SystemPath, std::string& Why) {
  Why = "its landing cannot be told";
  if (!SystemPath.starts_with('/')) {
    char* Here = getcwd(nullptr, 0);
    if (!Here) return std::nullopt;
    SystemPath = std::string(Here) + "/" + SystemPath;
    std::free(Here);
  }
  std::string Rest;  // the parts that do not exist, "/"-separated
  for (;;) {
    while (SystemPath.size() > 1 && SystemPath.back() == '/') SystemPath.pop_back();
    if (char* Real = realpath(SystemPath.c_str(), nullptr)) {
      std::string Landing(Real);
      std::free(Real);
      if (Rest.empty()) return Landing;
      return Landing + (Landing.ends_with('/') ? "" : "/") + Rest;
    }
    const bool Loop = errno == ELOOP;
    struct stat St;
    if (lstat(SystemPath.c_str(), &St) == 0) {  // there, yet not resolved: a link
      Why = std::string("a part of its way is ") + (Loop ? "a link loop" : "a link that leads nowhere") + ": \"" +
            SystemPath + "\"";
      return std::nullopt;
    }
    const size_t Slash = SystemPath.rfind('/');
    const std::string Part = SystemPath.substr(Slash + 1);
    if (Part == "..") return std::nullopt;
    Rest = Rest.empty() ? Part : Part + "/" + Rest;
    SystemPath.erase(Slash == 0 ? 1 : Slash);  // "/" itself always resolves
  }
}

// True when the system path Path is the folder Folder or lies under it.
bool LiesIn(const std::string& Path, const std::string& Folder) {
  if (!Path.starts_with(Folder)) return false;
  return Path.size() == Folder.size() || Folder.ends_with('/') || Path[Folder.size()] == '/';
}

void RefuseLeaving(bool Inside, const std::string& Name) {
  Logger->Guard(Inside, "Virtual file name leaves the data folder: \"", Name, "\"");
}

// A virtual name with a ".." component would reach files outside the data folder.
void RefuseClimbing(const std::string& Name) {
  size_t Start = 0;
  while (Start <= Name.size()) {
    size_t End = Name.find_first_of("\\/", Start);
    if (End == std::string::npos) End = Name.size();
    RefuseLeaving(Name.compare(Start, End - Start, "..") != 0, Name);
    Start = End + 1;
  }
}

}  // namespace

void tVirtualFileSystem::SetRootDir(const std::string& Dir) {
  tProcScope Scope("tVirtualFileSystem.SetRootDir(" + Dir + ")");
  inherited::SetRootDir(AddLastDelimiter(Dir));
  DonePlain(Root);
  Root = new tDirectoryEntry;
  // The folder's own name is matched without regard to case too ("Data\" is data/ on disk).
  Root->Init("\\", ResolveOnDisk("", RootDir), FA_DIRECTORY, 0);
  std::string Unresolved;
  RootLanding = LandingOf(LinuxPath(Root->PhysicalName), Unresolved).value_or("");
  MapFileSystem(Root->PhysicalName, Root);
}

void tVirtualFileSystem::MapFileSystem(const std::string& PhysicalDir, tDirectoryEntry* Node) {
  // The whole folder is walked before its entries join the tree, so a folder
  // too large or too deep is refused before it costs more than its walk.
  tFolderWalk Walk(PhysicalDir);
  Walk.WalkTop(Node->Name);
  std::vector<tDirectoryEntry*> Parents{Node};  // Parents[D] holds the entries of depth D + 1
  for (const tFoundEntry& Found : Walk.Found) {
    auto* Entry = new tDirectoryEntry;
    Entry->Init(Found.Name, Found.Physical, Found.Attr, Found.Time);
    Parents.resize(Found.Depth);
    tDirectoryEntry* Added = Parents.back()->AddChildEntry(Entry);
    if (Added != Entry && !Added->IsDirectory()) TakeTheFirstInNameOrder(*Added, Found);
    if (Found.Attr & FA_DIRECTORY) Parents.push_back(Added);
  }
}


tDirectoryEntry* tVirtualFileSystem::FindChildNode(tDirectoryEntry* Node, const std::string& Name) {
  return Node->FindChild(UpCaseStr(Name));
}

tDirectoryEntry* tVirtualFileSystem::GetDirectoryEntry(const std::string& Name) {
  if (Name == "\\") return Root;
  std::string Path = Name;
  tDirectoryEntry* Node = Root;
  while (Node && !Path.empty()) Node = FindChildNode(Node, GetNextDir(Path));
  return Node;
}

const tDirectoryEntry* tVirtualFileSystem::DeepestKnownFolder(const std::string& Name, std::string& Rest) {
  RefuseClimbing(Name);
  Logger->Guard(Root, "The file system has no root folder");
  Rest = Name.starts_with("\\") ? Name.substr(1) : Name;
  const tDirectoryEntry* Folder = Root;
  for (size_t Sep = Rest.find('\\'); Sep != std::string::npos; Sep = Rest.find('\\')) {
    const tDirectoryEntry* Child = FindChildNode(const_cast<tDirectoryEntry*>(Folder), Rest.substr(0, Sep));
    if (!Child) break;
    Folder = Child;
    Rest.erase(0, Sep + 1);
  }
  return Folder;
}

std::string tVirtualFileSystem::VirtualNameToPhysical(const std::string& Name) {
  std::string Rest;
  const tDirectoryEntry* Folder = DeepestKnownFolder(Name, Rest);
  if (const tDirectoryEntry* Entry = GetDirectoryEntry(Name)) return Entry->PhysicalName;
  // Not in the tree: the folders the tree knows, then the disk, then the rest as written.
  return CutStr(ResolveOnDisk(AddLastDelimiter(Folder->PhysicalName), Rest));
}

std::string tVirtualFileSystem::NewFileToPhysical(const std::string& Name) {
  std::string Rest;
  const tDirectoryEntry* Folder = DeepestKnownFolder(Name, Rest);
  if (const tDirectoryEntry* Entry = GetDirectoryEntry(Name)) return Entry->PhysicalName;
  // The tree holds every entry the engine has met in the folders it knows, so
  // the first part it lacks is new there and is taken as written: a new file
  // costs no walk of a folder of many. Below that part the disk is asked.
  const size_t Sep = Rest.find('\\');
  const std::string First = AddLastDelimiter(Folder->PhysicalName) + Rest.substr(0, Sep);
  if (Sep == std::string::npos) return CutStr(First);
  return CutStr(ResolveOnDisk(First + "\\", Rest.substr(Sep + 1)));
}

bool tVirtualFileSystem::IsFileVirtual(const std::string& Name) {
  const tDirectoryEntry* Entry = GetDirectoryEntry(Name);
  return Entry && !Entry->PhysicalName.empty();
}

void tVirtualFileSystem::AssignVirtualFile(const std::string&) {
  Logger->Fatal("Virtual files are not implemented yet");
}

void tVirtualFileSystem::RefuseLandingOutside(const std::string& Name, const std::string& Physical) {
  // The physical path is told as the system path it is, with one kind of separator.
  const std::string System = LinuxPath(Physical);
  std::string Unresolved;
  const std::optional<std::string> Landing = LandingOf(System, Unresolved);
  Logger->Guard(Landing.has_value(), "Unable to write \"", Name, "\" at \"", System, "\": ", Unresolved);
  Logger->Guard(!RootLanding.empty() && LiesIn(*Landing, RootLanding), "Unable to write \"", Name, "\" at \"", System,
                "\": it lands outside the data folder, at \"", *Landing, "\"");
}

void tVirtualFileSystem::RefuseNameOutside(const std::string& Name) {
  // A leading separator or a drive ("C:") names a path of its own, not one
  // under the folder the name is given for.
  const bool Absolute = (!Name.empty() && IsSeparator(Name[0])) || (Name.size() >= 2 && Name[1] == ':');
  RefuseLeaving(!Absolute, Name);
  RefuseClimbing(Name);
}

void tVirtualFileSystem::AssignFile(std::string& FilePath, const std::string& Name, tFStreamType Type) {
  FilePath = Type == FSTREAM_REWRITE ? NewFileToPhysical(Name) : VirtualNameToPhysical(Name);
  Logger->Log("\"" + Name + "\" mapped to: \"" + FilePath + "\"");
}

void tVirtualFileSystem::Mount(const std::string& PhysicalPath, const std::string& MountPoint) {
  tProcScope Scope("tVirtualFileSystem.Mount(" + PhysicalPath + "," + MountPoint + ")");
  tDirectoryEntry* Node = GetDirectoryEntry(MountPoint);
  if (!Node) {
    Warning->Log("Mount point not found");
    return;
  }
  Logger->Log("Mounting file system...");
  MapFileSystem(PhysicalPath, Node);
  Logger->Log("...\"" + PhysicalPath + "\" mapped to: \"" + MountPoint + "\"");
}

void tVirtualFileSystem::UnMount(const std::string& MountPoint) {
  tProcScope Scope("tVirtualFileSystem.UnMount(" + MountPoint + ")");
}

void tVirtualFileSystem::MountC(const std::string& Params) {
  const std::string PhysicalPath = GetToken(Params, 1);
  const std::string MountPoint = GetToken(Params, 2);
  if (PhysicalPath.empty() || MountPoint.empty()) {
    if (Console) Console->DisplayInfoTip("Usage: mount [physical path] [mount point]");
    return;
  }
  Mount(PhysicalPath, MountPoint);
}

void tVirtualFileSystem::PostInit() {
  // Registered once, however often the broadcast reaches the file system.
  if (!Console || !Registrations.IsEmpty()) return;
  Registrations.AddCommand("Mount", ConsoleProc(this, &tVirtualFileSystem::MountC));
}

void tVirtualFileSystem::CreateDirs(const std::string& Path) {
  tProcScope Scope("tVirtualFileSystem.CreateDirs(" + Path + ")");
  std::string P = VirtualNameToPhysical(Path);
  std::string A;
  while (!P.empty()) {
    const size_t Sep = P.find('\\');
    A += P.substr(0, Sep);
    P.erase(0, Sep == std::string::npos ? P.size() : Sep + 1);
    if (const tDirectoryEntry* Node = GetDirectoryEntry(A)) {
      Logger->Log(Node->Name);
      Logger->Guard(Node->IsDirectory(),
                    "Unable to create directory: \"", Path, "\" Duplicate name for: \"", A, "\"");
    } else if (struct stat St; !A.empty() && lstat(LinuxPath(A).c_str(), &St) != 0) {
      // Only a folder that is not there yet is made, and only inside the data folder.
      RefuseLandingOutside(Path, A);
      mkdir(LinuxPath(A).c_str(), 0755);
    }
    A = AddLastDelimiter(A);
  }
  LearnEntry(Path);
}

void tVirtualFileSystem::LearnEntry(const std::string& Name) {
  std::string Rest = Name;
  tDirectoryEntry* Node = Root;
  while (Node && !Rest.empty()) {
    const std::string Component = GetNextDir(Rest);
    if (!Component.empty() && Component != "\\") Node = LearnChild(Node, Component);
  }
}

tDirectoryEntry* tVirtualFileSystem::LearnChild(tDirectoryEntry* Node, const std::string& Name) {
  tDirectoryEntry* Child = FindChildNode(Node, Name);
  const std::string Folder = AddLastDelimiter(Node->PhysicalName);
  const std::string Physical = Child ? Child->PhysicalName : ResolveOnDisk(Folder, Name);
  struct stat St;
  if (stat(LinuxPath(Physical).c_str(), &St) != 0) return nullptr;  // not on disk: nothing to learn
  const int32_t Time = PackedFileTime(St.st_mtime);
  if (Child) {
    Child->Time = Time;
    return Child;
  }
  auto* Entry = new tDirectoryEntry;
  Entry->Init(Physical.substr(Folder.size()), Physical, S_ISDIR(St.st_mode) ? FA_DIRECTORY : 0, Time);
  return Node->AddChildEntry(Entry);
}

tXQMLStream* tVirtualFileSystem::CreateFileReader(const std::string& Name, tFileReadingFlags) {
  ++FilesRead;
  auto* Reader = new tIFileMapper;
  Reader->Init(Name, FSTREAM_HALTONERRORS);
  return Reader;
}

tStream* tVirtualFileSystem::CreateFileWriter(const std::string& Name, tFileWritingFlags Flags) {
  Logger->Guard(Flags.Has(WF_OVERWRITE) || Flags.Has(WF_NOOVERWRITE), "Unknown WF flags");
  const tFStreamType Type = Flags.Has(WF_OVERWRITE) ? FSTREAM_REWRITE : FSTREAM_RESET;
  RefuseLandingOutside(Name, Type == FSTREAM_REWRITE ? NewFileToPhysical(Name) : VirtualNameToPhysical(Name));
  auto* Writer = new tFileStream;
  Writer->Init(Name, Type, FSTREAM_HALTONERRORS);
  Writer->Durable = !Flags.Has(WF_CACHE);
  return Writer;
}

std::unique_ptr<char[]> tVirtualFileSystem::LoadTextFile(const std::string& Name) {
  tProcScope Scope("tVirtualFileSystem.LoadTextFile()");
  // Read through the read-only mapping, so reading neither needs nor touches
  // write access: every line (ended by CR LF, LF or CR alone, as the other
  // text files) followed by a CR, long lines kept whole.
  tIStream* Reader = CreateFileReader(Name, {RF_HALTONERRORS});
  const std::string Text = TextOfLines(Reader->MapStream(), Reader->GetSize());
  DonePlain(Reader);
  Logger->Log("Program:");
  Logger->Log(Text);
  auto Buffer = std::make_unique<char[]>(Text.size() + 1);
  std::memcpy(Buffer.get(), Text.c_str(), Text.size() + 1);
  return Buffer;
}

void tVirtualFileSystem::Done() {
  tProcScope Scope("tVirtualFileSystem.Done()");
  Logger->Log("Unmounting file system...");
  Registrations.TakeBack();
  DonePlain(Root);
  inherited::Done();
}
