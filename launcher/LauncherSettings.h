// The settings the dialog shows and the engine's start-up script that holds
// them. The script is read and written by line position: every setting is a
// console "Set" line whose value begins in column 20.
#pragma once

#include <cstdint>
#include <string>

// The engine's start-up script, relative to the game folder (the working
// directory), and the script the game ships, whose settings the dialog shows
// where the player's script gives none.
inline const std::string CONFIG_FILE = "data/StdConfig/engine.cfg";
inline const std::string DEFAULT_CONFIG_FILE = "data/StdConfig/Defaults/engine.cfg";

// The copyright line of the About page; the script's second line carries it too.
inline const std::string COPYRIGHT_NOTICE = "Copyright (C) the Quendarvik 3D Engine developers.";

// What the dialog edits; the starting values are the dialog's design-time ones.
// The texts are those of the editable combo boxes, as typed.
struct tLauncherSettings {
  bool LogToFile = true;
  std::string Resolution = "1024x768";
  std::string BitsPerPixel = "32";
  std::string zBufferBits = "24";
  std::string Frequency = "120";
  bool Fullscreen = true;
  bool Stereo = false;
  bool EnableSound = true;
  bool PurgeCache = false;
  std::string Params;

  bool operator==(const tLauncherSettings&) const = default;
};

// Takes the script settings from lines 5 to 12 of the script (line 13 is not
// read). A setting whose line the file lacks keeps the value it had. False
// when the file cannot be read or has fewer than 12 lines.
bool ReadConfigFile(const std::string& FileName, tLauncherSettings& Settings);

// Creates or replaces the script with its 13 lines; empty when written,
// otherwise why it cannot be (as WriteTextLines gives it).
std::string CreateConfigFile(const std::string& FileName, const tLauncherSettings& Settings);

// The largest window the displays take, as the dialog asks the window system.
struct tDisplaySize {
  int32_t Width;
  int32_t Height;
};

// Empty when every typed text is fit for the script and for the engine, else
// a message naming the first one that is not. Each text ends up as the value
// of a console "Set" line of an integer variable, so it must be decimal
// digits alone (anything else would change the variable's type, which ends
// the engine at start-up, and a ";" or a double quote would add or change
// commands of the script), and its value one the engine can open a window
// with: width 800 to the largest display's width and height 600 to its height
// (the engine opens no smaller window and refuses a larger one), colour and
// z-buffer bits 16, 24 or 32, a refresh rate of 0 (the system's choice) to
// 1000 Hz.
std::string CheckSettings(const tLauncherSettings& Settings, const tDisplaySize& Largest);
