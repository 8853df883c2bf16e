// Tests that must not run beside others carry a mark: every test shares one X
// server, so a test that needs the window's focus, moves the server's one
// pointer or reads the window back would be disturbed by a window another
// test opens at the same time; and a test that measures how soon something
// starts in real time would be held back by the processors the others fill
// (the test command runs the others at a lower priority). A test file marks
// such tests with gtest patterns ("Suite.*", "*/Suite.*"), and CTest gives
// them the label "alone" and runs them one at a time. A test whose name
// begins with "Focus" runs alone wherever it is. Where a broad mark (a
// fixture's, for every test of its kind) names tests that need neither focus
// nor the pointer, their file marks those to run beside the others after all.
#pragma once

#include <string>

// Marks the tests the patterns (gtest patterns, ':' between them) name.
bool MarkRunsAlone(const char* Patterns);
bool MarkRunsBeside(const char* Patterns);

// Arg with the words "@RunsAlone" and "@RunsBeside" of a --gtest_filter
// argument replaced by the patterns marked so: CTest lists the tests that run
// alone with the filter "@RunsAlone-@RunsBeside" and the others with
// "-@RunsAlone" and "@RunsBeside".
std::string ExpandRunsAlone(const std::string& Arg);

#define QUENDARVIK_RUNS_ALONE_NAME2(Line) RunsAloneMark##Line
#define QUENDARVIK_RUNS_ALONE_NAME(Line) QUENDARVIK_RUNS_ALONE_NAME2(Line)
// At file scope: the tests Patterns names run alone.
#define RUNS_ALONE(Patterns) \
  [[maybe_unused]] static const bool QUENDARVIK_RUNS_ALONE_NAME(__COUNTER__) = MarkRunsAlone(Patterns)
// At file scope: the tests Patterns names run beside the others, though marked to run alone.
#define RUNS_BESIDE(Patterns) \
  [[maybe_unused]] static const bool QUENDARVIK_RUNS_ALONE_NAME(__COUNTER__) = MarkRunsBeside(Patterns)
