/*
 * Converts the launcher's settings to a script of fixed layout and back, and judges whether the
 * typed texts are fit for it. Reading goes by line number and column alone, so the order and
 * padding that CreateConfigFile writes must stay in step with ReadConfigFile. CreateConfigFile
 * writes the texts as they stand, so CheckSettings has to accept them first, as Launch arranges.
 */
#include "LauncherSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "LauncherFiles.h"

namespace {

// Script lines are counted strings: longer lines are cut.
constexpr size_t MAX_LINE = 255;
// Every "Set" value begins in column 20, at index 19.
constexpr size_t VALUE_COLUMN = 19;

// Pads "Set " and the name to 19 characters: "Set ScreenWidth" has 15 and gets four blanks. A name
// longer than 15 characters would be cut by the same resize.
std::string SetLine(const std::string& Name, const std::string& Value) {
  std::string Line = "Set " + Name;
  Line.resize(VALUE_COLUMN, ' ');
  return Line + Value;
}

std::string FlagLine(const std::string& Name, bool Value) { return SetLine(Name, Value ? "True" : "False"); }

// Neither "Set" nor the name is checked; a line of 19 characters or fewer has an empty value.
std::string ValueOf(const std::string& Line) { return Line.size() > VALUE_COLUMN ? Line.substr(VALUE_COLUMN) : ""; }

struct tScreenSize {
  std::string Width;
  std::string Height;
};

// The texts before and after the first "x"; without one, no width and the
// whole text as the height.
tScreenSize SplitResolution(const std::string& Resolution) {
  // "1024x768" gives "1024" and "768". A second "x" stays in the height, where WholeNumber refuses
  // it.
  const size_t X = Resolution.find('x');
  if (X == std::string::npos) return {"", Resolution};
  return {Resolution.substr(0, X), Resolution.substr(X + 1)};
}

// The value of a text of decimal digits alone that fits a 32-bit integer.
std::optional<int32_t> WholeNumber(const std::string& Text) {
  // This test comes first because from_chars would accept a leading minus sign.
  if (Text.empty() || Text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int32_t Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // Digits alone can still be too large: "2147483648" is one past the largest int32_t and gives no
  // value.
  if (Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

bool InRange(const std::string& Text, int32_t Low, int32_t High) {
  const std::optional<int32_t> Value = WholeNumber(Text);
  return Value && *Value >= Low && *Value <= High;
}

// Colour and depth buffers come in 16, 24 or 32 bits.
bool IsBufferDepth(const std::string& Text) {
  const std::optional<int32_t> Value = WholeNumber(Text);
  return Value && (*Value == 16 || *Value == 24 || *Value == 32);
}

// The smallest window the engine opens (its window manager's own limit), the
// largest side SDL makes, and the highest refresh rate taken.
constexpr int32_t MIN_WIDTH = 800, MIN_HEIGHT = 600;
constexpr int32_t MAX_SIDE = 16384;
constexpr int32_t MAX_FREQUENCY = 1000;

}  // namespace

bool ReadConfigFile(const std::string& FileName, tLauncherSettings& Settings) {
  auto Lines = ReadTextLines(FindFileNoCase(FileName));
  if (!Lines) return false;
  // The min matters: resize to MAX_LINE alone would pad shorter lines with zero bytes, and the
  // flag comparisons below would fail.
  for (std::string& Line : *Lines) Line.resize(std::min(Line.size(), MAX_LINE));
  const size_t Count = Lines->size();
  // Line N of the file, counted from 1.
  auto L = [&](size_t N) -> const std::string& { return (*Lines)[N - 1]; };

  // The whole line must equal what FlagLine builds, so a flag written "true" in lower case reads
  // as false.
  if (Count >= 5) Settings.LogToFile = L(5) == FlagLine("LogToFile", true);
  if (Count >= 7) Settings.Resolution = ValueOf(L(6)) + "x" + ValueOf(L(7));
  if (Count >= 8) Settings.BitsPerPixel = ValueOf(L(8));
  if (Count >= 9) Settings.zBufferBits = ValueOf(L(9));
  if (Count >= 10) Settings.Frequency = ValueOf(L(10));
  if (Count >= 11) Settings.Fullscreen = L(11) == FlagLine("Fullscreen", true);
  if (Count >= 12) Settings.Stereo = L(12) == FlagLine("Stereo", true);
  // False does not undo what was read: LoadSettings relies on this to lay an incomplete player's
  // script over the shipped one.
  return Count >= 12;
}

std::string CreateConfigFile(const std::string& FileName, const tLauncherSettings& Settings) {
  const tScreenSize Size = SplitResolution(Settings.Resolution);
  const std::vector<std::string> Lines = {
      "; Quendarvik 3D Engine configuration file",
      "; " + COPYRIGHT_NOTICE,
      "",
      "Set ConsoleFontName \"Lucida console\"",
      FlagLine("LogToFile", Settings.LogToFile),
      SetLine("ScreenWidth", Size.Width),
      SetLine("ScreenHeight", Size.Height),
      SetLine("BitsPerPixel", Settings.BitsPerPixel),
      SetLine("zBufferBits", Settings.zBufferBits),
      SetLine("Frequency", Settings.Frequency),
      FlagLine("Fullscreen", Settings.Fullscreen),
      FlagLine("Stereo", Settings.Stereo),
      SetLine("MaxTickRate", "0"),
  };
  return WriteTextLines(FindFileNoCase(FileName), Lines);
}

std::string CheckSettings(const tLauncherSettings& Settings, const tDisplaySize& Largest) {
  const tScreenSize Size = SplitResolution(Settings.Resolution);
  // The three size tests go from form to minimum to display, so each message fits its cause: "800"
  // fails here, "640x480" at the next test.
  if (!InRange(Size.Width, 1, MAX_SIDE) || !InRange(Size.Height, 1, MAX_SIDE))
    return "Resolution must be a width and a height joined by \"x\", such as \"1024x768\", each a whole number from 1 to " +
           std::to_string(MAX_SIDE) + ".";
  if (!InRange(Size.Width, MIN_WIDTH, MAX_SIDE) || !InRange(Size.Height, MIN_HEIGHT, MAX_SIDE))
    return "Resolution must be at least " + std::to_string(MIN_WIDTH) + "x" + std::to_string(MIN_HEIGHT) +
           ", the smallest window the engine opens: \"" + Settings.Resolution + "\" is smaller.";
  // Only the upper limits can fail by now, unless the display itself is narrower than 800 or lower
  // than 600, in which case no size passes.
  if (!InRange(Size.Width, MIN_WIDTH, Largest.Width) || !InRange(Size.Height, MIN_HEIGHT, Largest.Height))
    return "Resolution must be at most " + std::to_string(Largest.Width) + "x" + std::to_string(Largest.Height) +
           ", the whole size of the largest display: \"" + Settings.Resolution + "\" is larger.";
  if (!IsBufferDepth(Settings.BitsPerPixel)) return "Bits per pixel must be 16, 24 or 32.";
  if (!IsBufferDepth(Settings.zBufferBits)) return "Z-buffer bits must be 16, 24 or 32.";
  if (!InRange(Settings.Frequency, 0, MAX_FREQUENCY))
    return "Monitor frequency must be a whole number from 0 to " + std::to_string(MAX_FREQUENCY) +
           " (0 lets the system choose), such as \"75\".";
  return "";
}
