// A temporary game folder for the launcher's tests, the working directory
// while it lives (the launcher works relative to it).
#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"

class tGameFolder {
public:
  // Creates "data/StdConfig" and "data/system" and enters the folder.
  tGameFolder();
  // Returns to the previous working directory.
  ~tGameFolder();
  tGameFolder(const tGameFolder&) = delete;
  tGameFolder& operator=(const tGameFolder&) = delete;

  // The real path of the folder (as the engine's working directory shows it).
  const std::string& Path() const { return Dir; }
  std::string operator/(const std::string& Name) const { return Dir + "/" + Name; }

  // Puts the stand-in engine at "data/system/quendrvk".
  void InstallEngine() const;

private:
  tTempDir Temp;
  std::string Dir;
  std::string Previous;
};

// While it lives, the calling thread obeys file permissions even as root: a
// read-only file is read-only to it, as to the players the launcher runs for.
class tPermissionsHold {
public:
  tPermissionsHold();
  ~tPermissionsHold();
  tPermissionsHold(const tPermissionsHold&) = delete;
  tPermissionsHold& operator=(const tPermissionsHold&) = delete;

private:
  unsigned Effective = 0;  // the first word of the thread's effective capabilities before
};

// The script and INI file of a game folder, as the tests name them.
inline const std::string SCRIPT_PATH = "data/StdConfig/engine.cfg";
inline const std::string INI_PATH = "data/StdConfig/engine.ini";

// Waits for the stand-in engine, the test's only child process, and returns
// the lines it recorded: working directory, "files:" line, arguments. Empty
// when no engine was started.
std::vector<std::string> WaitForEngine();
