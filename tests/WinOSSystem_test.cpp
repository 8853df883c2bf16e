/*
 * Checks the system layer against the real machine: its version text, library loading and folder
 * searches. Paths go in with backslashes or slashes, and results are compared with what uname,
 * dladdr and stat report or with files the tests write into a temporary folder. A search is one
 * FindFirst followed by FindNext calls on the same record for as long as its Status is 0.
 */
#include "WinOSSystem.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cerrno>
#include <map>
#include <regex>
#include <set>

#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace {

std::string WindowsPath(std::string Path) {
  for (char& C : Path)
    if (C == '/') C = '\\';
  return Path;
}

// Parts the release lacks count as 0, and text after the numbers is dropped. 70000 is 65536 +
// 4464, hence the 4464.
TEST(WinOSSystem, VersionTextFromTheRelease) {
  const struct {
    const char* Name;
    const char* Release;
    const char* Text;
  } Table[] = {
      {"Linux", "6.1.0-18-amd64", "Linux 6.1.0"},
      {"Linux", "5.15", "Linux 5.15.0"},
      {"FreeBSD", "13.2-RELEASE", "FreeBSD 13.2.0"},
      {"Linux", "4.4.70000", "Linux 4.4.4464"},  // the build's low 16 bits
      {"Linux", "", "Linux 0.0.0"},
  };
  for (const auto& C : Table) EXPECT_EQ(OSVersionText(C.Name, C.Release), C.Text) << C.Release;

  tWinOSSystem OS;
  OS.Init();
  utsname U;
  ASSERT_EQ(uname(&U), 0);
  // regex_match has to cover the whole text, so a suffix such as -18-amd64 left on it would fail.
  EXPECT_TRUE(std::regex_match(OS.GetOSVersion(), std::regex(std::string(U.sysname) + R"( \d+\.\d+\.\d+)")))
      << OS.GetOSVersion();
}

TEST(WinOSSystem, LoadsALibraryByAWindowsPathAndFindsItsExports) {
  Dl_info Info;
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&SDL_GetVersion), &Info), 0);
  tWinOSSystem OS;
  OS.Init();
  tOSLibrary* Library = OS.LoadLibrary(WindowsPath(Info.dli_fname));
  ASSERT_NE(Library, nullptr);
  EXPECT_EQ(static_cast<tWinOSLibrary*>(Library)->FileName, WindowsPath(Info.dli_fname));
  void* P = nullptr;
  Library->GetProc(P, "SDL_GetVersion");
  EXPECT_EQ(P, reinterpret_cast<void*>(&SDL_GetVersion));
  // P still holds the address found above, so null here proves that a failed lookup overwrites it.
  Library->GetProc(P, "NoSuchExport");
  EXPECT_EQ(P, nullptr);
  DonePlain(Library);
}

TEST(WinOSSystem, ALibraryThatCannotBeLoadedIsNilWithTheReasonLogged) {
  tTempDir Dir;
  // Longer than an ELF header, so its content is at fault and not its length.
  WriteFile(Dir / "notalibrary.dll", std::string(256, 'x'));
  const struct {
    std::string File;
    int Error;
    const char* Logged;
  } Table[] = {
      {Dir / "missing.dll", ENOENT, "No such file or directory"},
      {Dir / "notalibrary.dll", ENOEXEC, "it is not an ELF file"},
      {"/usr/bin/true", ENOEXEC, "cannot dynamically load position-independent executable"},  // the loader's own reason
  };
  tWinOSSystem OS;
  OS.Init();
  for (const auto& C : Table) {
    EXPECT_EQ(OS.LoadLibrary(C.File), nullptr) << C.File;
    EXPECT_EQ(OS.GetSysLastError(), C.Error) << C.File;
    const std::string Last = TestLogLines().back();
    EXPECT_NE(Last.find("\"" + C.File + ": "), std::string::npos) << Last;
    EXPECT_NE(Last.find(C.Logged), std::string::npos) << Last;
    EXPECT_NE(OS.GetLibraryError().find(C.Logged), std::string::npos) << OS.GetLibraryError();
  }
}

class FileSearch : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(Dir / "a.txt", "hello");
    WriteFile(Dir / "B.DLL", "");
    WriteFile(Dir / "c.dll", "");
    WriteFile(Dir / "Makefile", "");
    WriteFile(Dir / ".hidden", "");
    WriteFile(Dir / "readonly.dat", "");
    chmod((Dir / "readonly.dat").c_str(), 0444);
    mkdir((Dir / "sub").c_str(), 0755);
    OS.Init();
  }

  // Every entry the search returns for Mask, by name, with its attributes.
  std::map<std::string, tSearchRec> Search(const std::string& Mask) {
    // Keyed by name, so the order in which the folder lists its entries does not matter. A
    // repeated name would overwrite its first record unnoticed, which is why the loop checks
    // before storing.
    std::map<std::string, tSearchRec> Found;
    tSearchRec S;
    OS.FindFirst(Mask, S);
    while (S.Status == 0) {
      EXPECT_EQ(Found.count(S.Name), 0u) << S.Name << " twice";
      Found[S.Name] = S;
      OS.FindNext(S);
    }
    OS.FindNext(S);  // a search that has ended stays ended
    EXPECT_NE(S.Status, 0);
    return Found;
  }
  static std::set<std::string> Names(const std::map<std::string, tSearchRec>& Found) {
    std::set<std::string> R;
    for (const auto& [Name, S] : Found) R.insert(Name);
    return R;
  }

  tTempDir Dir;
  tWinOSSystem OS;
};

// Case is ignored, and the .* of a mask also fits a name without an extension: *.* and makefile.*
// both find Makefile.
TEST_F(FileSearch, MasksMatchLikeWindows) {
  const struct {
    const char* Mask;
    std::set<std::string> Names;
  } Table[] = {
      {"*.*", {".", "..", ".hidden", "B.DLL", "Makefile", "a.txt", "c.dll", "readonly.dat", "sub"}},
      {"*", {".", "..", ".hidden", "B.DLL", "Makefile", "a.txt", "c.dll", "readonly.dat", "sub"}},
      {"*.dll", {"B.DLL", "c.dll"}},
      {"?.TXT", {"a.txt"}},
      {"makefile.*", {"Makefile"}},
      {"*.none", {}},
  };
  for (const auto& C : Table) EXPECT_EQ(Names(Search(WindowsPath(Dir.Path()) + "\\" + C.Mask)), C.Names) << C.Mask;
}

// Attr is compared as a whole, so a stray extra flag fails too; a plain file has 0. Size 5 is the
// length of hello.
TEST_F(FileSearch, EntriesCarryTheirKindSizeAndTime) {
  const auto Found = Search(Dir / "*.*");
  EXPECT_EQ(Found.at("sub").Attr, faDirectory);
  EXPECT_EQ(Found.at("readonly.dat").Attr, faReadOnly);
  EXPECT_EQ(Found.at(".hidden").Attr, faHidden);
  EXPECT_EQ(Found.at("a.txt").Attr, 0);
  EXPECT_EQ(Found.at("a.txt").Size, 5);
  struct stat St;
  ASSERT_EQ(stat((Dir / "a.txt").c_str(), &St), 0);
  EXPECT_EQ(Found.at("a.txt").Time, St.st_mtime);
}

TEST_F(FileSearch, AMissingFolderFindsNothing) {
  tSearchRec S;
  OS.FindFirst(Dir / "nowhere/*.*", S);
  EXPECT_NE(S.Status, 0);
  // The search never began, so the record must hold no handle.
  EXPECT_EQ(S.Handle, nullptr);
}

}  // namespace
