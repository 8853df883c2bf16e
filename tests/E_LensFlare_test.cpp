// The lens flare in a real scene: its ghosts' layout, ranges and faint tints,
// the glow it draws while its light is in view and nothing when it is not, its
// fading with its light's sight, the texture matrix it attaches to the shared
// glow shader and takes back in its Done, and its life from "SpawnClass" to
// its removal by the world.
#include "E_LensFlare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "M_Trans.h"
#include "M_Vector.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "SkyScene.h"

namespace {

class LensFlare : public SkyScene {
protected:
  tLensFlare* Spawn(const std::string& Position) {
    Run("SpawnClass tLensFlare \"" + Position + "\"");
    return static_cast<tLensFlare*>(World->Effects.Get(World->Effects.GetTotalItems()));
  }
  static int32_t CountLit(const tSceneImage& F) {
    int32_t N = 0;
    for (const tPixel8& P : F) N += P.R + P.G + P.B > 60 ? 1 : 0;
    return N;
  }
  const tMatrix4 View = LookAt({0, 1000, 10});
};

TEST_F(LensFlare, GhostsLieOnTheLineFromTheLightThroughTheScreenCentre) {
  tLensFlare* Flare = Spawn("0 1000 10");
  struct tCase {
    float SX, SY, Pos;
    tVector3 Centre;  // of the ghost square on a 320 × 240 screen
  };
  const tCase Cases[] = {
      {160, 120, 1.5f, {160, 120, 0}},  // a light at the centre: every ghost on it
      {60, 20, 0, {60, 20, 0}},         // Pos 0: on the light
      {60, 20, 1, {160, 120, 0}},       // Pos 1: on the centre
      {60, 20, -0.5f, {10, -30, 0}},    // Pos < 0: beyond the light
      {60, 20, 1.5f, {210, 170, 0}},    // Pos > 1: beyond the centre
  };
  for (const tCase& C : Cases) {
    Flare->Flares[2].Sizes[0] = {5, C.Pos};
    tVector3 Corners[4];
    Flare->GhostCorners(2, 0, C.SX, C.SY, Width, Height, Corners);
    const float Z = 0;
    const tVector3 Expected[4] = {C.Centre + tVector3{-5, -5, Z}, C.Centre + tVector3{5, -5, Z},
                                  C.Centre + tVector3{5, 5, Z}, C.Centre + tVector3{-5, 5, Z}};
    for (int K = 0; K < 4; ++K)
      EXPECT_TRUE(Corners[K] == Expected[K]) << C.SX << " " << C.Pos << " corner " << K << ": " << Corners[K].X
                                             << ", " << Corners[K].Y;
  }
}

TEST_F(LensFlare, TheGhostsSizesAndPlacesLieInTheirRanges) {
  const tLensFlare* Flare = Spawn("60700.00 75700.00 70700.00");
  EXPECT_TRUE(Flare->Attached3DPoint == (tVector3{60700, 75700, 70700}));
  const int32_t Qty[5] = {0, 35, 20, 40, 30};
  for (int32_t I = 0; I < tLensFlare::FlareSets; ++I) {
    const tFlare& F = Flare->Flares[I];
    ASSERT_EQ(F.Qty, Qty[I]);
    for (int32_t J = 0; J < F.Qty; ++J) {
      EXPECT_GE(F.Sizes[J].Size, F.Min * 10 / 6.0f - 1e-4f);
      EXPECT_LT(F.Sizes[J].Size, F.Max * 10 / 6.0f);
      EXPECT_GE(F.Sizes[J].Pos, -80 / 150.0f - 1e-6f);
      EXPECT_LE(F.Sizes[J].Pos, 269 / 150.0f + 1e-6f);
    }
  }
}

TEST_F(LensFlare, GlowsWhileItsLightIsInViewAndDrawsNothingOtherwise) {
  const tSceneImage Empty = DrawFrame(View);
  tLensFlare* Flare = Spawn("0 1000 10");
  const tSceneImage Ahead = DrawFrame(View);
  EXPECT_GT(CountLit(Ahead), 20000) << "the 400-pixel glow on the light";
  const tPixel8 Centre = Ahead[120 * Width + 160];
  EXPECT_GT(Centre.R + Centre.G + Centre.B, 600);
  Flare->UpdatePosition({0, -1000, 10});  // behind the camera
  EXPECT_EQ(CountDifferent(DrawFrame(View), Empty, 0), 0);
}

// The flare fades as one with the part of its light in sight: at half sight
// it adds about half the light (less than half where the whole flare
// saturates the frame), and with its light out of sight nothing.
TEST_F(LensFlare, FadesAsOneWithTheSightOfItsLight) {
  const tSceneImage Empty = DrawFrame(View);
  tLensFlare* Flare = Spawn("0 1000 10");
  const auto Added = [&](const tSceneImage& Frame) {
    int64_t Sum = 0;
    for (size_t P = 0; P < Frame.size(); ++P)
      Sum += Frame[P].R + Frame[P].G + Frame[P].B - Empty[P].R - Empty[P].G - Empty[P].B;
    return static_cast<double>(Sum);
  };
  const double Whole = Added(DrawFrame(View));
  Flare->Sight = 0.5f;
  const double Half = Added(DrawFrame(View));
  EXPECT_GT(Half, Whole * 0.4);
  EXPECT_LT(Half, Whole * 0.75);
  Flare->Sight = 0;
  EXPECT_EQ(CountDifferent(DrawFrame(View), Empty, 0), 0);
}

// The glow turns with its light's place on the screen, and the corners of
// its turned square read outside the image: they take the image's dark edge,
// so the square's edges show no step. The light is placed where the glow
// turns by 30 degrees and its left edge crosses the screen; the ghosts are
// left out.
TEST_F(LensFlare, AGlowTurnedBy30DegreesShowsNoEdgeOfItsSquare) {
  const tSceneImage Empty = DrawFrame(View);
  tLensFlare* Flare = Spawn("0 1000 10");
  for (int32_t I = 1; I < tLensFlare::FlareSets; ++I)
    for (tFlareSize& G : Flare->Flares[I].Sizes) G.Size = 0;
  // The light's screen point is the middle of the glow's square.
  const auto ScreenPoint = [&](const tVector3& Light) {
    Flare->UpdatePosition(Light);
    DrawFrame(View);
    const tVector3* V = Flare->Flares[0].VA->GetVertices();
    return (V[0] + V[1] + V[2] + V[3]) / 4.0f;
  };
  const tVector3 S0 = ScreenPoint({0, 1000, 10});
  const tVector3 PerX = (ScreenPoint({100, 1000, 10}) - S0) / 100.0f, PerZ = (ScreenPoint({0, 1000, 110}) - S0) / 100.0f;
  // The turn is 30 SX - 50 SY angle units, 65536 to the circle.
  const float SX = 300, SY = (SX * 30 - 65536 / 12.0f) / 50;
  const float Det = PerX.X * PerZ.Y - PerZ.X * PerX.Y;
  const float DX = ((SX - S0.X) * PerZ.Y - PerZ.X * (SY - S0.Y)) / Det;
  const float DZ = (PerX.X * (SY - S0.Y) - (SX - S0.X) * PerX.Y) / Det;
  const tVector3 Placed = ScreenPoint({DX, 1000, 10 + DZ});
  ASSERT_NEAR(Placed.X, SX, 0.5f);
  ASSERT_NEAR(Placed.Y, SY, 0.5f);
  const tSceneImage Frame = DrawFrame(View);
  // What the glow adds to a pixel, the most of its three colours.
  const auto Added = [&](int32_t X, int32_t Y) {
    const tPixel8 &P = Frame[Y * Width + X], &E = Empty[Y * Width + X];
    return std::max({P.R - E.R, P.G - E.G, P.B - E.B});
  };
  const int32_t Edge = static_cast<int32_t>(std::floor(Placed.X - 200));
  int32_t Largest = 0, Inside = 0;
  for (int32_t Y = 0; Y < Height; ++Y) {
    Largest = std::max(Largest, std::abs(Added(Edge + 1, Y) - Added(Edge - 1, Y)));
    Inside = std::max(Inside, Added(Edge + 60, Y));
  }
  EXPECT_LE(Largest, 2) << "the largest step across the square's edge";
  EXPECT_GT(Inside, 20) << "the glow is drawn";
}

// Each ghost is a faint tinted disc or ring, as a lens's inner reflections
// show: alone in the middle of the screen (its light off to one side), each
// set's largest ghost adds a little light in a colour rather than grey, at
// most a twentieth of the 40 levels that a chain of twenty ghosts
// overlapping may add, and turns no pixel pure white.
TEST_F(LensFlare, EachGhostAddsAFaintTintToWhatLiesUnderIt) {
  tLensFlare* Flare = Spawn("-150 1000 100");
  for (int32_t I = 1; I < tLensFlare::FlareSets; ++I)
    for (tFlareSize& G : Flare->Flares[I].Sizes) G.Size = 0;
  const tSceneImage GlowOnly = DrawFrame(View);
  for (int32_t I = 1; I < tLensFlare::FlareSets; ++I) {
    SCOPED_TRACE(I);
    tFlare& F = Flare->Flares[I];
    F.Sizes[0] = {F.Max * 10 / 6.0f, 1};  // the largest ghost, on the screen centre
    const tSceneImage Frame = DrawFrame(View);
    F.Sizes[0].Size = 0;
    int32_t Most = 0, Tint = 0, White = 0;
    for (size_t P = 0; P < Frame.size(); ++P) {
      const tPixel8 &A = Frame[P], &B = GlowOnly[P];
      const int32_t R = A.R - B.R, G = A.G - B.G, Bl = A.B - B.B;
      Most = std::max({Most, R, G, Bl});
      Tint = std::max(Tint, std::max({R, G, Bl}) - std::min({R, G, Bl}));
      White += A == tPixel8{255, 255, 255} && !(B == tPixel8{255, 255, 255});
    }
    EXPECT_GT(Most, 1) << "the ghost is drawn";
    EXPECT_LE(Most, 2);
    EXPECT_GT(Tint, 0) << "the ghost has a colour";
    EXPECT_EQ(White, 0);
  }
}

TEST_F(LensFlare, ItsTextureMatrixIsItsOwnAndTakenBackInItsDone) {
  tLensFlare* Flare = Spawn("0 1000 10");
  tShaderResource* Glow = Flare->Flares[0].Shader;
  DrawFrame(View);
  EXPECT_EQ(Glow->Texture[0].TextureMatrix, &Flare->GlowMatrix);
  Flare->Kill();
  Step(0.01f);
  EXPECT_EQ(World->Effects.GetTotalItems(), 0);
  EXPECT_EQ(Glow->Texture[0].TextureMatrix, nullptr);
}

// At shut-down the resources go before the world: the flare's Done must not
// reach into the freed glow shader (checked by the sanitizers' build).
TEST_F(LensFlare, OutlivingItsShadersEndsCleanly) {
  Spawn("0 1000 10");
  DrawFrame(View);
}

}  // namespace
