// The weather kinds spawned by script lines in a real scene: what each draws
// (the sky's colour by the sun's height, the fog below the dome, the rain),
// day and night, the flash and sound of thunder from a seeded generator, the
// falling drops, and the lens flare the cloudy family keeps at the sun.
#include "A_Weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "A_AtmosphereRenderer.h"
#include "A_Announcer.h"
#include "E_LensFlare.h"
#include "M_Random.h"
#include "M_Trans.h"
#include "M_Vector.h"
#include "O_AudioSource.h"
#include "O_WaveformResource.h"
#include "R_OGLRenderDevice.h"
#include "O_RenderDevice.h"
#include "O_VertexArray.h"
#include "SkyScene.h"

namespace {

class Weather : public SkyScene {
protected:
  void SetUp() override {
    SkyScene::SetUp();
    Run("SpawnClass tAtmosphereRenderer");
    Sky = static_cast<tAtmosphereRenderer*>(World->Atmosphere);
  }
  // The sun at Elevation degrees above the horizon, towards +Y.
  void SetSun(float Elevation) {
    const float E = Elevation * 3.14159265f / 180;
    Sky->Sun_Dir = {0, std::cos(E), std::sin(E), 0};
  }
  template <class T>
  T* Conditions() {
    return static_cast<T*>(Sky->Conditions);
  }
  // The screen region around the centre, and the band at the bottom, below the dome.
  static tMeanColour Centre(const tSceneImage& F) { return Mean(F, 140, 100, 180, 140); }
  static tMeanColour Bottom(const tSceneImage& F) { return Mean(F, 140, Height - 8, 180, Height); }
  // A level view away from the sun, whose bottom shows the fog below the dome.
  const tMatrix4 Level = LookAt({-1000, 0, 10});

  tAtmosphereRenderer* Sky = nullptr;
};

struct tRange {
  float Lo, Hi;
};
// A colour within its ranges, one a component.
void ExpectColour(const tMeanColour& C, tRange R, tRange G, tRange B, const std::string& What) {
  EXPECT_TRUE(C.R >= R.Lo && C.R <= R.Hi && C.G >= G.Lo && C.G <= G.Hi && C.B >= B.Lo && C.B <= B.Hi)
      << What << ": (" << C.R << ", " << C.G << ", " << C.B << ")";
}

// Each kind from its script line, under a sun at a given height, looked at
// from the origin: the mean colour of the screen's centre. Under the sun of
// its hour, the fog that fills the frame below the dome is the sky's own
// colour just above the horizon, so the two meet without a seam.
TEST_F(Weather, EachKindSpawnedByAScriptLineDraws) {
  struct tCase {
    const char* Line;
    float SunElevation;
    tVector3 Target;  // what the camera looks at
    std::function<void(const tMeanColour& Centre)> CheckSky;
  };
  // The views look away from the sun (towards +Y), so its lens flare is culled.
  const tVector3 Up45 = {0, -1000, 1010}, Aside = {1000, 0, 60};
  const tCase Cases[] = {
      // A high sun: the air scatters blue most.
      {"SpawnClass tClearDay 14", 60, Up45,
       [](const tMeanColour& C) { EXPECT_GT(C.B, C.R + 40) << "high sun " << C.R << " " << C.B; }},
      // A setting sun: its light crossed much air and reddens the sky near the horizon.
      {"SpawnClass tClearDay 19", 3, Aside,
       [](const tMeanColour& C) { EXPECT_GT(C.R, C.B * 1.3f) << "low sun " << C.R << " " << C.B; }},
      // The sun below the horizon: a dark sky over the stars.
      {"SpawnClass tCloudyDay 23", -20, Up45,
       [](const tMeanColour& C) { ExpectColour(C, {0, 40}, {0, 40}, {0, 40}, "night sky"); }},
      {"SpawnClass tCloudyDay 12", 60, Up45,
       [](const tMeanColour& C) { EXPECT_GT(C.B, C.R + 20) << "cloudy day " << C.R << " " << C.B; }},
      // The hellfire's clouds are red whatever the sun.
      {"SpawnClass tHellfire 12", 60, Up45,
       [](const tMeanColour& C) { EXPECT_GT(C.R, C.B + 60) << "hellfire " << C.R << " " << C.B; }},
      // The storm hides the sun behind dark grey clouds.
      {"SpawnClass tStormyDay 12", 60, Up45,
       [](const tMeanColour& C) { ExpectColour(C, {25, 90}, {25, 90}, {25, 95}, "storm"); }},
  };
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    Run(C.Line);
    ASSERT_NE(Sky->Conditions, nullptr);
    Step(0);  // the storm sets its fog each step
    // Across the sun's way, the horizon as bright as its mean round the sky.
    const tMatrix4 Across = LookAt({0, 1000, 10});
    DrawFrame(Across);  // the fog colour is taken at the frame's start
    const tSceneImage Horizon = DrawFrame(Across);
    const tMeanColour Fog = Bottom(Horizon), AboveHorizon = Mean(Horizon, 0, Height / 2 - 8, Width, Height / 2 - 2);
    ExpectColour(Fog, {AboveHorizon.R - 12, AboveHorizon.R + 12}, {AboveHorizon.G - 12, AboveHorizon.G + 12},
                 {AboveHorizon.B - 12, AboveHorizon.B + 12}, "the fog as the sky above the horizon");
    SetSun(C.SunElevation);
    DrawFrame(LookAt(C.Target));
    C.CheckSky(Centre(DrawFrame(LookAt(C.Target))));
  }
}

TEST_F(Weather, NightIsFromTenInTheEveningToSixInTheMorning) {
  struct tCase {
    const char* Line;
    bool Night;
  };
  for (const tCase& C : {tCase{"SpawnClass tCloudyDay 22", true}, tCase{"SpawnClass tCloudyDay 5", true},
                         tCase{"SpawnClass tCloudyDay", true}, tCase{"SpawnClass tCloudyDay 6", false},
                         tCase{"SpawnClass tClearDay 21", false}, tCase{"SpawnClass tClearDay 14", false}}) {
    SCOPED_TRACE(C.Line);
    Run(C.Line);
    auto* Day = Conditions<tCloudyDay>();
    EXPECT_EQ(Day->Night, C.Night);
    EXPECT_EQ(Day->GetStarsShader() != nullptr, C.Night);
    // The fog is the sky's horizon under the sun of the hour: dark by night,
    // bright under the afternoon sun (at 6 and 21 the sun is at or below the horizon).
    const tVector4 Fog = Sky->GetHorizonColor(Day->CloudLayer());
    DrawFrame(Identity_Matrix4);
    const tVector4 Got = Device->GetFogColor();
    EXPECT_TRUE(Got.X == Fog.X && Got.Y == Fog.Y && Got.Z == Fog.Z) << Got.X << " " << Got.Y << " " << Got.Z;
    if (C.Night) {
      EXPECT_LT(std::max({Got.X, Got.Y, Got.Z}), 0.1f);
    }
    if (Day->DayTime_Hour == 14) {
      EXPECT_GT(std::min({Got.X, Got.Y, Got.Z}), 0.5f);
    }
  }
}

// The thunder of one seed strikes on the same step with the same sound: the
// sky flashes for 0.1 s (the thunder sky, the light fog) and an announcer
// plays the clap.
TEST_F(Weather, ThunderWithASeedFlashesAndPlaysItsSound) {
  auto StrikeStep = [&](uint32_t Seed, std::string& Sound) {
    RandSeed(Seed);
    Run("SpawnClass tStormyDay 20");
    auto* Storm = Conditions<tStormyDay>();
    int32_t N = 0;
    while (!Storm->Struck && N < 10000) {
      Step(0.01f);
      ++N;
    }
    Step(0);  // the queued console line runs at the end of the step
    int32_t Announcers = 0;
    for (int32_t I = 1; I <= World->Effects.GetTotalItems(); ++I)
      if (auto* A = dynamic_cast<tAnnouncer*>(World->Effects.Get(I))) {
        EXPECT_TRUE(A->AnnounceSound->IsPlaying());
        ++Announcers;
      }
    EXPECT_EQ(Announcers, 1);
    // The thunder sounds loaded so far, by the resources manager's names.
    Sound.clear();
    for (int32_t I = 1; I <= L->GetTotalObjects(); ++I)
      if (auto* W = dynamic_cast<tWaveformResource*>(L->GetGraphObject(I))) Sound += W->GetFileName() + " ";
    return N;
  };
  std::string FirstSound, SecondSound;
  const int32_t First = StrikeStep(7, FirstSound);
  ASSERT_LT(First, 10000) << "no thunder";
  auto* Storm = Conditions<tStormyDay>();
  EXPECT_EQ(Storm->GetSkyShader(), Storm->Thunder);
  EXPECT_NE(FirstSound.find("THNDR_"), std::string::npos) << "no announcer plays the thunder: " << FirstSound;
  SetSun(60);
  DrawFrame(Level);  // the fog colour is taken at the frame's start
  ExpectColour(Bottom(DrawFrame(Level)), {217, 222}, {217, 222}, {227, 232}, "flash fog");
  const tSceneImage Flash = DrawFrame(LookAt({0, -1000, 1010}));
  // The flash ends with the step that brings the time since the strike to 0.1 s.
  for (int32_t N = 1; N <= 3; ++N) {
    Step(1.0f / 32);
    ASSERT_TRUE(Storm->Struck) << N;
  }
  Step(1.0f / 32);
  EXPECT_FALSE(Storm->Struck);
  EXPECT_EQ(Storm->GetSkyShader(), Storm->Sky);
  const tSceneImage After = DrawFrame(LookAt({0, -1000, 1010}));
  EXPECT_GT(Centre(Flash).R, Centre(After).R + 60) << "the thunder sky is lighter";

  World->ResetWorld();
  EXPECT_EQ(StrikeStep(7, SecondSound), First);
  EXPECT_EQ(SecondSound, FirstSound);
}

TEST_F(Weather, NoThunderStrikesAndNoDropFallsInAStepOfNoTime) {
  Run("SpawnClass tStormyDay 20");
  auto* Storm = Conditions<tStormyDay>();
  const tVector3 Before = Storm->RainDrops[17];
  for (int N = 0; N < 2000; ++N) Step(0);
  EXPECT_FALSE(Storm->Struck);
  EXPECT_EQ(World->Effects.GetTotalItems(), 0);
  EXPECT_TRUE(Storm->RainDrops[17] == Before);
}

TEST_F(Weather, DropsFallAndRestartAboveTheCamera) {
  Run("SpawnClass tStormyDay 20");
  auto* Storm = Conditions<tStormyDay>();
  World->Camera->SetCameraPosition({1000, 2000, 50});
  const tVector3 Before = Storm->RainDrops[3];
  Step(0.02f);
  EXPECT_NEAR(Storm->RainDrops[3].Z, Before.Z - 9.0f, 1e-3f);
  for (int N = 0; N < 200; ++N) Step(0.02f);  // every drop has fallen below z = 20 at least once
  for (const tVector3& Drop : Storm->RainDrops) {
    ASSERT_LE(std::fabs(Drop.X - 1000), 200);
    ASSERT_LE(std::fabs(Drop.Y - 2000), 200);
    ASSERT_GE(Drop.Z, 20.0f);
    ASSERT_LE(Drop.Z, 50 + 700);
  }
}

// A drop is drawn as a real quad: four corners at one point drew nothing.
TEST_F(Weather, RainDrawsAQuadForEveryDrop) {
  Run("SpawnClass tStormyDay 20");
  auto* Storm = Conditions<tStormyDay>();
  const tMatrix4 Up = M_LookAt({0, 0, 0}, {0, 0.01f, 100}, {0, 1, 0});
  const tSceneImage Rain = DrawFrame(Up);
  const tVector3* V = Storm->Rain->GetVertices();
  for (int32_t I = 0; I < tStormyDay::DropsCount; ++I)
    ASSERT_GT(Len(V[4 * I + 2] - V[4 * I]), 1.0f) << "drop " << I;
  // The same sky without its rain.
  for (tVector3& Drop : Storm->RainDrops) Drop = {0, 0, -1000};
  const tSceneImage Dry = DrawFrame(Up);
  EXPECT_GT(CountDifferent(Rain, Dry, 30), 100);
}

// The flare lives among the world's effects; the weather finds it by its
// identifier, so objects that come and go before it on the object graph (an
// announcer takes the flare's old place) never make it look dead.
TEST_F(Weather, TheFlareIsFoundByIdentifierWhenItsProxySlotIsReused) {
  for (int N = 1; N <= 3; ++N) Run("SpawnClass tTestEffect early" + std::to_string(N) + " 1");
  Run("SpawnClass tCloudyDay 14");
  auto* Day = Conditions<tCloudyDay>();
  tEffect* Flare = Day->GetSunFlare();
  ASSERT_TRUE(Flare && Flare->DynamicCast("tLensFlare"));
  Step(0.01f);  // the early effects ask to go and are disposed
  for (int N = 1; N <= 6; ++N) Run("SpawnClass tTestEffect late" + std::to_string(N));
  EXPECT_EQ(Day->GetSunFlare(), Flare);
  Day->GetSkyShader();  // the flare follows the sun
  EXPECT_TRUE(static_cast<tLensFlare*>(Flare)->Attached3DPoint == Sky->GetSunPosition() * 10000.0f);
  // A new weather kills the flare; the world removes it after the step.
  Run("SpawnClass tClearDay 14");
  EXPECT_EQ(Flare->FeedbackSignal(), FEEDBACK_KILL);
  Step(0.01f);
  for (int32_t I = 1; I <= World->Effects.GetTotalItems(); ++I) EXPECT_NE(World->Effects.Get(I), Flare);
}

TEST_F(Weather, AWeatherWhoseFlareWasRemovedLeavesItAlone) {
  Run("SpawnClass tCloudyDay 14");
  auto* Day = Conditions<tCloudyDay>();
  Day->GetSunFlare()->Kill();
  Step(0.01f);
  EXPECT_EQ(Day->GetSunFlare(), nullptr);
  EXPECT_EQ(Day->GetSkyShader(), Day->Shader);
  Run("SpawnClass tStormyDay 12");  // disposes the cloudy day
  EXPECT_EQ(World->Effects.GetTotalItems(), 0);
}

TEST_F(Weather, TheClearDaysSkyLeavesTheFlareWhereItIs) {
  Run("SpawnClass tClearDay 14");
  auto* Day = Conditions<tClearDay>();
  auto* Flare = static_cast<tLensFlare*>(Day->GetSunFlare());
  const tVector3 Start = Flare->Attached3DPoint;
  EXPECT_TRUE(Start == (tVector3{60700, 75700, 70700}));
  EXPECT_EQ(Day->GetSkyShader(), Day->OwnSky);
  EXPECT_TRUE(Flare->Attached3DPoint == Start);
  Day->GetStarsShader();
  EXPECT_TRUE(Flare->Attached3DPoint == Sky->GetSunPosition() * 10000.0f);
}

}  // namespace
