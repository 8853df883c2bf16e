// The instruction set of the stack machine: the operation numbers with their
// mnemonics, the kinds of operand and the 28-byte instruction record that a
// code block is made of.
#pragma once

#include <cstddef>
#include <cstdint>

#include "O_Object.h"

enum tOpCode : int32_t {
  OP_INVALID = 0,
  OP_NOP = 1,
  OP_HLT = 2,
  OP_DBGDISP = 3,
  OP_PUSH = 4,
  OP_POP = 5,
  OP_XCHG = 6,
  OP_CALL = 7,
  OP_RET = 8,
  OP_ADD = 9,
  OP_SUB = 10,
  OP_INC = 11,
  OP_DEC = 12,
  OP_JZ = 13,
  OP_JNZ = 14,
  OP_LS = 15,
};
constexpr int OpCodesCount = 16;

// The mnemonic of each operation, as counted strings in 256-byte slots.
extern const tCountedStr<255> TOpCodeStrings[OpCodesCount];

enum tArgType : uint16_t {
  ARG_NONE = 0,    // the operand is the stack top
  ARG_VALUE = 1,   // the operand is the instruction's immediate double
  ARG_MEMPTR = 2,  // the operand is the memory cell whose index is the instruction's double, rounded
};

#pragma pack(push, 1)
// One instruction of a code block, little-endian and packed, so the doubles
// are not aligned: the machine copies records out of the block, never
// points into it.
struct tInstructionDecoder {
  // As stored, bytes 0-3 hold the operation number; once the block is
  // installed, all 8 bytes hold the operation's handler.
  uint64_t InstructionProcessor;
  uint16_t ArgType;
  uint16_t Reserved;
  union {
    double DArg1;
    struct {
      int32_t IArg1, IArg2;
    };
    int64_t I64Arg1;
  };
  union {
    double DArg2;
    struct {
      int32_t IArg3, IArg4;
    };
    int64_t I64Arg2;
  };
};
#pragma pack(pop)
static_assert(sizeof(tInstructionDecoder) == 28, "an instruction is 28 bytes");
static_assert(offsetof(tInstructionDecoder, ArgType) == 8 && offsetof(tInstructionDecoder, DArg1) == 12 &&
              offsetof(tInstructionDecoder, DArg2) == 20);
