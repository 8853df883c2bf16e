/*
 * Runs a stack-machine program whose code, data and stack lie in one block of memory.
 * SetCodeSegment installs the block and turns its operation numbers into handler addresses;
 * Execute then fetches the record at MSW.IP, calls its handler and steps on. The handlers reach
 * operands, stack and jump targets through InstrArgument, StackPop, StackPush and JumpTo, which
 * check indexes against the block and share MSW. Faults end in one function, which throws during a
 * CheckProgram trial and otherwise ends the program. Init must come before SetCodeSegment, and
 * that before Execute.
 */
#include "V_Kernel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tVMThread, tQObject)

namespace {

// How CheckProgram learns of a fault.
struct tVMFault {
  std::string Message;
};

double Load(const void* P) {
  double V;
  std::memcpy(&V, P, sizeof V);
  return V;
}

void Store(void* P, double V) { std::memcpy(P, &V, sizeof V); }

// Round to the nearest integer, a half to the even neighbour. A value that is
// no number or lies beyond every index counts as far out of range.
int64_t RoundIndex(double X) {
  // The limit keeps the cast to int64_t defined. A NaN fails both comparisons and comes out as
  // +2^62.
  constexpr double Limit = 0x1p62;
  const double R = std::nearbyint(X);
  if (R >= -Limit && R <= Limit) return static_cast<int64_t>(R);
  return R < 0 ? -static_cast<int64_t>(Limit) : static_cast<int64_t>(Limit);
}

// JZ and JNZ take a value nearer to zero than this as zero; one exactly at the tolerance, or a
// NaN, makes neither of them jump.
constexpr double ZeroTolerance = 0.0000001;

}  // namespace

// The operations, one handler each; x is the operand of InstrArgument.
struct tOpHandlers {
  static void Invalid(tVMThread& VM) { VM.FaultAtIP("Invalid opcode"); }
  static void Nop(tVMThread&) {}
  static void Hlt(tVMThread& VM) { VM.MSW.Halted = true; }
  static void DbgDisp(tVMThread& VM) {
    const double X = Load(VM.InstrArgument());
    if (!VM.Trial) {
      std::printf("%10.5f\n", X);
      std::fflush(stdout);
    }
  }
  // Reads x before pushing, so with ARG_NONE it duplicates the top.
  static void Push(tVMThread& VM) { VM.StackPush(Load(VM.InstrArgument())); }
  static void Pop(tVMThread& VM) {
    switch (VM.InstrArgumentType()) {
      case ARG_NONE: VM.StackPop(); break;
      case ARG_VALUE: {
        // Drops N cells without reading them: with 10 cells and SP at 7, N may be at most 3. Zero
        // or a negative N drops nothing.
        const int64_t N = RoundIndex(Load(VM.InstrArgument()));
        if (N > int64_t{VM.CellsCount()} - VM.MSW.SP) VM.FaultAtIP("Stack underflow");
        if (N > 0) VM.MSW.SP += static_cast<uint32_t>(N);
        break;
      }
      default: {  // ARG_MEMPTR; InstrArgument refuses any other type
        const double V = VM.StackPop();
        Store(VM.InstrArgument(), V);
      }
    }
  }
  // With ARG_NONE x is the new top, so the two top cells change places.
  static void Xchg(tVMThread& VM) {
    const double A = VM.StackPop();
    void* X = VM.InstrArgument();
    const double B = Load(X);
    Store(X, A);
    VM.StackPush(B);
  }
  // The target is read before the push, since with ARG_NONE it is the stack top. The index saved
  // is that of CALL itself: a CALL at 3 saves 3, and RET goes on at 4.
  static void Call(tVMThread& VM) {
    const int64_t Target = RoundIndex(Load(VM.InstrArgument()));
    VM.StackPush(VM.MSW.IP);
    VM.JumpTo(Target);
  }
  // The return index must be on top again by now. The result is read before JumpTo, because
  // InstrArgument reads the record at IP.
  static void Ret(tVMThread& VM) {
    const int64_t CallIP = RoundIndex(VM.StackPop());
    if (VM.InstrArgumentType() != ARG_NONE) VM.StackPush(Load(VM.InstrArgument()));
    VM.JumpTo(CallIP + 1);
  }
  // With ARG_NONE x is the top after the pop: the second cell becomes second + top.
  static void Add(tVMThread& VM) {
    const double V = VM.StackPop();
    void* X = VM.InstrArgument();
    Store(X, Load(X) + V);
  }
  // With ARG_NONE, a 3 on top of a 5 leaves 2: the top is subtracted from the cell under it.
  static void Sub(tVMThread& VM) {
    const double V = VM.StackPop();
    void* X = VM.InstrArgument();
    Store(X, Load(X) - V);
  }
  static void Inc(tVMThread& VM) {
    void* X = VM.InstrArgument();
    Store(X, Load(X) + 1);
  }
  static void Dec(tVMThread& VM) {
    void* X = VM.InstrArgument();
    Store(X, Load(X) - 1);
  }
  // The target is read only when the jump is taken.
  static void Jz(tVMThread& VM) {
    // The condition is popped even when no jump follows. With ARG_NONE the target is the cell
    // below it, which stays on the stack.
    if (std::fabs(VM.StackPop()) < ZeroTolerance) VM.JumpTo(RoundIndex(Load(VM.InstrArgument())));
  }
  static void Jnz(tVMThread& VM) {
    if (std::fabs(VM.StackPop()) > ZeroTolerance) VM.JumpTo(RoundIndex(Load(VM.InstrArgument())));
  }
  // x is read after a is pushed back, so with ARG_NONE a is compared with itself.
  static void Ls(tVMThread& VM) {
    // The value a stays under the result: 2 on the stack and an operand of 5 leave 2 with 1 on
    // top.
    const double A = VM.StackPop();
    VM.StackPush(A);
    VM.StackPush(A < Load(VM.InstrArgument()) ? 1.0 : 0.0);
  }
};

void tVMThread::Init() {
  tProcScope Trail("tVMThread.Init()");
  inherited::Init();
  MSW = MSWReset;
  MemorySpace = CodeSegment = nullptr;
  CodeSegmentSize = MemorySpaceSize = 0;
  // The order must match the numbers of tOpCode, which index this table.
  const tInstructionProcessor Handlers[OpCodesCount] = {
      tOpHandlers::Invalid, tOpHandlers::Nop, tOpHandlers::Hlt, tOpHandlers::DbgDisp,
      tOpHandlers::Push,    tOpHandlers::Pop, tOpHandlers::Xchg, tOpHandlers::Call,
      tOpHandlers::Ret,     tOpHandlers::Add, tOpHandlers::Sub,  tOpHandlers::Inc,
      tOpHandlers::Dec,     tOpHandlers::Jz,  tOpHandlers::Jnz,  tOpHandlers::Ls,
  };
  std::memcpy(MappingTable, Handlers, sizeof MappingTable);
}

// Keeps the pointer and rewrites the block in place, so the block must stay alive and writable
// while the machine uses it.
void tVMThread::SetCodeSegment(void* Block, uint32_t CodeSize, uint32_t MemorySize) {
  tProcScope Trail("tVMThread.SetCodeSegment(" + std::to_string(CodeSize) + "," +
                   std::to_string(MemorySize) + ")");
  if (CodeSize > MemorySize) Fault("The code does not fit its block");
  MemorySpace = CodeSegment = static_cast<uint8_t*>(Block);
  CodeSegmentSize = CodeSize;
  MemorySpaceSize = MemorySize;
  MSW.SP = CellsCount();
  RemapCodeSegment();
}

// Expects plain operation numbers: a second pass over the same block would take part of a handler
// address for a number.
void tVMThread::RemapCodeSegment() {
  tProcScope Trail("tVMThread.RemapCodeSegment()");
  for (uint32_t I = 0; I < InstructionsCount(); ++I) {
    uint8_t* Record = CodeSegment + size_t{I} * sizeof(tInstructionDecoder);
    int32_t OpCode;
    // The number is read first, because the handler's 8 bytes overwrite it.
    std::memcpy(&OpCode, Record, sizeof OpCode);
    const uint64_t Handler = reinterpret_cast<uintptr_t>(FindProcedure(OpCode));
    std::memcpy(Record, &Handler, sizeof Handler);
  }
}

tInstructionProcessor tVMThread::FindProcedure(int32_t OpCode) {
  if (OpCode < 0 || OpCode >= OpCodesCount) Fault("Invalid opcode: " + std::to_string(OpCode));
  return MappingTable[OpCode];
}

tOpCode tVMThread::FindOpcode(tInstructionProcessor Proc) const {
  for (int32_t Op = 0; Op < OpCodesCount; ++Op)
    if (MappingTable[Op] == Proc) return static_cast<tOpCode>(Op);
  return OP_INVALID;
}

// SP and the memory are left as they are, so a second run goes on with the stack of the first. HLT
// counts as a step. Running past the last instruction faults at the next fetch, unless Frame is
// used up first.
void tVMThread::Execute(int32_t StartIP, int32_t Frame) {
  tProcScope Trail("tVMThread.Execute(" + std::to_string(StartIP) + "," + std::to_string(Frame) + ")");
  MSW.IP = StartIP;
  MSW.Halted = false;
  for (int32_t Step = 0; Step < Frame && !MSW.Halted; ++Step) {
    // Only handlers of the table are called: a record the program has
    // overwritten runs as an invalid operation.
    const uint64_t Stored = Fetch().InstructionProcessor;
    MappingTable[FindOpcode(reinterpret_cast<tInstructionProcessor>(Stored))](*this);
    ++MSW.IP;
  }
}

tInstructionDecoder tVMThread::Fetch() {
  if (MSW.IP < 0 || static_cast<uint32_t>(MSW.IP) >= InstructionsCount())
    FaultAtIP("Instruction pointer outside the code");
  tInstructionDecoder Instr;
  std::memcpy(&Instr, CodeSegment + size_t(MSW.IP) * sizeof Instr, sizeof Instr);
  return Instr;
}

uint8_t* tVMThread::Cell(int64_t Index) {
  if (Index < 0 || Index >= CellsCount()) FaultAtIP("Memory cell outside the block");
  return MemorySpace + Index * 8;
}

void tVMThread::JumpTo(int64_t Target) {
  // IP has not moved yet when this check fails, so the message names the jumping instruction.
  if (Target < 0 || Target >= InstructionsCount()) FaultAtIP("Jump outside the code");
  MSW.IP = static_cast<int32_t>(Target - 1);  // Execute steps on after every instruction
}

void tVMThread::StackPush(double Value) {
  // With 28 bytes of code StackLimit is 4: a push at SP 5 fills cell 4, and the next one faults.
  if (MSW.SP <= StackLimit()) FaultAtIP("Stack overflow");
  --MSW.SP;
  Store(Cell(MSW.SP), Value);
}

double tVMThread::StackPop() {
  if (MSW.SP >= CellsCount()) FaultAtIP("Stack underflow");
  ++MSW.SP;
  return Load(Cell(MSW.SP - 1));
}

tArgType tVMThread::InstrArgumentType() { return static_cast<tArgType>(Fetch().ArgType); }

void* tVMThread::InstrArgument() {
  const tInstructionDecoder Instr = Fetch();
  switch (Instr.ArgType) {
    case ARG_NONE:
      if (MSW.SP >= CellsCount()) FaultAtIP("Stack underflow");
      // This is the top at the moment of the call, so a handler that pops first gets the cell
      // below.
      return Cell(MSW.SP);
    // The immediate is copied, so a store through the pointer changes the register and not the
    // program.
    case ARG_VALUE: MSW.TempRegister = Instr.DArg1; return &MSW.TempRegister;
    case ARG_MEMPTR: return Cell(RoundIndex(Instr.DArg1));
    default: FaultAtIP("Invalid argument type");
  }
}

void tVMThread::DumpStack() {
  tProcScope Trail("tVMThread.DumpStack()");
  std::printf("-- Stack dump --\n");
  for (uint32_t I = MSW.SP; I < CellsCount(); ++I) std::printf("%15.5f\n", Load(Cell(I)));
  std::fflush(stdout);
}

std::string tVMThread::CheckProgram(const void* Block, uint32_t CodeSize, uint32_t MemorySize, int32_t StartIP,
                                    int32_t Frame) {
  tProcScope Trail("tVMThread.CheckProgram(" + std::to_string(CodeSize) + "," + std::to_string(MemorySize) + ")");
  const auto* Bytes = static_cast<const uint8_t*>(Block);
  // Installing and running both write to the block, hence the copy. Block must still hold
  // operation numbers, not handlers.
  std::vector<uint8_t> Copy(Bytes, Bytes + MemorySize);
  tVMThread* Twin = NewObject<tVMThread>();
  // Set before SetCodeSegment, since installing can fault too.
  Twin->Trial = true;
  std::string Message;
  try {
    Twin->SetCodeSegment(Copy.data(), CodeSize, MemorySize);
    Twin->Execute(StartIP, Frame);
  } catch (const tVMFault& F) {
    Message = F.Message;
  }
  DisposeObject(Twin);
  return Message;
}

void tVMThread::Fault(const std::string& Msg) {
  if (Trial) throw tVMFault{Msg};
  Logger->Fatal(Msg);
}

void tVMThread::FaultAtIP(const char* What) { Fault(std::string(What) + " at IP=" + std::to_string(MSW.IP)); }
