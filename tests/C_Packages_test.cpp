// Package libraries loaded for real: the sample package built with the engine,
// a library that is no package, and a missing file.
#include "C_Packages.h"

#include <gtest/gtest.h>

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
  // The log gives the system loader's own reason within the package's trail.
  const std::pair<std::string, std::string> NotLoadable[] = {
      {Missing, Missing + ": cannot open shared object file: No such file or directory"},
      {NotELF, NotELF + ": invalid ELF header"},
  };
  for (const auto& Case : NotLoadable) {
    const std::string& File = Case.first;
    const std::string& Reason = Case.second;
    ExpectFatal([&] { L->LoadPackage(File); }, "LoadPackage() failed to load " + File);
    const std::vector<std::string> Log = TestLogLines();
    const std::string Expected = "tObjectsLinker.LoadPackage(" + File + ")->\"" + Reason + "\"";
    EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string& L) { return L.find(Expected) != std::string::npos; }))
        << Expected;
  }

  const std::string NotAPackage = "/lib/x86_64-linux-gnu/libm.so.6";
  ExpectFatal([&] { L->LoadPackage(NotAPackage); }, "Unable to find InitPackage() proc in " + NotAPackage);

  // A second patch of the same class is refused.
  ExpectFatal(
      [&] {
        L->LoadPackage(SAMPLE_PACKAGE);
        L->LoadPackage(SAMPLE_PACKAGE);
      },
      "Unable to register class: duplicate name: TSAMPLETICKER");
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
  for (const tCase& C : Refused) {
    const auto Child =
        ExpectFatal([&] { TheConsole->SendCommand(C.Line, true); }, "Fatal error:\n" + C.Message + "\r\n", C.Line);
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
