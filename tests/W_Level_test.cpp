// The level and its water on the real OpenGL render device under Xvfb, with
// the engine's class table, the real console and resources manager and the
// water's shaders and programs of the data folder: the fixed-step walk of
// actors and effects, the disposal of the killed, the world clock, the
// frame's drawing order, "BeginPlay" and "ResetWorld", a second level, and
// the sea at z = 7 read back as pixels.
#include "W_Level.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "NoLeakCheck.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "R_OGLRenderDevice.h"
#include "RS_ResourcesManager.h"
#include "TestConsole.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestViewport.h"
#include "W_Water.h"
#include "WorldTestClasses.h"

namespace {

using tLines = std::vector<std::string>;
constexpr int32_t Width = 160, Height = 120;

const std::string INIText =
    "[Renderer]\r\nOSRenderingLayer=tWindowsRenderingLayer\r\nPrimaryRenderingTarget=tPrimaryRenderingTarget\r\n"
    "GeometryServer=tRGeometryServer\r\n\r\n[Console]\r\nFont=DejaVu Sans Mono\r\n\r\n"
    "[GUI]\r\nFontManipulator=tWindowsTTFManipulator\r\n";

class LevelTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    WorldEvents.clear();
    std::filesystem::copy(QUENDARVIK_SOURCE_DIR "/data/shaders", Files.Data + "/shaders");
    Files.Make("StdConfig/engine.ini", INIText);
    Files.Mirror();
    TheLinker = NewObject<tObjectsLinker>();
    Linker = TheLinker;
    TheLinker->RegisterClasses();
    AddWorldTestClasses(*TheLinker);
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    TheResources = NewObject<tQResourcesManager>();
    Resources = TheResources;
    Window.emplace(Width, Height);
    Device = NewObject<tOGLRenderDevice>();
    Engine->Renderer = Device;
    Window->Viewport->AttachRenderDevice(Device);
    Device->ShowStats = false;
  }
  void TearDown() override {
    if (Engine->World) tQObject::DisposeObject(Engine->World);
    // The shaders' programs and the occlusion query they own go while the GL context and the device exist.
    Resources = nullptr;
    tQObject::DisposeObject(TheResources);
    Window.reset();
    tQObject::DisposeObject(Device);
    DonePlain(EngineINI);
    Linker = nullptr;
    tQObject::DisposeObject(TheLinker);
  }

  tQObject* Make(const std::string& ClassName, const std::string& Params = "") {
    return TheLinker->InstantiateClassByName(ClassName, Params);
  }
  tLevel* MakeLevel() { return static_cast<tLevel*>(Make("tLevel")); }
  static tShaderResource* Shader(const std::string& Name) {
    return static_cast<tShaderResource*>(Resources->LoadShader("shaders\\" + Name + ".shader"));
  }
  // One frame of the level, as the engine draws it; returns the pixel at the centre.
  std::vector<uint8_t> DrawFrame(tLevel* Level) {
    Device->BeginFrame(QRT_BACKBUFFER);
    Level->RenderFrame();
    Device->EndFrame();
    std::vector<uint8_t> Pixels(Width * Height * 3);
    GL.glFinish();
    GL.glReadBuffer(GL_BACK);
    GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    return Pixels;
  }

  tNoLeakCheck NoLeaks;  // Mesa keeps blocks of compiled programs past the context
  tTestFileSystem Files;
  tScopedTestVars Vars;
  tObjectsLinker* TheLinker = nullptr;
  tQResourcesManager* TheResources = nullptr;
  std::optional<tScopedTestWindow> Window;
  tOGLRenderDevice* Device = nullptr;
};

TEST_F(LevelTest, StepsUpdateEverythingOnceAndDisposeTheKilledInKillListOrder) {
  tLevel* Level = MakeLevel();
  ASSERT_EQ(Engine->World, Level);
  Make("tTestAtmosphere");
  Make("tTestActor", "a1 1");
  Make("tTestActor", "a2 0");
  Make("tTestActor", "a3 1");
  Make("tTestEffect", "e1 1");
  WorldEvents.clear();
  Level->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update atmosphere", "update a1", "update a2", "update a3", "update e1", "done a1",
                                 "done a3", "done e1"}));
  EXPECT_EQ(Names(Level->Actors), tLines{"a2"});
  EXPECT_TRUE(Level->Effects.IsEmpty());
  WorldEvents.clear();
  DrawFrame(Level);  // the killed are not drawn; the water waits for "BeginPlay"
  EXPECT_EQ(WorldEvents, (tLines{"prerender atmosphere", "render a2", "render atmosphere"}));
}

TEST_F(LevelTest, SpawnedDuringTheActorWalkActorsWaitAStepEffectsDoNot) {
  tLevel* Level = MakeLevel();
  auto* Spawner = dynamic_cast<tTestActor*>(Make("tTestActor", "spawner"));
  Spawner->OnUpdate = [this](tSpawnable* Self) {
    if (static_cast<tTestActor*>(Self)->Updates != 1) return;
    Make("tTestActor", "child");
    Make("tTestEffect", "spark");
  };
  WorldEvents.clear();
  Level->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update spawner", "update spark"}));
  WorldEvents.clear();
  Level->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update spawner", "update child", "update spark"}));
}

TEST_F(LevelTest, TheClockSumsTheStepsAndStandsForStepsOfZero) {
  tLevel* Level = MakeLevel();
  EXPECT_EQ(Level->GetWorldTime(), 0.0f);
  for (int I = 0; I < 100; ++I) Level->Tick(0.01f);
  EXPECT_NEAR(Level->GetWorldTime(), 1.0f, 1e-5f);
  for (int I = 0; I < 10; ++I) Level->Tick(0);
  EXPECT_NEAR(Level->GetWorldTime(), 1.0f, 1e-5f);
}

TEST_F(LevelTest, ResetWorldLeavesTheNullOnesAndASecondLevelTakesTheCommandsOver) {
  tLevel* Level = MakeLevel();
  Make("tTestAtmosphere");
  Make("tTestCamera");
  Make("tTestTerrain", "ground");
  Make("tTestActor", "a");
  Make("tTestEffect", "e");
  WorldEvents.clear();
  tEngineConsole& Console = Vars.TheConsole();
  Console.SendCommand("ResetWorld", true);
  EXPECT_EQ(WorldEvents, (tLines{"done ground", "done a", "done e", "done atmosphere", "done camera"}));
  EXPECT_TRUE(Level->Actors.IsEmpty() && Level->Effects.IsEmpty());
  EXPECT_FALSE(Level->HasTerrain());
  EXPECT_TRUE(Level->GetAtmosphere()->DynamicCast("tNullAtmosphere"));
  EXPECT_TRUE(Level->GetCamera()->DynamicCast("tNullCamera"));
  Console.SendCommand("BeginPlay", true);  // still answered; without a terrain the water stays hidden
  EXPECT_FALSE(Level->Water->WaterRepositioned);

  Make("tTestActor", "old");
  tLevel* Second = MakeLevel();  // disposes the first, whose commands go with it
  EXPECT_EQ(Engine->World, Second);
  EXPECT_NE(Console.CommandsList.FindCommand("BeginPlay"), nullptr);
  Make("tTestTerrain", "ground");
  Console.SendCommand("BeginPlay", true);
  EXPECT_TRUE(Second->Water->WaterRepositioned);
  tQObject::DisposeObject(Engine->World);
  for (const char* Name : {"BeginPlay", "ResetWorld"}) EXPECT_EQ(Console.CommandsList.FindCommand(Name), nullptr);
}

TEST_F(LevelTest, TheWaterIsAStripAtSevenThatBeginPlayMovesOnceUnderTheTerrain) {
  tLevel* Level = MakeLevel();
  tWater* Water = Level->Water;
  const tPlane Plane = Level->GetWaterlinePlane();
  EXPECT_EQ((std::vector<double>(Plane.Equation, Plane.Equation + 4)), (std::vector<double>{0, 0, 1, -7}));
  tVertexArray* VA = Water->WaterVA;
  EXPECT_EQ(VA->GetAllocatedVertexCount(), 33280);
  EXPECT_EQ(VA->GetActiveVertexCount(), 33022);
  const tVector3* V = VA->GetVertices();
  struct tCase {
    int32_t Index;
    tVector3 At;
  } Cases[] = {{0, {-1920, -1920, 7}}, {1, {-1920, -1890, 7}}, {255, {1890, -1890, 7}},
               {256, {1890, -1890, 7}}, {257, {-1920, -1890, 7}}, {258, {-1920, -1890, 7}},
               {33021, {1890, 1920, 7}}};
  for (const tCase& C : Cases) {
    EXPECT_EQ((std::vector<float>{V[C.Index].X, V[C.Index].Y, V[C.Index].Z}),
              (std::vector<float>{C.At.X, C.At.Y, C.At.Z}))
        << C.Index;
  }
  // The occlusion query is the occluder shader's, not the water's.
  EXPECT_NE(Shader("occluder")->FeedbackContext, nullptr);

  Vars.TheConsole().SendCommand("BeginPlay", true);  // no terrain yet: nothing moves
  EXPECT_EQ(V[0].X, -1920);
  Make("tTestTerrain", "ground");
  for (int Round = 0; Round < 2; ++Round) {
    Vars.TheConsole().SendCommand("BeginPlay", true);
    EXPECT_EQ((std::vector<float>{V[0].X, V[0].Y, V[0].Z}), (std::vector<float>{-1792, -1792, 7}));
  }
}

// Per-channel bounds of the colours a region may show.
struct tColourRange {
  uint8_t Low[3], High[3];
};

TEST_F(LevelTest, TheSeaIsDrawnBelowTheCameraWithTheShaderOfItsHeight) {
  tLevel* Level = MakeLevel();
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Make("tTestTerrain", "ground");
  Camera->SetCameraPosition({128, 128, 200});
  const std::vector<uint8_t> Hidden = DrawFrame(Level);
  EXPECT_EQ((std::vector<uint8_t>(Hidden.begin(), Hidden.begin() + 3)), (std::vector<uint8_t>{0, 0, 0}));

  Vars.TheConsole().SendCommand("BeginPlay", true);
  // The water's colours with a tolerance of a few steps: the waves of the
  // near shader vary around the flat colour of the far one.
  struct tCase {
    float CameraZ;
    tColourRange Range;
    bool Flat;
  } Cases[] = {{300.0f, {{8, 58, 103}, {18, 97, 153}}, false}, {300.5f, {{10, 74, 125}, {16, 80, 131}}, true}};
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.CameraZ);
    Camera->SetCameraPosition({128, 128, C.CameraZ});
    const std::vector<uint8_t> Frame = DrawFrame(Level);
    int Varying = 0;
    // The middle half of the screen, every fourth pixel.
    for (int Y = Height / 4; Y < 3 * Height / 4; Y += 4)
      for (int X = Width / 4; X < 3 * Width / 4; X += 4) {
        const uint8_t* P = &Frame[(Y * Width + X) * 3];
        for (int K = 0; K < 3; ++K) {
          ASSERT_GE(P[K], C.Range.Low[K]) << X << "," << Y << " channel " << K;
          ASSERT_LE(P[K], C.Range.High[K]) << X << "," << Y << " channel " << K;
        }
        Varying += P[2] != Frame[((Height / 2) * Width + Width / 2) * 3 + 2];
      }
    EXPECT_EQ(Varying == 0, C.Flat);
  }
}

}  // namespace
