// Package libraries loaded for real: the sample package built with the engine,
// a library that is no package, and a missing file.
#include "C_Packages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "C_Console.h"
#include "C_Linker.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "WinOSSystem.h"

namespace {

// The linker with the built-in classes and the OS services, as at start-up.
class PackagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    OS = new tWinOSSystem;
    OS->Init();
    OSSystem = OS;
    TheConsole = NewObject<tEngineConsole>();
    Console = TheConsole;
    L = NewObject<tObjectsLinker>();
    Linker = L;
    L->RegisterClasses();
  }
  void TearDown() override {
    tQObject::DisposeObject(L);
    Linker = nullptr;
    Console = nullptr;
    tQObject::DisposeObject(TheConsole);
    OSSystem = nullptr;
    delete OS;
  }
  tWinOSSystem* OS = nullptr;
  tObjectsLinker* L = nullptr;
  tEngineConsole* TheConsole = nullptr;
};

TEST(PluginAPI, RecordHoldsTheGlobals) {
  const tPluginAPIStruct API = MakePluginAPI();
  const int32_t Size = API._Size;
  const tLoggingDevice* Log = API._Logger;
  EXPECT_EQ(Size, 408);
  EXPECT_EQ(API._EngineVersion.Get(), "0.4.58");
  EXPECT_EQ(Log, Logger);
  void* (*Alloc)(size_t) = API._MemoryManager.AllocMem;
  void (*Free)(void*) = API._MemoryManager.FreeMem;
  auto* P = static_cast<uint8_t*>(Alloc(16));
  EXPECT_EQ(P[15], 0);
  Free(P);
}

TEST_F(PackagesTest, SamplePackageAddsAClassAndPatchesOne) {
  const int32_t Before = L->GetActiveClasses();
  L->LoadPackage(SAMPLE_PACKAGE);
  EXPECT_EQ(L->GetActiveClasses(), Before + 1);  // the patch replaces in place
  tQClass R;
  ASSERT_TRUE(L->FindClass("tSampleTicker", R));
  EXPECT_EQ(R.PackageName.Get(), SAMPLE_PACKAGE);
  EXPECT_EQ(R.ExpandsClass.Get(), "TSUBSYSTEM");
  ASSERT_TRUE(L->FindClass("tGenericMathServer", R));
  EXPECT_EQ(R.Patch, 1);
  tQObject* Patched = L->InstantiateClassByName("tGenericMathServer", "");
  EXPECT_TRUE(Patched->DynamicCast("tMathServer"));
  tQObject::DisposeObject(Patched);
  bool Logged = false;
  for (const std::string& Line : TestLogLines()) Logged |= Line.find("\"Sample package: patched math server built\"") != std::string::npos;
  EXPECT_TRUE(Logged);
}

TEST_F(PackagesTest, BrokenPackagesEndTheProgram) {
  tTempDir Dir;
  const std::string Missing = Dir / "missing.so";
  const std::string NotELF = Dir / "text.so";
  WriteFile(NotELF, std::string(200, 'x'));
  const std::string Short = Dir / "short.so";
  WriteFile(Short, "\x7F" "ELF");
  // An interrupted copy: the headers are there, the segments they name are not.
  const std::string Cut = Dir / "cut.so";
  WriteFile(Cut, ReadFile(SAMPLE_PACKAGE).substr(0, 4096));
  const std::string FIFO = Dir / "fifo.so";
  ASSERT_EQ(mkfifo(FIFO.c_str(), 0644), 0);
  const std::string Folder = Dir / "folder.so";
  std::filesystem::create_directory(Folder);
  // The message says what is wrong with the file, and so does the log within
  // the package's trail; the system loader gives its own reason.
  const std::pair<std::string, std::string> NotLoadable[] = {
      {Missing, "No such file or directory"},
      {NotELF, "it is not an ELF file"},
      {Short, "it is too short for an ELF header (4 bytes)"},
      {Cut, "of a file of 4096 bytes: it is cut short"},
      {FIFO, "it is not a regular file"},
      {Folder, "it is a folder"},
      {"/usr/bin/true", "/usr/bin/true: cannot dynamically load position-independent executable"},
  };
  for (size_t Number = 0; const auto& Row : NotLoadable) {
    // Named references, not a structured binding: the lambdas below capture them.
    const std::string& File = Row.first;
    const std::string& Reason = Row.second;
    const auto R = ExpectFatal([&] { L->LoadPackage(File); }, "LoadPackage() failed to load " + File + ": ", File,
                               AtRow(Number++));
    EXPECT_NE(R.Err.find(Reason + "\r\n"), std::string::npos) << R.Err;
    const std::vector<std::string> Log = TestLogLines();
    const std::string Expected = "tObjectsLinker.LoadPackage(" + File + ")->\"";
    EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string& L) {
      return L.find(Expected) != std::string::npos && L.find(Reason) != std::string::npos;
    })) << Expected << Reason;
  }
  // The cut-short library names the first segment that lies past its end.
  ExpectFatal([&] { L->LoadPackage(Cut); }, "LoadPackage() failed to load " + Cut + ": its segment ");

  const std::string NotAPackage = "/lib/x86_64-linux-gnu/libm.so.6";
  ExpectFatal([&] { L->LoadPackage(NotAPackage); }, "Unable to find InitPackage() proc in " + NotAPackage);

  // A second patch of the same class is refused.
  ExpectFatal(
      [&] {
        L->LoadPackage(SAMPLE_PACKAGE);
        L->LoadPackage(SAMPLE_PACKAGE);
      },
      "Unable to register class: duplicate name: TSAMPLETICKER (registered by " + std::string(SAMPLE_PACKAGE) +
          ", and again by " + SAMPLE_PACKAGE + ")");
}

// A folder named like a library is no package: the search passes it by.
TEST_F(PackagesTest, AFolderNamedLikeALibraryIsSkipped) {
  tTestFileSystem Files;
  Files.MakeDir("Packages");
  Files.MakeDir("Packages/Folder.so");
  Files.Make("Packages/Folder.so/Inner.so", "not a library");
  Files.Mirror();
  const int32_t Before = L->GetActiveClasses();
  const size_t LogBefore = TestLogLines().size();
  L->LoadAllPackages();
  EXPECT_EQ(L->GetActiveClasses(), Before);
  const std::vector<std::string> Log = TestLogLines();
  for (size_t I = LogBefore; I < Log.size(); ++I) EXPECT_EQ(Log[I].find("...loading package: "), std::string::npos) << Log[I];
}

// Registration checks no versions: the package loads, and its classes are
// refused when they are built or validated, each as the linker words it.
TEST_F(PackagesTest, ClassesForOtherEngineVersionsAreRefusedWhenUsed) {
  tTestFileSystem Files;
  Files.MakeDir("Packages");
  std::filesystem::copy_file(WRONG_VERSIONS_PACKAGE, Files.Data + "/Packages/WrongVersions.so");
  Files.Mirror();
  L->LoadAllPackages();
  tQClass R;
  ASSERT_TRUE(L->FindClass("tFutureGadget", R));
  const std::string Path = R.PackageName.Get();
  EXPECT_EQ(Path.substr(Path.size() - 17), "/WrongVersions.so");
  ASSERT_TRUE(L->FindClass("tStaleGadget", R));

  struct tCase {
    std::string Line;
    std::string Message;
  };
  const tCase Refused[] = {
      {"SpawnClass tFutureGadget", "Class TFUTUREGADGET needs engine version: 0.4.59"},
      {"ClassInfo tFutureGadget", "Class \"TFUTUREGADGET\" needs more recent engine version (0.4.59)"},
      {"ClassInfo tStaleGadget",
       "Class \"TSTALEGADGET\" seems to be compiled for older engine version (0.2.58). Recompile package: \"" + Path + "\""},
  };
  for (size_t Row = 0; const tCase& C : Refused) {
    const auto Child = ExpectFatal([&] { TheConsole->SendCommand(C.Line, true); },
                                   "Fatal error:\n" + C.Message + "\r\n", C.Line, AtRow(Row++));
    EXPECT_EQ(Child.Out.find("adding: "), std::string::npos) << C.Line;  // nothing was built
  }
  // An older engine's class still sorts before this version, so it can be built.
  TheConsole->SendCommand("SpawnClass tStaleGadget", true);
  tConsoleMessagesHistory* H = TheConsole->GetMessagesHistory();
  EXPECT_EQ(H->GetMessage(1).Msg, "Wrong versions: stale gadget built");
  tQObject* Stale = L->GetGraphObject(L->GetTotalObjects());
  EXPECT_EQ(Stale->ClassName(), "TSTALEGADGET");
  tQObject::DisposeObject(Stale);
}

}  // namespace
