// Text files of the game folder. The launch protocol names its files in
// lower case ("data/stdconfig/engine.cfg") while the game folder on disk may
// spell them otherwise ("data/StdConfig/engine.cfg"), so names are looked up
// without regard to case. Lines end with CR LF, as the engine reads them.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Path with every component that exists under another spelling replaced by
// that spelling; from the first component that exists in no spelling on, the
// rest is kept as given (so a file to be created keeps its name).
std::string FindFileNoCase(const std::string& Path);

// The lines of a text file, split at CR LF, LF or CR; nothing when the file
// cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& FileName);

// Creates or replaces the file with the lines, each ended by CR LF; false
// when the file cannot be written.
bool WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines);
