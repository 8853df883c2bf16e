#include "O_Console.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the base class asks of the implementation.
class tRecordingConsole : public tConsole {
  Q_CLASS(tRecordingConsole, tConsole)
public:
  void Tick(float) override {}
  void RenderFrame() override {}
  void SendCommand(const std::string&, bool) override {}
  void QueryCommand(const std::string&) override {}
  void Bind(uint8_t, const std::string&) override {}
  void UnBind(uint8_t Key) override { Unbound.push_back(Key); }
  void DisplayMessage(const std::string& Msg, tConsoleMsgType Type) override { Shown.push_back({Msg, Type}); }
  void RegisterCommand(const std::string&, tConsoleProc) override {}
  void UnRegisterCommand(const std::string&, tConsoleProc) override {}
  tConsoleMessagesHistory* GetMessagesHistory() override { return nullptr; }
  tConsoleCommandsHistory* GetCommandsHistory() override { return nullptr; }

  std::vector<uint8_t> Unbound;
  std::vector<std::pair<std::string, tConsoleMsgType>> Shown;
};
Q_DEFINE_CLASS(tRecordingConsole, tConsole)

class tCommandOwner : public tQObject {
  Q_CLASS(tCommandOwner, tQObject)
public:
  void EchoC(const std::string& Params) { Heard += Params; }
  void OtherC(const std::string&) {}
  std::string Heard;
};
Q_DEFINE_CLASS(tCommandOwner, tQObject)

TEST(Console, BaseOperations) {
  auto* C = NewObject<tRecordingConsole>();  // builds without an engine: it does not register
  EXPECT_FALSE(C->Registered);
  EXPECT_FALSE(C->IsPlayingDemo());
  EXPECT_FALSE(C->LocalHUDVisible);

  C->Display("hi");
  C->DisplayError("hi");
  C->DisplayInfoTip("hi");
  const std::vector<std::pair<std::string, tConsoleMsgType>> Shown = {
      {"hi", CMSG_ENGINEMESSAGE}, {"hi", CMSG_ERRORMESSAGE}, {"hi", CMSG_INFOTIP}};
  EXPECT_EQ(C->Shown, Shown);

  C->UnBindAll();
  ASSERT_EQ(C->Unbound.size(), 256u);
  for (int Key = 0; Key <= 255; ++Key) EXPECT_EQ(C->Unbound[Key], Key);
  tQObject::DisposeObject(C);
}

TEST(Console, HandlersCompareByRoutine) {
  auto* A = NewObject<tCommandOwner>();
  auto* B = NewObject<tCommandOwner>();
  const tConsoleProc Echo = ConsoleProc(A, &tCommandOwner::EchoC);
  Echo(" hello");
  EXPECT_EQ(A->Heard, " hello");
  EXPECT_TRUE(Echo.SameRoutine(ConsoleProc(B, &tCommandOwner::EchoC)));
  EXPECT_FALSE(Echo.SameRoutine(ConsoleProc(A, &tCommandOwner::OtherC)));
  tQObject::DisposeObject(A);
  tQObject::DisposeObject(B);
}

}  // namespace
