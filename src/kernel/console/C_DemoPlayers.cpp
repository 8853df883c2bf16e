#include "C_DemoPlayers.h"

#include <chrono>

#include "Globals.h"
#include "O_Console.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tDemoPlayer, tQObject)
Q_DEFINE_CLASS(tInstantDemoPlayer, tDemoPlayer)
Q_DEFINE_CLASS(tTimedDemoPlayer, tDemoPlayer)

namespace {

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double (*DemoClock)() = &MonotonicSeconds;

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
  WaitTime = DemoClock();
}

bool tTimedDemoPlayer::DemoTime() { return DemoClock() - WaitTime >= WaitDelay; }

bool tTimedDemoPlayer::ProcessCommand(const std::string& Line) {
  if (UpCaseStr(Line).rfind("WAIT", 0) == 0) {
    WaitDelay = Str2GLD(GetToken(Line, 2));
    WaitTime = DemoClock();
    return true;
  }
  Console->SendCommand(Line, true);
  return false;
}

void tDemoPlayersStack::PopAndDeallocate() {
  if (IsEmpty()) return;
  tQObject* Top = GetTop();
  RemoveItem(Top);
  tQObject::DisposeObject(Top);
}
