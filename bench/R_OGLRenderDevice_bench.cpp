// Frames through the OpenGL render device beside the same GL calls made
// bare, in one window and one run, each reported as the counter "ratio" (the
// device's time per frame over the bare calls'; 1.10 is 10 % slower):
// - frames of N queued texts (the text queue, the empty state, the 2D
//   projection, glCallLists of the glyph lists);
// - frames of a batch of lit triangles drawn inside a model-view transform
//   and counted by the device's statistics.
// Both sides present their frame, so the swap is in both times. Measured
// under Xvfb on Mesa llvmpipe: 1.00 to 1.01 for 100 and 900 texts and for
// 10,000 lit triangles.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "C_ANSIOutput.h"
#include "C_ClassTable.h"
#include "C_Console.h"
#include "C_Linker.h"
#include "C_Logger.h"
#include "C_VarsManager.h"
#include "F_INIFile.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "M_Trans.h"
#include "O_Engine.h"
#include "O_RenderingContext.h"
#include "R_Colors.h"
#include "R_GLEntryPoints.h"
#include "R_OGLRenderDevice.h"
#include "WinOSSystem.h"
#include "WinViewport.h"

namespace {

constexpr int32_t Width = 640, Height = 480;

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

// What the bare side and the triangles call beyond the engine's table.
struct {
  decltype(&::glDrawArrays) DrawArrays;
  decltype(&::glLightfv) Lightfv;
  decltype(&::glNormalPointer) NormalPointer;
  decltype(&::glOrtho) Ortho;
  decltype(&::glVertexPointer) VertexPointer;
  decltype(&::glEnableClientState) EnableClientState;
} B;

template <class tEntry>
void Resolve(tEntry& Entry, const char* Name) {
  Entry = reinterpret_cast<tEntry>(SDL_GL_GetProcAddress(Name));
  if (!Entry) abort();
}

void WriteText(const std::string& Path, const std::string& Text) {
  FILE* F = fopen(Path.c_str(), "wb");
  if (!F || fwrite(Text.data(), 1, Text.size(), F) != Text.size()) abort();
  fclose(F);
}

// The engine's services, a window and the device attached to it, made once.
tOGLRenderDevice* Device() {
  static tOGLRenderDevice* Made = [] {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    auto* Log = new tCoreLogger;
    Log->Init("", LOG_DISABLED);
    Logger = Log;
    Warning = new tANSIOutput;
    Warning->Init();
    OSSystem = new tWinOSSystem;
    char Game[] = "/tmp/quendarvik-bench-XXXXXX";
    if (!mkdtemp(Game)) abort();
    const std::string Data = std::string(Game) + "/data";
    mkdir(Data.c_str(), 0755);
    mkdir((Data + "/StdConfig").c_str(), 0755);
    WriteText(Data + "/StdConfig/engine.ini",
              "[Renderer]\r\nOSRenderingLayer=tWindowsRenderingLayer\r\nPrimaryRenderingTarget=tPrimaryRenderingTarget\r\n"
              "[Console]\r\nFont=DejaVu Sans Mono\r\n[GUI]\r\nFontManipulator=tWindowsTTFManipulator\r\n");
    FileSystem = NewObject<tVirtualFileSystem>();
    FileSystem->SetRootDir(Data + "\\");
    auto* TheLinker = NewObject<tObjectsLinker>();
    Linker = TheLinker;
    RegisterBuiltInClasses(*TheLinker);
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    Console = NewObject<tEngineConsole>();
    EngineVars = NewObject<tEngineVarsManager>();
    Engine = NewObject<tBenchEngine>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) abort();
    auto* Params = new tViewportParams;
    Params->Width = Width;
    Params->Height = Height;
    Params->BitsPerPixel = 32;
    Params->zBufferBits = 24;
    auto* Viewport = NewObject<tWinViewport>(Params);
    Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
    auto* D = NewObject<tOGLRenderDevice>();
    Engine->Renderer = D;
    Viewport->AttachRenderDevice(D);
    D->ShowStats = false;  // the same texts on both sides
    Resolve(B.DrawArrays, "glDrawArrays");
    Resolve(B.Lightfv, "glLightfv");
    Resolve(B.NormalPointer, "glNormalPointer");
    Resolve(B.Ortho, "glOrtho");
    Resolve(B.VertexPointer, "glVertexPointer");
    Resolve(B.EnableClientState, "glEnableClientState");
    return D;
  }();
  return Made;
}

std::string TextOf(int I) { return "Text line number " + std::to_string(I) + ": 0123456789"; }

void BareTexts(tOGLRenderDevice* D, const std::vector<std::string>& Texts) {
  const uint32_t Font = D->GetDefaultFontID();
  GL.glClearColor(0, 0, 0, 1);
  GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  GL.glMatrixMode(GL_PROJECTION);
  GL.glLoadIdentity();
  B.Ortho(0, Width, Height, 0, -1, 1);
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glLoadIdentity();
  GL.glPushAttrib(GL_LIST_BIT);
  GL.glDisable(GL_DEPTH_TEST);
  for (size_t I = 0; I < Texts.size(); ++I) {
    GL.glColor4fv(QC_WHITE.Vec);
    GL.glRasterPos2f(0, static_cast<float>(I % 28) * 16 + 40);
    GL.glListBase(Font - 32);
    GL.glCallLists(static_cast<GLsizei>(Texts[I].size()), GL_UNSIGNED_BYTE, Texts[I].data());
  }
  GL.glPopAttrib();
  GL.glFinish();
  D->DefaultRenderingTarget->SwapBuffers();
}

void DeviceTexts(tOGLRenderDevice* D, const std::vector<std::string>& Texts) {
  D->BeginFrame(QRT_BACKBUFFER);
  for (size_t I = 0; I < Texts.size(); ++I)
    D->AddTextString(0, static_cast<float>(I % 28) * 16, Texts[I], &QC_WHITE);
  D->EndFrame();
}

template <class tFrame>
double Seconds(tFrame&& Frame) {
  const auto Start = std::chrono::steady_clock::now();
  Frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void QueuedTexts(benchmark::State& State) {
  tOGLRenderDevice* D = Device();
  std::vector<std::string> Texts;
  for (int I = 0; I < State.range(0); ++I) Texts.push_back(TextOf(I));
  double Through = 0, Bare = 0;
  for (auto _ : State) {
    Through += Seconds([&] { DeviceTexts(D, Texts); });
    Bare += Seconds([&] { BareTexts(D, Texts); });
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["device_ms"] = Through / Runs * 1000;
  State.counters["bare_ms"] = Bare / Runs * 1000;
  State.counters["ratio"] = Through / Bare;
}
BENCHMARK(QueuedTexts)->Arg(100)->Arg(900)->MinTime(2)->Unit(benchmark::kMillisecond);

// A grid of small lit triangles in front of the camera.
struct tTriangles {
  std::vector<float> Positions, Normals;
  explicit tTriangles(int Count) {
    for (int I = 0; I < Count; ++I) {
      const float X = static_cast<float>(I % 100) * 0.2f - 10, Y = static_cast<float>(I / 100 % 100) * 0.2f - 10;
      const float Corners[] = {X, Y, -20, X + 0.2f, Y, -20, X, Y + 0.2f, -20};
      Positions.insert(Positions.end(), std::begin(Corners), std::end(Corners));
      for (int C = 0; C < 3; ++C) Normals.insert(Normals.end(), {0.0f, 0.0f, 1.0f});
    }
  }
  GLsizei Vertices() const { return static_cast<GLsizei>(Positions.size() / 3); }
};

void LightAndDraw(const tTriangles& T) {
  const float Light[] = {0, 0, 1, 0};
  GL.glEnable(GL_LIGHTING);
  GL.glEnable(GL_LIGHT0);
  B.Lightfv(GL_LIGHT0, GL_POSITION, Light);
  B.EnableClientState(GL_NORMAL_ARRAY);
  B.VertexPointer(3, GL_FLOAT, 0, T.Positions.data());
  B.NormalPointer(GL_FLOAT, 0, T.Normals.data());
  B.DrawArrays(GL_TRIANGLES, 0, T.Vertices());
  GL.glDisable(GL_LIGHTING);
}

void LitTriangles(benchmark::State& State) {
  tOGLRenderDevice* D = Device();
  const tTriangles T(static_cast<int>(State.range(0)));
  tMatrix4 Model = Identity_Matrix4;
  Model(4, 3) = -1;
  double Through = 0, Bare = 0;
  for (auto _ : State) {
    Through += Seconds([&] {
      D->BeginFrame(QRT_BACKBUFFER);
      D->SetProjection(QPR_PERSPECTIVE);
      D->BeginTransform(QFT_MULT, &Model);
      LightAndDraw(T);
      D->UpdateStatistics(GL_TRIANGLES, T.Vertices());
      D->EndTransform(QFT_MULT);
      D->EndFrame();
    });
    Bare += Seconds([&] {
      GL.glClearColor(0, 0, 0, 1);
      GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      GL.glEnable(GL_DEPTH_TEST);
      GL.glMatrixMode(GL_PROJECTION);
      GL.glLoadMatrixf(D->CurrentPerspective.Data());
      GL.glMatrixMode(GL_MODELVIEW);
      GL.glPushMatrix();
      GL.glMultMatrixf(Model.Data());
      LightAndDraw(T);
      GL.glPopMatrix();
      GL.glFinish();
      D->DefaultRenderingTarget->SwapBuffers();
    });
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["device_ms"] = Through / Runs * 1000;
  State.counters["bare_ms"] = Bare / Runs * 1000;
  State.counters["ratio"] = Through / Bare;
}
BENCHMARK(LitTriangles)->Arg(10000)->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace
