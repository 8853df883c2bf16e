#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "C_ANSIOutput.h"
#include "C_Logger.h"
#include "ChildProcess.h"
#include "Globals.h"

namespace {

std::string LogPath;

class tTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // A fatal error in a test must never wait for somebody to answer a box.
    setenv("QUENDARVIK_NO_MESSAGEBOX", "1", 1);
    // The tests' windows open on the X server xvfb-run provides, through
    // SDL's X11 driver: SDL tries Wayland first where a session's variables
    // point to one, and a suite that starts SDL's video without a driver
    // that works crashes.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    LogPath = "/tmp/quendarvik-tests-" + std::to_string(getpid()) + ".log";
    auto* Log = new tCoreLogger;
    Log->Init(LogPath, LOG_FILE);
    Logger = Log;
    Warning = new tANSIOutput;
    Warning->Init();
  }
  void TearDown() override {
    DonePlain(Warning);
    DonePlain(Logger);
    unlink(LogPath.c_str());
  }
};

const auto* Registered = ::testing::AddGlobalTestEnvironment(new tTestEnvironment);

}  // namespace

std::vector<std::string> TestLogLines() { return SplitLines(ReadFile(LogPath)); }
