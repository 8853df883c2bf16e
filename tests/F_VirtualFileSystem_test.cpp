/*
 * Checks the virtual file system against real folders and links on disk: finding names in any
 * case, mapping them to physical paths, merging duplicates and mounted folders, writing, and the
 * fatal texts. A test lays out its files through tTestFileSystem and then calls Mirror, which
 * hands back the file system whose tree holds what was on disk by then; later changes reach the
 * tree through CreateDirs, CreateFileWriter or Mount. Physical names keep their case on disk but
 * use backslashes below the data folder, so they pass through LinuxPath before a file is read
 * directly. Bodies expected to end fatally run inside ExpectFatal, and the test carries on with
 * the same objects afterwards.
 */
#include "F_VirtualFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "ChildProcess.h"
#include "O_Console.h"
#include "TestConsole.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"

namespace {

// Follows Child to the first entry and Next through its siblings, one level deep, so the names
// come in list order. Node must not be null; a folder with no entries gives an empty vector.
std::vector<std::string> ChildNames(const tDirectoryEntry* Node) {
  std::vector<std::string> Names;
  for (const tDirectoryEntry* C = Node->Child; C; C = C->Next) Names.push_back(C->Name);
  return Names;
}

TEST(VirtualFileSystem, ResolvesNamesWithoutRegardToCase) {
  tTestFileSystem T;
  T.Make("StdConfig/engine.ini", "x");
  tVirtualFileSystem& VFS = T.Mirror();
  const std::string Root = T.Data + "\\";  // "Data\" found as data/
  EXPECT_EQ(VFS.Root->PhysicalName, Root);
  // RootDir keeps the spelling "Data", while the root entry's PhysicalName carries the folder's
  // name as it is on disk.
  EXPECT_EQ(VFS.RootDir, T.Game.Path() + "/Data\\");
  // Whatever case is asked for, the physical name comes back in the case the file was made with.
  for (const char* Name : {"STDCONFIG\\ENGINE.INI", "stdconfig\\engine.ini", "StdConfig\\engine.ini"}) {
    EXPECT_TRUE(VFS.FileExists(Name)) << Name;
    EXPECT_TRUE(VFS.IsFileVirtual(Name)) << Name;
    EXPECT_EQ(VFS.VirtualNameToPhysical(Name), Root + "StdConfig\\engine.ini") << Name;
  }
  // A lone backslash names the root, but GetDirectoryEntry finds nothing for a name that begins
  // with one. VirtualNameToPhysical is more lenient and accepts the leading backslash.
  EXPECT_EQ(VFS.GetDirectoryEntry("\\"), VFS.Root);
  EXPECT_EQ(VFS.GetDirectoryEntry("\\StdConfig"), nullptr);
  EXPECT_TRUE(VFS.GetDirectoryEntry("stdconfig")->IsDirectory());
  EXPECT_FALSE(VFS.IsFileVirtual("StdConfig\\none.ini"));
}

TEST(VirtualFileSystem, NamesOutsideTheTreeMapUnderTheDataFolder) {
  tTestFileSystem T;
  T.Make("Shaders/a.shader");
  tVirtualFileSystem& VFS = T.Mirror();
  const std::string Root = T.Data + "\\";
  // No Cache folder exists yet, so the name is appended to the root as it was written. The leading
  // backslash in the next check is dropped, which gives the same path.
  EXPECT_EQ(VFS.VirtualNameToPhysical("Cache\\new.cached"), Root + "Cache\\new.cached");
  EXPECT_EQ(VFS.VirtualNameToPhysical("\\Cache\\new.cached"), Root + "Cache\\new.cached");
  // A known folder keeps its case on disk.
  EXPECT_EQ(VFS.VirtualNameToPhysical("SHADERS\\b.shader"), Root + "Shaders\\b.shader");

  // Folders made during the run join the tree and are found in any case.
  VFS.CreateDirs("Cache\\HeightMaps\\");
  // Asserted rather than expected, because the next line dereferences the entry.
  ASSERT_TRUE(VFS.GetDirectoryEntry("CACHE\\HEIGHTMAPS"));
  EXPECT_TRUE(VFS.GetDirectoryEntry("cache\\heightmaps")->IsDirectory());
  struct stat St;
  ASSERT_EQ(stat((T.Data + "/Cache/HeightMaps").c_str(), &St), 0);
  EXPECT_TRUE(S_ISDIR(St.st_mode));
  VFS.CreateDirs("Cache\\HeightMaps\\");  // silent when they exist
  // The folder part takes the case of the entry in the tree, HeightMaps, although Heightmaps is
  // asked for; t.pdc is not known yet and keeps its spelling.
  EXPECT_EQ(VFS.VirtualNameToPhysical("Cache\\Heightmaps\\t.pdc"), Root + "Cache\\HeightMaps\\t.pdc");
  // Nothing is written before the stream is finished, yet the file must exist afterwards with no
  // content.
  tStream* W = VFS.CreateFileWriter("Cache\\Heightmaps\\t.pdc", {WF_HALTONERRORS, WF_OVERWRITE});
  DonePlain(W);
  EXPECT_EQ(T.Read("Cache/HeightMaps/t.pdc"), "");
  // Files written during the run join the tree too, under their name on disk.
  ASSERT_TRUE(VFS.FileExists("Cache\\Heightmaps\\t.pdc"));
  EXPECT_EQ(VFS.GetDirectoryEntry("Cache\\Heightmaps\\t.pdc")->PhysicalName, Root + "Cache\\HeightMaps\\t.pdc");
  EXPECT_NE(VFS.GetFileTime("Cache\\Heightmaps\\t.pdc"), 0);
  // Once the writer is done, no entry with the .tmp ending may be left in the tree.
  EXPECT_FALSE(VFS.FileExists("Cache\\Heightmaps\\t.pdc.tmp"));
}

TEST(VirtualFileSystem, ARewrittenFileShowsItsNewTime) {
  tTestFileSystem T;
  T.Make("StdConfig/old.txt", "x");
  // The file is aged before Mirror reads it. A file made just now could carry the same time as its
  // rewritten version, and the comparison below would then fail by chance.
  utimbuf Old{315532800, 315532800};  // 1980-01-01
  utime((T.Data + "/StdConfig/old.txt").c_str(), &Old);
  tVirtualFileSystem& VFS = T.Mirror();
  const int32_t Before = VFS.GetFileTime("StdConfig\\old.txt");
  // The name is given in another case on purpose: the write must renew the entry that exists,
  // since the time is read back through the old spelling.
  tStream* W = VFS.CreateFileWriter("stdconfig\\OLD.TXT", {WF_HALTONERRORS, WF_OVERWRITE});
  DonePlain(W);
  EXPECT_GT(VFS.GetFileTime("StdConfig\\old.txt"), Before);
}

TEST(VirtualFileSystem, DuplicatesOfOneKindMerge) {
  tTestFileSystem T;
  T.Make("Sounds/a.wav", "1");
  T.Make("sounds/b.wav", "2");
  T.Make("x.txt", "3");
  T.Make("X.TXT", "4");
  tVirtualFileSystem& VFS = T.Mirror();
  // The four files lie in two folders and the root, but differ only by case at the top level:
  // Sounds and sounds become one entry, x.txt and X.TXT another. The names are sorted because the
  // order of the siblings is not what is tested here.
  std::vector<std::string> Top = ChildNames(VFS.Root);
  std::sort(Top.begin(), Top.end());
  EXPECT_EQ(Top, (std::vector<std::string>{"SOUNDS", "X.TXT"}));
  std::vector<std::string> Sounds = ChildNames(VFS.GetDirectoryEntry("SOUNDS"));
  std::sort(Sounds.begin(), Sounds.end());
  EXPECT_EQ(Sounds, (std::vector<std::string>{"A.WAV", "B.WAV"}));
  // The merged folder has one entry for two folders on disk, so each file must keep its own
  // physical path: a.wav lies in Sounds and b.wav in sounds.
  EXPECT_EQ(ReadFile(tFileSystem::LinuxPath(VFS.VirtualNameToPhysical("sounds\\a.wav"))), "1");
  EXPECT_EQ(ReadFile(tFileSystem::LinuxPath(VFS.VirtualNameToPhysical("sounds\\b.wav"))), "2");
}

// Two files of one folder whose names differ only in case: the first in name
// order is taken, whichever order the folder lists them in, and the log names both.
TEST(VirtualFileSystem, OfTwoFileNamesThatDifferInCaseTheFirstInNameOrderIsTakenAndLogged) {
  // Both orders of creation are tried, since the order in which a folder lists its files may
  // depend on it.
  for (const bool UpperFirst : {true, false}) {
    SCOPED_TRACE(UpperFirst);
    tTestFileSystem T;
    // The content goes with the name, not with the order: BUTTON.BMP holds "upper" in both rounds.
    // Capitals sort before small letters, so "upper" is the right answer each time.
    T.Make(UpperFirst ? "textures/BUTTON.BMP" : "textures/button.bmp", UpperFirst ? "upper" : "lower");
    T.Make(UpperFirst ? "textures/button.bmp" : "textures/BUTTON.BMP", UpperFirst ? "lower" : "upper");
    // The log also holds lines from earlier rounds and tests, so only those added from here on are
    // counted.
    const size_t Before = TestLogLines().size();
    tVirtualFileSystem& VFS = T.Mirror();
    EXPECT_EQ(ReadFile(tFileSystem::LinuxPath(VFS.VirtualNameToPhysical("textures\\button.bmp"))), "upper");
    const std::vector<std::string> Log = TestLogLines();
    // All three parts must stand in the same line: the name taken and both full paths. The count
    // of 1 below also rules out a repeated report.
    const auto Told = [&](const std::string& L) {
      return L.find("differ only in case: \"BUTTON.BMP\", the first in name order, is taken") != std::string::npos &&
             L.find(T.Data + "/textures/BUTTON.BMP\"") != std::string::npos &&
             L.find(T.Data + "/textures/button.bmp\"") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(Log.begin() + static_cast<std::ptrdiff_t>(Before), Log.end(), Told), 1);
  }
}

TEST(VirtualFileSystem, FileAndFolderOfOneNameAreFatal) {
  tTestFileSystem T;
  T.Make("readme", "file");
  T.MakeDir("README");
  // Unlike two files or two folders, a file and a folder cannot share an entry. Mirror itself ends
  // fatally, so it has to be called inside the body.
  ExpectFatal([&] { T.Mirror(); }, "File system was unable to resolve duplicate file name: README");
}

TEST(VirtualFileSystem, MountMergesKeepsExistingFilesAndAddsNewNames) {
  tTestFileSystem T;
  T.Make("shaders/a.shader", "old a");
  T.Make("shaders/b.shader", "old b");  // the last existing sibling
  tTempDir Extra;
  mkdir((Extra / "Shaders").c_str(), 0755);
  WriteFile(Extra / "Shaders/B.SHADER", "new b");
  WriteFile(Extra / "Shaders/c.shader", "new c");
  tVirtualFileSystem& VFS = T.Mirror();
  // The backslash mounts the folder at the root, so its Shaders folder meets the existing shaders
  // and merges with it.
  VFS.Mount(Extra.Path(), "\\");
  EXPECT_EQ(ChildNames(VFS.Root), std::vector<std::string>{"SHADERS"});
  const std::vector<std::string> Names = ChildNames(VFS.GetDirectoryEntry("shaders"));
  // Not sorted first: C.SHADER, the one new name, has to come after the siblings that were there.
  // B.SHADER must appear once although both sides have it.
  EXPECT_EQ(Names, (std::vector<std::string>{"A.SHADER", "B.SHADER", "C.SHADER"}));
  // On a clash of two files the one already in the tree wins, so the mount can add names but not
  // replace content.
  EXPECT_EQ(ReadFile(tFileSystem::LinuxPath(VFS.VirtualNameToPhysical("shaders\\b.shader"))), "old b");
  EXPECT_EQ(ReadFile(tFileSystem::LinuxPath(VFS.VirtualNameToPhysical("shaders\\c.shader"))), "new c");
  const auto Log = TestLogLines();
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string& L) {
    return L.find("...\"" + Extra.Path() + "\" mapped to: \"\\\"") != std::string::npos;
  }));

}

TEST(VirtualFileSystem, MountingAFileOverAFolderIsFatal) {
  tTestFileSystem T;
  T.Make("box/mesh.ase");
  tTempDir Extra;
  WriteFile(Extra / "BOX", "a file");
  tVirtualFileSystem& VFS = T.Mirror();
  // The tree holds box as a folder and the mount brings BOX as a file, which is the same clash of
  // kinds as within one folder.
  ExpectFatal([&] { VFS.Mount(Extra.Path(), "\\"); },
              "File system was unable to resolve duplicate file name: BOX");
}

TEST(VirtualFileSystem, MountCommand) {
  tTestFileSystem T;
  T.MakeDir("Packages");
  tTempDir Extra;
  WriteFile(Extra / "p.dll", "");
  tVirtualFileSystem& VFS = T.Mirror();
  tScopedTestVars Vars;
  // The console command exists only after PostInit, which is why it is called here before anything
  // is run.
  VFS.PostInit();  // as the linker's broadcast calls it
  EXPECT_NE(Vars.TheConsole().CommandsList.FindCommand("MOUNT"), nullptr);

  // The mount point is missing, so the command only shows its usage.
  Vars.Run("Mount", Extra.Path());
  EXPECT_EQ(Vars.TakeShown(), std::vector<std::string>{"Usage: mount [physical path] [mount point]"});
  // The message is compared as the child's output, together with the line printed after it: the 0
  // there shows that p.dll turned up neither under Nowhere nor at the root.
  const auto R = RunInChild([&] {
    Vars.Run("Mount", Extra.Path() + " Nowhere");
    printf("%d\n", VFS.FileExists("Nowhere\\p.dll") || VFS.FileExists("p.dll"));
  });
  EXPECT_EQ(R.Out, "Mount point not found\n0\n");
  // The mount point is looked up in any case too: packages leads to the folder Packages.
  Vars.Run("Mount", Extra.Path() + " packages");
  EXPECT_TRUE(VFS.FileExists("Packages\\P.DLL"));

  tQObject::DisposeObject(T.VFS);  // takes its command back
  EXPECT_EQ(Vars.TheConsole().CommandsList.FindCommand("MOUNT"), nullptr);
}

TEST(VirtualFileSystem, NamesThatClimbOutOfTheDataFolderAreFatal) {
  tTestFileSystem T;
  tVirtualFileSystem& VFS = T.Mirror();
  for (size_t Row = 0;
       const char* Name : {"..\\outside.txt", "Cache\\..\\..\\outside.txt", "a/../../outside.txt", ".."}) {
    ExpectFatal(
        [&] {
          tStream* W = VFS.CreateFileWriter(Name, {WF_HALTONERRORS, WF_OVERWRITE});
          DonePlain(W);
        },
        "Virtual file name leaves the data folder: \"" + std::string(Name) + "\"", "", AtRow(Row++));
  }
  struct stat St;
  // This is where the first name would have landed, so the refusal must come before a file is
  // made.
  EXPECT_NE(stat((T.Game / "outside.txt").c_str(), &St), 0);
  // A name that only contains dots stays inside.
  EXPECT_EQ(VFS.VirtualNameToPhysical("a..b\\...\\c"), T.Data + "\\a..b\\...\\c");
}

TEST(VirtualFileSystem, WriterFlags) {
  tTestFileSystem T;
  T.Make("f.txt", "abc");
  tVirtualFileSystem& VFS = T.Mirror();
  // WF_NOOVERWRITE opens the file with its content: the size is the 3 bytes of "abc", and
  // finishing the stream without writing leaves them in place.
  tStream* Keep = VFS.CreateFileWriter("F.TXT", {WF_HALTONERRORS, WF_NOOVERWRITE});
  EXPECT_EQ(Keep->GetSize(), 3);
  DonePlain(Keep);
  EXPECT_EQ(T.Read("f.txt"), "abc");
  // WF_OVERWRITE empties the file even when nothing is written to it.
  tStream* Empty = VFS.CreateFileWriter("f.txt", {WF_OVERWRITE});
  DonePlain(Empty);
  EXPECT_EQ(T.Read("f.txt"), "");
  ExpectFatal([&] { VFS.CreateFileWriter("f.txt", {WF_HALTONERRORS, WF_APPEND}); }, "Unknown WF flags");
}

TEST(VirtualFileSystem, LoadTextFileEndsEveryLineWithCR) {
  const std::string Long(300, 'x');
  // CR, LF and CR LF each end one line, and an unfinished last line gets its CR, while an empty
  // file stays empty. In "a\r\r\nb\n\r" the first CR ends "a", the CR LF ends an empty line, the
  // LF ends "b" and the last CR ends another empty line, which gives "a\r\rb\r\r".
  const struct {
    std::string File, Text;
  } Cases[] = {
      {"", ""},
      {"a\nb\n", "a\rb\r"},
      {"a\r\nb\r\n", "a\rb\r"},
      {"a\nb", "a\rb\r"},  // the last line without its LF
      {"\n\n", "\r\r"},
      {"a\r", "a\r"},
      {"a\rb\r", "a\rb\r"},  // CR alone ends a line, as in the other text files
      {"a\rb", "a\rb\r"},
      {"a\r\r\nb\n\r", "a\r\rb\r\r"},
      {Long + "\n" + Long, Long + "\r" + Long + "\r"},  // long lines stay whole
  };
  tTestFileSystem T;
  // The file has to exist before Mirror so that the tree knows its name. The loop then rewrites it
  // directly on disk, so each LoadTextFile call must read the current content.
  T.Make("program.glsl");
  tVirtualFileSystem& VFS = T.Mirror();
  for (const auto& C : Cases) {
    WriteFile(T.Data + "/program.glsl", C.File);
    // The string copies the text while the temporary that owns the buffer still lives; a pointer
    // kept from get() would dangle after this statement.
    EXPECT_EQ(std::string(VFS.LoadTextFile("program.glsl").get()), C.Text) << C.File;
  }
}

TEST(VirtualFileSystem, ReadingAFileLeavesItsPermissions) {
  tTestFileSystem T;
  T.Make("shaders/p.vert", "void main() {}\n");
  // Made read-only before the tree is built, so that a reader which changes the mode, or asks for
  // write access, would show up.
  chmod((T.Data + "/shaders/p.vert").c_str(), 0444);
  tVirtualFileSystem& VFS = T.Mirror();
  EXPECT_EQ(std::string(VFS.LoadTextFile("Shaders\\P.vert").get()), "void main() {}\r");
  tXQMLStream* R = VFS.CreateFileReader("shaders\\p.vert", {RF_HALTONERRORS});
  DonePlain(R);
  struct stat St;
  ASSERT_EQ(stat((T.Data + "/shaders/p.vert").c_str(), &St), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(St.st_mode & 0777, 0444u);
}

// Writes the file Name empty, opened with Mode.
void WriteEmpty(tVirtualFileSystem& VFS, const std::string& Name, tWriteFlags Mode) {
  tStream* Writer = VFS.CreateFileWriter(Name, {WF_HALTONERRORS, Mode});
  DonePlain(Writer);
}

// A mounted folder is read, never written: whatever the tree maps a name to,
// a file or folder the engine makes must land inside the data folder once
// every link on its way is followed.
TEST(VirtualFileSystem, WritesLandInsideTheDataFolderWhateverIsMountedOrLinked) {
  tTempDir Outside;
  mkdir((Outside / "evil").c_str(), 0755);
  WriteFile(Outside / "file.txt", "theirs");
  // The messages name the place a write really lands with its links resolved. The temporary
  // folder's own path may contain links, so the resolved form is worked out apart from
  // Outside.Path().
  const std::string Landing = std::filesystem::canonical(Outside.Path()).string();
  tTestFileSystem T;
  T.MakeDir("Real");
  // Linked and leaf.txt lead out of the data folder, Alias stays inside it, Gone leads to nothing,
  // and Loop and Round point at each other. A link may be made before its target exists, which
  // lets the loop be built one link at a time.
  ASSERT_EQ(symlink(Outside.Path().c_str(), (T.Data + "/Linked").c_str()), 0);
  ASSERT_EQ(symlink((Outside / "file.txt").c_str(), (T.Data + "/leaf.txt").c_str()), 0);
  ASSERT_EQ(symlink("Real", (T.Data + "/Alias").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/folder", (T.Data + "/Gone").c_str()), 0);
  ASSERT_EQ(symlink("Round", (T.Data + "/Loop").c_str()), 0);
  ASSERT_EQ(symlink("Loop", (T.Data + "/Round").c_str()), 0);
  tVirtualFileSystem& VFS = T.Mirror();
  VFS.Mount(Outside.Path(), "\\");
  EXPECT_EQ(ReadFile(tFileSystem::LinuxPath(VFS.VirtualNameToPhysical("FILE.TXT"))), "theirs");  // read as mounted

  // Name and Mode are copied into the inner function because it runs long after this call has
  // returned, when the table below is worked through.
  const auto Write = [&](const std::string& Name, tWriteFlags Mode) {
    return [&VFS, Name, Mode] { WriteEmpty(VFS, Name, Mode); };
  };
  // Each message is a part of the fatal text. Opening a mounted file with WF_NOOVERWRITE is
  // refused as well, since any writer counts. For evil\new\deep the text names evil/new, the first
  // folder that would have to be made.
  const struct {
    const char* Name;
    std::function<void()> Body;
    std::string Message;
  } Refused[] = {
      {"a new file in a mounted folder", Write("evil\\shot0000.bmp", WF_OVERWRITE),
       "Unable to write \"evil\\shot0000.bmp\" at \"" + Outside.Path() + "/evil/shot0000.bmp\": it lands outside "
       "the data folder, at \"" + Landing + "/evil/shot0000.bmp\""},
      {"a mounted file rewritten", Write("file.txt", WF_OVERWRITE),
       "Unable to write \"file.txt\" at \"" + Outside.Path() + "/file.txt\": it lands outside the data folder"},
      {"a mounted file opened to write", Write("file.txt", WF_NOOVERWRITE), "Unable to write \"file.txt\" at \""},
      {"folders in a mounted folder", [&] { VFS.CreateDirs("evil\\new\\deep\\"); },
       "Unable to write \"evil\\new\\deep\\\" at \"" + Outside.Path() + "/evil/new\": it lands outside the data "
       "folder, at \"" + Landing + "/evil/new\""},
      {"a file through a linked folder", Write("Linked\\x.bmp", WF_OVERWRITE), "at \"" + Landing + "/x.bmp\""},
      {"a folder through a linked folder", [&] { VFS.CreateDirs("Linked\\new\\"); }, "at \"" + Landing + "/new\""},
      {"a file that is a link", Write("leaf.txt", WF_OVERWRITE), "at \"" + Landing + "/file.txt\""},
      {"a link to nothing", Write("Gone\\x.bmp", WF_OVERWRITE),
       "Unable to write \"Gone\\x.bmp\" at \"" + T.Data + "/Gone/x.bmp\": a part of its way is a link that leads "
       "nowhere: \"" + T.Data + "/Gone\"\r\n"},
      {"a link loop", Write("Loop\\x.bmp", WF_OVERWRITE),
       "Unable to write \"Loop\\x.bmp\" at \"" + T.Data + "/Loop/x.bmp\": a part of its way is a link loop: \"" + T.Data +
           "/Loop\"\r\n"},
  };
  for (size_t Row = 0; const auto& C : Refused) ExpectFatal(C.Body, C.Message, C.Name, AtRow(Row++));
  // After all refusals the outside folder holds just what it began with: no picture, no new folder
  // and no x.bmp left from a write that was stopped too late.
  EXPECT_EQ(EntriesUnder(Outside.Path()), (std::vector<std::string>{"evil", "file.txt"}));
  EXPECT_EQ(ReadFile(Outside / "file.txt"), "theirs");

  // Inside the data folder, through a link or not, writing goes on as ever.
  VFS.CreateDirs("Cache\\Meshes\\");
  WriteEmpty(VFS, "Cache\\Meshes\\m.cached", WF_OVERWRITE);
  // Alias is a link, but it leads to Real in the data folder, so the write is allowed and the file
  // appears there.
  WriteEmpty(VFS, "Alias\\a.txt", WF_OVERWRITE);
  EXPECT_TRUE(std::filesystem::exists(T.Data + "/Cache/Meshes/m.cached"));
  EXPECT_TRUE(std::filesystem::exists(T.Data + "/Real/a.txt"));
}

// A link back to a folder the walk is in would be walked for ever: it is
// skipped with a log line, in the data folder's tree and in a mount.
TEST(VirtualFileSystem, MappingSkipsLinksBackToAFolderOnItsWay) {
  tTestFileSystem T;
  T.Make("a/file.txt", "a");
  // From a, ".." is the data folder and "." is a itself; both are folders the walk has already
  // entered on its way down.
  ASSERT_EQ(symlink("..", (T.Data + "/a/up").c_str()), 0);
  ASSERT_EQ(symlink(".", (T.Data + "/a/self").c_str()), 0);
  ASSERT_EQ(symlink("a", (T.Data + "/b").c_str()), 0);  // no loop: mapped like a folder
  tTempDir Extra;
  mkdir((Extra / "Sub").c_str(), 0755);
  // This link leads from Sub back to the mounted folder itself, so the check must also cover the
  // folder a mount starts at.
  ASSERT_EQ(symlink(Extra.Path().c_str(), (Extra / "Sub/loop").c_str()), 0);
  const size_t LogBefore = TestLogLines().size();
  tVirtualFileSystem& VFS = T.Mirror();
  VFS.Mount(Extra.Path(), "\\");
  EXPECT_EQ(ChildNames(VFS.GetDirectoryEntry("a")), std::vector<std::string>{"FILE.TXT"});
  // b leads to a, which is not on the way from the root to b, so it is walked as a second folder.
  // Inside it, up and self lead back again and are left out there too.
  EXPECT_EQ(ChildNames(VFS.GetDirectoryEntry("b")), std::vector<std::string>{"FILE.TXT"});
  EXPECT_EQ(ChildNames(VFS.GetDirectoryEntry("sub")), std::vector<std::string>{});
  const std::vector<std::string> Log = TestLogLines();
  const auto Logged = [&](const std::string& Text) {
    return std::any_of(Log.begin() + LogBefore, Log.end(), [&](const std::string& L) { return L.find(Text) != std::string::npos; });
  };
  // The data folder's root is named with a trailing backslash, the mounted root below without one.
  EXPECT_TRUE(Logged("...skipping \"" + T.Data + "\\a\\up\": it leads back to \"" + T.Data + "\\\", a folder on its way"));
  EXPECT_TRUE(Logged("...skipping \"" + T.Data + "\\a\\self\": it leads back to \"" + T.Data + "\\a\""));
  EXPECT_TRUE(Logged("...skipping \"" + Extra.Path() + "\\Sub\\loop\": it leads back to \"" + Extra.Path() + "\""));
}

// A mount too large or too deep is refused before any of it joins the tree.
TEST(VirtualFileSystem, MountsTooLargeOrTooDeepAreRefusedNamingThem) {
  tTempDir Deep;
  std::string Path = Deep.Path();
  // Builds a chain of 65 folders, one more than allowed, with a file in the 64th. Path ends up
  // naming the 65th, so removing it later brings the chain to exactly the limit.
  for (int Level = 1; Level <= 65; ++Level) {
    Path += "/d";
    mkdir(Path.c_str(), 0755);
    if (Level == 64) WriteFile(Path + "/deepest.txt", "");
  }
  // 1,001 files seen through 100 links besides their own folder: 101,203 entries in all.
  tTempDir Large;
  mkdir((Large / "many").c_str(), 0755);
  for (int N = 0; N < 1001; ++N) WriteFile(Large / ("many/" + std::to_string(N)), "");
  mkdir((Large / "links").c_str(), 0755);
  for (int N = 0; N < 100; ++N) ASSERT_EQ(symlink((Large / "many").c_str(), (Large / ("links/" + std::to_string(N))).c_str()), 0);

  tTestFileSystem T;
  tVirtualFileSystem& VFS = T.Mirror();
  std::string Deepest = Deep.Path();
  for (int Level = 1; Level <= 65; ++Level) Deepest += "\\d";
  ExpectFatal([&] { VFS.Mount(Deep.Path(), "\\"); },
              "Unable to map \"" + Deep.Path() + "\": its folders lie more than 64 levels deep, as \"" + Deepest + "\"");
  // The expected text stops after the backslash because the folder it goes on to name depends on
  // the order of the walk: many and each link to it show the same 1,001 files.
  ExpectFatal([&] { VFS.Mount(Large.Path(), "\\"); },
              "Unable to map \"" + Large.Path() + "\": it holds more than 100000 files and folders, at least 1001 of them in \"" +
                  Large.Path() + "\\");
  // 64 levels are mapped, and so are nearly 100,000 entries.
  std::filesystem::remove_all(Path);
  std::filesystem::remove(Large / "links/98");
  std::filesystem::remove(Large / "links/99");  // 99,199 entries
  VFS.Mount(Deep.Path(), "\\");
  std::string Name = "d";
  // Starts from one level and adds 63, which names the 64th folder, where deepest.txt lies.
  for (int Level = 2; Level <= 64; ++Level) Name += "\\d";
  EXPECT_TRUE(VFS.FileExists(Name + "\\deepest.txt"));
  VFS.Mount(Large.Path(), "\\");
  // Link 97 is the last one left, and the files are numbered from 0, so 1000 is the last of the
  // 1,001.
  EXPECT_TRUE(VFS.FileExists("links\\97\\1000"));
}

TEST(VirtualFileSystem, FatalMessages) {
  tTestFileSystem T;
  // Cache is a plain file here, and its time is asked for below in another case.
  T.Make("Cache");
  tVirtualFileSystem& VFS = T.Mirror();
  ExpectFatal([&] { VFS.GetFileTime("none.txt"); }, "File none.txt not found");
  ExpectFatal([&] { VFS.AssignVirtualFile("a"); }, "Virtual files are not implemented yet");
  EXPECT_NE(VFS.GetFileTime("cache"), 0);
}

}  // namespace
