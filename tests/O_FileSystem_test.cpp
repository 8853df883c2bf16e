#include "O_FileSystem.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "Utils.h"

namespace {

tDirectoryEntry* Entry(const std::string& Name, int32_t Attrib = 0, int32_t Time = 0) {
  auto* E = new tDirectoryEntry;
  E->Init(Name, "phys/" + Name, Attrib, Time);
  return E;
}

// A file system over a tree of nodes: the first component is searched among
// the root's children (enough for the operations of the base class).
class tTreeFileSystem : public tFileSystem {
  Q_CLASS(tTreeFileSystem, tFileSystem)
public:
  tDirectoryEntry* GetDirectoryEntry(const std::string& Name) override {
    for (tDirectoryEntry* C = Root ? Root->Child : nullptr; C; C = C->Next)
      if (C->Name == UpCaseStr(Name)) return C;
    return nullptr;
  }
  void Mount(const std::string&, const std::string&) override {}
  void UnMount(const std::string&) override {}
  void AssignVirtualFile(const std::string&) override {}
  void AssignFile(std::string&, const std::string&) override {}
  void CreateDirs(const std::string&) override {}
  bool IsFileVirtual(const std::string&) override { return false; }
  std::string VirtualNameToPhysical(const std::string& Name) override { return Name; }
  tXQMLStream* CreateFileReader(const std::string&, tFileReadingFlags) override { return nullptr; }
  tStream* CreateFileWriter(const std::string&, tFileWritingFlags) override { return nullptr; }
  std::unique_ptr<char[]> LoadTextFile(const std::string&) override { return nullptr; }

  tDirectoryEntry* Root = nullptr;
};
Q_DEFINE_CLASS(tTreeFileSystem, tFileSystem)

TEST(FileSystem, ChildrenKeepTheirOrderAndMergeByName) {
  tDirectoryEntry* Root = Entry("\\", FA_DIRECTORY);
  tDirectoryEntry* Shaders = Root->AddChildEntry(Entry("shaders", FA_DIRECTORY));
  Root->AddChildEntry(Entry("engine.ini", 0x20));
  EXPECT_EQ(Shaders->Name, "SHADERS");
  EXPECT_EQ(Shaders->PhysicalName, "phys/shaders");
  // A second folder of the same name merges into the first; a file keeps its first node.
  EXPECT_EQ(Root->AddChildEntry(Entry("Shaders", FA_DIRECTORY)), Shaders);
  EXPECT_EQ(Root->AddChildEntry(Entry("ENGINE.INI"))->PhysicalName, "phys/engine.ini");
  Root->AddChildEntry(Entry("ui", FA_DIRECTORY));
  std::vector<std::string> Names;
  for (tDirectoryEntry* C = Root->Child; C; C = C->Next) Names.push_back(C->Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"SHADERS", "ENGINE.INI", "UI"}));
  DonePlain(Root);
}

TEST(FileSystem, FileAndFolderOfOneNameAreFatal) {
  const auto R = RunInChild([] {
    tDirectoryEntry* Root = Entry("\\", FA_DIRECTORY);
    Root->AddChildEntry(Entry("data", FA_DIRECTORY));
    Root->AddChildEntry(Entry("DATA"));
  });
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_EQ(R.Err.rfind("Fatal error:\nFile system was unable to resolve duplicate file name: DATA\r\n", 0), 0u)
      << R.Err;
}

TEST(FileSystem, EndingHugeTreesUsesNoRecursion) {
  tDirectoryEntry* Wide = Entry("wide", FA_DIRECTORY);
  tDirectoryEntry* Last = Entry("f0");
  Wide->Child = Last;
  for (int I = 1; I < 200000; ++I) Last = Last->Next = Entry("f" + std::to_string(I));
  DonePlain(Wide);

  tDirectoryEntry* Deep = Entry("deep", FA_DIRECTORY);
  tDirectoryEntry* Node = Deep;
  for (int I = 0; I < 200000; ++I) Node = Node->Child = Entry("d", FA_DIRECTORY);
  DonePlain(Deep);
}

TEST(FileSystem, FileTimesAndExistence) {
  auto* FS = NewObject<tTreeFileSystem>();
  FS->Root = Entry("\\", FA_DIRECTORY);
  FS->Root->AddChildEntry(Entry("engine.cfg", 0, 883453974));
  FS->SetRootDir("Data\\");
  EXPECT_EQ(FS->RootDir, "Data\\");
  EXPECT_TRUE(FS->FileExists("Engine.cfg"));
  EXPECT_FALSE(FS->FileExists("console.cfg"));
  EXPECT_EQ(FS->GetFileTime("ENGINE.CFG"), 883453974);
  const auto R = RunInChild([&] { FS->GetFileTime("console.cfg"); });
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_EQ(R.Err.rfind("Fatal error:\nFile console.cfg not found\r\n", 0), 0u) << R.Err;
  DonePlain(FS->Root);
  tQObject::DisposeObject(FS);

  const tFileWritingFlags Flags{WF_HALTONERRORS, WF_OVERWRITE};
  EXPECT_TRUE(Flags.Has(WF_OVERWRITE));
  EXPECT_FALSE(Flags.Has(WF_NOOVERWRITE));
}

}  // namespace
