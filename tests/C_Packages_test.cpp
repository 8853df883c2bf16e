// Package libraries loaded for real: the sample package built with the engine,
// a library that is no package, and a missing file.
#include "C_Packages.h"

#include <gtest/gtest.h>

#include "C_Console.h"
#include "C_Linker.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "TestEnvironment.h"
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
  const auto NotLoaded = RunInChild([&] { L->LoadPackage(Missing); });
  EXPECT_EQ(NotLoaded.ExitCode, 255);
  EXPECT_NE(NotLoaded.Err.find("LoadPackage() failed to load " + Missing), std::string::npos) << NotLoaded.Err;

  const std::string NotAPackage = "/lib/x86_64-linux-gnu/libm.so.6";
  const auto NoExports = RunInChild([&] { L->LoadPackage(NotAPackage); });
  EXPECT_EQ(NoExports.ExitCode, 255);
  EXPECT_NE(NoExports.Err.find("Unable to find InitPackage() proc in " + NotAPackage), std::string::npos);

  // A second patch of the same class is refused.
  const auto Twice = RunInChild([&] {
    L->LoadPackage(SAMPLE_PACKAGE);
    L->LoadPackage(SAMPLE_PACKAGE);
  });
  EXPECT_EQ(Twice.ExitCode, 255);
  EXPECT_NE(Twice.Err.find("Unable to register class: duplicate name: TSAMPLETICKER"), std::string::npos) << Twice.Err;
}

}  // namespace
