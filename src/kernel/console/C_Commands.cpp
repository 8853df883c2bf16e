/*
 * Implements console commands, aliases, the queue of deferred lines and the message and command
 * histories. Names are stored in upper case and looked up the same way, so case does not matter.
 * The queue and both histories are 1-based rings filled downwards from the top index, with Head at
 * the next slot to write. An alias and ProcessQueue both hand their text to Console->SendCommand.
 */
#include "C_Commands.h"

#include <algorithm>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Q_Exceptions.h"
#include "Utils.h"

Q_DEFINE_CLASS(tConsoleCommand, tQObject)
Q_DEFINE_CLASS(tAliasCommand, tConsoleCommand)
Q_DEFINE_CLASS(tCommandsQueue, tQObject)
Q_DEFINE_CLASS(tMessagesHistory, tConsoleMessagesHistory)
Q_DEFINE_CLASS(tCommandsHistory, tConsoleCommandsHistory)

int32_t InsideAlias = 0;

namespace {

// The index below I in a 1-based ring of Size entries.
int32_t RingDown(int32_t I, int32_t Size) { return I == 1 ? Size : I - 1; }

}  // namespace

void tConsoleCommand::Init(const std::string& Name, tConsoleProc Proc) {
  tQObject::Init();
  CmdName = UpCaseStr(CutStr(Name));
  CmdProc = Proc;
}

void tConsoleCommand::Exec(const std::string& Params) { CmdProc(Params); }

bool tConsoleCommand::Equal(const tConsoleProc& Proc) const { return CmdProc.SameRoutine(Proc); }

void tAliasCommand::Init(const std::string& Name, const std::string& CommandLine) {
  // The base gets an empty procedure, as the alias overrides Exec and never calls CmdProc.
  tConsoleCommand::Init(Name, tConsoleProc());
  AliasCommand = CutStr(CommandLine);
}

void tAliasCommand::Exec(const std::string&) {
  // Tested before the increment: calls entered at counts 0 to 3 run and a fifth nested one is
  // refused, which ends an alias that names itself.
  if (InsideAlias > 3) {
    Console->DisplayError("WARNING: InsideAlias>3");
    return;
  }
  ++InsideAlias;
  // Keeps the count right when the line ends in a run-time error that is caught higher up.
  struct tLeave {
    ~tLeave() { --InsideAlias; }
  } Leave;
  Console->SendCommand(AliasCommand, true);
}

tConsoleCommand* tCommandsList::FindCommand(const std::string& Name) const {
  const std::string Upper = UpCaseStr(Name);
  return FindFirst([&](tConsoleCommand* Command) { return Command->CmdName == Upper; });
}

void tCommandsList::ShiftToFront(tConsoleCommand* Command) {
  const auto End = Items.begin() + TotalItems;
  const auto At = std::find_if(Items.begin(), End, [&](tListItem* Item) { return Item->ItemElement == Command; });
  // Moves one entry and keeps the order of the rest: with C chosen, A B C D becomes C A B D. A
  // command not in the list changes nothing.
  if (At != End) std::rotate(Items.begin(), At, At + 1);
}

void tCommandsQueue::Init() {
  tQObject::Init();
  // Equal indices mean an empty queue.
  Head = QueueSize;
  Tail = QueueSize;
}

std::string tCommandsQueue::GetString() {
  tProcScope Proc("tCommandsQueue.GetString()");
  if (IsEmpty()) Logger->Fatal("Queue is empty");
  std::string Line = Queue[Tail];
  Tail = RingDown(Tail, QueueSize);
  return Line;
}

void tCommandsQueue::PutString(const std::string& Line) {
  // One slot always stays free: a Head that reached Tail would read as empty.
  if (RingDown(Head, QueueSize) == Tail) {
    // Logged as well as shown: a refused line (a deferred "Quit", say) must leave a trace.
    const std::string Refusal = "Commands queue is full, line not queued: " + Line;
    Logger->Log(Refusal);
    Console->DisplayError(Refusal);
    return;
  }
  Queue[Head] = CutStr(Line);
  Head = RingDown(Head, QueueSize);
}

void tCommandsQueue::ProcessQueue() {
  // Runs at most one line per call; GetString has already taken it off the queue, so the command
  // may queue more lines itself.
  if (!IsEmpty()) Console->SendCommand(GetString(), true);
}

void tMessagesHistory::Init() {
  tConsoleMessagesHistory::Init();
  Clear();
}

void tMessagesHistory::Clear() {
  TotalMessages = 0;
  Head = HistorySize;
}

void tMessagesHistory::AddMessage(const tConsoleMessage& Record) {
  // Once the ring is full the count stays put and each new message overwrites the oldest.
  if (TotalMessages < HistorySize) ++TotalMessages;
  Messages[Head] = Record;
  Messages[Head].Msg = CutStr(Record.Msg);
  Head = RingDown(Head, HistorySize);
}

tConsoleMessage tMessagesHistory::GetMessage(int32_t N) {
  if (N < 1 || N > TotalMessages)
    Logger->Fatal("Illegal message number: " + Int2Str(N) + " (TotalMessages=" + Int2Str(TotalMessages) + ")");
  // Message 1 is the newest, at the slot above Head. With a size of 10 and Head at 10 after a
  // wrap, N = 1 gives (10 % 10) + 1 = 1, the slot written last.
  return Messages[((Head + N - 1) % HistorySize) + 1];
}

void tCommandsHistory::Init() {
  tConsoleCommandsHistory::Init();
  Head = HistorySize;
  Offset = 0;
  TotalCommands = 0;
  // MoveBack on an empty history reads this slot through GetCommand(0), so it must hold an empty
  // line.
  History[HistorySize].clear();
  CurrentCommand.clear();
}

void tCommandsHistory::PutCommand(const std::string& Line) {
  History[Head] = CutStr(Line);
  Head = RingDown(Head, HistorySize);
  // A new command ends browsing, so the next MoveBack returns it.
  Offset = 0;
  if (TotalCommands < HistorySize) ++TotalCommands;
}

std::string tCommandsHistory::GetCommand(int32_t N) const {
  int32_t I = Head + N;
  // Wraps past the top: with a size of 10, Head 8 and N = 3, 11 becomes (10 % 10) + 1 = 1.
  if (I > HistorySize) I = ((I - 1) % HistorySize) + 1;
  CheckRange(I, 1, HistorySize);
  return History[I];
}

std::string tCommandsHistory::MoveBack() {
  // Stops at the oldest command, which further calls keep returning.
  if (Offset != TotalCommands) ++Offset;
  return GetCommand(Offset);
}

std::string tCommandsHistory::MoveForward() {
  if (Offset != 0) --Offset;
  // Offset 0 stands for an empty input line; the slot at Head would hold the oldest command once
  // the ring is full.
  return Offset == 0 ? std::string() : GetCommand(Offset);
}
