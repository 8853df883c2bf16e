// XQML parsing speed on a large generated file (nested sections of shader-like
// parameters), in bytes per second of text, beside a plain scan of the same
// bytes as the upper bound. Nodes are not tracked here (no linker is set): the
// object graph's own cost is not the reader's.
#include <benchmark/benchmark.h>

#include <string>

#include "C_Logger.h"
#include "Globals.h"
#include "P_XQML.h"
#include "../tests/XQMLTestStream.h"

namespace {

std::string LargeFile() {
  std::string T = "!!QSS1.1\r\n; generated\r\nSURFACESHADER\r\n{\r\n";
  for (int S = 0; T.size() < 4u * 1024 * 1024; ++S) {
    T += "  TEXTURE" + std::to_string(S) + " (\"layer\")\r\n  {\r\n";
    T += "    FILE textures\\wall" + std::to_string(S) + ".bmp\r\n";
    T += "    BLEND GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA ; additive\r\n";
    T += "    SCROLL 0.25 -0.5\r\n  }\r\n";
  }
  return T + "}\r\n";
}

const std::string& Text() {
  static const std::string T = [] {
    auto* Log = new tCoreLogger;
    Log->Init("", LOG_DISABLED);
    Logger = Log;
    return LargeFile();
  }();
  return T;
}

void XQMLParse(benchmark::State& State) {
  const std::string& T = Text();
  for (auto _ : State) {
    tTextStream Stream(T);
    tResourceFileNode* Tree = Stream.BuildXQMLTree();
    benchmark::DoNotOptimize(Tree);
    tQObject::DisposeObject(Tree);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(T.size()));
}
BENCHMARK(XQMLParse)->Unit(benchmark::kMillisecond);

// The upper bound: every byte read once, counting line ends.
void PlainScan(benchmark::State& State) {
  const std::string& T = Text();
  for (auto _ : State) {
    int64_t Lines = 0;
    for (char C : T) Lines += C == '\r';
    benchmark::DoNotOptimize(Lines);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(T.size()));
}
BENCHMARK(PlainScan)->Unit(benchmark::kMillisecond);

}  // namespace
