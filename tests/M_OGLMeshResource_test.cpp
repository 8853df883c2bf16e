// The mesh resource: its levels of detail, resize, replicate and its cache,
// written and read back byte for byte; meshes are made from small ASE files
// through the resources manager or built here from vertex arrays.
#include "M_OGLMeshResource.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "F_FileStreams.h"
#include "M_Vector.h"
#include "MeshTestEnvironment.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "TestCaches.h"
#include "TestEnvironment.h"

// Tests mesh resources through a fixture that owns a mesh environment and disposes, after each
// test, of the meshes gathered in Made. Meshes are built from vertex arrays in the test or loaded
// from ASE text through the resources manager, which writes a cache file that a later load reads.
// DrawnBy turns what a mesh renders into a byte string, so that two meshes compare by one
// equality, and Damaged alters a cache's content in place. A test plays a new start of the program
// by emptying the manager's loaded meshes; otherwise a mesh kept for the same size would answer
// instead of the cache.
Q_DEFINE_MESH_LOADING_ENVIRONMENT

namespace {

// One textured triangle with normals, drawn with shaders\box.shader.
const std::string TriangleASE =
    "*3DSMAX_ASCIIEXPORT\t200\r\n*MATERIAL_LIST {\r\n\t*MATERIAL_COUNT 1\r\n\t*MATERIAL 0 {\r\n"
    "\t\t*MATERIAL_NAME \"shaders\\box.shader\"\r\n\t}\r\n}\r\n*GEOMOBJECT {\r\n\t*MESH {\r\n"
    "\t\t*MESH_VERTEX_LIST {\r\n\t\t\t*MESH_VERTEX 0 0.0 0.0 0.0\r\n\t\t\t*MESH_VERTEX 1 1.0 0.0 0.0\r\n"
    "\t\t\t*MESH_VERTEX 2 0.0 1.0 0.0\r\n\t\t}\r\n\t\t*MESH_FACE_LIST {\r\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\r\n\t\t}\r\n"
    "\t\t*MESH_TVERTLIST {\r\n\t\t\t*MESH_TVERT 0 0.0 0.0 0.0\r\n\t\t\t*MESH_TVERT 1 1.0 0.0 0.0\r\n"
    "\t\t\t*MESH_TVERT 2 0.0 1.0 0.0\r\n\t\t}\r\n\t\t*MESH_TFACELIST {\r\n\t\t\t*MESH_TFACE 0 0 1 2\r\n\t\t}\r\n"
    "\t\t*MESH_NORMALS {\r\n\t\t\t*MESH_VERTEXNORMAL 0 0.0 0.0 1.0\r\n\t\t\t*MESH_VERTEXNORMAL 1 0.0 0.0 1.0\r\n"
    "\t\t\t*MESH_VERTEXNORMAL 2 0.0 0.0 1.0\r\n\t\t}\r\n\t}\r\n\t*MATERIAL_REF 0\r\n}\r\n";

// The cache's name comes from the upper-cased source path with its separator turned into an
// underscore: meshes\tri.ase gives MESHES_TRI.ASE plus .cached.
constexpr const char* CacheName = "Cache/Meshes/MESHES_TRI.ASE.cached";

class OGLMeshResource : public ::testing::Test {
protected:
  void SetUp() override { Env.Files.Make("meshes/tri.ase", TriangleASE); }
  // Runs before the fixture's members are destroyed, so the meshes are disposed of while Env still
  // exists. A mesh must be in Made once at most, or it would be disposed of twice.
  void TearDown() override {
    for (tMeshResource* M : Made) tQObject::DisposeObject(M);
  }
  tOGLMeshResource* NewMesh() {
    auto* M = static_cast<tOGLMeshResource*>(Engine->Renderer->CreateMesh());
    Made.push_back(M);
    return M;
  }
  // A sub-mesh of points at the given x (y = z = 0), at translation T.
  tSubMesh* Points(const std::vector<float>& X, const tVector3& T = {0, 0, 0}) {
    auto* S = NewObject<tSubMesh>();
    tVertexArray* VA = Engine->Renderer->VertexArrayManager->AllocateVA(static_cast<int32_t>(X.size()), -1, GN_FALSE, static_cast<tPrimitive>(GL_POINTS));
    for (size_t I = 0; I < X.size(); ++I) VA->GetVertices()[I] = {X[I], 0, 0};
    S->SetGeometryPool(VA);
    S->LocalShader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\box.shader"));
    S->SetTranslationVec(T);
    return S;
  }
  // Reads the active vertices in the pool's own space; the sub-mesh's translation is not added.
  static std::vector<float> Xs(tSubMesh* S) {
    std::vector<float> R;
    for (int32_t I = 0; I < S->LocalGeometryPool->GetActiveVertexCount(); ++I) R.push_back(S->LocalGeometryPool->GetVertices()[I].X);
    return R;
  }
  // The mesh file through the resources manager, as a world object asks for it.
  tOGLMeshResource* LoadTriangle(float Size = 2) {
    auto* M = static_cast<tOGLMeshResource*>(Resources->LoadMesh("meshes\\tri.ase", Size));
    Made.push_back(M);
    return M;
  }

  tMeshTestEnvironment Env;
  std::vector<tMeshResource*> Made;
};

TEST_F(OGLMeshResource, ResizeScalesLevelOneAlongXAndCentres) {
  tOGLMeshResource* One = NewMesh();
  // The points span 5, so a size of 10 scales them by 2 to -2 and 8; their centre, 3, is then
  // taken off, which leaves -5 and 5.
  One->AddSubMesh(Points({-1, 4}));
  One->Resize(10);
  EXPECT_EQ(Xs(One->GetLOD(1).GetSubMesh(1)), (std::vector<float>{-5, 5}));
  EXPECT_EQ(One->GetLOD(1).GetSubMesh(1)->Translation, (tVector3{0, 0, 0}));
  EXPECT_EQ(One->ResizedDimension(), 10);

  tOGLMeshResource* Two = NewMesh();
  Two->AddSubMesh(Points({0, 1}));
  // With the translations, level one reaches from 0 to 6, so a size of 12 gives a scale of 2. The
  // translation 5 becomes 10, while the points 0 and 1 become 0 and 2 and are centred within their
  // own sub-mesh as -1 and 1.
  Two->AddSubMesh(Points({0, 1}, {5, 0, 0}));
  // CURRENTLOD selects the level that the following AddSubMesh calls fill; until it is set,
  // sub-meshes go to level one.
  Two->AcceptParameter("CURRENTLOD", "2");
  Two->AddSubMesh(Points({0, 1}, {7, 0, 0}));
  for (int Time = 0; Time < 2; ++Time) {  // a second resize to the same size changes nothing
    Two->Resize(12);
    EXPECT_EQ(Two->GetLOD(1).GetSubMesh(1)->Translation, (tVector3{0, 0, 0}));
    EXPECT_EQ(Two->GetLOD(1).GetSubMesh(2)->Translation, (tVector3{10, 0, 0}));
    EXPECT_EQ(Xs(Two->GetLOD(1).GetSubMesh(2)), (std::vector<float>{-1, 1}));
  }
  // Other levels keep their geometry.
  EXPECT_EQ(Xs(Two->GetLOD(2).GetSubMesh(1)), (std::vector<float>{0, 1}));
  EXPECT_EQ(Two->GetLOD(2).GetSubMesh(1)->Translation, (tVector3{7, 0, 0}));
}

TEST_F(OGLMeshResource, ReplicasHaveTheirOwnGeometryAndShareShaders) {
  tOGLMeshResource* Source = NewMesh();
  Source->SetBindedFileName("MESHES\\X.ASE");
  Source->AddSubMesh(Points({0, 2}));
  Source->AcceptParameter("CURRENTLOD", "2");
  Source->AddSubMesh(Points({0, 3}));
  Source->AddSubMesh(Points({0, 4}));
  // Setting the level back to 1 makes the later check meaningful: replication leaves the copy's
  // FLOD at 4, and the source's must still be 1.
  Source->AcceptParameter("CURRENTLOD", "1");
  auto* Copy = static_cast<tOGLMeshResource*>(Source->Replicate());
  Made.push_back(Copy);
  EXPECT_EQ(Copy->GetFileName(), "MESHES\\X.ASE");
  EXPECT_EQ(Copy->GetLOD(1).GetTotalItems(), 1);
  EXPECT_EQ(Copy->GetLOD(2).GetTotalItems(), 2);
  EXPECT_EQ(Copy->FLOD, 4);
  EXPECT_EQ(Source->FLOD, 1);
  EXPECT_EQ(Copy->GetLOD(2).GetSubMesh(2)->LocalShader, Source->GetLOD(2).GetSubMesh(2)->LocalShader);
  // The pools must differ because Resize rewrites vertices in place. With a shared pool, resizing
  // the copy to 10 would turn the source's 0 and 2 into -5 and 5, which the last check would
  // catch.
  EXPECT_NE(Copy->GetLOD(1).GetSubMesh(1)->LocalGeometryPool, Source->GetLOD(1).GetSubMesh(1)->LocalGeometryPool);
  Copy->Resize(10);
  EXPECT_EQ(Xs(Source->GetLOD(1).GetSubMesh(1)), (std::vector<float>{0, 2}));
}

TEST_F(OGLMeshResource, TheResourcesManagerKeepsOneMeshPerSizeAndHandsOutCopies) {
  tOGLMeshResource* A = LoadTriangle(64);
  tOGLMeshResource* B = LoadTriangle(64);
  tOGLMeshResource* C = LoadTriangle(128);
  EXPECT_NE(A, B);
  // The lookup ignores the case of the name, yet keeps sizes apart: 64 and 128 are both found, and
  // 32, which was never loaded, gives null.
  EXPECT_EQ(Env.Manager->Loaded->FindMeshResource("meshes\\tri.ase", 64),
            Env.Manager->Loaded->FindMeshResource("MESHES\\TRI.ASE", 64));
  EXPECT_NE(Env.Manager->Loaded->FindMeshResource("meshes\\tri.ase", 128), nullptr);
  EXPECT_EQ(Env.Manager->Loaded->FindMeshResource("meshes\\tri.ase", 32), nullptr);
  EXPECT_EQ(A->ResizedDimension(), 64);
  EXPECT_EQ(Xs(C->GetLOD(1).GetSubMesh(1)).size(), 3u);
  // The bounds start beyond any coordinate of the mesh, so the first vertex replaces both. The
  // width, not single coordinates, is compared with 128.
  float MinX = 1e9, MaxX = -1e9;
  for (float X : Xs(C->GetLOD(1).GetSubMesh(1))) MinX = std::min(MinX, X), MaxX = std::max(MaxX, X);
  EXPECT_FLOAT_EQ(MaxX - MinX, 128);
}

TEST_F(OGLMeshResource, TheCacheIsWrittenOnceAndReadBackByteForByte) {
  Env.Files.WaitUntilSettled("meshes/tri.ase");
  tOGLMeshResource* FromSource = LoadTriangle();
  const std::string Cache = ContentOfCache(Env.Files.Read(CacheName));
  // Header, dimension, four counts, one sub-mesh of a mended triangle; the cache's record follows.
  ASSERT_EQ(Cache.size(), 2072u);
  // Sealing the bare content again, with the same format and source, must give the file's exact
  // bytes, so nothing in the record may vary from one write to the next.
  EXPECT_EQ(Env.Files.Read(CacheName), SealedCache(Cache, {"MESH", 1}, tCacheSource::OfFile("MESHES\\TRI.ASE")));
  EXPECT_EQ(Cache.substr(257, 16), "TOGLMESHRESOURCE");
  // The sub-mesh's header starts at 516 + 4 = 520, after the size and the first count, and its
  // class name lies 257 bytes into it, at 777, just as the mesh's own name lies at 257.
  EXPECT_EQ(Cache.substr(516 + 4 + 257, 8), "TSUBMESH");
  // The name is stored with its length first: 0x12 is 18, the number of characters in
  // SHADERS\BOX.SHADER, so 19 bytes are compared.
  EXPECT_EQ(Cache.substr(520 + 512, 19), std::string("\x12SHADERS\\BOX.SHADER"));
  // A fresh manager reads the cache; the mesh it gives writes the same bytes.
  Env.Manager->Loaded->DeallocateAllItems();
  tOGLMeshResource* FromCache = LoadTriangle();
  tTestFileSystem& F = Env.Files;
  {
    tStream* Out = FileSystem->CreateFileWriter("again.cached", {WF_HALTONERRORS, WF_OVERWRITE});
    auto* Fresh = NewMesh();
    tIFileMapper In;
    In.InitInMemory("MESHES_TRI.ASE.cached", reinterpret_cast<const uint8_t*>(Cache.data()),
                    static_cast<int32_t>(Cache.size()));
    Fresh->LoadFromStream(In);
    In.Done();
    // The size is cleared before saving, so that the mesh is written as one that has not been
    // resized, like the content it is compared with.
    Fresh->LastResizedDimension = 0;
    Fresh->SaveToStream(*Out);
    DonePlain(Out);
  }
  EXPECT_EQ(F.Read("again.cached"), Cache);
  // Copies from the cache and from the source have the same geometry.
  tVertexArray* X = FromSource->GetLOD(1).GetSubMesh(1)->LocalGeometryPool;
  tVertexArray* Y = FromCache->GetLOD(1).GetSubMesh(1)->LocalGeometryPool;
  ASSERT_EQ(X->GetActiveVertexCount(), Y->GetActiveVertexCount());
  for (int32_t I = 0; I < X->GetActiveVertexCount(); ++I) {
    EXPECT_EQ(X->GetVertices()[I], Y->GetVertices()[I]);
    EXPECT_EQ(X->GetTexCoords(0)[I].X, Y->GetTexCoords(0)[I].X);
    EXPECT_EQ(X->GetTexCoords(0)[I].Y, Y->GetTexCoords(0)[I].Y);
  }
}

// Offsets in the cache of the triangle: the mesh's header, its size, the
// first level's count, then the sub-mesh (header, shader name block,
// translation, matrix) and its vertex array (header, count, texture set,
// normals, primitive).
constexpr size_t SizeAt = 512, CountAt = 516, ShaderAt = 520 + 512, TranslationAt = ShaderAt + 256,
                 MatrixAt = TranslationAt + 12, ArrayAt = MatrixAt + 64, PrimitiveAt = ArrayAt + 512 + 12;

// Overwrites bytes without changing the length, so the other offsets stay valid: "NOT" at ShaderAt
// + 9 turns SHADERS\BOX.SHADER into SHADERS\NOT.SHADER. Bytes that contain NUL must come as a
// std::string with an explicit length, because a plain literal would end at the first NUL.
std::string Damaged(std::string Cache, size_t At, const std::string& Bytes) {
  return Cache.replace(At, Bytes.size(), Bytes);
}

// What a mesh draws: for each draw the translation, the shader and the vertex data.
std::string DrawnBy(tMeshResource* Mesh, tMeshDevice* Device) {
  // The device's draws add up over calls, so they are cleared first; a mesh that draws nothing
  // then gives an empty string. The draws stay on the device afterwards, where a test can count
  // them.
  Device->Draws.clear();
  Mesh->RenderSubMeshes();
  std::string Record;
  for (const tMeshDevice::tDraw& D : Device->Draws) {
    // The 64 bytes are the matrix's 16 floats. Comparing raw bytes is stricter than comparing
    // floats: 0 and -0 count as different.
    Record.append(reinterpret_cast<const char*>(D.Transform.Data()), 64);
    Record += D.Shader->GetFileName();
    // The active vertex count sizes each of the three copies, so the geometry must have normals
    // and a first set of texture coordinates; a mesh made by Points does not fit here.
    const int32_t N = D.Geometry->GetActiveVertexCount();
    Record.append(reinterpret_cast<const char*>(D.Geometry->GetVertices()), N * sizeof(tVector3));
    Record.append(reinterpret_cast<const char*>(D.Geometry->GetNormals()), N * sizeof(tVector3));
    Record.append(reinterpret_cast<const char*>(D.Geometry->GetTexCoords(0)), N * sizeof(tVector2));
  }
  return Record;
}

// Each damage a crash, a copied folder, a backup or a disk error leaves is
// logged once on the first start, which draws the mesh of its own source and
// writes its cache anew; the second start draws it from that cache. Damages
// inside the content come sealed with a sound record too, which the mesh's
// own reader must refuse.
TEST_F(OGLMeshResource, ADamagedCacheIsLoggedOnceAndRebuiltFromTheSource) {
  // Another mesh's cache, of two triangles with another shader.
  std::string Other = TriangleASE + TriangleASE.substr(TriangleASE.find("*GEOMOBJECT"));
  Other.replace(Other.find("box.shader"), 10, "other.shader");
  Env.Files.Make("meshes/other.ase", Other);
  // The source keeps one time, older than the caches.
  const time_t Base = time(nullptr) - 1000;
  // Making the source file anew gives it the current time, so this must be called after each Make.
  // Access and modification time are set alike, in whole seconds.
  const auto SetSourceTime = [&](time_t Time) {
    const utimbuf Times{Time, Time};
    utime((Env.Files.Data + "/meshes/tri.ase").c_str(), &Times);
  };
  SetSourceTime(Base);
  Env.Files.Mirror();
  Made.push_back(static_cast<tMeshResource*>(Resources->LoadMesh("meshes\\other.ase", 2)));
  const std::string OtherCache = Env.Files.Read("Cache/Meshes/MESHES_OTHER.ASE.cached");
  // This first load also writes the cache that the next line reads; the undamaged file and the
  // reference drawing thus come from the same source.
  const std::string OwnDrawing = DrawnBy(LoadTriangle(), Env.Device);
  const std::string File = Env.Files.Read(CacheName);
  const std::string Good = ContentOfCache(File);
  ASSERT_EQ(Good.substr(ShaderAt, 19), std::string("\x12SHADERS\\BOX.SHADER"));
  // The primitive is a four-byte number with its lowest byte first. The damages below rely on
  // this: a change of the first byte alone gives 0 or 10, and 0x80 in the fourth sets the highest
  // bit.
  ASSERT_EQ(Good.substr(PrimitiveAt, 4), std::string("\x04\0\0\0", 4));  // GL_TRIANGLES
  const tCacheSource Source = tCacheSource::OfFile("MESHES\\TRI.ASE");
  const auto Sealed = [&](const std::string& Content) { return SealedCache(Content, {"MESH", 1}, Source); };
  const std::string NaN("\xff\xff\xff\xff", 4);
  std::string Flipped = File;
  // Inverts the three letters BOX, which follow the length byte and the eight characters of
  // "SHADERS\". The record at the end is left as it was, so its checksum no longer fits the
  // content.
  for (size_t I = ShaderAt + 9; I < ShaderAt + 12; ++I) Flipped[I] = static_cast<char>(~Flipped[I]);
  const struct {
    const char* Damage;
    std::string Cache;  // empty: a folder in its place
    std::string Reason;
  } Cases[] = {
      {"cut", File.substr(0, 1500), "it holds no whole record"},
      {"flipped bytes in the shader's name", Flipped, "its checksum is not its content's"},
      {"another mesh's cache", OtherCache, "it was made from MESHES\\OTHER.ASE"},
      {"a wrong version", SealedCache(Good, {"MESH", 2}, Source), "it was written in another format"},
      {"an older-dated source", "", "its source has changed since"},
      {"cut in a sub-mesh", Sealed(Good.substr(0, 1500)), "it ends before its content"},
      {"cut after the count", Sealed(Good.substr(0, 518)), "it ends before its content"},
      {"bytes after the last level", Sealed(Good + "x"), "it holds more than its sub-meshes"},
      {"a count larger than the file", Sealed(Damaged(Good, CountAt, "\x7f")), "its count of sub-meshes is damaged"},
      {"no sub-mesh", Sealed(Damaged(Good, CountAt, std::string(4, '\0'))), "it holds no sub-mesh"},
      {"a size of NaN", Sealed(Damaged(Good, SizeAt, NaN)), "its size is damaged"},
      {"a shader that is no file", Sealed(Damaged(Good, ShaderAt + 9, "NOT")),
       "a sub-mesh names the missing shader SHADERS\\NOT.SHADER"},
      {"a NUL byte in the shader's name", Sealed(Damaged(Good, ShaderAt + 9, std::string(1, '\0'))),
       "a sub-mesh's shader name is damaged"},
      {"a lower-case shader name", Sealed(Damaged(Good, ShaderAt + 9, "b")), "a sub-mesh's shader name is damaged"},
      {"bytes after the shader's name", Sealed(Damaged(Good, ShaderAt + 40, "X")),
       "a sub-mesh's shader name is damaged"},
      {"an empty shader name", Sealed(Damaged(Good, ShaderAt, std::string(1, '\0'))), "a sub-mesh names no shader"},
      {"a translation of NaN", Sealed(Damaged(Good, TranslationAt, NaN)), "a sub-mesh's translation is damaged"},
      {"a matrix that is not the translation's", Sealed(Damaged(Good, MatrixAt + 4, NaN)),
       "a sub-mesh's translation is damaged"},
      {"a primitive of points", Sealed(Damaged(Good, PrimitiveAt, std::string(1, '\0'))),
       "its vertex array holds no triangles"},
      {"a primitive past GL_POLYGON", Sealed(Damaged(Good, PrimitiveAt, "\x0a")), "its vertex array is damaged"},
      {"a primitive of 2^31", Sealed(Damaged(Good, PrimitiveAt + 3, "\x80")), "its vertex array is damaged"},
      {"a vertex count of 501", Sealed(Damaged(Good, ArrayAt + 512, std::string("\xf5\x01\0\0", 4))),
       "it ends before its content"},
      {"a vertex of NaN", Sealed(Damaged(Good, PrimitiveAt + 4 + 4, NaN)),
       "its vertex array holds a number that is not finite"},
      // The same mesh cached under the buffer-object manager is refused by the heap arrays' one.
      {"another array class", Sealed(Damaged(Good, ArrayAt + 257, "TVBOVERTEXARRAY")),
       "it holds a TVBOVERTEXARRAY, not a TSTDVERTEXARRAY"},
  };
  // Every case starts from a fresh source and its own cache file. The first start must refuse that
  // file and replace it, and the second must accept the replacement without a word.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Damage);
    Env.Files.Make("meshes/tri.ase", TriangleASE);
    // An empty Cache string puts the undamaged file back; the next line then dates the source
    // 100000 seconds earlier, so the date alone causes the refusal. An older source counts as
    // changed just like a newer one.
    Env.Files.Make(CacheName, C.Cache.empty() ? File : C.Cache);
    SetSourceTime(C.Cache.empty() ? Base - 100000 : Base);  // empty: the same source of an older date
    for (int Start = 1; Start <= 2; ++Start) {
      SCOPED_TRACE(Start);
      Env.Files.Mirror();
      Env.Manager->Loaded->DeallocateAllItems();
      // The log keeps the lines of earlier cases and starts, so only those added after this point
      // are counted.
      const size_t LinesBefore = TestLogLines().size();
      EXPECT_EQ(DrawnBy(LoadTriangle(), Env.Device), OwnDrawing);
      const std::vector<std::string> Lines = TestLogLines();
      const std::string Expected = "Cache file Cache\\Meshes\\MESHES_TRI.ASE.cached is refused (" + C.Reason +
                                   "): rebuilding it from MESHES\\TRI.ASE";
      // Counts refusals of whatever reason, so a second message would fail the test even if its
      // text differed; the check after it requires the exact reason.
      EXPECT_EQ(std::count_if(Lines.begin() + LinesBefore, Lines.end(),
                              [](const std::string& L) { return L.find("is refused") != std::string::npos; }),
                Start == 1 ? 1 : 0);
      EXPECT_EQ(std::find_if(Lines.begin() + LinesBefore, Lines.end(),
                             [&](const std::string& L) { return L.find(Expected) != std::string::npos; }) !=
                    Lines.end(),
                Start == 1)
          << Expected;
      // Only the content is compared, because the record also depends on the source's date, which
      // one case changes.
      EXPECT_EQ(ContentOfCache(Env.Files.Read(CacheName)), Good);
    }
  }
}

TEST_F(OGLMeshResource, AFolderInTheCachesPlaceIsLoggedOnceAStart) {
  // A folder under the cache's very name can be neither read as a cache nor overwritten by one,
  // and it stays there for both starts.
  std::filesystem::create_directories(Env.Files.Data + "/" + CacheName);
  const std::string Told = "Cache file Cache\\Meshes\\MESHES_TRI.ASE.cached is a folder: remove it so that it can be "
                           "written";
  for (int Start = 1; Start <= 2; ++Start) {
    Env.Files.Mirror();
    Env.Manager->Loaded->DeallocateAllItems();
    const size_t LinesBefore = TestLogLines().size();
    // Two sizes are loaded so that the mesh kept for size 2 cannot answer the second request. Both
    // loads must still give the triangle, with one message between them.
    for (float Size : {2.0f, 3.0f}) EXPECT_EQ(LoadTriangle(Size)->GetLOD(1).GetTotalItems(), 1);
    const std::vector<std::string> Lines = TestLogLines();
    EXPECT_EQ(std::count_if(Lines.begin() + LinesBefore, Lines.end(),
                            [&](const std::string& L) { return L.find(Told) != std::string::npos; }),
              1);
  }
}

TEST_F(OGLMeshResource, AMeshFromItsCacheDrawsAsTheOneFromItsSource) {
  Env.Files.Make("meshes/tri.ase", TriangleASE + TriangleASE.substr(TriangleASE.find("*GEOMOBJECT")));  // two objects
  const std::string FromSource = DrawnBy(LoadTriangle(8), Env.Device);
  // Checked before the next DrawnBy, which clears the device's draws. Two draws show that both
  // objects of the file became sub-meshes.
  EXPECT_EQ(Env.Device->Draws.size(), 2u);
  Env.Manager->Loaded->DeallocateAllItems();
  EXPECT_EQ(DrawnBy(LoadTriangle(8), Env.Device), FromSource);
}

TEST_F(OGLMeshResource, APurgedMeshSkipsOneDraw) {
  LoadTriangle();
  // This is the manager's own mesh and not a copy, so it must not be added to Made.
  auto* Kept = static_cast<tMeshResource*>(Env.Manager->Loaded->FindMeshResource("meshes\\tri.ase", 2));
  ASSERT_NE(Kept, nullptr);
  Kept->Purge();
  // The first draw after a purge gives nothing, and the second gives geometry again without a new
  // load by the caller.
  EXPECT_EQ(DrawnBy(Kept, Env.Device), "");
  EXPECT_NE(DrawnBy(Kept, Env.Device), "");
}

TEST_F(OGLMeshResource, BadParametersAndSizesEndTheProgram) {
  // The bodies are stored as functions, so nothing runs until ExpectFatal takes the row. Levels 0
  // and 5 lie just outside the valid range of 1 to 4, while 2.0 and abc already fail as whole
  // numbers.
  const struct {
    const char* Name;
    std::function<void()> Body;
    const char* Message;
  } Cases[] = {
      {"level 0", [&] { NewMesh()->AcceptParameter("CURRENTLOD", "0"); }, "Invalid LOD number"},
      {"level 5", [&] { NewMesh()->AcceptParameter("CURRENTLOD", "5"); }, "Invalid LOD number"},
      {"level 2.0", [&] { NewMesh()->AcceptParameter("CURRENTLOD", "2.0"); }, "Invalid numeric format for LOD number"},
      {"level abc", [&] { NewMesh()->AcceptParameter("CURRENTLOD", "abc"); }, "Invalid numeric format for LOD number"},
      {"another parameter", [&] { NewMesh()->AcceptParameter("LOD", "1"); }, "LOD"},
      {"no sub-mesh", [&] { NewMesh()->AddSubMesh(nullptr); }, "SubMesh isn't assigned in AddSubMesh()"},
      {"a flat model", [&] {
         tOGLMeshResource* M = NewMesh();
         // Both points lie at x = 3, so the extent is 0 and no factor could bring it to size 1.
         M->AddSubMesh(Points({3, 3}));
         M->Resize(1);
       }, "Unable to rescale a zero model"},
      {"an empty mesh", [&] { NewMesh()->Resize(1); }, "Unable to rescale a mesh without geometry"},
      {"size 0", [&] { Resources->LoadMesh("meshes\\tri.ase", 0); }, "Only positive size meshes allowed"},
  };
  for (size_t Row = 0; const auto& C : Cases) ExpectFatal(C.Body, C.Message, C.Name, AtRow(Row++));
}

}  // namespace
