// A sample package library: it brings one class of its own, a subsystem that
// "SpawnClass tSampleTicker" creates and that counts the engine's steps, and a
// patch of the engine's math server that keeps its behaviour and says so in
// the log when it is built.
#include <cstdint>

#include "C_Packages.h"
#include "Globals.h"
#include "M_GenericMathServer.h"
#include "O_Console.h"
#include "O_OutputDevice.h"
#include "O_SubSystem.h"

namespace {

class tSampleTicker : public tSubSystem {
  Q_CLASS(tSampleTicker, tSubSystem)
public:
  void Init() override {
    tProcScope Trail("tSampleTicker.Init()");
    inherited::Init();
    if (Console) Console->Display("Sample package: ticker spawned");
  }
  void Tick(float DeltaSeconds) override { ++Steps; }
  void RenderFrame() override {}

  int64_t Steps = 0;
};
Q_DEFINE_CLASS(tSampleTicker, tSubSystem)

class tPatchedMathServer : public tGenericMathServer {
  Q_CLASS(tPatchedMathServer, tGenericMathServer)
public:
  void Init() override {
    inherited::Init();
    Logger->Log("Sample package: patched math server built");
  }
};
Q_DEFINE_CLASS_NAMED(tPatchedMathServer, tGenericMathServer, "tGenericMathServer")

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool InitPackage(tPluginAPIStruct* API) {
  // The package is built against this engine's classes; it only checks that
  // the engine speaks the same record.
  return API->_Size == sizeof(tPluginAPIStruct) && API->_EngineVersion.Get() == EngineVersion;
}

__attribute__((visibility("default"))) int32_t GetPackageContent() { return 2; }

__attribute__((visibility("default"))) tQClass GetPackage(int32_t Index) {
  if (Index == 1) return tSampleTicker::StaticClass(CT_SpawnableConstructor);
  tQClass Patch = tPatchedMathServer::StaticClass();
  Patch.Patch = 1;
  return Patch;
}
}
