// What passes from the launcher to the engine: the start-up script, the
// audio class in the engine's INI file, and a new process of the engine
// program, started in the launcher's working directory (the game folder)
// with the launcher's environment and not waited for.
#pragma once

#include <string>
#include <vector>

#include "LauncherSettings.h"

// The engine program, relative to the game folder.
inline const std::string ENGINE_PROGRAM = "data/system/quendrvk";

// The [Core] Audio classes for sound on and off.
inline const std::string AUDIO_ON = "tAudioSystem";
inline const std::string AUDIO_OFF = "tNullAudioSubSystem";

// The settings of the script and of the INI file, over the shipped script's
// (DEFAULT_CONFIG_FILE), which are over the dialog's design-time values.
// Sound counts as enabled unless the INI file names the silent audio class.
// Empty when the script was read whole (see ReadConfigFile), else what to
// tell the user: which file, and where the other settings came from.
std::string LoadSettings(tLauncherSettings& Settings);

// The engine's arguments: the command line "<program>[ /REBUILDCACHE] <Params>",
// cut to 255 characters and split at blanks; the first is the program.
std::vector<std::string> BuildCommandLine(const tLauncherSettings& Settings);

// Why the program cannot be run, in the system's words (a missing file, one
// that is not executable or not a file); empty when it can be.
std::string ProgramProblem(const std::string& Program);

// Starts the program named by the first argument (found without regard to
// case) with the arguments, through no shell; only standard input, output and
// error are passed on. Empty when started, else the system's reason.
std::string StartEngine(const std::vector<std::string>& Arguments);

enum tLaunchOutcome {
  LAUNCH_STARTED,        // both files written, the engine started
  LAUNCH_REFUSED,        // a typed text is unfit, or a file leads out of the game folder; nothing written
  LAUNCH_SCRIPT_FAILED,  // the script could not be written; nothing else done
  LAUNCH_INI_FAILED,     // the INI file is missing or cannot take the audio class; the engine is not started
  LAUNCH_ENGINE_FAILED,  // the engine could not be started: nothing written when that was known before,
                         // both files written when only the start failed
};

struct tLaunchResult {
  tLaunchOutcome Outcome;
  std::string Message;  // what to tell the user; empty when started
};

// The Launch button: checks the settings against the largest display, that
// neither file leads out of the game folder, that the INI file can take the
// audio class and that the engine program can be run, removes what a write
// that stopped half-way left beside either file (a leftover that cannot be
// removed stops it, named), writes the script and the audio class, and
// starts the engine.
tLaunchResult Launch(const tLauncherSettings& Settings, const tDisplaySize& Largest);
