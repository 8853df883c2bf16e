// Fades a channel's music out when its source is about to play the last of
// its queue while the worker that refills it cannot run (a busy machine, a
// call that holds the library's lock): the music then drops into its hole as
// it ends at a stop, not with a click. OpenAL Soft 1.19 neither calls back
// when a queue runs low nor lets a queued buffer be changed, so the fade is
// the source's gain: a gain set on a playing source moves in a straight line
// over the mixer's next update. A thread of the watch's own, which never
// decodes, opens a file or takes the library's lock, looks at each watched
// source every few milliseconds and lowers its gain to 0 while at least two
// updates are still queued, so the fade ends before the queue does; the
// worker's next buffers bring the gain back.
#pragma once

#include <AL/al.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class tUnderrunWatch {
public:
  ~tUnderrunWatch() { Stop(); }
  // Starts watching over Sources (one a channel) on a device that mixes
  // UpdateSeconds at a time.
  void Start(const std::vector<ALuint>& Sources, double UpdateSeconds);
  // Ends the thread; the sources are left as they are, and the library's
  // side may still count what it takes off them.
  void Stop();

  // The library's side, under its lock. Buffers queued on and taken off a
  // channel's source go through the watch, which counts the frames its
  // source holds (Rate frames a second).
  void Queue(int Channel, ALuint Buffer, long Frames, int Rate);
  void Unqueue(int Channel, ALuint* Buffers, int Count, long Frames);
  // Every buffer came off the channel's source.
  void Emptied(int Channel);
  // Plays the channel's source at its own gain, watched from now on when Watched.
  void Play(int Channel, bool Watched);
  // The watch leaves the channel's source alone, at its own gain: its sound
  // stopped, or has queued its last sample, which plays as it is.
  void Unwatch(int Channel);
  // The gain the channel's source plays at, set at once unless the watch holds it down.
  void SetGain(int Channel, float Gain);

private:
  struct tChannel {
    ALuint Source = 0;
    long Frames = 0;  // on the source, of the buffers queued since it was last emptied
    int Rate = 0;
    float Gain = 1;
    bool Watched = false;
    bool Lowered = false;  // the gain is down at 0
  };
  // Seconds queued ahead of the frame the channel's source plays; the caller holds Lock.
  double Ahead(const tChannel& C) const;
  void Raise(tChannel& C);
  void Run();
  std::mutex Lock;
  std::condition_variable Wake;
  std::thread Thread;
  bool Running = false;
  std::vector<tChannel> Channels;
  double LowerAt = 0;  // seconds ahead below which a playing source is faded out
  double RaiseAt = 0;  // and above which it is brought back
  double Period = 0;   // seconds between two rounds
};
