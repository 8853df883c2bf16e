// The console services for tests of units that register console commands and
// variables: a scope that makes the real tEngineConsole the global Console and
// a real tEngineVarsManager the global EngineVars, runs command lines through
// the console and reads back the messages it shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "C_Console.h"
#include "C_VarsManager.h"

using tShownMessages = std::vector<std::pair<std::string, tConsoleMsgType>>;

// The messages a console showed since the last call, oldest first; the
// console forgets them.
tShownMessages TakeMessagesOf(tEngineConsole& C);
// Their texts.
std::vector<std::string> TakeShownOf(tEngineConsole& C);

class tScopedTestVars {
public:
  tScopedTestVars();
  ~tScopedTestVars();
  tScopedTestVars(const tScopedTestVars&) = delete;
  tScopedTestVars& operator=(const tScopedTestVars&) = delete;
  tEngineVarsManager& operator*() const { return *Vars; }
  tEngineVarsManager* operator->() const { return Vars; }
  tEngineConsole& TheConsole() const { return *Con; }

  // Sends the command line "Name Params" to the console, as a typed line is sent.
  void Run(const std::string& Name, const std::string& Params) const;
  // The messages shown since the last call, oldest first, and forgets them.
  tShownMessages TakeMessages() const;
  // The texts of TakeMessages.
  std::vector<std::string> TakeShown() const;

private:
  tEngineConsole* Con;
  tEngineVarsManager* Vars;
};
