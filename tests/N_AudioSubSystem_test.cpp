// The silent audio and the commands every audio subsystem owns, with the real
// linker, console and a recording engine.
#include "N_AudioSubSystem.h"

#include <gtest/gtest.h>

#include "WorldTestClasses.h"

namespace {

using tLines = std::vector<std::string>;
using NullAudioTest = WorldTest;

TEST_F(NullAudioTest, TheMusicCommandsAcceptAnyFileAndShowTheUsageWithoutOne) {
  auto* Audio = static_cast<tAudioSubSystem*>(Make("tNullAudioSubSystem"));
  EXPECT_TRUE(Audio->Registered);
  // Drops whatever was shown so far, so that the checks below see only the output of these
  // commands.
  Services.TakeShown();
  for (const char* Line : {"PlayAmbientSound music.wav", "PlayAmbientSound a.xyz b.ogg", "StopAmbientSound now"})
    Services.TheConsole().SendCommand(Line, true);
  EXPECT_EQ(Services.TakeShown(), tLines{});
  Services.TheConsole().SendCommand("PlayAmbientSound", true);
  EXPECT_EQ(Services.TakeShown(), tLines{"Usage: PlayAmbientSound <file name>"});
  // Disposal takes both commands out of the console, so the console must still exist at this
  // point.
  tQObject::DisposeObject(Audio);
  EXPECT_EQ(Services.TheConsole().CommandsList.FindCommand("PlayAmbientSound"), nullptr);
  EXPECT_EQ(Services.TheConsole().CommandsList.FindCommand("StopAmbientSound"), nullptr);
}

TEST_F(NullAudioTest, SourcesNeverPlayAndWaveformsFreeTheirSamples) {
  auto* Audio = static_cast<tAudioSubSystem*>(Make("tNullAudioSubSystem"));
  // A missing file still yields a source, so callers get an object to loop, play and dispose of as
  // usual.
  tAudioSource* Source = Audio->CreateSource("no such file.wav");
  Source->LoopSound(true);
  Source->Play(nullptr);
  EXPECT_FALSE(Source->IsPlaying());
  tQObject::DisposeObject(Source);
  // The block is freed by the resource: the leak checker of the sanitizer build sees it.
  tWaveformResource* W = Audio->CreateWaveform();
  // AttachWaveform takes over the heap block, so the test must not delete it itself.
  W->AttachWaveform({1, 22050, 16, new uint8_t[64], 64});
  EXPECT_EQ(W->GetBufferID(), 0u);
  EXPECT_EQ(W->GetLoaderName(), "tAudioLoader");
  tQObject::DisposeObject(W);
  tQObject::DisposeObject(Audio);
}

TEST_F(NullAudioTest, AnAnnouncerIsRemovedOnItsFirstStep) {
  E->Audio = static_cast<tAudioSubSystem*>(Make("tNullAudioSubSystem"));
  tWorld* W = E->GetWorld();
  // The result isn't kept: the announcer enters the world's Effects by itself. Since a null source
  // never plays, one Tick is enough to end it and empty the list.
  Make("tAnnouncer", "sounds\\interface\\click.wav");
  EXPECT_EQ(W->Effects.GetTotalItems(), 1);
  W->Tick(0.01f);
  EXPECT_TRUE(W->Effects.IsEmpty());
  tQObject::DisposeObject(E->Audio);
  // Cleared so that the engine isn't left pointing at the disposed object.
  E->Audio = nullptr;
}

TEST_F(NullAudioTest, DisposedAfterTheConsoleItUnregistersNothing) {
  auto* Audio = static_cast<tAudioSubSystem*>(Make("tNullAudioSubSystem"));
  tConsole* Saved = Console;
  // Imitates a shutdown in which the console goes first. Disposal must then skip unregistering, so
  // the command is still listed once the saved pointer is back.
  Console = nullptr;
  tQObject::DisposeObject(Audio);
  Console = Saved;
  EXPECT_NE(Services.TheConsole().CommandsList.FindCommand("PlayAmbientSound"), nullptr);
}

}  // namespace
