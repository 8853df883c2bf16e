// The scene of the sky, weather and effects tests: the real linker with the
// engine's class table and its "SpawnClass" command, the real console,
// a world of the tests' own with a camera at the origin, the OpenGL render
// device on a real window under Xvfb, the resources manager over a temporary
// game folder holding the data folder's shaders, textures and sounds, the
// math server and the OpenAL audio on its silent output. A frame is drawn in
// the level's order and read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "NoLeakCheck.h"
#include "O_Registrations.h"
#include "Q_Types.h"
#include "TestFileSystem.h"
#include "TestMusicLibrary.h"
#include "WorldTestClasses.h"

class tAudioSystem;
class tGenericMathServer;
class tOGLRenderDevice;
class tQResourcesManager;
class tWinViewport;

struct tPixel8 {
  uint8_t R, G, B;
  bool operator==(const tPixel8&) const = default;
};
using tSceneImage = std::vector<tPixel8>;  // Width × Height, row 0 at the top

// The mean colour of a region, each component 0 .. 255.
struct tMeanColour {
  float R, G, B;
};

class SkyScene : public WorldTest {
protected:
  static constexpr int32_t Width = 320, Height = 240;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A console line, run as a script runs it.
  void Run(const std::string& Line);
  // One world step the way the level makes it: the atmosphere, the actors
  // and effects with their removals, then the queued console lines.
  void Step(float DeltaSeconds);
  // One frame in the level's order under View, read back.
  tSceneImage DrawFrame(const tMatrix4& View);
  // A view from the origin (slightly raised) towards the point Target.
  static tMatrix4 LookAt(const tVector3& Target);
  static tMeanColour Mean(const tSceneImage& Frame, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1);
  // Pixels whose colour differs by more than Tolerance in any component.
  static int32_t CountDifferent(const tSceneImage& A, const tSceneImage& B, int32_t Tolerance);

  tNoLeakCheck NoLeaks;
  tTestFileSystem Files;
  std::optional<tTestMusicLibrary> Music;  // the real audio subsystem loads it
  tQResourcesManager* TheResources = nullptr;
  tGenericMathServer* Math = nullptr;
  tWinViewport* Viewport = nullptr;
  tOGLRenderDevice* Device = nullptr;
  tAudioSystem* Audio = nullptr;
  tTestWorld* World = nullptr;
  tRegistrations Commands;
};
