// A German locale, whose numbers have a decimal comma, built for the tests
// that need one: the machine need not have it installed, only the locale
// sources (package locales).
#pragma once

#include <string>

#include "ChildProcess.h"

constexpr const char* CommaLocale = "de_DE.UTF-8";

// Builds the locale into Dir, where a process finds it once LOCPATH names Dir;
// "" when it was built, else why not.
inline std::string BuildCommaLocale(const tTempDir& Dir) {
  const tChildResult R = RunProgram("/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", Dir / CommaLocale}, Dir.Path());
  // localedef ends with 1 when it built the locale with warnings.
  return R.ExitCode == 0 || R.ExitCode == 1 ? "" : "localedef could not build " + std::string(CommaLocale) + ": " + R.Err;
}
