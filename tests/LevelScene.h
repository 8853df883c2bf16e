// The scene of the level's tests: the real OpenGL render device on a window
// under Xvfb, the engine's class table with the world test classes, the real
// console, file system and resources manager, and the data folder's shaders
// and programs copied into a temporary game folder, with the sea's wave
// texture that the build generates.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "NoLeakCheck.h"
#include "O_Shader.h"
#include "R_GLEntryPoints.h"
#include "R_OGLRenderDevice.h"
#include "RS_ResourcesManager.h"
#include "TestConsole.h"
#include "TestFileSystem.h"
#include "TestViewport.h"
#include "W_Level.h"
#include "WorldTestClasses.h"

namespace level_scene {

inline constexpr int32_t Width = 160, Height = 120;

inline const std::string INIText =
    "[Renderer]\r\nOSRenderingLayer=tWindowsRenderingLayer\r\nPrimaryRenderingTarget=tPrimaryRenderingTarget\r\n"
    "GeometryServer=tRGeometryServer\r\n\r\n[Console]\r\nFont=DejaVu Sans Mono\r\n\r\n"
    "[GUI]\r\nFontManipulator=tWindowsTTFManipulator\r\n";

class LevelScene : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    WorldEvents.clear();
    std::filesystem::copy(QUENDARVIK_SOURCE_DIR "/data/shaders", Files.Data + "/shaders");
    std::filesystem::create_directories(Files.Data + "/textures");
    std::filesystem::copy(QUENDARVIK_GAME_DIR "/data/textures/water", Files.Data + "/textures/water");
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
    // A fixture that needs the resources gone before its own services may have disposed them.
    if (TheResources) tQObject::DisposeObject(TheResources);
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
  // One frame of the level, as the engine draws it, read back as RGB rows from the bottom.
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

}  // namespace level_scene

using level_scene::LevelScene;
