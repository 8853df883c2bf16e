#include "O_AudioSubSystem.h"

Q_DEFINE_CLASS(tAudioSubSystem, tSubSystem)
