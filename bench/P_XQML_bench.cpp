// The XQML reader beside libxml2: the same generated content (nested sections
// of shader-like parameters, 32 MB) written once as XQML and once as XML, each
// parsed into its tree in the same run (the XQML file mapped as the engine
// maps its files, the XML text from memory). Reported: both speeds in bytes of text
// per second, their ratio (above 1: the XQML reader is faster), and the peak
// memory each tree building takes beyond what was in use before, as a multiple
// of its file's size, and the resident memory each side still holds once its
// tree is freed. Nodes are not tracked here (no linker is set).
// Latest figures, on 8 shared CPUs at load about 28: XQML 46-53 MB/s beside
// libxml2's 4.3-4.6 (ratio 10-12); once its tree is disposed the XQML side
// holds no more memory than before it was built.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "BenchEnvironment.h"
#include "C_Logger.h"
#include "F_FileStreams.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "P_XQML.h"
#include "WinOSSystem.h"

namespace {

// Bytes in use and their peak, counted by usable block size, for the engine's
// C++ allocations and, through xmlMemSetup, for libxml2's.
size_t InUse = 0;
size_t Peak = 0;

void Count(void* P) {
  if (!P) return;
  InUse += malloc_usable_size(P);
  if (InUse > Peak) Peak = InUse;
}
void Uncount(void* P) {
  if (P) InUse -= malloc_usable_size(P);
}

void* CountedMalloc(size_t N) {
  void* P = malloc(N);
  Count(P);
  return P;
}
void CountedFree(void* P) {
  Uncount(P);
  free(P);
}
void* CountedRealloc(void* Old, size_t N) {
  Uncount(Old);
  void* P = realloc(Old, N);
  Count(P ? P : Old);
  return P;
}
char* CountedStrdup(const char* S) {
  const size_t N = strlen(S) + 1;
  auto* P = static_cast<char*>(CountedMalloc(N));
  if (P) memcpy(P, S, N);
  return P;
}

}  // namespace

// Kept out of line: inlined into a caller, the compiler would take the free()
// inside for one that does not match the new.
__attribute__((noinline)) void* operator new(size_t N) {
  void* P = CountedMalloc(N ? N : 1);
  if (!P) throw std::bad_alloc();
  return P;
}
void* operator new[](size_t N) { return operator new(N); }
__attribute__((noinline)) void operator delete(void* P) noexcept { CountedFree(P); }
__attribute__((noinline)) void operator delete[](void* P) noexcept { CountedFree(P); }
__attribute__((noinline)) void operator delete(void* P, size_t) noexcept { CountedFree(P); }
__attribute__((noinline)) void operator delete[](void* P, size_t) noexcept { CountedFree(P); }

namespace {

constexpr size_t FileSize = 32u * 1024 * 1024;

// One shader layer: a section with an id and three parameters.
struct tLayer {
  std::string Name, ID, File, Blend, Scroll;
};
tLayer Layer(int S) {
  return {"TEXTURE" + std::to_string(S), "layer", "textures\\wall" + std::to_string(S) + ".bmp",
          "GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA", std::to_string(S % 7) + ".25 -0.5"};
}

std::string XQMLText() {
  std::string T = "!!QSS1.1\r\n; generated\r\nSURFACESHADER\r\n{\r\n";
  for (int S = 0; T.size() < FileSize; ++S) {
    const tLayer L = Layer(S);
    T += "  " + L.Name + " (\"" + L.ID + "\")\r\n  {\r\n";
    T += "    FILE " + L.File + "\r\n";
    T += "    BLEND " + L.Blend + "\r\n";
    T += "    SCROLL " + L.Scroll + "\r\n  }\r\n";
  }
  return T + "}\r\n";
}

std::string XMLText() {
  std::string T = "<?xml version=\"1.0\"?>\n<QSS version=\"1.1\">\n<!-- generated -->\n<SURFACESHADER>\n";
  for (int S = 0; T.size() < FileSize; ++S) {
    const tLayer L = Layer(S);
    T += "  <" + L.Name + " id=\"" + L.ID + "\">\n";
    T += "    <FILE>" + L.File + "</FILE>\n";
    T += "    <BLEND>" + L.Blend + "</BLEND>\n";
    T += "    <SCROLL>" + L.Scroll + "</SCROLL>\n  </" + L.Name + ">\n";
  }
  return T + "</SURFACESHADER>\n</QSS>\n";
}

// Writes Text as "shader.qss" into a fresh data folder under /tmp, the root
// of the global FileSystem, so that the engine reads it as it reads its files.
// Runs once: the text is the same at every call.
void WriteXQMLFileOnce(const std::string& Text) {
  if (FileSystem) return;
  MakeBenchDataFolder({{"shader.qss", Text}});
}

void SetUpOnce() {
  static const bool Done = [] {
    StartSilentLogger();
    xmlMemSetup(CountedFree, CountedMalloc, CountedRealloc, CountedStrdup);
    xmlInitParser();
    return true;
  }();
  (void)Done;
}

// The process's resident memory in MiB (/proc/self/statm).
double ResidentMiB() {
  long Pages = 0, Resident = 0;
  if (FILE* F = fopen("/proc/self/statm", "r")) {
    if (fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
    fclose(F);
  }
  return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void XQMLTreeVersusLibXML2(benchmark::State& State) {
  SetUpOnce();
  const std::string XQML = XQMLText();
  WriteXQMLFileOnce(XQML);
  const std::string XML = XMLText();
  double XQMLTime = 0, XMLTime = 0;
  size_t XQMLPeak = 0, XMLPeak = 0;
  double XQMLHeld = 0, XMLHeld = 0;  // resident memory after the tree is gone, beyond what was there before
  for (auto _ : State) {
    {
      const double ResidentBefore = ResidentMiB();
      tIFileMapper Stream;
      Stream.Init("shader.qss", FSTREAM_HALTONERRORS);
      const size_t Before = InUse;
      Peak = InUse;
      const auto Start = std::chrono::steady_clock::now();
      tXQMLTreeNode* Tree = Stream.BuildXQMLTree();
      XQMLTime += Seconds(Start);
      Stream.Done();
      XQMLPeak = std::max(XQMLPeak, Peak - Before);
      benchmark::DoNotOptimize(Tree);
      tQObject::DisposeObject(Tree);
      XQMLHeld = std::max(XQMLHeld, ResidentMiB() - ResidentBefore);
    }
    {
      const double ResidentBefore = ResidentMiB();
      const size_t Before = InUse;
      Peak = InUse;
      const auto Start = std::chrono::steady_clock::now();
      xmlDocPtr Doc = xmlReadMemory(XML.data(), static_cast<int>(XML.size()), nullptr, nullptr, XML_PARSE_HUGE);
      XMLTime += Seconds(Start);
      XMLPeak = std::max(XMLPeak, Peak - Before);
      if (!Doc) State.SkipWithError("libxml2 refused the text");
      xmlFreeDoc(Doc);
      XMLHeld = std::max(XMLHeld, ResidentMiB() - ResidentBefore);
    }
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["XQML_MBps"] = static_cast<double>(XQML.size()) * N / XQMLTime / 1e6;
  State.counters["libxml2_MBps"] = static_cast<double>(XML.size()) * N / XMLTime / 1e6;
  State.counters["Speed_ratio"] = (static_cast<double>(XQML.size()) / XQMLTime) / (static_cast<double>(XML.size()) / XMLTime);
  State.counters["XQML_peak_x_file"] = static_cast<double>(XQMLPeak) / static_cast<double>(XQML.size());
  State.counters["libxml2_peak_x_file"] = static_cast<double>(XMLPeak) / static_cast<double>(XML.size());
  State.counters["XQML_held_after_MiB"] = XQMLHeld;
  State.counters["libxml2_held_after_MiB"] = XMLHeld;
}
BENCHMARK(XQMLTreeVersusLibXML2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
