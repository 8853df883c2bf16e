/*
 * Checks the console's message kinds and key bindings, and how handlers made from an object and a
 * method are called and compared.
 */
#include "O_Console.h"

#include <gtest/gtest.h>

#include <string>

#include "TestConsole.h"

namespace {

class tCommandOwner : public tQObject {
  Q_CLASS(tCommandOwner, tQObject)
public:
  // Appends instead of assigning, so a handler called twice would show in Heard.
  void EchoC(const std::string& Params) { Heard += Params; }
  void OtherC(const std::string&) {}
  std::string Heard;
};
Q_DEFINE_CLASS(tCommandOwner, tQObject)

TEST(Console, BaseOperations) {
  tScopedTestVars Vars;  // the console builds without an engine: it does not register
  tEngineConsole& C = Vars.TheConsole();
  EXPECT_FALSE(C.Registered);
  EXPECT_FALSE(C.IsPlayingDemo());
  EXPECT_FALSE(C.LocalHUDVisible);

  C.Display("hi");
  C.DisplayError("hi");
  C.DisplayInfoTip("hi");
  // The text is the same three times, so only the kind and the order tell the messages apart.
  EXPECT_EQ(Vars.TakeMessages(), (tShownMessages{{"hi", CMSG_ENGINEMESSAGE}, {"hi", CMSG_ERRORMESSAGE}, {"hi", CMSG_INFOTIP}}));

  // Key is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int Key = 0; Key <= 255; ++Key) C.Bind(static_cast<uint8_t>(Key), "Echo " + std::to_string(Key));
  C.UnBindAll();
  for (int Key = 0; Key <= 255; ++Key) EXPECT_EQ(C.KeyBindings[Key], "") << Key;
}

TEST(Console, HandlersCompareByRoutine) {
  auto* A = NewObject<tCommandOwner>();
  auto* B = NewObject<tCommandOwner>();
  const tConsoleProc Echo = ConsoleProc(A, &tCommandOwner::EchoC);
  Echo(" hello");
  EXPECT_EQ(A->Heard, " hello");
  // The object is left out of the comparison: the same method on A and B matches, while another
  // method on A doesn't.
  EXPECT_TRUE(Echo.SameRoutine(ConsoleProc(B, &tCommandOwner::EchoC)));
  EXPECT_FALSE(Echo.SameRoutine(ConsoleProc(A, &tCommandOwner::OtherC)));
  tQObject::DisposeObject(A);
  tQObject::DisposeObject(B);
}

}  // namespace
