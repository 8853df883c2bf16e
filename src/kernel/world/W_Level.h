// tLevel: the concrete world a scene script makes by class name ("SpawnClass
// tLevel") once the engine runs. Beside what every world holds it owns the
// sea (tWater) and a world clock; each fixed step it updates the atmosphere,
// the actors and the effects and disposes what asked to be killed, and each
// frame it draws them in a fixed order. Its console commands: "BeginPlay"
// (the published BeginPlay of every object, the water's among them) and
// "ResetWorld" (an empty world with the null atmosphere and camera).
#pragma once

#include <string>

#include "O_Registrations.h"
#include "O_World.h"

class tWater;

class tLevel : public tWorld {
  Q_CLASS(tLevel, tWorld)
public:
  void Init() override;
  void Done() override;
  void Tick(float DeltaSeconds) override;
  void RenderFrame() override;
  tPlane GetWaterlinePlane() override;
  float GetWorldTime() override { return WorldTime; }

  // The commands' handlers; both ignore their parameters.
  void BeginPlayC(const std::string& Params);
  void ResetWorldC(const std::string& Params);

  tWater* Water = nullptr;
  float WorldTime = 0;  // seconds of steps since the level was made

private:
  tRegistrations Registrations;
  // Where the level was made (" in SCRIPT, line N"; empty outside a script),
  // and whether its first frame was drawn: a first frame through the null
  // camera is logged once, naming that place.
  std::string MadeAt;
  bool FirstFrameDrawn = false;
};
