// Fuzz target of the stack machine's interpreter. Input: one byte with the
// number of stack cells, then the code. Each program is first checked with
// CheckProgram; only a program it passes is installed and run through
// Execute, which must then never reach the fatal path (that would end the
// fuzzer). The block starts at an odd address, so no cell is aligned.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "C_Logger.h"
#include "Globals.h"
#include "V_Kernel.h"

namespace {

constexpr int32_t Frame = 4096;
tVMThread* VM = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto* Log = new tCoreLogger;
  Log->Init("", LOG_DISABLED);
  Logger = Log;
  if (!std::freopen("/dev/null", "w", stdout)) return 1;  // DBGDISP lines
  VM = NewObject<tVMThread>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > 65536) return 0;
  const uint32_t CodeSize = static_cast<uint32_t>(Size - 1);
  const uint32_t MemorySize = CodeSize + 8u * Data[0];
  std::vector<uint8_t> Buffer(1 + MemorySize);
  uint8_t* Block = Buffer.data() + 1;
  std::memcpy(Block, Data + 1, CodeSize);
  if (!tVMThread::CheckProgram(Block, CodeSize, MemorySize, 0, Frame).empty()) return 0;
  VM->SetCodeSegment(Block, CodeSize, MemorySize);
  VM->Execute(0, Frame);
  return 0;
}
