/*
 * Builds a small working engine around one test world, so that a test can step the weather and
 * effects, draw a frame and measure its pixels. SetUp fills a temporary game folder before
 * anything reads it, then points the engine's globals at the objects it makes; TearDown clears
 * those globals again while disposing of the objects. In between, a test moves the world on with
 * Step, gets an image from DrawFrame, and judges it with Mean or CountDifferent.
 */
#include "SkyScene.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "A_SubSystem.h"
#include "F_INIFile.h"
#include "LevelScene.h"
#include "M_GenericMathServer.h"
#include "M_Trans.h"
#include "O_Registrations.h"
#include "O_Console.h"
#include "O_RenderDevice.h"
#include "R_GLEntryPoints.h"
#include "R_OGLRenderDevice.h"
#include "RS_ResourcesManager.h"
#include "TestViewport.h"
#include "WinViewport.h"

namespace {

// The shaders are text of the source tree; textures and sounds are made by
// the build into the game folder's data folder.
void CopyContent(const std::string& To) {
  namespace fs = std::filesystem;
  // The recursive option takes the subfolders along; without the overwrite option, a file already
  // in the target folder would make the copy throw.
  const auto Options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(std::string(QUENDARVIK_SOURCE_DIR) + "/data/shaders", To + "/shaders", Options);
  for (const char* Folder : {"textures", "sounds"})
    fs::copy(std::string(QUENDARVIK_GAME_DIR) + "/data/" + Folder, To + "/" + Folder, Options);
}

}  // namespace

void SkyScene::SetUpTestSuite() {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
}

// Balances the initialisation in SetUpTestSuite; SDL counts the users of a subsystem.
void SkyScene::TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

void SkyScene::SetUp() {
  WorldTest::SetUp();
  Files.Make("StdConfig/engine.ini", level_scene::INIText);  // the level scene's device classes
  CopyContent(Files.Data);
  Files.Mirror();
  // The linker's own command, as loading the packages registers it.
  Commands.AddCommand("SpawnClass", ConsoleProc(L, &tObjectsLinker::SpawnClassC));
  // The INI file is opened only now because the settings it reads were written into the folder
  // above.
  auto* INI = new tQINIFile;
  INI->Init("StdConfig\\engine.ini");
  EngineINI = INI;
  TheResources = NewObject<tQResourcesManager>();
  Resources = TheResources;
  Math = NewObject<tGenericMathServer>();
  MathServer = Math;
  Viewport = NewObject<tWinViewport>(MakeViewportParams(Width, Height));
  Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
  E->Viewport = Viewport;
  Device = NewObject<tOGLRenderDevice>();
  E->Renderer = Device;
  Viewport->AttachRenderDevice(Device);
  Services.Run("Set", "ShowStats false");
  // The audio subsystem loads the music library, so the library has to be in place before the
  // audio is made, and TearDown removes it only after the audio is gone.
  Music.emplace(Files);
  Audio = static_cast<tAudioSystem*>(Make("tAudioSystem"));
  E->Audio = Audio;
  World = static_cast<tTestWorld*>(Make("tTestWorld"));
  Make("tTestCamera");
}

void SkyScene::TearDown() {
  // The program's order: the resources go first, then the world and
  // everything in it, then the devices.
  Resources = nullptr;
  tQObject::DisposeObject(TheResources);
  if (E->World) tQObject::DisposeObject(E->World);
  E->Audio = nullptr;
  tQObject::DisposeObject(Audio);
  tQObject::DisposeObject(Viewport);  // detaches the device
  E->Viewport = nullptr;
  E->Renderer = nullptr;
  tQObject::DisposeObject(Device);
  MathServer = nullptr;
  tQObject::DisposeObject(Math);
  DonePlain(EngineINI);
  tQObject::DisposeObject(Files.VFS);
  Files.VFS = nullptr;
  FileSystem = nullptr;
  Commands.TakeBack();
  Music.reset();
  WorldTest::TearDown();
}

void SkyScene::Run(const std::string& Line) { Console->SendCommand(Line, true); }

// World->Atmosphere is used unchecked here and in DrawFrame, so a test must have given the world
// one before calling either. Console lines run last and meet the world as this step left it.
void SkyScene::Step(float DeltaSeconds) {
  World->Atmosphere->Update(DeltaSeconds);
  World->Tick(DeltaSeconds);
  Services.TheConsole().Tick(DeltaSeconds);
}

tSceneImage SkyScene::DrawFrame(const tMatrix4& View) {
  Device->BeginFrame(QRT_BACKBUFFER);
  Device->BeginTransform(QFT_REPLACE, &View);
  World->Atmosphere->PreRender();
  // The engine's lists count from 1, hence the loop up to and including the total.
  for (int32_t N = 1; N <= World->Actors.GetTotalItems(); ++N) World->Actors.Get(N)->Render();
  World->Atmosphere->Render();
  for (int32_t N = 1; N <= World->Effects.GetTotalItems(); ++N) World->Effects.Get(N)->Render();
  Device->EndTransform(QFT_REPLACE);
  Device->EndFrame();
  // Mesa's software driver keeps the presented frame in the back buffer.
  std::vector<tPixel8> Rows(Width * Height);
  GL.glFinish();
  GL.glReadBuffer(GL_BACK);
  // Rows are packed without padding, as the three-byte pixels of the vector are. The default
  // alignment of 4 would pad rows at widths where three times the width is no multiple of 4.
  GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Rows.data());
  tSceneImage Frame(Width * Height);
  // OpenGL returns the bottom row first, while a tSceneImage starts at the top: row 0 of Frame
  // comes from row 239 of Rows.
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) Frame[Y * Width + X] = Rows[(Height - 1 - Y) * Width + X];
  return Frame;
}

// The eye is at height 10 with Z as the up direction, so Target should not lie straight above or
// below it, where the view has no defined sideways direction.
tMatrix4 SkyScene::LookAt(const tVector3& Target) { return M_LookAt({0, 0, 10}, Target, {0, 0, 1}); }

// X1 and Y1 are exclusive: 0, 0, 320, 120 averages the 38400 pixels of the upper half. The region
// must hold at least one pixel, as the sums are divided by their number, and must lie within the
// frame.
tMeanColour SkyScene::Mean(const tSceneImage& Frame, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  double R = 0, G = 0, B = 0;
  int32_t N = 0;
  for (int32_t Y = Y0; Y < Y1; ++Y)
    for (int32_t X = X0; X < X1; ++X, ++N) {
      const tPixel8& P = Frame[Y * Width + X];
      R += P.R;
      G += P.G;
      B += P.B;
    }
  return {static_cast<float>(R / N), static_cast<float>(G / N), static_cast<float>(B / N)};
}

// A pixel counts once however many of its components differ, and a difference equal to Tolerance
// does not count. The bytes are widened to int before the subtraction, so 10 - 250 gives -240 and
// not a wrapped value. B must be at least as long as A.
int32_t SkyScene::CountDifferent(const tSceneImage& A, const tSceneImage& B, int32_t Tolerance) {
  int32_t N = 0;
  for (size_t I = 0; I < A.size(); ++I)
    N += std::abs(A[I].R - B[I].R) > Tolerance || std::abs(A[I].G - B[I].G) > Tolerance ||
                 std::abs(A[I].B - B[I].B) > Tolerance
             ? 1
             : 0;
  return N;
}
