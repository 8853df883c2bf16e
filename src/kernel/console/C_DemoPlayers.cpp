#include "C_DemoPlayers.h"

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

}  // namespace

void tDemoPlayer::Init(const std::string& Params) {
  tProcScope Proc("tDemoPlayer.Init()");
  tQObject::Init();
  DemoFile = CutStr(Params);
  Logger->Guard(FileSystem, "File system not found");
  DemoStream = FileSystem->CreateFileReader(DemoFile, {RF_HALTONERRORS});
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
    DemoStream->ReadLine(Line);
    Line = Trim(Line);
    if (Line.empty() || Line[0] == '/' || Line[0] == ';') continue;
    if (ProcessCommand(Line)) break;
  }
}

void tInstantDemoPlayer::Init(const std::string& Params) {
  tDemoPlayer::Init(Params);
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
    WaitDelay = Str2GLD(GetToken(Line, 2));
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
