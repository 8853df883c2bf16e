// The atmosphere renderer in a real scene: its scattering coefficients, the
// planet's drift, its ownership of the weather, the sun position and the
// weather's hour that places it, and the occlusion query it hands to the
// shared occluder shader, which owns it, and measures the sun's sight with.
#include "A_AtmosphereRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "M_Vector.h"
#include "O_FeedbackContext.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "SkyScene.h"

namespace {

class AtmosphereRenderer : public SkyScene {
protected:
  tAtmosphereRenderer* Spawn() {
    Run("SpawnClass tAtmosphereRenderer");
    return static_cast<tAtmosphereRenderer*>(World->Atmosphere);
  }
};

TEST_F(AtmosphereRenderer, SpawnedByNameItBecomesTheWorldsAtmosphere) {
  tAtmosphereRenderer* Sky = Spawn();
  ASSERT_TRUE(Sky->DynamicCast("tAtmosphereRenderer"));
  EXPECT_EQ(Sky->CloudsDomeGeometry->GetActiveVertexCount(), 5184);
  EXPECT_EQ(Sky->PlanetGeometry->GetActiveVertexCount(), 4);
}

TEST_F(AtmosphereRenderer, ScatteringCoefficientsOfRedGreenAndBlue) {
  const tAtmosphereRenderer* Sky = Spawn();
  const float Ray[3] = {6.135e-4f, 1.037e-3f, 2.151e-3f}, Mie[3] = {4.592e-4f, 5.920e-4f, 8.411e-4f};
  for (int I = 0; I < 3; ++I) {
    EXPECT_NEAR(Sky->BetaRay.Vec[I], Ray[I], Ray[I] * 1e-3f) << I;
    EXPECT_NEAR(Sky->BetaMie.Vec[I], Mie[I], Mie[I] * 1e-3f) << I;
  }
}

TEST_F(AtmosphereRenderer, ThePlanetDriftsAThousandthOfADegreeAFrame) {
  tAtmosphereRenderer* Sky = Spawn();
  const float Start = Sky->PlanetPos.X;
  const tMatrix4 View = LookAt({0, 1000, 10});
  for (int N = 0; N < 1000; ++N) DrawFrame(View);
  EXPECT_NEAR(Sky->PlanetPos.X - Start, 1.0f, 1e-3f);
  EXPECT_EQ(Sky->PlanetPos.Y, 10.0f);
}

TEST_F(AtmosphereRenderer, TheSunPositionIsAHundredUnitsAway) {
  tAtmosphereRenderer* Sky = Spawn();
  EXPECT_NEAR(Len(Sky->GetSunPosition()), 100.0f, 1e-3f);
}

// The weather's hour places the sun: up in the east in the morning, high in
// the afternoon, low in the west in the evening, below the horizon at night.
TEST_F(AtmosphereRenderer, TheWeathersHourPlacesTheSun) {
  tAtmosphereRenderer* Sky = Spawn();
  struct tCase {
    const char* Line;
    float MinElevation, MaxElevation;  // degrees
    float East;                        // the sign of X
  } Cases[] = {
      {"SpawnClass tTestWeather 8", 20, 40, 1},
      {"SpawnClass tTestWeather 14", 55, 60, -1},
      {"SpawnClass tTestWeather 19", 5, 20, -1},
      {"SpawnClass tTestWeather 23", -90, -20, -1},
  };
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    Run(C.Line);
    const tVector3 Sun = Sky->GetSunPosition() * 0.01f;
    const float Elevation = std::asin(Sun.Z) * 180 / 3.14159265f;
    EXPECT_GE(Elevation, C.MinElevation);
    EXPECT_LE(Elevation, C.MaxElevation);
    EXPECT_GT(Sun.X * C.East, 0);
    EXPECT_NEAR(Len(Sun), 1.0f, 1e-5f);
  }
}

TEST_F(AtmosphereRenderer, OwnsOneWeatherAtATime) {
  tAtmosphereRenderer* Sky = Spawn();
  Run("SpawnClass tTestWeather 7");
  tWeatherConditions* First = Sky->Conditions;
  ASSERT_NE(First, nullptr);
  Sky->SetWeatherConditions(First);  // the same object again: nothing happens
  EXPECT_TRUE(WorldEvents.empty());
  Run("SpawnClass tTestWeather 8");
  EXPECT_EQ(WorldEvents, std::vector<std::string>{"done weather 7"});
  EXPECT_NE(Sky->Conditions, First);
}

// The occluder shader is one resource that the water uses too: the query it
// is handed is its own, so the renderer's end leaves it alone, and a later
// hand-over disposes the one before without anyone keeping a stale pointer.
TEST_F(AtmosphereRenderer, TheOccluderShaderOwnsTheQueryItIsHanded) {
  tAtmosphereRenderer* Sky = Spawn();
  tShaderResource* Occluder = Sky->OccluderShader;
  ASSERT_TRUE(Occluder->FeedbackContext && Occluder->FeedbackContext->DynamicCast("tQueryFeedbackContext"));
  tProxy* First = Occluder->FeedbackContext->AllocateProxy();
  Run("SpawnClass tNullAtmosphere");  // the renderer is disposed
  EXPECT_TRUE(First->IsAlive());
  EXPECT_EQ(Occluder->FeedbackContext, First->GetObject());
  Spawn();
  EXPECT_FALSE(First->IsAlive());
  EXPECT_NE(Occluder->FeedbackContext, nullptr);
  DonePlain(First);
}

// The sun's sight comes from the occlusion query of the frame before: a sun
// in the middle of the view with nothing in front is wholly in sight from
// the second frame on; one below the horizon or behind the camera is not.
TEST_F(AtmosphereRenderer, TheSunIsInSightFromTheFrameAfterItIsSeen) {
  tAtmosphereRenderer* Sky = Spawn();
  const tMatrix4 View = LookAt({0, 1000, 200});
  struct tCase {
    const char* Name;
    tVector4 Sun;
    float Sight;
  } Cases[] = {
      {"in view", {0, 1, 0.2f, 0}, 1},
      {"below the horizon", {0, 1, -0.01f, 0}, 0},
      {"behind the camera", {0, -1, 0.2f, 0}, 0},
  };
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Sky->Sun_Dir = C.Sun;
    Normalize(Sky->Sun_Dir);
    DrawFrame(View);
    DrawFrame(View);
    EXPECT_EQ(Sky->GetSunSight(), C.Sight);
  }
}

TEST_F(AtmosphereRenderer, DisposedBeforeAnyWeatherSpawned) {
  Spawn();
  Run("SpawnClass tNullAtmosphere");
  EXPECT_TRUE(World->Atmosphere->DynamicCast("tNullAtmosphere"));
}

}  // namespace
