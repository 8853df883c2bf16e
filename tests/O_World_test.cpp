// The world object model through the real linker, console and class table:
// the engine's world on demand, spawnables entering their lists, the
// ownership of what a world holds, and the step walk over its objects.
#include "O_World.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ChildProcess.h"
#include "N_World.h"
#include "TestEnvironment.h"
#include "WorldTestClasses.h"

namespace {

using tLines = std::vector<std::string>;

// True when Text occurs anywhere within a single log line; it need not be the whole line.
bool Logged(const std::string& Text) {
  const tLines Lines = TestLogLines();
  return std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Text) != std::string::npos; });
}

TEST_F(WorldTest, TheNullWorldStandsInUntilAScriptMakesAWorld) {
  tWorld* First = E->GetWorld();
  EXPECT_TRUE(First->DynamicCast("tNullWorld"));
  EXPECT_EQ(E->GetWorld(), First);  // made once
  EXPECT_TRUE(First->GetAtmosphere()->DynamicCast("tNullAtmosphere"));
  EXPECT_TRUE(First->GetCamera()->DynamicCast("tNullCamera"));
  // Goes into the null world, so its "done old" event later shows when that world is disposed.
  Make("tTestActor", "old");
  EXPECT_EQ(E->SubSystems.size(), 2u);  // the world and its camera

  auto* Level = static_cast<tWorld*>(Make("tTestWorld"));
  EXPECT_EQ(E->World, Level);
  EXPECT_TRUE(Logged("Disposing world..."));
  EXPECT_EQ(WorldEvents, tLines{"done old"});  // the null world went with what it held
  // Still two: the null world and its camera left the list as the new world and its own null
  // camera came in.
  EXPECT_EQ(E->SubSystems.size(), 2u);
  EXPECT_TRUE(Level->GetAtmosphere()->DynamicCast("tNullAtmosphere"));
  EXPECT_TRUE(Level->GetCamera()->DynamicCast("tNullCamera"));
}

TEST_F(WorldTest, SpawnablesEnterTheirListsInSpawnOrderAndTheLastTerrainWins) {
  auto* W = static_cast<tWorld*>(Make("tTestWorld"));
  Make("tTestActor", "a");
  Make("tTestEffect", "e");
  tQObject* First = Make("tTestTerrain", "t1");
  Make("tTestActor", "b");
  tQObject* Second = Make("tTestTerrain", "t2");
  // A terrain is an actor too, so both terrains stand in the actors list in spawn order, and the
  // later one does not remove the earlier.
  EXPECT_EQ(Names(W->Actors), (tLines{"a", "t1", "b", "t2"}));
  EXPECT_EQ(Names(W->Effects), tLines{"e"});
  // The point plays no part in the choice between the two: the terrain spawned last answers.
  EXPECT_EQ(W->GetTerrainForPoint({1000, -5, 3}), Second);
  EXPECT_NE(First, Second);
  EXPECT_EQ(W->GetActorsList(), &W->Actors);
}

TEST_F(WorldTest, ASecondWorldDisposesEverythingTheFirstHeldOnce) {
  Make("tTestWorld");
  Make("tTestAtmosphere");
  Make("tTestWeather", "9");  // kept by the test atmosphere
  Make("tTestCamera");
  Make("tTestActor", "a");
  Make("tTestEffect", "e");
  Make("tTestWorld");
  // The camera goes first, then the atmosphere followed by the weather it kept, then actors and
  // effects. Each name appears once, so nothing is disposed twice.
  EXPECT_EQ(WorldEvents, (tLines{"done camera", "done atmosphere", "done weather 9", "done a", "done e"}));
}

TEST_F(WorldTest, WeatherTakesItsHourFromTheFirstToken) {
  Make("tTestWorld");
  auto* A = static_cast<tTestAtmosphere*>(Make("tTestAtmosphere"));
  struct tCase {
    const char* Params;
    int32_t Hour;
  } Cases[] = {{"14", 14}, {"", 0}, {"0", 0}, {"23", 23}, {"7 30", 7}};
  for (const tCase& C : Cases) {
    Make("tTestWeather", C.Params);
    // An assertion that stops the test, because the next line reads through the pointer.
    ASSERT_NE(A->Weather, nullptr) << C.Params;
    EXPECT_EQ(static_cast<tTestWeather*>(A->Weather)->DayTime_Hour, C.Hour) << C.Params;
    tQObject::DisposeObject(A->Weather);
  }
  // An hour that is no whole number of the day is refused, naming it.
  for (size_t Row = 0; const char* Params : {"abc", "24", "-1", "1000000000", "14.5"})
    ExpectFatal([&] { Make("tTestWeather", Params); },
                "The parameters of TTESTWEATHER are \"" + std::string(Params) +
                    "\": the first must be the hour of day, a whole number from 0 to 23",
                Params, AtRow(Row++));
}

TEST_F(WorldTest, AtmosphereAndCameraReplaceTheirPredecessors) {
  tWorld* W = E->GetWorld();
  tAtmosphere* Atmosphere = W->GetAtmosphere();
  W->SetAtmosphere(Atmosphere);  // the one held: nothing happens
  EXPECT_EQ(W->GetAtmosphere(), Atmosphere);
  auto* Cam1 = static_cast<tCamera*>(Make("tTestCamera"));
  EXPECT_EQ(W->GetCamera(), Cam1);
  EXPECT_TRUE(Cam1->IsPositionChanged());
  EXPECT_EQ(Services.TheConsole().CommandsList.FindCommand("FOV"), nullptr);  // the null camera is gone
  auto* Cam2 = static_cast<tCamera*>(Make("tTestCamera"));
  EXPECT_EQ(W->GetCamera(), Cam2);
  // One event, from Cam1, which the second camera disposed; the null camera before it records
  // nothing. Cam1 must not be used after this.
  EXPECT_EQ(WorldEvents, tLines{"done camera"});
  W->SetAtmosphere(nullptr);
  EXPECT_EQ(W->GetAtmosphere(), nullptr);
  // PreDone disposes the camera while the world object itself remains, so W can still be asked for
  // it.
  W->PreDone();
  EXPECT_EQ(W->GetCamera(), nullptr);
  EXPECT_EQ(WorldEvents, (tLines{"done camera", "done camera"}));
}

TEST_F(WorldTest, ACameraMadeBeforeAnyWorldJoinsTheNullWorld) {
  auto* Cam = static_cast<tCamera*>(Make("tTestCamera"));
  // Nothing called GetWorld() before this: making the camera was enough to bring the null world
  // into being.
  ASSERT_NE(E->World, nullptr);
  EXPECT_TRUE(E->World->DynamicCast("tNullWorld"));
  EXPECT_EQ(E->World->GetCamera(), Cam);
  EXPECT_EQ(Cam->GetCameraPosition().X, 0);
  Cam->SetCameraPosition({1, 2, 3});
  Cam->SetCameraTarget({4, 5, 6});
  EXPECT_EQ(Cam->GetCameraPosition().Z, 3);
  EXPECT_EQ(Cam->GetCameraTarget().Y, 5);
}

TEST_F(WorldTest, KillOnlyChangesTheAnswerUntilTheStepEnds) {
  auto* W = static_cast<tWorld*>(Make("tTestWorld"));
  auto* A = static_cast<tSpawnable*>(Make("tTestActor", "a"));
  // Kill is only a request. It changes what FeedbackSignal() answers, and the object stays in its
  // list until a Tick has updated it and acted on that answer.
  A->Kill();
  EXPECT_EQ(A->FeedbackSignal(), FEEDBACK_KILL);
  EXPECT_EQ(Names(W->Actors), tLines{"a"});
  EXPECT_TRUE(WorldEvents.empty());
  W->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update a", "done a"}));  // updated in its last step, then disposed
  EXPECT_TRUE(W->Actors.IsEmpty());
}

TEST_F(WorldTest, TheStepWalkUpdatesWhatWasThereAndDisposesInKillListOrder) {
  auto* W = static_cast<tWorld*>(Make("tTestWorld"));
  // An object given 1 as its second token is disposed at the end of its first step; "late" and
  // "spark" have no such token and stay.
  Make("tTestEffect", "e 1");
  auto* A = static_cast<tTestActor*>(Make("tTestActor", "a 1"));
  Make("tTestActor", "b 1");
  // An actor spawned by an actor waits for the next step; an effect spawned
  // by it is updated in this one, since the effects are counted after the actors.
  A->OnUpdate = [this](tSpawnable*) {
    Make("tTestActor", "late");
    Make("tTestEffect", "spark");
  };
  W->Tick(0.01f);
  // The effects are updated after the actors although "e" was spawned first, and disposal follows
  // the order of the updates. "late" has no update here because it joined the actors after they
  // were counted.
  EXPECT_EQ(WorldEvents,
            (tLines{"update a", "update b", "update e", "update spark", "done a", "done b", "done e"}));
  EXPECT_EQ(Names(W->Actors), tLines{"late"});
  EXPECT_EQ(Names(W->Effects), tLines{"spark"});
}

TEST_F(WorldTest, AResetDuringTheWalkLeavesNothingFreedToReach) {
  auto* W = static_cast<tWorld*>(Make("tTestWorld"));
  Make("tTestTerrain", "ground 1");  // on the kill list when the reset comes
  auto* A = static_cast<tTestActor*>(Make("tTestActor", "a"));
  Make("tTestActor", "b");
  // The reset comes from inside an actor's own update, while the walk is still going over the list
  // that the reset empties.
  A->OnUpdate = [W](tSpawnable*) { W->ResetWorld(); };
  W->Tick(0.01f);
  // "b" is disposed without an update, since the reset came before its turn. "ground" was due for
  // disposal by both the kill list and the reset, yet goes only once.
  EXPECT_EQ(WorldEvents, (tLines{"update ground", "update a", "done ground", "done a", "done b"}));
  EXPECT_TRUE(W->Actors.IsEmpty());
}

// The handler of a console command that makes a world, as a script's line does.
class tWorldMaker : public tQObject {
  Q_CLASS(tWorldMaker, tQObject)
public:
  // The whole parameter text is taken as the class name, so "MakeWorld tTestWorld" instantiates
  // tTestWorld with empty parameters.
  void MakeWorldC(const std::string& Params) { Linker->InstantiateClassByName(Params, ""); }
};
Q_DEFINE_CLASS(tWorldMaker, tQObject)

TEST_F(WorldTest, AConsoleLineSentFromAStepRunsBetweenSteps) {
  auto* Maker = NewObject<tWorldMaker>();
  Services.TheConsole().RegisterCommand("MakeWorld", ConsoleProc(Maker, &tWorldMaker::MakeWorldC));
  auto* W = static_cast<tWorld*>(Make("tTestWorld"));
  Make("tTestActor", "a");
  auto* Sender = static_cast<tTestEffect*>(Make("tTestEffect", "sender"));
  // QueueCommand leaves the line for the console's next Tick. Run at once, it would dispose the
  // world, and this effect with it, in the middle of the step.
  Sender->OnUpdate = [](tSpawnable* Self) { Self->QueueCommand("MakeWorld tTestWorld"); };
  W->Tick(0.01f);
  EXPECT_EQ(E->World, W);  // the new world waits in the queue
  EXPECT_EQ(WorldEvents, (tLines{"update a", "update sender"}));
  // The queued line runs here and the old world is disposed with all it held. W is only compared
  // as an address after this, never followed.
  Services.TheConsole().Tick(0.01f);
  EXPECT_NE(E->World, W);
  EXPECT_TRUE(E->World->DynamicCast("tTestWorld"));
  EXPECT_EQ(WorldEvents, (tLines{"update a", "update sender", "done a", "done sender"}));
  // The command is bound to Maker, so it is taken out, with the same object and method it was
  // registered with, before Maker is disposed.
  Services.TheConsole().UnRegisterCommand("MakeWorld", ConsoleProc(Maker, &tWorldMaker::MakeWorldC));
  tQObject::DisposeObject(Maker);
}

TEST(World, ASpawnableMadeDirectlyIsRefused) {
  ExpectFatal(
      [] {
        // NewObject skips Instantiate(), the one way a spawnable may be made, so the program ends
        // here and the disposal below is not reached.
        tActor* A = NewObject<tTestActor>();
        tQObject::DisposeObject(A);
      },
      "TTESTACTOR: Use Instantiate() instead of direct class instanciation");
}

// A plain TEST without the WorldTest fixture, so no engine has been set up when the effect is
// instantiated, here by the proper route.
TEST(World, ASpawnableNeedsTheEngine) {
  ExpectFatal([] { tQObject::Instantiate(tTestEffect::StaticClass(CT_SpawnableConstructor), "e"); },
              "Engine not found");
}

TEST_F(WorldTest, AfterAResetTheTerrainIsReportedMissing) {
  ExpectFatal(
      [this] {
        auto* W = static_cast<tWorld*>(Make("tTestWorld"));
        Make("tTestTerrain", "ground");
        // The reset must also make the world forget its terrain: a remembered pointer would lead
        // to a disposed object instead of this message.
        W->ResetWorld();
        W->GetTerrainForPoint({0, 0, 0});
      },
      "GetTerrainForPoint(): Level doesn't contain any Terrain objects");
}

TEST_F(WorldTest, TheEngineChecksTheWorldItIsGiven) {
  tWorld* W = E->GetWorld();
  // Unlike SetAtmosphere, which ignores the atmosphere it already holds, SetWorld treats the same
  // world given again as a fatal error.
  ExpectFatal([&] { E->SetWorld(W); }, "Unable to add the same World");
  // A null pointer is refused with the message for an object of the wrong class, so a world cannot
  // be removed this way.
  ExpectFatal([&] { E->SetWorld(nullptr); }, "World isn't a tWorld");
}

}  // namespace
