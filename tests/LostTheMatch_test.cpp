// The lost-match countdown in a level, at fixed steps of 10 ms with the real
// audio: the announcements it plays and when, the one respawn line it queues
// and what that line makes, a paused countdown, and countdowns in a row whose
// announcers hand their sound sources back.
#include "LostTheMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BoxActor.h"
#include "ChildProcess.h"
#include "GameScene.h"

namespace {

struct tAnnounced {
  int32_t Step;
  std::string Sound;
};

class CountdownTest : public GameScene {
protected:
  // Steps until the countdown is gone (at most Steps steps) and lists the
  // announcers that appeared, at the step they appeared.
  std::vector<tAnnounced> RunCountdown(float DeltaSeconds, int32_t Steps,
                                       const std::function<void(tAnnouncer*)>& OnNew = {}) {
    std::vector<tAnnounced> Heard;
    std::vector<tAnnouncer*> Before;
    for (int32_t S = 1; S <= Steps && !All<tLostTheMatchAnnouncer>(Level->Effects).empty(); ++S) {
      Step(DeltaSeconds);
      const std::vector<tAnnouncer*> Now = All<tAnnouncer>(Level->Effects);
      for (tAnnouncer* A : Now)
        if (std::find(Before.begin(), Before.end(), A) == Before.end()) {
          Heard.push_back({S, SoundOf(A)});
          if (OnNew) OnNew(A);
        }
      Before = Now;
    }
    return Heard;
  }
};

TEST_F(CountdownTest, AnnouncesNineToTwoOneASecondThenQueuesOneRespawnLine) {
  Vars.Run("Set", "PlaneChassis \"tBoxActor\"");
  Make("tLostTheMatchAnnouncer");
  const std::vector<tAnnounced> Heard = RunCountdown(0.01f, 2000);
  // Round(Ticker) reaches 9 once 2.5 s have gone (a half rounds to even, 9.5 to 10), then one a second.
  const std::vector<std::string> Files = {"new round in.wav", "seven.wav", "six.wav", "five.wav",
                                          "four.wav",         "three.wav", "two.wav", "one.wav"};
  ASSERT_EQ(Heard.size(), Files.size());
  for (size_t I = 0; I < Files.size(); ++I) {
    EXPECT_EQ(Heard[I].Sound, UpCaseStr("sounds\\announcer\\" + Files[I])) << I;  // as the resources name it
    EXPECT_NEAR(Heard[I].Step, 251 + 100 * static_cast<int32_t>(I), 1) << Files[I];
  }
  EXPECT_TRUE(All<tLostTheMatchAnnouncer>(Level->Effects).empty());
  // The queued line ran after the step: one new aircraft (here a boulder) at the respawn point.
  EXPECT_EQ(All<tBoxActor>(Level->Actors).size(), 1u);
  for (int I = 0; I < 10; ++I) Step(0.01f);
  EXPECT_EQ(All<tBoxActor>(Level->Actors).size(), 1u);
}

TEST_F(CountdownTest, TheRespawnLineRunsAfterTheWalkNotInsideIt) {
  Vars.Run("Set", "PlaneChassis \"tBoxActor\"");
  Make("tLostTheMatchAnnouncer");
  Level->Tick(10.5f);  // one long step: below 2 seconds left
  EXPECT_TRUE(All<tLostTheMatchAnnouncer>(Level->Effects).empty());
  EXPECT_TRUE(All<tBoxActor>(Level->Actors).empty());
  Vars.TheConsole().Tick(0);
  ASSERT_EQ(All<tBoxActor>(Level->Actors).size(), 1u);
}

TEST_F(CountdownTest, ARespawnWithoutThePlaneChassisVariableEndsWithItsName) {
  Make("tLostTheMatchAnnouncer");
  Level->Tick(10.5f);
  ExpectFatal([&] { Vars.TheConsole().Tick(0); }, "GetVar() variable not found: PLANECHASSIS");
}

TEST_F(CountdownTest, StandsStillWhileTheWorldIsPaused) {
  Vars.Run("Set", "PlaneChassis \"tBoxActor\"");
  auto* Countdown = static_cast<tLostTheMatchAnnouncer*>(Make("tLostTheMatchAnnouncer"));
  EXPECT_TRUE(RunCountdown(0, 2000).empty());
  EXPECT_EQ(Countdown->Ticker, 12.0f);
  EXPECT_TRUE(All<tBoxActor>(Level->Actors).empty());
}

TEST_F(CountdownTest, CountdownsInARowNeverRunOutOfSoundSources) {
  Vars.Run("Set", "PlaneChassis \"tBoxActor\"");
  // 40 countdowns of 8 announcements: more announcers than OpenAL has
  // sources. Each sound is cut short, so its announcer goes at the next step.
  int32_t Announcers = 0;
  for (int I = 0; I < 40; ++I) {
    Make("tLostTheMatchAnnouncer");
    RunCountdown(0.5f, 100, [&](tAnnouncer* A) {
      ++Announcers;
      EXPECT_NE(static_cast<tSource*>(A->AnnounceSound)->SourceID, 0u) << Announcers;
      A->AnnounceSound->Stop();
    });
  }
  EXPECT_EQ(Announcers, 320);
  EXPECT_EQ(All<tBoxActor>(Level->Actors).size(), 40u);
}

}  // namespace
