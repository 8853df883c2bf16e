/*
 * Turns elapsed time into spoken numbers: Update lowers Ticker and plays a sound when its rounded
 * value changes, while FeedbackSignal watches the same Ticker and ends the effect.
 */
#include "LostTheMatch.h"

#include <algorithm>
#include <cmath>

#include "Globals.h"
#include "O_Linker.h"

Q_DEFINE_CLASS(tLostTheMatchAnnouncer, tEffect)

const std::array<const char*, 10> tLostTheMatchAnnouncer::Announcements = {
    "", "play.wav", "one.wav", "two.wav", "three.wav", "four.wav", "five.wav", "six.wav", "seven.wav", "new round in.wav"};

void tLostTheMatchAnnouncer::Init(const std::string& Params) {
  tEffect::Init(Params);
  Ticker = 12.0f;
  Countdown = 12;
  RespawnQueued = false;
}

void tLostTheMatchAnnouncer::Update(float DeltaSeconds) {
  Ticker -= DeltaSeconds;
  // Halves round to the even number, as the engine's Round does.
  const int32_t N = static_cast<int32_t>(std::nearbyint(Ticker));
  // Ticker at 9.4 gives N = 9, which plays entry 9, "new round in.wav". A long step from 8 to 6
  // skips seven.
  if (N == Countdown || N >= 10) return;
  Countdown = std::max(1, N);
  Linker->InstantiateClassByName("tAnnouncer", std::string("sounds\\announcer\\") + Announcements[Countdown]);
}

tFeedbackSignal tLostTheMatchAnnouncer::FeedbackSignal() {
  // RespawnQueued keeps a repeated call from queueing a second aircraft.
  if (Ticker < 2.0f && !RespawnQueued) {
    QueueCommand(RespawnLine);
    RespawnQueued = true;
    Kill();
  }
  return tEffect::FeedbackSignal();
}
