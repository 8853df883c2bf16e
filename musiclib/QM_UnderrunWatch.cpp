#include "QM_UnderrunWatch.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace {

bool Plays(ALuint Source) {
  ALint State = 0;
  alGetSourcei(Source, AL_SOURCE_STATE, &State);
  return State == AL_PLAYING;
}

}  // namespace

void tUnderrunWatch::Start(const std::vector<ALuint>& Sources, double UpdateSeconds) {
  std::lock_guard<std::mutex> Hold(Lock);
  Channels.assign(Sources.size(), {});
  for (size_t I = 0; I < Sources.size(); ++I) Channels[I].Source = Sources[I];
  // A gain set now moves over the update after the one under way: lowered
  // with three updates ahead, the fade has ended a whole update before the
  // queue does, even when the watch's round comes an update late.
  LowerAt = 3 * UpdateSeconds;
  RaiseAt = 2 * LowerAt;
  Period = std::min(0.005, UpdateSeconds / 4);
  Running = true;
  Thread = std::thread([this] { Run(); });
}

void tUnderrunWatch::Stop() {
  {
    std::lock_guard<std::mutex> Hold(Lock);
    if (!Running) return;
    Running = false;
  }
  Wake.notify_all();
  Thread.join();
}

double tUnderrunWatch::Ahead(const tChannel& C) const {
  // AL_SAMPLE_OFFSET counts from the first buffer still queued, played or not.
  ALint Offset = 0;
  alGetSourcei(C.Source, AL_SAMPLE_OFFSET, &Offset);
  return C.Rate > 0 ? static_cast<double>(C.Frames - Offset) / C.Rate : 0;
}

void tUnderrunWatch::Raise(tChannel& C) {
  alSourcef(C.Source, AL_GAIN, C.Gain);
  C.Lowered = false;
}

void tUnderrunWatch::Queue(int Channel, ALuint Buffer, long Frames, int Rate) {
  std::lock_guard<std::mutex> Hold(Lock);
  tChannel& C = Channels[Channel];
  C.Frames += Frames;
  C.Rate = Rate;
  alSourceQueueBuffers(C.Source, 1, &Buffer);
  if (C.Lowered && Plays(C.Source) && Ahead(C) >= RaiseAt) Raise(C);
}

void tUnderrunWatch::Unqueue(int Channel, ALuint* Buffers, int Count, long Frames) {
  std::lock_guard<std::mutex> Hold(Lock);
  tChannel& C = Channels[Channel];
  alSourceUnqueueBuffers(C.Source, Count, Buffers);
  C.Frames -= Frames;
}

void tUnderrunWatch::Emptied(int Channel) {
  std::lock_guard<std::mutex> Hold(Lock);
  Channels[Channel].Frames = 0;
}

void tUnderrunWatch::Play(int Channel, bool Watched) {
  std::lock_guard<std::mutex> Hold(Lock);
  tChannel& C = Channels[Channel];
  if (C.Lowered) Raise(C);
  alSourcePlay(C.Source);
  C.Watched = Watched;
  Wake.notify_all();
}

void tUnderrunWatch::Unwatch(int Channel) {
  std::lock_guard<std::mutex> Hold(Lock);
  tChannel& C = Channels[Channel];
  C.Watched = false;
  if (C.Lowered) Raise(C);
}

void tUnderrunWatch::SetGain(int Channel, float Gain) {
  std::lock_guard<std::mutex> Hold(Lock);
  tChannel& C = Channels[Channel];
  C.Gain = Gain;
  if (!C.Lowered) alSourcef(C.Source, AL_GAIN, Gain);
}

void tUnderrunWatch::Run() {
  pthread_setname_np(pthread_self(), "qmusic watch");  // as tools list the threads
  const auto Watching = [this] {
    return std::any_of(Channels.begin(), Channels.end(), [](const tChannel& C) { return C.Watched; });
  };
  std::unique_lock<std::mutex> Hold(Lock);
  while (Running) {
    for (tChannel& C : Channels)
      if (C.Watched && !C.Lowered && Plays(C.Source) && Ahead(C) < LowerAt) {
        alSourcef(C.Source, AL_GAIN, 0);
        C.Lowered = true;
      }
    // No round while no source plays watched.
    if (Watching())
      Wake.wait_for(Hold, std::chrono::duration<double>(Period), [this] { return !Running; });
    else
      Wake.wait(Hold, [&] { return !Running || Watching(); });
  }
}
