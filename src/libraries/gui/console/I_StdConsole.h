// tGUIStdConsole: the drop-down console. It slides in from the top of the
// screen, shows the newest console messages, a prompt with the line being
// typed and the engine version, edits that line (with the history of earlier
// lines), sends finished lines to the console and slides away again. While it
// lives it owns the console command "CloseConsole" and keeps the console's
// LocalHUDVisible set, so "ToggleConsole" closes it instead of opening
// another; LocalHUDTakesInput stays set until it starts sliding away. Like every view it receives keys while its region is under the
// mouse, so layouts give it a large region.
#pragma once

#include <cstdint>
#include <string>

#include "I_View.h"
#include "O_Registrations.h"
#include "Q_Types.h"

class tShaderResource;
class tVertexArray;

class tGUIStdConsole : public tGUIView {
  Q_CLASS(tGUIStdConsole, tGUIView)
public:
  static constexpr int32_t ClosedPosition = 448;  // fully out of sight
  static constexpr int32_t SlideStep = 20;        // pixels per tick; open at 8
  static constexpr int32_t ShownMessages = 25;

  // A second console view while one lives is refused: it says so on the
  // console, takes nothing over and asks to be closed on its first tick.
  void Init(const std::string& Param) override;
  // Keeps the unfinished line in the commands history and gives back what Init took.
  void Done() override;
  void Update() override;
  void Render() override;
  bool IsRegionDraggable() override { return false; }
  bool IsRegionSizeable() override { return false; }
  // Edits and sends the line; every key is kept from the game (false), but
  // one that the line being sent presses ("SendKey"), which goes on to it.
  bool GUI_Key(uint8_t Key, bool KeyState) override;
  // One step of the slide; a closed console asks to be disposed.
  tGUIMessage GUI_Timer(float DeltaTime) override;

  // "CloseConsole": the console starts sliding out.
  void CloseConsoleC(const std::string& Param);

  // The longest line that may be typed: 128 characters per 1024 pixels of the
  // configured screen width, and never more than a console line holds (255).
  static int32_t MaxLineLength();

  int32_t GetPosition() const { return C_Position; }
  bool IsRefused() const { return Refused; }

private:
  // Takes the line out of the view, then stores, echoes and runs it.
  void SendLine();

  tShaderResource* ConsoleShader = nullptr;
  tVertexArray* ConsoleGeometry = nullptr;
  tVertexArray* TextBarGeometry = nullptr;
  tShaderResource* TextBarShader = nullptr;
  tMatrix4 CT = {};
  int32_t C_Position = ClosedPosition;
  bool Refused = false;
  tRegistrations Registrations;
};
