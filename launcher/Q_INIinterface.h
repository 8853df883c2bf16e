// The profile-string calls the launcher uses on the engine's INI file, with
// the semantics of the operating system's private profile functions: section
// and key names match without regard to case, the first matching section and
// key win, and writing creates the file, the section or the key when missing
// while every other line of the file stays as it was.
#pragma once

#include <string>

// The engine's INI file, relative to the game folder (the working directory).
inline const std::string INI_FILE = "data/StdConfig/engine.ini";

// The value of Key in Section of FileName: blanks around it removed, one pair
// of enclosing quotes (' or ") removed, at most 254 characters; empty when
// the file, the section or the key is missing.
std::string ReadProfileString(const std::string& FileName, const std::string& Section, const std::string& Key);

// Sets Key in Section of FileName to Value. An existing key line becomes
// "<key as spelled in the file>=<Value>"; a new key goes after the last
// non-empty line of its section; a new section goes to the end of the file.
// The file is written back with CR LF line ends. False when it cannot be
// written (a read-only file, a missing folder).
bool WriteProfileString(const std::string& FileName, const std::string& Section, const std::string& Key,
                        const std::string& Value);

// The two routines of the launch protocol, on INI_FILE (found without regard
// to case). The engine cannot start without its INI file, so WriteINIValue
// makes none: false, and nothing written, when the file is missing or
// cannot be written.
std::string ReadINIValue(const std::string& Section, const std::string& Key);
bool WriteINIValue(const std::string& Section, const std::string& Key, const std::string& Value);

// What to tell the user when INI_FILE cannot take a value (it is missing,
// or cannot be written, with the system's reason); empty when it can.
// Nothing is changed by asking.
std::string INIFileProblem();
