/*
 * Defines the class of playable sounds; concrete sources supply the playback.
 */
#include "O_AudioSource.h"

Q_DEFINE_CLASS(tAudioSource, tQObject)
