#include "TestData.h"

#include <sys/stat.h>

// The setting is compiled into this unit alone, so that changing it rebuilds nothing else.
const std::string& TestDataDir() {
  static const std::string Dir = QUENDARVIK_TESTDATA_DIR;
  return Dir;
}

bool HaveTestData() {
  struct stat S;
  return stat(TestDataDir().c_str(), &S) == 0 && S_ISDIR(S.st_mode);
}
