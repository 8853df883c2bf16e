#include "TestConsole.h"

#include <gtest/gtest.h>

#include "Globals.h"
#include "Utils.h"

Q_DEFINE_CLASS(tTestConsole, tConsole)

void tTestConsole::RegisterCommand(const std::string& Name, tConsoleProc Handler) {
  Commands.push_back({UpCaseStr(Name), Handler});
}

void tTestConsole::UnRegisterCommand(const std::string& Name, tConsoleProc) {
  std::erase_if(Commands, [&](const auto& C) { return C.first == UpCaseStr(Name); });
}

void tTestConsole::Run(const std::string& Name, const std::string& Params) {
  for (const auto& [CmdName, Proc] : Commands)
    if (CmdName == UpCaseStr(Name)) return Proc(Params);
  ADD_FAILURE() << "no command " << Name;
}

std::vector<std::string> tTestConsole::TakeShown() {
  std::vector<std::string> Texts;
  for (const auto& [Msg, Type] : Shown) Texts.push_back(Msg);
  Shown.clear();
  return Texts;
}

tScopedTestVars::tScopedTestVars() : Con(NewObject<tTestConsole>()) {
  Console = Con;
  Vars = NewObject<tEngineVarsManager>();
  EngineVars = Vars;
}

tScopedTestVars::~tScopedTestVars() {
  EngineVars = nullptr;
  tQObject::DisposeObject(Vars);
  Console = nullptr;
  tQObject::DisposeObject(Con);
}
