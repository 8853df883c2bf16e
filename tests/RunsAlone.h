// Tests that must not run beside others carry a mark: every test shares one X
// server, so a test that needs the window's focus, moves the server's one
// pointer or reads the window back would be disturbed by a window another
// test opens at the same time. A test file marks such tests with gtest
// patterns ("Suite.*", "*/Suite.*"), and CTest gives them the label "alone"
// and runs them one at a time. A test whose name begins with "Focus" runs
// alone wherever it is.
#pragma once

#include <string>

// Marks the tests the patterns (gtest patterns, ':' between them) name.
bool MarkRunsAlone(const char* Patterns);

// Every marked pattern, ':' between them.
std::string RunsAlonePatterns();

// Arg with the word "@RunsAlone" of a --gtest_filter argument replaced by the
// marked patterns: CTest lists the tests that run alone with the filter
// "@RunsAlone" and the others with "-@RunsAlone".
std::string ExpandRunsAlone(const std::string& Arg);

#define QUENDARVIK_RUNS_ALONE_NAME2(Line) RunsAloneMark##Line
#define QUENDARVIK_RUNS_ALONE_NAME(Line) QUENDARVIK_RUNS_ALONE_NAME2(Line)
// At file scope: the tests Patterns names run alone.
#define RUNS_ALONE(Patterns) \
  [[maybe_unused]] static const bool QUENDARVIK_RUNS_ALONE_NAME(__COUNTER__) = MarkRunsAlone(Patterns)
