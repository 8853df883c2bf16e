// The game's class table, mesh actors and the boulder: the game's classes
// follow the engine's in the table's order, the abstract ones are refused,
// a mesh actor reads its position from its parameters, boulders draw their
// mesh where it was modelled, each with a mesh object of its own, actors of
// one mesh draw its one set of vertices each in its own place, and an actor
// wholly outside the view is not drawn.
#include "G_MeshActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoxActor.h"
#include "ChildProcess.h"
#include "GameScene.h"
#include "M_Matrix.h"
#include "M_OGLMeshResource.h"
#include "M_SharedMesh.h"
#include "M_Vector.h"
#include "O_Camera.h"
#include "O_RenderDevice.h"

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
  for (size_t Row = 0; const char* Name : {"tMeshActor", "tPickup"})
    ExpectFatal([&] { Make(Name, "1 2 3"); }, std::string("Class is abstract: ") + UpCaseStr(Name), "", AtRow(Row++));
}

// A mesh actor that keeps the position it is given and is drawn there, as
// the aircraft are.
class tPlacedMeshActor : public tMeshActor {
  Q_CLASS(tPlacedMeshActor, tMeshActor)
public:
  void Init(const std::string& Params) override {
    MeshFileName = "box\\boulder_normals.ase";
    MeshSize = 2;
    tMeshActor::Init(Params);
  }
  void SetPosition(const tVector3& P) override { Position = P; }
  void Render() override {
    tMatrix4 Place = Identity_Matrix4;
    MTranslateMatrixF(&Place, Position);
    Engine->Renderer->BeginTransform(QFT_MULT, &Place);
    tMeshActor::Render();
    Engine->Renderer->EndTransform(QFT_MULT);
  }
  tVector3 Position = {-1, -1, -1};
};
Q_DEFINE_CLASS(tPlacedMeshActor, tMeshActor)

TEST_F(MeshActorTest, APositionIsReadFromThreeNumbersAndNoneIsTheOrigin) {
  TheLinker->AddClass(tPlacedMeshActor::StaticClass(CT_SpawnableConstructor));
  const struct {
    const char* Params;
    tVector3 Position;
  } Cases[] = {{"1 2 3", {1, 2, 3}}, {"-4.5 0.25 100", {-4.5f, 0.25f, 100}}, {"", {0, 0, 0}}};
  for (const auto& C : Cases) {
    auto* A = static_cast<tPlacedMeshActor*>(Make("tPlacedMeshActor", C.Params));
    EXPECT_TRUE(A->Position == C.Position) << C.Params;
    EXPECT_NE(A->SceneNode, nullptr);  // loaded when the world took it
  }
  EXPECT_EQ(All<tPlacedMeshActor>(Level->Actors).size(), 3u);
  // Another count of numbers, a word, or a number no float holds would put
  // the actor where it was not meant to be.
  const struct {
    const char* Params;
    const char* Found;
  } Wrong[] = {{"7", ""},
               {"40 100", ""},
               {"1 2 3 4", ""},
               {"forty 100 50", ""},
               {"1e39 100 50", "; 1e39 is no finite float"},
               {"40 -3.5e38 50", "; -3.5e38 is no finite float"}};
  for (size_t Row = 0; const auto& W : Wrong)
    ExpectFatal([&] { Make("tPlacedMeshActor", W.Params); },
                "The parameters of TPLACEDMESHACTOR are \"" + std::string(W.Params) +
                    "\": they must be a position: three numbers X Y Z, in quotes (\"40 100 50\")" + W.Found,
                W.Params, AtRow(Row++));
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

TEST_F(MeshActorTest, BouldersDrawTheirMeshWhereItWasModelledEachWithAMeshObjectOfItsOwn) {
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

// The mean column of the lit pixels.
float LitColumn(const std::vector<uint8_t>& Frame) {
  double Sum = 0;
  int32_t Count = 0;
  for (int32_t P = 0; P < Width * Height; ++P)
    if (Frame[P * 3] + Frame[P * 3 + 1] + Frame[P * 3 + 2] > 30) {
      Sum += P % Width;
      ++Count;
    }
  return Count ? static_cast<float>(Sum / Count) : -1.0f;
}

TEST_F(MeshActorTest, ActorsOfOneMeshDrawItsOneSetOfVerticesEachInItsOwnPlace) {
  TheLinker->AddClass(tPlacedMeshActor::StaticClass(CT_SpawnableConstructor));
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Camera->CameraPosition = {0, 0, 8};
  auto* Left = static_cast<tPlacedMeshActor*>(Make("tPlacedMeshActor", "-2 0 0"));
  auto* Right = static_cast<tPlacedMeshActor*>(Make("tPlacedMeshActor", "2 0 0"));
  // Two mesh objects, each the actor's own, drawing the one mesh the resources manager keeps.
  ASSERT_NE(Left->SceneNode, Right->SceneNode);
  auto* LeftMesh = dynamic_cast<tSharedMesh*>(Left->SceneNode);
  auto* RightMesh = dynamic_cast<tSharedMesh*>(Right->SceneNode);
  ASSERT_NE(LeftMesh, nullptr);
  ASSERT_NE(RightMesh, nullptr);
  EXPECT_EQ(LeftMesh->Source, RightMesh->Source);
  auto* Kept = dynamic_cast<tOGLMeshResource*>(LeftMesh->Source);
  ASSERT_NE(Kept, nullptr);
  EXPECT_EQ(Kept->GetFileName(), "BOX\\BOULDER_NORMALS.ASE");
  EXPECT_EQ(Kept->ResizedDimension(), 2.0f);

  const std::vector<uint8_t> Both = DrawFrame(Level);
  Right->Position = {100, 0, 0};
  const std::vector<uint8_t> LeftOnly = DrawFrame(Level);
  Right->Position = {2, 0, 0};
  Left->Position = {100, 0, 0};
  const std::vector<uint8_t> RightOnly = DrawFrame(Level);
  // Each in its own place, apart: together they light what each lights alone.
  ASSERT_GT(Lit(LeftOnly), 50);
  ASSERT_GT(Lit(RightOnly), 50);
  EXPECT_GT(std::abs(LitColumn(RightOnly) - LitColumn(LeftOnly)), Width / 8.0f);
  EXPECT_NEAR(Lit(Both), Lit(LeftOnly) + Lit(RightOnly), 4);
  // A copy asked of a shared mesh is one of its own, which may be changed.
  tMeshResource* Copy = Left->SceneNode->Replicate();
  EXPECT_TRUE(Copy->DynamicCast("tOGLMeshResource"));
  Copy->Resize(4);
  EXPECT_EQ(Kept->ResizedDimension(), 2.0f);
  tQObject::DisposeObject(Copy);
  // Disposing one actor leaves the other drawing.
  Left->Kill();
  Step(0.01f);
  EXPECT_EQ(Different(DrawFrame(Level), RightOnly), 0);
}

TEST_F(MeshActorTest, ASharedMeshCannotBeChanged) {
  auto* Actor = static_cast<tBoxActor*>(Make("tBoxActor", "0 0 0"));
  ExpectFatal([&] { Actor->SceneNode->Resize(3); }, "A shared mesh cannot be changed: BOX\\BOULDER_NORMALS.ASE");
}

TEST_F(MeshActorTest, AnActorWhollyOutsideTheViewIsNotDrawn) {
  TheLinker->AddClass(tPlacedMeshActor::StaticClass(CT_SpawnableConstructor));
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Camera->CameraPosition = {0, 0, 8};
  auto* Actor = static_cast<tPlacedMeshActor*>(Make("tPlacedMeshActor", "0 0 0"));
  // Moved out along each axis of the picture in small steps: while any pixel
  // of it shows, it is drawn; once it is gone, nothing is sent to GL.
  for (const tVector3 Direction : {tVector3{1, 0, 0}, tVector3{-1, 0, 0}, tVector3{0, 1, 0}, tVector3{0, -1, 0}}) {
    bool Left = false;
    for (float Distance = 0; Distance <= 20; Distance += 0.25f) {
      Actor->Position = Direction * Distance;
      const std::vector<uint8_t> Frame = DrawFrame(Level);
      const int64_t Triangles = Engine->Renderer->TrianglesRendered();
      if (Lit(Frame) > 0) {
        EXPECT_GT(Triangles, 0) << "a visible actor was skipped at " << Distance;
        EXPECT_FALSE(Left) << "seen again at " << Distance;
      } else if (Distance > 0) {
        Left = true;
      }
      if (Distance == 20) {
        EXPECT_EQ(Triangles, 0) << "drawn out of view";
      }
    }
    EXPECT_TRUE(Left);
  }
}

}  // namespace
