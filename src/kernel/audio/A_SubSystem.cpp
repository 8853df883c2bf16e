/*
 * Runs two separate sound paths: OpenAL sources for effects and the dynamically loaded music
 * library for music. Init opens the device, makes its context current, then loads, checks and
 * starts the music library; a failed Guard on the way reports through the logger. CreateSource
 * joins a new tSource to a waveform obtained from Resources by file name, while PlayModule lets
 * the linker choose a player class for the file. Stream holds the single player in use, and Done
 * takes everything down in reverse order.
 */
#include "A_SubSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "A_MusicLibrary.h"
#include "A_Source.h"
#include "A_StreamPlayer.h"
#include "A_WaveformBuffer.h"
#include "Globals.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_ResourcesManager.h"
#include "Utils.h"

Q_DEFINE_CLASS(tAudioSystem, tAudioSubSystem)

namespace {

// The oldest music library whose calls behave as the players expect.
constexpr float MusicLibraryVersion = 3.73f;
constexpr int MusicMixRate = 44100;

// alGetString returns null on an error, for example with no current context, and a std::string
// must not be built from null.
std::string ALText(ALenum Name) {
  const ALchar* Text = alGetString(Name);
  return Text ? Text : "";
}

}  // namespace

void tAudioSystem::Init() {
  tProcScope Trail("tAudioSystem.Init()");
  tAudioSubSystem::Init();
  // A null name asks OpenAL for its default device.
  Device = alcOpenDevice(nullptr);
  // Met however the game is started (the launcher, a script, by hand), so the
  // way to play without a sound device is told here.
  Logger->Guard(Device, "Unable to open OpenAL device: no sound device was found. To play without sound, clear "
                        "\"Enable sound\" in the launcher (data/system/launcher), or set Audio=tNullAudioSubSystem "
                        "in section [Core] of data/StdConfig/engine.ini.");
  Context = alcCreateContext(Device, nullptr);
  Logger->Guard(Context, "Unable to create OpenAL context");
  // The context must be current before the version queries below and before any source or buffer
  // is made.
  Logger->Guard(alcMakeContextCurrent(Context) == ALC_TRUE, "Unable to select OpenAL context");
  Logger->Log("OpenAL version   : " + GetALVersion());
  Logger->Log("OpenAL vendor    : " + GetALVendor());
  Logger->Log("OpenAL renderer  : " + GetALRenderer());
  Logger->Log("OpenAL extensions: ");
  Logger->LogP(GetALExtensions().c_str());
  Stream = nullptr;
  Logger->Guard(MusicLibrary.Load(MusicLibraryPath), "Failed to load FMOD from ", MusicLibraryName);
  const float Version = MusicLibrary.GetVersion();
  Logger->Guard(Version >= MusicLibraryVersion, "You are using FMOD version ", GLD2Str(Version, 3),
                ".  You should be using version ", GLD2Str(MusicLibraryVersion, 3));
  Logger->Guard(MusicLibrary.Init(MusicMixRate, MusicChannels, 0), "Failed to init FMOD");
  // MIDI music needs the sound font: without it every other kind still plays.
  if (const char* SoundFont = MusicLibrary.GetSoundFont())
    Logger->Log(std::string("General MIDI sound font: ") + SoundFont);
  else
    Logger->Log(MusicLibrary.ErrorText());
}

void tAudioSystem::Done() {
  tProcScope Trail("tAudioSystem.Done()");
  // The player's Done still calls the music library, so the music has to stop before Close, and
  // Close has to run before Unload clears the pointers.
  StopModule();
  if (MusicLibrary.IsLoaded()) {
    MusicLibrary.Close();
    MusicLibrary.Unload();
  }
  // A context should not be destroyed while current, and the device can be closed only after its
  // contexts are gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
  tAudioSubSystem::Done();
}

tAudioSource* tAudioSystem::CreateSource(const std::string& FileName) {
  auto* Source = NewObject<tSource>();
  Source->AttachWaveform(static_cast<tWaveformResource*>(Resources->LoadWaveform(FileName)));
  return Source;
}

tWaveformResource* tAudioSystem::CreateWaveform() { return NewObject<tWaveformBuffer>(); }

void tAudioSystem::PlayModule(const std::string& FileName) {
  tProcScope Trail("tAudioSystem.PlayModule(" + FileName + ")");
  // The old player goes first, so two pieces never play together and Stream never loses a player
  // it owns.
  StopModule();
  tQClass Player;
  // Player receives the class found among the tStreamPlayer family, such as tOGGPlayer for an .OGG
  // file.
  Linker->FindFileLoader("tStreamPlayer", FileName, Player);
  Stream = static_cast<tStreamPlayer*>(tQObject::Instantiate(Player, ""));
  Stream->Play(FileName);
}

void tAudioSystem::StopModule() {
  // Calling this with no music is harmless, which PlayModule and Done rely on.
  if (Stream) DisposeObject(Stream);
}

std::string tAudioSystem::GetALVersion() { return ALText(AL_VERSION); }
std::string tAudioSystem::GetALVendor() { return ALText(AL_VENDOR); }
std::string tAudioSystem::GetALRenderer() { return ALText(AL_RENDERER); }
std::string tAudioSystem::GetALExtensions() { return ALText(AL_EXTENSIONS); }
