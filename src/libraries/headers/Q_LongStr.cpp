#include "Q_LongStr.h"

#include <algorithm>
#include <cstring>

void tLongStr::Append(std::string_view S) {
  const size_t Room = static_cast<size_t>(Capacity - LLength);
  const size_t N = std::min(Room, S.size());
  std::memmove(LStr + LLength, S.data(), N);
  LLength += static_cast<int32_t>(N);
}

const char* tLongStr::GetCopy() {
  LStr[LLength] = '\0';
  return LStr;
}

// Each operator builds the result in a fresh value, so a result may be
// assigned over one of its operands.
tLongStr operator+(const tLongStr& A, std::string_view B) {
  tLongStr R = A;
  R.Append(B);
  return R;
}

tLongStr operator+(std::string_view A, const tLongStr& B) {
  tLongStr R(A);
  R.Append(B.View());
  return R;
}

tLongStr operator+(const tLongStr& A, const tLongStr& B) { return A + B.View(); }

tLongStr operator+(const tLongStr& A, const char* B) { return A + std::string_view(B ? B : ""); }
