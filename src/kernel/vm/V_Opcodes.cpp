/*
 * Builds the table of mnemonics, whose order must follow the numbers of tOpCode.
 */
#include "V_Opcodes.h"

namespace {

// Length doubles as the write position, so a text may have at most 255 characters.
constexpr tCountedStr<255> Mnemonic(const char* S) {
  tCountedStr<255> R;
  while (S[R.Length] != '\0') {
    R.Chars[R.Length] = S[R.Length];
    ++R.Length;
  }
  return R;
}

}  // namespace

const tCountedStr<255> TOpCodeStrings[OpCodesCount] = {
    Mnemonic("INVALID"), Mnemonic("NOP"), Mnemonic("HLT"), Mnemonic("DBGDISP"),
    Mnemonic("PUSH"),    Mnemonic("POP"), Mnemonic("XCHG"), Mnemonic("CALL"),
    Mnemonic("RET"),     Mnemonic("ADD"), Mnemonic("SUB"),  Mnemonic("INC"),
    Mnemonic("DEC"),     Mnemonic("JZ"),  Mnemonic("JNZ"),  Mnemonic("LS"),
};
