// The game's class table, mesh actors and the boulder: the game's classes
// follow the engine's in the table's order, the abstract ones are refused,
// a mesh actor reads its position from its parameters, and boulders draw
// their own mesh where it was modelled, each with a copy of its own.
#include "G_MeshActor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoxActor.h"
#include "ChildProcess.h"
#include "GameScene.h"
#include "M_Vector.h"
#include "O_Camera.h"

namespace {

using MeshActorTest = GameScene;
using level_scene::Height;
using level_scene::Width;

// The game's table in its order.
const std::vector<std::string> GameTable = {
    "TPICKUP",           "TCREDITSPICKUP",   "TMESHACTOR",         "TAIRPLANEACTOR",  "TANNOUNCER",
    "TLOSTTHEMATCHANNOUNCER", "TPURSUITPLANE", "TBIPLANE",          "TGUIABOUTBOX",    "TGUI3DMODEL",
    "TMIPTERRAIN",       "THEIGHTMAPRESOURCE", "TPARTICLEPROJECTILE", "TSHELLPROJECTILE", "TPLASMAPROJECTILE",
    "TRAILSHAFT",        "TWEAPON",          "TPULSEGUN",          "TPLASMAGUN",      "TRAILGUN",
    "TFXORBITCAMERA",    "TFXINFINITEORBIT", "TBOXACTOR"};

TEST_F(MeshActorTest, TheGameClassesFollowTheEngineOnesInTheTableOrder) {
  // The engine's table ends with the silent audio (its number 93).
  int32_t First = 1;
  while (First <= TheLinker->GetActiveClasses() && TheLinker->GetClassEntry(First).ClassName.Get() != "TNULLAUDIOSUBSYSTEM")
    ++First;
  // Every class of the game's table, right after the engine's and in the table's order.
  std::vector<std::string> Registered;
  for (int32_t N = First + 1; N <= TheLinker->GetActiveClasses() && Registered.size() < GameTable.size(); ++N) {
    const tQClass& C = TheLinker->GetClassEntry(N);
    Registered.push_back(C.ClassName.Get());
    const int32_t Kind = C.ClassConstructor;
    EXPECT_EQ(Kind, C.ClassName.Get() == "THEIGHTMAPRESOURCE" ? CT_ClassConstructor : CT_SpawnableConstructor)
        << C.ClassName.Get();
  }
  EXPECT_EQ(Registered, GameTable);
}

TEST_F(MeshActorTest, TheAbstractGameClassesAreRefused) {
  for (const char* Name : {"tMeshActor", "tPickup"})
    ExpectFatal([&] { Make(Name, "1 2 3"); }, std::string("Class is abstract: ") + UpCaseStr(Name));
}

// A mesh actor that keeps the position it is given.
class tPlacedMeshActor : public tMeshActor {
  Q_CLASS(tPlacedMeshActor, tMeshActor)
public:
  void Init(const std::string& Params) override {
    MeshFileName = "box\\boulder_normals.ase";
    MeshSize = 2;
    tMeshActor::Init(Params);
  }
  void SetPosition(const tVector3& P) override { Position = P; }
  tVector3 Position = {-1, -1, -1};
};
Q_DEFINE_CLASS(tPlacedMeshActor, tMeshActor)

TEST_F(MeshActorTest, APositionIsReadFromThreeTokensAndMissingOnesAreZero) {
  TheLinker->AddClass(tPlacedMeshActor::StaticClass(CT_SpawnableConstructor));
  const struct {
    const char* Params;
    tVector3 Position;
  } Cases[] = {{"1 2 3", {1, 2, 3}}, {"-4.5 0.25 100", {-4.5f, 0.25f, 100}}, {"7", {7, 0, 0}}, {"", {0, 0, 0}}};
  for (const auto& C : Cases) {
    auto* A = static_cast<tPlacedMeshActor*>(Make("tPlacedMeshActor", C.Params));
    EXPECT_TRUE(A->Position == C.Position) << C.Params;
    EXPECT_NE(A->SceneNode, nullptr);  // loaded when the world took it
  }
  EXPECT_EQ(All<tPlacedMeshActor>(Level->Actors).size(), 4u);
}

// Pixels that are not the cleared black.
int32_t Lit(const std::vector<uint8_t>& Frame) {
  int32_t Count = 0;
  for (size_t I = 0; I + 2 < Frame.size(); I += 3) Count += Frame[I] + Frame[I + 1] + Frame[I + 2] > 30;
  return Count;
}

// Pixels that differ between two frames.
int32_t Different(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  int32_t Count = 0;
  for (size_t I = 0; I + 2 < A.size(); I += 3) Count += A[I] != B[I] || A[I + 1] != B[I + 1] || A[I + 2] != B[I + 2];
  return Count;
}

TEST_F(MeshActorTest, BouldersDrawTheirMeshWhereItWasModelledEachWithItsOwnCopy) {
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Camera->CameraPosition = {0, 0, 8};  // looking down at the origin
  const std::vector<uint8_t> Empty = DrawFrame(Level);
  EXPECT_EQ(Lit(Empty), 0);

  auto* Far = static_cast<tBoxActor*>(Make("tBoxActor", "100 100 50"));
  const std::vector<uint8_t> FarFrame = DrawFrame(Level);
  Far->Kill();
  Step(0.01f);
  ASSERT_TRUE(Level->Actors.IsEmpty());
  auto* Near = static_cast<tBoxActor*>(Make("tBoxActor", "0 0 0"));
  const std::vector<uint8_t> NearFrame = DrawFrame(Level);
  // The stone's colours fill the middle of the picture, the same wherever it was put.
  EXPECT_GT(Lit(NearFrame), Width * Height / 25);
  EXPECT_LT(Lit(NearFrame), Width * Height / 2);
  // The first boulder's mesh came from its source, the second's from the disk
  // cache the first one wrote: they may differ by a rounded edge pixel.
  EXPECT_LE(Different(FarFrame, NearFrame), 2);
  const size_t Middle = (Height / 2 * Width + Width / 2) * 3;
  EXPECT_GT(NearFrame[Middle], NearFrame[Middle + 2]);  // reddish grey-brown, not blue

  auto* Second = static_cast<tBoxActor*>(Make("tBoxActor", "5 5 5"));
  ASSERT_NE(Second->SceneNode, nullptr);
  EXPECT_NE(Second->SceneNode, Near->SceneNode);
  Near->Kill();
  Step(0.01f);
  ASSERT_EQ(All<tBoxActor>(Level->Actors), std::vector<tBoxActor*>{Second});
  EXPECT_EQ(Different(DrawFrame(Level), NearFrame), 0);
}

}  // namespace
