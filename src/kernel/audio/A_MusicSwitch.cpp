#include "A_MusicSwitch.h"

#include "Globals.h"
#include "O_AudioSubSystem.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_VarsManager.h"
#include "Utils.h"

Q_DEFINE_CLASS(tMusicSwitch, tEffect)

void tMusicSwitch::Init(const std::string& Params) {
  tProcScope Trail("tMusicSwitch.Init(" + Params + ")");
  tEffect::Init(Params);
  VarName = GetToken(Params, 1);
  Music = GetToken(Params, 2);
  Logger->Guard(!VarName.empty() && !Music.empty(), "Usage: tMusicSwitch \"<variable> <music file>\": ", Params);
  // The variable keeps the value a script gave it; the binding follows every
  // later write (a read of the variable would take its "modified" mark from
  // the check box that follows it too).
  if (EngineVars->IsVarDefined(VarName)) EngineVars->GetVar(VarName, Wanted);
  Registrations.AddVars({{VarName, &Wanted}});
}

void tMusicSwitch::Done() {
  Registrations.TakeBack();
  if (Playing && Engine->Audio) Engine->Audio->StopModule();
  tEffect::Done();
}

void tMusicSwitch::Update(float DeltaSeconds) {
  if (Wanted == Playing) return;
  Playing = Wanted;
  if (Playing)
    Engine->Audio->PlayModule(Music);
  else
    Engine->Audio->StopModule();
}
