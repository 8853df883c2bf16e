// Script players: tInstantDemoPlayer runs a whole script file inside its
// constructor ("Exec"); tTimedDemoPlayer plays one over the console's ticks,
// pausing at "WAIT <seconds>" lines ("PlayDemo") on the clock of the engine's
// timer. Lines are trimmed; empty
// lines and lines beginning with "/" or ";" are skipped. The console keeps its
// players on a stack and drives only the top one. A line longer than a
// console line, a WAIT of no number and a script that runs itself (through
// "Exec", directly or through other scripts) are fatal, naming the file and line.
#pragma once

#include <string>

#include "O_List.h"
#include "O_Object.h"

class tXQMLStream;

class tDemoPlayer : public tQObject {
  Q_CLASS(tDemoPlayer, tQObject)
public:
  // Opens the script; a file that cannot be opened is fatal.
  void Init(const std::string& Params) override;
  void Done() override;
  // Handles one script line; true ends this call of Play, and the next call
  // reads on from the following line.
  virtual bool ProcessCommand(const std::string& Line) = 0;
  // True when reading may go on.
  virtual bool DemoTime() { return true; }
  virtual bool IsPlaying();
  virtual void Play();

  std::string DemoFile;
  tXQMLStream* DemoStream = nullptr;  // owned
  int32_t LineNumber = 0;             // of the line read last, from 1
};

class tInstantDemoPlayer : public tDemoPlayer {
  Q_CLASS(tInstantDemoPlayer, tDemoPlayer)
public:
  // Runs every line of the file before it returns.
  void Init(const std::string& Params) override;
  bool ProcessCommand(const std::string& Line) override;
};

class tTimedDemoPlayer : public tDemoPlayer {
  Q_CLASS(tTimedDemoPlayer, tDemoPlayer)
public:
  void Init(const std::string& Params) override;
  bool DemoTime() override;
  bool ProcessCommand(const std::string& Line) override;

  double WaitDelay = 0;  // seconds to wait since WaitTime
  double WaitTime = 0;   // the engine timer's system time when the wait began
  // After a "ScreenShot" line the script goes on only once a frame has been
  // presented: the shot is taken from the next frame, which must show the
  // scene as the script had it, not as its following lines change it.
  int64_t ShotFrame = -1;  // the device's presented frames when the shot was asked; -1: none asked
};

using tDemoPlayersList = tTypedList<tDemoPlayer>;

// The top of the stack is the last item.
class tDemoPlayersStack : public tDemoPlayersList {
public:
  void Push(tDemoPlayer* Player) { Add(Player); }
  tDemoPlayer* GetTop() const { return IsEmpty() ? nullptr : Get(GetTotalItems()); }
  // Removes the top player and disposes it; nothing when empty.
  void PopAndDeallocate();
};
