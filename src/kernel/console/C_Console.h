// tEngineConsole: the engine's command interpreter behind the global Console
// and the last input device of the key road. It keeps the 256 key bindings,
// the command list, the queue, the stack of script players and the two
// histories.
//
// The path of a command line to the variable it sets:
//   key press -> WindowProcedure (WinViewport) -> the viewport's input device,
//   this console: SendKey stores the key state and sends the key's binding
//   with SendCommand(binding, pressed) (a release read before any step saw
//   its press waits for the step's end, StepEnded); a script line (Exec, PlayDemo) or a
//   queued line (QueryCommand) is sent to SendCommand the same way.
//   SendCommand splits the line at each ";" outside double quotes and takes
//   each segment by its first token: "+Name" sets boolean variable NAME to
//   the key state (EngineVars->SetVar); "WAIT" queues the rest of the line for
//   a later tick; any other name runs its registered command or alias with the
//   text after the name (on a key's release only "+" segments act), e.g.
//   "Set" -> tEngineVarsManager::SetVarC -> SetVarString -> SetVar, which
//   writes the field bound to the variable.
#pragma once

#include <array>

#include "C_Commands.h"
#include "C_DemoPlayers.h"
#include "O_Console.h"

class tEngineConsole : public tConsole {
  Q_CLASS(tEngineConsole, tConsole)
public:
  static constexpr size_t MaxBindingLength = 80;
  static constexpr float MessageSeconds = 2.0f;

  void Init() override;
  void Done() override;
  // Published: once start-up has made the devices, the console becomes a subsystem.
  void PostInit();

  void Tick(float DeltaSeconds) override;
  void RenderFrame() override;
  void SendKey(uint8_t Key, bool Pressed) override;
  // Also sends the releases that waited for the step to end.
  void StepEnded() override;
  void SendCommand(const std::string& Line, bool Execute) override;
  void QueryCommand(const std::string& Line) override;
  void Bind(uint8_t Key, const std::string& Line) override;
  void UnBind(uint8_t Key) override { KeyBindings[Key].clear(); }
  void DisplayMessage(const std::string& Msg, tConsoleMsgType MsgType) override;
  void RegisterCommand(const std::string& Name, tConsoleProc Handler) override;
  void UnRegisterCommand(const std::string& Name, tConsoleProc Handler) override;
  tConsoleMessagesHistory* GetMessagesHistory() override { return MessagesHistory; }
  tConsoleCommandsHistory* GetCommandsHistory() override { return CommandsHistory; }

  // The 1-based position of the first ";" outside double quotes; 0 when none.
  static int32_t FindCommandSeparator(const std::string& Line);

  // Built-in commands.
  void ExecConsoleConfigC(const std::string& Params);
  void QuitC(const std::string& Params);
  void BindC(const std::string& Params);
  void BindListC(const std::string& Params);
  void UnBindC(const std::string& Params);
  void UnBindAllC(const std::string& Params);
  void PlayDemoC(const std::string& Params);
  void AliasC(const std::string& Params);
  void VersionC(const std::string& Params);
  void CopyrightC(const std::string& Params);
  void ClearC(const std::string& Params);
  void EchoC(const std::string& Params);
  void ToggleConsoleC(const std::string& Params);
  void HelpC(const std::string& Params);

  std::array<std::string, 256> KeyBindings;
  std::array<bool, 256> ReleaseAfterStep = {};  // released before any step saw the press
  tCommandsList CommandsList;
  tDemoPlayersStack DemoPlayers;
  tCommandsQueue* CommandsQueue = nullptr;
  tMessagesHistory* MessagesHistory = nullptr;
  tCommandsHistory* CommandsHistory = nullptr;
  float TimeVisible = 0;
  tVector4 MsgColor = {0, 0, 0, 0};

private:
  // "Unknown key name" of Bind or UnBind: on the console, and in the log with the line that named it.
  void RefuseKeyName(const std::string& KeyName);
  // Runs the command Name (token 1 of Command, upper case) with the text after it.
  void RunCommand(const std::string& Command, const std::string& Name);
  void AddFirstCommand(tConsoleCommand* Command);  // searches see it first
};
