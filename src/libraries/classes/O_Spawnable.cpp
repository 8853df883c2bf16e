#include "O_Spawnable.h"

#include "Globals.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_World.h"
#include "Utils.h"

Q_DEFINE_CLASS(tSpawnable, tRenderable)
Q_DEFINE_CLASS(tActor, tSpawnable)
Q_DEFINE_CLASS(tEffect, tSpawnable)
Q_DEFINE_CLASS(tAtmosphere, tSpawnable)
Q_DEFINE_CLASS(tWeatherConditions, tSpawnable)
Q_DEFINE_CLASS(tTerrain, tActor)
Q_DEFINE_CLASS(tForest, tActor)

void tSpawnable::Init() {
  tProcScope Trail("tSpawnable.Init()");
  tRenderable::Init();
  DefaultSignal = FEEDBACK_NONE;
}

void tSpawnable::Done() {
  Logger->Guard(HasFlag(OBJ_Instanciated), ClassName(), ": Use Instantiate() instead of direct class instanciation");
  tRenderable::Done();
}

void tSpawnable::Instanciated() {
  tRenderable::Instanciated();
  Logger->Guard(Engine, "Engine not found");
  // GetWorld makes the null world when no level exists yet, so an object made
  // before any level (a button's sound, a script's weather) has a world.
  Engine->GetWorld()->Spawn(this);
}

void tSpawnable::QueueCommand(const std::string& Line) {
  if (Console) Console->QueryCommand(Line);
}

void tActor::Spawned() { Engine->GetWorld()->AddActor(this); }

void tEffect::Init(const std::string& Params) {
  tProcScope Trail("tEffect.Init()");
  tSpawnable::Init(Params);
}

void tEffect::Spawned() { Engine->GetWorld()->AddEffect(this); }

void tAtmosphere::Spawned() { Engine->GetWorld()->SetAtmosphere(this); }

void tWeatherConditions::Init(const std::string& Params) {
  tSpawnable::Init(Params);
  // The hour of day, 0 to 23; no parameters give midnight.
  const std::string Hour = GetToken(Params, 1);
  const bool Valid = Hour.empty() || (IsCorrectInt(Hour) && Str2Int(Hour) >= 0 && Str2Int(Hour) <= 23);
  if (!Valid)
    Logger->Fatal("The parameters of " + ClassName() + " are \"" + Params +
                  "\": the first must be the hour of day, a whole number from 0 to 23" + ReadingPlace());
  DayTime_Hour = Str2Int(Hour);
}

// The weather's hour places the sun of the atmosphere it joins; the hand-over
// comes last, since the atmosphere may dispose the weather there.
void tWeatherConditions::Spawned() {
  tAtmosphere* Atmosphere = Engine->GetWorld()->GetAtmosphere();
  Atmosphere->SetDayTime(DayTime_Hour);
  Atmosphere->SetWeatherConditions(this);
}
