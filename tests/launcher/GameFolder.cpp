#include "GameFolder.h"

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

tGameFolder::~tGameFolder() { fs::current_path(Previous); }

void tGameFolder::InstallEngine() const {
  fs::copy_file(ENGINE_STANDIN, Dir + "/data/system/quendrvk", fs::copy_options::overwrite_existing);
}

std::vector<std::string> WaitForEngine() {
  int Status = 0;
  if (waitpid(-1, &Status, 0) < 0) return {};
  return SplitLines(ReadFile("engine-standin.txt"));
}
