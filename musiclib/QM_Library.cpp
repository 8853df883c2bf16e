// The music library's state and its calls (QMusic.h). Each channel keeps an
// OpenAL source of its own from the library's start, so music can start
// however many sources the caller's sound effects hold; a playing sound
// feeds its channel's source with a queue of buffers, which a worker thread
// refills as the source plays them. Every call and the worker take one
// lock, so the caller's thread and the worker never see a sound half changed;
// a call waiting for it goes first, between two of the worker's buffers.
#include <AL/al.h>
#include <AL/alc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QM_Decoders.h"
#include "QM_UnderrunWatch.h"
#include "QMusic.h"

#ifndef QMUSIC_VERSION
#define QMUSIC_VERSION 3.73f
#endif

// A buffer queued on a sound's source and the stereo samples it holds, kept
// so that a stop can fade out from the sample the source plays.
struct tQueued {
  ALuint Buffer = 0;
  std::vector<int16_t> Samples;
};

struct QMusicSound {
  std::unique_ptr<tDecoder> Decoder;
  bool Loop = false;
  int Channel = -1;       // while playing
  int SongVolume = 255;   // a song's own master volume
  ALuint Source = 0;      // the channel's, while playing
  std::vector<ALuint> Buffers;  // made at the start, as many as hold the queue's length at the sound's rate
  std::vector<ALuint> Free;     // of Buffers, those not on the source: to be filled and queued
  std::deque<tQueued> Queue;  // what the source holds, in the order it plays it
  bool FadeIn = false;    // the next buffer queued begins after a hole: it fades in
  bool AfterFade = false; // the channel's source still plays the fade of the sound before: the worker starts this one
  bool Ended = false;     // the last sample is queued
  // A piece shorter than a buffer is kept whole after its first pass and
  // repeated from here, so a short loop costs what a long one does.
  std::vector<int16_t> Piece;
  long PieceFrames = 0;   // frames of the pass under way, while they fit a buffer
  bool PieceWhole = false;
  size_t PieceAt = 0;     // the next value of Piece to play
};

namespace {

// About 93 ms at 44,100 Hz. A sound's queue holds two seconds at its own
// rate, so the source keeps playing while the worker waits for a processor
// on a busy machine. A sound starts with four buffers (a third of a second
// at 44,100 Hz, decoded by the caller), and the worker fills the rest at
// once, a buffer at a time, as the first ones play: a short wait for a
// processor right after a start would empty four buffers.
constexpr long BufferFrames = 4096;
constexpr double QueueSeconds = 2;
constexpr int StartBuffers = 4;
// The worker's rounds: every 10 ms, and every millisecond while a sound waits
// to start (for its synthesizer, or for the fade before it on its channel),
// so that it starts as soon as it can.
constexpr auto WorkerPeriod = std::chrono::milliseconds(10), StartingPeriod = std::chrono::milliseconds(1);
// A stop fades the sound out over this long from the sample the source plays,
// so the music ends without a click; the music that comes back after a hole
// fades in over as long.
constexpr double FadeSeconds = 0.01;
// Times a stop makes its fade again when the mixer moved on while it was made.
constexpr int FadeTries = 8;

// The buffers that hold QueueSeconds at Rate, and one more that plays while they are refilled.
int QueueBuffersAt(int Rate) { return static_cast<int>(std::ceil(QueueSeconds * Rate / BufferFrames)) + 1; }

struct tLibrary {
  // A program that ends without closing the library stops the worker here.
  ~tLibrary() {
    Watch.Stop();
    if (!Worker.joinable()) return;
    {
      std::lock_guard<std::mutex> Hold(Lock);
      Running = false;
    }
    Wake.notify_all();
    Worker.join();
  }
  std::mutex Lock;
  std::condition_variable Wake;
  std::condition_variable CallsDone;  // the worker waits on it while calls wait for the lock
  std::atomic<int> Calls{0};          // calls waiting for the lock
  std::thread Worker;
  bool Running = false;
  int MixRate = 44100;
  std::vector<QMusicSound*> Channels;  // the sound playing on each channel, or nil
  std::vector<ALuint> Sources;         // each channel's own OpenAL source
  tUnderrunWatch Watch;                // fades out a source about to run dry
  // Each channel's buffers of stopped sounds (and their fades), still queued
  // on its source while it plays a fade, deleted once the source has stopped.
  std::vector<std::vector<ALuint>> Retired;
  std::vector<int> Volumes;            // of each channel
  std::vector<bool> Absolute;          // whether the channel's volume ignores the master volume
  int MasterVolume = 255;
  int Error = QMUSIC_ERR_NONE;
  std::string Reason;  // the decoder's own reason for Error, or empty
};

tLibrary Library;

// The lock, taken by one of the library's calls: the worker lets the call in
// after the buffer it decodes, so a stop is heard at once however long the
// worker's round (a dense MIDI song on a busy machine takes a while a buffer).
struct tCall {
  tCall() {
    ++Library.Calls;
    Library.Lock.lock();
    --Library.Calls;
  }
  ~tCall() {
    Library.Lock.unlock();
    Library.CallsDone.notify_all();
  }
  tCall(const tCall&) = delete;
  tCall& operator=(const tCall&) = delete;
};

// In the worker: lets the calls waiting for the lock go first.
void LetCallsIn(std::unique_lock<std::mutex>& Hold) {
  Library.CallsDone.wait(Hold, [] { return Library.Calls == 0; });
}

// Detaches every buffer from Channel's stopped source and deletes the
// buffers of the sounds stopped on it. The source is rewound, so that the
// buffers queued next count as unplayed: a stopped source counts every
// buffer it holds as played.
void ReleaseChannel(int Channel) {
  alSourceRewind(Library.Sources[Channel]);
  alSourcei(Library.Sources[Channel], AL_BUFFER, 0);
  Library.Watch.Emptied(Channel);
  std::vector<ALuint>& Retired = Library.Retired[Channel];
  alDeleteBuffers(static_cast<ALsizei>(Retired.size()), Retired.data());
  Retired.clear();
}

bool SourcePlays(ALuint Source) {
  ALint State = 0;
  alGetSourcei(Source, AL_SOURCE_STATE, &State);
  return State == AL_PLAYING;
}

bool Fail(int Error, const std::string& Reason = "") {
  Library.Error = Error;
  Library.Reason = Reason;
  return false;
}

void ApplyVolume(QMusicSound* S) {
  const int Channel = S->Channel;
  float Gain = Library.Volumes[Channel] / 255.0f * S->SongVolume / 255.0f;
  if (!Library.Absolute[Channel]) Gain *= Library.MasterVolume / 255.0f;
  Library.Watch.SetGain(Channel, Gain);
}

// Up to Frames frames of S into Out from its decoder, noting them in S's
// piece while the pass under way fits a buffer.
long Decode(QMusicSound* S, int16_t* Out, long Frames) {
  const long Got = S->Decoder->Read(Out, Frames);
  const int Channels = S->Decoder->Channels;
  S->PieceFrames += Got;
  if (S->PieceFrames <= BufferFrames) S->Piece.insert(S->Piece.end(), Out, Out + Got * Channels);
  return Got;
}

// The next Frames frames of a looping S into Out, repeating its piece from
// memory once the piece is known to be short; fewer when it cannot start again.
long DecodeLooped(QMusicSound* S, int16_t* Out, long Frames) {
  const size_t Values = static_cast<size_t>(Frames) * S->Decoder->Channels;
  if (S->PieceWhole) {
    for (size_t I = 0; I < Values; ++I, S->PieceAt = (S->PieceAt + 1) % S->Piece.size()) Out[I] = S->Piece[S->PieceAt];
    return Frames;
  }
  long Got = Decode(S, Out, Frames);
  while (Got < Frames) {
    // The end of a pass: a piece that gave nothing is over for good.
    if (S->PieceFrames == 0) break;
    if (S->PieceFrames <= BufferFrames) {
      S->PieceWhole = true;
      S->PieceAt = 0;
      return Got + DecodeLooped(S, Out + Got * S->Decoder->Channels, Frames - Got);
    }
    S->Piece.clear();
    S->PieceFrames = 0;
    if (!S->Decoder->Loop()) break;
    Got += Decode(S, Out + Got * S->Decoder->Channels, Frames - Got);
  }
  return Got;
}

// Decodes the next buffer of S into Buffer and queues it; false at the end
// of a sound that does not loop (or that cannot start again).
bool QueueNext(QMusicSound* S, ALuint Buffer) {
  tDecoder& D = *S->Decoder;
  // Stereo for every sound: twice the frames, so a mono one can be spread.
  std::vector<int16_t> Samples(static_cast<size_t>(BufferFrames) * 2);
  const long Got = S->Loop ? DecodeLooped(S, Samples.data(), BufferFrames) : D.Read(Samples.data(), BufferFrames);
  if (Got == 0) return false;
  // OpenAL pans a mono source to both speakers at less than its level (4.7 dB
  // below a stereo one): mono music is played as stereo of the same sound
  // on both sides, at the loudness of stereo music.
  if (D.Channels == 1)
    for (long I = Got; I-- > 0;) Samples[2 * I] = Samples[2 * I + 1] = Samples[I];
  Samples.resize(static_cast<size_t>(Got) * 2);
  if (S->FadeIn) {
    // A straight line up from silence, as a stop's fade goes down.
    const long Frames = std::min(Got, std::lround(FadeSeconds * D.Rate));
    for (long I = 0; I < Frames; ++I) {
      const float Gain = static_cast<float>(I + 1) / static_cast<float>(Frames + 1);
      for (long C = 0; C < 2; ++C) Samples[2 * I + C] = static_cast<int16_t>(std::lround(Samples[2 * I + C] * Gain));
    }
    S->FadeIn = false;
  }
  alBufferData(Buffer, AL_FORMAT_STEREO16, Samples.data(), static_cast<ALsizei>(Got * 4), D.Rate);
  Library.Watch.Queue(S->Channel, Buffer, Got, D.Rate);
  S->Queue.push_back({Buffer, std::move(Samples)});
  return Got == BufferFrames || S->Loop;
}

// Refills one buffer S has played, or else fills one it has not queued yet,
// and keeps its source going; a sound that waited for what it needs starts
// once it has it. True when S has more buffers to fill now.
bool Service(QMusicSound* S) {
  if (S->Decoder->Waiting()) return false;
  if (S->AfterFade) {
    if (SourcePlays(S->Source)) return false;
    ReleaseChannel(S->Channel);  // the fade, played
    S->AfterFade = false;
  }
  if (S->Decoder->Failure.Code != QMUSIC_ERR_NONE) {
    // What it waited for did not come: it plays nothing, and the error says why (once).
    Fail(S->Decoder->Failure.Code, S->Decoder->Failure.Reason);
    S->Decoder->Failure = {};
    S->Ended = true;
    Library.Watch.Unwatch(S->Channel);
  }
  // What is queued of a sound that ended plays to its end.
  if (S->Ended) return false;
  // Read before the buffers played: a source that has stopped stays stopped
  // until it is played here.
  const bool Dry = !SourcePlays(S->Source);
  ALint Processed = 0;
  alGetSourcei(S->Source, AL_BUFFERS_PROCESSED, &Processed);
  if (Dry && Processed > 0) {
    // The source ran dry before the worker came back, and played every
    // buffer it holds. A stopped source plays again from the first buffer it
    // holds, which was heard: all of them come off it, and the sound goes on
    // from the sample after the last one heard, faded in.
    std::vector<ALuint> Played(static_cast<size_t>(Processed));
    long Frames = 0;
    for (const tQueued& Q : S->Queue) Frames += static_cast<long>(Q.Samples.size() / 2);
    Library.Watch.Unqueue(S->Channel, Played.data(), Processed, Frames);
    alSourceRewind(S->Source);
    S->Free.insert(S->Free.end(), Played.begin(), Played.end());
    S->Queue.clear();
    S->FadeIn = true;
    Processed = 0;
  } else if (Processed > 0) {
    ALuint Buffer = 0;
    Library.Watch.Unqueue(S->Channel, &Buffer, 1, static_cast<long>(S->Queue.front().Samples.size() / 2));
    S->Queue.pop_front();
    S->Free.push_back(Buffer);
    --Processed;
  }
  if (!S->Free.empty()) {
    const ALuint Buffer = S->Free.back();
    S->Free.pop_back();
    S->Ended = !QueueNext(S, Buffer);
    if (S->Ended) Library.Watch.Unwatch(S->Channel);  // its end plays as it is
  }
  // A source that waits plays once it holds as much as a start gives it.
  const bool Enough = S->Queue.size() >= static_cast<size_t>(StartBuffers) || S->Ended || S->Free.empty();
  if (Dry && !S->Queue.empty() && Enough) Library.Watch.Play(S->Channel, !S->Ended);
  return !S->Ended && (Processed > 0 || !S->Free.empty());
}

// Each round refills every buffer played and fills those not queued yet, a
// buffer of each sound at a time, letting the calls that wait go first
// after each.
// Music is made as it plays: a worker that waits behind other programs'
// work leaves a hole or starts a song late. It asks for a higher priority
// than the program's other threads where the system grants one (to root, or
// to users given a nice limit, as audio set-ups do); elsewhere it keeps the
// program's own.
void RaiseWorkerPriority() {
  constexpr int WorkerNiceness = -10;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), WorkerNiceness);
}

void WorkerLoop() {
  RaiseWorkerPriority();
  std::unique_lock<std::mutex> Hold(Library.Lock);
  while (Library.Running) {
    for (bool More = true; More && Library.Running;) {
      More = false;
      for (size_t Channel = 0; Channel < Library.Channels.size() && Library.Running; ++Channel) {
        if (QMusicSound* S = Library.Channels[Channel]) More |= Service(S);
        else if (!Library.Retired[Channel].empty() && !SourcePlays(Library.Sources[Channel]))
          ReleaseChannel(static_cast<int>(Channel));  // a fade played, and no sound after it
        LetCallsIn(Hold);
      }
    }
    const bool Starting = std::any_of(Library.Channels.begin(), Library.Channels.end(), [](QMusicSound* S) {
      return S && (S->AfterFade || (S->Queue.empty() && !S->Ended));
    });
    Library.Wake.wait_for(Hold, Starting ? StartingPeriod : WorkerPeriod, [] { return !Library.Running; });
  }
}

// Starts S on Channel (-1: the first free one); the channel, or -1.
int Start(QMusicSound* S, int Channel) {
  if (!Library.Running) return Fail(QMUSIC_ERR_UNINITIALIZED), -1;
  if (!S) return Fail(QMUSIC_ERR_INVALID_PARAM), -1;
  auto& Channels = Library.Channels;
  if (Channel == -1) Channel = static_cast<int>(std::find(Channels.begin(), Channels.end(), nullptr) - Channels.begin());
  if (Channel < 0 || Channel >= static_cast<int>(Channels.size())) return Fail(QMUSIC_ERR_CHANNEL_ALLOC), -1;
  if (S->Channel >= 0 || Channels[Channel]) return Fail(QMUSIC_ERR_CHANNEL_ALLOC), -1;
  alGetError();
  // A song waiting for its sound font has the library's rate already.
  S->Buffers.assign(QueueBuffersAt(S->Decoder->Rate), 0);
  alGenBuffers(static_cast<ALsizei>(S->Buffers.size()), S->Buffers.data());
  if (alGetError() != AL_NO_ERROR) return Fail(QMUSIC_ERR_OUTPUT), -1;
  S->Source = Library.Sources[Channel];
  S->Channel = Channel;
  // Played again, a piece starts from its first sample.
  S->PieceAt = 0;
  if (!S->PieceWhole) {
    S->Piece.clear();
    S->PieceFrames = 0;
  }
  S->Ended = false;
  Channels[Channel] = S;
  ApplyVolume(S);
  // A sound that waits (a MIDI song for its sound font, or the fade of the
  // sound before on its channel) is started by the worker.
  S->Free.assign(S->Buffers.rbegin(), S->Buffers.rend());
  S->Queue.clear();
  S->FadeIn = false;
  S->AfterFade = SourcePlays(S->Source);
  if (!S->AfterFade) ReleaseChannel(Channel);  // a fade played to its end
  if (S->AfterFade || S->Decoder->Waiting()) return Channel;
  for (int I = 0; I < StartBuffers && !S->Ended; ++I) {
    S->Ended = !QueueNext(S, S->Free.back());
    S->Free.pop_back();
  }
  Library.Watch.Play(Channel, !S->Ended);
  return Channel;
}

// The FadeSeconds of S's queued samples from frame Offset of its queue on,
// faded to silence (fewer when the queue ends before).
std::vector<int16_t> FadeFrom(const QMusicSound* S, size_t Offset) {
  std::vector<int16_t> Fade;
  const size_t Wanted = 2 * static_cast<size_t>(std::lround(FadeSeconds * S->Decoder->Rate));
  size_t Skip = 2 * Offset;
  for (const tQueued& Q : S->Queue) {
    if (Fade.size() >= Wanted) break;
    if (Skip >= Q.Samples.size()) {
      Skip -= Q.Samples.size();
      continue;
    }
    const size_t Take = std::min(Q.Samples.size() - Skip, Wanted - Fade.size());
    Fade.insert(Fade.end(), Q.Samples.begin() + static_cast<long>(Skip), Q.Samples.begin() + static_cast<long>(Skip + Take));
    Skip = 0;
  }
  // A straight line from full level down to silence after the last frame.
  const size_t Frames = Fade.size() / 2;
  for (size_t I = 0; I < Frames; ++I) {
    const float Gain = static_cast<float>(Frames - I) / static_cast<float>(Frames + 1);
    for (size_t C = 0; C < 2; ++C) Fade[2 * I + C] = static_cast<int16_t>(std::lround(Fade[2 * I + C] * Gain));
  }
  return Fade;
}

// The frame of its queue that S's source plays (AL_SAMPLE_OFFSET counts from
// the first buffer queued); -1 when it plays nothing.
long PlayedFrame(const QMusicSound* S) {
  ALint Offset = 0;
  alGetSourcei(S->Source, AL_SAMPLE_OFFSET, &Offset);
  return SourcePlays(S->Source) ? Offset : -1;
}

// Fades the playing S out from the frame its source plays, without stopping
// the source: the fade is queued behind S's queue and the source jumps to it.
// The mixer goes on between two calls here; a jump made as one call, right
// after the frame it starts from was read again unchanged, plays the fade
// from the very frame the mixer would have played next, so nothing is
// heard twice or left out. False when the source plays nothing.
bool FadeOut(QMusicSound* S) {
  size_t Queued = 0;  // frames of the buffers on the source
  for (const tQueued& Q : S->Queue) Queued += Q.Samples.size() / 2;
  for (int Try = 0; Try < FadeTries; ++Try) {
    const long From = PlayedFrame(S);
    if (From < 0) return false;
    const std::vector<int16_t> Fade = FadeFrom(S, static_cast<size_t>(From));
    if (Fade.empty()) return false;
    ALuint Buffer = 0;
    alGenBuffers(1, &Buffer);
    alBufferData(Buffer, AL_FORMAT_STEREO16, Fade.data(), static_cast<ALsizei>(Fade.size() * 2), S->Decoder->Rate);
    alSourceQueueBuffers(S->Source, 1, &Buffer);
    Library.Retired[S->Channel].push_back(Buffer);
    // The fade starts where the queue held before it ends.
    if (PlayedFrame(S) == From) {
      alSourcei(S->Source, AL_SAMPLE_OFFSET, static_cast<ALint>(Queued));
      return true;
    }
    Queued += Fade.size() / 2;  // the mixer moved on: this fade is passed over
  }
  return false;
}

void Stop(QMusicSound* S) {
  if (S->Channel < 0) return;
  Library.Watch.Unwatch(S->Channel);
  std::vector<ALuint>& Retired = Library.Retired[S->Channel];
  Retired.insert(Retired.end(), S->Buffers.begin(), S->Buffers.end());
  S->Buffers.clear();
  S->Free.clear();
  // A sound that has not started yet leaves the fade of the one before
  // playing; one whose source plays fades out, its buffers deleted after the
  // fade; one whose source ran dry, or that cannot fade, stops at once.
  if (!S->AfterFade && !FadeOut(S)) {
    alSourceStop(S->Source);
    ReleaseChannel(S->Channel);
  }
  S->AfterFade = false;
  S->Queue.clear();
  S->Source = 0;
  Library.Channels[S->Channel] = nullptr;
  S->Channel = -1;
}

// Waits while a channel's source plays the fade of a sound stopped on it, so
// that a close (the program's quit) ends the music as a stop does rather
// than cutting it: the mixer plays a fade within a few of its updates. A
// source that never ends its fade (a device that stopped mixing) is waited
// for no longer than a fade's length many times over.
void WaitForFades() {
  constexpr auto Poll = std::chrono::milliseconds(1);
  const auto Until = std::chrono::steady_clock::now() + std::chrono::duration<double>(FadeSeconds * 30);
  for (size_t Channel = 0; Channel < Library.Sources.size(); ++Channel)
    while (!Library.Retired[Channel].empty() && SourcePlays(Library.Sources[Channel]) &&
           std::chrono::steady_clock::now() < Until)
      std::this_thread::sleep_for(Poll);
}

// How much the current context's device mixes at a time (OpenAL Soft's
// wave writer: 1024 frames at 44,100 Hz, 23 ms).
double MixerUpdateSeconds() {
  ALCdevice* Device = alcGetContextsDevice(alcGetCurrentContext());
  ALCint Updates = 0;  // a second
  alcGetIntegerv(Device, ALC_REFRESH, 1, &Updates);
  return Updates > 0 ? 1.0 / Updates : 0.025;
}

bool SetChannelVolume(int Channel, int Volume, bool Absolute) {
  if (Channel < 0 || Channel >= static_cast<int>(Library.Volumes.size())) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Library.Volumes[Channel] = std::clamp(Volume, 0, 255);
  Library.Absolute[Channel] = Absolute;
  if (QMusicSound* S = Library.Channels[Channel]) ApplyVolume(S);
  return true;
}

}  // namespace

extern "C" {

float QMusic_GetVersion(void) { return QMUSIC_VERSION; }

int QMusic_Init(int MixRate, int MaxChannels, unsigned Flags) {
  tCall Hold;
  if (Library.Running || !alcGetCurrentContext() || MixRate <= 0 || MaxChannels <= 0) return Fail(QMUSIC_ERR_INIT);
  alGetError();
  Library.Sources.assign(MaxChannels, 0);
  alGenSources(MaxChannels, Library.Sources.data());
  if (alGetError() != AL_NO_ERROR) return Fail(QMUSIC_ERR_OUTPUT, "no source for each of the channels");
  // Music is not placed in space: it plays where the listener is.
  for (ALuint Source : Library.Sources) alSourcei(Source, AL_SOURCE_RELATIVE, AL_TRUE);
  Library.Watch.Start(Library.Sources, MixerUpdateSeconds());
  Library.Retired.assign(MaxChannels, {});
  PrepareSynthesizer(MixRate);
  Library.MixRate = MixRate;
  Library.Channels.assign(MaxChannels, nullptr);
  Library.Volumes.assign(MaxChannels, 255);
  Library.Absolute.assign(MaxChannels, false);
  Library.MasterVolume = 255;
  // A new start has no error of the run before.
  Library.Error = QMUSIC_ERR_NONE;
  Library.Reason.clear();
  Library.Running = true;
  Library.Worker = std::thread(WorkerLoop);
  return true;
}

void QMusic_Close(void) {
  {
    tCall Hold;
    if (!Library.Running) return;
    Library.Running = false;
    for (QMusicSound* S : Library.Channels)
      if (S) Stop(S);
    WaitForFades();
    Library.Watch.Stop();
    for (size_t Channel = 0; Channel < Library.Sources.size(); ++Channel) {
      alSourceStop(Library.Sources[Channel]);
      ReleaseChannel(static_cast<int>(Channel));
    }
    alDeleteSources(static_cast<ALsizei>(Library.Sources.size()), Library.Sources.data());
    Library.Sources.clear();
  }
  Library.Wake.notify_all();
  Library.Worker.join();
  FinishLoadingSynthesizer();
}

int QMusic_GetError(void) {
  tCall Hold;
  return Library.Error;
}

const char* QMusic_GetErrorReason(void) {
  tCall Hold;
  return Library.Reason.c_str();
}

const char* QMusic_GetSoundFont(void) {
  static std::string Path;
  tCall Hold;
  const tSoundFont Font = FindSoundFont();
  if (!Font.Found) return Fail(QMUSIC_ERR_SOUND_FONT, Font.Path), nullptr;
  if (const std::string Fault = SoundFontFaultAtOnce(Font.Path); !Fault.empty())
    return Fail(QMUSIC_ERR_SOUND_FONT_BAD, Font.Path + ": " + Fault), nullptr;
  Path = Font.Path;
  return Path.c_str();
}

const char* QMusic_ErrorString(int Error) {
  switch (Error) {
    case QMUSIC_ERR_NONE: return "No errors";
    case QMUSIC_ERR_UNINITIALIZED: return "The music library has not been initialised";
    case QMUSIC_ERR_INIT: return "Error initialising output device";
    case QMUSIC_ERR_FILE_NOTFOUND: return "File not found";
    case QMUSIC_ERR_FILE_FORMAT: return "Unknown file format";
    case QMUSIC_ERR_FILE_BAD: return "Error loading file";
    case QMUSIC_ERR_SOUND_FONT: return "The General MIDI sound font is missing";
    case QMUSIC_ERR_SOUND_FONT_BAD: return "The General MIDI sound font cannot be read";
    case QMUSIC_ERR_CHANNEL_ALLOC: return "Failed to allocate a new channel";
    case QMUSIC_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function";
    case QMUSIC_ERR_OUTPUT: return "The output refused a source or a buffer";
  }
  return "Unknown error";
}

QMUSIC_STREAM* QMusic_Stream_Open(const char* FileName, unsigned Mode, int Offset, int Length) {
  tCall Hold;
  if (!Library.Running) return Fail(QMUSIC_ERR_UNINITIALIZED), nullptr;
  if (!FileName || Offset != 0 || Length != 0) return Fail(QMUSIC_ERR_INVALID_PARAM), nullptr;
  tOpenError Error;
  std::unique_ptr<tDecoder> Decoder = OpenStreamDecoder(FileName, Error);
  if (!Decoder) return Fail(Error.Code, Error.Reason), nullptr;
  auto* S = new QMusicSound;
  S->Decoder = std::move(Decoder);
  S->Loop = (Mode & QMUSIC_LOOP_NORMAL) != 0;
  return S;
}

int QMusic_Stream_Play(int Channel, QMUSIC_STREAM* Stream) {
  tCall Hold;
  return Start(Stream, Channel);
}

int QMusic_Stream_Close(QMUSIC_STREAM* Stream) {
  tCall Hold;
  if (!Stream) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Stop(Stream);
  delete Stream;
  return true;
}

void QMusic_SetSFXMasterVolume(int Volume) {
  tCall Hold;
  Library.MasterVolume = std::clamp(Volume, 0, 255);
  for (QMusicSound* S : Library.Channels)
    if (S) ApplyVolume(S);
}

int QMusic_SetVolume(int Channel, int Volume) {
  tCall Hold;
  return SetChannelVolume(Channel, Volume, false);
}

int QMusic_SetVolumeAbsolute(int Channel, int Volume) {
  tCall Hold;
  return SetChannelVolume(Channel, Volume, true);
}

QMUSIC_MODULE* QMusic_LoadSong(const char* FileName) {
  tCall Hold;
  if (!Library.Running) return Fail(QMUSIC_ERR_UNINITIALIZED), nullptr;
  if (!FileName) return Fail(QMUSIC_ERR_INVALID_PARAM), nullptr;
  tOpenError Error;
  std::unique_ptr<tDecoder> Decoder = OpenSongDecoder(FileName, Library.MixRate, Error);
  if (!Decoder) return Fail(Error.Code, Error.Reason), nullptr;
  auto* S = new QMusicSound;
  S->Decoder = std::move(Decoder);
  S->Loop = true;
  return S;
}

int QMusic_PlaySong(QMUSIC_MODULE* Module) {
  tCall Hold;
  if (Module && Module->Channel >= 0) return true;  // playing already
  return Start(Module, -1) >= 0;
}

int QMusic_StopSong(QMUSIC_MODULE* Module) {
  tCall Hold;
  if (!Module) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Stop(Module);
  // Played again, the song starts from its beginning.
  return Module->Decoder->Rewind() || Fail(QMUSIC_ERR_FILE_BAD);
}

int QMusic_FreeSong(QMUSIC_MODULE* Module) {
  tCall Hold;
  if (!Module) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Stop(Module);
  delete Module;
  return true;
}

int QMusic_SetMasterVolume(QMUSIC_MODULE* Module, int Volume) {
  tCall Hold;
  if (!Module) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Module->SongVolume = std::clamp(Volume, 0, 255);
  if (Module->Channel >= 0) ApplyVolume(Module);
  return true;
}

}  // extern "C"
