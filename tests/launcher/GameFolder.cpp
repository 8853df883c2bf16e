#include "GameFolder.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

tGameFolder::tGameFolder() : Dir(fs::canonical(Temp.Path()).string()), Previous(fs::current_path().string()) {
  fs::create_directories(Dir + "/data/StdConfig");
  fs::create_directories(Dir + "/data/system");
  fs::current_path(Dir);
}

// Runs before Temp is destroyed, so the process has left the folder by then.
tGameFolder::~tGameFolder() { fs::current_path(Previous); }

void tGameFolder::InstallEngine() const {
  fs::copy_file(ENGINE_STANDIN, Dir + "/data/system/quendrvk", fs::copy_options::overwrite_existing);
}

std::vector<std::string> WaitForEngine() {
  int Status = 0;
  // With no child left to wait for, waitpid fails at once and the result is empty.
  if (waitpid(-1, &Status, 0) < 0) return {};
  return SplitLines(ReadFile("engine-standin.txt"));
}

namespace {

// The thread's capability sets (the first word holds the ones these tests change).
bool Capabilities(__user_cap_data_struct (&Data)[2], bool Set) {
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(Set ? SYS_capset : SYS_capget, &Header, Data) == 0;
}

constexpr unsigned Overrides = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;

}  // namespace

tPermissionsHold::tPermissionsHold() {
  __user_cap_data_struct Data[2] = {};
  if (!Capabilities(Data, false)) return;
  Effective = Data[0].effective;
  Data[0].effective &= ~Overrides;
  Capabilities(Data, true);
}

tPermissionsHold::~tPermissionsHold() {
  __user_cap_data_struct Data[2] = {};
  if (!Capabilities(Data, false)) return;
  // Gives back only the overrides held before; Effective is 0 if the constructor could not read
  // them.
  Data[0].effective |= Effective & Overrides;
  Capabilities(Data, true);
}
