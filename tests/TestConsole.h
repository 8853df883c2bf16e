// The console services for tests of units that run before the real console:
// a console that keeps its registered commands and the messages it shows, and
// a scope that makes it the global Console together with a real
// tEngineVarsManager as the global EngineVars.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "C_VarsManager.h"
#include "O_Console.h"

class tTestConsole : public tConsole {
  Q_CLASS(tTestConsole, tConsole)
public:
  void Tick(float) override {}
  void RenderFrame() override {}
  void SendCommand(const std::string&, bool) override {}
  void QueryCommand(const std::string&) override {}
  void Bind(uint8_t, const std::string&) override {}
  void UnBind(uint8_t) override {}
  void DisplayMessage(const std::string& Msg, tConsoleMsgType Type) override { Shown.push_back({Msg, Type}); }
  void RegisterCommand(const std::string& Name, tConsoleProc Handler) override;
  void UnRegisterCommand(const std::string& Name, tConsoleProc) override;
  tConsoleMessagesHistory* GetMessagesHistory() override { return nullptr; }
  tConsoleCommandsHistory* GetCommandsHistory() override { return nullptr; }

  // Runs the command registered under Name (in any case) with Params.
  void Run(const std::string& Name, const std::string& Params);
  // The texts shown since the last call, and forgets them.
  std::vector<std::string> TakeShown();

  std::vector<std::pair<std::string, tConsoleProc>> Commands;  // in order of registration
  std::vector<std::pair<std::string, tConsoleMsgType>> Shown;
};

// Makes a tTestConsole the global Console and a tEngineVarsManager the global
// EngineVars for the lifetime of the scope.
class tScopedTestVars {
public:
  tScopedTestVars();
  ~tScopedTestVars();
  tScopedTestVars(const tScopedTestVars&) = delete;
  tScopedTestVars& operator=(const tScopedTestVars&) = delete;
  tEngineVarsManager& operator*() const { return *Vars; }
  tEngineVarsManager* operator->() const { return Vars; }
  tTestConsole& TestConsole() const { return *Con; }

private:
  tTestConsole* Con;
  tEngineVarsManager* Vars;
};
