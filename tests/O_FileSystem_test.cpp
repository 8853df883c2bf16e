/*
 * Exercises a directory tree whose nodes hang together through Child and Next, and the file system
 * that answers queries from it. Entry makes single nodes, AddChildEntry puts them under a parent
 * and resolves equal names, and DonePlain takes a whole tree down from its root. The last test
 * needs a real folder: its file is made and dated before Mirror hands out the file system.
 */
#include "O_FileSystem.h"

#include <gtest/gtest.h>
#include <utime.h>

#include "ChildProcess.h"
#include "F_FileStreams.h"
#include "TestFileSystem.h"

namespace {

tDirectoryEntry* Entry(const std::string& Name, int32_t Attrib = 0, int32_t Time = 0) {
  auto* E = new tDirectoryEntry;
  E->Init(Name, "phys/" + Name, Attrib, Time);
  return E;
}

TEST(FileSystem, ChildrenKeepTheirOrderAndMergeByName) {
  tDirectoryEntry* Root = Entry("\\", FA_DIRECTORY);
  tDirectoryEntry* Shaders = Root->AddChildEntry(Entry("shaders", FA_DIRECTORY));
  Root->AddChildEntry(Entry("engine.ini", 0x20));
  EXPECT_EQ(Shaders->Name, "SHADERS");
  EXPECT_EQ(Shaders->PhysicalName, "phys/shaders");
  // A second folder of the same name merges into the first; a file keeps its first node.
  EXPECT_EQ(Root->AddChildEntry(Entry("Shaders", FA_DIRECTORY)), Shaders);
  // Names match without regard to case, and the node already there is returned: its path is still
  // phys/engine.ini, not phys/ENGINE.INI.
  EXPECT_EQ(Root->AddChildEntry(Entry("ENGINE.INI"))->PhysicalName, "phys/engine.ini");
  Root->AddChildEntry(Entry("ui", FA_DIRECTORY));
  std::vector<std::string> Names;
  for (tDirectoryEntry* C = Root->Child; C; C = C->Next) Names.push_back(C->Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"SHADERS", "ENGINE.INI", "UI"}));
  DonePlain(Root);
}

TEST(FileSystem, FileAndFolderOfOneNameAreFatal) {
  ExpectFatal(
      [] {
        tDirectoryEntry* Root = Entry("\\", FA_DIRECTORY);
        Root->AddChildEntry(Entry("data", FA_DIRECTORY));
        // Attrib is 0 by default, so this DATA is a file and cannot merge with the folder.
        Root->AddChildEntry(Entry("DATA"));
      },
      "Fatal error:\nFile system was unable to resolve duplicate file name: DATA\r\n");
}

TEST(FileSystem, EndingHugeTreesUsesNoRecursion) {
  tDirectoryEntry* Wide = Entry("wide", FA_DIRECTORY);
  tDirectoryEntry* Last = Entry("f0");
  Wide->Child = Last;
  // Last->Next takes the new node before Last moves on to it. One stack frame per sibling would
  // mean 200000 frames at teardown.
  for (int I = 1; I < 200000; ++I) Last = Last->Next = Entry("f" + std::to_string(I));
  DonePlain(Wide);

  tDirectoryEntry* Deep = Entry("deep", FA_DIRECTORY);
  tDirectoryEntry* Node = Deep;
  for (int I = 0; I < 200000; ++I) Node = Node->Child = Entry("d", FA_DIRECTORY);
  DonePlain(Deep);
}

TEST(FileSystem, FileTimesAndExistence) {
  tTestFileSystem T;
  T.Make("engine.cfg");
  const time_t Written = 1200000000;  // 2008-01-10
  const utimbuf Times{Written, Written};
  ASSERT_EQ(utime((T.Data + "/engine.cfg").c_str(), &Times), 0);
  tFileSystem& FS = T.Mirror();
  EXPECT_EQ(FS.RootDir, T.Game.Path() + "/Data\\");
  EXPECT_TRUE(FS.FileExists("Engine.cfg"));
  EXPECT_FALSE(FS.FileExists("console.cfg"));
  EXPECT_EQ(FS.GetFileTime("ENGINE.CFG"), PackedFileTime(Written));
  ExpectFatal([&] { FS.GetFileTime("console.cfg"); }, "Fatal error:\nFile console.cfg not found\r\n");

  const tFileWritingFlags Flags{WF_HALTONERRORS, WF_OVERWRITE};
  EXPECT_TRUE(Flags.Has(WF_OVERWRITE));
  EXPECT_FALSE(Flags.Has(WF_NOOVERWRITE));
}

}  // namespace
