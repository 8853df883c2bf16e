// A package for the linker's tests whose classes ask for engine versions this
// engine is not: one a newer engine, one an engine two minor versions older.
// The package loads (registration checks no versions); the classes are
// refused when they are instantiated or validated.
#include <cstdint>

#include "C_Packages.h"
#include "Globals.h"
#include "O_Console.h"
#include "O_Object.h"

namespace {

// Each constructor says so on the console, so a test can tell that it never ran.
class tFutureGadget : public tQObject {
  Q_CLASS(tFutureGadget, tQObject)
public:
  void Init() override {
    inherited::Init();
    if (Console) Console->Display("Wrong versions: future gadget built");
  }
};
Q_DEFINE_CLASS(tFutureGadget, tQObject)

class tStaleGadget : public tQObject {
  Q_CLASS(tStaleGadget, tQObject)
public:
  void Init() override {
    inherited::Init();
    if (Console) Console->Display("Wrong versions: stale gadget built");
  }
};
Q_DEFINE_CLASS(tStaleGadget, tQObject)

tQClass WithVersion(tQClass Class, const char* VersionNeeded) {
  Class.VersionNeeded.Set(VersionNeeded);
  return Class;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) bool InitPackage(tPluginAPIStruct* API) { return API->_Size == sizeof(tPluginAPIStruct); }
__attribute__((visibility("default"))) int32_t GetPackageContent() { return 2; }
__attribute__((visibility("default"))) tQClass GetPackage(int32_t Index) {
  if (Index == 1) return WithVersion(tFutureGadget::StaticClass(), "0.4.59");
  return WithVersion(tStaleGadget::StaticClass(), "0.2.58");
}
}
