// The level on the real render device: the fixed-step walk of actors and
// effects, the disposal of the killed, the world clock, the frame's drawing
// order, "BeginPlay" and "ResetWorld", and a second level.
#include "W_Level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelScene.h"
#include "TestEnvironment.h"
#include "Utils.h"
#include "W_Water.h"

namespace {

using tLines = std::vector<std::string>;
using LevelTest = LevelScene;

TEST_F(LevelTest, StepsUpdateEverythingOnceAndDisposeTheKilledInKillListOrder) {
  tLevel* Level = MakeLevel();
  ASSERT_EQ(Engine->World, Level);
  Make("tTestAtmosphere");
  Make("tTestActor", "a1 1");
  Make("tTestActor", "a2 0");
  Make("tTestActor", "a3 1");
  Make("tTestEffect", "e1 1");
  WorldEvents.clear();
  Level->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update atmosphere", "update a1", "update a2", "update a3", "update e1", "done a1",
                                 "done a3", "done e1"}));
  EXPECT_EQ(Names(Level->Actors), tLines{"a2"});
  EXPECT_TRUE(Level->Effects.IsEmpty());
  WorldEvents.clear();
  DrawFrame(Level);  // the killed are not drawn; the water waits for "BeginPlay"
  EXPECT_EQ(WorldEvents, (tLines{"prerender atmosphere", "render a2", "render atmosphere"}));
}

TEST_F(LevelTest, SpawnedDuringTheActorWalkActorsWaitAStepEffectsDoNot) {
  tLevel* Level = MakeLevel();
  auto* Spawner = dynamic_cast<tTestActor*>(Make("tTestActor", "spawner"));
  Spawner->OnUpdate = [this](tSpawnable* Self) {
    if (static_cast<tTestActor*>(Self)->Updates != 1) return;
    Make("tTestActor", "child");
    Make("tTestEffect", "spark");
  };
  WorldEvents.clear();
  Level->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update spawner", "update spark"}));
  WorldEvents.clear();
  Level->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update spawner", "update child", "update spark"}));
}

TEST_F(LevelTest, TheClockSumsTheStepsAndStandsForStepsOfZero) {
  tLevel* Level = MakeLevel();
  EXPECT_EQ(Level->GetWorldTime(), 0.0f);
  for (int I = 0; I < 100; ++I) Level->Tick(0.01f);
  EXPECT_NEAR(Level->GetWorldTime(), 1.0f, 1e-5f);
  for (int I = 0; I < 10; ++I) Level->Tick(0);
  EXPECT_NEAR(Level->GetWorldTime(), 1.0f, 1e-5f);
}

TEST_F(LevelTest, ResetWorldLeavesTheNullOnesAndASecondLevelTakesTheCommandsOver) {
  tLevel* Level = MakeLevel();
  Make("tTestAtmosphere");
  Make("tTestCamera");
  Make("tTestTerrain", "ground");
  Make("tTestActor", "a");
  Make("tTestEffect", "e");
  WorldEvents.clear();
  tEngineConsole& Console = Vars.TheConsole();
  Console.SendCommand("ResetWorld", true);
  EXPECT_EQ(WorldEvents, (tLines{"done ground", "done a", "done e", "done atmosphere", "done camera"}));
  EXPECT_TRUE(Level->Actors.IsEmpty() && Level->Effects.IsEmpty());
  EXPECT_FALSE(Level->HasTerrain());
  EXPECT_TRUE(Level->GetAtmosphere()->DynamicCast("tNullAtmosphere"));
  EXPECT_TRUE(Level->GetCamera()->DynamicCast("tNullCamera"));
  Console.SendCommand("BeginPlay", true);  // still answered; without a terrain the water stays hidden
  EXPECT_FALSE(Level->Water->WaterRepositioned);

  Make("tTestActor", "old");
  tLevel* Second = MakeLevel();  // disposes the first, whose commands go with it
  EXPECT_EQ(Engine->World, Second);
  EXPECT_NE(Console.CommandsList.FindCommand("BeginPlay"), nullptr);
  Make("tTestTerrain", "ground");
  Console.SendCommand("BeginPlay", true);
  EXPECT_TRUE(Second->Water->WaterRepositioned);
  tQObject::DisposeObject(Engine->World);
  for (const char* Name : {"BeginPlay", "ResetWorld"}) EXPECT_EQ(Console.CommandsList.FindCommand(Name), nullptr);
}

// A level whose script spawns no camera draws only haze: its first frame
// logs that once, naming the script line that made the level, and the game
// goes on; a level with a camera logs nothing of it.
TEST_F(LevelTest, AFirstFrameWithoutACameraIsLoggedOnceNamingTheScript) {
  const std::string Said = "The level has no camera at its first frame";
  const auto Count = [&] {
    size_t N = 0;
    for (const std::string& Line : TestLogLines()) N += Line.find(Said) != std::string::npos;
    return N;
  };
  tLevel* Level = nullptr;
  {
    const tReadingPlace Here([](bool) { return std::string(" in maps\\first.cfg, line 2"); });
    Level = MakeLevel();
  }
  DrawFrame(Level);
  DrawFrame(Level);
  ASSERT_EQ(Count(), 1u);
  for (const std::string& Line : TestLogLines()) {
    if (Line.find(Said) != std::string::npos) {
      EXPECT_NE(Line.find("(SpawnClass tFreeCamera); the level was made in maps\\first.cfg, line 2"), std::string::npos)
          << Line;
    }
  }
  Level = MakeLevel();
  Make("tTestCamera");
  DrawFrame(Level);
  EXPECT_EQ(Count(), 1u);
}

}  // namespace
