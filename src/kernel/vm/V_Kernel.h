// tVMThread: a small stack machine over double-precision values. It runs
// the code at the start of a block: 28-byte instructions (V_Opcodes) whose
// operation numbers are replaced by their handlers when the block is
// installed. The whole block is the machine's memory, 8-byte cells indexed
// from its start, which programs address with ARG_MEMPTR. The stack lives in
// the cells after the code: it starts at the block's end and grows towards
// the code.
//
// Every index is checked: a stack overflow or underflow, a jump or an
// instruction pointer outside the code, a cell outside the block, an unknown
// instruction or argument type ends the program through the fatal path.
// CheckProgram tells beforehand whether a program would.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"
#include "V_Opcodes.h"

class tVMThread;
using tInstructionProcessor = void (*)(tVMThread& VM);

struct tMachineStatusWord {
  int32_t IP = 0;           // index of the current instruction
  uint32_t SP = 0;          // index of the stack top, in cells
  bool Halted = false;
  double TempRegister = 0;  // holds an ARG_VALUE operand
};
inline constexpr tMachineStatusWord MSWReset{};

class tVMThread : public tQObject {
  Q_CLASS(tVMThread, tQObject)
public:
  void Init() override;

  // Installs a block of MemorySize bytes that begins with
  // CodeSize bytes of code; the stack starts empty at its end.
  void SetCodeSegment(void* Block, uint32_t CodeSize, uint32_t MemorySize);
  // Replaces the operation number of every whole instruction of the code by its handler.
  void RemapCodeSegment();
  tInstructionProcessor FindProcedure(int32_t OpCode);
  tOpCode FindOpcode(tInstructionProcessor Proc) const;  // OP_INVALID when none
  // Runs at most Frame instructions from instruction StartIP, until HLT.
  void Execute(int32_t StartIP, int32_t Frame);

  void StackPush(double Value);
  double StackPop();
  tArgType InstrArgumentType();
  // Where the current instruction's operand is: a cell of the block or
  // TempRegister. Cells may be unaligned; read and write them with memcpy.
  void* InstrArgument();
  uint8_t* LocalPointer2SystemPointer(uint32_t P) const { return CodeSegment + P; }
  void DumpStack();

  // Installs a copy of the block on a machine of its own and runs it as
  // Execute(StartIP, Frame) would on a freshly installed block, without output.
  // Returns the message the program would end with, or "" when it runs
  // without a fault. The machine is deterministic, so a program that passes
  // runs the same way through Execute.
  static std::string CheckProgram(const void* Block, uint32_t CodeSize, uint32_t MemorySize, int32_t StartIP,
                                  int32_t Frame);

  uint32_t CellsCount() const { return MemorySpaceSize / 8; }
  uint32_t StackLimit() const { return (CodeSegmentSize + 7) / 8; }  // the first cell after the code
  uint32_t InstructionsCount() const { return CodeSegmentSize / uint32_t{sizeof(tInstructionDecoder)}; }

  uint8_t* MemorySpace = nullptr;
  uint8_t* CodeSegment = nullptr;
  uint32_t CodeSegmentSize = 0;  // bytes
  uint32_t MemorySpaceSize = 0;  // bytes
  tMachineStatusWord MSW;
  tInstructionProcessor MappingTable[OpCodesCount] = {};

private:
  friend struct tOpHandlers;

  tInstructionDecoder Fetch();
  uint8_t* Cell(int64_t Index);
  void JumpTo(int64_t Target);  // the next instruction run is Target
  [[noreturn]] void Fault(const std::string& Msg);
  [[noreturn]] void FaultAtIP(const char* What);

  bool Trial = false;  // a run of CheckProgram: faults are reported to it, nothing is written
};
