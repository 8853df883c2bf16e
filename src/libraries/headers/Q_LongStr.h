// tLongStr: a fixed-capacity text value of up to 4,096 characters that lives
// wherever it is declared (no heap). The logger builds every log line, the
// call trail and the fatal text in it. A concatenation that would pass the
// capacity is cut there silently; nothing is ever written past the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct tLongStr {
  static constexpr int32_t Capacity = 4096;

  char LStr[Capacity + 1] = {};  // one spare byte so GetCopy can always terminate
  int32_t LLength = 0;

  tLongStr() = default;
  tLongStr(std::string_view S) { Append(S); }

  tLongStr& operator=(std::string_view S) {
    LLength = 0;
    Append(S);
    return *this;
  }

  // Appends as many characters of S as still fit.
  void Append(std::string_view S);

  // Terminates the text in place and returns it; valid until the next change.
  const char* GetCopy();

  std::string_view View() const { return std::string_view(LStr, static_cast<size_t>(LLength)); }
  std::string ToString() const { return std::string(View()); }
};

tLongStr operator+(const tLongStr& A, std::string_view B);
tLongStr operator+(std::string_view A, const tLongStr& B);
tLongStr operator+(const tLongStr& A, const tLongStr& B);
tLongStr operator+(const tLongStr& A, const char* B);
