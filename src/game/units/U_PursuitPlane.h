// tPursuitPlane: a pursuit plane, an aircraft that only chooses its mesh.
#pragma once

#include <string>

#include "G_Aircraft.h"

class tPursuitPlane : public tAirplaneActor {
  Q_CLASS(tPursuitPlane, tAirplaneActor)
public:
  void Init(const std::string& Params) override;
};
