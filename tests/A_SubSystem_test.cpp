// The OpenAL audio subsystem on OpenAL Soft (its null output unless the
// caller chose another): sources sharing the buffers the resources manager
// loads through the WAV loader, the source limit, buffers disposed before
// the sources playing them, the music library's start-up checks and the
// music players chosen by extension.
#include "A_SubSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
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
#include "RS_ResourcesManager.h"
#include "TestData.h"
#include "TestFileSystem.h"
#include "TestMusicLibrary.h"
#include "WorldTestClasses.h"

namespace {

// A standard MIDI file of one track: a few notes of the piano, a quarter of a
// second long at the default tempo (120 beats a minute, 96 ticks a beat).
std::string SmallMIDIFile() {
  std::string Track;
  for (unsigned char Note : {60, 64, 67}) {
    Track += std::string("\x00\x90", 2) + char(Note) + '\x64';  // at once: note on, velocity 100
    Track += std::string("\x10\x80", 2) + char(Note) + '\x40';  // 16 ticks later: note off
  }
  Track += std::string("\x00\xFF\x2F\x00", 4);  // end of track
  const auto U32 = [](size_t V) { return std::string{char(V >> 24), char(V >> 16), char(V >> 8), char(V)}; };
  return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" + U32(Track.size()) + Track;
}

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
                               "tracker/libxmp/load_it_truncated_header.it"})
        Files.Make(std::string("music/") + std::strrchr(Name, '/'), ReadFile(TestDataDir() + "/" + Name));
      for (const char* Name : {"pop.wav", "pcmwaveformat-16bit-44100Hz-mono-extra.wav"})
        Files.Make(Name, ReadFile(TestDataDir() + "/wav/hound/" + Name));
      Files.Make("long.wav", ReadFile(TestDataDir() + "/wav/audiofile/wav_mono_16bit_44100.wav"));
    }
    Files.Make("music/tune.mid", SmallMIDIFile());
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
    for (int Step = 0; Step < 200 && !W->Effects.IsEmpty(); ++Step) {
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
      "Unable to open OpenAL device");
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

// The samples of a wave file that OpenAL Soft's wave output wrote, as bytes,
// and how many bytes a second of them takes.
struct tMixedSound {
  std::string Samples;
  size_t BytesPerSecond = 0;
  // Whether a sample between From and To seconds is not silence.
  bool Sounds(double From, double To) const {
    const size_t Begin = static_cast<size_t>(From * BytesPerSecond), End = static_cast<size_t>(To * BytesPerSecond);
    if (End > Samples.size()) return false;
    return Samples.substr(Begin, End - Begin).find_first_not_of('\0') != std::string::npos;
  }  // Whether a sample after From seconds is not silence.
  bool SoundsAfter(double From) const {
    const size_t Begin = static_cast<size_t>(From * BytesPerSecond);
    return Begin < Samples.size() && Samples.find_first_not_of('\0', Begin) != std::string::npos;
  }
};

tMixedSound ReadMixedSound(const std::string& File) {
  tMixedSound Mixed;
  const size_t Fmt = File.find("fmt "), Data = File.find("data");
  if (Fmt == std::string::npos || Data == std::string::npos || File.size() < Fmt + 24) return Mixed;
  std::memcpy(&Mixed.BytesPerSecond, File.data() + Fmt + 16, 4);  // the format chunk's bytes per second
  Mixed.Samples = File.substr(Data + 8);
  return Mixed;
}

// Plays a music file for a while through the wave output (in a child, since
// OpenAL Soft reads its drivers once per process) and returns what was mixed.
class MusicPlayback : public AudioScene {
protected:
  tMixedSound Play(const std::string& Name, int Milliseconds) {
    const std::string Output = Files.Game.Path() + "/mixed.wav";
    Files.Make("alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + Output + "\n");
    const tChildResult R = RunInChild([&] {
      setenv("ALSOFT_CONF", (Files.Game.Path() + "/data/alsoft.conf").c_str(), 1);
      setenv("ALSOFT_DRIVERS", "wave", 1);
      StartAudio();
      Audio->PlayModule(Name);
      // The wave output mixes in real time: a loaded machine may mix less in
      // the same wall time, so the child waits until the file holds the
      // playing time asked for (or gives up after 15 s).
      const auto Start = std::chrono::steady_clock::now();
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const tMixedSound Mixed = ReadMixedSound(ReadFile(Output));
        const bool Enough = Mixed.BytesPerSecond > 0 && Mixed.Samples.size() >= Mixed.BytesPerSecond * Milliseconds / 1000;
        if (Enough || std::chrono::steady_clock::now() - Start > std::chrono::seconds(15)) break;
      }
      TearDown();
    });
    EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    return ReadMixedSound(ReadFile(Output));
  }
};

// The OGG, the MP3 and the two modules last a quarter of a second or less:
// sound after the first second of 3 s of playing is the piece again. The XM (4.2 s)
// and the MIDI file (whose synthesizer rings on past its notes) show only
// that they play.
TEST_F(MusicPlayback, EachKindOfMusicPlaysAndLoops) {
  SKIP_WITHOUT_TEST_DATA();
  for (const char* Name : {"music\\mono16.ogg", "music\\stereo16.mp3", "music\\format_it_schism.it",
                           "music\\format_s3m_schism.s3m", "music\\xm_portamento_target.xm", "music\\tune.mid"}) {
    const tMixedSound Mixed = Play(Name, 3000);
    ASSERT_GT(Mixed.BytesPerSecond, 0u) << Name;
    EXPECT_TRUE(Mixed.Sounds(0.0, 0.8)) << Name << " was not heard";
    EXPECT_TRUE(Mixed.SoundsAfter(1.0)) << Name << " did not play again";
  }
}

// The players on OpenAL Soft's null output.
class MusicPlayers : public AudioSystem {
protected:
  void SetUp() override {
    AudioSystem::SetUp();
    SKIP_WITHOUT_TEST_DATA();
  }
};

TEST_F(MusicPlayers, TheExtensionInAnyCaseChoosesThePlayer) {
  const struct {
    const char* File;
    const tClassInfo& Player;
  } Cases[] = {{"music\\mono16.ogg", tOGGPlayer::ClassInfo()}, {"music\\MONO16.OGG", tOGGPlayer::ClassInfo()},
               {"music\\stereo16.mp3", tMP3Player::ClassInfo()}, {"music\\format_it_schism.it", tITPlayer::ClassInfo()},
               {"music\\format_s3m_schism.s3m", tS3MPlayer::ClassInfo()},
               {"music\\xm_portamento_target.xm", tXMPlayer::ClassInfo()}, {"music\\tune.mid", tMIDPlayer::ClassInfo()}};
  for (const auto& Case : Cases) {
    Audio->PlayModule(Case.File);
    ASSERT_NE(Audio->Stream, nullptr) << Case.File;
    EXPECT_EQ(&Audio->Stream->GetClass(), &Case.Player) << Case.File;
  }
}

TEST_F(MusicPlayers, ASecondPieceStopsTheFirstAndStopWithoutMusicDoesNothing) {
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
  Audio->PlayModule("music\\mono16.ogg");
  EXPECT_EQ(MusicLibrary.GetError(), QMUSIC_ERR_NONE);
  EXPECT_FALSE(MusicLibrary.SetVolume(MusicChannels, 255));  // one past the last
  EXPECT_EQ(MusicLibrary.GetError(), QMUSIC_ERR_INVALID_PARAM);
}

TEST_F(MusicPlayers, MusicThatCannotBePlayedEndsWithItsText) {
  const struct {
    const char* File;
    const char* Message;
  } Cases[] = {
      {"music\\pop.wav", "Unable to find apropriate loader for: .WAV (music\\pop.wav)"},
      {"music\\missing.ogg", "Failed to load: music\\missing.ogg : File not found"},
      {"music\\load_it_truncated_header.it", "Failed to load: music\\load_it_truncated_header.it"},
      {"..\\..\\etc\\passwd.mp3", "Virtual file name leaves the data folder: \"..\\..\\etc\\passwd.mp3\""},
      {"music\\..\\..\\x.mid", "Virtual file name leaves the data folder"},
  };
  for (const auto& Case : Cases) ExpectFatal([&] { Audio->PlayModule(Case.File); }, Case.Message, Case.File);
}

}  // namespace
