// World objects of the tests' own, and the scene they live in: the real
// linker with the engine's class table and these classes, a recording engine
// as the global Engine and the real console. Every object records its
// disposal in WorldEvents ("done <name>"), so tests see what the world
// disposed and in which order.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "C_Linker.h"
#include "Globals.h"
#include "O_Camera.h"
#include "O_World.h"
#include "RecordingEngine.h"
#include "TestConsole.h"
#include "Utils.h"

extern std::vector<std::string> WorldEvents;

// An actor, effect or terrain named by the first token of its parameters. It
// asks to be killed on the update numbered by the second token (0: never)
// and calls OnUpdate, when set, at every update.
struct tTestName {
  virtual ~tTestName() = default;
  std::string Name;
};

template <class tBase>
class tTestSpawnable : public tBase, public tTestName {
public:
  using tBase::Init;
  void Init(const std::string& Params) override {
    tBase::Init(Params);
    Name = GetToken(Params, 1);
    KillOnUpdate = Str2Int(GetToken(Params, 2));
  }
  void Done() override {
    WorldEvents.push_back("done " + Name);
    tBase::Done();
  }
  void Update(float DeltaSeconds) override {
    WorldEvents.push_back("update " + Name);
    if (++Updates == KillOnUpdate) this->Kill();
    // Called from a copy: the call may dispose this object, and its OnUpdate with it.
    if (const auto Call = OnUpdate) Call(this);
  }
  void Render() override { WorldEvents.push_back("render " + Name); }

  int32_t KillOnUpdate = 0;
  int32_t Updates = 0;
  std::function<void(tSpawnable* Self)> OnUpdate;
};

class tTestActor : public tTestSpawnable<tActor> {
  Q_CLASS(tTestActor, tActor)
public:
  void SetPosition(const tVector3&) override {}
};

class tTestEffect : public tTestSpawnable<tEffect> {
  Q_CLASS(tTestEffect, tEffect)
};

class tTestTerrain : public tTestSpawnable<tTerrain> {
  Q_CLASS(tTestTerrain, tTerrain)
public:
  // Records the grid points asked for and answers the same height everywhere.
  float GetLowestCameraHeight(int32_t X, int32_t Y) override {
    HeightsAskedAt.push_back({static_cast<float>(X), static_cast<float>(Y), 0});
    return LowestCameraHeight;
  }
  // A flat ground at GroundHeight: a sphere meets it when its lowest point is at or below it.
  bool EstimateSphereCollision(const tVector3& Pos, float Radius) override { return Pos.Z - Radius <= GroundHeight; }
  void Impact(const tVector3& Position, float Amount) override { Impacts.push_back({Position, Amount}); }
  int32_t GetMapSize() override { return MapSize; }

  int32_t MapSize = DefaultMapSize;
  float LowestCameraHeight = 0;
  std::vector<tVector3> HeightsAskedAt;
  float GroundHeight = -1e30f;  // far below everything: nothing meets the ground
  std::vector<std::pair<tVector3, float>> Impacts;
};

// Weather that records its hour when it is disposed ("done weather 14").
class tTestWeather : public tWeatherConditions {
  Q_CLASS(tTestWeather, tWeatherConditions)
public:
  void Done() override {
    WorldEvents.push_back("done weather " + std::to_string(DayTime_Hour));
    tWeatherConditions::Done();
  }
  tShaderResource* GetSkyShader() override { return nullptr; }
  tShaderResource* GetStarsShader() override { return nullptr; }
};

// An atmosphere that keeps the weather it is given until it is disposed.
class tTestAtmosphere : public tAtmosphere {
  Q_CLASS(tTestAtmosphere, tAtmosphere)
public:
  void Done() override;
  void Update(float) override { WorldEvents.push_back("update atmosphere"); }
  void Render() override { WorldEvents.push_back("render atmosphere"); }
  void SetDayTime(int32_t) override {}
  void PreRender() override { WorldEvents.push_back("prerender atmosphere"); }
  void SetWeatherConditions(tWeatherConditions* Conditions) override { Weather = Conditions; }
  void UpdateAtmosphereParams(tShaderResource*) override {}
  tVector3 GetSunPosition() override { return {0, 0, 1}; }

  tWeatherConditions* Weather = nullptr;
};

class tTestCamera : public tCamera {
  Q_CLASS(tTestCamera, tCamera)
public:
  void Done() override {
    WorldEvents.push_back("done camera");
    tCamera::Done();
  }
  void Tick(float) override {}
  void RenderFrame() override {}
  // Looks straight down the z axis from its position (the identity at the origin).
  tMatrix4 GetViewingTransformation() override;
  tVector3 GetViewingDirection() override { return {1, 0, 0}; }
  void SetViewingDirection(const tVector3&) override {}
};

// A world that steps its objects the way a level does: actors, then
// effects, then the disposal of what asked to be killed.
class tTestWorld : public tWorld {
  Q_CLASS(tTestWorld, tWorld)
public:
  void Tick(float DeltaSeconds) override {
    UpdateSpawnables(Actors, DeltaSeconds);
    UpdateSpawnables(Effects, DeltaSeconds);
    DisposeKilled();
  }
  void RenderFrame() override {}
  tPlane GetWaterlinePlane() override { return {}; }
  float GetWorldTime() override { return 0; }
};

// Adds the classes above to the linker L, which holds the engine's own table.
void AddWorldTestClasses(tObjectsLinker& L);
// The names of the objects on a list of test spawnables, in list order.
std::vector<std::string> Names(const tList& List);

class WorldTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // An object of the class, made by name as a script makes it.
  tQObject* Make(const std::string& ClassName, const std::string& Params = "");

  tScopedTestVars Services;  // the real console, for the cameras' commands
  tObjectsLinker* L = nullptr;
  tRecordingEngine* E = nullptr;
};
