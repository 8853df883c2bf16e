/*
 * Runs small programs on tVMThread and checks the stack, instruction pointer and halt flag they
 * leave, or the message a fault ends with. A tBlock holds code and stack in one byte buffer:
 * instructions lie at the start, and the stack grows down from the end towards them.
 * SetCodeSegment installs the block in place and empties the stack, then Execute runs a bounded
 * number of steps. CheckProgram is held to the same messages as a real run, but must leave the
 * block as it was.
 */
#include "V_Kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace {

// Arg decides how Value is read: as a plain number or jump target with ARG_VALUE, as a cell index
// with ARG_MEMPTR.
struct tOp {
  tOpCode Op;
  tArgType Arg = ARG_NONE;
  double Value = 0;
};

// A block of the instructions followed by StackCells cells for the stack.
struct tBlock {
  explicit tBlock(const std::vector<tOp>& Code, uint32_t StackCells = 8) {
    CodeSize = static_cast<uint32_t>(Code.size() * sizeof(tInstructionDecoder));
    // Instructions take 28 bytes and cells 8, so an odd number of instructions leaves the block
    // with 4 bytes that form no whole cell.
    Bytes.resize(CodeSize + 8 * StackCells);
    uint8_t* P = Bytes.data();
    for (const tOp& O : Code) {
      tInstructionDecoder I{};
      // The operation number goes where SetCodeSegment later puts the handler, so a block is ready
      // to run only after it has been installed.
      I.InstructionProcessor = static_cast<uint32_t>(O.Op);
      I.ArgType = O.Arg;
      I.DArg1 = O.Value;
      // Copied as bytes because the second instruction starts at byte 28, which is not aligned for
      // its 8-byte fields.
      std::memcpy(P, &I, sizeof I);
      P += sizeof I;
    }
  }
  uint32_t Size() const { return static_cast<uint32_t>(Bytes.size()); }
  std::vector<uint8_t> Bytes;
  uint32_t CodeSize = 0;
};

// The stack from its bottom (the block's last cell) to its top.
std::vector<double> Stack(const tVMThread& VM) {
  std::vector<double> S;
  for (uint32_t I = VM.CellsCount(); I-- > VM.MSW.SP;) {
    double V;
    std::memcpy(&V, VM.MemorySpace + 8 * I, sizeof V);
    S.push_back(V);
  }
  return S;
}

class VMTest : public ::testing::Test {
protected:
  void SetUp() override { VM = NewObject<tVMThread>(); }
  void TearDown() override { tQObject::DisposeObject(VM); }
  // Installing resets the stack, so a test that wants to go on from an earlier stack calls Execute
  // directly. The machine works on B's own bytes, so B must outlive the run.
  void Run(tBlock& B, int32_t Frame, int32_t IP = 0) {
    VM->SetCodeSegment(B.Bytes.data(), B.CodeSize, B.Size());
    VM->Execute(IP, Frame);
  }
  tVMThread* VM = nullptr;
};

// IP is the next instruction, not the last one run: a halt at instruction 3 leaves 4.
struct tProgramCase {
  const char* Name;
  std::vector<tOp> Code;
  int32_t Frame;
  std::vector<double> Stack;  // bottom first
  int32_t IP;                 // where the machine stopped
  bool Halted;
};

constexpr auto V = ARG_VALUE;
constexpr auto M = ARG_MEMPTR;

// Cells are numbered from the start of the block, code included. Six instructions take 6 * 28 =
// 168 bytes, so cell 21 is the first one behind them; seven take 196, so the first whole cell is
// 25. Both lie well below the few stack cells in use. A new instruction in such a program moves
// the code's end and may need another cell number. Jump targets count instructions from 0.
const tProgramCase ProgramCases[] = {
    {"AddCombinesTheTwoTopCells", {{OP_PUSH, V, 2}, {OP_PUSH, V, 3}, {OP_ADD}, {OP_HLT}, {OP_PUSH, V, 9}}, 10,
     {5}, 4, true},
    {"SubGivesSecondMinusTop", {{OP_PUSH, V, 7}, {OP_PUSH, V, 3}, {OP_SUB}, {OP_HLT}}, 10, {4}, 4, true},
    {"PushOfTheTopDuplicatesIt", {{OP_PUSH, V, 3}, {OP_PUSH}, {OP_ADD}, {OP_HLT}}, 10, {6}, 4, true},
    {"XchgOfTheTopSwapsTheTwoTopCells", {{OP_PUSH, V, 1}, {OP_PUSH, V, 2}, {OP_XCHG}, {OP_HLT}}, 10, {2, 1}, 4,
     true},
    {"XchgWithACellSwapsTopAndCell",
     {{OP_PUSH, V, 1}, {OP_POP, M, 21}, {OP_PUSH, V, 2}, {OP_XCHG, M, 21}, {OP_PUSH, M, 21}, {OP_HLT}}, 10, {1, 2},
     6, true},
    {"PopOfAValuePopsThatManyCells", {{OP_PUSH, V, 1}, {OP_PUSH, V, 2}, {OP_PUSH, V, 3}, {OP_POP, V, 2}, {OP_HLT}},
     10, {1}, 5, true},
    {"IncAndDecChangeAMemoryCell",
     {{OP_PUSH, V, 10}, {OP_POP, M, 25}, {OP_INC, M, 25}, {OP_INC, M, 25}, {OP_DEC, M, 25}, {OP_PUSH, M, 25},
      {OP_HLT}},
     10, {11}, 7, true},
    {"AddToAValueKeepsNothing", {{OP_PUSH, V, 1}, {OP_PUSH, V, 2}, {OP_ADD, V, 5}, {OP_HLT}}, 10, {1}, 4, true},
    // CALL 5 runs instruction 5, whose RET resumes after the CALL and pushes its result.
    {"CallAndRetWithAResult",
     {{OP_PUSH, V, 1}, {OP_CALL, V, 5}, {OP_PUSH, V, 9}, {OP_HLT}, {OP_PUSH, V, 100}, {OP_RET, V, 7}}, 10,
     {1, 7, 9}, 4, true},
    {"JzAndJnzFallThroughOnExactlyTheTolerance",
     {{OP_PUSH, V, 0.0000001}, {OP_JZ, V, 6}, {OP_PUSH, V, 0.0000001}, {OP_JNZ, V, 6}, {OP_PUSH, V, 1}, {OP_HLT},
      {OP_PUSH, V, 99}, {OP_HLT}},
     10, {1}, 6, true},
    {"JzJumpsOnZeroAndJnzOnMore",
     {{OP_PUSH, V, 0}, {OP_JZ, V, 3}, {OP_HLT}, {OP_PUSH, V, 0.0000002}, {OP_JNZ, V, 6}, {OP_HLT}, {OP_PUSH, V, 1},
      {OP_HLT}},
     10, {1}, 8, true},
    // 4.5 rounds to 4, not 5.
    {"JumpTargetsRoundHalfToEven",
     {{OP_PUSH, V, 0}, {OP_JZ, V, 4.5}, {OP_PUSH, V, 99}, {OP_HLT}, {OP_PUSH, V, 1}, {OP_PUSH, V, 7}, {OP_HLT}},
     10, {1, 7}, 7, true},
    {"LsPushesTheComparisonAndKeepsTheValue",
     {{OP_PUSH, V, 2}, {OP_LS, V, 3}, {OP_PUSH, V, 5}, {OP_LS, V, 3}, {OP_HLT}}, 10, {2, 1, 5, 0}, 5, true},
    {"LsWithTheTopComparesTheValueWithItself", {{OP_PUSH, V, 2}, {OP_LS}, {OP_HLT}}, 10, {2, 0}, 3, true},
    // PUSH 0, then INC / PUSH 1 / JNZ 1 for ever: ten steps count to 3 and stop at the INC.
    {"TheFrameStopsALoop", {{OP_PUSH, V, 0}, {OP_INC}, {OP_PUSH, V, 1}, {OP_JNZ, V, 1}}, 10, {3}, 1, false},
    {"NopDoesNothing", {{OP_NOP}, {OP_NOP}, {OP_HLT}}, 10, {}, 3, true},
};

// GoogleTest uses this to show a parameter by its name in place of its raw bytes.
void PrintTo(const tProgramCase& C, std::ostream* Os) { *Os << C.Name; }

class VMProgramTest : public VMTest, public ::testing::WithParamInterface<tProgramCase> {};

TEST_P(VMProgramTest, LeavesItsStack) {
  const tProgramCase& C = GetParam();
  tBlock B(C.Code);
  Run(B, C.Frame);
  // A program that faults does not get this far, so the three checks describe a run that halted or
  // used up its frame.
  EXPECT_EQ(Stack(*VM), C.Stack);
  EXPECT_EQ(VM->MSW.IP, C.IP);
  EXPECT_EQ(VM->MSW.Halted, C.Halted);
}

// The case name becomes part of the test name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Programs, VMProgramTest, ::testing::ValuesIn(ProgramCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(VMTest, InstallingPutsTheHandlersInPlaceOfTheOperationNumbers) {
  tBlock B({{OP_PUSH, V, 1}, {OP_LS}});
  VM->SetCodeSegment(B.Bytes.data(), B.CodeSize, B.Size());
  // Two instructions and eight cells make 120 bytes, so SP starts at 15, one past the last cell,
  // which means an empty stack.
  EXPECT_EQ(VM->MSW.SP, B.Size() / 8);
  for (int I = 0; I < 2; ++I) {
    tInstructionProcessor P;
    // The handler is the first field of an instruction, and the copy avoids an unaligned read of
    // the second one.
    std::memcpy(&P, B.Bytes.data() + I * sizeof(tInstructionDecoder), sizeof P);
    EXPECT_EQ(VM->FindOpcode(P), I == 0 ? OP_PUSH : OP_LS);
  }
  EXPECT_EQ(VM->FindOpcode(nullptr), OP_INVALID);
  EXPECT_EQ(VM->LocalPointer2SystemPointer(28), B.Bytes.data() + 28);
}

TEST_F(VMTest, ExecutionContinuesFromTheStackItLeft) {
  tBlock B({{OP_PUSH, V, 2}, {OP_INC}, {OP_HLT}});
  Run(B, 10);
  // The first run pushes 2 and makes it 3. Starting again at instruction 1 skips the push, so INC
  // finds the 3 and leaves 4.
  VM->Execute(1, 10);
  EXPECT_EQ(Stack(*VM), std::vector<double>{4});
}

TEST_F(VMTest, DbgDispAndDumpStackWriteFixedPointLines) {
  // The child run captures what the machine prints. DBGDISP shows its operand without popping it,
  // so the dump still finds both values and lists them from the top. Five decimals round
  // 1234.123456 to 1234.12346.
  const auto R = RunInChild([&] {
    tBlock B({{OP_PUSH, V, -1.5}, {OP_PUSH, V, 1234.123456}, {OP_DBGDISP}, {OP_DBGDISP, V, 2}, {OP_HLT}});
    Run(B, 10);
    VM->DumpStack();
  });
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Out,
            "1234.12346\n   2.00000\n-- Stack dump --\n     1234.12346\n       -1.50000\n");
}

// IP is the instruction the run starts at; the one where the fault is expected is part of Message.
struct tFaultCase {
  const char* Name;
  std::vector<tOp> Code;
  uint32_t StackCells;
  int32_t IP;
  const char* Message;
};

// The block sizes are chosen to hit the limits. In PushIntoTheCode four instructions fill cells 0
// to 13 and the stack has 14 and 15, so the third push would land in the code. In
// CellBeyondTheBlock 28 + 24 = 52 bytes hold the whole cells 0 to 5, so cell 6 is the first
// outside. The index -0.6 rounds to -1. The last two rows report the operation number instead of a
// position.
const tFaultCase FaultCases[] = {
    {"InvalidOperation", {{OP_NOP}, {OP_INVALID}}, 4, 0, "Invalid opcode at IP=1"},
    {"PopOfAnEmptyStack", {{OP_POP}}, 4, 0, "Stack underflow at IP=0"},
    {"OperandOfAnEmptyStack", {{OP_PUSH, V, 1}, {OP_ADD}}, 4, 0, "Stack underflow at IP=1"},
    {"PopOfMoreCellsThanTheStackHolds", {{OP_PUSH, V, 1}, {OP_POP, V, 2}}, 4, 0, "Stack underflow at IP=1"},
    {"PushIntoTheCode", {{OP_PUSH, V, 1}, {OP_PUSH, V, 2}, {OP_PUSH, V, 3}, {OP_HLT}}, 2, 0, "Stack overflow at IP=2"},
    {"EndlessRecursion", {{OP_CALL, V, 0}}, 100, 0, "Stack overflow at IP=0"},
    {"JumpBeyondTheCode", {{OP_CALL, V, 2}, {OP_HLT}}, 4, 0, "Jump outside the code at IP=0"},
    {"JumpBeforeTheCode", {{OP_PUSH, V, 0}, {OP_JZ, V, -1}}, 4, 0, "Jump outside the code at IP=1"},
    {"JumpToNoNumber", {{OP_PUSH, V, 0}, {OP_JZ, V, std::numeric_limits<double>::quiet_NaN()}}, 4, 0,
     "Jump outside the code at IP=1"},
    {"ReturnToNoCall", {{OP_PUSH, V, 1e300}, {OP_RET}}, 4, 0, "Jump outside the code at IP=1"},
    {"RunningOffTheEnd", {{OP_NOP}}, 4, 0, "Instruction pointer outside the code at IP=1"},
    {"StartOutsideTheCode", {{OP_HLT}}, 4, 5, "Instruction pointer outside the code at IP=5"},
    {"CellBeyondTheBlock", {{OP_INC, M, 6}}, 3, 0, "Memory cell outside the block at IP=0"},
    {"CellBeforeTheBlock", {{OP_PUSH, M, -0.6}}, 3, 0, "Memory cell outside the block at IP=0"},
    {"UnknownArgumentType", {{OP_PUSH, static_cast<tArgType>(3), 1}}, 4, 0, "Invalid argument type at IP=0"},
    {"UnknownArgumentTypeOfPop", {{OP_PUSH, V, 1}, {OP_POP, static_cast<tArgType>(7), 1}}, 4, 0,
     "Invalid argument type at IP=1"},
    // The program writes a number over the handler of its third instruction (cell 7 = bytes 56-63).
    {"OverwrittenInstruction", {{OP_PUSH, V, 1}, {OP_POP, M, 7}, {OP_HLT}}, 4, 0, "Invalid opcode at IP=2"},
    {"OperationNumberOutsideTheSet", {{OP_NOP}, {static_cast<tOpCode>(16)}}, 4, 0, "Invalid opcode: 16"},
    {"NegativeOperationNumber", {{static_cast<tOpCode>(-1)}}, 4, 0, "Invalid opcode: -1"},
};

void PrintTo(const tFaultCase& C, std::ostream* Os) { *Os << C.Name; }

class VMFaultTest : public VMTest, public ::testing::WithParamInterface<tFaultCase> {};

TEST_P(VMFaultTest, EndsThroughTheFatalPath) {
  const tFaultCase& C = GetParam();
  tBlock B(C.Code, C.StackCells);
  // 1000 steps are enough for the endless recursion to fill its 100 cells, so the fault comes
  // before the frame runs out.
  ExpectFatal([&] { Run(B, 1000, C.IP); }, std::string("Fatal error:\n") + C.Message + "\r\n");
  // The check tells the same beforehand, without ending the program.
  EXPECT_EQ(tVMThread::CheckProgram(B.Bytes.data(), B.CodeSize, B.Size(), C.IP, 1000), C.Message);
}

INSTANTIATE_TEST_SUITE_P(Faults, VMFaultTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(VMCheck, PassesASoundProgramAndLeavesTheBlockAlone) {
  // DBGDISP is in the program on purpose: in an ordinary run it would print, so silence shows that
  // the trial suppresses output.
  tBlock B({{OP_PUSH, V, 2}, {OP_DBGDISP}, {OP_HLT}});
  const std::vector<uint8_t> Before = B.Bytes;
  const auto R = RunInChild([&] { tVMThread::CheckProgram(B.Bytes.data(), B.CodeSize, B.Size(), 0, 10); });
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Out, "");  // the trial run writes nothing
  // An empty string means no fault was found.
  EXPECT_EQ(tVMThread::CheckProgram(B.Bytes.data(), B.CodeSize, B.Size(), 0, 10), "");
  // Equal bytes mean the operation numbers are still there and no handlers or stack values were
  // left in the caller's block.
  EXPECT_EQ(B.Bytes, Before);
  // The frame bounds the trial: a loop that would overflow later passes.
  tBlock Loop({{OP_PUSH, V, 1}, {OP_CALL, V, 0}}, 4);
  EXPECT_EQ(tVMThread::CheckProgram(Loop.Bytes.data(), Loop.CodeSize, Loop.Size(), 0, 2), "");
  // PUSH and CALL each use one cell, so two rounds fill all four and the PUSH at instruction 0
  // overflows on the fifth step. A frame of 2 ends long before that.
  EXPECT_EQ(tVMThread::CheckProgram(Loop.Bytes.data(), Loop.CodeSize, Loop.Size(), 0, 20), "Stack overflow at IP=0");
}

TEST_F(VMTest, CodeLargerThanItsBlockIsFatal) {
  tBlock B({{OP_NOP}, {OP_NOP}, {OP_HLT}});
  // The code size is one byte more than the block, the smallest excess that has to be refused.
  ExpectFatal([&] { VM->SetCodeSegment(B.Bytes.data(), B.Size() + 1, B.Size()); }, "The code does not fit its block");
}

}  // namespace
