// tAnnouncer: a world effect that plays one sound and removes itself when the
// sound has ended (a button's click, a thunder clap, the announcer's voice).
// Its source is released with it, so one-shot sounds never run OpenAL out of
// sources; with the silent audio it is removed on its first step.
#pragma once

#include <string>

#include "O_Spawnable.h"

class tAudioSource;

class tAnnouncer : public tEffect {
  Q_CLASS(tAnnouncer, tEffect)
public:
  // Params is the whole sound file name.
  void Init(const std::string& Params) override;
  void Done() override;
  void Render() override {}
  void Update(float DeltaSeconds) override {}
  // Asks to be removed once the sound is no longer playing.
  tFeedbackSignal FeedbackSignal() override;

  tAudioSource* AnnounceSound = nullptr;  // owned
};
