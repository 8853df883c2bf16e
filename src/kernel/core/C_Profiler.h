// The built-in profiler: every procedure level the logger opens is also a
// section here, timed with the processor's time-stamp counter. Per section
// name it sums the calls, the time spent in the section's own code (the time
// of its child sections taken off) and the range of nesting depths; at
// shut-down DumpProfileInfo writes the table to "profiler.log". Plain
// procedures over tables that live for the whole run; single thread only.
#pragma once

#include <cstdint>
#include <string_view>

// The processor's time-stamp counter.
uint64_t GetTSC();

// Opens a section (the logger passes the text of the procedure name before
// its first "("). An empty name ends the program with exit code 255 after
// three warning lines on standard output.
void PushProfileSection(std::string_view Name);
// Closes the innermost section. With none open it writes "StackDepth=0" and
// ends the program as an unhandled error (exit code 217).
void PopProfileSection();

// Writes "profiler.log" in the working directory, the sections sorted by
// their time, largest first. CyclesPerSecond converts counter cycles into
// seconds: the program entry passes the engine timer's GetCyclesPerSecond,
// measured anew at shut-down. The "Running on: " line asks OSSystem.
void DumpProfileInfo(uint64_t CyclesPerSecond);

// For tests: the counter the sections are timed with (GetTSC), and a way to
// start again from an empty table. The engine itself never resets it.
extern uint64_t (*ProfileClock)();
void ClearProfileInfo();
