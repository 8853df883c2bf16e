#include "C_Console.h"

#include <algorithm>

#include "C_VarsManager.h"
#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_VarsManager.h"
#include "Q_KeyCodes.h"
#include "Q_Version.h"
#include "R_Colors.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tEngineConsole, tConsole, [](tClassInfo& I) { Q_PUBLISH(I, tEngineConsole, PostInit); })

namespace {

constexpr uint8_t CmdListItemWidth = 40;

tVector4 MessageColor(tConsoleMsgType MsgType) {
  switch (MsgType) {
    case CMSG_ENGINEMESSAGE: return QC_QUENDARVIKCONSOLEEM;
    case CMSG_ERRORMESSAGE: return QC_QUENDARVIKCONSOLEERR;
    case CMSG_INFOTIP: return QC_QUENDARVIKCONSOLEIT;
  }
  return QC_RED;
}

}  // namespace

void tEngineConsole::Init() {
  tProcScope Proc("tEngineConsole.Init()");
  tConsole::Init();
  CommandsList.Init();
  DemoPlayers.Init();
  MessagesHistory = NewObject<tMessagesHistory>();
  CommandsHistory = NewObject<tCommandsHistory>();
  CommandsQueue = NewObject<tCommandsQueue>();
  TimeVisible = 0;
  for (std::string& Binding : KeyBindings) Binding.clear();
  RegisterCommand("Exec", ConsoleProc(this, &tEngineConsole::ExecConsoleConfigC));
  RegisterCommand("Quit", ConsoleProc(this, &tEngineConsole::QuitC));
  RegisterCommand("Bind", ConsoleProc(this, &tEngineConsole::BindC));
  RegisterCommand("BindList", ConsoleProc(this, &tEngineConsole::BindListC));
  RegisterCommand("UnBind", ConsoleProc(this, &tEngineConsole::UnBindC));
  RegisterCommand("UnBindAll", ConsoleProc(this, &tEngineConsole::UnBindAllC));
  RegisterCommand("PlayDemo", ConsoleProc(this, &tEngineConsole::PlayDemoC));
  RegisterCommand("Alias", ConsoleProc(this, &tEngineConsole::AliasC));
  RegisterCommand("Version", ConsoleProc(this, &tEngineConsole::VersionC));
  RegisterCommand("Copyright", ConsoleProc(this, &tEngineConsole::CopyrightC));
  RegisterCommand("Clear", ConsoleProc(this, &tEngineConsole::ClearC));
  RegisterCommand("Echo", ConsoleProc(this, &tEngineConsole::EchoC));
  RegisterCommand("ToggleConsole", ConsoleProc(this, &tEngineConsole::ToggleConsoleC));
  RegisterCommand("CmdList", ConsoleProc(this, &tEngineConsole::HelpC));
  RegisterCommand("Help", ConsoleProc(this, &tEngineConsole::HelpC));
}

void tEngineConsole::Done() {
  tQObject::DisposeObject(MessagesHistory);
  tQObject::DisposeObject(CommandsHistory);
  tQObject::DisposeObject(CommandsQueue);
  DemoPlayers.DeallocateAllItems();
  DemoPlayers.Done();
  CommandsList.DeallocateAllItems();
  CommandsList.Done();
  tConsole::Done();
}

void tEngineConsole::Tick(float DeltaSeconds) {
  CommandsQueue->ProcessQueue();
  if (tDemoPlayer* Top = DemoPlayers.GetTop()) {
    if (Top->IsPlaying())
      Top->Play();
    else
      DemoPlayers.PopAndDeallocate();
  }
  if (TimeVisible > 0) TimeVisible -= DeltaSeconds;
}

// While the newest message is visible it is drawn at the top-left corner in
// its own colour, kept in MsgColor, over a one-pixel dark shadow as the
// statistics are, so it reads on a pale sky as on the night. The open console
// view shows it as its lowest line, and its history lines stand where this
// one would: it is not drawn then.
void tEngineConsole::RenderFrame() {
  if (TimeVisible <= 0 || MessagesHistory->GetTotalMessages() == 0 || LocalHUDVisible) return;
  const tConsoleMessage Newest = MessagesHistory->GetMessage(1);
  MsgColor = Newest.MsgColor;
  Engine->Renderer->AddTextString(1, 1, Newest.Msg, &QC_BLACK);
  Engine->Renderer->AddTextString(0, 0, Newest.Msg, &MsgColor);
}

void tEngineConsole::SendKey(uint8_t Key, bool Pressed) {
  tConsole::SendKey(Key, Pressed);
  // A release read before any step saw its press ends the binding once the
  // step has run, so that a "+" variable is true for that step.
  if (!Pressed && IsKeyDownThisStep(Key))
    ReleaseAfterStep[Key] = true;
  else if (!KeyBindings[Key].empty())
    SendCommand(KeyBindings[Key], Pressed);
  // The second press of a double click comes as a code of its own, its
  // release as that of the button: that release ends the double click too.
  if (!Pressed && Key == KeyLButton && IsKeyDown(KeyLDoubleClick)) SendKey(KeyLDoubleClick, false);
  if (!Pressed && Key == KeyRButton && IsKeyDown(KeyRDoubleClick)) SendKey(KeyRDoubleClick, false);
  // The wheel reports presses only: release it at once, so a "+" variable is true for one pulse.
  if ((Key == KeyWheelUp || Key == KeyWheelDown) && Pressed) SendKey(Key, false);
}

void tEngineConsole::StepEnded() {
  tConsole::StepEnded();
  for (int K = 0; K < 256; ++K) {
    if (!ReleaseAfterStep[K]) continue;
    ReleaseAfterStep[K] = false;
    // Pressed again since, it stays down.
    const uint8_t Key = static_cast<uint8_t>(K);
    if (!IsKeyDown(Key) && !KeyBindings[Key].empty()) SendCommand(KeyBindings[Key], false);
  }
}

int32_t tEngineConsole::FindCommandSeparator(const std::string& Line) {
  bool InQuotes = false;
  for (size_t I = 0; I < Line.size(); ++I) {
    if (Line[I] == '"') InQuotes = !InQuotes;
    if (Line[I] == ';' && !InQuotes) return static_cast<int32_t>(I + 1);
  }
  return 0;
}

// The segments run left to right in a loop, one call-trail level each in
// turn, so a line of many segments does not nest deeper than one of a single
// segment. Each level is named after the text still to run, as it stands.
void tEngineConsole::SendCommand(const std::string& Line, bool Execute) {
  std::string Remaining = Line;
  for (bool More = true; More;) {
    tProcScope Proc("tEngineConsole.SendCommand(" + Remaining + ")");
    const int32_t P = FindCommandSeparator(Remaining);
    More = P > 0;
    const std::string Command = More ? Remaining.substr(0, P - 1) : Remaining;
    Remaining = More ? Remaining.substr(P) : std::string();

    const std::string Name = UpCaseStr(GetToken(Command, 1));
    if (!Name.empty() && Name[0] == '+') {
      EngineVars->SetVar(Name.substr(1), Execute);
    } else if (Name.rfind("WAIT", 0) == 0 && Execute) {
      if (More) QueryCommand(Remaining);
      return;
    } else if (Execute) {
      RunCommand(Command, Name);
    }
  }
}

void tEngineConsole::RunCommand(const std::string& Command, const std::string& Name) {
  // The parameters follow the name where it first stands in the command as written.
  const size_t Q = UpCaseStr(Command).find(Name);
  const size_t From = (Q == std::string::npos ? 0 : Q + 1) + Name.size();
  const std::string Params = From <= Command.size() ? Command.substr(From) : std::string();
  if (tConsoleCommand* Cmd = CommandsList.FindCommand(Name)) {
    Cmd->Exec(Params);
    return;
  }
  DisplayError("Unknown command " + Name);
  // A script's line is logged too, with its place: a misspelt command in a
  // level script is shown for two seconds behind the level starting, and
  // the script reads on.
  if (const std::string Place = ReadingPlace(); !Place.empty()) Logger->Log("Unknown command " + Name + Place);
}

void tEngineConsole::QueryCommand(const std::string& Line) {
  tProcScope Proc("tEngineConsole.QueryCommand(" + Line + ")");
  CommandsQueue->PutString(Line);
}

void tEngineConsole::Bind(uint8_t Key, const std::string& Line) { KeyBindings[Key] = Line.substr(0, MaxBindingLength); }

void tEngineConsole::DisplayMessage(const std::string& Msg, tConsoleMsgType MsgType) {
  tConsoleMessage Record;
  Record.Msg = CutStr(Msg);
  Record.MsgType = MsgType;
  Record.MsgColor = MessageColor(MsgType);
  TimeVisible = MessageSeconds;
  MessagesHistory->AddMessage(Record);
}

void tEngineConsole::AddFirstCommand(tConsoleCommand* Command) {
  CommandsList.Add(Command);
  CommandsList.ShiftToFront(Command);
}

void tEngineConsole::RegisterCommand(const std::string& Name, tConsoleProc Handler) {
  if (CommandsList.FindCommand(Name)) Logger->Fatal("Duplicate command registration: " + Name);
  AddFirstCommand(NewObject<tConsoleCommand>(Name, Handler));
}

void tEngineConsole::UnRegisterCommand(const std::string& Name, tConsoleProc Handler) {
  tProcScope Proc("tEngineConsole.UnRegisterCommand(" + Name + ")");
  tConsoleCommand* Command = CommandsList.FindCommand(Name);
  if (!Command) Logger->Fatal("Command not found: " + Name);
  if (!Command->Equal(Handler)) Logger->Fatal("Class cann't unregister command it didn't register");
  CommandsList.RemoveItem(Command);
  tQObject::DisposeObject(Command);
}

void tEngineConsole::ExecConsoleConfigC(const std::string& Params) {
  tProcScope Proc("tEngineConsole.ExecConsoleConfig(" + Params + ")");
  if (Params.empty()) return DisplayInfoTip("Usage: EXEC <File Name>");
  DemoPlayers.Push(NewObject<tInstantDemoPlayer>(GetToken(Params, 1)));
}

// Ending the main loop is the engine's: until an engine runs there is nothing to stop.
void tEngineConsole::QuitC(const std::string&) {
  // The start-up script runs before the global Engine is set.
  if (!Engine) return DisplayError("Quit: no engine is running");
  Engine->RequestingExit = true;
}

void tEngineConsole::PostInit() {
  tProcScope Proc("tConsole.PostInit()");
  Logger->Guard(Engine, "Engine not found");
  Logger->Guard(Engine->Renderer, "Renderer not found");
  Engine->RegisterSubsystem(this);
}

void tEngineConsole::RefuseKeyName(const std::string& KeyName) {
  const std::string Refusal = "Unknown key name \"" + KeyName + "\"";
  DisplayError(Refusal);
  // A script's mistake is found in the log too, with its script and line.
  Logger->Log(Refusal + ReadingPlace());
}

void tEngineConsole::BindC(const std::string& Params) {
  const std::string KeyName = UpCaseStr(GetToken(Params, 1));
  const std::string Command = GetToken(Params, 2);
  if (KeyName.empty() || Command.empty()) return DisplayInfoTip("Usage: BIND <Key Name> <Command>");
  if (const uint8_t Key = FindKeyCode(KeyName))
    Bind(Key, Command);
  else
    RefuseKeyName(KeyName);
}

void tEngineConsole::BindListC(const std::string&) {
  for (int Key = 1; Key <= 255; ++Key)
    if (!KeyBindings[Key].empty()) Display(std::string(MapKeys[Key]) + " \"" + KeyBindings[Key] + "\"");
}

void tEngineConsole::UnBindC(const std::string& Params) {
  const std::string KeyName = UpCaseStr(GetToken(Params, 1));
  if (KeyName.empty()) return DisplayInfoTip("Usage: UNBIND <Key Name>");
  if (const uint8_t Key = FindKeyCode(KeyName))
    UnBind(Key);
  else
    RefuseKeyName(KeyName);
}

void tEngineConsole::UnBindAllC(const std::string&) { UnBindAll(); }

void tEngineConsole::PlayDemoC(const std::string& Params) {
  tProcScope Proc("tEngineConsole.PlayDemoC(" + Params + ")");
  if (Params.empty()) return DisplayInfoTip("Usage: PlayDemo <filename>");
  DemoPlayers.Push(NewObject<tTimedDemoPlayer>(GetToken(Params, 1)));
}

void tEngineConsole::AliasC(const std::string& Params) {
  const std::string Name = UpCaseStr(GetToken(Params, 1));
  const std::string Line = GetToken(Params, 2);
  if (Name.empty() || Line.empty()) return DisplayInfoTip("Usage: ALIAS <alias name> <command>");
  AddFirstCommand(NewObject<tAliasCommand>(Name, Line));
}

void tEngineConsole::VersionC(const std::string&) {
  const std::string Version = EngineVersion;
  const std::string Last = Version.substr(Version.rfind('.') + 1);
  std::string Mark;
  if (Last.size() == 3)
    Mark = " (Experimental)";
  else if (!IsCorrectInt(Last))
    Logger->Fatal("VersionC() cann't recognize engine version: " + Last);
  else
    Mark = Str2Int(Last) % 2 != 0 ? " (Development)" : " (Public)";
  Display(EngineVersionLine + Mark);
}

void tEngineConsole::CopyrightC(const std::string&) {
  VersionC("");
  Display(ConsoleCopyright);
  Display("");
  Display("Engine kernel, console and renderer: the Quendarvik 3D Engine developers");
  Display("Interface, sound, world and game: the Quendarvik 3D Engine developers");
}

void tEngineConsole::ClearC(const std::string&) { MessagesHistory->Clear(); }

void tEngineConsole::EchoC(const std::string& Params) { Display(Params); }

void tEngineConsole::ToggleConsoleC(const std::string&) {
  SendCommand(LocalHUDVisible ? "CloseConsole" : "AddGUI UI\\Console.gui", true);
}

void tEngineConsole::HelpC(const std::string&) {
  const size_t LineWidth = IsConsoleFontFixed() ? 120 : 40;
  std::string Line;
  for (int32_t I = 1; I <= CommandsList.GetTotalItems(); ++I) {
    tConsoleCommand* Command = CommandsList.Get(I);
    std::string Item = Command->CmdName;
    if (Command->DynamicCast("tAliasCommand")) Item += " (alias)";
    Line += Fetch(Item, CmdListItemWidth);
    if (Line.size() == LineWidth) {
      Display(Line);
      Line.clear();
    }
  }
  if (!Line.empty()) Display(Line);
  Display("   " + Int2Str(CommandsList.GetTotalItems()) + " commands registered");
}
