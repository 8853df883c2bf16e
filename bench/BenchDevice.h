// The OpenGL render device of the benchmarks that draw: the engine's services
// it stands on (linker with the engine's classes, console, variables,
// resources manager, a silent logger), an engine that holds it, and a window
// of the given size it is attached to. Made once per program; the program
// includes this header in its one unit.
#pragma once

#include <SDL.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "BenchEnvironment.h"
#include "C_ANSIOutput.h"
#include "C_ClassTable.h"
#include "C_Console.h"
#include "C_Linker.h"
#include "C_VarsManager.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "O_Engine.h"
#include "O_ResourcesManager.h"
#include "R_OGLRenderDevice.h"
#include "WinViewport.h"

// The engine the viewport registers with; it holds the renderer.
class tBenchEngine : public tEngine {
  Q_CLASS(tBenchEngine, tEngine)
public:
  void Init() override { tSubSystem::Init(SUBSYS_DONTAUTOREGISTER); }
  std::string GetEngineName() override { return "bench engine"; }
  float GetEngineTime() override { return 0; }
  void InitGame() override {}
  void DoneGame() override {}
  void RegisterSubsystem(tSubSystem*) override {}
  void UnRegisterSubsystem(tSubSystem*) override {}
  void DebugDump() override {}
  void Tick(float) override {}
  void RenderFrame() override {}
};
Q_DEFINE_CLASS(tBenchEngine, tEngine)

// The device on a Width x Height window; Files (paths under the data folder
// and their texts) join the empty shader and engine.ini in the data folder.
inline tOGLRenderDevice* OpenBenchDevice(int32_t Width, int32_t Height,
                                         std::vector<std::pair<std::string, std::string>> Files) {
  setenv("SDL_VIDEODRIVER", "x11", 0);
  StartSilentLogger();
  Warning = new tANSIOutput;
  Warning->Init();
  Files.push_back({"shaders/empty.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n"});
  Files.push_back(
      {"StdConfig/engine.ini",
       "[Renderer]\r\nOSRenderingLayer=tWindowsRenderingLayer\r\nPrimaryRenderingTarget=tPrimaryRenderingTarget\r\n"
       "GeometryServer=tRGeometryServer\r\n"
       "[Console]\r\nFont=DejaVu Sans Mono\r\n[GUI]\r\nFontManipulator=tWindowsTTFManipulator\r\n"
       "Desktop=tGUIDesktop\r\n"});
  MakeBenchDataFolder(Files);
  auto* TheLinker = NewObject<tObjectsLinker>();
  Linker = TheLinker;
  RegisterBuiltInClasses(*TheLinker);
  auto* INI = new tQINIFile;
  INI->Init("StdConfig\\engine.ini");
  EngineINI = INI;
  Console = NewObject<tEngineConsole>();
  EngineVars = NewObject<tEngineVarsManager>();
  Resources = Linker->InstantiateAs<tResourcesManager>("tQResourcesManager", "");
  Engine = NewObject<tBenchEngine>();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) abort();
  auto* Params = new tViewportParams;
  Params->Width = Width;
  Params->Height = Height;
  Params->BitsPerPixel = 32;
  Params->zBufferBits = 24;
  auto* Viewport = NewObject<tWinViewport>(Params);
  Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
  Engine->Viewport = Viewport;
  auto* D = NewObject<tOGLRenderDevice>();
  Engine->Renderer = D;
  Viewport->AttachRenderDevice(D);
  D->ShowStats = false;  // no texts over the measured frames
  return D;
}
