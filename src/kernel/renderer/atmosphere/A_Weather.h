// The weather kinds, made by class name with the hour of day as their
// parameter ("SpawnClass tCloudyDay 14"). Each decides which surface shaders
// draw the sky dome and the stars and sets the fog colour. The cloudy family
// (tCloudyDay, and tClearDay and tHellfire with another sky) has stars at
// night and a lens flare at the sun, which lives among the world's effects
// and is followed by identifier; tStormyDay is a dark sky with falling rain,
// a looping rain sound and random thunder that flashes the sky.
#pragma once

#include <cstdint>
#include <string>

#include "O_Spawnable.h"

class tAudioSource;
class tEffect;
class tProxy;
class tVertexArray;

class tCloudyDay : public tWeatherConditions {
  Q_CLASS(tCloudyDay, tWeatherConditions)
public:
  void Init(const std::string& Param) override;
  // Kills the flare when it still lives (the world removes it after the step).
  void Done() override;
  // Each moves the living flare to the sun.
  tShaderResource* GetSkyShader() override;
  tShaderResource* GetStarsShader() override;  // nil by day

  // The flare while it is alive, nil once the world removed it.
  tEffect* GetSunFlare();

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

  tShaderResource* OwnSky = nullptr;

protected:
  // The sky shader of the kind.
  virtual std::string SkyShaderName() { return "shaders\\atmosphere\\clear.shader"; }
};

class tHellfire : public tClearDay {
  Q_CLASS(tHellfire, tClearDay)
protected:
  std::string SkyShaderName() override { return "shaders\\atmosphere\\hellfire.shader"; }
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
