// The folder of real files from other projects (image suites, audio files,
// mesh exports) that some tests read: the CMake setting QUENDARVIK_TESTDATA_DIR.
// It is optional; a test that needs it skips itself with one line naming the
// folder when the folder is absent.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The folder, as the build was configured.
const std::string& TestDataDir();
bool HaveTestData();

// Skips the test (from its body or its fixture's SetUp) when the folder is absent.
#define SKIP_WITHOUT_TEST_DATA() \
  if (!HaveTestData()) GTEST_SKIP() << "The folder of real test files is absent: " << TestDataDir()
