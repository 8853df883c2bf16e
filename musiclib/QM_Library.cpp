// The music library's state and its calls (QMusic.h). Each playing sound owns
// an OpenAL source fed with a queue of buffers; a worker thread refills the
// buffers the source has played. Every call and the worker take one lock, so
// the caller's thread and the worker never see a sound half changed.
#include <AL/al.h>
#include <AL/alc.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "QM_Decoders.h"
#include "QMusic.h"

#ifndef QMUSIC_VERSION
#define QMUSIC_VERSION 3.73f
#endif

struct QMusicSound {
  std::unique_ptr<tDecoder> Decoder;
  bool Loop = false;
  int Channel = -1;       // while playing
  int SongVolume = 255;   // a song's own master volume
  ALuint Source = 0;
  ALuint Buffers[4] = {};
  bool Ended = false;     // the last sample is queued
};

namespace {

constexpr long BufferFrames = 4096;  // about 93 ms at 44,100 Hz: the queue holds about a third of a second
constexpr auto WorkerPeriod = std::chrono::milliseconds(10);

struct tLibrary {
  std::mutex Lock;
  std::condition_variable Wake;
  std::thread Worker;
  bool Running = false;
  int MixRate = 44100;
  std::vector<QMusicSound*> Channels;  // the sound playing on each channel, or nil
  std::vector<int> Volumes;            // of each channel
  std::vector<bool> Absolute;          // whether the channel's volume ignores the master volume
  int MasterVolume = 255;
  int Error = QMUSIC_ERR_NONE;
};

tLibrary Library;

// A process that forks while the worker holds the lock would leave its child a
// lock nobody can release (the worker does not exist there): the lock is taken
// across the fork, so both sides start with it free.
void LockForFork() { Library.Lock.lock(); }
void UnlockAfterFork() { Library.Lock.unlock(); }

bool Fail(int Error) {
  Library.Error = Error;
  return false;
}

void ApplyVolume(QMusicSound* S) {
  const int Channel = S->Channel;
  float Gain = Library.Volumes[Channel] / 255.0f * S->SongVolume / 255.0f;
  if (!Library.Absolute[Channel]) Gain *= Library.MasterVolume / 255.0f;
  alSourcef(S->Source, AL_GAIN, Gain);
}

// Decodes the next buffer of S into Buffer and queues it; false at the end
// of a sound that does not loop (or that cannot start again).
bool QueueNext(QMusicSound* S, ALuint Buffer) {
  tDecoder& D = *S->Decoder;
  std::vector<int16_t> Samples(static_cast<size_t>(BufferFrames) * D.Channels);
  long Got = D.Read(Samples.data(), BufferFrames);
  // At the end a looping sound starts again; a piece that gives nothing
  // right after its start is over for good.
  if (Got < BufferFrames && S->Loop) {
    while (Got < BufferFrames && D.Rewind()) {
      const long More = D.Read(Samples.data() + Got * D.Channels, BufferFrames - Got);
      if (More == 0) break;
      Got += More;
    }
  }
  if (Got == 0) return false;
  const ALenum Format = D.Channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(Buffer, Format, Samples.data(), static_cast<ALsizei>(Got * D.Channels * 2), D.Rate);
  alSourceQueueBuffers(S->Source, 1, &Buffer);
  return Got == BufferFrames || S->Loop;
}

// Refills the buffers S has played and keeps its source going.
void Service(QMusicSound* S) {
  ALint Processed = 0;
  alGetSourcei(S->Source, AL_BUFFERS_PROCESSED, &Processed);
  while (Processed-- > 0 && !S->Ended) {
    ALuint Buffer = 0;
    alSourceUnqueueBuffers(S->Source, 1, &Buffer);
    S->Ended = !QueueNext(S, Buffer);
  }
  ALint State = 0, Queued = 0;
  alGetSourcei(S->Source, AL_SOURCE_STATE, &State);
  alGetSourcei(S->Source, AL_BUFFERS_QUEUED, &Queued);
  // The queue ran dry before the worker came back: go on from here.
  if (State != AL_PLAYING && Queued > 0 && !S->Ended) alSourcePlay(S->Source);
}

void WorkerLoop() {
  std::unique_lock<std::mutex> Hold(Library.Lock);
  while (Library.Running) {
    for (QMusicSound* S : Library.Channels)
      if (S) Service(S);
    Library.Wake.wait_for(Hold, WorkerPeriod, [] { return !Library.Running; });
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
  alGenSources(1, &S->Source);
  if (alGetError() != AL_NO_ERROR) return Fail(QMUSIC_ERR_OUTPUT), -1;
  alGenBuffers(4, S->Buffers);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &S->Source);
    S->Source = 0;
    return Fail(QMUSIC_ERR_OUTPUT), -1;
  }
  // Music is not placed in space: it plays where the listener is.
  alSourcei(S->Source, AL_SOURCE_RELATIVE, AL_TRUE);
  S->Channel = Channel;
  S->Ended = false;
  Channels[Channel] = S;
  ApplyVolume(S);
  for (ALuint Buffer : S->Buffers)
    if (!S->Ended) S->Ended = !QueueNext(S, Buffer);
  alSourcePlay(S->Source);
  return Channel;
}

void Stop(QMusicSound* S) {
  if (S->Channel < 0) return;
  alSourceStop(S->Source);
  alSourcei(S->Source, AL_BUFFER, 0);  // unqueues every buffer
  alDeleteSources(1, &S->Source);
  alDeleteBuffers(4, S->Buffers);
  S->Source = 0;
  Library.Channels[S->Channel] = nullptr;
  S->Channel = -1;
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
  static const bool ForkSafe = pthread_atfork(LockForFork, UnlockAfterFork, UnlockAfterFork) == 0;
  (void)ForkSafe;
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (Library.Running || !alcGetCurrentContext() || MixRate <= 0 || MaxChannels <= 0) return Fail(QMUSIC_ERR_INIT);
  Library.MixRate = MixRate;
  Library.Channels.assign(MaxChannels, nullptr);
  Library.Volumes.assign(MaxChannels, 255);
  Library.Absolute.assign(MaxChannels, false);
  Library.MasterVolume = 255;
  Library.Running = true;
  Library.Worker = std::thread(WorkerLoop);
  return true;
}

void QMusic_Close(void) {
  {
    std::lock_guard<std::mutex> Hold(Library.Lock);
    if (!Library.Running) return;
    Library.Running = false;
    for (QMusicSound* S : Library.Channels)
      if (S) Stop(S);
  }
  Library.Wake.notify_all();
  Library.Worker.join();
}

int QMusic_GetError(void) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  return Library.Error;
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
    case QMUSIC_ERR_CHANNEL_ALLOC: return "Failed to allocate a new channel";
    case QMUSIC_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function";
    case QMUSIC_ERR_OUTPUT: return "The output refused a source or a buffer";
  }
  return "Unknown error";
}

QMUSIC_STREAM* QMusic_Stream_Open(const char* FileName, unsigned Mode, int Offset, int Length) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (!Library.Running) return Fail(QMUSIC_ERR_UNINITIALIZED), nullptr;
  if (!FileName || Offset != 0 || Length != 0) return Fail(QMUSIC_ERR_INVALID_PARAM), nullptr;
  int Error = QMUSIC_ERR_NONE;
  std::unique_ptr<tDecoder> Decoder = OpenStreamDecoder(FileName, Error);
  if (!Decoder) return Fail(Error), nullptr;
  auto* S = new QMusicSound;
  S->Decoder = std::move(Decoder);
  S->Loop = (Mode & QMUSIC_LOOP_NORMAL) != 0;
  return S;
}

int QMusic_Stream_Play(int Channel, QMUSIC_STREAM* Stream) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  return Start(Stream, Channel);
}

int QMusic_Stream_Close(QMUSIC_STREAM* Stream) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (!Stream) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Stop(Stream);
  delete Stream;
  return true;
}

void QMusic_SetSFXMasterVolume(int Volume) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  Library.MasterVolume = std::clamp(Volume, 0, 255);
  for (QMusicSound* S : Library.Channels)
    if (S) ApplyVolume(S);
}

int QMusic_SetVolume(int Channel, int Volume) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  return SetChannelVolume(Channel, Volume, false);
}

int QMusic_SetVolumeAbsolute(int Channel, int Volume) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  return SetChannelVolume(Channel, Volume, true);
}

QMUSIC_MODULE* QMusic_LoadSong(const char* FileName) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (!Library.Running) return Fail(QMUSIC_ERR_UNINITIALIZED), nullptr;
  if (!FileName) return Fail(QMUSIC_ERR_INVALID_PARAM), nullptr;
  int Error = QMUSIC_ERR_NONE;
  std::unique_ptr<tDecoder> Decoder = OpenSongDecoder(FileName, Library.MixRate, Error);
  if (!Decoder) return Fail(Error), nullptr;
  auto* S = new QMusicSound;
  S->Decoder = std::move(Decoder);
  S->Loop = true;
  return S;
}

int QMusic_PlaySong(QMUSIC_MODULE* Module) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (Module && Module->Channel >= 0) return true;  // playing already
  return Start(Module, -1) >= 0;
}

int QMusic_StopSong(QMUSIC_MODULE* Module) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (!Module) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Stop(Module);
  // Played again, the song starts from its beginning.
  return Module->Decoder->Rewind() || Fail(QMUSIC_ERR_FILE_BAD);
}

int QMusic_FreeSong(QMUSIC_MODULE* Module) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (!Module) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Stop(Module);
  delete Module;
  return true;
}

int QMusic_SetMasterVolume(QMUSIC_MODULE* Module, int Volume) {
  std::lock_guard<std::mutex> Hold(Library.Lock);
  if (!Module) return Fail(QMUSIC_ERR_INVALID_PARAM);
  Module->SongVolume = std::clamp(Volume, 0, 255);
  if (Module->Channel >= 0) ApplyVolume(Module);
  return true;
}

}  // extern "C"
