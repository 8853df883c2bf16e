// tVirtualFileSystem: the file system behind the global FileSystem. SetRootDir
// mirrors the whole tree under the data folder into tDirectoryEntry nodes;
// virtual names ("StdConfig\engine.ini") are then resolved in that tree
// without regard to case, and names outside it (new files) are resolved on
// disk the same way, so the engine's mixed-case literals reach one file on a
// case-sensitive disk. A virtual name never leaves the data folder: ".." is
// fatal. Engine paths use "\"; they become system paths only at the calls of
// the system. "Mount" adds physical folders to the tree, to read from; files
// the engine writes and folders CreateDirs makes are added as they appear,
// and they must land inside the data folder, wherever a mount or a link
// leads (engine.log and profiler.log, in the working directory, are written
// by the logger and the profiler themselves).
#pragma once

#include <string>

#include "O_FileSystem.h"
#include "O_Registrations.h"

class tVirtualFileSystem : public tFileSystem {
  Q_CLASS(tVirtualFileSystem, tFileSystem)
public:
  void Done() override;
  tDirectoryEntry* GetDirectoryEntry(const std::string& Name) override;
  void SetRootDir(const std::string& Dir) override;
  void Mount(const std::string& PhysicalPath, const std::string& MountPoint) override;
  void UnMount(const std::string& MountPoint) override;
  void AssignVirtualFile(const std::string& Name) override;
  void AssignFile(std::string& FilePath, const std::string& Name, tFStreamType Type) override;
  void CreateDirs(const std::string& Path) override;
  bool IsFileVirtual(const std::string& Name) override;
  std::string VirtualNameToPhysical(const std::string& Name) override;
  std::string NewFileToPhysical(const std::string& Name) override;
  void RefuseNameOutside(const std::string& Name) override;
  tXQMLStream* CreateFileReader(const std::string& Name, tFileReadingFlags Flags) override;
  tStream* CreateFileWriter(const std::string& Name, tFileWritingFlags Flags) override;
  // Lines end at LF (CR dropped); each line is followed by a CR in the text.
  // A UTF-8 byte-order mark at the start is skipped.
  std::unique_ptr<char[]> LoadTextFile(const std::string& Name) override;
  // Adds the nodes of Name and its folders that exist on disk but not in the
  // tree, and renews the times of those it has.
  void LearnEntry(const std::string& Name) override;
  // The first child of Node named Name in any case, or nil.
  virtual tDirectoryEntry* FindChildNode(tDirectoryEntry* Node, const std::string& Name);
  // Container files are not supported.
  void MapContainerFile(const std::string&, tDirectoryEntry*) {}
  // Published: registers the console command "Mount".
  void PostInit();
  // "Mount [physical path] [mount point]".
  void MountC(const std::string& Params);

  tDirectoryEntry* Root = nullptr;

private:
  // Adds the tree under PhysicalDir to Node. A link to a folder the walk is
  // in already is skipped with a log line; more than 100,000 entries, or
  // folders more than 64 levels deep, end the program naming PhysicalDir.
  void MapFileSystem(const std::string& PhysicalDir, tDirectoryEntry* Node);
  // The deepest folder of the tree on the way of Name; Rest gets what of Name
  // lies below it. Refuses a name that climbs out of the data folder.
  const tDirectoryEntry* DeepestKnownFolder(const std::string& Name, std::string& Rest);
  // Ends the program through the fatal path, naming Name and Physical, unless
  // the file or folder Physical (the physical path of the virtual Name) lands
  // inside the data folder once every link on its way is followed: a mounted
  // folder, or a link under the data folder, may lead anywhere.
  void RefuseLandingOutside(const std::string& Name, const std::string& Physical);
  // The child of Node named Name, added or with its time renewed from the
  // disk; nil when the disk has no such entry.
  tDirectoryEntry* LearnChild(tDirectoryEntry* Node, const std::string& Name);
  tRegistrations Registrations;  // the command "Mount"
  std::string RootLanding;       // the data folder as the system path it lands at
};
