// tNullAtmosphere: the atmosphere every world starts with. It draws nothing,
// has no sun (its position is the zero vector) and keeps no weather: a
// weather object handed to it is disposed at once.
#pragma once

#include "O_Spawnable.h"

class tNullAtmosphere : public tAtmosphere {
  Q_CLASS(tNullAtmosphere, tAtmosphere)
public:
  void Render() override {}
  void SetDayTime(int32_t Hour) override {}
  void PreRender() override {}
  void SetWeatherConditions(tWeatherConditions* Conditions) override;
  void UpdateAtmosphereParams(tShaderResource* Shader) override {}
  tVector3 GetSunPosition() override { return {0, 0, 0}; }
};
