// Text files of the game folder. A game folder copied from a system that
// ignores case may spell its names otherwise than the launcher does
// ("data/stdconfig/engine.cfg" for "data/StdConfig/engine.cfg"), so names are
// looked up without regard to case. Lines end with CR LF, as the engine reads them.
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

// Why the name cannot be read or written as a file: empty for a regular
// file (or nothing there), otherwise what stands in its place, as in "it is a
// FIFO, not a file". A FIFO is never opened: its open would wait for a partner.
std::string NoFileThere(const std::string& FileName);

// Creates or replaces the file with the lines, each ended by CR LF: they are
// written to "<FileName>.tmp" beside it, which is then renamed over it, so a
// write that fails half-way (a full disk) leaves the old file whole. An
// existing file keeps its permissions; a link is followed, and the file it
// leads to is replaced. Empty when written; otherwise why the file cannot be
// written (a read-only or not a regular file, a missing folder, a full disk).
std::string WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines);

// Removes what a launcher or engine that stopped half-way left at "<file>.tmp"
// beside the file that FileName leads to (a file, a link, an empty folder):
// empty when nothing is left there, otherwise which leftover stays and the
// system's reason, to follow "Unable to write <file>: ".
std::string RemoveLeftoverTemporary(const std::string& FileName);

// Where the name leads once every link on its way is followed, when that is
// outside the working directory (the game folder); nothing when it stays inside.
std::optional<std::string> LeadsOutOfGameFolder(const std::string& FileName);
