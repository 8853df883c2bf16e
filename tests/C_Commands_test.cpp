#include "C_Commands.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "Globals.h"
#include "TestConsole.h"
#include "Utils.h"

namespace {

// Runs each line's first token as a command of its list, with the rest as parameters.
class tListConsole : public tTestConsole {
  Q_CLASS(tListConsole, tTestConsole)
public:
  void Init() override {
    tTestConsole::Init();
    List.Init();
  }
  void Done() override {
    List.DeallocateAllItems();
    List.Done();
    tTestConsole::Done();
  }
  void SendCommand(const std::string& Line, bool) override {
    Sent.push_back(Line);
    if (tConsoleCommand* C = List.FindCommand(GetToken(Line, 1))) C->Exec(Trim(GetAllStringFromToken(Line, 2)));
  }
  tCommandsList List;
  std::vector<std::string> Sent;
};
Q_DEFINE_CLASS(tListConsole, tTestConsole)

struct tConsoleScope {
  tConsoleScope() : C(NewObject<tListConsole>()) { Console = C; }
  ~tConsoleScope() {
    Console = nullptr;
    tQObject::DisposeObject(C);
  }
  tListConsole* C;
};

TEST(Commands, AliasesNestFourDeep) {
  tConsoleScope S;
  auto Alias = [&](const char* Name, const char* Line) {
    auto* A = new tAliasCommand;
    A->Init(Name, Line);
    S.C->List.Add(A);
  };
  Alias("a1", "a2");
  Alias("a2", "a3");
  Alias("a3", "a4");
  Alias("a4", "done");
  S.C->SendCommand("a1", true);
  EXPECT_EQ(S.C->Sent, (std::vector<std::string>{"a1", "a2", "a3", "a4", "done"}));
  EXPECT_TRUE(S.C->Shown.empty());
  S.C->Sent.clear();
  Alias("a0", "a1");  // a fifth level
  S.C->SendCommand("a0", true);
  EXPECT_EQ(S.C->Sent.size(), 5u);
  EXPECT_EQ(S.C->TakeShown(), std::vector<std::string>{"WARNING: InsideAlias>3"});
  EXPECT_EQ(S.C->Shown.size(), 0u);
  Alias("self", "self");
  S.C->Sent.clear();
  S.C->SendCommand("SELF", true);
  EXPECT_EQ(S.C->Sent.size(), 5u);  // the line itself and four runs of the alias
  EXPECT_EQ(S.C->TakeShown(), std::vector<std::string>{"WARNING: InsideAlias>3"});
  EXPECT_EQ(InsideAlias, 0);
  EXPECT_EQ(S.C->List.FindCommand("Self")->CmdName, "SELF");
  EXPECT_EQ(S.C->List.FindCommand("none"), nullptr);
}

TEST(Commands, QueueRunsOneLinePerTickAndKeepsWaitingLinesWhenFull) {
  tConsoleScope S;
  auto* Q = NewObject<tCommandsQueue>();
  EXPECT_TRUE(Q->IsEmpty());
  Q->PutString("one");
  Q->PutString("two");
  Q->PutString("three");
  for (const char* Expected : {"one", "two", "three"}) {
    Q->ProcessQueue();
    EXPECT_EQ(S.C->Sent.back(), Expected);
  }
  Q->ProcessQueue();
  EXPECT_EQ(S.C->Sent.size(), 3u);
  // Ninety-nine lines wait; the hundredth is refused and nothing is lost.
  for (int I = 1; I <= 99; ++I) Q->PutString("line " + std::to_string(I));
  EXPECT_TRUE(S.C->Shown.empty());
  Q->PutString("line 100");
  EXPECT_EQ(S.C->TakeShown(), std::vector<std::string>{"Commands queue is full, line not queued: line 100"});
  for (int I = 1; I <= 99; ++I) EXPECT_EQ(Q->GetString(), "line " + std::to_string(I));
  EXPECT_TRUE(Q->IsEmpty());
  const tChildResult R = RunInChild([&] { Q->GetString(); });
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_EQ(R.Err.rfind("Fatal error:\nQueue is empty\r\n", 0), 0u) << R.Err;
  tQObject::DisposeObject(Q);
}

TEST(Commands, MessagesHistoryKeepsTheNewestHundred) {
  auto* H = NewObject<tMessagesHistory>();
  EXPECT_EQ(H->GetTotalMessages(), 0);
  for (int I = 1; I <= 101; ++I) H->AddMessage({"m" + std::to_string(I), CMSG_INFOTIP, {1, 1, 1, 1}});
  EXPECT_EQ(H->GetTotalMessages(), 100);
  EXPECT_EQ(H->GetMessage(1).Msg, "m101");
  EXPECT_EQ(H->GetMessage(100).Msg, "m2");
  EXPECT_EQ(H->GetMessage(1).MsgType, CMSG_INFOTIP);
  for (int N : {0, 101}) {
    const tChildResult R = RunInChild([&] { H->GetMessage(N); });
    EXPECT_EQ(R.ExitCode, 255);
    EXPECT_EQ(R.Err.rfind("Fatal error:\nIllegal message number: " + std::to_string(N) + " (TotalMessages=100)\r\n", 0), 0u)
        << R.Err;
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
  for (int I = 3; I <= 11; ++I) EXPECT_EQ(H->MoveForward(), "c" + std::to_string(I));
  EXPECT_EQ(H->MoveForward(), "");
  EXPECT_EQ(H->MoveForward(), "");
  H->MoveBack();
  H->PutCommand("c12");  // typing a line ends browsing
  EXPECT_EQ(H->Offset, 0);
  EXPECT_EQ(H->MoveBack(), "c12");
  H->SetCurrentCommand("edit");
  EXPECT_EQ(H->GetCurrentCommand(), "edit");
  tQObject::DisposeObject(H);
}

}  // namespace
