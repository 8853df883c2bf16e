// The package check (scripts/check-packages.sh) judging lists of files used
// against a package list of the test's own: fontconfig's configuration of an
// installed font package not on the list is read by every program that uses
// fontconfig and passes, as do a font the X server opened and the fonts
// fontconfig read to rebuild its cache; a header of a package not on the list
// fails the check, which names the package.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"

namespace {

// Runs the check with the package list List on Given, written to the file
// Name and handed over by Option: "--files" (files used, one a line) or
// "--trace" (a traced run).
tChildResult Check(const tTempDir& Dir, const std::string& Option, const std::string& Name, const std::string& Given,
                   const std::string& List) {
  WriteFile(Dir / Name, Given);
  WriteFile(Dir / "packages.txt", List);
  return RunProgram("/bin/bash",
                    {QUENDARVIK_SOURCE_DIR "/scripts/check-packages.sh", Option, Dir / Name, "--list", Dir / "packages.txt"},
                    Dir.Path());
}
tChildResult CheckPackages(const tTempDir& Dir, const std::string& Used, const std::string& List) {
  return Check(Dir, "--files", "used.txt", Used, List);
}
tChildResult CheckTrace(const tTempDir& Dir, const std::string& Trace, const std::string& List) {
  return Check(Dir, "--trace", "tests.trace", Trace, List);
}

// Fontconfig's own configuration files belong to fontconfig-config, which a
// list naming only cmake does not bring.
const std::string FontconfigFiles =
    "/usr/share/fontconfig/conf.avail/10-autohint.conf\n/usr/share/fontconfig/conf.avail/45-latin.conf\n";

}  // namespace

TEST(PackageCheck, FontconfigsConfigurationOfAnInstalledFontPackageIsNoNeed) {
  tTempDir Dir;
  const auto R = CheckPackages(Dir, FontconfigFiles, "cmake\n");
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_NE(R.Out.find("every package used is in " + Dir / "packages.txt"), std::string::npos) << R.Out;
}

TEST(PackageCheck, AHeaderOfAPackageMissingFromTheListFailsNamingIt) {
  tTempDir Dir;
  const auto R = CheckPackages(Dir, FontconfigFiles + "/usr/include/SDL2/SDL.h\n", "cmake\n");
  EXPECT_EQ(R.ExitCode, 1) << R.Out << R.Err;
  EXPECT_NE(R.Err.find("missing from " + Dir / "packages.txt"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("  libsdl2-dev  (e.g. /usr/include/SDL2/SDL.h, 1 files)"), std::string::npos) << R.Err;
  EXPECT_EQ(R.Err.find("fontconfig"), std::string::npos) << R.Err;
}

// Asked for a core font (SDL's own message box asks for one), the X server
// opens whichever installed font matches best: that font is no need of the
// tests, while the same font opened by a test program is.
TEST(PackageCheck, AFontTheXServerOpenedIsNoNeedAndOneATestOpenedIs) {
  const std::string Server = "100 execve(\"/usr/bin/Xvfb\", [\"Xvfb\", \":99\"], 0x1 /* 9 vars */) = 0\n";
  const std::string Font = " openat(AT_FDCWD, \"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\", O_RDONLY) = 12\n";
  tTempDir Dir;
  const auto ByTheServer = CheckTrace(Dir, Server + "100" + Font, "cmake xvfb\n");
  EXPECT_EQ(ByTheServer.ExitCode, 0) << ByTheServer.Out << ByTheServer.Err;
  const auto ByATest = CheckTrace(Dir, Server + "101" + Font, "cmake xvfb\n");
  EXPECT_EQ(ByATest.ExitCode, 1) << ByATest.Out << ByATest.Err;
  EXPECT_NE(ByATest.Err.find("  fonts-dejavu-core  (e.g. /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, 1 files)"),
            std::string::npos)
      << ByATest.Err;
}

// A program that finds a font folder changed since fontconfig's cache of it was
// written (a font package installed while the tests ran) writes the cache anew,
// reading the folder and each font in it: those fonts are no need of the tests,
// while the same font opened by another program of the run is, and so is a
// header of a package missing from the list, which the check names.
TEST(PackageCheck, FontsReadToRebuildFontconfigsCacheAreNoNeed) {
  const std::string Folder = "/usr/share/fonts/truetype/dejavu";
  const std::string Rebuild =
      "200 openat(AT_FDCWD, \"/var/cache/fontconfig/d71af23c0bc6dd797aadfece8088ddb0-le64.cache-8.TMP-VXlKty\", "
      "O_RDWR|O_CREAT|O_EXCL|O_CLOEXEC, 0600) = 3\n"
      "200 openat(AT_FDCWD, \"" + Folder + "\", O_RDONLY|O_NONBLOCK|O_CLOEXEC|O_DIRECTORY) = 3\n"
      "200 openat(AT_FDCWD, \"" + Folder + "/DejaVuSans.ttf\", O_RDONLY) = 4\n"
      "200 openat(AT_FDCWD, \"" + Folder + "/DejaVuSans-Bold.ttf\", O_RDONLY) = 4\n";
  const struct {
    const char* Name;
    std::string Trace;
    std::string Missing;  // the line naming the missing package; empty: the check passes
  } Cases[] = {
      {"the rebuild alone", Rebuild, ""},
      {"a font the rebuild read, opened by another program",
       Rebuild + "201 openat(AT_FDCWD, \"" + Folder + "/DejaVuSans.ttf\", O_RDONLY) = 5\n",
       "  fonts-dejavu-core  (e.g. " + Folder + "/DejaVuSans.ttf, 1 files)"},
      {"a header of a package missing from the list",
       Rebuild + "201 openat(AT_FDCWD, \"/usr/include/SDL2/SDL.h\", O_RDONLY) = 5\n",
       "  libsdl2-dev  (e.g. /usr/include/SDL2/SDL.h, 1 files)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    tTempDir Dir;
    const auto R = CheckTrace(Dir, C.Trace, "cmake\n");
    if (C.Missing.empty()) {
      EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
      continue;
    }
    EXPECT_EQ(R.ExitCode, 1) << R.Out << R.Err;
    EXPECT_NE(R.Err.find(C.Missing), std::string::npos) << R.Err;
    EXPECT_EQ(R.Err.find("DejaVuSans-Bold"), std::string::npos) << R.Err;
  }
}
