// The OpenGL render device on a real tWinViewport window under Xvfb: its
// set-up, frames cleared in the fog colour, queued texts and the statistics
// overlay read back as pixels and compared with the same drawing done with
// bare GL calls, wireframe, projections, stencil masks, lights, the fatal
// texts, and a change of display mode that rebuilds the context.
#include "R_OGLRenderDevice.h"

#include <SDL.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "M_Trans.h"
#include "NewCount.h"
#include "O_Engine.h"
#include "O_Font.h"
#include "O_LightSource.h"
#include "O_ScreenCapture.h"
#include "O_Texture.h"
#include "O_VertexArray.h"
#include "R_Colors.h"
#include "R_Frame.h"
#include "L_ASELoader.h"
#include "L_QSSLoader.h"
#include "M_OGLMeshResource.h"
#include "R_GeometryServer.h"
#include "R_OGLShaderResource.h"
#include "RS_ResourcesManager.h"
#include "R_GLEntryPoints.h"
#include "R_RenderingTargets.h"
#include "R_Textures.h"
#include "TestConsole.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestGUI.h"
#include "TestViewport.h"
#include "WinRenderingLayer.h"
#include "WinTTFManipulator.h"
#include "WinViewport.h"
#include "RawImageLoader.h"
#include "ResolveGL.h"
#include "NoLeakCheck.h"

namespace ogl_render_device_test {

constexpr int32_t Width = 320, Height = 240;

// What the tests draw and read with beside the device, resolved like the engine's own entry points.
struct {
  decltype(&::glIsList) IsList;
  decltype(&::glOrtho) Ortho;
  decltype(&::glRectf) Rectf;
  decltype(&::glClearStencil) ClearStencil;
  decltype(&::glGetBooleanv) GetBooleanv;
} T;

using tImage = std::vector<tRGB8>;  // Width × Height, row 0 at the bottom

tRGB8 ToRGB(const tVector4& C) {
  auto Byte = [](float V) { return static_cast<uint8_t>(V * 255.0f + 0.5f); };
  return {Byte(C.X), Byte(C.Y), Byte(C.Z)};
}

const std::string INIText =
    "[Renderer]\r\nOSRenderingLayer=tWindowsRenderingLayer\r\nPrimaryRenderingTarget=tPrimaryRenderingTarget\r\n"
    "GeometryServer=tRGeometryServer\r\nScreenshotsExtension=.tst\r\n\r\n[Console]\r\nFont=DejaVu Sans Mono\r\n\r\n"
    "[GUI]\r\nFontManipulator=tWindowsTTFManipulator\r\n\r\n[ResourcesCache]\r\nMeshesCachingDir=Cache\\Meshes\\\r\n";

// A triangle two units wide and one high, in the empty shader.
const std::string TriangleASE =
    "*3DSMAX_ASCIIEXPORT\t200\r\n*MATERIAL_LIST {\r\n*MATERIAL_COUNT 1\r\n*MATERIAL 0 {\r\n"
    "*MATERIAL_NAME \"shaders\\empty.shader\"\r\n}\r\n}\r\n*GEOMOBJECT {\r\n*MESH {\r\n"
    "*MESH_VERTEX_LIST {\r\n*MESH_VERTEX 0 0 0 0\r\n*MESH_VERTEX 1 2 0 0\r\n*MESH_VERTEX 2 0 1 0\r\n}\r\n"
    "*MESH_FACE_LIST {\r\n*MESH_FACE 0: A: 0 B: 1 C: 2\r\n}\r\n*MESH_TVERTLIST {\r\n*MESH_TVERT 0 0 0 0\r\n}\r\n"
    "*MESH_TFACELIST {\r\n*MESH_TFACE 0 0 0 0\r\n}\r\n*MESH_NORMALS {\r\n*MESH_VERTEXNORMAL 0 0 0 1\r\n"
    "*MESH_VERTEXNORMAL 1 0 0 1\r\n*MESH_VERTEXNORMAL 2 0 0 1\r\n}\r\n}\r\n*MATERIAL_REF 0\r\n}\r\n";

class OGLRenderDevice : public ::testing::Test {
protected:
  // One connection to the X server for the whole suite: every window takes
  // and gives back a counted share of it.
  static void SetUpTestSuite() {
    ASSERT_EQ(StartVideoForWindows(), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    Files.Make("StdConfig/engine.ini", INIText);
    Files.Make("shaders/empty.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Mirror();
    TheLinker = NewObject<tObjectsLinker>();
    Linker = TheLinker;
    TheLinker->AddClass(tWindowsRenderingLayer::StaticClass());
    TheLinker->AddClass(tPrimaryRenderingTarget::StaticClass());
    TheLinker->AddClass(tRGeometryServer::StaticClass());
    TheLinker->AddClass(tWindowsTTFManipulator::StaticClass(CT_SpawnableConstructor));
    TheLinker->AddClass(tQSSLoader::StaticClass());
    TheLinker->AddClass(tOGLShaderResource::StaticClass());
    TheLinker->AddClass(tASELoader::StaticClass());
    TheLinker->AddClass(tOGLMeshResource::StaticClass());
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    TheResources = NewObject<tQResourcesManager>();
    Resources = TheResources;
  }
  void TearDown() override {
    Window.reset();  // the viewport detaches the device, whose fonts reach it through the engine
    if (Device) tQObject::DisposeObject(Device);
    Resources = nullptr;
    tQObject::DisposeObject(TheResources);  // the empty shader with it
    DonePlain(EngineINI);
    Linker = nullptr;
    tQObject::DisposeObject(TheLinker);
  }

  // Opens the window, makes the device and attaches it, as the engine does.
  // BeforeAttach runs once the device exists, before it has a context.
  void Start(int32_t W = Width, int32_t H = Height, const std::function<void()>& BeforeAttach = [] {}) {
    Window.emplace(W, H);
    Viewport = Window->Viewport;
    Device = NewObject<tOGLRenderDevice>();
    Engine->Renderer = Device;
    BeforeAttach();
    Viewport->AttachRenderDevice(Device);
    Resolve(T.IsList, "glIsList");
    Resolve(T.Ortho, "glOrtho");
    Resolve(T.Rectf, "glRectf");
    Resolve(T.ClearStencil, "glClearStencil");
    Resolve(T.GetBooleanv, "glGetBooleanv");
  }

  // The frame just presented. Mesa's software driver presents by copying the
  // back buffer into the window and keeps it, so the back buffer still holds
  // the frame (under Xvfb its front buffer reads back black).
  tImage ReadFrame() {
    tImage Pixels(Width * Height);
    GL.glFinish();
    GL.glReadBuffer(GL_BACK);
    GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    return Pixels;
  }
  static tRGB8 At(const tImage& Image, int X, int YFromTop) { return Image[(Height - 1 - YFromTop) * Width + X]; }

  // Draws Texts with bare GL the way a frame draws its queue: black
  // background, top-left 2D projection, raster position 40 pixels below Y.
  void DrawReference(const std::vector<tTextString>& Texts) {
    GL.glClearColor(0, 0, 0, 1);
    GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL.glMatrixMode(GL_PROJECTION);
    GL.glLoadIdentity();
    T.Ortho(0, Width, Height, 0, -1, 1);
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glLoadIdentity();
    GL.glDisable(GL_DEPTH_TEST);
    for (const tTextString& Text : Texts) {
      GL.glColor4fv(Text.TextColor.Vec);
      GL.glRasterPos2f(Text.X, Text.Y + 40);
      GL.glListBase(Text.FontID - 32);
      GL.glCallLists(static_cast<GLsizei>(Text.TextString.size()), GL_UNSIGNED_BYTE, Text.TextString.data());
    }
    GL.glFinish();
    Device->DefaultRenderingTarget->SwapBuffers();
  }

  static int CountDifferent(const tImage& A, const tImage& B) {
    int N = 0;
    for (size_t I = 0; I < A.size(); ++I) N += A[I] == B[I] ? 0 : 1;
    return N;
  }
  static int CountLit(const tImage& A) {
    return static_cast<int>(std::count_if(A.begin(), A.end(), [](const tRGB8& P) { return P.R + P.G + P.B > 0; }));
  }

  std::vector<std::string> Log() { return TestLogLines(); }

  // Every frame begins with the empty shader's texture combiner, for which
  // Mesa builds a fixed-function program it keeps past the context.
  tNoLeakCheck NoLeaks;
  tTestFileSystem Files;
  tScopedTestVars Vars;
  tObjectsLinker* TheLinker = nullptr;
  tQResourcesManager* TheResources = nullptr;
  std::optional<tScopedTestWindow> Window;
  tWinViewport* Viewport = nullptr;
  tOGLRenderDevice* Device = nullptr;
};

TEST_F(OGLRenderDevice, StartsWithItsSetUpStepsInOrder) {
  const size_t Before = Log().size();
  // A script before the context: the set-up turns the overlay back on.
  Start(Width, Height, [&] { Vars.Run("Set", "ShowStats false"); });
  std::vector<std::string> Lines = Log();
  Lines.erase(Lines.begin(), Lines.begin() + static_cast<std::ptrdiff_t>(Before));
  const char* Expected[] = {"Setting up viewport params...", "Setting up default FOV...",
                            "Setting up primary rendering target...", "Setting up vertex arrays manager...",
                            "Using VBO-optimized VA manager",
                            "Setting up geometry server...", "Allocating default font...", "Almost done...",
                            "TOGLRENDERDEVICE attached to a viewport"};
  auto Next = Lines.begin();
  for (const char* Line : Expected) {
    Next = std::find_if(Next, Lines.end(), [&](const std::string& L) { return L.find(Line) != std::string::npos; });
    ASSERT_NE(Next, Lines.end()) << "missing or out of order: " << Line;
  }
  EXPECT_TRUE(Device->ContextExist);
  EXPECT_TRUE(Device->ShowStats);
  // The empty shader came through the resources manager, and frames begin with it.
  EXPECT_EQ(Device->EmptyShader, Resources->LoadShader("shaders\\empty.shader"));
  EXPECT_EQ(Device->EmptyShader->ClassName(), "TOGLSHADERRESOURCE");
  EXPECT_EQ(Device->DefaultFrame->State_CurrentShader, Device->EmptyShader);
  EXPECT_FLOAT_EQ(Device->GetFOV(), 90.0f);
  EXPECT_TRUE(T.IsList(Device->GetDefaultFontID() + 95));
  // The warm-up frame's text stays queued until the next frame begins: it was
  // centred on the window, and it was the only text of that frame.
  ASSERT_EQ(Device->DefaultFrame->TotalTextStrings, 1);
  const tTextString& Warming = Device->DefaultFrame->TextStrings[0];
  EXPECT_EQ(Warming.TextString, "Warming up the caches...");
  EXPECT_EQ(Warming.X, (Width - 192) / 2);
  EXPECT_EQ(Warming.Y, Height / 2 - 16);
  // It showed on black, without the overlay.
  const tImage Warm = ReadFrame();
  EXPECT_GT(CountLit(Warm), 0);
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 120; ++X) ASSERT_EQ(At(Warm, X, Y), (tRGB8{0, 0, 0})) << X << "," << Y;
}

// The context's first classes are those engine.ini names: without the INI file
// the set-up ends through the fatal path before it reads it.
TEST_F(OGLRenderDevice, AContextWithoutEngineINIEndsBeforeItsClassesAreRead) {
  ExpectFatal([&] { Start(Width, Height, [] { EngineINI = nullptr; }); }, "EngineINI isn't assigned");
}

TEST_F(OGLRenderDevice, FrameIsClearedInTheFogColourOfTheNextFrame) {
  Start();
  Device->ShowStats = false;
  const tVector4 Fog = {0.2f, 0.4f, 0.8f, 1.0f};
  Device->SetFogColor(Fog);
  EXPECT_EQ(ToRGB(Device->GetFogColor()), ToRGB(QC_BLACK));  // still the current frame's
  Device->BeginFrame(QRT_BACKBUFFER);
  EXPECT_EQ(ToRGB(Device->GetFogColor()), ToRGB(Fog));
  Device->EndFrame();
  const tImage Frame = ReadFrame();
  EXPECT_TRUE(std::all_of(Frame.begin(), Frame.end(), [&](const tRGB8& P) { return P == ToRGB(Fog); }));
}

TEST_F(OGLRenderDevice, QueuedTextsAndTheOverlayLandWhereBareGLPutsThem) {
  Start();
  Device->BeginFrame(QRT_BACKBUFFER);
  const tVector4 Yellow = {1, 1, 0, 1};
  Device->AddTextString(100, 120, "Queued text", &Yellow);
  Device->EndFrame();
  const tImage Drawn = ReadFrame();

  // The overlay follows every text of the frame at the window's bottom left,
  // its last line's Y 32 above the bottom, each line in white over a black
  // shadow one pixel down and right.
  const uint32_t Font = Device->GetDefaultFontID();
  const float Last = Height - 32 - 16;
  DrawReference({{100, 120, 1, Yellow, "Queued text", Font},
                 {1, Last - 31, 1, QC_BLACK, "Triangles  : 0", Font},
                 {0, Last - 32, 1, QC_WHITE, "Triangles  : 0", Font},
                 {1, Last - 15, 1, QC_BLACK, "Lights     : 0", Font},
                 {0, Last - 16, 1, QC_WHITE, "Lights     : 0", Font},
                 {1, Last + 1, 1, QC_BLACK, "MTriang/sec: 0.0", Font},
                 {0, Last, 1, QC_WHITE, "MTriang/sec: 0.0", Font}});
  const tImage Reference = ReadFrame();
  EXPECT_GT(CountLit(Reference), 200);
  EXPECT_LE(CountDifferent(Drawn, Reference), 10);
  // The text's baseline is 40 pixels below its Y: nothing of it above Y + 20.
  for (int X = 100; X < 200; ++X) EXPECT_EQ(At(Drawn, X, 135), (tRGB8{0, 0, 0}));
}

TEST_F(OGLRenderDevice, ImmediateTextIsDrawnAtOnceAndLeavesDepthTestingOff) {
  Start();
  Device->ShowStats = false;
  Device->BeginFrame(QRT_BACKBUFFER);
  Device->AddTextStringZ(10, 50, "Now", &QC_WHITE);
  GLboolean Depth = GL_TRUE;
  T.GetBooleanv(GL_DEPTH_TEST, &Depth);
  EXPECT_EQ(Depth, GL_FALSE);
  EXPECT_EQ(Device->DefaultFrame->TotalTextStrings, 0);
  Device->EndFrame();
  const tImage Drawn = ReadFrame();
  DrawReference({{10, 50, 1, QC_WHITE, "Now", Device->GetDefaultFontID()}});
  EXPECT_LE(CountDifferent(Drawn, ReadFrame()), 10);
}

// Once a frame of the same texts has been drawn, queued texts, immediate
// texts and the overlay draw from buffers kept from frame to frame: the
// engine asks operator new for nothing.
TEST_F(OGLRenderDevice, TextsAndTheOverlayAllocateNothingOnceWarm) {
  Start();
  const std::string Long = "A queued text longer than a short string holds";
  const auto Frame = [&](int32_t N) {
    Device->BeginFrame(QRT_BACKBUFFER);
    Device->UpdateStatistics(GL_TRIANGLES, 3 * N);  // the overlay's figures change from frame to frame
    Device->AddTextString(10, 100, Long, &QC_WHITE);
    Device->AddTextStringZ(10, 150, Long, &QC_WHITE);
    Device->EndFrame();
  };
  // The driver goes on building code for its drawing states over the first frames.
  for (int32_t N = 1000; N < 1010; ++N) Frame(N);
  const int64_t Before = NewCallsOnThisThread();
  for (int32_t N = 1; N <= 3; ++N) Frame(N);
  EXPECT_EQ(NewCallsOnThisThread() - Before, 0);
  EXPECT_GT(CountLit(ReadFrame()), 200);
}

// A texture loaded in the middle of a frame (a layout, a level) binds and
// enables itself for its upload; the frame's state is given back, so the
// texts drawn after it keep their colours.
TEST_F(OGLRenderDevice, ATextureLoadedDuringAFrameLeavesTheTextsTheirColours) {
  TheLinker->AddClass(t2DTexture::StaticClass());
  Start();
  Device->ShowStats = false;
  Device->BeginFrame(QRT_BACKBUFFER);
  GLint Unit = 0;
  GL.glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &Unit);
  tTextureResource* Texture = Device->CreateTexture(Q_TEXTURE_2D);
  Texture->SetBindedFileName("RED");  // in use, as the resources manager leaves a loaded one
  auto* Red = new tRGB[16];
  for (int I = 0; I < 16; ++I) Red[I] = {255, 0, 0};
  Texture->AttachImage({4, 4, 1, false, Q_TEXTURE_2D, Red, nullptr});
  GLboolean Enabled = GL_TRUE;
  T.GetBooleanv(GL_TEXTURE_2D, &Enabled);
  EXPECT_EQ(Enabled, GL_FALSE);
  GLint Bound = -1, UnitAfter = 0, Alignment = 0;
  GL.glGetIntegerv(GL_TEXTURE_BINDING_2D, &Bound);
  GL.glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &UnitAfter);
  GL.glGetIntegerv(GL_UNPACK_ALIGNMENT, &Alignment);
  EXPECT_EQ(Bound, 0);
  EXPECT_EQ(UnitAfter, Unit);
  EXPECT_EQ(Alignment, 4);
  Device->AddTextString(100, 120, "White", &QC_WHITE);
  Device->EndFrame();
  const tImage Drawn = ReadFrame();
  tQObject::DisposeObject(Texture);
  DrawReference({{100, 120, 1, QC_WHITE, "White", Device->GetDefaultFontID()}});
  EXPECT_GT(CountLit(Drawn), 20);
  EXPECT_LE(CountDifferent(Drawn, ReadFrame()), 10);
}

TEST_F(OGLRenderDevice, WireFrameDrawsOnlyTheEdges) {
  Start();
  for (const bool Wire : {false, true}) {
    SCOPED_TRACE(Wire ? "wireframe" : "filled");
    Vars.Run("Set", std::string("WireFrame ") + (Wire ? "true" : "false"));
    Device->ShowStats = false;
    Device->BeginFrame(QRT_BACKBUFFER);
    Device->SetProjection(QPR_ORTHOGRAPHIC);
    GL.glLoadIdentity();
    GL.glColor4f(1, 0, 0, 1);
    T.Rectf(40, 40, 200, 200);
    Device->EndFrame();
    const tImage Frame = ReadFrame();
    EXPECT_EQ(At(Frame, 120, 120), Wire ? (tRGB8{0, 0, 0}) : (tRGB8{255, 0, 0}));
    EXPECT_EQ(At(Frame, 120, 40), (tRGB8{255, 0, 0}));  // an edge
  }
}

TEST_F(OGLRenderDevice, AMeshDrawsTheSameFromItsCacheAsFromItsSource) {
  Files.Make("meshes/tri.ase", TriangleASE);
  Start();
  // The mesh's colours are its tangents, which the loader leaves zero: it draws black on grey.
  const tVector4 Grey = {0.5f, 0.5f, 0.5f, 1};
  Device->SetFogColor(Grey);
  // A copy of the mesh, 160 pixels wide, drawn in the middle of an orthographic frame.
  auto Draw = [&] {
    tMeshResource* Mesh = static_cast<tMeshResource*>(Resources->LoadMesh("meshes\\tri.ase", 160));
    Device->ShowStats = false;
    Device->BeginFrame(QRT_BACKBUFFER);
    Device->SetProjection(QPR_ORTHOGRAPHIC);
    GL.glLoadIdentity();
    GL.glTranslatef(Width / 2.0f, Height / 2.0f, 0);
    Mesh->RenderSubMeshes();
    Device->EndFrame();
    tQObject::DisposeObject(Mesh);
    return ReadFrame();
  };
  // The kept mesh's buffers go while the context they live in is there.
  auto DropKeptMesh = [&] {
    tQObject* Kept = TheResources->Loaded->FindMeshResource("meshes\\tri.ase", 160);
    ASSERT_NE(Kept, nullptr);
    TheResources->Loaded->DeallocateItem(Kept);
  };
  Draw();  // the frame after the fog colour was set is cleared in it
  const tImage FromSource = Draw();
  const tRGB8 Background = ToRGB(Grey);
  const auto Drawn = std::count_if(FromSource.begin(), FromSource.end(), [&](const tRGB8& P) { return !(P == Background); });
  EXPECT_GT(Drawn, 4000);  // half of 160 × 80 pixels
  DropKeptMesh();
  // Without its source the mesh can only come from its cache.
  std::remove((Files.Data + "/meshes/tri.ase").c_str());
  EXPECT_EQ(CountDifferent(Draw(), FromSource), 0);
  DropKeptMesh();
}

// The empty shader is the state every frame begins with: one that turns
// would turn the scene's matrices, and is refused when the device starts.
TEST_F(OGLRenderDevice, AnAnimatedEmptyShaderIsRefusedWhenTheDeviceStarts) {
  Files.Make("shaders/empty.shader",
             "!!QSS1.1\r\nSurfaceShader {\r\n  Animate {\r\n    Rotate 10 0 0 1\r\n  }\r\n}\r\n");
  ExpectFatal([&] { Start(); }, "shaders\\empty.shader may not animate: it is the state every frame begins with");
}

TEST_F(OGLRenderDevice, ProjectionsAreThoseOfGLOrthoAndGLUPerspective) {
  Start();
  void* GLULib = dlopen("libGLU.so.1", RTLD_NOW);
  ASSERT_NE(GLULib, nullptr);
  auto Perspective = reinterpret_cast<decltype(&::gluPerspective)>(dlsym(GLULib, "gluPerspective"));
  ASSERT_NE(Perspective, nullptr);

  struct tCase {
    tProjection Proj;
    std::function<void()> Reference;
  } Cases[] = {
      {QPR_ORTHOGRAPHIC, [&] { T.Ortho(0, Width, Height, 0, -1, 1); }},
      {QPR_PERSPECTIVE, [&] { Perspective(90.0, double(Width) / Height, 0.4, 200000.0); }},
  };
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Proj);
    GL.glMatrixMode(GL_PROJECTION);
    GL.glLoadIdentity();
    C.Reference();
    tMatrix4 Expected, Loaded;
    GL.glGetFloatv(GL_PROJECTION_MATRIX, Expected.Data());
    GL.glMatrixMode(GL_TEXTURE);
    Device->SetProjection(C.Proj);
    GLint Mode = 0;
    GL.glGetIntegerv(GL_MATRIX_MODE, &Mode);
    EXPECT_EQ(Mode, GL_TEXTURE);  // the matrix mode is given back
    GL.glGetFloatv(GL_PROJECTION_MATRIX, Loaded.Data());
    for (int I = 0; I < 16; ++I) EXPECT_NEAR(Loaded.Data()[I], Expected.Data()[I], 1e-5f) << I;
  }
  GL.glMatrixMode(GL_MODELVIEW);
  dlclose(GLULib);
}

TEST_F(OGLRenderDevice, ProjectPointOfTheViewCentreLandsAtTheViewportCentre) {
  Start();
  Device->SetProjection(QPR_PERSPECTIVE);
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glLoadIdentity();
  const tVector3 P = Device->ProjectPoint(tVector3(0, 0, -10));
  EXPECT_NEAR(P.X, Width / 2.0f, 1e-3f);
  EXPECT_NEAR(P.Y, Height / 2.0f, 1e-3f);
  const tVector3 Corner = Device->ProjectPoint(tVector3(-10.0f * Width / Height, 10, -10));  // 90 degrees: top left
  EXPECT_NEAR(Corner.X, 0, 1e-2f);
  EXPECT_NEAR(Corner.Y, 0, 1e-2f);
}

TEST_F(OGLRenderDevice, StencilMaskLimitsDrawingToWhatTheMaskCovered) {
  Start();
  Device->ShowStats = false;
  Device->BeginFrame(QRT_BACKBUFFER);
  Device->SetProjection(QPR_ORTHOGRAPHIC);
  GL.glLoadIdentity();
  GL.glDisable(GL_DEPTH_TEST);  // the two rectangles lie at one depth
  GLint StencilBits = 0;
  GL.glGetIntegerv(GL_STENCIL_BITS, &StencilBits);
  ASSERT_EQ(StencilBits, 8);
  Device->BeginTransform(QFT_BEGINMASK, nullptr);
  GL.glColor4f(0, 0, 1, 1);
  T.Rectf(0, 0, Width / 2.0f, Height);  // the mask: the left half, drawn blue
  Device->BeginTransform(QFT_USEMASK, nullptr);
  GL.glColor4f(0, 1, 0, 1);
  T.Rectf(0, 0, Width, Height);  // green reaches only the masked half
  Device->EndTransform(QFT_USEMASK);
  Device->EndFrame();
  const tImage Frame = ReadFrame();
  EXPECT_EQ(At(Frame, 40, 100), (tRGB8{0, 255, 0}));
  EXPECT_EQ(At(Frame, 280, 100), (tRGB8{0, 0, 0}));
}

TEST_F(OGLRenderDevice, MaskValuesRunFromOneTo255AndWrap) {
  Start();
  Device->BeginFrame(QRT_BACKBUFFER);
  for (int I = 1; I <= 255; ++I) Device->BeginTransform(QFT_BEGINMASK, nullptr);
  EXPECT_EQ(Device->MaskValue, 255);
  Device->BeginTransform(QFT_BEGINMASK, nullptr);
  EXPECT_EQ(Device->MaskValue, 1);
  Device->EndTransform(QFT_ENDMASK);  // pops no matrix
  Device->EndFrame();
}

TEST_F(OGLRenderDevice, TransformsPushAndPopTheModelViewMatrix) {
  Start();
  tMatrix4 M = Identity_Matrix4;
  M(4, 1) = 5;
  struct {
    tTransformType Type;
    float ExpectedX;
  } Cases[] = {{QFT_MULT, 7}, {QFT_REPLACE, 5}};
  for (const auto& C : Cases) {
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glLoadIdentity();
    tMatrix4 Start = Identity_Matrix4;
    Start(4, 1) = 2;
    GL.glLoadMatrixf(Start.Data());
    Device->BeginTransform(C.Type, &M);
    tMatrix4 Now;
    GL.glGetFloatv(GL_MODELVIEW_MATRIX, Now.Data());
    EXPECT_FLOAT_EQ(Now(4, 1), C.ExpectedX) << C.Type;
    Device->EndTransform(C.Type);
    GL.glGetFloatv(GL_MODELVIEW_MATRIX, Now.Data());
    EXPECT_FLOAT_EQ(Now(4, 1), 2) << C.Type;
  }
}

TEST_F(OGLRenderDevice, StatisticsCountTrianglesByPrimitive) {
  Start();
  struct {
    uint32_t Primitive;
    int64_t Triangles;
  } Cases[] = {{GL_POINTS, 6}, {GL_LINES, 2},          {GL_LINE_STRIP, 3},  {GL_TRIANGLES, 2},
               {GL_TRIANGLE_STRIP, 6}, {GL_QUADS, 3}, {GL_TRIANGLE_FAN, 0}, {GL_LINE_LOOP, 0}};
  for (const auto& C : Cases) {
    Device->BeginFrame(QRT_BACKBUFFER);
    Device->UpdateStatistics(C.Primitive, 6);
    EXPECT_EQ(Device->VerticesRendered(), 6) << C.Primitive;
    EXPECT_EQ(Device->TrianglesRendered(), C.Triangles) << C.Primitive;
  }
}

TEST_F(OGLRenderDevice, LightsAreCountedAndRemovedByTheLast) {
  Start();
  tLightSource* L[3];
  for (auto*& Light : L) Light = Device->CreateLightSource();
  EXPECT_EQ(Device->ActiveLights, 3);
  Device->DeleteLightSource(L[0]);
  EXPECT_EQ(Device->ActiveLights, 2);
  EXPECT_EQ(Device->Lights[0], L[2]);
  Device->DeleteLightSource(L[0]);  // no longer listed: nothing changes
  EXPECT_EQ(Device->ActiveLights, 2);
  for (auto*& Light : L) tQObject::DisposeObject(Light);
}

TEST_F(OGLRenderDevice, FontsFreeTheirGlyphListsWhenDone) {
  Start();
  tFont* Font = Device->CreateFont("\"\" 8 16");  // an empty face name still makes a font
  const uint32_t Base = Font->GetFontID();
  EXPECT_TRUE(T.IsList(Base) && T.IsList(Base + 95));
  Device->DeleteFont(Font);  // the lists go, the font stays
  EXPECT_FALSE(T.IsList(Base));
  EXPECT_EQ(Font->GetFontID(), Base);
  tQObject::DisposeObject(Font);

  Font = Device->CreateFont("monospace 8 16");
  const uint32_t Second = Font->GetFontID();
  tQObject::DisposeObject(Font);
  EXPECT_FALSE(T.IsList(Second));
}

// Over a one-pixel black shadow, as the statistics, so that white reads on
// the pale haze; not while the console view is open, which shows it itself.
TEST_F(OGLRenderDevice, ConsoleDrawsItsNewestMessageAtTheTopLeft) {
  Start();
  Device->BeginFrame(QRT_BACKBUFFER);
  Vars.TheConsole().Display("older");
  Vars.TheConsole().DisplayError("newest");
  Vars.TheConsole().RenderFrame();
  ASSERT_EQ(Device->DefaultFrame->TotalTextStrings, 2);
  const tTextString& Shadow = Device->DefaultFrame->TextStrings[0];
  EXPECT_EQ(Shadow.TextString, "newest");
  EXPECT_EQ(Shadow.X, 1);
  EXPECT_EQ(Shadow.Y, 1);
  EXPECT_EQ(ToRGB(Shadow.TextColor), ToRGB(QC_BLACK));
  const tTextString& Text = Device->DefaultFrame->TextStrings[1];
  EXPECT_EQ(Text.TextString, "newest");
  EXPECT_EQ(Text.X, 0);
  EXPECT_EQ(Text.Y, 0);
  EXPECT_EQ(ToRGB(Text.TextColor), ToRGB(Vars.TheConsole().MsgColor));
  Device->EndFrame();

  Device->BeginFrame(QRT_BACKBUFFER);
  Vars.TheConsole().LocalHUDVisible = true;
  Vars.TheConsole().RenderFrame();
  EXPECT_EQ(Device->DefaultFrame->TotalTextStrings, 0);
  Vars.TheConsole().LocalHUDVisible = false;
  Device->EndFrame();
}

// Screenshots asked during a frame are that frame as the device finishes it,
// overlay included, whatever the driver keeps in its front buffer after the
// swap; as many as one tick asks for, and no frame is added for them.
TEST_F(OGLRenderDevice, ScreenShotsSaveTheFrameTheDeviceFinishes) {
  constexpr int Shots = 333;
  TheLinker->AddClass(tBitmapLoader::StaticClass());
  TheLinker->AddClass(tRawImageLoader::StaticClass());
  Start();
  const tVector4 Fog = {0.2f, 0.4f, 0.8f, 1.0f};
  Device->SetFogColor(Fog);
  Engine->Viewport = Viewport;  // the screenshot takes the engine's window size
  Device->BeginFrame(QRT_BACKBUFFER);
  for (int I = 0; I < Shots; ++I) Device->ScreenShot->ScreenShotC("");
  Device->EndFrame();
  Engine->Viewport = nullptr;
  const tImage Presented = ReadFrame();
  for (int I = 0; I < Shots; ++I) {
    char Name[32];
    snprintf(Name, sizeof Name, "ScreenShots/shot%04d.tst", I);
    const std::string Shot = Files.Read(Name);
    ASSERT_EQ(Shot.size(), 8u + Width * Height * 3) << Name;
    int32_t Size[2];
    memcpy(Size, Shot.data(), 8);
    EXPECT_EQ(Size[0], Width);
    EXPECT_EQ(Size[1], Height);
    tImage Pixels(Width * Height);
    memcpy(Pixels.data(), Shot.data() + 8, Pixels.size() * 3);
    ASSERT_TRUE(Pixels == Presented) << Name;
  }
  // The frame in fog, the overlay's lines at its top.
  EXPECT_EQ(At(Presented, Width - 1, Height - 1), ToRGB(Fog));
  EXPECT_GT(CountDifferent(Presented, tImage(Width * Height, ToRGB(Fog))), 100);
}

// A change of display mode keeps the context: a mesh and a vertex-array
// buffer made before it draw after it and go without a fault, and the device
// follows the new size.
TEST_F(OGLRenderDevice, ChangeOfDisplayModeKeepsTheContextAndWhatWasMadeInIt) {
  Files.Make("meshes/tri.ase", TriangleASE);
  Start();
  auto* Mesh = static_cast<tMeshResource*>(Resources->LoadMesh("meshes\\tri.ase", 40));
  tVertexArray* Quad = Device->VertexArrayManager->AllocateVA(4, -1, GN_FALSE, PRIM_QUADS);
  const tVector3 Corners[4] = {{200, 20, 0}, {300, 20, 0}, {300, 100, 0}, {200, 100, 0}};
  std::copy(std::begin(Corners), std::end(Corners), Quad->GetVertices());
  const intptr_t Context = Device->GetPrimaryRenderingContext();
  const uint32_t Font = Device->GetDefaultFontID();

  Viewport->ResizeViewport(MakeViewportParams(Width, Height));
  ASSERT_TRUE(Device->ContextExist);
  EXPECT_EQ(Device->GetPrimaryRenderingContext(), Context);
  EXPECT_EQ(Device->GetDefaultFontID(), Font);
  EXPECT_TRUE(T.IsList(Font + 95));
  const tVector4 Grey = {0.5f, 0.5f, 0.5f, 1};
  Device->SetFogColor(Grey);
  Device->ShowStats = false;
  Device->BeginFrame(QRT_BACKBUFFER);
  Device->SetProjection(QPR_ORTHOGRAPHIC);
  GL.glLoadIdentity();
  Device->AddBuffer(Quad, Device->EmptyShader);  // white, as nothing tints it
  GL.glTranslatef(40, 200, 0);
  Mesh->RenderSubMeshes();  // its colours are its zero tangents: black
  Device->EndFrame();
  const tImage Drawn = ReadFrame();
  EXPECT_EQ(At(Drawn, 250, 60), (tRGB8{255, 255, 255}));
  EXPECT_EQ(At(Drawn, 45, 203), (tRGB8{0, 0, 0}));
  EXPECT_EQ(At(Drawn, 150, 150), ToRGB(Grey));
  tQObject::DisposeObject(Quad);
  tQObject::DisposeObject(Mesh);
  tQObject* Kept = TheResources->Loaded->FindMeshResource("meshes\\tri.ase", 40);
  TheResources->Loaded->DeallocateItem(Kept);

  // Another size: the window and the device's projections follow it.
  Viewport->ResizeViewport(MakeViewportParams(Width / 2, Height / 2));
  int W = 0, H = 0;
  SDL_GetWindowSize(Viewport->WndHandle, &W, &H);
  EXPECT_EQ(W, Width / 2);
  EXPECT_EQ(H, Height / 2);
  const tMatrix4 Ortho = M_Ortho2D(0, Width / 2.0f, Height / 2.0f, 0);
  for (int I = 0; I < 16; ++I) EXPECT_FLOAT_EQ(Device->CurrentOrtho.Data()[I], Ortho.Data()[I]) << I;
  EXPECT_EQ(Device->GetPrimaryRenderingContext(), Context);
}

TEST_F(OGLRenderDevice, RefusesWhatItCannotDo) {
  Start();
  struct {
    const char* Message;
    std::function<void()> Body;
  } Cases[] = {
      {"Unknown projection type: 2", [&] { Device->SetProjection(static_cast<tProjection>(2)); }},
      {"Unknown texture type", [&] { Device->CreateTexture(static_cast<tTextureType>(3)); }},
      {"Unable to instantiate class: class not found: T2DTEXTURE", [&] { Device->CreateTexture(Q_TEXTURE_2D); }},
      {"OpenGL error: 1280 (GL_INVALID_ENUM)", [&] { GL.glEnable(0xFFFF); Device->CheckError(); }},
      {"OpenGL error: 1281 (GL_INVALID_VALUE)", [&] { GL.glLineWidth(-1); Device->CheckError(); }},
      {"Cann't add more text strings",
       [&] {
         for (int I = 0; I < 1000; ++I) Device->AddTextString(0, 0, "x", nullptr);
         Device->AddTextString(0, 0, "the 1,001st", nullptr);
       }},
      {"Cann't add more text strings",
       [&] {
         for (int I = 0; I < 998; ++I) Device->AddTextString(0, 0, "x", nullptr);
         Device->EndFrame();  // the overlay's third line is the 1,001st
       }},
      {"Too many light sources: at most 100",
       [&] {
         for (int I = 0; I <= 100; ++I) Device->CreateLightSource();
       }},
  };
  // Each case is refused inside a begun frame, before anything is drawn:
  // its child run begins the frame here, as it runs the test from its start.
  Device->BeginFrame(QRT_BACKBUFFER);
  for (size_t Row = 0; const auto& C : Cases) ExpectFatal(C.Body, C.Message, C.Message, AtRow(Row++));
  Device->EndFrame();
}

}  // namespace ogl_render_device_test
