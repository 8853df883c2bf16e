/*
 * Drives the console's aliases, its queue of waiting lines and its two histories, checking order,
 * capacity and the behaviour at each limit. The alias and queue tests run commands through a real
 * console published as the global one, then compare the messages it showed. Reading those messages
 * also consumes them, so each check sees just what happened since the one before. The history
 * tests need no console and work on the objects directly.
 */
#include "C_Commands.h"

#include <gtest/gtest.h>

#include "C_Console.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "Utils.h"
#include "TestConsole.h"

namespace {

// The real console as the global Console, for the commands it runs.
struct tConsoleScope {
  tConsoleScope() : C(NewObject<tEngineConsole>()) { Console = C; }
  // The global is cleared before the disposal, so it never points at a disposed console.
  ~tConsoleScope() {
    Console = nullptr;
    tQObject::DisposeObject(C);
  }
  // Messages shown since the last call, oldest first.
  std::vector<std::string> Shown() { return TakeShownOf(*C); }
  tEngineConsole* C;
};

using tLines = std::vector<std::string>;

TEST(Commands, AliasesNestFourDeep) {
  tConsoleScope S;
  S.C->SendCommand("alias a1 a2;alias a2 a3;alias a3 a4;alias a4 \"echo done\"", true);
  S.C->SendCommand("a1", true);
  EXPECT_EQ(S.Shown(), tLines{"done"});
  // a0, a1, a2 and a3 use up the four levels, so a4 is refused and its echo never runs: the
  // warning is the sole message.
  S.C->SendCommand("alias a0 a1;a0", true);  // a fifth level
  EXPECT_EQ(S.Shown(), tLines{"WARNING: InsideAlias>3"});
  S.C->SendCommand("alias self \"echo s;self\";SELF", true);
  EXPECT_EQ(S.Shown(), (tLines{"s", "s", "s", "s", "WARNING: InsideAlias>3"}));
  // The depth must be back at 0 even after a refusal, or later aliases would start with fewer
  // levels left.
  EXPECT_EQ(InsideAlias, 0);
  EXPECT_EQ(S.C->CommandsList.FindCommand("Self")->CmdName, "SELF");
  EXPECT_EQ(S.C->CommandsList.FindCommand("none"), nullptr);
}

TEST(Commands, QueueRunsOneLinePerTickAndKeepsWaitingLinesWhenFull) {
  tConsoleScope S;
  auto* Q = NewObject<tCommandsQueue>();
  EXPECT_TRUE(Q->IsEmpty());
  Q->PutString("echo one");
  Q->PutString("echo two");
  Q->PutString("echo three");
  for (const char* Expected : {"one", "two", "three"}) {
    Q->ProcessQueue();
    EXPECT_EQ(S.Shown(), tLines{Expected});
  }
  // Processing an empty queue does nothing, while GetString on one is fatal, as checked below.
  Q->ProcessQueue();
  EXPECT_EQ(S.Shown(), tLines{});
  // Ninety-nine lines wait; the hundredth is refused and nothing is lost.
  for (int I = 1; I <= 99; ++I) Q->PutString("line " + std::to_string(I));
  EXPECT_EQ(S.Shown(), tLines{});
  Q->PutString("line 100");
  EXPECT_EQ(S.Shown(), tLines{"Commands queue is full, line not queued: line 100"});
  // GetString takes the lines out without running them, which shows that the refused line changed
  // neither content nor order.
  for (int I = 1; I <= 99; ++I) EXPECT_EQ(Q->GetString(), "line " + std::to_string(I));
  EXPECT_TRUE(Q->IsEmpty());
  ExpectFatal([&] { Q->GetString(); }, "Fatal error:\nQueue is empty\r\n");
  tQObject::DisposeObject(Q);
}

TEST(Commands, MessagesHistoryKeepsTheNewestHundred) {
  auto* H = NewObject<tMessagesHistory>();
  EXPECT_EQ(H->GetTotalMessages(), 0);
  for (int I = 1; I <= 101; ++I) H->AddMessage({"m" + std::to_string(I), CMSG_INFOTIP, {1, 1, 1, 1}});
  EXPECT_EQ(H->GetTotalMessages(), 100);
  // Numbers count back from the newest: with 101 added, number N is m(102 - N), so 100 gives m2
  // and m1 is gone.
  EXPECT_EQ(H->GetMessage(1).Msg, "m101");
  EXPECT_EQ(H->GetMessage(100).Msg, "m2");
  EXPECT_EQ(H->GetMessage(1).MsgType, CMSG_INFOTIP);
  for (size_t Row = 0; int N : {0, 101}) {
    ExpectFatal([&] { H->GetMessage(N); },
                "Fatal error:\nIllegal message number: " + std::to_string(N) + " (TotalMessages=100)\r\n", "",
                AtRow(Row++));
  }
  H->Clear();
  EXPECT_EQ(H->GetTotalMessages(), 0);
  H->AddMessage({"again", CMSG_ENGINEMESSAGE, {}});
  EXPECT_EQ(H->GetMessage(1).Msg, "again");
  tQObject::DisposeObject(H);
}

TEST(Commands, CommandsHistoryBrowsesTheLastTen) {
  auto* H = NewObject<tCommandsHistory>();
  EXPECT_EQ(H->MoveBack(), "");  // empty: the slot written next
  EXPECT_EQ(H->MoveForward(), "");
  for (int I = 1; I <= 11; ++I) H->PutCommand("c" + std::to_string(I));
  EXPECT_EQ(H->TotalCommands, 10);
  for (int I = 11; I >= 2; --I) EXPECT_EQ(H->MoveBack(), "c" + std::to_string(I));
  EXPECT_EQ(H->MoveBack(), "c2");  // stays at the oldest kept line
  // Browsing stands at c2, so the first step forward gives c3; a step past c11 gives the empty
  // text.
  for (int I = 3; I <= 11; ++I) EXPECT_EQ(H->MoveForward(), "c" + std::to_string(I));
  EXPECT_EQ(H->MoveForward(), "");
  EXPECT_EQ(H->MoveForward(), "");
  // Moves off the end first, so that the zero Offset below is PutCommand's doing.
  H->MoveBack();
  H->PutCommand("c12");  // typing a line ends browsing
  EXPECT_EQ(H->Offset, 0);
  EXPECT_EQ(H->MoveBack(), "c12");
  H->SetCurrentCommand("edit");
  EXPECT_EQ(H->GetCurrentCommand(), "edit");
  tQObject::DisposeObject(H);
}

}  // namespace
