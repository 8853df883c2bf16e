#include "C_Profiler.h"

#include <emmintrin.h>
#include <unistd.h>
#include <x86intrin.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "C_Logger.h"
#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_OSSystem.h"
#include "O_Object.h"
#include "Q_Exceptions.h"
#include "Q_Version.h"
#include "Utils.h"

namespace {

constexpr int MaxStackDepth = 100000;
constexpr int MaxProcs = 1000;

struct tStackRecord {
  tCountedStr<255> ProcName;  // upper case
  uint64_t PushTime;          // counter when the section opened
  uint64_t LeaveTime;         // counter when the most recent child section opened
  uint64_t RetTime;           // counter when that child section closed
  uint64_t ChildrenTime;      // cycles spent in every child section closed so far
  uint64_t PopTime;           // counter when the section closed
  uint64_t LastCallTime;      // the section's own cycles for this call
  // The place in Procs of the result named ProcName, or 0 until it is looked
  // up. Kept from section to section while the sections opened at this depth
  // keep their name (a loop calls one operation again and again), so that
  // closing them needs no lookup; forgotten when the name changes or the
  // results move.
  int32_t LastResult = 0;
};

// Every field has its starting value, so the fixed table below is constant
// initialised: no code fills it when the program starts.
struct tProfileRecord {
  tCountedStr<255> ProcName;
  int32_t Calls = 0;
  uint64_t TotalTime = 0;  // cycles
  int32_t MinimalNesting = 0;
  int32_t MaximalNesting = 0;
};

// The open sections, 1-based (entry 0 is unused). The table grows to the
// deepest nesting the run reaches, up to MaxStackDepth, and is kept from then
// on, so opening a section allocates only when the run goes deeper than ever
// before. Made at the first opening and never destroyed: sections may open
// during the program's exit.
std::vector<tStackRecord>* StackTable = nullptr;
int32_t StackDepth = 0;

// A fixed table of results, so that closing a section never allocates; 1-based.
tProfileRecord Procs[MaxProcs + 1];
int32_t ProcsUsed = 0;

// Every profiled operation closes a section, so a result is found by its
// name's hash in an open-addressing table of places in Procs (0: empty),
// never more than half full, rather than by walking the results.
constexpr uint32_t SlotCount = 2048;
static_assert(SlotCount >= 2 * MaxProcs);
uint16_t Slots[SlotCount];
uint32_t ResultHash[MaxProcs + 1];  // of each result's name

bool SameName(const tCountedStr<255>& A, const tCountedStr<255>& B) {
  return A.Length == B.Length && memcmp(A.Chars, B.Chars, A.Length) == 0;
}

// FNV-1a.
uint32_t HashOfProcName(const tCountedStr<255>& Name) {
  uint32_t Hash = 2166136261u;
  for (int I = 0; I < Name.Length; ++I) Hash = (Hash ^ static_cast<uint8_t>(Name.Chars[I])) * 16777619u;
  return Hash;
}

// The slot of the result named Name (whose hash is Hash), or the empty slot where it belongs.
uint16_t& SlotOf(const tCountedStr<255>& Name, uint32_t Hash) {
  uint32_t I = Hash & (SlotCount - 1);
  while (Slots[I] != 0 && (ResultHash[Slots[I]] != Hash || !SameName(Procs[Slots[I]].ProcName, Name)))
    I = (I + 1) & (SlotCount - 1);
  return Slots[I];
}

// Fills the table of slots anew from the results, which have moved: the open
// sections' places in them are looked up again.
void IndexResults() {
  if (StackTable)
    for (tStackRecord& Record : *StackTable) Record.LastResult = 0;
  memset(Slots, 0, sizeof Slots);
  for (int32_t I = 1; I <= ProcsUsed; ++I) {
    ResultHash[I] = HashOfProcName(Procs[I].ProcName);
    SlotOf(Procs[I].ProcName, ResultHash[I]) = static_cast<uint16_t>(I);
  }
}

// The 16 characters of X made upper case at once. Bytes of 128 and above
// compare as negative, below 'a', so only ASCII letters change, as in UpCase.
__m128i UpCase16(__m128i X) {
  const __m128i Lower =
      _mm_and_si128(_mm_cmpgt_epi8(X, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(X, _mm_set1_epi8('z' + 1)));
  return _mm_sub_epi8(X, _mm_and_si128(Lower, _mm_set1_epi8('a' - 'A')));
}

__m128i Load16(const char* P) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P)); }

// Makes To the upper case of Name, cut to the record; true when To changed.
// Every section opening does it and most open the name their depth had
// before, so names of 16 characters or more are compared first, 16 at a time
// (the last block overlapping the one before: no byte beyond either end is
// touched), and written only when they differ.
bool SetUpperCase(tCountedStr<255>& To, std::string_view Name) {
  const size_t Length = std::min(Name.size(), sizeof To.Chars);
  bool Changed = To.Length != Length;
  To.Length = static_cast<uint8_t>(Length);
  if (Length < 16) {
    for (size_t I = 0; I < Length; ++I) {
      const char C = UpCase(Name[I]);
      Changed |= To.Chars[I] != C;
      To.Chars[I] = C;
    }
    return Changed;
  }
  auto Block = [&](size_t At) { return UpCase16(Load16(Name.data() + At)); };
  auto Differs = [&](size_t At) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(Block(At), Load16(To.Chars + At))) != 0xffff;
  };
  auto Write = [&](size_t At) { _mm_storeu_si128(reinterpret_cast<__m128i*>(To.Chars + At), Block(At)); };
  for (size_t At = 0; At + 16 < Length && !Changed; At += 16) Changed = Differs(At);
  if (!Changed) Changed = Differs(Length - 16);
  if (Changed) {
    for (size_t At = 0; At + 16 < Length; At += 16) Write(At);
    Write(Length - 16);
  }
  return Changed;
}

// The section clock: the time-stamp counter read in place unless a test replaced it.
uint64_t Now() { return ProfileClock == GetTSC ? __rdtsc() : ProfileClock(); }

// Closing a section runs in destructors (the call trail's scopes), where an
// exception cannot travel, so its range errors are reported on the spot.
[[noreturn]] __attribute__((noinline)) void CloseRangeError() {
  ReportUnhandledError("ERangeError", "Range check error", __builtin_return_address(0));
}

std::string Fixed(float Value, int Decimals) {
  char Buf[64];
  snprintf(Buf, sizeof Buf, "%.*f", Decimals, static_cast<double>(Value));
  return Buf;
}

}  // namespace

uint64_t GetTSC() { return __rdtsc(); }

uint64_t (*ProfileClock)() = GetTSC;

namespace {

// The rare paths of opening a section, out of line, so that the opening itself
// needs few registers and a small frame.
[[noreturn]] __attribute__((noinline, cold)) void RefuseEmptyName(std::string_view Name) {
  const std::string Quoted(Name);
  printf("WARNING: your code contains illegal proc name for \"%s\"\n", Quoted.c_str());
  printf("         Should be at least: \"%s()\"\n", Quoted.c_str());
  printf("HINT: check PushProc() usage in your code\n");
  fflush(stdout);
  _exit(255);
}

__attribute__((noinline)) void GrowStack() {
  if (!StackTable) StackTable = new std::vector<tStackRecord>(1);
  StackTable->resize(static_cast<size_t>(StackDepth) + 1);
}

}  // namespace

void PushProfileSection(std::string_view Name) {
  if (Name.empty()) RefuseEmptyName(Name);
  CheckRange(StackDepth + 1, 1, MaxStackDepth);
  ++StackDepth;
  if (!StackTable || StackTable->size() <= static_cast<size_t>(StackDepth)) GrowStack();
  std::vector<tStackRecord>& Stack = *StackTable;
  tStackRecord& Top = Stack[StackDepth];
  if (SetUpperCase(Top.ProcName, Name)) Top.LastResult = 0;
  Top.LeaveTime = 0;
  Top.RetTime = 0;
  Top.ChildrenTime = 0;
  // Read last, so that the bookkeeping above is not charged to the section;
  // read once, since the parent leaves as the section starts (a reading of
  // the clock costs about as much as the rest of the bookkeeping).
  const uint64_t Time = Now();
  if (StackDepth > 1) Stack[StackDepth - 1].LeaveTime = Time;
  Top.PushTime = Time;
}

void PopProfileSection() {
  if (StackDepth == 0) {
    printf("StackDepth=0\n");
    CloseRangeError();
  }
  std::vector<tStackRecord>& Stack = *StackTable;  // made by the section's opening
  tStackRecord& Top = Stack[StackDepth];
  // The parent resumes as the section ends: one reading serves both.
  Top.PopTime = Now();
  if (StackDepth > 1) {
    tStackRecord& Parent = Stack[StackDepth - 1];
    Parent.RetTime = Top.PopTime;
    Parent.ChildrenTime += Parent.RetTime - Parent.LeaveTime;
  }
  // Every child's time is taken off, not only the most recent child's.
  Top.LastCallTime = (Top.PopTime - Top.PushTime) - Top.ChildrenTime;

  uint32_t Hash = 0;
  if (Top.LastResult == 0) {
    Hash = HashOfProcName(Top.ProcName);
    Top.LastResult = SlotOf(Top.ProcName, Hash);
  }
  if (Top.LastResult != 0) {
    tProfileRecord& R = Procs[Top.LastResult];
    ++R.Calls;
    R.TotalTime += Top.LastCallTime;
    R.MinimalNesting = std::min(R.MinimalNesting, StackDepth);
    R.MaximalNesting = std::max(R.MaximalNesting, StackDepth);
  } else {
    if (ProcsUsed == MaxProcs) CloseRangeError();
    ++ProcsUsed;
    Procs[ProcsUsed] = {Top.ProcName, 1, Top.LastCallTime, StackDepth, StackDepth};
    ResultHash[ProcsUsed] = Hash;
    SlotOf(Top.ProcName, Hash) = static_cast<uint16_t>(ProcsUsed);
    Top.LastResult = ProcsUsed;
  }
  --StackDepth;
}

void DumpProfileInfo(uint64_t CyclesPerSecond) {
  uint64_t Sum = 0;
  for (int I = 1; I <= ProcsUsed; ++I) Sum += Procs[I].TotalTime;
  // Equal totals keep their order.
  std::stable_sort(Procs + 1, Procs + 1 + ProcsUsed, [](const tProfileRecord& A, const tProfileRecord& B) {
    return A.TotalTime > B.TotalTime;
  });
  // Sections may still close after the report (during the program's exit).
  IndexResults();

  const float Rate = static_cast<float>(CyclesPerSecond);
  FILE* F = CreateLogFile("profiler.log");
  if (!F) Logger->Fatal(LogFileRefusal("profiler.log", strerror(errno)));
  auto Line = [F](const std::string& S) {
    fputs(S.c_str(), F);
    fputc('\n', F);
  };
  Line("Quendarvik 3D Engine built-in profiler log");
  Line(ProfilerCopyright);
  Line(std::string("Version: ") + EngineFullVersion);
  Line(std::string("Compiled on: ") + EngineCompilationDate);
  Line("Running on: " + OSSystem->GetOSVersion());
  Line("");
  Line(Fetch("ProcName", 35) + Fetch("Calls", 10) + Fetch("TotalTime, s", 15) + Fetch("Time/Call, s", 15) +
       Fetch("Percentage", 15) + Fetch("MinNest", 10) + Fetch("MaxNest", 10));
  Line("");
  for (int I = 1; I <= ProcsUsed; ++I) {
    const tProfileRecord& R = Procs[I];
    const float Seconds = static_cast<float>(R.TotalTime) / Rate;
    const float Share = static_cast<float>(R.TotalTime) / static_cast<float>(Sum) * 100.0f;
    Line(Fetch(R.ProcName.Get(), 35) + Fetch(std::to_string(R.Calls), 10) + Fetch(Fixed(Seconds, 3), 15) +
         Fetch(Fixed(Seconds / static_cast<float>(R.Calls), 5), 15) + Fetch(Fixed(Share, 3) + "%", 15) +
         Fetch(std::to_string(R.MinimalNesting), 10) + Fetch(std::to_string(R.MaximalNesting), 10));
  }
  Line("");
  Line("ProcsUsed  =" + std::to_string(ProcsUsed));
  Line("OverallTime=" + Fixed(static_cast<float>(Sum) / Rate, 3));
  fclose(F);
}

void ClearProfileInfo() {
  StackDepth = 0;
  ProcsUsed = 0;
  IndexResults();
}
