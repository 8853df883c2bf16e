#include "TestEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "C_ANSIOutput.h"
#include "C_Logger.h"
#include "ChildProcess.h"
#include "Globals.h"

namespace {

std::string LogPath;

// Names the log file of the test process in the environment of its child
// runs (ChildProcess.h), whose lines from their case on go to that file.
constexpr const char* ParentLogVariable = "QUENDARVIK_TEST_LOG";

// The descriptor this process holds open on the file Path, or -1.
int DescriptorOf(const std::string& Path) {
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd", Error))
    if (std::filesystem::read_symlink(Entry.path(), Error) == Path) return std::stoi(Entry.path().filename());
  return -1;
}

// A child run writes its lines to its own log until its case begins, then to
// the end of the parent's, so the parent reads them after its own as they
// came; the parent appends too, after them. A child run's log gets the lines
// of the earlier cases too where it passes them, as the parent's did.
void ShareTheLogWithChildRuns() {
  if (const int Own = DescriptorOf(LogPath); Own >= 0) fcntl(Own, F_SETFL, fcntl(Own, F_GETFL) | O_APPEND);
  AppendedToByChildRuns(LogPath);
  if (const char* Parent = std::getenv(ParentLogVariable)) {
    AtTheChildsCase([ParentLog = std::string(Parent)] {
      const int Own = DescriptorOf(LogPath);
      const int Shared = open(ParentLog.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (Own >= 0 && Shared >= 0) dup2(Shared, Own);
      if (Shared >= 0) close(Shared);
      unlink(LogPath.c_str());
    });
    return;
  }
  setenv(ParentLogVariable, LogPath.c_str(), 1);
}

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
    ShareTheLogWithChildRuns();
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

std::vector<std::string> TestLogLines() { return SplitLines(WithThisRunsFolders(ReadFile(LogPath))); }
