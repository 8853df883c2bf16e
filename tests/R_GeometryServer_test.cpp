// The geometry server's shapes written into heap arrays (their vertex counts
// against the formulas as one table, positions and texture coordinates, the
// count checks), the camera-facing shapes under a known model-view matrix,
// the array utilities, and a dome and a bevelled rectangle drawn from arrays
// beside the same shapes sent straight to GL.
#include "R_GeometryServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Globals.h"
#include "M_Vector.h"
#include "NoLeakCheck.h"
#include "O_Engine.h"
#include "R_GLEntryPoints.h"
#include "R_VertexArrays.h"
#include "R_VertexEmitters.h"
#include "RecordingEngine.h"
#include "StandInRenderDevice.h"
#include "TestGLWindow.h"

namespace {

class tShapesDevice : public tStandInRenderDevice {
  Q_CLASS(tShapesDevice, tStandInRenderDevice)
};
Q_DEFINE_CLASS(tShapesDevice, tStandInRenderDevice)

// The server over heap arrays of the device's manager; Window gives a GL
// context to the tests that need one.
class GeometryServer : public ::testing::Test {
protected:
  void SetUp() override {
    if (UseWindow) {
      Window.emplace(64, 64);
    } else {
      TestEngine = NewObject<tRecordingEngine>();
      Engine = TestEngine;
    }
    Device = NewObject<tShapesDevice>();
    Device->VertexArrayManager = NewObject<tStdVertexArrayManager>();
    Engine->Renderer = Device;
    Server = NewObject<tRGeometryServer>();
  }
  void TearDown() override {
    tQObject::DisposeObject(Server);
    tQObject::DisposeObject(Device->VertexArrayManager);
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
    if (TestEngine) {
      Engine = nullptr;
      tQObject::DisposeObject(TestEngine);
    }
    Window.reset();
  }
  // The primitive an array draws is its allocation's: the shapes do not change it.
  tVertexArray* Allocate(int32_t Count, tGenNormals G = GN_FALSE, tPrimitive Primitive = PRIM_TRIANGLES) {
    return Device->VertexArrayManager->AllocateVA(Count, 0, G, Primitive);
  }

  bool UseWindow = false;
  std::optional<tTestGLWindow> Window;
  tRecordingEngine* TestEngine = nullptr;
  tShapesDevice* Device = nullptr;
  tRGeometryServer* Server = nullptr;
};

class GeometryServerOnGL : public GeometryServer {
protected:
  void SetUp() override {
    UseWindow = true;
    GeometryServer::SetUp();
  }
};

const tVector3 Centers[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 5}};

// Each shape with the vertex count its formula gives and, for the checked
// shapes, the message of a wrong count.
struct tShapeCase {
  const char* Name;
  int32_t Count;
  std::function<void(tRGeometryServer&, tVertexArray*)> Create;
  const char* Message;  // nil: the count is not checked
};
const tShapeCase Shapes[] = {
    {"triangle", 3, [](auto& S, auto* VA) { S.CreateTriangle(VA, 0, 0, 1, 1, 0); },
     "Unable to create triangle: VertexCount<>3"},
    {"rect", 4, [](auto& S, auto* VA) { S.CreateRect(VA, 0, 0, 10, 5, 0); }, "Unable to create rect: VertexCount<>4"},
    {"bevel", 12, [](auto& S, auto* VA) { S.CreateBevelRect(VA, 0, 0, 10, 5, 0, 1); },
     "Unable to create bevel: VertexCount<>12"},
    {"bbox", 24, [](auto& S, auto* VA) { S.CreateBBox_Geometry(VA, {{0, 0, 0}, {1, 2, 3}, {}, 0, 0, 0}); }, nullptr},
    {"obox", 24, [](auto& S, auto* VA) { S.CreateOBox_Geometry(VA, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); },
     nullptr},
    // round(360 / DTheta × 90 / DPhi × 4)
    {"dome 30 30", 144, [](auto& S, auto* VA) { S.CreateDome(VA, 10, 30, 30, 1, 1, 0, 0, 0); },
     "Unable to create triangle: VertexCount<>144"},
    {"dome 45 15", 192, [](auto& S, auto* VA) { S.CreateDome(VA, 10, 45, 15, 1, 1, 0, 0, 0); },
     "Unable to create triangle: VertexCount<>192"},
    {"dome 90 90", 16, [](auto& S, auto* VA) { S.CreateDome(VA, 10, 90, 90, 1, 1, 0, 0, 0); },
     "Unable to create triangle: VertexCount<>16"},
    {"rects 3", 12, [](auto& S, auto* VA) { S.CreateRectsArray(VA, 3, Centers, 1, 2); },
     "Unable to create rects array: VertexCount<>12"},
    {"rects 0", 0, [](auto& S, auto* VA) { S.CreateRectsArray(VA, 0, Centers, 1, 2); },
     nullptr},  // one vertex too few is -1: no array
};

TEST_F(GeometryServer, EveryShapeFillsExactlyTheCountOfItsFormula) {
  for (const tShapeCase& Shape : Shapes) {
    tVertexArray* VA = Allocate(Shape.Count);
    Shape.Create(*Server, VA);
    EXPECT_EQ(Server->VABuilder->CurrentVertex, Shape.Count) << Shape.Name;
    EXPECT_FALSE(Server->VABuilder->PrimitiveStarted) << Shape.Name;
    tQObject::DisposeObject(VA);
  }
}

TEST_F(GeometryServer, AWrongCountEndsWithTheShapesMessage) {
  for (size_t Row = 0; const tShapeCase& Shape : Shapes) {
    if (!Shape.Message) continue;
    for (int32_t Count : {Shape.Count - 1, Shape.Count + 1})
      ExpectFatal([&] { Shape.Create(*Server, Allocate(Count)); }, Shape.Message, Shape.Name, AtRow(Row++));
    ExpectFatal([&] { Shape.Create(*Server, nullptr); }, "VertexArray is NIL", Shape.Name, AtRow(Row++));
  }
  ExpectFatal([&] { Server->SetVertexEmitter(static_cast<tVertexEmitterTarget>(2)); },
              "Unknown vertex emitter target");
}

TEST_F(GeometryServer, RectangleTriangleAndBevelCorners) {
  tVertexArray* Rect = Allocate(4);
  Server->CreateRect(Rect, 0, 0, 10, 5, 2);
  const tVector3 RectCorners[4] = {{0, 0, 2}, {10, 0, 2}, {10, 5, 2}, {0, 5, 2}};
  const tVector2 RectUV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(Rect->GetVertices()[I], RectCorners[I]) << I;
    EXPECT_EQ(Rect->GetTexCoords(0)[I].U, RectUV[I].U) << I;
    EXPECT_EQ(Rect->GetTexCoords(0)[I].V, RectUV[I].V) << I;
  }

  tVertexArray* Triangle = Allocate(3);
  Server->CreateTriangle(Triangle, 1, 2, 3, 4, 5);
  const tVector3 TriangleCorners[3] = {{1, 2, 5}, {1, -2, 5}, {4, 2, 5}};
  const tVector2 TriangleUV[3] = {{1, 1}, {1, 0}, {0, 1}};
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Triangle->GetVertices()[I], TriangleCorners[I]) << I;
    EXPECT_EQ(Triangle->GetTexCoords(0)[I].U, TriangleUV[I].U) << I;
    EXPECT_EQ(Triangle->GetTexCoords(0)[I].V, TriangleUV[I].V) << I;
  }

  // Radius 0 repeats each corner three times, counter-clockwise from the top left.
  tVertexArray* Bevel = Allocate(12);
  Server->CreateBevelRect(Bevel, 0, 0, 10, 5, 1, 0);
  const tVector3 BevelCorners[4] = {{0, 5, 1}, {10, 5, 1}, {10, 0, 1}, {0, 0, 1}};
  const int Order[12] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0};
  for (int I = 0; I < 12; ++I) EXPECT_EQ(Bevel->GetVertices()[I], BevelCorners[Order[I]]) << I;
  EXPECT_EQ(Bevel->GetTexCoords(0)[4].U, 1.0f);
  EXPECT_EQ(Bevel->GetTexCoords(0)[4].V, 0.0f);
  for (tVertexArray* VA : {Rect, Triangle, Bevel}) tQObject::DisposeObject(VA);
}

TEST_F(GeometryServer, BoxesFaceByFace) {
  tVertexArray* Box = Allocate(24, GN_TRUE);
  Server->CreateBBox_Geometry(Box, {{-1, -2, -3}, {1, 2, 3}, {}, 0, 0, 0});
  const tVector3 Normals[6] = {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int Face = 0; Face < 6; ++Face)
    for (int K = 0; K < 4; ++K) {
      const int I = Face * 4 + K;
      EXPECT_EQ(Box->GetNormals()[I], Normals[Face]) << I;
      // Every corner of a face lies on the face's side of the box.
      const tVector3 V = Box->GetVertices()[I];
      EXPECT_EQ(V * Normals[Face], std::fabs(Normals[Face] * tVector3{1, 2, 3})) << I;
    }
  tVertexArray* OBox = Allocate(24, GN_TRUE);
  Server->CreateOBox_Geometry(OBox, {10, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3});
  EXPECT_EQ(OBox->GetVertices()[0], (tVector3{11, 2, 3}));
  EXPECT_EQ(OBox->GetVertices()[6], (tVector3{9, -2, -3}));
  EXPECT_EQ(OBox->GetVertices()[17], (tVector3{9, 2, 3}));
  EXPECT_EQ(OBox->GetVertices()[23], (tVector3{11, -2, -3}));
  EXPECT_EQ(OBox->GetNormals()[5], (tVector3{0, 0, 0}));  // no normals: the primitive's zero
  tQObject::DisposeObject(Box);
  tQObject::DisposeObject(OBox);
}

TEST_F(GeometryServer, DomeRunsFromThePoleToTheHorizonAtHalfTheRadius) {
  tVertexArray* Dome = Allocate(144);
  Server->CreateDome(Dome, 10, 30, 30, 0, 0, 2, 4, 6);
  for (int I = 0; I < 144; ++I) {
    const tVector3 D = Dome->GetVertices()[I] * 2.0f - tVector3{2, 4, 6};
    EXPECT_NEAR(std::sqrt(D * D), 10.0f, 1e-4f) << I;
    EXPECT_GE(D.Z, -1e-4f) << I;
    EXPECT_NEAR(Dome->GetTexCoords(0)[I].U, D.X / 10, 1e-5f) << I;
  }
  EXPECT_NEAR(Dome->GetVertices()[0].Z, 0.5f * (10 + 6), 1e-5f);  // the first point is at the pole
  tQObject::DisposeObject(Dome);
}

TEST_F(GeometryServer, Utilities) {
  tVertexArray* VA = Allocate(2);
  VA->GetVertices()[0] = {0, 0, 0};
  VA->GetVertices()[1] = {2, 4, 6};
  float MinX = 0, MaxX = 0;
  Server->MinMaxX(VA, MinX, MaxX);
  EXPECT_EQ(MinX, 0.0f);
  EXPECT_EQ(MaxX, 2.0f);
  EXPECT_EQ(Server->TranslateToCenter(VA), (tVector3{1, 2, 3}));
  EXPECT_EQ(VA->GetVertices()[0], (tVector3{-1, -2, -3}));
  EXPECT_EQ(VA->GetVertices()[1], (tVector3{1, 2, 3}));
  Server->Scale(VA, 2);
  EXPECT_EQ(VA->GetVertices()[1], (tVector3{2, 4, 6}));
  const tTangentBasis B = Server->CalculateTangent({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {0, 1}, 1);
  EXPECT_EQ(B.Tangent, (tVector3{0, -1, 0}));
  EXPECT_EQ(B.Binormal, (tVector3{-1, 0, 0}));
  VA->SetActiveVertexCount(0);
  ExpectFatal([&] { Server->TranslateToCenter(VA); }, "Unable to center an empty vertex array");
  tQObject::DisposeObject(VA);
}

// Through an index list of its own the active count counts indices: a list
// longer than the vertices held must not walk past them, a shorter one must
// still move every vertex.
TEST_F(GeometryServer, UtilitiesWalkTheVerticesHeldThroughAnOwnIndexList) {
  for (const std::vector<uint32_t>& Listed : {std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 3, 3, 0, 1, 2, 3},
                                              std::vector<uint32_t>{0, 1}}) {
    SCOPED_TRACE(Listed.size());
    tVertexArray* VA = Allocate(4);
    const tVector3 Square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    std::copy(std::begin(Square), std::end(Square), VA->GetVertices());
    tElementsArray* List = Device->VertexArrayManager->AllocateEmptyEA();
    List->AllocIndices(static_cast<int32_t>(Listed.size()));
    std::copy(Listed.begin(), Listed.end(), List->GetIndices());
    VA->SetIndices(List);
    VA->SetActiveVertexCount(static_cast<int32_t>(Listed.size()));
    float MinX = 1e21f, MaxX = -1e21f;
    Server->MinMaxX(VA, MinX, MaxX);
    EXPECT_EQ(MinX, 0.0f);
    EXPECT_EQ(MaxX, 2.0f);
    EXPECT_EQ(Server->TranslateToCenter(VA), (tVector3{1, 1, 0}));
    Server->Scale(VA, 3);
    Server->Translate(VA, {0, 0, 1});
    EXPECT_EQ(VA->GetVertices()[0], (tVector3{-3, -3, 1}));
    EXPECT_EQ(VA->GetVertices()[3], (tVector3{-3, 3, 1}));
    tQObject::DisposeObject(VA);
    tQObject::DisposeObject(List);
  }
}

TEST_F(GeometryServerOnGL, CameraFacedShapesUseTheModelViewAxes) {
  // A quarter turn about Z: the camera's right and up are the matrix's first two rows.
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glLoadIdentity();
  const float Turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GL.glLoadMatrixf(Turn);
  const tVector3 Right = {0, -1, 0}, Up = {1, 0, 0};
  tVertexArray* Quad = Allocate(4);
  Server->CreateQuad_CameraFaced(Quad, {5, 5, 5}, 2);
  EXPECT_EQ(Quad->GetVertices()[0], (tVector3{5, 5, 5} + (-Right - Up) * 2.0f));
  EXPECT_EQ(Quad->GetVertices()[2], (tVector3{5, 5, 5} + (Right + Up) * 2.0f));
  tVertexArray* Rects = Allocate(8);
  Server->CreateRectsArray_CameraFaced(Rects, 2, Centers, 1, 3);
  EXPECT_EQ(Rects->GetVertices()[5], (Centers[1] + Right * 1.0f - Up * 3.0f));
  // Tilted about X too: the Z-parallel variant keeps the side edges upright.
  const float Tilted[16] = {1, 0, 0, 0, 0, 0.6f, 0.8f, 0, 0, -0.8f, 0.6f, 0, 0, 0, 0, 1};
  GL.glLoadMatrixf(Tilted);
  Server->CreateRectsArray_CameraFacedZParallel(Rects, 2, Centers, 1, 1);
  const tVector3* V = Rects->GetVertices();
  EXPECT_EQ(V[0].X, V[3].X);
  EXPECT_EQ(V[0].Y, V[3].Y);
  EXPECT_NE(V[0].Z, V[3].Z);
  EXPECT_EQ(V[1].X, V[2].X);
  EXPECT_EQ(V[1].Y, V[2].Y);
  GL.glLoadIdentity();
  ExpectFatal([&] { Server->CreateQuad_CameraFaced(Allocate(3), {0, 0, 0}, 1); },
              "Unable to create camera-faced quad: VertexCount<>4");
  ExpectFatal([&] { Server->CreateRectsArray_CameraFacedZParallel(Allocate(4), 2, Centers, 1, 1); },
              "Unable to create rects array: VertexCount<>8");
  ExpectFatal([&] { Server->CreateRectsArray_CameraFaced(Allocate(4), -1, Centers, 1, 1); },
              "Unable to create rects array: Num=-1");
  tQObject::DisposeObject(Quad);
  tQObject::DisposeObject(Rects);
}

TEST_F(GeometryServerOnGL, ADomeAndABevelDrawnFromArraysMatchTheDirectDrawing) {
  tNoLeakCheck NoLeakCheck;  // Mesa keeps blocks of its immediate-mode polygons
  constexpr int W = 64, H = 64;
  auto Frame = [&] {
    GL.glClearColor(0, 0, 0, 1);
    GL.glClear(GL_COLOR_BUFFER_BIT);
    GL.glMatrixMode(GL_PROJECTION);
    GL.glLoadIdentity();
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glLoadIdentity();
    GL.glColor4f(1, 1, 1, 1);
    GL.glEnableClientState(GL_VERTEX_ARRAY);
  };
  auto Read = [&] {
    std::vector<uint8_t> Pixels(W * H * 3);
    GL.glFinish();
    GL.glReadBuffer(GL_BACK);
    GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL.glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    return Pixels;
  };
  // The bevel in the lower half, the dome (seen from its pole) in the upper half.
  Frame();
  tVertexArray* Bevel = Allocate(12, GN_FALSE, PRIM_POLYGON);
  Server->CreateBevelRect(Bevel, -0.9f, -0.9f, 0.9f, -0.1f, 0, 0.3f);
  tVertexArray* Dome = Allocate(144, GN_FALSE, PRIM_TRIANGLE_STRIP);
  Server->CreateDome(Dome, 0.8f, 30, 30, 0, 0, 0, 0.9f, 0);
  Bevel->FeedIntoGPU();
  Dome->FeedIntoGPU();
  const std::vector<uint8_t> FromArrays = Read();

  Frame();
  Server->SetVertexEmitter(VE_DIRECT);
  Server->CreateBevelRect(Bevel, -0.9f, -0.9f, 0.9f, -0.1f, 0, 0.3f);
  Server->CreateDome(Dome, 0.8f, 30, 30, 0, 0, 0, 0.9f, 0);
  const std::vector<uint8_t> Direct = Read();
  EXPECT_EQ(FromArrays, Direct);

  auto Lit = [&](int X, int Y) { return FromArrays[(Y * W + X) * 3] > 0; };
  EXPECT_TRUE(Lit(32, 16));   // the bevel's middle
  EXPECT_FALSE(Lit(3, 3));    // its cut corner
  EXPECT_TRUE(Lit(32, 46));   // the dome's pole, half the radius above the bevel
  EXPECT_FALSE(Lit(2, 62));
  tQObject::DisposeObject(Bevel);
  tQObject::DisposeObject(Dome);
}

}  // namespace
