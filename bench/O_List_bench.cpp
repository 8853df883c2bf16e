// Appending 1,000 objects to an engine list (a fresh wrapper each, the class
// check and the owner check of every insert) and, in the same run, pushing
// the same 1,000 pointers onto a std::vector. The list's time per the
// vector's is reported as the counter "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchEnvironment.h"
#include "C_Logger.h"
#include "Globals.h"
#include "O_List.h"

namespace {

constexpr int Inserts = 1000;

double ListInserts(tQObject* Obj) {
  const auto Start = std::chrono::steady_clock::now();
  auto* List = new tList;
  List->Init("tQObject");
  for (int N = 0; N < Inserts; ++N) List->Add(Obj);
  benchmark::DoNotOptimize(List->GetTotalItems());
  DonePlain(List);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double VectorPushBacks(tQObject* Obj) {
  const auto Start = std::chrono::steady_clock::now();
  std::vector<tQObject*> Vector;
  Vector.reserve(Inserts);  // the list reserves its pool of 1,000 too
  for (int N = 0; N < Inserts; ++N) Vector.push_back(Obj);
  benchmark::DoNotOptimize(Vector.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void ListInsert1000(benchmark::State& State) {
  StartSilentLogger();
  tQObject* Obj = NewObject<tQObject>();
  double List = 0, Vector = 0;
  for (auto _ : State) {
    List += ListInserts(Obj);
    Vector += VectorPushBacks(Obj);
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["list_us"] = List / Runs * 1e6;
  State.counters["vector_us"] = Vector / Runs * 1e6;
  State.counters["ratio"] = List / Vector;
  tQObject::DisposeObject(Obj);
}
BENCHMARK(ListInsert1000);

}  // namespace

BENCHMARK_MAIN();
