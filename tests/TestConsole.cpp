/*
 * Makes a real console and variables manager the globals for as long as a scope lives, and empties
 * the console's history into plain vectors. The scope's reading methods hand their own console to
 * the free functions, so a message taken through one of them is gone for the others.
 */
#include "TestConsole.h"

#include "Globals.h"

tScopedTestVars::tScopedTestVars() : Con(NewObject<tEngineConsole>()) {
  Console = Con;
  Vars = NewObject<tEngineVarsManager>();
  EngineVars = Vars;
}

tScopedTestVars::~tScopedTestVars() {
  // Teardown runs in the reverse order of the constructor, with each global cleared before its
  // object goes.
  EngineVars = nullptr;
  tQObject::DisposeObject(Vars);
  Console = nullptr;
  tQObject::DisposeObject(Con);
}

void tScopedTestVars::Run(const std::string& Name, const std::string& Params) const {
  Con->SendCommand(Name + " " + Params, true);
}

tShownMessages TakeMessagesOf(tEngineConsole& C) {
  tShownMessages Shown;
  tConsoleMessagesHistory* History = C.GetMessagesHistory();
  // Message 1 is the newest, so counting down gives oldest first: three messages are read as 3, 2,
  // 1.
  for (int32_t N = History->GetTotalMessages(); N >= 1; --N) {
    const tConsoleMessage Message = History->GetMessage(N);
    Shown.push_back({Message.Msg, Message.MsgType});
  }
  History->Clear();
  return Shown;
}

std::vector<std::string> TakeShownOf(tEngineConsole& C) {
  std::vector<std::string> Texts;
  for (const auto& [Msg, Type] : TakeMessagesOf(C)) Texts.push_back(Msg);
  return Texts;
}

tShownMessages tScopedTestVars::TakeMessages() const { return TakeMessagesOf(*Con); }

std::vector<std::string> tScopedTestVars::TakeShown() const {
  return TakeShownOf(*Con);
}
