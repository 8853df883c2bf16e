// tAudioSubSystem: the sound subsystem behind Engine->Audio, chosen by
// engine.ini [Core] Audio. It registers itself as a subsystem when built.
#pragma once

#include "O_SubSystem.h"

class tAudioSubSystem : public tSubSystem {
  Q_CLASS(tAudioSubSystem, tSubSystem)
};
