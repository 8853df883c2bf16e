#include "LauncherFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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

// The file a write of Name replaces: the one it leads to once every link on its way is followed.
std::string ReplacedFile(const std::string& Name) {
  std::error_code Error;
  const fs::path Resolved = fs::weakly_canonical(fs::absolute(Name), Error);
  return Error ? Name : Resolved.string();
}

// Path as the user sees it: relative to the game folder when it lies inside it.
std::string ShownPath(const fs::path& Path) {
  std::error_code Error;
  const fs::path Relative = Path.lexically_relative(fs::canonical(fs::current_path(), Error));
  return Error || Relative.empty() || *Relative.begin() == ".." ? Path.string() : Relative.string();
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
  // Only a regular file is read: a FIFO in a settings file's place would
  // wait for a writer for ever, before the dialog shows.
  std::error_code Error;
  if (!std::filesystem::is_regular_file(FileName, Error)) return std::nullopt;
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

std::string RemoveLeftoverTemporary(const std::string& Name) {
  const std::string Temporary = ReplacedFile(Name) + ".tmp";
  struct stat Left;
  if (lstat(Temporary.c_str(), &Left) != 0) return "";  // none: the usual case
  const bool Folder = S_ISDIR(Left.st_mode);
  if ((Folder ? rmdir(Temporary.c_str()) : unlink(Temporary.c_str())) == 0) return "";
  const int Errno = errno;
  const bool HoldsFiles = Folder && (Errno == ENOTEMPTY || Errno == EEXIST);
  const std::string What = HoldsFiles              ? "a folder holding files"
                           : Folder                ? "a folder"
                           : S_ISLNK(Left.st_mode) ? "a link"
                                                   : "a file";
  return "it is written first to \"" + ShownPath(Temporary) + "\", where " + What +
         " was left and cannot be removed (" + std::strerror(Errno) + ")";
}

std::string NoFileThere(const std::string& FileName) {
  struct stat There;
  if (stat(FileName.c_str(), &There) != 0 || S_ISREG(There.st_mode)) return "";
  const mode_t Mode = There.st_mode;
  const std::string What = S_ISDIR(Mode)                    ? "a folder"
                           : S_ISFIFO(Mode)                 ? "a FIFO"
                           : S_ISSOCK(Mode)                 ? "a socket"
                           : S_ISCHR(Mode) || S_ISBLK(Mode) ? "a device"
                                                            : "no regular file";
  return "it is " + What + ", not a file";
}

std::string WriteTextLines(const std::string& Name, const std::vector<std::string>& Lines) {
  // A link is written through: the file it leads to is the one replaced.
  const std::string FileName = ReplacedFile(Name);
  // A file replaced keeps its permissions; a new one gets those the umask leaves, as any program's.
  bool Replacing = false;
  mode_t Mode = 0;
  struct stat Old;
  if (stat(FileName.c_str(), &Old) == 0) {
    Replacing = true;
    // The file must be one that could be written where it is.
    if (const std::string NoFile = NoFileThere(FileName); !NoFile.empty()) return NoFile;
    const int Existing = open(FileName.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (Existing < 0) return std::strerror(errno);
    close(Existing);
    Mode = Old.st_mode & 07777;
  }
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + "\r\n";

  if (const std::string Left = RemoveLeftoverTemporary(FileName); !Left.empty()) return Left;
  const std::string Temporary = FileName + ".tmp";
  const int File = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Replacing ? 0600 : 0666);
  if (File < 0) return std::strerror(errno);
  bool Written = !Replacing || fchmod(File, Mode) == 0;
  for (size_t Done = 0; Written && Done < Text.size();) {
    const ssize_t N = write(File, Text.data() + Done, Text.size() - Done);
    Written = N > 0;
    if (Written) Done += static_cast<size_t>(N);
  }
  Written = close(File) == 0 && Written;
  if (Written && rename(Temporary.c_str(), FileName.c_str()) == 0) return "";
  const std::string Reason = std::strerror(errno);
  unlink(Temporary.c_str());
  return Reason;
}

std::optional<std::string> LeadsOutOfGameFolder(const std::string& FileName) {
  std::error_code GameError, Error;
  const fs::path Game = fs::canonical(fs::current_path(), GameError);
  const fs::path Resolved = fs::weakly_canonical(fs::absolute(FileName), Error);
  if (GameError || Error) return FileName;  // a loop of links, or a folder on the way that cannot be read
  const fs::path Relative = Resolved.lexically_relative(Game);
  if (!Relative.empty() && *Relative.begin() != "..") return std::nullopt;
  return Resolved.string();
}
