// Pickups in a level: the credits are taken by the first actor that reaches
// them, once, with their sound, and go after that step; they draw their mesh
// and a glow that faces the camera, rebuilt only when the camera moved.
#include "P_Credits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameScene.h"
#include "M_Vector.h"
#include "O_Camera.h"
#include "O_VertexArray.h"

namespace {

// An actor that is a sphere of radius 1 and moves by Velocity each step.
class tRollingActor : public tActor {
  Q_CLASS(tRollingActor, tActor)
public:
  void Init(const std::string& Params) override {
    tActor::Init(Params);
    Position = {Str2Flt(GetToken(Params, 1)), Str2Flt(GetToken(Params, 2)), Str2Flt(GetToken(Params, 3))};
    Velocity = {Str2Flt(GetToken(Params, 4)), 0, 0};
  }
  void Render() override {}
  void Update(float DeltaSeconds) override { Position = Position + Velocity; }
  void SetPosition(const tVector3& P) override { Position = P; }
  bool EstimateSphereCollision(const tVector3& Pos, float Radius) override { return Len(Pos - Position) < Radius + 1; }

  tVector3 Position = {0, 0, 0}, Velocity = {0, 0, 0};
};
Q_DEFINE_CLASS(tRollingActor, tActor)

class CreditsTest : public GameScene {
protected:
  void SetUp() override {
    GameScene::SetUp();
    TheLinker->AddClass(tRollingActor::StaticClass(CT_SpawnableConstructor));
  }
  // The sounds of the announcers in the level.
  std::vector<std::string> Sounds() {
    std::vector<std::string> Found;
    for (tAnnouncer* A : All<tAnnouncer>(Level->Effects)) Found.push_back(SoundOf(A));
    return Found;
  }
};

TEST_F(CreditsTest, TheFirstActorToReachTheCreditsTakesThemOnce) {
  Make("tCreditsPickup", "10 0 0");
  // Both reach them (nearer than 3 + 1 units) at their 17th step, the first earlier in the walk.
  Make("tRollingActor", "30 0 0 -1");
  Make("tRollingActor", "-10 0 0 1");
  for (int S = 1; S <= 16; ++S) Step(0.01f);
  EXPECT_EQ(All<tCreditsPickup>(Level->Effects).size(), 1u);
  EXPECT_TRUE(Sounds().empty());
  Step(0.01f);
  EXPECT_TRUE(All<tCreditsPickup>(Level->Effects).empty());
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SOUNDS\\PICKUPS\\CREDITS.WAV"});
  for (int S = 1; S <= 30; ++S) Step(0.01f);  // rolling on through where they were
  EXPECT_LE(Sounds().size(), 1u);
}

TEST_F(CreditsTest, NoActorNearbyLeavesTheCreditsWhereTheyAre) {
  Make("tCreditsPickup", "10 0 0");
  Make("tRollingActor", "10 20 0 0");
  for (int S = 1; S <= 100; ++S) Step(0.01f);
  EXPECT_EQ(All<tCreditsPickup>(Level->Effects).size(), 1u);
}

std::vector<tVector3> Corners(tVertexArray* VA) {
  std::vector<tVector3> Found;
  for (int32_t I = 0; I < 4; ++I) Found.push_back(VA->GetVertices()[I]);
  return Found;
}

TEST_F(CreditsTest, TheGlowFacesTheCameraAndIsRebuiltOnlyWhenTheCameraMoved) {
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Camera->SetCameraPosition({0, 0, 30});
  auto* Credits = static_cast<tCreditsPickup*>(Make("tCreditsPickup", "0 0 0"));
  const std::vector<uint8_t> Frame = DrawFrame(Level);
  const std::vector<tVector3> First = Corners(Credits->Glow);
  // Drawn: the glow and the coin in the middle of the picture.
  const size_t Middle = (level_scene::Height / 2 * level_scene::Width + level_scene::Width / 2) * 3;
  EXPECT_GT(Frame[Middle] + Frame[Middle + 1], 100);
  // A square across the view, 6 units from its middle to each side.
  for (const tVector3& C : First) {
    EXPECT_NEAR(std::fabs(C.X), 6, 0.01f);
    EXPECT_NEAR(std::fabs(C.Y), 6, 0.01f);
    EXPECT_NEAR(C.Z, 0, 0.01f);
  }
  // A still camera leaves the quad as it is (here: as the test scribbled it);
  // a moved one has it built again.
  Camera->PositionChanged = false;
  Credits->Glow->GetVertices()[0] = {1, 2, 3};
  DrawFrame(Level);
  EXPECT_TRUE(Corners(Credits->Glow)[0] == (tVector3{1, 2, 3}));
  Camera->SetCameraPosition({0, 0, 30});
  DrawFrame(Level);
  EXPECT_TRUE(Corners(Credits->Glow) == First);
}

}  // namespace
