#include "LauncherProtocol.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "LauncherFiles.h"
#include "Q_INIinterface.h"

namespace {

// The command line is a counted string.
constexpr size_t MAX_COMMAND_LINE = 255;

}  // namespace

std::string LoadSettings(tLauncherSettings& Settings) {
  const bool Shipped = ReadConfigFile(DEFAULT_CONFIG_FILE, Settings);
  const bool Complete = ReadConfigFile(CONFIG_FILE, Settings);
  Settings.EnableSound = ReadINIValue("Core", "Audio") != AUDIO_OFF;
  if (Complete) return "";
  // A FIFO or a folder there is named: the player can remove it.
  const std::string NoFile = NoFileThere(FindFileNoCase(CONFIG_FILE));
  const std::string Unread =
      "Unable to read all settings from \"" + CONFIG_FILE + "\"" + (NoFile.empty() ? "" : " (" + NoFile + ")") + "; ";
  if (Shipped) return Unread + "the others are the shipped defaults of \"" + DEFAULT_CONFIG_FILE + "\".";
  return Unread + "the others keep the dialog's own values (\"" + DEFAULT_CONFIG_FILE + "\" cannot be read either).";
}

// The engine reads no parameter: the settings reach it through engine.cfg and
// engine.ini, written before the start; the line keeps the launcher's form.
std::vector<std::string> BuildCommandLine(const tLauncherSettings& Settings) {
  std::string Line = ENGINE_PROGRAM;
  if (Settings.PurgeCache) Line += " /REBUILDCACHE";
  Line += " " + Settings.Params;
  Line.resize(std::min(Line.size(), MAX_COMMAND_LINE));

  std::vector<std::string> Arguments;
  std::istringstream Words(Line);
  for (std::string Word; Words >> Word;) Arguments.push_back(Word);
  return Arguments;
}

std::string ProgramProblem(const std::string& Program) {
  struct stat Status;
  if (stat(Program.c_str(), &Status) != 0) return std::strerror(errno);
  // What the system answers when asked to run a folder or a device.
  if (!S_ISREG(Status.st_mode)) return std::strerror(EACCES);
  if (access(Program.c_str(), X_OK) != 0) return std::strerror(errno);
  return "";
}

std::string StartEngine(const std::vector<std::string>& Arguments) {
  const std::string Program = FindFileNoCase(Arguments.front());
  std::vector<char*> Argv;
  for (const std::string& Argument : Arguments) Argv.push_back(const_cast<char*>(Argument.c_str()));
  Argv.push_back(nullptr);

  // The launcher's own files and its display connection stay with the launcher.
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addclosefrom_np(&Actions, STDERR_FILENO + 1);
  pid_t Engine = 0;
  const int Error = posix_spawn(&Engine, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  return Error == 0 ? "" : std::strerror(Error);
}

tLaunchResult Launch(const tLauncherSettings& Settings, const tDisplaySize& Largest) {
  const std::string Problem = CheckSettings(Settings, Largest);
  if (!Problem.empty()) return {LAUNCH_REFUSED, Problem};
  // A link in the place of either file would have the launcher write wherever it leads.
  for (const std::string& File : {CONFIG_FILE, INI_FILE})
    if (const auto Outside = LeadsOutOfGameFolder(FindFileNoCase(File)))
      return {LAUNCH_REFUSED, "\"" + File + "\" leads out of the game folder, to \"" + *Outside +
                                  "\": nothing was written."};
  // Asked before anything is written, so a refusal leaves both files as they were.
  const std::string INIProblem = INIFileProblem();
  if (!INIProblem.empty()) return {LAUNCH_INI_FAILED, INIProblem};
  const std::string Unable = "Unable to run \"" + ENGINE_PROGRAM + "\": ";
  // A program that is missing or cannot be run is told before the player's files are replaced.
  const std::string Unfit = ProgramProblem(FindFileNoCase(ENGINE_PROGRAM));
  if (!Unfit.empty()) return {LAUNCH_ENGINE_FAILED, Unable + Unfit + "; nothing was written."};
  // What a write that stopped half-way left beside either file is removed first; one that stays stops the launch.
  for (const std::string& File : {CONFIG_FILE, INI_FILE})
    if (const std::string Left = RemoveLeftoverTemporary(FindFileNoCase(File)); !Left.empty())
      return {File == CONFIG_FILE ? LAUNCH_SCRIPT_FAILED : LAUNCH_INI_FAILED,
              "Unable to write \"" + File + "\": " + Left + "; nothing was written."};
  if (const std::string Why = CreateConfigFile(CONFIG_FILE, Settings); !Why.empty())
    return {LAUNCH_SCRIPT_FAILED, "Unable to write \"" + CONFIG_FILE + "\": " + Why};
  if (!WriteINIValue("Core", "Audio", Settings.EnableSound ? AUDIO_ON : AUDIO_OFF))
    return {LAUNCH_INI_FAILED, "The sound setting could not be saved: \"" + INI_FILE + "\" cannot be written."};
  const std::string Failed = StartEngine(BuildCommandLine(Settings));
  if (!Failed.empty()) return {LAUNCH_ENGINE_FAILED, Unable + Failed};
  return {LAUNCH_STARTED, ""};
}
