// A package for the engine program's game tests: "SpawnClass tAircraftProbe"
// writes the attitude of every aircraft in the world to the log, one line
// "Aircraft attitude: x y z w" each (the quaternion, four decimals), and the
// probe leaves the world at its first step. "SpawnClass tFlareRemover" kills
// every lens flare in the world, for a view without the flare beside the same
// view with it, and leaves the world with them.
#include <cstdint>

#include "C_Packages.h"
#include "G_Aircraft.h"
#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_World.h"
#include "Utils.h"

namespace {

class tAircraftProbe : public tEffect {
  Q_CLASS(tAircraftProbe, tEffect)
public:
  void Render() override {}
  void Spawned() override {
    tEffect::Spawned();
    tActorsList* Actors = Engine->World->GetActorsList();
    for (int32_t N = 1; N <= Actors->GetTotalItems(); ++N) {
      tQObject* Actor = Actors->GetObject(N);
      if (!Actor->DynamicCast("tAirplaneActor")) continue;
      const tVector4& Q = static_cast<tAirplaneActor*>(Actor)->_quatAttitude;
      Logger->Log("Aircraft attitude: " + GLD2Str(Q.X, 4) + " " + GLD2Str(Q.Y, 4) + " " + GLD2Str(Q.Z, 4) + " " +
                  GLD2Str(Q.W, 4));
    }
    Kill();
  }
};
Q_DEFINE_CLASS(tAircraftProbe, tEffect)

class tFlareRemover : public tEffect {
  Q_CLASS(tFlareRemover, tEffect)
public:
  void Render() override {}
  void Spawned() override {
    tEffect::Spawned();
    tEffectsList* Effects = &Engine->World->Effects;
    for (int32_t N = 1; N <= Effects->GetTotalItems(); ++N) {
      tQObject* Effect = Effects->GetObject(N);
      if (Effect->DynamicCast("tLensFlare")) static_cast<tEffect*>(Effect)->Kill();
    }
    Kill();
  }
};
Q_DEFINE_CLASS(tFlareRemover, tEffect)

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool InitPackage(tPluginAPIStruct* API) { return API->_Size == sizeof(tPluginAPIStruct); }
__attribute__((visibility("default"))) int32_t GetPackageContent() { return 2; }
__attribute__((visibility("default"))) tQClass GetPackage(int32_t N) {
  return N == 1 ? tAircraftProbe::StaticClass() : tFlareRemover::StaticClass();
}
}
