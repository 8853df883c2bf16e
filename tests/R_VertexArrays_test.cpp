// The render device's vertex arrays under both managers on a real GL context
// (Mesa under Xvfb): the buffer-object layout, heap and buffer-object arrays
// drawing the same pixels, active counts, copies, the allocation checks, and
// the vertex-array streams byte for byte with their class-name check, also
// as a cache that a change of manager refuses.
#include "R_VertexArrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "ChildProcess.h"
#include "F_FileStreams.h"
#include "NoLeakCheck.h"
#include "Globals.h"
#include "M_Vector.h"
#include "O_Engine.h"
#include "O_Parametrizable.h"
#include "O_Resource.h"
#include "RS_ResourcesManager.h"
#include "R_GLEntryPoints.h"
#include "StandInRenderDevice.h"
#include "TestCaches.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestGLWindow.h"

namespace vertex_arrays_test {

constexpr int32_t Width = 64, Height = 64;

// A device that only holds the vertex-array manager of the test.
class tArraysDevice : public tStandInRenderDevice {
  Q_CLASS(tArraysDevice, tStandInRenderDevice)
};
Q_DEFINE_CLASS(tArraysDevice, tStandInRenderDevice)

// What the tests draw and read with beside the arrays.
struct {
  decltype(&::glOrtho) Ortho;
  decltype(&::glColor3f) Color3f;
  PFNGLGETBUFFERPARAMETERIVARBPROC GetBufferParameterivARB;
} T;

template <class tEntry>
void Resolve(tEntry& Entry, const char* Name) {
  Entry = reinterpret_cast<tEntry>(SDL_GL_GetProcAddress(Name));
  ASSERT_NE(Entry, nullptr) << Name;
}

using tImage = std::vector<uint8_t>;  // RGB, rows bottom first

class VertexArrays : public ::testing::Test {
protected:
  void SetUp() override {
    Window.emplace(Width, Height);
    if (!ChildRunDrawsNothing()) {
      Resolve(T.Ortho, "glOrtho");
      Resolve(T.Color3f, "glColor3f");
      Resolve(T.GetBufferParameterivARB, "glGetBufferParameterivARB");
    }
    Device = NewObject<tArraysDevice>();
    Engine->Renderer = Device;
    Use<tVBOVertexArrayManager>();
  }
  void TearDown() override {
    if (Device->VertexArrayManager) tQObject::DisposeObject(Device->VertexArrayManager);
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
    Window.reset();
  }

  // Makes a manager of the class the device's.
  template <class tManager>
  tVertexArrayManager* Use() {
    if (Device->VertexArrayManager) tQObject::DisposeObject(Device->VertexArrayManager);
    Device->VertexArrayManager = NewObject<tManager>();
    return Device->VertexArrayManager;
  }
  tVertexArray* Allocate(int32_t Count, int32_t TexHigh, tGenNormals G, tPrimitive Primitive = PRIM_TRIANGLES) {
    return Device->VertexArrayManager->AllocateVA(Count, TexHigh, G, Primitive);
  }

  // A 2D frame in pixel units, as the frame would start it.
  void BeginFrame() {
    GL.glClearColor(0, 0, 0, 1);
    GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL.glMatrixMode(GL_PROJECTION);
    GL.glLoadIdentity();
    T.Ortho(0, Width, 0, Height, -1, 1);
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glLoadIdentity();
    GL.glDisable(GL_DEPTH_TEST);
    GL.glEnableClientState(GL_VERTEX_ARRAY);
  }
  tImage ReadFrame() {
    tImage Pixels(Width * Height * 3);
    GL.glFinish();
    GL.glReadBuffer(GL_BACK);
    GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    return Pixels;
  }
  static int CountLit(const tImage& I) {
    int N = 0;
    for (size_t P = 0; P < I.size(); P += 3) N += I[P] + I[P + 1] + I[P + 2] > 0 ? 1 : 0;
    return N;
  }

  // A red triangle (its tangents are its colours) at the lower left, and a
  // quad in the current colour at the upper right, drawn after it without
  // colours, normals or texture coordinates.
  tImage DrawScene() {
    tNoLeakCheck NoLeakCheck;
    tVertexArray* Triangle = Allocate(3, 0, GN_TANGENT_BASIS);
    const tVector3 Corners[3] = {{4, 4, 0}, {30, 4, 0}, {4, 30, 0}};
    for (int I = 0; I < 3; ++I) {
      Triangle->GetVertices()[I] = Corners[I];
      Triangle->GetTangents()[I] = {1, 0, 0};
    }
    tVertexArray* Quad = Allocate(4, -1, GN_FALSE, PRIM_QUADS);
    const tVector3 QuadCorners[4] = {{36, 36, 0}, {60, 36, 0}, {60, 60, 0}, {36, 60, 0}};
    std::memcpy(Quad->GetVertices(), QuadCorners, sizeof QuadCorners);
    BeginFrame();
    Triangle->FeedIntoGPU();
    T.Color3f(0, 0, 1);
    Quad->FeedIntoGPU();
    const tImage Image = ReadFrame();
    tQObject::DisposeObject(Triangle);
    tQObject::DisposeObject(Quad);
    return Image;
  }
  static std::vector<uint8_t> Pixel(const tImage& I, int X, int Y) {
    return {I[(Y * Width + X) * 3], I[(Y * Width + X) * 3 + 1], I[(Y * Width + X) * 3 + 2]};
  }

  std::optional<tTestGLWindow> Window;
  tArraysDevice* Device = nullptr;
};

TEST_F(VertexArrays, BufferLayoutPutsTextureSetsAfterThePositionsAndTheBasisLast) {
  struct tCase {
    int32_t Count, TexHigh;
    tGenNormals G;
    std::vector<intptr_t> Offsets;  // positions, texture sets, normals, tangents, binormals (-1: none)
    int32_t Size;
  } Cases[] = {
      {6, 0, GN_FALSE, {0, 72, -1, -1, -1, -1, -1, -1}, 120},
      {10, 1, GN_TANGENT_BASIS, {0, 120, 200, -1, -1, 280, 400, 520}, 640},
      {5, -1, GN_TRUE, {0, -1, -1, -1, -1, 60, -1, -1}, 120},
      {2, 3, GN_TRUE, {0, 24, 40, 56, 72, 88, -1, -1}, 112},
  };
  for (const tCase& C : Cases) {
    auto* VA = static_cast<tVBOVertexArray*>(Allocate(C.Count, C.TexHigh, C.G));
    const uint8_t* Base = reinterpret_cast<uint8_t*>(VA->GetVertices());
    auto Offset = [&](const void* P) -> intptr_t { return P ? static_cast<const uint8_t*>(P) - Base : -1; };
    const std::vector<intptr_t> Got = {Offset(VA->GetVertices()),  Offset(VA->GetTexCoords(0)),
                                       Offset(VA->GetTexCoords(1)), Offset(VA->GetTexCoords(2)),
                                       Offset(VA->GetTexCoords(3)), Offset(VA->GetNormals()),
                                       Offset(VA->GetTangents()),   Offset(VA->GetBinormals())};
    EXPECT_EQ(Got, C.Offsets) << C.Count;
    GLint Size = 0;
    GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, VA->FID);
    T.GetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &Size);
    GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    EXPECT_EQ(Size, C.Size) << C.Count;
    // Nothing written yet: every byte is zero.
    EXPECT_EQ(std::vector<uint8_t>(Base, Base + C.Size), std::vector<uint8_t>(C.Size, 0)) << C.Count;
    tQObject::DisposeObject(VA);
  }
}

TEST_F(VertexArrays, HeapAndBufferArraysDrawTheSamePixels) {
  Use<tStdVertexArrayManager>();
  const tImage Heap = DrawScene();
  Use<tVBOVertexArrayManager>();
  const tImage Buffer = DrawScene();
  EXPECT_EQ(Heap, Buffer);
  EXPECT_EQ(Pixel(Heap, 8, 8), (std::vector<uint8_t>{255, 0, 0}));    // the tangents' colour
  EXPECT_EQ(Pixel(Heap, 48, 48), (std::vector<uint8_t>{0, 0, 255}));  // no stale colour array
  EXPECT_EQ(Pixel(Heap, 48, 8), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(GL.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VertexArrays, ActiveCountBoundsDrawingAndCopying) {
  for (bool Buffer : {false, true}) {
    if (Buffer)
      Use<tVBOVertexArrayManager>();
    else
      Use<tStdVertexArrayManager>();
    tVertexArray* VA = Allocate(6, 0, GN_FALSE);
    const tVector3 V[6] = {{4, 4, 0}, {30, 4, 0}, {4, 30, 0}, {34, 34, 0}, {60, 34, 0}, {34, 60, 0}};
    for (int I = 0; I < 6; ++I) {
      VA->GetVertices()[I] = V[I];
      VA->GetTexCoords(0)[I] = {static_cast<float>(I), 0.5f};
    }
    VA->SetActiveVertexCount(3);
    const tImage Image = [&] {
      tNoLeakCheck NoLeakCheck;
      BeginFrame();
      T.Color3f(1, 1, 1);
      VA->FeedIntoGPU();
      return ReadFrame();
    }();
    EXPECT_EQ(Pixel(Image, 8, 8), (std::vector<uint8_t>{255, 255, 255})) << Buffer;
    EXPECT_EQ(Pixel(Image, 38, 38), (std::vector<uint8_t>{0, 0, 0})) << Buffer;
    // After a draw the getters map the buffer again, with the contents kept.
    EXPECT_EQ(VA->GetVertices()[4].X, 60.0f) << Buffer;
    auto* Copy = static_cast<tVertexArray*>(VA->Replicate());
    EXPECT_EQ(Copy->GetActiveVertexCount(), 3);
    EXPECT_EQ(Copy->GetAllocatedVertexCount(), 3);
    EXPECT_EQ(Copy->GetIndices(), Device->VertexArrayManager->GetCommonIndices());
    for (int I = 0; I < 3; ++I) {
      EXPECT_EQ(Copy->GetVertices()[I], V[I]);
      EXPECT_EQ(Copy->GetTexCoords(0)[I].X, static_cast<float>(I));
    }
    tQObject::DisposeObject(Copy);
    tQObject::DisposeObject(VA);
  }
}

TEST_F(VertexArrays, AHeapArrayCopiedUnderTheBufferManagerBecomesABufferArray) {
  tVertexArray* Heap = Use<tStdVertexArrayManager>()->AllocateVA(4, 1, GN_TANGENT_BASIS, PRIM_QUADS);
  for (int I = 0; I < 4; ++I) {
    const float F = static_cast<float>(I);
    Heap->GetVertices()[I] = {F, F + 1, F + 2};
    Heap->GetNormals()[I] = {0, 0, F};
    Heap->GetTangents()[I] = {F, 0, 0};
    Heap->GetBinormals()[I] = {0, F, 0};
    Heap->GetTexCoords(1)[I] = {F, -F};
  }
  auto* HeapManager = Device->VertexArrayManager;
  Device->VertexArrayManager = NewObject<tVBOVertexArrayManager>();
  tVertexArray* Copy = Heap->Replicate();
  EXPECT_TRUE(Copy->DynamicCast("tVBOVertexArray"));
  EXPECT_EQ(Copy->Primitive(), PRIM_QUADS);
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(Copy->GetVertices()[I], Heap->GetVertices()[I]);
    EXPECT_EQ(Copy->GetNormals()[I], Heap->GetNormals()[I]);
    EXPECT_EQ(Copy->GetTangents()[I], Heap->GetTangents()[I]);
    EXPECT_EQ(Copy->GetBinormals()[I], Heap->GetBinormals()[I]);
    EXPECT_EQ(Copy->GetTexCoords(1)[I].Y, Heap->GetTexCoords(1)[I].Y);
  }
  tQObject::DisposeObject(Copy);
  tQObject::DisposeObject(Heap);
  tQObject::DisposeObject(HeapManager);
}

TEST_F(VertexArrays, AnEmptyBufferArrayHasNoBufferAndDrawsNothing) {
  auto* VA = static_cast<tVBOVertexArray*>(Allocate(0, 0, GN_TRUE));
  EXPECT_EQ(VA->FID, 0u);
  EXPECT_EQ(VA->GetVertices(), nullptr);
  EXPECT_EQ(VA->GetTexCoords(0), nullptr);
  BeginFrame();
  VA->FeedIntoGPU();
  EXPECT_EQ(CountLit(ReadFrame()), 0);
  EXPECT_EQ(GL.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  tVertexArray* Copy = VA->Replicate();
  EXPECT_EQ(Copy->GetActiveVertexCount(), 0);
  tQObject::DisposeObject(Copy);
  tQObject::DisposeObject(VA);
}

TEST_F(VertexArrays, AllocationChecks) {
  const struct {
    int32_t Count, TexHigh, GenNormals, Active;
    const char* Message;
    bool Allocated;  // the vertices are allocated before the check ends the program
  } Cases[] = {
      {4, 0, 3, 4, "Unknown GenNormals value", false},
      {4, 0, -1, 4, "Unknown GenNormals value", false},
      {1048577, 0, GN_FALSE, 0, "Unable to allocate 1048577 vertices: a vertex array holds at most 1048576", false},
      {-1, 0, GN_FALSE, 0, "Unable to allocate -1 vertices", false},
      {4, 4, GN_FALSE, 4, "Unknown texture coordinates set: 4", false},
      {4, -2, GN_FALSE, 4, "Unknown texture coordinates set: -2", false},
      {6, 0, GN_FALSE, 7, "Unable to draw 7 vertices of an array of 6", true},
  };
  // Only a buffer object's allocation calls GL.
  for (size_t Row = 0; bool Buffer : {false, true})
    for (const auto& C : Cases)
      ExpectFatal(
          [&] {
            if (!Buffer) Use<tStdVertexArrayManager>();
            tVertexArray* VA = Allocate(C.Count, C.TexHigh, static_cast<tGenNormals>(C.GenNormals));
            VA->SetActiveVertexCount(C.Active);
          },
          C.Message, C.Message, Buffer && C.Allocated ? tChildDraws::Something : DrawsNothing, AtRow(Row++));
  // The largest array the common indices draw is allowed.
  tVertexArray* Largest = Allocate(1048576, -1, GN_FALSE);
  EXPECT_EQ(Largest->GetActiveVertexCount(), 1048576);
  tQObject::DisposeObject(Largest);
}

// An index list of its own (made by the current manager), Count indices.
tElementsArray* IndexList(tVertexArrayManager* Manager, const std::vector<uint32_t>& Indices) {
  tElementsArray* List = Manager->AllocateEmptyEA();
  List->AllocIndices(static_cast<int32_t>(Indices.size()));
  std::copy(Indices.begin(), Indices.end(), List->GetIndices());
  return List;
}

// Through the common indices the active count is a vertex count, bounded by
// the vertices held; through a list of its own it is an index count, bounded
// by the list and not by the vertices (a strip uses its vertices more than once).
TEST_F(VertexArrays, DrawnCountsAreCheckedAgainstTheirIndices) {
  const struct {
    int32_t Listed;  // 0: the common indices; else a list of that many indices
    int32_t Count;
    const char* Message;  // nil: drawn
  } Cases[] = {
      {0, 0, nullptr},
      {0, 6, nullptr},
      {0, 7, "Unable to draw 7 vertices of an array of 6"},
      {0, -1, "Unable to draw -1 vertices of an array of 6"},
      {10, 0, nullptr},
      {10, 7, nullptr},
      {10, 10, nullptr},
      {10, 11, "Unable to draw 11 indices of an index list of 10"},
      {10, -1, "Unable to draw -1 indices of an index list of 10"},
      {4, 5, "Unable to draw 5 indices of an index list of 4"},
  };
  // The refused counts first, so that the heap arrays' cases, which end
  // before anything is drawn, are reached without drawing; then the drawn ones.
  for (size_t Row = 0; bool Refused : {true, false})
    for (bool Buffer : {false, true})
      for (const auto& C : Cases) {
        if (Refused != (C.Message != nullptr)) continue;
        const std::string Context =
            std::to_string(C.Listed) + " " + std::to_string(C.Count) + " " + std::to_string(Buffer);
        auto Draw = [&] {
          tNoLeakCheck NoLeakCheck;
          if (Buffer)
            Use<tVBOVertexArrayManager>();
          else
            Use<tStdVertexArrayManager>();
          tVertexArray* VA = Allocate(6, -1, GN_FALSE, static_cast<tPrimitive>(GL_POINTS));
          std::vector<uint32_t> Indices(static_cast<size_t>(C.Listed));
          for (size_t I = 0; I < Indices.size(); ++I) Indices[I] = static_cast<uint32_t>(I % 6);
          tElementsArray* List = C.Listed ? IndexList(Device->VertexArrayManager, Indices) : nullptr;
          if (List) VA->SetIndices(List);
          VA->SetActiveVertexCount(C.Count);
          EXPECT_EQ(VA->GetActiveVertexCount(), C.Count) << Context;
          BeginFrame();
          VA->FeedIntoGPU();
          EXPECT_EQ(GL.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << Context;
          tQObject::DisposeObject(VA);
          if (List) tQObject::DisposeObject(List);
        };
        if (C.Message)
          ExpectFatal(Draw, C.Message, Context, Buffer ? tChildDraws::Something : DrawsNothing, AtRow(Row++));
        else
          Draw();
      }
  // A list switched for a shorter one after the count was set is refused when drawn.
  ExpectFatal(
      [&] {
        tVertexArray* VA = Allocate(6, -1, GN_FALSE, static_cast<tPrimitive>(GL_POINTS));
        VA->SetIndices(IndexList(Device->VertexArrayManager, std::vector<uint32_t>(10, 0)));
        VA->SetActiveVertexCount(10);
        VA->SetIndices(IndexList(Device->VertexArrayManager, {0, 1, 2, 3}));
        BeginFrame();
        VA->FeedIntoGPU();
      },
      "Unable to draw 10 indices of an index list of 4");
}

// A square of four vertices drawn as two triangles through six indices: the
// copy and the stream take the four vertices, not six.
TEST_F(VertexArrays, AnArrayWithItsOwnIndexListCopiesAndSavesEveryVertexItHolds) {
  for (bool Buffer : {false, true}) {
    if (Buffer)
      Use<tVBOVertexArrayManager>();
    else
      Use<tStdVertexArrayManager>();
    tVertexArray* VA = Allocate(4, 0, GN_TRUE);
    const tVector3 Corners[4] = {{8, 8, 0}, {56, 8, 0}, {56, 56, 0}, {8, 56, 0}};
    for (int I = 0; I < 4; ++I) {
      VA->GetVertices()[I] = Corners[I];
      VA->GetNormals()[I] = {0, 0, static_cast<float>(I)};
      VA->GetTexCoords(0)[I] = {static_cast<float>(I), 1};
    }
    tElementsArray* List = IndexList(Device->VertexArrayManager, {0, 1, 2, 0, 2, 3, 3, 3});
    VA->SetIndices(List);
    VA->SetActiveVertexCount(6);
    auto Lit = [&](tVertexArray* A) {
      tNoLeakCheck NoLeakCheck;
      BeginFrame();
      T.Color3f(1, 1, 1);
      A->FeedIntoGPU();
      return CountLit(ReadFrame());
    };
    EXPECT_EQ(Lit(VA), 48 * 48) << Buffer;
    tVertexArray* Copy = VA->Replicate();
    EXPECT_EQ(Copy->GetAllocatedVertexCount(), 4) << Buffer;
    EXPECT_EQ(Copy->GetActiveVertexCount(), 6) << Buffer;
    EXPECT_EQ(Copy->GetIndices(), List) << Buffer;
    for (int I = 0; I < 4; ++I) {
      EXPECT_EQ(Copy->GetVertices()[I], Corners[I]) << Buffer;
      EXPECT_EQ(Copy->GetNormals()[I], VA->GetNormals()[I]) << Buffer;
      EXPECT_EQ(Copy->GetTexCoords(0)[I].X, static_cast<float>(I)) << Buffer;
    }
    EXPECT_EQ(Lit(Copy), 48 * 48) << Buffer;
    tQObject::DisposeObject(Copy);
    tQObject::DisposeObject(VA);
    tQObject::DisposeObject(List);
  }
}

// ---- Streams -------------------------------------------------------------------

class VertexArrayStreams : public VertexArrays {
protected:
  void SetUp() override {
    VertexArrays::SetUp();
    Files.Mirror();
  }
  // The bytes VA writes.
  std::string Save(tVertexArray* VA, const std::string& Name = "va.bin") {
    tStream* W = FileSystem->CreateFileWriter(Name, {WF_HALTONERRORS, WF_OVERWRITE});
    VA->SaveToStream(*W);
    DonePlain(W);
    return Files.Read(Name);
  }
  // A fresh array of the current manager read from Bytes.
  tVertexArray* Load(const std::string& Bytes) {
    Files.Make("in.bin", Bytes);
    Files.Mirror();
    tVertexArray* VA = Device->VertexArrayManager->AllocateEmptyVA();
    tXQMLStream* R = FileSystem->CreateFileReader("in.bin", {RF_HALTONERRORS});
    VA->LoadFromStream(*R);
    DonePlain(R);
    return VA;
  }
  // An array with every stream of its allocation filled with distinct values.
  tVertexArray* Filled(int32_t Count, int32_t TexHigh, tGenNormals G) {
    tVertexArray* VA = Allocate(Count, TexHigh, G, PRIM_TRIANGLE_STRIP);
    float Next = 1;
    auto V3 = [&] {
      Next += 3;
      return tVector3{Next - 3, Next - 2, Next - 1};
    };
    for (int32_t I = 0; I < Count; ++I) {
      VA->GetVertices()[I] = V3();
      if (VA->GetNormals()) VA->GetNormals()[I] = V3();
      if (VA->GetTangents()) VA->GetTangents()[I] = V3();
      if (VA->GetBinormals()) VA->GetBinormals()[I] = V3();
      for (int32_t Unit = 0; Unit <= TexHigh; ++Unit) {
        Next += 2;
        VA->GetTexCoords(Unit)[I] = {Next - 2, Next - 1};
      }
    }
    return VA;
  }
  template <class T>
  static std::string Bytes(const T* Data, size_t Count) {
    return std::string(reinterpret_cast<const char*>(Data), Count * sizeof(T));
  }

  tTestFileSystem Files;
};

TEST_F(VertexArrayStreams, LayoutIsTheHeaderTheRecordThenTheStreamsInTheirOrder) {
  for (bool Buffer : {false, true}) {
    if (Buffer)
      Use<tVBOVertexArrayManager>();
    else
      Use<tStdVertexArrayManager>();
    tVertexArray* Small = Filled(3, -1, GN_FALSE);
    const std::string S = Save(Small);
    ASSERT_EQ(S.size(), 564u);
    uint8_t Header[ObjectHeaderSize];
    MakeObjectHeader(Buffer ? "TVBOVERTEXARRAY" : "TSTDVERTEXARRAY", Header);
    EXPECT_EQ(S.substr(0, 512), Bytes(Header, 512));
    const int32_t Record[4] = {3, -1, GN_FALSE, GL_TRIANGLE_STRIP};
    EXPECT_EQ(S.substr(512, 16), Bytes(Record, 4));
    EXPECT_EQ(S.substr(528), Bytes(Small->GetVertices(), 3));

    tVertexArray* Full = Filled(3, 0, GN_TANGENT_BASIS);
    const std::string F = Save(Full);
    ASSERT_EQ(F.size(), 696u);
    // Normals, tangents and binormals come before the texture set in the stream.
    EXPECT_EQ(F.substr(528, 36), Bytes(Full->GetVertices(), 3));
    EXPECT_EQ(F.substr(564, 36), Bytes(Full->GetNormals(), 3));
    EXPECT_EQ(F.substr(600, 36), Bytes(Full->GetTangents(), 3));
    EXPECT_EQ(F.substr(636, 36), Bytes(Full->GetBinormals(), 3));
    EXPECT_EQ(F.substr(672, 24), Bytes(Full->GetTexCoords(0), 3));

    // A lowered active count saves the active vertices only.
    Full->SetActiveVertexCount(2);
    const std::string Lowered = Save(Full);
    EXPECT_EQ(Lowered.size(), 512u + 16 + 4 * 24 + 16);
    EXPECT_EQ(Lowered.substr(512, 4), std::string("\x02\0\0\0", 4));
    tQObject::DisposeObject(Small);
    tQObject::DisposeObject(Full);
  }
}

// The stream holds vertices, not indices: an array drawn through a list of
// its own writes every vertex it holds, however few indices it draws.
TEST_F(VertexArrayStreams, AnArrayWithItsOwnIndexListSavesTheVerticesItHolds) {
  for (int32_t Active : {6, 2}) {
    tVertexArray* VA = Filled(4, -1, GN_FALSE);
    tElementsArray* List = IndexList(Device->VertexArrayManager, {0, 1, 2, 0, 2, 3});
    VA->SetIndices(List);
    VA->SetActiveVertexCount(Active);
    const std::string S = Save(VA);
    ASSERT_EQ(S.size(), 512u + 16 + 4 * 12) << Active;
    EXPECT_EQ(S.substr(512, 4), std::string("\x04\0\0\0", 4)) << Active;
    EXPECT_EQ(S.substr(528), Bytes(VA->GetVertices(), 4)) << Active;
    tQObject::DisposeObject(VA);
    tQObject::DisposeObject(List);
  }
}

TEST_F(VertexArrayStreams, RoundTripsKeepEveryByteUnderBothManagers) {
  const struct {
    int32_t Count, TexHigh;
    tGenNormals G;
  } Cases[] = {{3, -1, GN_FALSE}, {5, 3, GN_TRUE}, {4, 1, GN_TANGENT_BASIS}};
  for (bool Buffer : {false, true}) {
    if (Buffer)
      Use<tVBOVertexArrayManager>();
    else
      Use<tStdVertexArrayManager>();
    for (const auto& C : Cases) {
      tVertexArray* VA = Filled(C.Count, C.TexHigh, C.G);
      const std::string Saved = Save(VA);
      tVertexArray* Read = Load(Saved);
      EXPECT_EQ(Read->GetActiveVertexCount(), C.Count);
      EXPECT_EQ(Read->Primitive(), PRIM_TRIANGLE_STRIP);
      EXPECT_EQ(Read->GetIndices(), Device->VertexArrayManager->GetCommonIndices());
      EXPECT_EQ(Save(Read, "again.bin"), Saved) << C.Count << " " << Buffer;
      tQObject::DisposeObject(Read);
      tQObject::DisposeObject(VA);
    }
  }
}

TEST_F(VertexArrayStreams, StreamsThatNothingWroteAreZeros) {
  // Only positions written: the tangent basis and the texture set go out as zeros.
  tVertexArray* VA = Allocate(2, 0, GN_TANGENT_BASIS);
  VA->GetVertices()[0] = {1, 2, 3};
  VA->GetVertices()[1] = {4, 5, 6};
  const std::string S = Save(VA);
  EXPECT_EQ(S.substr(528 + 24), std::string(3 * 24 + 16, '\0'));
  tQObject::DisposeObject(VA);
}

TEST_F(VertexArrayStreams, FatalChecks) {
  tVertexArray* Std = Use<tStdVertexArrayManager>()->AllocateVA(3, 0, GN_FALSE, PRIM_TRIANGLES);
  const std::string StdStream = Save(Std);
  tQObject::DisposeObject(Std);
  const struct {
    const char* Name;
    std::function<void()> Body;
    const char* Message;
  } Cases[] = {
      {"another manager's stream",
       [&] {
         Use<tVBOVertexArrayManager>();
         Load(StdStream);
       },
       "Invalid class name: got TSTDVERTEXARRAY (expected: TVBOVERTEXARRAY)"},
      {"an empty array",
       [&] {
         tVertexArray* Empty = Device->VertexArrayManager->AllocateEmptyVA();
         Save(Empty);
       },
       "Can only save preinitialized array"},
      {"an allocated array",
       [&] {
         Use<tStdVertexArrayManager>();
         Files.Make("in.bin", StdStream);
         Files.Mirror();
         tVertexArray* VA = Allocate(3, 0, GN_FALSE);
         tXQMLStream* R = FileSystem->CreateFileReader("in.bin", {RF_HALTONERRORS});
         VA->LoadFromStream(*R);
       },
       "Can only load just after constructor call"},
  };
  for (size_t Row = 0; const auto& C : Cases) ExpectFatal(C.Body, C.Message, C.Name, AtRow(Row++));
}

// ---- Streams as caches ---------------------------------------------------------

// A resource whose cache is one vertex array; its source (".arr") is a fixed triangle.
class tArrayResource : public tResource {
  Q_CLASS(tArrayResource, tResource)
public:
  void Done() override {
    if (Array) DisposeObject(Array);
    tResource::Done();
  }
  std::string GetLoaderName() override { return "tArraySourceLoader"; }
  std::string GetCachingDir() override { return "Cache\\Arrays"; }
  void Build() {
    if (Array) DisposeObject(Array);
    Array = Engine->Renderer->VertexArrayManager->AllocateVA(3, -1, GN_FALSE, PRIM_TRIANGLES);
    for (int I = 0; I < 3; ++I) Array->GetVertices()[I] = {static_cast<float>(I), 1, 2};
  }
  void CacheTo() override {
    WriteCache([&](tStream& W) { Array->SaveToStream(W); });
  }
  void CacheFrom() override {
    Array = Engine->Renderer->VertexArrayManager->AllocateEmptyVA();  // held before a refusal can come
    Array->LoadFromCache(*this);
    FromCache = true;
  }
  tVertexArray* Array = nullptr;
  bool FromCache = false;
};
Q_DEFINE_CLASS(tArrayResource, tResource)

class tArraySourceLoader : public tLoader {
  Q_CLASS(tArraySourceLoader, tLoader)
public:
  void Load(tIStream&, tResource* Resource) override { static_cast<tArrayResource*>(Resource)->Build(); }
};
Q_DEFINE_CLASS_WITH(tArraySourceLoader, tLoader, [](tClassInfo& I) { I.FileExtension = [] { return std::string(".ARR"); }; })

class VertexArrayCaches : public VertexArrayStreams {
protected:
  void SetUp() override {
    VertexArrayStreams::SetUp();
    Files.Make("arrays/a.arr", "source");
    Files.Mirror();
    TheLinker = NewObject<tObjectsLinker>();
    Linker = TheLinker;
    TheLinker->AddClass(tArraySourceLoader::StaticClass());
    Manager = NewObject<tQResourcesManager>();
    Resources = Manager;
  }
  // Everything made after the linker goes before it.
  void TearDown() override {
    tQObject::DisposeObject(Manager);
    Resources = nullptr;
    tQObject::DisposeObject(Device->VertexArrayManager);
    Linker = nullptr;
    tQObject::DisposeObject(TheLinker);
    VertexArrayStreams::TearDown();
  }
  // Loads the array resource; false when it came from its source.
  bool LoadedFromCache() {
    auto* R = NewObject<tArrayResource>();
    R->SetFileName("arrays\\a.arr");
    const bool FromCache = R->FromCache;
    EXPECT_EQ(R->Array->GetVertices()[2], (tVector3{2, 1, 2}));
    tQObject::DisposeObject(R);
    return FromCache;
  }
  static bool Logged(const std::string& Text) {
    for (const std::string& Line : TestLogLines())
      if (Line.find(Text) != std::string::npos) return true;
    return false;
  }
  static constexpr const char* CacheName = "Cache/Arrays/ARRAYS_A.ARR.cached";

  tObjectsLinker* TheLinker = nullptr;
  tQResourcesManager* Manager = nullptr;
};

TEST_F(VertexArrayCaches, AnotherManagersCacheIsRebuiltFromTheSource) {
  Use<tStdVertexArrayManager>();
  EXPECT_FALSE(LoadedFromCache());
  EXPECT_TRUE(LoadedFromCache());
  EXPECT_EQ(Files.Read(CacheName).substr(257, 15), "TSTDVERTEXARRAY");
  // A change of driver: the heap arrays' cache is stale, not fatal.
  Use<tVBOVertexArrayManager>();
  EXPECT_FALSE(LoadedFromCache());
  EXPECT_TRUE(Logged("Cache file Cache\\Arrays\\ARRAYS_A.ARR.cached is refused (it holds a TSTDVERTEXARRAY, not a "
                     "TVBOVERTEXARRAY): rebuilding it from ARRAYS\\A.ARR"));
  EXPECT_EQ(Files.Read(CacheName).substr(257, 15), "TVBOVERTEXARRAY");
  EXPECT_TRUE(LoadedFromCache());
}

TEST_F(VertexArrayCaches, ADamagedOrShortCacheIsRebuiltFromTheSource) {
  ASSERT_FALSE(LoadedFromCache());
  const std::string Good = ContentOfCache(Files.Read(CacheName));
  const struct {
    const char* Name;
    int32_t Offset, Value;  // one field of the record changed, or the cache cut at Offset (Value 0)
    const char* Reason;
  } Cases[] = {
      {"too many vertices", 512, 1048577, "its vertex array is damaged"},
      {"no vertices", 512, 0, "it ends before its content"},
      {"a texture set too many", 516, 4, "its vertex array is damaged"},
      {"unknown normals", 520, 3, "its vertex array is damaged"},
      {"vertices missing", 560, 0, "it ends before its content"},
  };
  for (const auto& C : Cases) {
    std::string Bad = Good;
    if (C.Value == 0) {
      Bad.resize(static_cast<size_t>(C.Offset));
    } else {
      std::memcpy(Bad.data() + C.Offset, &C.Value, 4);
    }
    // Sealed with a sound record, so that the array's own reader refuses it.
    Files.Make(CacheName, SealedCache(Bad, tCacheable::BaseCacheKind, tCacheSource::OfFile("ARRAYS\\A.ARR")));
    EXPECT_FALSE(LoadedFromCache()) << C.Name;  // the tree knows the file and its time already
    EXPECT_TRUE(Logged(std::string("ARRAYS_A.ARR.cached is refused (") + C.Reason)) << C.Name;
    EXPECT_EQ(ContentOfCache(Files.Read(CacheName)), Good) << C.Name;
  }
}

}  // namespace vertex_arrays_test
