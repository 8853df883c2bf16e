/*
 * Looks up and changes single values in an INI file held as a list of text lines. A call loads the
 * lines, finds the section and then the key inside its range; a write changes or inserts a line
 * and saves the whole list. Nothing is cached between calls, so each lookup sees the file as it is
 * then. ReadINIValue and WriteINIValue apply this to INI_FILE, and INIFileProblem lets Launch ask
 * beforehand whether a write can work.
 */
#include "Q_INIinterface.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "LauncherFiles.h"

namespace {

// The profile functions fill a buffer of this size, terminating zero included.
constexpr size_t PROFILE_BUFFER_SIZE = 255;

std::string Trim(const std::string& Text) {
  const size_t First = Text.find_first_not_of(" \t");
  if (First == std::string::npos) return "";
  const size_t Last = Text.find_last_not_of(" \t");
  return Text.substr(First, Last - First + 1);
}

bool SameName(const std::string& A, const std::string& B) { return strcasecmp(A.c_str(), B.c_str()) == 0; }

// The name of a "[name]" line (text up to the last "]", trimmed).
std::optional<std::string> SectionName(const std::string& Line) {
  const std::string Text = Trim(Line);
  // The last "]" closes the name, so "[a]b]" is named "a]b" and text after it is ignored. As the
  // text begins with "[", Close is at least 1 and Close - 1 below cannot wrap.
  const size_t Close = Text.rfind(']');
  if (Text.empty() || Text[0] != '[' || Close == std::string::npos) return std::nullopt;
  return Trim(Text.substr(1, Close - 1));
}

struct tKeyLine {
  std::string Name;
  std::string Value;
};

// A "name=value" line, both sides trimmed; a line without "=" is a key with
// an empty value. Empty lines and ";" comments are no keys.
std::optional<tKeyLine> KeyLine(const std::string& Line) {
  const std::string Text = Trim(Line);
  if (Text.empty() || Text[0] == ';') return std::nullopt;
  // Only the first "=" separates, so "a=b=c" has the value "b=c".
  const size_t Equals = Text.find('=');
  if (Equals == std::string::npos) return tKeyLine{Text, ""};
  return tKeyLine{Trim(Text.substr(0, Equals)), Trim(Text.substr(Equals + 1))};
}

// Where a section lies in the lines: its header and the line after its last.
struct tSectionRange {
  size_t Header;
  size_t End;
};

std::optional<tSectionRange> FindSection(const std::vector<std::string>& Lines, const std::string& Section) {
  for (size_t I = 0; I < Lines.size(); ++I) {
    const auto Name = SectionName(Lines[I]);
    if (!Name || !SameName(*Name, Section)) continue;
    // The section runs to the next header of any name or to the end of the file. End is exclusive:
    // for a header with nothing under it, End is Header + 1.
    size_t End = I + 1;
    while (End < Lines.size() && !SectionName(Lines[End])) ++End;
    return tSectionRange{I, End};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<std::string>& Lines, const tSectionRange& Range,
                              const std::string& Key) {
  for (size_t I = Range.Header + 1; I < Range.End; ++I) {
    const auto Line = KeyLine(Lines[I]);
    if (Line && SameName(Line->Name, Key)) return I;
  }
  return std::nullopt;
}

std::string WithoutQuotes(const std::string& Value) {
  // The length test keeps a lone quote from counting as both ends of a pair; quotes of different
  // kinds stay.
  if (Value.size() >= 2 && (Value[0] == '"' || Value[0] == '\'') && Value.back() == Value[0])
    return Value.substr(1, Value.size() - 2);
  return Value;
}

}  // namespace

std::string ReadProfileString(const std::string& FileName, const std::string& Section, const std::string& Key) {
  const auto Lines = ReadTextLines(FileName);
  if (!Lines) return "";
  const auto Range = FindSection(*Lines, Section);
  if (!Range) return "";
  const auto Index = FindKey(*Lines, *Range, Key);
  if (!Index) return "";
  // Quotes go before the cut, since cutting first could lose the closing one and leave the opening
  // one in the value. FindKey returns only lines KeyLine accepts, so its result can be used
  // unchecked.
  return WithoutQuotes(KeyLine((*Lines)[*Index])->Value).substr(0, PROFILE_BUFFER_SIZE - 1);
}

bool WriteProfileString(const std::string& FileName, const std::string& Section, const std::string& Key,
                        const std::string& Value) {
  std::vector<std::string> Lines = ReadTextLines(FileName).value_or(std::vector<std::string>{});
  const auto Range = FindSection(Lines, Section);
  if (!Range) {
    Lines.push_back("[" + Section + "]");
    Lines.push_back(Key + "=" + Value);
  } else if (const auto Index = FindKey(Lines, *Range, Key)) {
    // Rebuilding the line keeps the key's spelling but drops blanks: "audio = x" becomes "audio="
    // and the new value.
    Lines[*Index] = KeyLine(Lines[*Index])->Name + "=" + Value;
  } else {
    // Steps back over blank lines so they still separate this section from the next. With the
    // header at 0, a key at 1, a blank at 2 and the next header at 3, After goes from 3 to 2. It
    // stops just below the header, so the key cannot land above it.
    size_t After = Range->End;
    while (After > Range->Header + 1 && Trim(Lines[After - 1]).empty()) --After;
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(After), Key + "=" + Value);
  }
  return WriteTextLines(FileName, Lines).empty();
}

std::string ReadINIValue(const std::string& Section, const std::string& Key) {
  return ReadProfileString(FindFileNoCase(INI_FILE), Section, Key);
}

bool WriteINIValue(const std::string& Section, const std::string& Key, const std::string& Value) {
  const std::string FileName = FindFileNoCase(INI_FILE);
  std::error_code Error;
  // This test is what keeps WriteProfileString from creating the file. With Error passed, a failed
  // query gives false instead of throwing.
  if (!std::filesystem::is_regular_file(FileName, Error)) return false;
  return WriteProfileString(FileName, Section, Key, Value);
}

std::string INIFileProblem() {
  const std::string FileName = FindFileNoCase(INI_FILE);
  std::error_code Error;
  // Asked first so that a missing file gets its own message, as the engine cannot start without
  // it.
  if (!std::filesystem::exists(FileName, Error))
    return "\"" + INI_FILE + "\" is missing: the engine cannot start without it, and the sound setting cannot be saved.";
  if (const std::string NoFile = NoFileThere(FileName); !NoFile.empty())
    return "The sound setting could not be saved: \"" + INI_FILE + "\" cannot be written (" + NoFile + ").";
  // Opened for appending and closed again: the file stays as it is.
  const int File = open(FileName.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (File < 0)
    return "The sound setting could not be saved: \"" + INI_FILE + "\" cannot be written (" + std::strerror(errno) + ").";
  close(File);
  return "";
}
