// The OpenAL audio subsystem on OpenAL Soft (its null output unless the
// caller chose another): sources sharing the buffers the resources manager
// loads through the WAV loader, the source limit, and buffers disposed
// before the sources playing them.
#include "A_SubSystem.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "A_Announcer.h"
#include "A_Source.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "RS_ResourcesManager.h"
#include "TestFileSystem.h"
#include "WorldTestClasses.h"

namespace {

// The scene, the WAV files and the resources manager; the audio is started
// by the test or by the fixture below.
class AudioScene : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    Files.Make("StdConfig/engine.ini", "[ResourcesCache]\r\nWaveformsCachingDir=Cache\\Waveforms\r\n");
    for (const char* Name : {"pop.wav", "pcmwaveformat-16bit-44100Hz-mono-extra.wav"})
      Files.Make(Name, ReadFile(std::string(QUENDARVIK_TESTDATA_DIR) + "/wav/hound/" + Name));
    Files.Make("long.wav", ReadFile(std::string(QUENDARVIK_TESTDATA_DIR) + "/wav/audiofile/wav_mono_16bit_44100.wav"));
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
  tSource* Pop = Source("pop.wav");
  Pop->Play(nullptr);
  EXPECT_TRUE(Ends(Pop));
  Pop->LoopSound(true);
  Pop->Play(nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(Pop->IsPlaying());
}

TEST_F(AudioSystem, ABufferDisposedFirstStopsAndDetachesItsSources) {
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

}  // namespace
