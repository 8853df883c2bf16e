// Real input at the X server, as another program (or a person) makes it:
// Xlib and XTest on a connection of their own, loaded by name, since their
// headers define macros (Bool, None, Status) that clash with the test
// framework's names. Positions are window pixels of the window found (or of
// Left and Top set by hand).
#pragma once

#include <string>

class tXInput {
public:
  using tWindow = unsigned long;
  tXInput();
  ~tXInput();
  tXInput(const tXInput&) = delete;
  tXInput& operator=(const tXInput&) = delete;
  bool Ready() const { return Display != nullptr; }

  // The top-level window of that title: its place on the screen and its size.
  bool FindWindow(const std::string& Title);
  // The pointer to window pixel (X, Y).
  void MoveTo(int X, int Y);
  // Whether the pointer is at window pixel (X, Y).
  bool PointerAt(int X, int Y);
  void Button(unsigned Button, bool Down);
  // A click of the left button, its press and release sent at once.
  void Click();
  // A move onto window pixel (X, Y) and a click of the left button sent at
  // once, as a quick hand makes them: the window reads all three together.
  void MoveAndClick(int X, int Y);
  void Key(const std::string& KeysymName, bool Down);
  // Presses and releases each key at a typist's pace, so that the game runs
  // steps while each one is down.
  // Letters are typed in lower case (the console reads names in any case);
  // '"' and '_' with Shift held.
  void Type(const std::string& Text);

  int Left = 0, Top = 0;
  unsigned Width = 0, Height = 0;

private:
  template <typename T>
  void Resolve(T& Function, const char* Name);
  void* Library = nullptr;
  void* Display = nullptr;
  bool Resolved = true;
  void* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(void*) = nullptr;
  tWindow (*DefaultRoot)(void*) = nullptr;
  int (*QueryTree)(void*, tWindow, tWindow*, tWindow*, tWindow**, unsigned*) = nullptr;
  int (*FetchName)(void*, tWindow, char**) = nullptr;
  int (*Free)(void*) = nullptr;
  int (*GetGeometry)(void*, tWindow, tWindow*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*) = nullptr;
  unsigned long (*StringToKeysym)(const char*) = nullptr;
  unsigned char (*KeysymToKeycode)(void*, unsigned long) = nullptr;
  int (*Flush)(void*) = nullptr;
  int (*QueryPointer)(void*, tWindow, tWindow*, tWindow*, int*, int*, int*, int*, unsigned*) = nullptr;
  int (*FakeMotion)(void*, int, int, int, unsigned long) = nullptr;
  int (*FakeButton)(void*, unsigned, int, unsigned long) = nullptr;
  int (*FakeKey)(void*, unsigned, int, unsigned long) = nullptr;
};
