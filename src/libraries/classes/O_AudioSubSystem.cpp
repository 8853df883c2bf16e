/*
 * Binds the two music console commands to the PlayModule and StopModule that a concrete subsystem
 * supplies.
 */
#include "O_AudioSubSystem.h"

#include "Globals.h"
#include "O_Console.h"
#include "Utils.h"

Q_DEFINE_CLASS(tAudioSubSystem, tSubSystem)

void tAudioSubSystem::Init() {
  tSubSystem::Init(SUBSYS_AUTOREGISTER);
  Registrations.AddCommand("PlayAmbientSound", ConsoleProc(this, &tAudioSubSystem::PlayAmbientSoundC));
  Registrations.AddCommand("StopAmbientSound", ConsoleProc(this, &tAudioSubSystem::StopAmbientSoundC));
}

void tAudioSubSystem::Done() {
  // The handlers hold a bare pointer to this object, so they are withdrawn before the base shuts
  // down.
  Registrations.TakeBack();
  tSubSystem::Done();
}

void tAudioSubSystem::PlayAmbientSoundC(const std::string& Params) {
  const std::string FileName = GetToken(Params, 1);
  if (FileName.empty()) {
    Console->DisplayInfoTip("Usage: PlayAmbientSound <file name>");
    return;
  }
  PlayModule(FileName);
}

void tAudioSubSystem::StopAmbientSoundC(const std::string& Params) { StopModule(); }
