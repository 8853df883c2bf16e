// Tells whether OpenAL can open its default output device, as the engine's
// audio subsystem does at start-up: opens it and closes it again. Ends with 0
// when it opened and 1 when it did not; scripts/setup.sh runs it before it
// starts the game on a desktop and says what it does about it.
#include <AL/alc.h>

int main() {
  ALCdevice* Device = alcOpenDevice(nullptr);
  if (!Device) return 1;
  alcCloseDevice(Device);
  return 0;
}
