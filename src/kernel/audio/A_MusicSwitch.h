// tMusicSwitch: a world effect that plays a piece of music while a boolean
// console variable is true and stops it when the variable is cleared (the
// main menu's "Music" check box, bound to MenuMusic). Made with the variable's
// name and the music file as its parameter string,
// SpawnClass tMusicSwitch "MenuMusic music\theme.mod"; it lives in the world
// it was made in, so the menu's music ends when a level replaces the menu's
// world, and the music it started stops with it.
#pragma once

#include <string>

#include "O_Registrations.h"
#include "O_Spawnable.h"

class tMusicSwitch : public tEffect {
  Q_CLASS(tMusicSwitch, tEffect)
public:
  void Init(const std::string& Params) override;
  void Done() override;
  void Render() override {}
  // Starts or stops the music when the variable has changed.
  void Update(float DeltaSeconds) override;

  std::string VarName;
  std::string Music;
  bool Wanted = false;   // bound to the variable
  tRegistrations Registrations;  // the binding of Wanted
  bool Playing = false;  // whether this switch started the music playing now
};
