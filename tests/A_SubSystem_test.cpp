// The OpenAL audio subsystem on OpenAL Soft (its null output unless the
// caller chose another): sources sharing the buffers the resources manager
// loads through the WAV loader, the source limit, buffers disposed before
// the sources playing them, the music library's start-up checks and the
// music players chosen by extension.
#include "A_SubSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "A_Announcer.h"
#include "A_Module.h"
#include "A_MusicLibrary.h"
#include "A_PCM.h"
#include "A_Source.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "FluidSynthReference.h"
#include "RS_ResourcesManager.h"
#include "RunsAlone.h"
#include "TestData.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestMusicLibrary.h"
#include "TestMusicFiles.h"
#include "Utils.h"
#include "WaveAnalysis.h"
#include "WorldTestClasses.h"

// Run alone: it measures how soon a song starts, to 50 ms. The second of the
// song that the synthesizer renders ahead to set its gain costs 14-22 ms of a
// processor: beside processes of the worker's own priority filling its
// processors (two cores, eight busy loops) it took 50-90 ms, and with the
// worker's raised priority (granted to root) 7 ms.
RUNS_ALONE("MusicPlayback.AMIDISongThatReplacesAnotherStartsAtOnce");

namespace {

// The Ogg file that the music tests loop: a 0.3 s tone of 440 Hz, then 0.2 s of silence.
std::string ToneOGG() {
  return EncodeOGG(1, 44100, 22050, [](int, long I) {
    return I < 13230 ? 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * I / 44100.0)) : 0.0f;
  });
}

// The same stream cut after its header pages: it opens but holds no sound.
std::string CutOGG() {
  const std::string Whole = ToneOGG();
  size_t Page = 0;
  for (int N = 0; N < 2; ++N) Page = Whole.find("OggS", Page + 1);  // the identification page, then the comments and set-up
  return Whole.substr(0, Page);
}

// A lease held on a file of the test's: while it is held, an open of the
// file waits, by this process too, as an open on a slow disk does, until
// the lease is let go (or the kernel's lease-break time, 45 s by default,
// runs out). The tests hold the music library in the open of a file it
// reads this way. The kernel tells the holder of each open waiting by
// SIGIO, which would end the program: it is ignored.
class tHeldFile {
public:
  explicit tHeldFile(const std::string& Path) : Descriptor(open(Path.c_str(), O_RDONLY)) {
    signal(SIGIO, SIG_IGN);
    Held = Descriptor >= 0 && fcntl(Descriptor, F_SETLEASE, F_WRLCK) == 0;
    if (!Held) std::fprintf(stderr, "no lease on %s: %s\n", Path.c_str(), std::strerror(errno));
  }
  ~tHeldFile() {
    LetGo();
    if (Descriptor >= 0) close(Descriptor);
  }
  tHeldFile(const tHeldFile&) = delete;
  tHeldFile& operator=(const tHeldFile&) = delete;
  void LetGo() {
    if (Held) fcntl(Descriptor, F_SETLEASE, F_UNLCK);
    Held = false;
  }
  bool Held = false;

private:
  int Descriptor;
};

// The scene, the WAV and music files and the resources manager, in a game
// folder that is the working directory and holds the music library; the audio
// is started by the test or by the fixture below.
class AudioScene : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    Music.emplace(Files);
    // The real sounds and pieces, for the tests that play them.
    if (HaveTestData()) {
      for (const char* Name : {"ogg_mp3/magnum/mono16.ogg", "ogg_mp3/magnum/stereo16.mp3", "tracker/libxmp/format_it_schism.it",
                               "tracker/libxmp/format_s3m_schism.s3m", "tracker/libxmp/xm_portamento_target.xm",
                               "tracker/libxmp/load_it_truncated_header.it", "tracker/libxmp/load_st_truncated.mod",
                               "tracker/libxmp/format_xm_pattrunc.xm", "tracker/libxmp/load_it_truncated_pattern.it",
                               "ogg_mp3/magnum/zeroSamples.mp3"})
        Files.Make(std::string("music/") + std::strrchr(Name, '/'), ReadFile(TestDataDir() + "/" + Name));
      for (const char* Name : {"pop.wav", "pcmwaveformat-16bit-44100Hz-mono-extra.wav"})
        Files.Make(Name, ReadFile(TestDataDir() + "/wav/hound/" + Name));
      Files.Make("long.wav", ReadFile(TestDataDir() + "/wav/audiofile/wav_mono_16bit_44100.wav"));
      // A WAV file of seconds named as MP3, in whose samples libmpg123 finds frame headers.
      Files.Make("music/long.mp3", ReadFile(TestDataDir() + "/wav/audiofile/wav_mono_16bit_44100.wav"));
    }
    Files.Make("music/tune.mid", MIDIFile(0, 60, 48, 48));
    Files.Make("music/flute.mid", MIDIFile(73, 69, 192, 288));  // a second's A4 on the flute, the end half a second later
    Files.Make("music/no notes.mid", MIDIFile(73, 69, 192, 288, false));
    Files.Make("music/empty.mid", MIDIFile(73, 69, 0, 0));  // its note starts and ends at tick 0, and so does its track
    Files.Make("music/tone.ogg", ToneOGG());
    Files.Make("music/cut.ogg", CutOGG());
    Files.Make("music/two samples.ogg", EncodeOGG(1, 44100, 2, [](int, long I) { return I ? -0.5f : 0.5f; }));
    Files.Make("music/empty.ogg", "");
    Files.Make("music/empty.mp3", "");
    Files.Make("music/loop.mod", LoopingMOD());
    Files.Make("music/no samples.mod", MODWithoutSamples());
    // Files of another kind than their names say.
    Files.Make("music/notes.ogg", "Tracks to play: the theme, then the storm.\r\n");
    Files.Make("music/tone.mp3", SineWAV(16, 1, 22050, 440, 0.1));
    Files.Make("music/song.mid", LoopingMOD());
    Files.Make("music/notes.mp3", "Tracks to play: the theme, then the storm.\r\n");
    Files.Make("music/tone in ogg.mp3", ToneOGG());
    // A MIDI file cut in the middle of its track (FluidSynth would play none of it).
    const std::string Flute = MIDIFile(73, 69, 192, 288);
    Files.Make("music/cut.mid", Flute.substr(0, Flute.size() - 6));
    Files.Make("music/theme.mod", ReadFile(QUENDARVIK_GAME_DIR "/data/music/theme.mod"));
    Files.Make("tone.wav", SineWAV(16, 1, 22050, 440, 0.5));
    Files.Make("StdConfig/engine.ini", "[ResourcesCache]\r\nWaveformsCachingDir=Cache\\Waveforms\r\n");
    Files.Mirror();
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    M = NewObject<tQResourcesManager>();
    Resources = M;
  }
  void StartAudio() {
    Audio = static_cast<tAudioSystem*>(Make("tAudioSystem"));
    E->Audio = Audio;
  }
  // Puts the music library at Path (none for "") where the audio subsystem loads it.
  void InstallMusicLibrary(const std::string& Path) { Music->Install(Path); }
  void TearDown() override {
    // The program's order: the resources go before the objects holding sources.
    if (M) tQObject::DisposeObject(M);
    Resources = nullptr;
    for (tAudioSource* S : Sources) tQObject::DisposeObject(S);
    E->Audio = nullptr;
    if (Audio) tQObject::DisposeObject(Audio);
    DonePlain(EngineINI);
    tQObject::DisposeObject(Files.VFS);
    Files.VFS = nullptr;
    FileSystem = nullptr;
    Music.reset();
    WorldTest::TearDown();
  }
  tSource* Source(const std::string& Name) {
    Sources.push_back(Audio->CreateSource(Name));
    return static_cast<tSource*>(Sources.back());
  }
  static ALint BufferOf(tSource* S) {
    ALint Id = -1;
    alGetSourcei(S->SourceID, AL_BUFFER, &Id);
    return Id;
  }
  // Waits up to two seconds for the source to end.
  static bool Ends(tSource* S) {
    for (int I = 0; I < 200 && S->IsPlaying(); ++I) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !S->IsPlaying();
  }

  tTestFileSystem Files;
  tQResourcesManager* M = nullptr;
  tAudioSystem* Audio = nullptr;
  std::vector<tAudioSource*> Sources;
  std::optional<tTestMusicLibrary> Music;
};

class AudioSystem : public AudioScene {
protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    AudioScene::SetUp();
    StartAudio();
  }
};

TEST_F(AudioSystem, OpensOpenALAndNamesIt) {
  EXPECT_NE(Audio->Device, nullptr);
  EXPECT_FALSE(Audio->GetALVersion().empty());
  EXPECT_NE(Audio->GetALRenderer().find("OpenAL Soft"), std::string::npos);
  EXPECT_TRUE(Audio->Registered);
}

TEST_F(AudioSystem, TwoSourcesOfOneFileShareABufferAndPlayIndependently) {
  SKIP_WITHOUT_TEST_DATA();
  tSource* A = Source("long.wav");
  tSource* B = Source("LONG.WAV");
  ASSERT_NE(A->SourceID, 0u);
  EXPECT_NE(BufferOf(A), 0);
  EXPECT_EQ(BufferOf(A), BufferOf(B));
  A->Play(nullptr);
  EXPECT_TRUE(A->IsPlaying());
  EXPECT_FALSE(B->IsPlaying());
  B->Play(nullptr);
  A->Stop();
  EXPECT_FALSE(A->IsPlaying());
  EXPECT_TRUE(B->IsPlaying());
  B->Stop();
  B->Stop();  // not playing: nothing happens
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioSystem, AOneShotSoundEndsAndALoopedOneGoesOn) {
  SKIP_WITHOUT_TEST_DATA();
  tSource* Pop = Source("pop.wav");
  Pop->Play(nullptr);
  EXPECT_TRUE(Ends(Pop));
  Pop->LoopSound(true);
  Pop->Play(nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(Pop->IsPlaying());
}

TEST_F(AudioSystem, ABufferDisposedFirstStopsAndDetachesItsSources) {
  SKIP_WITHOUT_TEST_DATA();
  tSource* A = Source("long.wav");
  tSource* B = Source("pcmwaveformat-16bit-44100Hz-mono-extra.wav");
  A->LoopSound(true);
  A->Play(nullptr);
  B->Play(nullptr);
  alGetError();
  tQObject::DisposeObject(M);
  M = nullptr;
  EXPECT_EQ(alGetError(), AL_NO_ERROR);  // no buffer was deleted while in use
  EXPECT_FALSE(A->IsPlaying());
  EXPECT_EQ(BufferOf(A), 0);
  EXPECT_EQ(BufferOf(B), 0);
  A->Play(nullptr);  // plays nothing, and fails nothing
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioSystem, SourcesBeyondOpenALsLimitAreRefusedAndReleasedOnesAreMadeAgain) {
  SKIP_WITHOUT_TEST_DATA();
  std::vector<tSource*> Made;
  while (Made.size() < 2000) {
    Made.push_back(NewObject<tSource>());
    if (Made.back()->SourceID == 0) break;
  }
  tSource* Refused = Made.back();
  ASSERT_EQ(Refused->SourceID, 0u);
  Refused->Play(nullptr);
  EXPECT_FALSE(Refused->IsPlaying());
  for (tSource* S : Made) tQObject::DisposeObject(S);
  // An hour of clicks: each sound's source is released before the next.
  for (int I = 0; I < 3000; ++I) {
    tSource* S = Source("pop.wav");
    ASSERT_NE(S->SourceID, 0u);
    tQObject::DisposeObject(S);
    Sources.pop_back();
  }
}

TEST_F(AudioSystem, AnnouncersEndWithTheirSoundAndReleaseTheirSources) {
  SKIP_WITHOUT_TEST_DATA();
  tWorld* W = E->GetWorld();
  // More one-shot sounds than OpenAL has sources, one after the other; the
  // first plays to its end, the others are cut short to keep the test quick.
  for (int I = 0; I < 300; ++I) {
    auto* A = static_cast<tAnnouncer*>(Make("tAnnouncer", "pop.wav"));
    ASSERT_NE(static_cast<tSource*>(A->AnnounceSound)->SourceID, 0u);
    if (I > 0) A->AnnounceSound->Stop();
    // Waits for the sound's end, however busy the machine (the bound only
    // keeps a sound that never ends from hanging the test).
    for (int Step = 0; Step < 30000 && !W->Effects.IsEmpty(); ++Step) {
      W->Tick(0.01f);
      if (!W->Effects.IsEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(W->Effects.IsEmpty());
  }
}

// OpenAL Soft reads its drivers once per process: these run in a child.
using AudioSystemStart = AudioScene;

TEST_F(AudioSystemStart, NoOpenALDeviceEndsWithItsText) {
  ExpectFatal(
      [&] {
        setenv("ALSOFT_DRIVERS", "nosuchdriver", 1);
        StartAudio();
      },
      "Unable to open OpenAL device: no sound device was found. To play without sound, clear \"Enable sound\" in the "
      "launcher (data/system/launcher), or set Audio=tNullAudioSubSystem in section [Core] of data/StdConfig/engine.ini.");
}

TEST_F(AudioSystemStart, ASoundPlayedIsMixedIntoTheWaveOutput) {
  SKIP_WITHOUT_TEST_DATA();
  const std::string Output = Files.Game.Path() + "/mixed.wav";
  Files.Make("alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + Output + "\n");
  const tChildResult R = RunInChild([&] {
    setenv("ALSOFT_CONF", (Files.Game.Path() + "/data/alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    StartAudio();
    tSource* S = Source("long.wav");
    S->Play(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TearDown();
  });
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const std::string Mixed = ReadFile(Output);
  const size_t Data = Mixed.find("data");
  ASSERT_NE(Data, std::string::npos);
  ASSERT_GT(Mixed.size(), Data + 8 + 4096);
  // The samples after the wave writer's header: some are not silence.
  EXPECT_NE(Mixed.find_first_not_of(std::string(1, '\0'), Data + 8), std::string::npos);
}

TEST_F(AudioSystemStart, AMissingMusicLibraryEndsWithItsText) {
  InstallMusicLibrary("");
  ExpectFatal([&] { StartAudio(); }, "Failed to load FMOD from libqmusic.so");
}

TEST_F(AudioSystemStart, AnOlderMusicLibraryEndsWithBothVersions) {
  InstallMusicLibrary(OLD_MUSIC_LIBRARY);
  ExpectFatal([&] { StartAudio(); }, "You are using FMOD version 3.720.  You should be using version 3.730");
}

// The music library plays for one user at a time: while it runs already (for
// an OpenAL context of the test's own), the audio subsystem cannot start it.
TEST_F(AudioSystemStart, AMusicLibraryThatDoesNotStartEndsWithItsText) {
  ExpectFatal(
      [&] {
        ALCdevice* Device = alcOpenDevice(nullptr);
        alcMakeContextCurrent(alcCreateContext(Device, nullptr));
        if (!MusicLibrary.Load(MusicLibraryPath) || !MusicLibrary.Init(44100, MusicChannels, 0)) _exit(3);
        StartAudio();
      },
      "Failed to init FMOD");
}

// Plays through OpenAL Soft's wave output, as 16-bit stereo at 44,100 Hz, in
// a child (OpenAL Soft reads its drivers once per process), and returns what
// was mixed. The output mixes in real time: a loaded machine may mix less in
// the same wall time, so the child waits until what was written is Enough.
// The child hands the wave file back on its standard output, after what else
// it wrote there: the child of a later case takes this case's sound from the
// result the parent got.
class WaveOutput : public AudioScene {
protected:
  // Where is the place of the test's call, which its child case takes.
  tMixedSound Record(const std::function<void()>& Start, const std::function<bool(const tMixedSound&)>& Enough,
                     tCallPlace Where = CallPlace()) {
    const std::string Output = Files.Game.Path() + "/mixed.wav";
    Files.Make("alsoft.conf", "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                              "[wave]\nfile=" + Output + "\n");
    static const std::string Mixed = "\n--- the mixed sound ---\n";
    const tChildResult R = RunInChild(
        [&] {
          setenv("ALSOFT_CONF", (Files.Game.Path() + "/data/alsoft.conf").c_str(), 1);
          setenv("ALSOFT_DRIVERS", "wave", 1);
          StartAudio();
          Start();
          while (!Enough(ReadMixedSound(ReadFile(Output)))) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          TearDown();
          const std::string Sound = ReadFile(Output);
          fputs(Mixed.c_str(), stdout);
          fwrite(Sound.data(), 1, Sound.size(), stdout);
        },
        Where);
    const size_t At = R.Out.find(Mixed);
    EXPECT_EQ(R.ExitCode, 0) << R.Out.substr(0, At) << R.Err;
    ChildSaid = R.Out.substr(0, At);
    return ReadMixedSound(At == std::string::npos ? "" : R.Out.substr(At + Mixed.size()));
  }
  // In the child: what the output holds so far.
  tMixedSound MixedSoFar() const { return ReadMixedSound(ReadFile(Files.Game.Path() + "/mixed.wav")); }
  // In the child: waits until the output holds Seconds after the music's first sound.
  void HearFor(double Seconds) const {
    for (;; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      const tMixedSound Mixed = MixedSoFar();
      const double First = Mixed.SoundFrom(0, Heard);
      if (First >= 0 && Mixed.Seconds() >= First + Seconds) return;
    }
  }
  // In the child: the output's length now, told the parent too as the number
  // after Name. It is read from the file's header and size, not from its
  // samples, so that the mark is the length at once, however long the file
  // and however busy the machine.
  double Mark(const char* Name) const {
    const std::string Output = Files.Game.Path() + "/mixed.wav";
    std::ifstream In(Output, std::ios::binary);
    std::string Head(256, '\0');
    In.read(Head.data(), static_cast<std::streamsize>(Head.size()));
    Head.resize(static_cast<size_t>(In.gcount()));
    const tMixedSound Format = ReadMixedSound(Head);  // the rate, from the header alone
    struct stat File {};
    const size_t Data = Head.find("data");
    double Now = 0;
    if (Format.Rate > 0 && Data != std::string::npos && stat(Output.c_str(), &File) == 0)
      Now = static_cast<double>(File.st_size - static_cast<off_t>(Data + 8)) / 4 / Format.Rate;  // 16-bit stereo
    std::printf("%s %.4f\n", Name, Now);
    return Now;
  }
  // In the parent: the seconds the child marked as Name in the last recording; -1 when none.
  double Marked(const std::string& Name) const {
    const size_t At = ChildSaid.find(Name + " ");
    return At == std::string::npos ? -1 : std::stod(ChildSaid.substr(At + Name.size() + 1));
  }
  std::string ChildSaid;  // what the child of the last recording wrote before the sound
  // Seconds of the music after its first sound.
  tMixedSound PlayMusic(const std::string& Name, double Seconds, tCallPlace Where = CallPlace()) {
    return Record([&] { Audio->PlayModule(Name); },
                  [&](const tMixedSound& Mixed) {
                    const double First = Mixed.SoundFrom(0, Heard);
                    return First >= 0 && Mixed.Seconds() >= First + Seconds;
                  },
                  Where);
  }
  // First for FirstSeconds, then Next in its place, with a mark named Mark at
  // the call: recorded until Next has sounded NextSeconds after the silence
  // between the two, however late a busy machine starts it.
  tMixedSound PlayInPlace(const std::string& First, double FirstSeconds, const char* Mark, const std::string& Next,
                          double NextSeconds) {
    double At = 0;
    return Record(
        [&] {
          Audio->PlayModule(First);
          HearFor(FirstSeconds);
          At = this->Mark(Mark);
          Audio->PlayModule(Next);
        },
        [&](const tMixedSound& Mixed) {
          if (At == 0 || Mixed.Seconds() < At) return false;
          const long Gap = Mixed.QuietFrom(At - 0.05, 0.002, 3 / 32768.0f);
          const double Sound = Gap < 0 ? -1 : Mixed.SoundFrom(double(Gap) / Mixed.Rate, Heard);
          return Sound >= 0 && Mixed.Seconds() >= Sound + NextSeconds;
        });
  }
  static constexpr float Heard = 0.01f;  // RMS of the quietest sound a test waits for (-40 dBFS)
  // Ours, the library's playing of the MIDI song Name (of the game's music
  // folder) for Seconds after its first sound, against FluidSynth's own
  // rendering of it with Font, aligned to the sample: in each 50 ms window
  // from 0.1 s to Length (at most Seconds: up to the song's last event, where
  // the library starts it again) where the reference sounds, the reference's
  // RMS and the dB by which ours lies below it. Ours is kept for the caller.
  // The General MIDI sound font the music library finds; empty when there is none.
  static std::string SoundFont() {
    if (!MusicLibrary.Load(MusicLibraryPath)) return "";
    const char* Found = MusicLibrary.GetSoundFont();
    const std::string Font = Found ? Found : "";
    MusicLibrary.Unload();
    return Font;
  }
  struct tWindowBelow {
    float Reference;
    double dB;
  };
  std::vector<tWindowBelow> BelowFluidSynth(const std::string& Name, const std::string& Font, double Seconds,
                                            double Length, tMixedSound& Ours, tCallPlace Where = CallPlace()) {
    Ours = PlayMusic("music\\" + Name, Seconds, Where);
    std::string Error;
    const tMixedSound Reference =
        RenderWithFluidSynth(Files.Game.Path() + "/data/music/" + Name, Font, 44100, 1.0, Length + 1, Error);
    EXPECT_TRUE(Error.empty()) << Error;
    std::vector<tWindowBelow> Windows;
    const double OursAt = Ours.SoundFrom(0, Ours.SpeakerPeak(0, Ours.Seconds()) / 100);
    double ReferenceAt = Reference.SoundFrom(0, Reference.SpeakerPeak(0, Reference.Seconds()) / 100);
    if (OursAt < 0 || ReferenceAt < 0) return Windows;
    // To the sample: the shift of the reference within 5 ms that matches ours best over 0.3 s.
    const long O = std::lround(OursAt * 44100), R = std::lround(ReferenceAt * 44100);
    long Best = 0;
    double BestSum = -1;
    for (long Shift = -220; Shift <= 220; ++Shift) {
      double Sum = 0;
      for (long I = 0; I < 13230 && R + Shift + I >= 0 && size_t(O + I) < Ours.Samples.size(); ++I)
        Sum += double(Ours.Samples[O + I]) * Reference.Samples[R + Shift + I];
      if (Sum > BestSum) BestSum = Sum, Best = Shift;
    }
    ReferenceAt += double(Best) / 44100;
    const float Quiet = Reference.SpeakersRMS(ReferenceAt, ReferenceAt + Length) / 30;
    for (double T = 0.1; T + 0.05 <= Length; T += 0.05) {
      const float Level = Reference.SpeakersRMS(ReferenceAt + T, ReferenceAt + T + 0.05);
      if (Level > Quiet)
        Windows.push_back({Level, 20 * std::log10(Level / Ours.SpeakersRMS(OursAt + T, OursAt + T + 0.05))});
    }
    return Windows;
  }
  // What a song's limiter takes off at the median, and at the most, in dB:
  // the windows' dB below the reference, less their median over the quieter
  // half of the windows, which the limiter does not reach and which lie
  // below the reference by the song's gain alone. NaN without windows.
  static std::pair<double, double> Limiting(std::vector<tWindowBelow> Windows) {
    if (Windows.empty()) return {NAN, NAN};
    const auto Median = [](std::vector<double> V) {
      std::sort(V.begin(), V.end());
      return V[V.size() / 2];
    };
    std::sort(Windows.begin(), Windows.end(), [](const tWindowBelow& A, const tWindowBelow& B) { return A.Reference < B.Reference; });
    std::vector<double> All, Quieter;
    for (size_t I = 0; I < Windows.size(); ++I) {
      All.push_back(Windows[I].dB);
      if (I <= Windows.size() / 2) Quieter.push_back(Windows[I].dB);
    }
    const double Gain = Median(Quieter);
    return {Median(All) - Gain, *std::max_element(All.begin(), All.end()) - Gain};
  }
};

// What a piece must sound like: its tone's pitch in a stretch after its
// start, the pitch it keeps after that (a module's second part), and where
// it starts again.
struct tMusicCase {
  const char* File;
  double Pitch;           // Hz, from 0.05 s to PitchUntil after the start
  double PitchUntil;
  double LaterPitch;      // Hz, in every half second from LaterFrom to Play - 0.1 s
  double LaterFrom;
  double Period;          // seconds from one start of the piece to the next; 0: it never pauses
  double Play;            // seconds to hear
};

using MusicPlayback = WaveOutput;

// Each kind plays at its pitch, at a level near the others', and starts
// again at its own loop point without a gap: the Ogg stream's 0.3 s tone
// every 0.5 s, the module's first part once and then its second part for
// ever, the MIDI file's one-second flute note every 1.5 s (its last event).
TEST_F(MusicPlayback, EachKindOfMusicPlaysAndLoops) {
  const tMusicCase Cases[] = {
      {"music\\tone.ogg", 440, 0.25, 0, 0, 0.5, 2.1},
      {"music\\loop.mod", MODFirstPitch, MODPartSeconds - 0.05, MODSecondPitch, MODPartSeconds + 0.05, 0, 2.8},
      {"music\\flute.mid", 440, 0.8, 0, 0, 1.5, 3.4},
  };
  for (size_t Row = 0; const tMusicCase& Case : Cases) {
    SCOPED_TRACE(Case.File);
    const tMixedSound Mixed = PlayMusic(Case.File, Case.Play, AtRow(Row++));
    const double Start = Mixed.SoundFrom(0, Heard);
    ASSERT_GE(Start, 0) << "nothing was heard";
    ASSERT_GE(Mixed.Seconds(), Start + Case.Play);
    EXPECT_NEAR(Mixed.Pitch(Start + 0.05, Start + Case.PitchUntil), Case.Pitch, Case.Pitch * 0.02);
    for (double From = Case.LaterFrom; Case.LaterPitch && From + 0.5 < Case.Play - 0.1; From += 0.5)
      EXPECT_NEAR(Mixed.Pitch(Start + From, Start + From + 0.5), Case.LaterPitch, Case.LaterPitch * 0.02)
          << "at " << From << " s";
    // The level of a piece played at full volume: a peak between -20 and
    // -1 dBFS, and an RMS above -30 dBFS while it sounds.
    const float Tone = Mixed.RMS(Start + 0.05, Start + 0.25);
    EXPECT_GT(Tone, 0.03f);
    EXPECT_GT(Mixed.Peak(Start, Start + Case.Play), 0.1f);
    EXPECT_LT(Mixed.Peak(Start, Start + Case.Play), 0.9f);
    if (Case.Period == 0) {
      // No pause anywhere: every 10 ms holds sound (after the first, which
      // the sound may only just reach).
      const double Gap = Mixed.SilenceFrom(Start + 0.02, Tone / 10);
      EXPECT_TRUE(Gap < 0 || Gap > Start + Case.Play - 0.05) << "a gap at " << Gap - Start << " s";
      continue;
    }
    // Each start after a pause comes one period after the one before.
    double Previous = Start;
    for (int Repeat = 1; Previous + Case.Period < Start + Case.Play - 0.1; ++Repeat) {
      const double Pause = Mixed.SilenceFrom(Previous + 0.1, Tone / 10);
      ASSERT_GE(Pause, 0) << "no pause after start " << Repeat;
      const double Next = Mixed.SoundFrom(Pause, Tone / 2);
      ASSERT_GE(Next, 0) << "no start " << Repeat + 1;
      EXPECT_NEAR(Next - Previous, Case.Period, 0.03) << "start " << Repeat + 1;
      Previous = Next;
    }
  }
}

// A stop, a switch to another piece, and the program's quit (the audio
// subsystem's end, which closes the device) fade the music out from where it
// plays rather than cutting it: no step between two samples there is larger
// than about the pieces' own largest, and after a stop the last sample before the
// silence is no larger than the piece's own 99th-percentile step.
TEST_F(MusicPlayback, MusicStopsAndSwitchesWithoutAClick) {
  Files.Make("music/dense.mid", DenseMIDI());
  Files.Make("music/sine.ogg", EncodeOGG(1, 44100, 44100, [](int, long I) {
               return 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * I / 44100.0));
             }));
  Files.Mirror();
  const struct {
    const char* File;
    const char* Next;  // played in its place; none: the music stops
    bool Quit;         // the audio subsystem ends in place of the stop
  } Cases[] = {{"music\\theme.mod", nullptr, false},          {"music\\dense.mid", nullptr, false},
               {"music\\theme.mod", "music\\flute.mid", false}, {"music\\dense.mid", "music\\loop.mod", false},
               {"music\\theme.mod", nullptr, true},           {"music\\sine.ogg", nullptr, true}};
  constexpr float Floor = 3 / 32768.0f;  // OpenAL Soft's dither on silence
  for (size_t Row = 0; const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.File) + " then " + (Case.Next ? Case.Next : Case.Quit ? "a quit" : "a stop"));
    double At = 0;
    const tMixedSound Mixed = Record(
        [&] {
          Audio->PlayModule(Case.File);
          HearFor(1.2);
          At = Mark("stopped at");
          if (Case.Next) {
            Audio->PlayModule(Case.Next);
          } else if (Case.Quit) {
            E->Audio = nullptr;
            tQObject::DisposeObject(Audio);
          } else {
            Audio->StopModule();
          }
          Mark("returned at");
        },
        // Until the next piece has been heard a while, however late a busy machine starts it; after a quit the
        // output is closed, and complete.
        [&](const tMixedSound& Mixed) {
          if (Case.Quit) return true;
          if (Mixed.Seconds() < At + 0.6) return false;
          if (!Case.Next) return true;
          const long Gap = Mixed.QuietFrom(At - 0.05, 0.002, Floor);
          const double Next = Gap < 0 ? -1 : Mixed.SoundFrom(double(Gap) / Mixed.Rate, Heard);
          return Next >= 0 && Mixed.Seconds() >= Next + 0.1;
        },
        AtRow(Row++));
    const double First = Mixed.SoundFrom(0, Heard), Stopped = Marked("stopped at"), Returned = Marked("returned at");
    ASSERT_GE(First, 0) << "nothing was heard";
    ASSERT_GT(Stopped, First + 1);
    const float Largest = Mixed.Step(First, Stopped - 0.05, 1), Usual = Mixed.Step(First, Stopped - 0.05, 0.99);
    // The first silence after the stop: 2 ms of it, or the end of the output when the device closed right after
    // the music's last sample.
    long Quiet = Mixed.QuietFrom(Stopped - 0.05, 0.002, Floor);
    if (Quiet < 0 && Case.Quit) Quiet = static_cast<long>(Mixed.Samples.size());
    ASSERT_GE(Quiet, 0) << "the music did not end";
    const double QuietAt = double(Quiet) / Mixed.Rate;
    // A busy machine may keep the calling thread from the call for a while:
    // the music is silent within 100 ms of the call's return.
    EXPECT_LT(QuietAt, Returned + 0.1) << "the music went on after the stop";
    const float Last = Mixed.FrameLevel(Quiet - 1), Across = Mixed.Step(Stopped - 0.05, QuietAt + 0.001, 1);
    std::printf("[ figures  ] %s: largest step %.4f, 99th percentile %.4f; across the stop %.4f, last sample %.4f, "
                "silent %.0f ms after the stop, %.0f ms after its return\n",
                Case.File, Largest, Usual, Across, Last, (QuietAt - Stopped) * 1000, (QuietAt - Returned) * 1000);
    // The window across the stop holds the piece's own last 50 ms too, whose
    // steps may pass those before them by a little; a cut is a step many
    // times the piece's largest.
    EXPECT_LE(Across, 1.25f * Largest) << "a step larger than the piece's own";
    EXPECT_LE(Last, std::max(Usual, Floor)) << "the last sample before the silence";
    if (Case.Next) {
      const double Next = Mixed.SoundFrom(QuietAt, Heard);
      ASSERT_GE(Next, 0) << "the next piece was not heard";
      EXPECT_LE(Mixed.Step(QuietAt, Next + 0.005, 1), Mixed.Step(Next, Mixed.Seconds(), 1)) << "the next piece starts with a click";
    }
  }
}

// At its end a MIDI song starts again on the same synthesizer: a string
// note held to the song's last event is released, not cut, and its long
// release rings into the new start, so no step there is larger than the
// note's own and the sound never drops out.
TEST_F(MusicPlayback, AMIDISongsLoopLetsItsLastNotesRingIntoItsStart) {
  Files.Make("music/strings.mid", MIDIFile(48, 60, 384, 384));  // two seconds of C4 on the strings, to the end
  Files.Mirror();
  const tMixedSound Mixed = PlayMusic("music\\strings.mid", 4.5);
  const double Start = Mixed.SoundFrom(0, Heard);
  ASSERT_GE(Start, 0) << "nothing was heard";
  const float Note = Mixed.Step(Start + 0.3, Start + 1.9, 1);
  for (const double Loop : {2.0, 4.0}) {
    SCOPED_TRACE(Loop);
    const float Across = Mixed.Step(Start + Loop - 0.1, Start + Loop + 0.1, 1);
    std::printf("[ figures  ] strings.mid: the note's largest step %.4f, at the loop %.4f\n", Note, Across);
    EXPECT_LE(Across, Note * 1.5f);
    const long Drop = Mixed.QuietFrom(Start + Loop - 0.1, 0.001, Mixed.RMS(Start + 0.3, Start + 1.9) / 10);
    EXPECT_TRUE(Drop < 0 || Drop > (Start + Loop + 0.1) * Mixed.Rate) << "a drop at " << double(Drop) / Mixed.Rate - Start << " s";
  }
}

// A MIDI song started after another starts from silence: nothing of the
// first is heard in it, and a piano note after a dense arrangement has the
// level of the same note played first, while it sounds and in its pause.
TEST_F(MusicPlayback, AMIDISongAfterAnotherStartsFromSilence) {
  Files.Make("music/dense.mid", DenseMIDI());
  Files.Make("music/piano.mid", MIDIFile(0, 69, 192, 288));
  Files.Mirror();
  const tMixedSound Alone = PlayMusic("music\\piano.mid", 1.45);
  const double AloneAt = Alone.SoundFrom(0, Heard);
  ASSERT_GE(AloneAt, 0);
  // Until the piano has sounded as long as it did alone.
  const tMixedSound After = PlayInPlace("music\\dense.mid", 1.5, "switched at", "music\\piano.mid", 1.45);
  const long Quiet = After.QuietFrom(Marked("switched at") - 0.05, 0.002, 3 / 32768.0f);
  ASSERT_GE(Quiet, 0) << "no silence between the songs";
  const double AfterAt = After.SoundFrom(double(Quiet) / After.Rate, Heard);
  ASSERT_GE(AfterAt, 0) << "the piano was not heard";
  const auto dB = [](float A, float B) { return 20 * std::log10(A / B); };
  const float Note = dB(After.SpeakersRMS(AfterAt + 0.05, AfterAt + 0.8), Alone.SpeakersRMS(AloneAt + 0.05, AloneAt + 0.8));
  const float Pause = dB(After.SpeakersRMS(AfterAt + 1.2, AfterAt + 1.45), Alone.SpeakersRMS(AloneAt + 1.2, AloneAt + 1.45));
  std::printf("[ figures  ] piano after the dense song: %+.2f dB in the note, %+.2f dB in its pause\n", Note, Pause);
  EXPECT_NEAR(Note, 0, 1) << "dB of the note against the note played first";
  // What an earlier song leaves would make the pause louder (by 28 dB when it did); a pause more silent than
  // the first is no fault. The pause holds the note's falling release, whose level moves by about a dB with
  // where the note's start is found, so it is held to 3 dB; the note itself to 1.
  EXPECT_LE(Pause, 3) << "dB of the pause against the pause of the note played first";
  EXPECT_NEAR(After.Pitch(AfterAt + 0.05, AfterAt + 0.8), 440, 440 * 0.02);
}

// A MIDI song that replaces another starts at once, as the recording tells
// from a mark made at the call: the player before is disposed first and fades
// out, and its synthesizer is silenced in a few milliseconds in the
// background while the new song starts. On an idle machine the new song is
// heard 7 ms after the old one's fade, or an update of the mixer (23 ms)
// later; it is held to 50 ms, as it is heard run alone beside processors
// filled by the tests at a lower priority (it took 0.6 s and more when the
// old synthesizer's notes were rendered until they died away).
TEST_F(MusicPlayback, AMIDISongThatReplacesAnotherStartsAtOnce) {
  Files.Make("music/band.mid", BandMIDI());
  Files.Mirror();
  // Until the new song has been heard a while.
  const tMixedSound Mixed = PlayInPlace("music\\band.mid", 1.24, "replaced at", "music\\band.mid", 0.2);
  const double Replaced = Marked("replaced at");
  const long Quiet = Mixed.QuietFrom(Replaced - 0.05, 0.002, 3 / 32768.0f);
  ASSERT_GE(Quiet, 0) << "no silence between the songs";
  const double Silent = double(Quiet) / Mixed.Rate, Next = Mixed.SoundFrom(Silent, Heard);
  ASSERT_GE(Next, 0) << "the new song was not heard";
  // The mark is the size of the recording at the call; a mixer that a busy
  // machine holds back writes later what it mixes, so the old song's fade,
  // which the call starts at once, lands after the mark by the mixer's lag.
  // The start is measured from the fade's end, which carries that lag too.
  std::printf("[ figures  ] the old song fades out %.0f ms after the mark; the new song starts %.0f ms after that\n",
              (Silent - Replaced) * 1000, (Next - Silent) * 1000);
  EXPECT_LT(Next - Silent, 0.05) << "seconds from the old song's fade to the new song's first sound";
}

// The queue holds two seconds at the stream's own rate: while the library's
// worker cannot run for a second and a half (a call that holds the
// library's lock waits in the open of a file held by the test), a 96 kHz
// stream plays on without a gap.
TEST_F(MusicPlayback, A96kHzStreamPlaysOnWhileTheWorkerWaitsASecondAndAHalf) {
  const auto Sine = [](int, long I) { return 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * I / 96000.0)); };
  Files.Make("music/96k.ogg", EncodeOGG(2, 96000, 96000, Sine));
  Files.Mirror();
  const std::string Slow = Files.Game.Path() + "/slow.ogg";
  WriteFile(Slow, "");
  double At = 0;
  const tMixedSound Mixed = Record(
      [&] {
        Audio->PlayModule("music\\96k.ogg");
        HearFor(1.0);  // the queue is full
        tHeldFile Held(Slow);
        if (!Held.Held) _exit(4);
        Mark("held at");
        std::thread Holder([&] { MusicLibrary.StreamOpen(Slow.c_str(), 0x132, 0, 0); });
        const double Until = MixedSoFar().Seconds() + 1.5;
        while (MixedSoFar().Seconds() < Until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Held.LetGo();
        Holder.join();
        At = Mark("let go at");
      },
      [&](const tMixedSound& Mixed) { return Mixed.Seconds() > At + 0.5; });
  const double First = Mixed.SoundFrom(0, Heard);
  ASSERT_GE(First, 0) << "nothing was heard";
  ASSERT_GE(Marked("let go at") - Marked("held at"), 1.5);
  // No 50 ms below -60 dBFS from the first sound to the end.
  double Gap = -1;
  for (double T = First + 0.02; T + 0.05 < Mixed.Seconds() - 0.02 && Gap < 0; T += 0.01)
    if (Mixed.RMS(T, T + 0.05) < 0.001f) Gap = T;
  EXPECT_LT(Gap, 0) << "a gap at " << Gap - First << " s";
}

// A stream whose source runs dry while the worker cannot run for longer than
// its queue lasts (a call that holds the library's lock waits in the open of
// a file held by the test for three seconds) goes on from where it stopped
// once the worker is back: nothing heard is heard again. It fades into the
// hole as at a stop, though the worker is held, and comes back faded in. Its
// pitch glides from 300 to 900 Hz over eight seconds, so the pitch of each
// stretch tells where in the stream it is.
TEST_F(MusicPlayback, AStreamThatRanDryGoesOnFromWhereItStopped) {
  constexpr double Glide = 8, Low = 300, High = 900;
  const auto Sine = [=](int, long I) {
    const double T = I / 96000.0;
    return 0.5f * static_cast<float>(std::sin(2 * M_PI * (Low * T + (High - Low) * T * T / (2 * Glide))));
  };
  Files.Make("music/glide.ogg", EncodeOGG(1, 96000, static_cast<long>(Glide * 96000), Sine));
  Files.Mirror();
  const std::string Slow = Files.Game.Path() + "/slow.ogg";
  WriteFile(Slow, "");
  double At = 0;
  const tMixedSound Mixed = Record(
      [&] {
        Audio->PlayModule("music\\glide.ogg");
        HearFor(0.5);
        tHeldFile Held(Slow);
        if (!Held.Held) _exit(4);
        std::thread Holder([&] { MusicLibrary.StreamOpen(Slow.c_str(), 0x132, 0, 0); });
        const double Until = MixedSoFar().Seconds() + 3;
        while (MixedSoFar().Seconds() < Until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Held.LetGo();
        Holder.join();
        At = Mark("let go at");
      },
      [&](const tMixedSound& Mixed) { return Mixed.Seconds() > At + 1; });
  const double First = Mixed.SoundFrom(0, Heard);
  ASSERT_GE(First, 0) << "nothing was heard";
  const double Cut = Mixed.SilenceFrom(First + 0.2, Heard / 10);
  ASSERT_GT(Cut, 0) << "the stream never ran dry: the worker was not held long enough";
  const double Back = Mixed.SoundFrom(Cut, Heard);
  ASSERT_GT(Back, 0) << "the stream did not come back";
  ASSERT_LT(Back + 0.3, Mixed.Seconds());
  // The hole's first silence, as after a stop: 2 ms with no sample above OpenAL Soft's dither.
  constexpr float Floor = 3 / 32768.0f;
  const long Quiet = Mixed.QuietFrom(Cut - 0.1, 0.002, Floor);
  ASSERT_GT(Quiet, 0) << "no silence in the hole";
  const double QuietAt = double(Quiet) / Mixed.Rate;
  // Seconds into the glide of the stretch From .. To of the recording.
  const auto Place = [&](double From, double To) { return (Mixed.Pitch(From, To) - Low) / (High - Low) * Glide; };
  const double Before = Place(Cut - 0.11, Cut - 0.01), After = Place(Back + 0.02, Back + 0.12);
  const float Usual = Mixed.Step(First, Cut - 0.15, 0.99), Largest = Mixed.Step(First, Cut - 0.15, 1);
  const float Into = Mixed.Step(Cut - 0.15, QuietAt + 0.001, 1), OutOf = Mixed.Step(Back - 0.01, Back + 0.005, 1);
  const float Last = Mixed.FrameLevel(Quiet - 1);
  std::printf("[ figures  ] a hole of %.2f s: cut at %.3f s of the glide, back at %.3f s; largest step into the hole "
              "%.4f, last sample before it %.4f, largest step out of it %.4f (the stream's own 99th percentile %.4f, "
              "largest %.4f)\n",
              Back - Cut, Before, After, Into, Last, OutOf, Usual, Largest);
  // The stretches' middles lie 0.13 s apart in the stream, and what was queued after the fade into the hole
  // (up to two of the mixer's updates, 46 ms) is not heard.
  EXPECT_NEAR(After - Before, 0.15, 0.05) << "seconds of the glide between the stretches before and after the hole";
  // The music fades into the hole and out of it as it does at a stop and a start.
  EXPECT_LE(Into, 1.25f * Largest) << "the stream drops into the hole with a click";
  EXPECT_LE(Last, std::max(Usual, Floor)) << "the last sample before the hole";
  EXPECT_LE(OutOf, 1.25f * Largest) << "the stream comes back with a click";
  // Nowhere does the stream go back: each stretch of sound lies further into the glide than the one before.
  double Previous = -1;
  for (double T = First + 0.02; T + 0.1 < Mixed.Seconds(); T += 0.25) {
    if (Mixed.RMS(T, T + 0.1) < Heard * 10) continue;  // the hole, or its edges
    const double Here = Place(T, T + 0.1);
    EXPECT_GT(Here, Previous - 0.02) << "at " << T - First << " s of the recording";
    Previous = Here;
  }
}

// A dense General MIDI arrangement (every part at once, chords and drums at
// velocities to 127) never reaches full scale: no sample of either speaker
// is clipped and the loudest stays at -1 dBFS or below. An ordinary band
// arrangement and a single flute note alike keep the level of the shipped
// menu theme: the integrated loudness of each is within 4 LU of the theme's.
TEST_F(MusicPlayback, DenseMIDIIsNotClippedAndABandSongKeepsTheLevelOfTheOtherKinds) {
  Files.Make("music/dense.mid", DenseMIDI());
  Files.Make("music/band.mid", BandMIDI());
  Files.Mirror();
  const tMixedSound Dense = PlayMusic("music\\dense.mid", 4.0);
  const double Start = Dense.SoundFrom(0, Heard);
  ASSERT_GE(Start, 0) << "nothing was heard";
  EXPECT_EQ(Dense.FullScaleSamples(0, Dense.Seconds()), 0);
  EXPECT_LE(20 * std::log10(Dense.SpeakerPeak(0, Dense.Seconds())), -1) << "dBFS";
  // LUFS of the piece's first Seconds.
  size_t Played = 0;  // each song's child case has a row of its own
  const auto Loudness = [&](const char* File, double Seconds) {
    const tMixedSound Mixed = PlayMusic(File, Seconds, AtRow(Played++));
    const double First = Mixed.SoundFrom(0, Heard);
    return Mixed.Loudness(First, First + Seconds);
  };
  const double Band = Loudness("music\\band.mid", 7.5), Note = Loudness("music\\flute.mid", 3);
  const double Theme = Loudness("music\\theme.mod", 6);
  std::printf("[ figures  ] a band song at %.1f LUFS, a flute's note at %.1f LUFS, the menu theme at %.1f LUFS; "
              "the dense song's peak %.2f dBFS\n", Band, Note, Theme, 20 * std::log10(Dense.SpeakerPeak(0, Dense.Seconds())));
  EXPECT_NEAR(Band, Theme, 4) << "LUFS of the band song against the theme's";
  EXPECT_NEAR(Note, Theme, 4) << "LUFS of the flute note against the theme's";
}

// MIDI plays at each song's own gain, and its limiter ducks the music
// around its peaks rather than all the time: measured against FluidSynth's
// own rendering of the same files, the gain it takes off an ordinary band
// arrangement, and off a dense one, is at most 1 dB at the median; how far
// it moves an organ chord held under a kick on every beat is told beside it.
TEST_F(MusicPlayback, MIDIsLimiterDucksAroundItsPeaks) {
  Files.Make("music/band.mid", BandMIDI());
  Files.Make("music/dense.mid", DenseMIDI());
  Files.Make("music/chord.mid", ChordUnderKicksMIDI());
  Files.Mirror();
  const std::string Font = SoundFont();
  if (Font.empty()) GTEST_SKIP() << "no General MIDI sound font";
  for (size_t Row = 0; const char* Name : {"band.mid", "dense.mid", "chord.mid"}) {
    SCOPED_TRACE(Name);
    tMixedSound Ours;
    const auto [Median, Most] = Limiting(BelowFluidSynth(Name, Font, 7.5, 7.5, Ours, AtRow(Row++)));
    ASSERT_FALSE(std::isnan(Median)) << "nothing was heard";
    std::printf("[ figures  ] %s: median gain reduction %.2f dB, at the most %.2f dB\n", Name, Median, Most);
    if (std::string(Name) != "chord.mid") {
      EXPECT_LE(Median, 1) << "dB taken off at the median";
    }
  }
}

// The seconds a standard MIDI file plays to its last event, at the first
// tempo it sets (120 beats a minute when it sets none): the songs measured
// here keep one tempo.
double MIDISeconds(const std::string& File) {
  const auto Byte = [&](size_t I) { return I < File.size() ? static_cast<unsigned char>(File[I]) : 0u; };
  const auto U32 = [&](size_t I) { return Byte(I) << 24 | Byte(I + 1) << 16 | Byte(I + 2) << 8 | Byte(I + 3); };
  const unsigned Division = Byte(12) << 8 | Byte(13);
  unsigned long Last = 0, Tempo = 0;
  for (size_t At = 14; At + 8 <= File.size(); At += 8 + U32(At + 4)) {
    const size_t End = std::min<size_t>(File.size(), At + 8 + U32(At + 4));
    unsigned long Ticks = 0;
    unsigned Status = 0;
    for (size_t I = At + 8; I < End;) {
      unsigned long Delta = 0;
      do Delta = Delta << 7 | (Byte(I) & 0x7F); while (Byte(I++) & 0x80);
      Ticks += Delta;
      if (Byte(I) & 0x80) Status = Byte(I++);
      if (Status == 0xFF) {
        const unsigned Kind = Byte(I), Length = Byte(I + 1);  // the lengths of these files fit a byte
        if (Kind == 0x51 && !Tempo) Tempo = Byte(I + 2) << 16 | Byte(I + 3) << 8 | Byte(I + 4);
        I += 2 + Length;
      } else {
        I += (Status & 0xF0) == 0xC0 || (Status & 0xF0) == 0xD0 ? 1 : 2;
      }
    }
    Last = std::max(Last, Ticks);
  }
  return double(Last) / Division * (Tempo ? Tempo : 500000) / 1e6;
}

// Every MIDI song stands at the level of the shipped music, each with its own
// dynamics: a full band, a dense song, a quiet band, a solo piano, a solo
// flute, chords under kicks and a single note, and a band song of the test's
// own, are each within 4 LU (integrated loudness) of the mean of the modules
// and streams of data/music; and inside a song the limiter catches only rare
// peaks: against FluidSynth's own rendering of the song (which differs from
// the library's by the song's gain alone where nothing is limited, as in the
// windows least reduced), the median 50 ms window is at most 1 dB further
// reduced.
TEST_F(MusicPlayback, EachMIDISongStandsAtTheLevelOfTheShippedMusicWithItsOwnDynamics) {
  const std::string Songs = TestDataDir() + "/midi";
  std::vector<std::string> Names;
  if (DIR* Folder = opendir(Songs.c_str())) {
    while (const dirent* Entry = readdir(Folder))
      if (const std::string Name = Entry->d_name; Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".mid") == 0)
        Names.push_back(Name);
    closedir(Folder);
  }
  if (Names.empty()) GTEST_SKIP() << "The folder of MIDI songs is absent: " << Songs;
  std::sort(Names.begin(), Names.end());
  for (const std::string& Name : Names) Files.Make("music/" + Name, ReadFile(Songs + "/" + Name));
  Files.Make("music/ownband.mid", BandMIDI());
  Names.push_back("ownband.mid");
  std::vector<std::string> Shipped;
  if (DIR* Folder = opendir(QUENDARVIK_GAME_DIR "/data/music")) {
    while (const dirent* Entry = readdir(Folder))
      if (Entry->d_name[0] != '.') Shipped.push_back(Entry->d_name);
    closedir(Folder);
  }
  ASSERT_FALSE(Shipped.empty()) << "no shipped music";
  Files.Mirror();
  const std::string Font = SoundFont();
  if (Font.empty()) GTEST_SKIP() << "no General MIDI sound font";
  constexpr double Seconds = 6;
  double Mean = 0;
  for (size_t Row = 0; const std::string& Name : Shipped) {
    const tMixedSound Mixed = PlayMusic("music\\" + Name, Seconds, AtRow(Row++));
    const double First = Mixed.SoundFrom(0, Heard);
    ASSERT_GE(First, 0) << Name << ": nothing was heard";
    const double Loudness = Mixed.Loudness(First, First + Seconds);
    std::printf("[ figures  ] %s: %.1f LUFS\n", Name.c_str(), Loudness);
    Mean += Loudness / static_cast<double>(Shipped.size());
  }
  for (size_t Row = 0; const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    const double Length = std::min(Seconds, MIDISeconds(ReadFile(Files.Game.Path() + "/data/music/" + Name)));
    tMixedSound Ours;
    const auto [Median, Most] = Limiting(BelowFluidSynth(Name, Font, Seconds, Length, Ours, AtRow(Row++)));
    ASSERT_FALSE(std::isnan(Median)) << "nothing was heard";
    const double First = Ours.SoundFrom(0, Heard), Loudness = Ours.Loudness(First, First + Seconds);
    std::printf("[ figures  ] %s: %.1f LUFS (%+.1f LU against the shipped music's %.1f LUFS), median limiting "
                "%.2f dB, at the most %.2f dB\n", Name.c_str(), Loudness, Loudness - Mean, Mean, Median, Most);
    EXPECT_NEAR(Loudness, Mean, 4) << "LUFS against the shipped music's mean";
    EXPECT_LE(Median, 1) << "dB the limiter takes off at the median";
  }
}

// Mono music plays at the loudness of stereo music: one sine as a mono and
// as a stereo Ogg stream (the same values on both channels) has one RMS in
// the mix. A module's channels are panned to one side each, and are heard on
// both at libxmp's default stereo separation (70 %): the looping module plays
// on its first channel, the left one, and the right speaker gets
// (1 - 0.7) / (1 + 0.7) of the left one's level.
TEST_F(MusicPlayback, MonoMusicIsAsLoudAsStereoAndAModulesChannelIsHeardOnBothSides) {
  const auto Sine = [](int, long I) { return 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * I / 44100.0)); };
  Files.Make("music/mono.ogg", EncodeOGG(1, 44100, 44100, Sine));
  Files.Make("music/stereo.ogg", EncodeOGG(2, 44100, 44100, Sine));
  Files.Mirror();
  float Levels[2] = {};
  for (size_t Row = 0; int Channels : {1, 2}) {
    const tMixedSound Mixed = PlayMusic(Channels == 1 ? "music\\mono.ogg" : "music\\stereo.ogg", 0.8, AtRow(Row++));
    const double Start = Mixed.SoundFrom(0, Heard);
    ASSERT_GE(Start, 0) << Channels << " channels: nothing was heard";
    Levels[Channels - 1] = Mixed.RMS(Start + 0.1, Start + 0.7);
  }
  EXPECT_NEAR(20 * std::log10(Levels[0] / Levels[1]), 0, 0.5) << "dB of mono against stereo";
  const tMixedSound Module = PlayMusic("music\\loop.mod", 0.55);
  const double Start = Module.SoundFrom(0, Heard);
  ASSERT_GE(Start, 0);
  const float Left = Module.SpeakerRMS(0, Start + 0.05, Start + 0.55), Right = Module.SpeakerRMS(1, Start + 0.05, Start + 0.55);
  EXPECT_NEAR(Right / Left, 0.3 / 1.7, 0.03);
}

// A looping Ogg file two samples long still fills every buffer: it sounds
// without a pause.
TEST_F(MusicPlayback, AnOggFileTwoSamplesLongLoopsWithoutAPause) {
  const tMixedSound Mixed = PlayMusic("music\\two samples.ogg", 1.0);
  const double Start = Mixed.SoundFrom(0, Heard);
  ASSERT_GE(Start, 0);
  const double Gap = Mixed.SilenceFrom(Start + 0.02, Heard / 2);
  EXPECT_TRUE(Gap < 0 || Gap > Start + 0.95) << "a gap at " << Gap - Start << " s";
}

// The music of the test data (an MP3 and three tracker modules, whose XM
// starts with half a second of silence) plays and goes on past its length.
TEST_F(MusicPlayback, TheTestDataKindsPlayAndGoOn) {
  SKIP_WITHOUT_TEST_DATA();
  for (size_t Row = 0; const char* Name : {"music\\stereo16.mp3", "music\\format_it_schism.it",
                                           "music\\format_s3m_schism.s3m", "music\\xm_portamento_target.xm"}) {
    SCOPED_TRACE(Name);
    const tMixedSound Mixed = PlayMusic(Name, 1.0, AtRow(Row++));
    const double Start = Mixed.SoundFrom(0, Heard);
    ASSERT_GE(Start, 0);
    EXPECT_GT(Mixed.RMS(Start, Start + 1.0), Heard);
  }
}

// Every WAV format the loader reads plays at its pitch for its length.
TEST_F(WaveOutput, WavesOfEachFormatPlayAtTheirPitchForTheirLength) {
  const struct {
    int Bits, Channels, Rate;
    double Hz;
  } Cases[] = {{8, 1, 22050, 440}, {8, 2, 11025, 330}, {16, 1, 22050, 550}, {16, 2, 44100, 660}};
  for (size_t Row = 0; const auto& Case : Cases) {
    const std::string Name = "wave " + std::to_string(Case.Bits) + "-" + std::to_string(Case.Channels) + ".wav";
    SCOPED_TRACE(Name);
    Files.Make(Name, SineWAV(Case.Bits, Case.Channels, Case.Rate, Case.Hz, 0.5));
    // Until a tenth of a second of silence follows the sound.
    const tMixedSound Mixed = Record([&] { Source(Name)->Play(nullptr); },
                                     [&](const tMixedSound& Mixed) {
                                       const double First = Mixed.SoundFrom(0, Heard);
                                       const double End = First < 0 ? -1 : Mixed.SilenceFrom(First, Heard);
                                       return End >= 0 && Mixed.Seconds() > End + 0.1;
                                     },
                                     AtRow(Row++));
    const double Start = Mixed.SoundFrom(0, Heard);
    ASSERT_GE(Start, 0);
    EXPECT_NEAR(Mixed.Pitch(Start + 0.05, Start + 0.45), Case.Hz, Case.Hz * 0.01);
    // A sine of half of full scale: its RMS, less the mono sound's panning to two speakers.
    const float Level = Mixed.RMS(Start + 0.05, Start + 0.45);
    EXPECT_GT(Level, 0.2f);
    EXPECT_LT(Level, 0.4f);
    const double End = Mixed.SilenceFrom(Start, Heard);
    ASSERT_GE(End, 0) << "the sound did not end";
    EXPECT_NEAR(End - Start, 0.5, 0.02);
  }
}

// The players on OpenAL Soft's null output; the tests that play files of the
// test data skip without them.
using MusicPlayers = AudioSystem;

TEST_F(MusicPlayers, TheExtensionInAnyCaseChoosesThePlayer) {
  SKIP_WITHOUT_TEST_DATA();
  const struct {
    const char* File;
    const tClassInfo& Player;
  } Cases[] = {{"music\\mono16.ogg", tOGGPlayer::ClassInfo()}, {"music\\MONO16.OGG", tOGGPlayer::ClassInfo()},
               {"music\\stereo16.mp3", tMP3Player::ClassInfo()}, {"music\\format_it_schism.it", tITPlayer::ClassInfo()},
               {"music\\format_s3m_schism.s3m", tS3MPlayer::ClassInfo()},
               {"music\\xm_portamento_target.xm", tXMPlayer::ClassInfo()}, {"music\\tune.mid", tMIDPlayer::ClassInfo()},
               {"music\\tone in ogg.mp3", tMP3Player::ClassInfo()}};  // an Ogg stream plays under any name
  for (const auto& Case : Cases) {
    Audio->PlayModule(Case.File);
    ASSERT_NE(Audio->Stream, nullptr) << Case.File;
    EXPECT_EQ(&Audio->Stream->GetClass(), &Case.Player) << Case.File;
  }
}

TEST_F(MusicPlayers, ASecondPieceStopsTheFirstAndStopWithoutMusicDoesNothing) {
  SKIP_WITHOUT_TEST_DATA();
  Audio->PlayAmbientSoundC("music\\stereo16.mp3");
  Audio->PlayAmbientSoundC("music\\stereo16.mp3");
  // The first stream was closed before the second opened: the second has
  // the first channel again.
  EXPECT_EQ(static_cast<tPCMPlayer*>(Audio->Stream)->Channel, 0);
  Audio->StopAmbientSoundC("");
  EXPECT_EQ(Audio->Stream, nullptr);
  Audio->StopAmbientSoundC("");
  EXPECT_EQ(Audio->Stream, nullptr);
}

TEST_F(MusicPlayers, TheVolumesAreSetOnTheChannelsThatExist) {
  SKIP_WITHOUT_TEST_DATA();
  Audio->PlayModule("music\\mono16.ogg");
  EXPECT_EQ(MusicLibrary.GetError(), QMUSIC_ERR_NONE);
  EXPECT_FALSE(MusicLibrary.SetVolume(MusicChannels, 255));  // one past the last
  EXPECT_EQ(MusicLibrary.GetError(), QMUSIC_ERR_INVALID_PARAM);
}

TEST_F(MusicPlayers, MusicThatCannotBePlayedEndsWithItsText) {
  // No file to read in a music file's place: a folder, and a FIFO, whose open would wait for a writer for ever.
  Files.MakeDir("music/folder.ogg");
  ASSERT_EQ(mkfifo((Files.Data + "/music/pipe.mod").c_str(), 0644), 0);
  Files.Mirror();
  const struct {
    const char* File;
    const char* Message;
  } Cases[] = {
      {"music\\pop.wav", "Unable to find apropriate loader for: .WAV (music\\pop.wav)"},
      {"music\\missing.ogg", "Failed to load: music\\missing.ogg : File not found"},
      {"music\\empty.ogg", "Failed to load: music\\empty.ogg : Error loading file (the file is empty)"},
      {"music\\empty.mp3", "Failed to load: music\\empty.mp3 : Error loading file (the file is empty)"},
      {"music\\folder.ogg", "Failed to load: music\\folder.ogg : Error loading file (it is a folder, not a file to read)"},
      {"music\\pipe.mod", "Failed to load: music\\pipe.mod : Error loading file (it is a FIFO, not a file to read)"},
      {"music\\cut.ogg", "Failed to load: music\\cut.ogg : Error loading file (the stream holds no samples"},
      {"music\\no samples.mod",
       "Failed to load: music\\no samples.mod : Error loading file (the module has no sample that holds sound)"},
      {"music\\no notes.mid", "Failed to load: music\\no notes.mid : Error loading file (the MIDI file plays no note)"},
      {"music\\empty.mid",
       "Failed to load: music\\empty.mid : Error loading file (the MIDI file is empty: its tracks end at tick 0)"},
      {"..\\..\\etc\\passwd.mp3", "Virtual file name leaves the data folder: \"..\\..\\etc\\passwd.mp3\""},
      {"music\\..\\..\\x.mid", "Virtual file name leaves the data folder"},
  };
  for (size_t Row = 0; const auto& Case : Cases)
    ExpectFatal([&] { Audio->PlayModule(Case.File); }, Case.Message, Case.File, AtRow(Row++));
}

// Files of other tools, cut short or of another kind than their names say,
// are refused saying what the file is and what is wrong with it.
TEST_F(MusicPlayers, FilesOfOtherToolsEndSayingWhatTheyAreAndWhatIsWrong) {
  SKIP_WITHOUT_TEST_DATA();
  const struct {
    const char* File;
    std::string Message;
  } Cases[] = {
      {"music\\load_it_truncated_header.it",
       "Failed to load: music\\load_it_truncated_header.it : Error loading file (the file is an Impulse Tracker module "
       "that is cut short or damaged (86 bytes): libxmp cannot read it)"},
      {"music\\load_it_truncated_pattern.it",
       "Failed to load: music\\load_it_truncated_pattern.it : Error loading file (the file is an Impulse Tracker "
       "module that is cut short or damaged (297 bytes): libxmp cannot read it)"},
      {"music\\format_xm_pattrunc.xm",
       "Failed to load: music\\format_xm_pattrunc.xm : Error loading file (the file is a Fast Tracker II module that "
       "is cut short or damaged (768 bytes): libxmp cannot read it)"},
      {"music\\load_st_truncated.mod",
       "Failed to load: music\\load_st_truncated.mod : Unknown file format (the file has no module signature, and as "
       "a 15-instrument Soundtracker module it is cut short or damaged (600 bytes: libxmp does not know the module's "
       "format))"},
      {"music\\zeroSamples.mp3",
       "Failed to load: music\\zeroSamples.mp3 : Error loading file (the MP3 file holds no audio frame (227 bytes: no "
       "sound, or cut short) (libmpg123: "},
      {"music\\notes.ogg",
       "Failed to load: music\\notes.ogg : Unknown file format (the file is no Ogg Vorbis file (it does not begin "
       "with \"OggS\"): it holds text)"},
      {"music\\tone.mp3", "Failed to load: music\\tone.mp3 : Unknown file format (the file is no MP3 file, it is a WAV "
                          "file)"},
      {"music\\notes.mp3", "Failed to load: music\\notes.mp3 : Unknown file format (the file is no MP3 file, it holds "
                           "text)"},
      {"music\\long.mp3", "Failed to load: music\\long.mp3 : Unknown file format (the file is no MP3 file, it is a WAV "
                          "file)"},
      {"music\\cut.mid", "Failed to load: music\\cut.mid : Error loading file (the MIDI file is cut short (" +
                             std::to_string(MIDIFile(73, 69, 192, 288).size() - 6) +
                             " bytes: it holds 0 of its 1 tracks whole)"},
      {"music\\song.mid", "Failed to load: music\\song.mid : Unknown file format (the file is no MIDI file (it does "
                          "not begin with \"MThd\"): it is a ProTracker module)"},
  };
  for (size_t Row = 0; const auto& Case : Cases)
    ExpectFatal([&] { Audio->PlayModule(Case.File); }, Case.Message, Case.File, AtRow(Row++));
}

// Sound effects may hold every source OpenAL gives: music keeps its own.
TEST_F(MusicPlayers, MusicStartsWhileEffectsHoldEverySource) {
  std::vector<tSource*> Made;
  while (Made.size() < 2000) {
    Made.push_back(NewObject<tSource>());
    if (Made.back()->SourceID == 0) break;
  }
  ASSERT_EQ(Made.back()->SourceID, 0u);
  for (const char* Music : {"music\\loop.mod", "music\\tone.ogg", "music\\flute.mid"}) {
    Audio->PlayAmbientSoundC(Music);
    ASSERT_NE(Audio->Stream, nullptr) << Music;
    EXPECT_EQ(MusicLibrary.GetError(), QMUSIC_ERR_NONE) << Music;
  }
  for (tSource* S : Made) tQObject::DisposeObject(S);
}

// An actor's sound (the aircraft's engine) is not played while the actor
// sits in the null world, which never moves it; sounds of no actor (a
// button's click at the menu) are, and so is an actor's in a level's world.
TEST_F(MusicPlayers, AnActorsSoundPlaysOnlyOutsideTheNullWorld) {
  ASSERT_TRUE(E->GetWorld()->DynamicCast("tNullWorld"));
  auto* AtTheMenu = static_cast<tActor*>(Make("tTestActor"));
  tSource* Drone = Source("tone.wav");
  Drone->LoopSound(true);
  Drone->Play(AtTheMenu);
  EXPECT_FALSE(Drone->IsPlaying());
  tSource* Click = Source("tone.wav");
  Click->Play(nullptr);
  EXPECT_TRUE(Click->IsPlaying());
  Make("tTestWorld");
  Drone->Play(static_cast<tActor*>(Make("tTestActor")));
  EXPECT_TRUE(Drone->IsPlaying());
}

// The shipped console script's music switch plays the menu's theme while
// MenuMusic is true, stops it when it is cleared, and with the menu's world.
TEST_F(MusicPlayers, TheMenuPlaysItsThemeWhileMenuMusicIsTrue) {
  // The script's two lines, as the console runs them.
  const std::string Script = ReadFile(QUENDARVIK_SOURCE_DIR "/data/StdConfig/console.cfg");
  const auto Line = [&](const std::string& Start) {
    const size_t At = Script.find("\n" + Start);
    return At == std::string::npos ? "" : Script.substr(At + 1, Script.find('\r', At) - At - 1);
  };
  ASSERT_EQ(Line("Set MenuMusic"), "Set MenuMusic True");
  Services->SetVar("MenuMusic", true);
  const std::string Spawn = Line("SpawnClass tMusicSwitch");
  ASSERT_EQ(GetToken(Spawn, 2), "tMusicSwitch");
  Make("tMusicSwitch", GetToken(Spawn, 3));
  tWorld* Menu = E->GetWorld();
  const auto Step = [&] { Menu->Tick(0.01f); };
  Step();
  ASSERT_NE(Audio->Stream, nullptr);
  EXPECT_EQ(&Audio->Stream->GetClass(), &tMODPlayer::ClassInfo());
  Services->SetVar("MenuMusic", false);
  Step();
  EXPECT_EQ(Audio->Stream, nullptr);
  Services->SetVar("MenuMusic", true);
  Step();
  ASSERT_NE(Audio->Stream, nullptr);
  Make("tTestWorld");  // a level's world replaces the menu's
  EXPECT_EQ(Audio->Stream, nullptr);
}

// The music library does not bring FluidSynth with it: the audio subsystem's
// start loads it on the thread that loads the sound font ahead, and a MIDI
// song then plays (MusicPlayback.EachKindOfMusicPlaysAndLoops).
TEST_F(AudioSystemStart, FluidSynthIsLoadedAfterTheStartOnAThreadOfItsOwn) {
  const auto Loaded = [] { return dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
  if (Loaded()) GTEST_SKIP() << "FluidSynth is loaded in this test process already";
  const tChildResult R = RunInChild([&] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    ALCdevice* Device = alcOpenDevice(nullptr);
    alcMakeContextCurrent(alcCreateContext(Device, nullptr));
    if (!MusicLibrary.Load(MusicLibraryPath)) _exit(3);
    if (Loaded()) _exit(4);
    if (!MusicLibrary.Init(44100, MusicChannels, 0)) _exit(5);
    while (!Loaded()) std::this_thread::yield();
  });
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
}

// The program may end right after the music library's start, while the
// thread that loads the sound font still loads FluidSynth or reads the font
// with FluidSynth's OpenMP run time: the library's close, and an exit
// without it, wait for that thread, so the exit never meets the load (which
// ended in an abort inside the run time, in about one child of twenty). Each
// run is a child of its own, half of them closing the library.
TEST_F(AudioSystemStart, AnExitRightAfterTheStartWaitsForTheSoundFontsThread) {
  for (int Run = 0; Run < 8; ++Run) {
    SCOPED_TRACE(Run);
    const tChildResult R = RunInChild(
        [&] {
          setenv("ALSOFT_DRIVERS", "null", 1);
          ALCdevice* Device = alcOpenDevice(nullptr);
          alcMakeContextCurrent(alcCreateContext(Device, nullptr));
          if (!MusicLibrary.Load(MusicLibraryPath) || !MusicLibrary.Init(44100, MusicChannels, 0)) _exit(3);
          if (Run % 2 == 0) MusicLibrary.Close();
          std::exit(0);
        },
        AtRow(static_cast<size_t>(Run)));
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
  }
}

// A MIDI song started right after the start, while the sound font loads, does
// not wait for it: the call returns at once and the song waits on the
// library's side. Here the sound font is a file held by the test, whose open
// by the loading thread waits; it is let go only once the song has started,
// and then turns out to be no sound font (it is empty), which the library's
// error tells.
TEST_F(AudioSystemStart, AMIDISongStartedWhileTheSoundFontLoadsDoesNotWaitForIt) {
  const std::string Font = Files.Game.Path() + "/font.sf2";
  WriteFile(Font, "");
  const tChildResult R = RunInChild([&] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("QMUSIC_SOUNDFONT", Font.c_str(), 1);
    tHeldFile Held(Font);
    if (!Held.Held) _exit(4);
    StartAudio();
    std::mutex Lock;
    std::condition_variable Changed;
    bool Started = false;
    std::thread Holder([&] {
      std::unique_lock<std::mutex> Hold(Lock);
      // Only a song that waited for the sound font lets this run out.
      if (!Changed.wait_for(Hold, std::chrono::seconds(30), [&] { return Started; })) std::fprintf(stderr, "the song waited\n");
      Held.LetGo();
    });
    Audio->PlayModule("music\\flute.mid");
    {
      std::lock_guard<std::mutex> Hold(Lock);
      Started = true;
    }
    Changed.notify_all();
    Holder.join();
    if (!Audio->Stream) _exit(3);
    while (MusicLibrary.GetError() != QMUSIC_ERR_SOUND_FONT_BAD) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::fprintf(stderr, "%s\n", MusicLibrary.ErrorText().c_str());
  });
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Err.find("the song waited"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("The General MIDI sound font cannot be read (" + Font + ": the file is empty)"), std::string::npos)
      << R.Err;
}

// A sound font that is there but is none to read (no RIFF file of kind
// "sfbk", or one cut short of the length its header gives) is named for what
// it is, as a music file is, in the start's log and when a MIDI song is
// opened, and no library writes its own complaint to standard error: the
// library that FluidSynth asks about other kinds of sound font would. Once
// refused, the font is not read again at the next song: a song opened while
// the test holds the file, whose open would wait, is refused at once.
TEST_F(AudioSystemStart, AnUnreadableSoundFontIsNamedForWhatItIs) {
  const auto LittleEndian32 = [](uint32_t V) {
    return std::string{char(V & 0xFF), char(V >> 8 & 0xFF), char(V >> 16 & 0xFF), char(V >> 24 & 0xFF)};
  };
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Reason;
  } Cases[] = {
      {"empty.sf2", "", "the file is empty"},
      {"notes.sf2", "General MIDI sounds: see the readme.\r\n",
       "the file is no sound font (it does not begin with a RIFF header of kind \"sfbk\"): it holds text"},
      {"tone.sf2", SineWAV(16, 1, 22050, 440, 0.1),
       "the file is no sound font (it does not begin with a RIFF header of kind \"sfbk\"): it is a WAV file"},
      {"cut.sf2", "RIFF" + LittleEndian32(999992) + "sfbkLIST" + std::string(984, '\0'),
       "the sound font is cut short (1000 bytes of the 1000000 bytes its header gives)"},
  };
  const std::string Song = Files.Game.Path() + "/data/music/flute.mid";
  for (size_t Row = 0; const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Font = Files.Game.Path() + "/" + Case.Name;
    WriteFile(Font, Case.Bytes);
    const tChildResult R = RunInChild(
        [&] {
          setenv("ALSOFT_DRIVERS", "null", 1);
          setenv("QMUSIC_SOUNDFONT", Font.c_str(), 1);
          StartAudio();
          // Until the sound font's thread has read it, a song waits for it: it is opened again until it is refused.
          for (;;) {
            QMUSIC_MODULE* Waits = MusicLibrary.LoadSong(Song.c_str());
            if (!Waits) break;
            MusicLibrary.FreeSong(Waits);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          std::fprintf(stderr, "refused: %s\n", MusicLibrary.ErrorText().c_str());
          tHeldFile Held(Font);
          if (!Held.Held) _exit(4);
          if (QMUSIC_MODULE* Waits = MusicLibrary.LoadSong(Song.c_str())) MusicLibrary.FreeSong(Waits);
          else std::fprintf(stderr, "refused again: %s\n", MusicLibrary.ErrorText().c_str());
        },
        AtRow(Row++));
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    const std::string Refusal = "The General MIDI sound font cannot be read (" + Font + ": " + Case.Reason + ")";
    EXPECT_EQ(R.Err, "refused: " + Refusal + "\nrefused again: " + Refusal + "\n");
    // The child's start logged into this process's log.
    const std::vector<std::string> Log = TestLogLines();
    const auto Logged = [&](const std::string& Text) {
      return std::any_of(Log.begin(), Log.end(), [&](const std::string& Line) { return Line.find(Text) != std::string::npos; });
    };
    EXPECT_TRUE(Logged(Refusal)) << "the start's log";
    EXPECT_FALSE(Logged("General MIDI sound font: " + Font)) << "the start's log calls the file a sound font";
  }
}

// The music library finds no sound font: the start-up log says so, and a
// MIDI file then ends with the place looked at, or with what the file
// chosen is when it is no file to read (FluidSynth would wait for ever in
// the open of a FIFO).
TEST_F(AudioSystemStart, AMissingSoundFontIsNamed) {
  const std::string Pipe = Files.Game.Path() + "/pipe.sf2";
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0644), 0);
  const struct {
    std::string Font;
    std::string Reason;
  } Cases[] = {{"/nonexistent/gm.sf2", "/nonexistent/gm.sf2"},
               {Pipe, Pipe + ": it is a FIFO, not a file to read"},
               {Files.Data, Files.Data + ": it is a folder, not a file to read"}};
  for (size_t Row = 0; const auto& Case : Cases)
    ExpectFatal(
        [&] {
          setenv("ALSOFT_DRIVERS", "null", 1);
          setenv("QMUSIC_SOUNDFONT", Case.Font.c_str(), 1);
          StartAudio();
          Audio->PlayModule("music\\flute.mid");
        },
        "Failed to load: music\\flute.mid : The General MIDI sound font is missing (" + Case.Reason + ")", Case.Font,
        AtRow(Row++));
}

}  // namespace
