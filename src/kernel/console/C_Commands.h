// The console's companions: named commands and aliases with their list, the
// ring of deferred command lines, and the rings of shown messages and typed
// lines. Every ring writes at Head and then moves Head down (1 wraps to the
// highest index), so entry 1 counted from Head is always the newest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "O_Console.h"
#include "O_List.h"

// The number of aliases running inside each other; a fifth level is refused.
extern int32_t InsideAlias;

class tConsoleCommand : public tQObject {
  Q_CLASS(tConsoleCommand, tQObject)
public:
  void Init(const std::string& Name, tConsoleProc Proc);
  virtual void Exec(const std::string& Params);
  // True when Proc is the same routine as CmdProc, whatever its object.
  virtual bool Equal(const tConsoleProc& Proc) const;

  std::string CmdName;  // upper case
  tConsoleProc CmdProc;
};

class tAliasCommand : public tConsoleCommand {
  Q_CLASS(tAliasCommand, tConsoleCommand)
public:
  void Init(const std::string& Name, const std::string& CommandLine);
  // Runs the stored line; the parameters are ignored.
  void Exec(const std::string& Params) override;

  std::string AliasCommand;
};

class tCommandsList : public tTypedList<tConsoleCommand> {
public:
  // The first command named Name in any case, from index 1; nil when none.
  tConsoleCommand* FindCommand(const std::string& Name) const;
  // Moves the command to index 1, so searches and listings see it first.
  void ShiftToFront(tConsoleCommand* Command);
};

class tCommandsQueue : public tQObject {
  Q_CLASS(tCommandsQueue, tQObject)
public:
  static constexpr int32_t QueueSize = 100;

  void Init() override;
  virtual std::string GetString();
  virtual bool IsEmpty() { return Head == Tail; }
  // Queues Line. The ring holds 99 waiting lines: a line that finds it full is
  // refused, logged and shown as a console error; the waiting ones are kept.
  virtual void PutString(const std::string& Line);
  // Runs the oldest waiting line, one per call (the console calls it once per tick).
  virtual void ProcessQueue();

  std::array<std::string, QueueSize + 1> Queue;  // 1..100
  int32_t Head = QueueSize;
  int32_t Tail = QueueSize;
};

class tMessagesHistory : public tConsoleMessagesHistory {
  Q_CLASS(tMessagesHistory, tConsoleMessagesHistory)
public:
  static constexpr int32_t HistorySize = 100;

  void Init() override;
  void Clear() override;
  void AddMessage(const tConsoleMessage& Record) override;
  // N from 1 (newest) to GetTotalMessages (oldest); any other N is fatal.
  tConsoleMessage GetMessage(int32_t N) override;
  int32_t GetTotalMessages() override { return TotalMessages; }

  std::array<tConsoleMessage, HistorySize + 1> Messages;  // 1..100
  int32_t Head = HistorySize;
  int32_t TotalMessages = 0;
};

class tCommandsHistory : public tConsoleCommandsHistory {
  Q_CLASS(tCommandsHistory, tConsoleCommandsHistory)
public:
  static constexpr int32_t HistorySize = 10;

  void Init() override;
  void PutCommand(const std::string& Line) override;
  void SetCurrentCommand(const std::string& Line) override { CurrentCommand = Line; }
  std::string GetCurrentCommand() override { return CurrentCommand; }
  std::string MoveBack() override;
  std::string MoveForward() override;
  // N = 1 is the newest line, N = 0 the slot written next.
  std::string GetCommand(int32_t N) const;

  std::array<std::string, HistorySize + 1> History;  // 1..10
  int32_t TotalCommands = 0;
  int32_t Head = HistorySize;
  int32_t Offset = 0;  // 0: not browsing
  std::string CurrentCommand;
};
