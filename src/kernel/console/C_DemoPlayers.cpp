#include "C_DemoPlayers.h"

#include <algorithm>
#include <vector>

#include "Globals.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Timer.h"
#include "Utils.h"

Q_DEFINE_CLASS(tDemoPlayer, tQObject)
Q_DEFINE_CLASS(tInstantDemoPlayer, tDemoPlayer)
Q_DEFINE_CLASS(tTimedDemoPlayer, tDemoPlayer)

namespace {

// The engine timer's system time. The start-up script runs before the global
// Engine is set; a timed script pushed then starts its clock at 0, which is
// never later than the timer's first reading, and plays from the first tick.
double EngineSystemTime() { return Engine && Engine->Timer ? Engine->Timer->GetSystemTime() : 0.0; }

// The instant players whose scripts are running, outermost first: an "Exec"
// runs the inner script inside the outer one's line.
std::vector<const tDemoPlayer*> RunningScripts;

// The players whose line is being run, outermost first.
std::vector<const tDemoPlayer*> RunningLines;

std::string RunningLinePlace(bool WholeChain) {
  if (RunningLines.empty()) return {};
  const auto Place = [](const tDemoPlayer* P) { return P->DemoFile + ", line " + Int2Str(P->LineNumber); };
  if (!WholeChain) return " in " + Place(RunningLines.back());
  std::string Chain = " in scripts run " + Int2Str(static_cast<int32_t>(RunningLines.size())) + " deep: ";
  for (const tDemoPlayer* P : RunningLines) Chain += (P == RunningLines.front() ? "" : " -> ") + Place(P);
  return Chain;
}

// A script that runs itself, directly or through others, would nest without
// end; it is refused before it is opened a second time.
void RefuseScriptRunningItself(const std::string& File) {
  if (RunningScripts.empty()) return;
  const std::string Physical = FileSystem->VirtualNameToPhysical(File);
  const auto Same = [&](const tDemoPlayer* P) { return FileSystem->VirtualNameToPhysical(P->DemoFile) == Physical; };
  const auto First = std::find_if(RunningScripts.begin(), RunningScripts.end(), Same);
  if (First == RunningScripts.end()) return;
  const tDemoPlayer* Caller = RunningScripts.back();
  std::string Message = "Exec " + File + " in " + Caller->DemoFile + ", line " + Int2Str(Caller->LineNumber) + ": ";
  if (First + 1 == RunningScripts.end()) {
    Message += "the script runs itself";
  } else {
    Message += "the script runs a script that runs it (";
    for (auto P = First; P != RunningScripts.end(); ++P) Message += (*P)->DemoFile + " -> ";
    Message += File + ")";
  }
  Logger->Fatal(Message);
}

}  // namespace

void tDemoPlayer::Init(const std::string& Params) {
  tProcScope Proc("tDemoPlayer.Init()");
  tQObject::Init();
  DemoFile = CutStr(Params);
  Logger->Guard(FileSystem, "File system not found");
  DemoStream = FileSystem->CreateFileReader(DemoFile, {RF_HALTONERRORS});
  // Read as 8-bit text, UTF-16 would run as one unknown command a character.
  if (IsUTF16Text(DemoStream->MapStream(), DemoStream->GetSize()))
    Logger->Fatal("Script " + DemoFile + " is UTF-16 text: save it as ASCII or UTF-8" + ReadingPlace());
}

void tDemoPlayer::Done() {
  DonePlain(DemoStream);
  tQObject::Done();
}

bool tDemoPlayer::IsPlaying() { return !DemoStream->Eof(); }

void tDemoPlayer::Play() {
  if (!DemoTime()) return;
  while (IsPlaying()) {
    std::string Line;
    // Read whole: a line cut to what a console line holds would run another command than the one written.
    DemoStream->ReadLongLine(Line);
    ++LineNumber;
    Line = std::string(TrimUncut(Line));
    if (Line.empty() || Line[0] == '/' || Line[0] == ';') continue;
    if (Line.size() > MaxStrLength)
      Logger->Fatal("Line " + Int2Str(LineNumber) + " of " + DemoFile + " is " + Int2Str(int32_t(Line.size())) +
                    " characters long: a console line holds at most " + Int2Str(int32_t(MaxStrLength)));
    RunningLines.push_back(this);
    struct tRun {
      ~tRun() { RunningLines.pop_back(); }
    } Run;
    const tReadingPlace Here(RunningLinePlace);
    if (ProcessCommand(Line)) break;
  }
}

void tInstantDemoPlayer::Init(const std::string& Params) {
  RefuseScriptRunningItself(CutStr(Params));
  tDemoPlayer::Init(Params);
  RunningScripts.push_back(this);
  struct tFinished {
    ~tFinished() { RunningScripts.pop_back(); }
  } Finished;
  Play();
}

bool tInstantDemoPlayer::ProcessCommand(const std::string& Line) {
  Console->SendCommand(Line, true);
  return false;
}

void tTimedDemoPlayer::Init(const std::string& Params) {
  tDemoPlayer::Init(Params);
  WaitDelay = 0;
  WaitTime = EngineSystemTime();
}

bool tTimedDemoPlayer::DemoTime() {
  if (ShotFrame >= 0) {
    if (Engine->Renderer->FramesPresented == ShotFrame) return false;
    ShotFrame = -1;
  }
  return EngineSystemTime() - WaitTime >= WaitDelay;
}

bool tTimedDemoPlayer::ProcessCommand(const std::string& Line) {
  const std::string Command = UpCaseStr(Line);
  if (Command.rfind("WAIT", 0) == 0) {
    // A bare WAIT only ends the tick's reading; a wait of no number of seconds is a mistake of the script.
    const std::string Seconds = GetToken(Line, 2);
    if (!Seconds.empty() && !IsCorrectGLD(Seconds))
      Logger->Fatal("Line " + Int2Str(LineNumber) + " of " + DemoFile + " waits \"" + Seconds +
                    "\", not a number of seconds: " + Line);
    WaitDelay = Str2GLD(Seconds);
    WaitTime = EngineSystemTime();
    return true;
  }
  Console->SendCommand(Line, true);
  // Without a render device (a console of its own) no frame is awaited.
  if (GetToken(Command, 1) == "SCREENSHOT" && Engine && Engine->Renderer) {
    ShotFrame = Engine->Renderer->FramesPresented;
    return true;
  }
  return false;
}

void tDemoPlayersStack::PopAndDeallocate() {
  if (IsEmpty()) return;
  tQObject* Top = GetTop();
  RemoveItem(Top);
  tQObject::DisposeObject(Top);
}
