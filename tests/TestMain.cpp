// The test programs' entry: Google Test's, with the filter word of the tests
// that run alone (RunsAlone.h) expanded first, and the child cases of the
// tests counted (ChildProcess.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RunsAlone.h"

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv, argv + argc);
  std::vector<char*> Argv;
  for (std::string& A : Args) {
    A = ExpandRunsAlone(A);
    Argv.push_back(A.data());
  }
  Argv.push_back(nullptr);
  int Count = argc;
  testing::InitGoogleTest(&Count, Argv.data());
  SetUpChildRuns();
  return RUN_ALL_TESTS();
}
