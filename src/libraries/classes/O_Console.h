// tExec: an input device that executes command lines. tConsole, behind the
// global Console, adds the key bindings, the named commands other objects
// register (and take back in their Done), and the message and command
// histories the console view shows. Abstract: the engine kernel implements them.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"
#include "O_SubSystem.h"
#include "Q_Types.h"

enum tConsoleMsgType : int32_t { CMSG_ENGINEMESSAGE = 0, CMSG_ERRORMESSAGE = 1, CMSG_INFOTIP = 2 };

// A shown message: text, type and RGBA colour.
struct tConsoleMessage {
  std::string Msg;
  tConsoleMsgType MsgType = CMSG_ENGINEMESSAGE;
  tVector4 MsgColor = {0, 0, 0, 0};
};

// A console command handler: an operation of an object, taking the parameter
// text. Two handlers are the same routine when their operations are equal,
// whatever object they are bound to.
struct tConsoleProc {
  using tMethod = void (tQObject::*)(const std::string& Params);

  tQObject* Obj = nullptr;
  tMethod Method = nullptr;

  void operator()(const std::string& Params) const { (Obj->*Method)(Params); }
  bool SameRoutine(const tConsoleProc& Other) const { return Method == Other.Method; }
};

// The handler Method of Obj, for RegisterCommand.
template <class T>
tConsoleProc ConsoleProc(T* Obj, void (T::*Method)(const std::string&)) {
  return {Obj, static_cast<tConsoleProc::tMethod>(Method)};
}

class tConsoleMessagesHistory : public tQObject {
  Q_CLASS(tConsoleMessagesHistory, tQObject)
public:
  virtual void Clear() = 0;
  virtual void AddMessage(const tConsoleMessage& Record) = 0;
  virtual tConsoleMessage GetMessage(int32_t N) = 0;
  virtual int32_t GetTotalMessages() = 0;
};

class tConsoleCommandsHistory : public tQObject {
  Q_CLASS(tConsoleCommandsHistory, tQObject)
public:
  virtual void PutCommand(const std::string& Line) = 0;
  virtual void SetCurrentCommand(const std::string& Line) = 0;
  virtual std::string GetCurrentCommand() = 0;
  // Browse towards older (Back) or newer (Forward) lines; the line reached.
  virtual std::string MoveBack() = 0;
  virtual std::string MoveForward() = 0;
};

class tExec : public tInputDevice {
  Q_CLASS(tExec, tInputDevice)
public:
  // An input device that does not register itself as a subsystem.
  void Init() override;
  // Runs a command line now; only an executable line runs its commands.
  virtual void SendCommand(const std::string& Line, bool Execute) = 0;
  // Puts a command line in the queue, to run on a later tick.
  virtual void QueryCommand(const std::string& Line) = 0;
};

class tConsole : public tExec {
  Q_CLASS(tConsole, tExec)
public:
  void Init() override;
  virtual void Display(const std::string& Msg) { DisplayMessage(Msg, CMSG_ENGINEMESSAGE); }
  virtual void DisplayError(const std::string& Msg) { DisplayMessage(Msg, CMSG_ERRORMESSAGE); }
  virtual void DisplayInfoTip(const std::string& Msg) { DisplayMessage(Msg, CMSG_INFOTIP); }
  // Unbinds every key code, 0 included.
  virtual void UnBindAll();
  virtual bool IsPlayingDemo() { return PlayingDemo; }
  virtual void Bind(uint8_t Key, const std::string& Line) = 0;
  virtual void UnBind(uint8_t Key) = 0;
  virtual void DisplayMessage(const std::string& Msg, tConsoleMsgType MsgType) = 0;
  virtual void RegisterCommand(const std::string& Name, tConsoleProc Handler) = 0;
  virtual void UnRegisterCommand(const std::string& Name, tConsoleProc Handler) = 0;
  virtual tConsoleMessagesHistory* GetMessagesHistory() = 0;
  virtual tConsoleCommandsHistory* GetCommandsHistory() = 0;

  bool PlayingDemo = false;
  bool LocalHUDVisible = false;
  // Set while the console view is down and not sliding away: it has the keys
  // and the mouse, and the game's own readers (the aircraft) leave them.
  bool LocalHUDTakesInput = false;
};
