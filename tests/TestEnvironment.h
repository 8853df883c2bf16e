// The environment every test runs in: a real tCoreLogger as the global Logger,
// writing to a log file of its own that tests may read.
#pragma once

#include <string>
#include <vector>

// The log lines written so far in this test process, the lines of its child
// cases (ChildProcess.h) among them, in the order they were written; in a
// child run, those of its parent, as the parent read them at the case's call.
std::vector<std::string> TestLogLines();
