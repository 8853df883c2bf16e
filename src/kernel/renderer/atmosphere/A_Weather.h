// The weather kinds, made by class name with the hour of day as their
// parameter ("SpawnClass tCloudyDay 14"). Each decides which surface shaders
// draw the sky dome and the stars, how bright the scene is, and sets the fog
// colour to its sky's colour at the horizon. The cloudy family
// (tCloudyDay, and tClearDay and tHellfire with another sky) has stars at
// night and a lens flare at the sun, which lives among the world's effects
// and is followed by identifier; tStormyDay is a dark sky with falling rain,
// a looping rain sound and random thunder that flashes the sky.
#pragma once

#include <cstdint>
#include <string>

#include "O_Spawnable.h"

class tAudioSource;
class tLensFlare;
class tProxy;
class tVertexArray;

class tCloudyDay : public tWeatherConditions {
  Q_CLASS(tCloudyDay, tWeatherConditions)
public:
  void Init(const std::string& Param) override;
  // Kills the flare when it still lives (the world removes it after the step).
  void Done() override;
  // Places the sun by the hour and sets the fog to the sky's horizon under
  // it, then joins the atmosphere.
  void Spawned() override;
  // Each moves the living flare to the sun and fades it with the sun's sight.
  tShaderResource* GetSkyShader() override;
  tShaderResource* GetStarsShader() override;  // nil by day
  // From 0.35 with the sun below the horizon to 1 with it 17 degrees above.
  float GetDaylight() override;
  // The mean colour of the sky's cloud texture and the part of the sky it
  // covers (the mean of its alpha).
  virtual tVector4 CloudLayer() { return {1.0f, 1.0f, 1.0f, 0.12f}; }

  // The flare while it is alive, nil once the world removed it.
  tLensFlare* GetSunFlare();

  tShaderResource* Shader = nullptr;  // the resources manager's, as every shader here
  tShaderResource* Stars = nullptr;
  bool Night = false;
  tProxy* SunFlareProxy = nullptr;  // owned

protected:
  void FollowSun();
};

// The cloudy day with another sky shader, whose GetSkyShader leaves the flare
// alone (the stars shader still moves it).
class tClearDay : public tCloudyDay {
  Q_CLASS(tClearDay, tCloudyDay)
public:
  void Init(const std::string& Param) override;
  tShaderResource* GetSkyShader() override { return OwnSky; }
  tVector4 CloudLayer() override { return {0, 0, 0, 0}; }  // a sky without clouds

  tShaderResource* OwnSky = nullptr;

protected:
  // The sky shader of the kind.
  virtual std::string SkyShaderName() { return "shaders\\atmosphere\\clear.shader"; }
};

class tHellfire : public tClearDay {
  Q_CLASS(tHellfire, tClearDay)
protected:
  std::string SkyShaderName() override { return "shaders\\atmosphere\\hellfire.shader"; }

public:
  tVector4 CloudLayer() override { return {1.0f, 0.40f, 0.05f, 0.75f}; }  // a fire-red cover
};

class tStormyDay : public tWeatherConditions {
  Q_CLASS(tStormyDay, tWeatherConditions)
public:
  static constexpr int32_t DropsCount = 400;
  static constexpr float FlashSeconds = 0.1f;
  static constexpr float FallSpeed = 450.0f;  // units a second
  // The size of a drop's streak: half its width and half its height.
  static constexpr float DropHalfWidth = 0.4f, DropHalfHeight = 6.0f;

  void Init(const std::string& Param) override;
  void Done() override;
  // The rain, one quad a drop facing the camera.
  void Render() override;
  // The flash and thunder, then the drops fall.
  void Update(float DeltaSeconds) override;
  tShaderResource* GetSkyShader() override { return Struck ? Thunder : Sky; }
  tShaderResource* GetStarsShader() override { return nullptr; }
  // Dim under the storm clouds, bright for a flash.
  float GetDaylight() override { return Struck ? 1.0f : 0.55f; }
  // The mean colours of the stormy sky's texture and of the flash's: the fog
  // is the sky at the horizon.
  static constexpr tVector4 StormFog = {0.245f, 0.245f, 0.258f, 1.0f};
  static constexpr tVector4 FlashFog = {0.86f, 0.86f, 0.90f, 1.0f};

  tShaderResource* Sky = nullptr;
  tShaderResource* Thunder = nullptr;
  bool Struck = false;
  float StruckTime = 0;
  tAudioSource* RainSound = nullptr;  // owned
  tVertexArray* Rain = nullptr;       // owned, 4 vertices a drop
  tShaderResource* RainShader = nullptr;
  tVector3 RainDrops[DropsCount] = {};
  tVector3 CameraPos = {0, 0, 0};

private:
  static tVector3 CurrentCameraPos();
};
