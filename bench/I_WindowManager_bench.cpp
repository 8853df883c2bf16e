// One frame of the user interface, as the engine runs it (the window
// manager's tick with its mouse check and the views' timers, then its
// drawing of the tree and the cursor inside a device frame), for a desktop
// with 50 views beside the same frame of an empty desktop, in one window and
// one run, reported as the counter "ratio" (the 50 views' time per frame
// over the empty desktop's). The views draw nothing of their own, so the
// ratio is what the tree costs: registry walks, hit tests, the hierarchy's
// drawing walk. The mouse is looked up again in every frame. Measured under
// Xvfb on Mesa llvmpipe: 1.1 to 1.4 ms a frame either way, ratio 0.98 to
// 1.02: the frame's clear and present outweigh the walks of 50 views.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchDevice.h"
#include "Globals.h"
#include "I_Desktop.h"
#include "I_WindowManager.h"
#include "O_Engine.h"
#include "R_OGLRenderDevice.h"

namespace {

constexpr int32_t Width = 800, Height = 600;

// A view that takes part in everything but draws nothing itself.
class tBenchView : public tGUIView {
  Q_CLASS(tBenchView, tGUIView)
public:
  void Update() override {}
  void Render() override {}
  bool IsRegionDraggable() override { return true; }
  bool IsRegionSizeable() override { return true; }
};
Q_DEFINE_CLASS(tBenchView, tGUIView)

std::string FileText(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// The engine's services, a window with the device and the window manager, made once.
tWindowManager* Manager() {
  static tWindowManager* Made = [] {
    std::vector<std::pair<std::string, std::string>> Files;
    for (const char* Cursor : {"arrow", "sizenwse", "sizeall"}) {
      const std::string Shader = std::string("interface/shaders/cursors/") + Cursor + ".shader";
      const std::string Image = std::string("interface/textures/cursors/") + Cursor + ".bmp";
      Files.push_back({Shader, FileText(QUENDARVIK_SOURCE_DIR "/data/" + Shader)});
      Files.push_back({Image, FileText(QUENDARVIK_GAME_DIR "/data/" + Image)});
    }
    OpenBenchDevice(Width, Height, Files);
    auto* WM = NewObject<tWindowManager>();
    Engine->GUI = WM;
    WM->PostInit();
    return WM;
  }();
  return Made;
}

// Fifty overlapping views in a grid of ten by five, the mouse over the middle.
void AddViews(tWindowManager* WM) {
  for (int I = 0; I < 50; ++I) {
    const std::string Params = std::to_string((I % 10) * 0.09) + " " + std::to_string((I / 10) * 0.18) + " 0.12 0.2 View";
    WM->GetDesktop()->AddChildAtom(NewObject<tBenchView>(Params));
  }
}

double FrameSeconds(tWindowManager* WM) {
  const auto Start = std::chrono::steady_clock::now();
  Engine->Viewport->GetMouseCursorInfo()->MouseMoved = true;  // a mouse check every frame
  WM->Tick(0.01f);
  Engine->Renderer->BeginFrame(QRT_BACKBUFFER);
  WM->RenderFrame();
  Engine->Renderer->EndFrame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void DesktopFrame(benchmark::State& State) {
  tWindowManager* WM = Manager();
  WM->GetDesktop()->RemoveAllChildAtoms();
  double Views = 0, Empty = 0;
  for (auto _ : State) {
    AddViews(WM);
    FrameSeconds(WM);  // the views' first frame builds their geometry: not measured
    Views += FrameSeconds(WM);
    WM->GetDesktop()->RemoveAllChildAtoms();
    Empty += FrameSeconds(WM);
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["views_ms"] = Views / Runs * 1000;
  State.counters["empty_ms"] = Empty / Runs * 1000;
  State.counters["ratio"] = Views / Empty;
}
BENCHMARK(DesktopFrame)->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace
