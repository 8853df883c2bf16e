// Command lines per second through the console: splitting at ";", the
// command look-up among the registered names and the variable sets of a
// typical start-up script.
#include <benchmark/benchmark.h>

#include "BenchEnvironment.h"
#include "C_Console.h"
#include <iterator>

#include "C_ANSIOutput.h"
#include "C_Logger.h"
#include "C_VarsManager.h"
#include "Globals.h"

namespace {

const char* const Script[] = {
    "Set ScreenWidth 1024;Set ScreenHeight 768;Set BitsPerPixel 32",
    "Set FullScreen False;Set MaxTickRate 60;Set ShowFPS True",
    "Set ConsoleFontName \"Lucida Console\";Set MouseSpeed 1.5",
    "Bind VK_W +Forward;Bind VK_S +Backward;Bind VK_ESCAPE Quit",
    "Toggle ShowFPS;Set Gamma 1.2;Echo ready",
};

void BM_ConsoleScriptLines(benchmark::State& State) {
  StartSilentLogger();
  Warning = new tANSIOutput;
  Console = NewObject<tEngineConsole>();
  EngineVars = NewObject<tEngineVarsManager>();
  int64_t Lines = 0;
  for (auto _ : State) {
    for (const char* Line : Script) Console->SendCommand(Line, true);
    Lines += std::size(Script);
    Console->GetMessagesHistory()->Clear();
  }
  State.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines), benchmark::Counter::kIsRate);
  tQObject::DisposeObject(EngineVars);
  tQObject::DisposeObject(Console);
}
BENCHMARK(BM_ConsoleScriptLines);

}  // namespace

BENCHMARK_MAIN();
