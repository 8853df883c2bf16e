// tINIFile, behind the global EngineINI: the parsed engine.ini, sections of
// keys with text values. Section and key names are compared exactly. Plain
// class: new + Init, Done + delete.
#pragma once

#include <string>

class tINIFile {
public:
  tINIFile() = default;
  tINIFile(const tINIFile&) = delete;
  tINIFile& operator=(const tINIFile&) = delete;
  virtual ~tINIFile() = default;

  void Init() {}
  virtual void Done() {}
  // Writes the file back where it was read from.
  virtual void SaveINI() = 0;
  virtual void SetValue(const std::string& Section, const std::string& Key, const std::string& Value) = 0;
  // The key's value; empty when the key or its section is missing.
  virtual std::string GetValue(const std::string& Section, const std::string& Key) = 0;
};
