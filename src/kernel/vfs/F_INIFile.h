// tQINIFile: the INI file behind the global EngineINI. Init reads the whole
// file: sections and keys in order of first appearance, names compared
// exactly, a repeated section continues the first, a repeated key keeps the
// last value. Lines are read whole and trimmed; empty lines and ";" comments
// are skipped. A section name, key name or value longer than 255 characters,
// or holding a NUL, is refused naming its line, so that nothing read is cut.
// SaveINI writes the table back (comments are not kept). Sections and keys
// are kept in order of first appearance, for SaveINI, and found by hash, so
// reading and looking up stay fast in sections of thousands of keys. Plain
// class: new + Init, Done + delete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "O_INIFile.h"

class tIStream;

struct TINIKey {
  std::string Name;
  std::string Value;
  size_t Hash = 0;  // of Name, kept so that a probe compares names only when the hashes agree
};

// A section's keys in order of first appearance, found through an
// open-addressing table of their places: one hash and mostly one name
// comparison a lookup, with no node to follow.
struct TINISection {
  std::string Name;
  std::vector<TINIKey> Keys;
  std::vector<uint32_t> Slots;  // a power of two long, at most half full; 0 is empty, else 1 + the place in Keys

  // The key named Name (whose hash is Hash), or nil.
  TINIKey* Find(std::string_view Name, size_t Hash);
  // Sets the key's value, adding the key at the end when it is new.
  void Set(std::string_view Name, std::string_view Value);

private:
  // Puts Keys[Place] into the table (the table has a free slot).
  void Place(uint32_t Place);
};

class tQINIFile : public tINIFile {
public:
  using tINIFile::Init;
  // Reads the virtual file FileName; a missing file or a bad line is fatal.
  void Init(const std::string& FileName);
  void Done() override;
  void SaveINI() override;
  void SetValue(const std::string& Section, const std::string& Key, const std::string& Value) override;
  std::string GetValue(const std::string& Section, const std::string& Key) override;
  std::string GetFileName() override { return INIFileName; }
  std::string KeyInOtherCase(const std::string& Section, const std::string& Key) override;

  // Adds every line of Stream to the table. Returns the message of the first
  // bad line (nothing after it is read), naming INIFileName, the line's
  // number and its text, or the empty string; Init sends the message to the
  // fatal path.
  std::string ReadLines(tIStream& Stream);

  std::vector<TINISection> INIFile;                    // in order of first appearance
  std::unordered_map<std::string, size_t> SectionIndex;  // name -> place in INIFile
  std::string INIFileName;

private:
  // The section named Name, added at the end when it is new.
  TINISection& SectionNamed(std::string_view Name);
};
