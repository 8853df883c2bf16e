// A package for the engine program's game tests: "SpawnClass tAircraftProbe"
// writes the attitude of every aircraft in the world to the log, one line
// "Aircraft attitude: x y z w" each (the quaternion, four decimals), and the
// probe leaves the world at its first step. "SpawnClass tFlareRemover" kills
// every lens flare in the world, for a view without the flare beside the same
// view with it, and leaves the world with them.
// "SpawnClass tStepProbe <milliseconds>" stays in the world: each step it
// waits that long (slow steps, which make frames of many steps as a busy
// machine does), and after each step and each frame it drew (a world without
// a level draws none) it writes probe.txt in the working folder, renamed over
// the last one when complete, as one line:
//   frames F steps S steered N D attitude x y z w keys K:N ...
// with the frames drawn and the steps run since it came; the steps at which
// the first aircraft steered (a roll or pitch rate set) and the degrees its
// attitude turned in them, and its attitude now; and for each key an
// aircraft has seen down at a step, its code and the number of such steps.
// "SpawnClass tStepWait <steps>" followed by a bare "WAIT" holds the timed
// script that spawned it until the world has run that many steps, then lets
// it read on and leaves the world: a script waits on the engine's steps, not
// on the clock, however slow the machine is. The aircraft read the keys at
// each of those steps (actors are updated before effects), and a press is
// seen by the next step however short it was, so a key sent down before the
// wait has been read down at every step of it. The script stays held while
// the effect lives: a world reset by something else than the held script
// during the wait would leave it held.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>

#include "C_Console.h"
#include "C_DemoPlayers.h"
#include "C_Packages.h"
#include "G_Aircraft.h"
#include "Globals.h"
#include "O_Console.h"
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

class tStepProbe : public tEffect {
  Q_CLASS(tStepProbe, tEffect)
public:
  void Init(const std::string& Params) override {
    tEffect::Init(Params);
    StepMilliseconds = Str2Int(GetToken(Params, 1));
  }
  void Update(float DeltaSeconds) override {
    usleep(static_cast<useconds_t>(StepMilliseconds) * 1000);
    ++Steps;
    tAirplaneActor* Aircraft = FirstAircraft();
    if (!Aircraft) return Report();
    const tVector4& Q = Aircraft->_quatAttitude;
    // The turn of a step the mouse or the keys steered (a roll or pitch rate
    // set), apart from the slow turn a bank makes by itself.
    if (Aircraft->_rRollRate != 0 || Aircraft->_rPitchRate != 0) {
      const double Dot = std::fabs(Q.X * Attitude.X + Q.Y * Attitude.Y + Q.Z * Attitude.Z + Q.W * Attitude.W);
      ++SteeredSteps;
      SteeredDegrees += 2 * std::acos(std::min(1.0, Dot)) * 180 / std::numbers::pi;
    }
    Attitude = Q;
    // The keys as the aircraft reads them at this step.
    for (int K = 0; K < 256; ++K) StepsDown[K] += Console->IsKeyDownThisStep(static_cast<uint8_t>(K));
    Report();
  }
  void Render() override {
    ++Frames;
    Report();
  }

private:
  void Report() const {
    std::string Line = "frames " + Int2Str(Frames) + " steps " + Int2Str(Steps) + " steered " +
                       Int2Str(SteeredSteps) + " " + GLD2Str(SteeredDegrees, 4) + " attitude " +
                       GLD2Str(Attitude.X, 6) + " " + GLD2Str(Attitude.Y, 6) + " " + GLD2Str(Attitude.Z, 6) + " " +
                       GLD2Str(Attitude.W, 6) + " keys";
    for (int K = 0; K < 256; ++K)
      if (StepsDown[K] > 0) Line += " " + Int2Str(K) + ":" + Int2Str(StepsDown[K]);
    if (FILE* F = std::fopen("probe.txt.new", "w")) {
      std::fputs((Line + "\n").c_str(), F);
      if (std::fclose(F) == 0) std::rename("probe.txt.new", "probe.txt");
    }
  }
  static tAirplaneActor* FirstAircraft() {
    tActorsList* Actors = Engine->World->GetActorsList();
    for (int32_t N = 1; N <= Actors->GetTotalItems(); ++N)
      if (tQObject* Actor = Actors->GetObject(N); Actor->DynamicCast("tAirplaneActor"))
        return static_cast<tAirplaneActor*>(Actor);
    return nullptr;
  }

  int32_t StepMilliseconds = 0;
  int32_t Frames = 0, Steps = 0, SteeredSteps = 0;
  double SteeredDegrees = 0;
  tVector4 Attitude = {0, 0, 0, 1};
  std::array<int32_t, 256> StepsDown = {};
};
Q_DEFINE_CLASS(tStepProbe, tEffect)

class tStepWait : public tEffect {
  Q_CLASS(tStepWait, tEffect)
public:
  void Init(const std::string& Params) override {
    tEffect::Init(Params);
    StepsLeft = Str2Int(GetToken(Params, 1));
  }
  void Render() override {}
  void Spawned() override {
    tEffect::Spawned();
    Player = RunningScript();
  }
  // The script's bare WAIT ends its reading at the step of the spawn; from the
  // first update on, before the console reads the script again, it is held.
  void Update(float DeltaSeconds) override {
    // A script that ended (or another one on top) is no longer held.
    tTimedDemoPlayer* Script = RunningScript();
    if (!Script || Script != Player) return Kill();
    if (--StepsLeft > 0) {
      Script->WaitDelay = std::numeric_limits<double>::infinity();
      return;
    }
    Script->WaitDelay = 0;
    Kill();
  }

private:
  static tTimedDemoPlayer* RunningScript() {
    if (!Console->DynamicCast("tEngineConsole")) return nullptr;
    tDemoPlayer* Top = static_cast<tEngineConsole*>(Console)->DemoPlayers.GetTop();
    return Top && Top->DynamicCast("tTimedDemoPlayer") ? static_cast<tTimedDemoPlayer*>(Top) : nullptr;
  }

  int32_t StepsLeft = 0;
  const tTimedDemoPlayer* Player = nullptr;  // compared, never read: it may be gone
};
Q_DEFINE_CLASS(tStepWait, tEffect)

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool InitPackage(tPluginAPIStruct* API) { return API->_Size == sizeof(tPluginAPIStruct); }
__attribute__((visibility("default"))) int32_t GetPackageContent() { return 4; }
__attribute__((visibility("default"))) tQClass GetPackage(int32_t Index) {
  if (Index == 1) return tAircraftProbe::StaticClass();
  if (Index == 2) return tFlareRemover::StaticClass();
  return Index == 3 ? tStepProbe::StaticClass(CT_SpawnableConstructor) : tStepWait::StaticClass(CT_SpawnableConstructor);
}
}
