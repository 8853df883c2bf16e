// tLightSource: a light of the scene, made and deleted by the render device.
#pragma once

#include "O_Object.h"
#include "Q_Types.h"

class tLightSource : public tQObject {
  Q_CLASS(tLightSource, tQObject)
public:
  tVector4 Color = {0, 0, 0, 0};
  float Intensity = 0.0f;
  tVector3 Position = {0, 0, 0};
};
