// The vertex-array mender on small meshes (corners unwelded, texture and
// normal lookups, the normals mode, growth of its lists against data-file
// indices) and the guards of the vertex emitters.
#include "R_VAMender.h"

#include <gtest/gtest.h>

#include <functional>

#include "ChildProcess.h"
#include "Globals.h"
#include "M_Vector.h"
#include "O_Engine.h"
#include "R_GLEntryPoints.h"
#include "R_VertexArrays.h"
#include "R_VertexEmitters.h"
#include "RecordingEngine.h"
#include "StandInRenderDevice.h"

namespace {

class tMendingDevice : public tStandInRenderDevice {
  Q_CLASS(tMendingDevice, tStandInRenderDevice)
};
Q_DEFINE_CLASS(tMendingDevice, tStandInRenderDevice)

// Heap arrays, which need no GL context.
class Mender : public ::testing::Test {
protected:
  void SetUp() override {
    TestEngine = NewObject<tRecordingEngine>();
    Engine = TestEngine;
    Device = NewObject<tMendingDevice>();
    Device->VertexArrayManager = NewObject<tStdVertexArrayManager>();
    Engine->Renderer = Device;
    M = NewObject<tOGLVertexArrayMender>();
  }
  void TearDown() override {
    tQObject::DisposeObject(M);
    tQObject::DisposeObject(Device->VertexArrayManager);
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
    Engine = nullptr;
    tQObject::DisposeObject(TestEngine);
  }
  // Two triangles sharing the edge 1-2 of the unit square, texture faces by corner.
  void Square(bool AllNormals = true) {
    const tVector3 V[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (int I = 0; I < 4; ++I) {
      M->EmitVertex(I, V[I]);
      if (AllNormals || I == 0) M->EmitNormal(I, {0, 0, static_cast<float>(I + 1)});
      M->EmitTextureVertex(I, {V[I].X, V[I].Y, 7});  // w is dropped
    }
    M->EmitFace(0, 0, 1, 2);
    M->EmitTextureFace(0, 0, 1, 2);
    M->EmitFace(1, 2, 1, 3);
    M->EmitTextureFace(1, 3, 3, 3);  // the second face's corners share one texture vertex
  }

  tRecordingEngine* TestEngine = nullptr;
  tMendingDevice* Device = nullptr;
  tOGLVertexArrayMender* M = nullptr;
};

TEST_F(Mender, EveryCornerBecomesAVertexWithItsOwnTextureCoordinates) {
  Square();
  M->EmitNormal(1, {0, 1, 0});  // the last normal of a position wins
  tVertexArray* VA = M->CreateVertexArray();
  ASSERT_EQ(VA->GetActiveVertexCount(), 6);
  EXPECT_EQ(VA->Primitive(), PRIM_TRIANGLES);
  ASSERT_NE(VA->GetTangents(), nullptr);  // more than one normal: a tangent basis, left zero
  const tVector3 Positions[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  const tVector3 Normals[6] = {{0, 0, 1}, {0, 1, 0}, {0, 0, 3}, {0, 0, 3}, {0, 1, 0}, {0, 0, 4}};
  const tVector2 UV[6] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 1}};
  for (int I = 0; I < 6; ++I) {
    EXPECT_EQ(VA->GetVertices()[I], Positions[I]) << I;
    EXPECT_EQ(VA->GetNormals()[I], Normals[I]) << I;
    EXPECT_EQ(VA->GetTangents()[I], (tVector3{0, 0, 0})) << I;
    EXPECT_EQ(VA->GetBinormals()[I], (tVector3{0, 0, 0})) << I;
    EXPECT_EQ(VA->GetTexCoords(0)[I].U, UV[I].U) << I;
    EXPECT_EQ(VA->GetTexCoords(0)[I].V, UV[I].V) << I;
  }
  EXPECT_EQ(VA->GetTexCoords(1), nullptr);
  tQObject::DisposeObject(VA);
}

TEST_F(Mender, OneNormalGivesNoNormalsAndAPositionWithoutOneIsFatal) {
  M->EmitVertex(0, {1, 2, 3});
  M->EmitNormal(0, {0, 0, 1});
  M->EmitTextureVertex(0, {0.5f, 0.5f, 0});
  M->EmitFace(0, 0, 0, 0);
  M->EmitTextureFace(0, 0, 0, 0);
  tVertexArray* VA = M->CreateVertexArray();
  EXPECT_EQ(VA->GetNormals(), nullptr);
  EXPECT_EQ(VA->GetVertices()[2], (tVector3{1, 2, 3}));
  tQObject::DisposeObject(VA);
  ExpectFatal(
      [&] {
        Square(false);
        M->CreateVertexArray();
      },
      "Index exceeded in tVectorsArray.GetVector");
}

// A lookup that finds nothing ends the program at the first corner that
// needs it, in the order of the lookups (texture face, texture vertex,
// normal, position), naming the index in the trail.
TEST_F(Mender, TheFirstMissingEntryEndsTheUnwelding) {
  const struct {
    const char* Name;
    std::function<void()> Damage;  // done to the square
    const char* Lookup;
  } Cases[] = {
      {"a face without a texture face", [&] { M->EmitFace(2, 0, 1, 2); }, "tVectorsArray.GetVector(2)"},
      {"a texture vertex missing", [&] { M->EmitTextureFace(1, 3, 9, 3); }, "tVectorsArray.GetVector(9)"},
      {"a normal missing", [&] { M->EmitFace(1, 2, 6, 3); }, "tVectorsArray.GetVector(6)"},
      {"a position missing",
       [&] {
         M->EmitNormal(5, {0, 0, 1});
         M->EmitFace(1, 2, 1, 5);
       },
       "tVectorsArray.GetVector(5)"},
      {"a negative corner", [&] { M->EmitFace(0, 0, -1, 2); }, "tVectorsArray.GetVector(-1)"},
      {"the texture vertex before the normal",
       [&] {
         M->EmitFace(1, 2, 7, 3);
         M->EmitTextureFace(1, 3, 8, 3);
       },
       "tVectorsArray.GetVector(8)"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    const tChildResult R = ExpectFatal(
        [&] {
          Square();
          C.Damage();
          M->CreateVertexArray();
        },
        "Index exceeded in tVectorsArray.GetVector", C.Name, AtRow(Row++));
    EXPECT_NE(R.Err.find(std::string("tOGLVertexArrayMender.CreateVertexArray()-> \r\n") + C.Lookup), std::string::npos)
        << C.Name << "\n" << R.Err;
  }
}

TEST_F(Mender, ListsGrowToTheIndexTheyAreGiven) {
  tVectorsArray* List = M->FVertices;
  // The capacity is counted; the block holds only what was written up to.
  EXPECT_EQ(List->FAllocated, 1000);
  EXPECT_EQ(List->FVectors.capacity(), 0u);
  List->SetVector(2, {7, 8, 9});
  EXPECT_EQ(List->FAllocated, 1000);
  EXPECT_LE(List->FVectors.capacity(), 4u);
  List->SetVector(1500, {1, 2, 3});
  EXPECT_EQ(List->FAllocated, 2000);
  EXPECT_EQ(List->GetVector(2), (tVector3{7, 8, 9}));
  EXPECT_EQ(List->GetVector(1500), (tVector3{1, 2, 3}));
  EXPECT_EQ(List->GetVector(1200), (tVector3{0, 0, 0}));  // never written: zero
  // Far beyond the capacity: grown until it fits.
  List->SetVector(100000, {4, 5, 6});
  EXPECT_EQ(List->FAllocated, 128000);
  EXPECT_EQ(List->GetVector(100000), (tVector3{4, 5, 6}));
  const struct {
    const char* Name;
    std::function<void()> Body;
    const char* Message;
  } Cases[] = {
      {"past the highest", [&] { List->GetVector(100001); }, "Index exceeded in tVectorsArray.GetVector"},
      {"negative read", [&] { List->GetVector(-1); }, "Index exceeded in tVectorsArray.GetVector"},
      {"negative write", [&] { List->SetVector(-1, {}); }, "Index exceeded in tVectorsArray.SetVector"},
      {"beyond exact floats", [&] { List->SetVector(1 << 24, {}); }, "Index exceeded in tVectorsArray.SetVector"},
  };
  for (size_t Row = 0; const auto& C : Cases) ExpectFatal(C.Body, C.Message, C.Name, AtRow(Row++));
}

TEST_F(Mender, EmitterGuards) {
  tVertexArray* Six = Device->VertexArrayManager->AllocateVA(6, 0, GN_FALSE, PRIM_TRIANGLES);
  tVertexArray* Bare = Device->VertexArrayManager->AllocateEmptyVA();
  auto* B = NewObject<tVertexArrayBuilder>();
  const struct {
    const char* Name;
    std::function<void()> Body;
    const char* Message;
  } Cases[] = {
      {"twice begun",
       [&] {
         B->BeginPrimitive(PRIM_TRIANGLES, Six);
         B->BeginPrimitive(PRIM_TRIANGLES, Six);
       },
       "Primitive already active"},
      {"never begun", [&] { B->EndPrimitive(); }, "No active primitive"},
      {"no array",
       [&] {
         B->BeginPrimitive(PRIM_TRIANGLES, nullptr);
         B->EmitVertex(0, 0, 0);
       },
       "VertexArray is NIL"},
      {"no storage",
       [&] {
         B->BeginPrimitive(PRIM_TRIANGLES, Bare);
         B->EmitVertex(0, 0, 0);
       },
       "VertexArray.Vertices is nil"},
      {"a seventh vertex",
       [&] {
         B->BeginPrimitive(PRIM_TRIANGLES, Six);
         for (int I = 0; I < 7; ++I) B->EmitVertex(0, 0, 0);
       },
       "Unable to emit a vertex"},
  };
  for (size_t Row = 0; const auto& C : Cases) ExpectFatal(C.Body, C.Message, C.Name, AtRow(Row++));

  // A lowered active count still lets the builder fill the whole allocation.
  Six->SetActiveVertexCount(2);
  B->SetTexCoord(0, 1, 1);
  B->SetTexCoord(2, 5, 6);  // units 2 and 3 only
  EXPECT_EQ(B->CurrentTexCoords[1].U, 1.0f);
  EXPECT_EQ(B->CurrentTexCoords[3].V, 6.0f);
  B->SetNormal(1, 1, 1);
  B->BeginPrimitive(PRIM_TRIANGLES, Six);
  EXPECT_EQ(B->CurrentNormal, (tVector3{0, 0, 0}));
  for (int I = 0; I < 6; ++I) B->EmitVertex(static_cast<float>(I), 0, 0);
  B->EndPrimitive();
  EXPECT_EQ(Six->GetVertices()[5].X, 5.0f);
  EXPECT_EQ(Six->GetTexCoords(0)[5].U, 1.0f);  // unit 0 kept its coordinates
  tQObject::DisposeObject(B);
  tQObject::DisposeObject(Bare);
  tQObject::DisposeObject(Six);
}

}  // namespace
