// The forest in a test world, drawn by the real OpenGL render device under
// Xvfb with the shipped tree shader and the generated tree texture: the
// bounds and vertices of a planted tree, the rebuild once a step, a forest
// without trees, the refusal of a tree beyond the limit, and a forest planted
// from a seed drawn and read back as pixels.
#include "W_VirginForest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "F_INIFile.h"
#include "LevelScene.h"
#include "M_Matrix.h"
#include "M_Vector.h"
#include "NoLeakCheck.h"
#include "O_VertexArray.h"
#include "RS_ResourcesManager.h"
#include "R_GLEntryPoints.h"
#include "R_OGLRenderDevice.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestGUI.h"
#include "TestViewport.h"
#include "WorldTestClasses.h"

namespace virgin_forest_test {

constexpr int32_t Width = 160, Height = 120;

using tImage = std::vector<tRGB8>;

class Forest : public WorldTest {
protected:
  // SDL's video stays up for the whole suite and is shut down after it, so
  // what its start-up allocates is given back.
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  void SetUp() override {
    Files.Make("StdConfig/engine.ini", level_scene::INIText);  // the level scene's device classes
    Files.Make("shaders/empty.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Make("tree/tree.shader", ReadFile(QUENDARVIK_SOURCE_DIR "/data/tree/tree.shader"));
    Files.Make("tree/tree.vert", ReadFile(QUENDARVIK_SOURCE_DIR "/data/tree/tree.vert"));
    Files.Make("tree/tree.frag", ReadFile(QUENDARVIK_SOURCE_DIR "/data/tree/tree.frag"));
    Files.Make("tree/tree.bmp", ReadFile(QUENDARVIK_CONTENT_DIR "/tree/tree.bmp"));
    Files.Mirror();
    WorldTest::SetUp();
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    TheResources = NewObject<tQResourcesManager>();
    Resources = TheResources;
    Viewport = NewObject<tWinViewport>(MakeViewportParams(Width, Height));
    Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
    E->Viewport = Viewport;
    Device = NewObject<tOGLRenderDevice>();
    E->Renderer = Device;
    Viewport->AttachRenderDevice(Device);
    Device->ShowStats = false;
    Make("tTestWorld");
  }
  void TearDown() override {
    // The forest's vertex array and the tree shader's program go before the device that made them.
    if (E->World) tQObject::DisposeObject(E->World);
    Resources = nullptr;
    tQObject::DisposeObject(TheResources);
    E->Viewport = nullptr;
    tQObject::DisposeObject(Viewport);  // detaches the device
    E->Renderer = nullptr;
    tQObject::DisposeObject(Device);
    DonePlain(EngineINI);
    WorldTest::TearDown();
  }

  tVirginForest* NewForest() { return static_cast<tVirginForest*>(Make("tVirginForest")); }
  int32_t LogCount(const std::string& Line) {
    const std::vector<std::string> Log = TestLogLines();
    return static_cast<int32_t>(std::count_if(Log.begin(), Log.end(), [&](const std::string& L) {
      return L.find(Line) != std::string::npos;
    }));
  }

  // One frame of the world's actors seen from (0, 0, 2), level, looking along +Y.
  tImage DrawFrame() {
    tMatrix4 View = Identity_Matrix4;
    MRotateMatrixF(&View, tAngle16(-16384), tAngle16(0), tAngle16(0));
    MTranslateMatrixF(&View, 0, 0, -2);
    Device->SetFogColor({0, 0, 0, 1});
    Device->BeginFrame(QRT_BACKBUFFER);
    Device->BeginTransform(QFT_REPLACE, &View);
    tActorsList& Actors = E->World->Actors;
    for (int32_t N = 1; N <= Actors.GetTotalItems(); ++N) Actors.Get(N)->Render();
    Device->EndTransform(QFT_REPLACE);
    Device->EndFrame();
    tImage Pixels(Width * Height);
    GL.glFinish();
    GL.glReadBuffer(GL_BACK);
    GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    return Pixels;
  }
  static int32_t Count(const tImage& Image, bool (*Is)(const tRGB8&)) {
    return static_cast<int32_t>(std::count_if(Image.begin(), Image.end(), Is));
  }
  static bool Crown(const tRGB8& P) { return P.G > 100 && P.G > P.R + 40 && P.G > P.B + 40; }
  static bool Lit(const tRGB8& P) { return P.R + P.G + P.B > 0; }

  tNoLeakCheck NoLeaks;  // Mesa keeps the programs it builds for the fixed pipeline
  tTestFileSystem Files;
  tQResourcesManager* TheResources = nullptr;
  tWinViewport* Viewport = nullptr;
  tOGLRenderDevice* Device = nullptr;
};

TEST_F(Forest, APlantedTreeIsTwoCrossedQuadsBuiltAtTheNextStep) {
  tVirginForest* F = NewForest();
  EXPECT_EQ(E->World->Actors.GetTotalItems(), 1) << "the forest is an actor";
  F->AddVegetation(10.5f, 20.2f, 30);
  EXPECT_EQ((std::vector<int32_t>{F->MinX, F->MinY, F->MaxX, F->MaxY}), (std::vector<int32_t>{0, 0, 11, 21}));
  EXPECT_EQ(F->VA, nullptr) << "nothing is built before the step";
  E->World->Tick(0.01f);
  ASSERT_NE(F->VA, nullptr);
  ASSERT_EQ(F->VA->GetActiveVertexCount(), 8);
  const tVector3 Corners[8] = {{0, 2, 0}, {0, -2, 0}, {0, -2, 4}, {0, 2, 4},
                               {2, 0, 0}, {-2, 0, 0}, {-2, 0, 4}, {2, 0, 4}};
  const float UV[8][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int32_t I = 0; I < 8; ++I) {
    EXPECT_EQ(F->VA->GetVertices()[I], tVector3(10.5f, 20.2f, 30) + Corners[I]) << I;
    EXPECT_EQ(F->VA->GetTexCoords(0)[I].U, UV[I][0]) << I;
    EXPECT_EQ(F->VA->GetTexCoords(0)[I].V, UV[I][1]) << I;
  }
  EXPECT_EQ(LogCount("Created 1 vegetations"), 1);

  // A step without new trees builds nothing; a tree added after a build is built at the next step.
  const int32_t Builds = LogCount("Regenerating forest...");
  E->World->Tick(0.01f);
  EXPECT_EQ(LogCount("Regenerating forest..."), Builds);
  F->AddVegetation(-3.5f, -0.5f, 1);
  F->AddVegetation(1, 2, 3);
  EXPECT_EQ((std::vector<int32_t>{F->MinX, F->MinY, F->MaxX, F->MaxY}), (std::vector<int32_t>{-4, -1, 11, 21}));
  E->World->Tick(0.01f);
  EXPECT_EQ(LogCount("Regenerating forest..."), Builds + 1);
  EXPECT_EQ(F->VA->GetActiveVertexCount(), 24);
}

TEST_F(Forest, WithoutTreesItBuildsAndDrawsNothing) {
  tVirginForest* F = NewForest();
  const int32_t Builds = LogCount("Regenerating forest...");
  E->World->Tick(0.01f);
  EXPECT_EQ(F->VA, nullptr);
  EXPECT_EQ(LogCount("Regenerating forest..."), Builds);
  EXPECT_EQ(Count(DrawFrame(), Lit), 0);
}

// The engine steps no time for the frame after a level's load (the load's
// time is taken out of the step clock): the trees planted then are drawn in
// it, built once, and the step after builds nothing more.
TEST_F(Forest, TreesPlantedBeforeAnyStepAreDrawnInTheFirstFrame) {
  tVirginForest* F = NewForest();
  for (int32_t I = 0; I < 10; ++I) F->AddVegetation(static_cast<float>(I - 5), 10, 0);
  EXPECT_GT(Count(DrawFrame(), Crown), 0);
  ASSERT_NE(F->VA, nullptr);
  const int32_t Builds = LogCount("Regenerating forest...");
  E->World->Tick(0.01f);
  DrawFrame();
  EXPECT_EQ(LogCount("Regenerating forest..."), Builds);
}

TEST_F(Forest, RefusesATreeBeyondItsLimit) {
  tVirginForest* F = NewForest();
  for (int32_t I = 0; I < tVirginForest::MaxVegetations; ++I) F->AddVegetation(I % 200, I / 200, 0);
  EXPECT_EQ(static_cast<int32_t>(F->Vegetations.size()), tVirginForest::MaxVegetations);
  ExpectFatal([&] { F->AddVegetation(1, 1, 1); }, "Forest is full: no more than 40000 vegetations");
  EXPECT_EQ(static_cast<int32_t>(F->Vegetations.size()), tVirginForest::MaxVegetations);
}

TEST_F(Forest, APlantedForestIsDrawnWithItsTreeTexture) {
  tVirginForest* F = NewForest();
  // Trees from a seed, 8 to 20 units ahead and to the sides of the eye, on the ground.
  std::mt19937 Random(1234);
  std::uniform_real_distribution<float> Across(-10, 10), Ahead(8, 20);
  for (int32_t I = 0; I < 30; ++I) F->AddVegetation(Across(Random), Ahead(Random), 0);
  E->World->Tick(0.01f);
  const tImage Drawn = DrawFrame();
  const int32_t Green = Count(Drawn, Crown);
  EXPECT_GT(Green, Width * Height / 20) << "the crowns cover part of the view";
  EXPECT_GT(Width * Height - Count(Drawn, Lit), Width * Height / 4) << "the sky shows through and above the trees";
  // The picture's top rows (v 0) are the tip: the trees stand upright, so the
  // top of the view above them stays clear while the middle rows hold trees.
  auto Row = [&](int32_t Y) {
    return static_cast<int32_t>(std::count_if(Drawn.begin() + Y * Width, Drawn.begin() + (Y + 1) * Width, Crown));
  };
  EXPECT_EQ(Row(Height - 1), 0);
  EXPECT_GT(Row(Height / 2 + 4), 0);
  EXPECT_EQ(DrawFrame(), Drawn) << "the same forest draws the same pixels";
}

// The texture wraps: its top rows (the crown's tip) are sampled with its
// bottom rows (the trunk's foot). Both borders are transparent, so no trunk
// colour bleeds over a tree top, down to the second mipmap.
TEST(TreeTexture, LeavesATransparentBorderOverTheTipAndUnderTheTrunk) {
  const std::string Bytes = ReadFile(QUENDARVIK_CONTENT_DIR "/tree/tree.bmp");
  ASSERT_GT(Bytes.size(), 54u);
  const auto U32 = [&](size_t At) {
    const auto* B = reinterpret_cast<const uint8_t*>(Bytes.data()) + At;
    return static_cast<uint32_t>(B[0] | B[1] << 8 | B[2] << 16 | uint32_t(B[3]) << 24);
  };
  const uint32_t Offset = U32(10), Size = U32(18);
  ASSERT_EQ(Bytes.size(), Offset + Size * Size * 4);
  // Rows are stored bottom first; the alpha is each pixel's fourth byte.
  const auto RowAlpha = [&](uint32_t RowFromTop) {
    uint32_t Sum = 0;
    for (uint32_t X = 0; X < Size; ++X) Sum += static_cast<uint8_t>(Bytes[Offset + ((Size - 1 - RowFromTop) * Size + X) * 4 + 3]);
    return Sum;
  };
  for (uint32_t Row : {0u, 1u, Size - 4, Size - 3, Size - 2, Size - 1}) EXPECT_EQ(RowAlpha(Row), 0u) << Row;
  EXPECT_GT(RowAlpha(Size - 5), 0u) << "the trunk reaches down to the border";
}

}  // namespace virgin_forest_test
