/*
 * Starts a sound in Init, then polls it from FeedbackSignal and calls Kill once it has ended.
 */
#include "A_Announcer.h"

#include "Globals.h"
#include "O_AudioSource.h"
#include "O_AudioSubSystem.h"
#include "O_Engine.h"

Q_DEFINE_CLASS(tAnnouncer, tEffect)

void tAnnouncer::Init(const std::string& Params) {
  tEffect::Init(Params);
  AnnounceSound = Engine->Audio->CreateSource(Params);
  // With no actor passed, tSource skips its null-world test, so the sound is also heard at the
  // main menu.
  AnnounceSound->Play(nullptr);
}

void tAnnouncer::Done() {
  tQObject::DisposeObject(AnnounceSound);
  tEffect::Done();
}

tFeedbackSignal tAnnouncer::FeedbackSignal() {
  if (!AnnounceSound->IsPlaying()) Kill();
  return tEffect::FeedbackSignal();
}
