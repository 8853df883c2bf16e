// tBiplane: a biplane, an aircraft that only chooses its mesh.
#pragma once

#include <string>

#include "G_Aircraft.h"

class tBiplane : public tAirplaneActor {
  Q_CLASS(tBiplane, tAirplaneActor)
public:
  void Init(const std::string& Params) override;
};
