#include "LauncherFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string LowerCase(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Text;
}

// The entry of Folder whose name equals Name without regard to case; the
// smallest such name when several exist, so the choice does not depend on
// the order the directory lists them in.
std::optional<std::string> FindEntryNoCase(const fs::path& Folder, const std::string& Name) {
  std::error_code Error;
  fs::directory_iterator Entries(Folder.empty() ? fs::path(".") : Folder, Error);
  if (Error) return std::nullopt;
  const std::string Wanted = LowerCase(Name);
  std::optional<std::string> Best;
  for (const fs::directory_entry& Entry : Entries) {
    const std::string Candidate = Entry.path().filename().string();
    if (LowerCase(Candidate) == Wanted && (!Best || Candidate < *Best)) Best = Candidate;
  }
  return Best;
}

}  // namespace

std::string FindFileNoCase(const std::string& Path) {
  fs::path Found;
  bool Searching = true;
  for (const fs::path& Component : fs::path(Path)) {
    fs::path Next = Found / Component;
    std::error_code Error;
    if (Searching && !fs::exists(Next, Error)) {
      const auto Spelling = FindEntryNoCase(Found, Component.string());
      if (Spelling)
        Next = Found / *Spelling;
      else
        Searching = false;
    }
    Found = Next;
  }
  return Found.string();
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return std::nullopt;
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  const std::string Text = Buffer.str();

  std::vector<std::string> Lines;
  std::string Line;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C != '\r' && C != '\n') {
      Line += C;
      continue;
    }
    if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    Lines.push_back(Line);
    Line.clear();
  }
  if (!Line.empty()) Lines.push_back(Line);
  return Lines;
}

bool WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  for (const std::string& Line : Lines) Out << Line << "\r\n";
  Out.close();
  return !Out.fail();
}
