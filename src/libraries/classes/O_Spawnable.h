// tSpawnable: an object that lives in the engine's world. It is made by class
// name through the linker, and being instantiated enters it into the engine's
// current world (the null world when no level exists yet). Its kinds: actors
// (tActor, and below it tTerrain and tForest), effects (tEffect), the
// atmosphere (tAtmosphere) and weather (tWeatherConditions). The world owns
// what enters it; a spawnable never disposes itself, it asks to be removed by
// answering FEEDBACK_KILL after a step.
#pragma once

#include <cstdint>
#include <string>

#include "O_List.h"
#include "O_Renderable.h"
#include "Q_Types.h"

class tShaderResource;

// A spawnable's answer, after each step, to whether it stays in the world.
enum tFeedbackSignal : int32_t { FEEDBACK_NONE = 0, FEEDBACK_KILL = 1 };

class tSpawnable : public tRenderable {
  Q_CLASS(tSpawnable, tRenderable)
public:
  void Init() override;
  // Refuses an object that was not made through Instantiate.
  void Done() override;
  // Enters the object into the engine's world (World.Spawn, then Spawned).
  void Instanciated() override;

  virtual void Update(float DeltaSeconds) {}
  virtual tFeedbackSignal FeedbackSignal() { return DefaultSignal; }
  // Called by the world's Spawn: the object takes its place in the world.
  virtual void Spawned() = 0;
  // Only changes the answer: the world removes the object after its step.
  virtual void Kill() { DefaultSignal = FEEDBACK_KILL; }

  // Sends a console line from the object's Update. The line is queued and
  // runs between steps: a command that resets or replaces the world must not
  // run while the world walks its objects.
  void QueueCommand(const std::string& Line);

  tFeedbackSignal DefaultSignal = FEEDBACK_NONE;
};

class tActor : public tSpawnable {
  Q_CLASS(tActor, tSpawnable)
public:
  void Spawned() override;  // joins the world's actors
  // Drawing in the water's reflection; most actors do not appear there.
  virtual void RenderReflection() {}
  virtual void SetPosition(const tVector3& Position) = 0;
  virtual bool EstimateSphereCollision(const tVector3& Pos, float Radius) { return false; }
  virtual void CollisionDetected(tActor* WithActor) {}
};

class tEffect : public tSpawnable {
  Q_CLASS(tEffect, tSpawnable)
public:
  void Init(const std::string& Params) override;
  void Spawned() override;  // joins the world's effects
  virtual void UpdatePosition(const tVector3& Pos) {}
};

class tWeatherConditions;

class tAtmosphere : public tSpawnable {
  Q_CLASS(tAtmosphere, tSpawnable)
public:
  void Spawned() override;  // becomes the world's atmosphere
  virtual void SetDayTime(int32_t Hour) = 0;
  virtual void PreRender() = 0;
  // Takes the weather over: the atmosphere owns it from now on.
  virtual void SetWeatherConditions(tWeatherConditions* Conditions) = 0;
  virtual void UpdateAtmosphereParams(tShaderResource* Shader) = 0;
  virtual tVector3 GetSunPosition() = 0;
  // The part of the sun that was in sight in the last frame drawn, 0 to 1:
  // none while it is below the horizon or hidden by the ground or anything
  // solid. The sun's lens flare fades with it. An atmosphere that tests
  // nothing answers 1.
  virtual float GetSunSight() { return 1.0f; }
  // The sky's colour just above the horizon under a cloud layer of the mean
  // colour Clouds (x, y, z) that covers the part Clouds.w of the sky: the fog
  // colour that lets the far sea and ground meet the sky without a seam. An
  // atmosphere that draws no sky answers the pale haze of a day.
  virtual tVector4 GetHorizonColor(const tVector4& Clouds) { return DayHaze; }

  static constexpr tVector4 DayHaze = {0.7f, 0.8f, 0.9f, 1.0f};
};

// Weather, made with the hour of day as its parameter string ("14"). Entering
// the world hands it to the world's atmosphere, which may dispose it at once:
// whoever instantiates a weather object must not use the result.
class tWeatherConditions : public tSpawnable {
  Q_CLASS(tWeatherConditions, tSpawnable)
public:
  // The first token of Params is the hour (0 when it is not a number).
  void Init(const std::string& Params) override;
  void Render() override {}
  void Spawned() override;  // hands itself to the world's atmosphere
  virtual tShaderResource* GetSkyShader() = 0;
  virtual tShaderResource* GetStarsShader() = 0;
  // How bright the weather leaves the scene, 1 in full daylight: the ground,
  // the sea and the trees are lit by it.
  virtual float GetDaylight() { return 1.0f; }

  int32_t DayTime_Hour = 0;
};

// The ground. The world keeps the last terrain added as its terrain.
class tTerrain : public tActor {
  Q_CLASS(tTerrain, tActor)
public:
  void SetPosition(const tVector3& Position) override {}
  // The lowest height a camera may take over the grid point X, Y.
  virtual float GetLowestCameraHeight(int32_t X, int32_t Y) = 0;
  virtual void Impact(const tVector3& Position, float Ammount) = 0;
  // The samples a side of the ground's map. The scene's sizes were chosen for
  // a map of 257 samples and grow with the map: the sea's placement and extent,
  // the view window and the fog's distances.
  virtual int32_t GetMapSize() { return DefaultMapSize; }
  // The map's size over the default's: 1 for 257 samples, 4 for 1,025.
  static float SceneScale(int32_t MapSize) { return static_cast<float>(MapSize - 1) / (DefaultMapSize - 1); }
  // How far from the camera, along x and along y, the ground and its forest
  // are drawn: 1,200 units at the default size.
  static float ViewWindow(int32_t MapSize) { return 1200.0f * SceneScale(MapSize); }
  // The fog's distances from the eye: where it begins (X) and where it is
  // complete (Y). It is complete where the drawn ground may end, so whatever
  // is drawn beyond (the sea, a forest over ground no longer drawn) is fog
  // and the scene fades out rather than being cut. The ground, its forest and
  // the sea take their fog from here.
  virtual tVector2 GetFogRange() { return FogRange(ViewWindow(GetMapSize())); }
  // The fog of a scene whose ground is drawn out to GroundEnd from the eye.
  static tVector2 FogRange(float GroundEnd) { return {GroundEnd * FogBegins, GroundEnd}; }
  static constexpr float FogBegins = 1.0f / 3;  // the share of the fog's end at which it begins

  static constexpr int32_t DefaultMapSize = 257;
};

class tForest : public tActor {
  Q_CLASS(tForest, tActor)
public:
  virtual void AddVegetation(float X, float Y, float Z) = 0;
};

// The typed lists of world objects; positions are 1-based.
using tSpawnablesList = tTypedList<tSpawnable>;
using tActorsList = tTypedList<tActor>;
using tEffectsList = tTypedList<tEffect>;
