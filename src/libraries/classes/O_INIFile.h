// tINIFile, behind the global EngineINI: the parsed engine.ini, sections of
// keys with text values. Section and key names are compared exactly. Plain
// class: new + Init, Done + delete.
#pragma once

#include <string>

#include "O_PlainObject.h"

class tINIFile : public tPlainObject {
public:
  void Init() {}
  // Writes the file back where it was read from.
  virtual void SaveINI() = 0;
  virtual void SetValue(const std::string& Section, const std::string& Key, const std::string& Value) = 0;
  // The key's value; empty when the key or its section is missing.
  virtual std::string GetValue(const std::string& Section, const std::string& Key) = 0;
  // The virtual name of the file, for messages.
  virtual std::string GetFileName() = 0;
  // "[Section].Key" as the file writes a key that differs from the one asked
  // for only in case, for the message of a key not found; else empty.
  virtual std::string KeyInOtherCase(const std::string& Section, const std::string& Key) = 0;
};
