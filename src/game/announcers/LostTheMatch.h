// tLostTheMatchAnnouncer: the spoken countdown after the player's aircraft is
// lost. Over 12 seconds it announces "new round in", then seven to one, one
// a second, each as a one-shot tAnnouncer; 10 seconds after the start it
// queues the console line that spawns a new aircraft of the class the
// variable PlaneChassis names, and removes itself. The line is queued, not
// run, since it runs inside the world's walk of its effects.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "O_Spawnable.h"

class tLostTheMatchAnnouncer : public tEffect {
  Q_CLASS(tLostTheMatchAnnouncer, tEffect)
public:
  // The sound files under "sounds\announcer\", indexed 1 to 9 (0 unused).
  static const std::array<const char*, 10> Announcements;
  static constexpr const char* RespawnLine = "SpawnClass %PlaneChassis \"64 64 200\"";

  void Init(const std::string& Params) override;
  void Render() override {}
  // Counts down and announces each new whole second below 10.
  void Update(float DeltaSeconds) override;
  // Below 2 seconds left: queues the respawn line and asks to be removed.
  tFeedbackSignal FeedbackSignal() override;

  float Ticker = 12.0f;    // seconds left
  int32_t Countdown = 12;  // the last number announced
  bool RespawnQueued = false;
};
