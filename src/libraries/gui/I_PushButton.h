// tGUIPushButton: a button that clicks when pressed, holds the mouse capture
// while pushed and runs its bound console commands when released over itself.
// It shows one of three shaders: pushed, under the mouse, or normal.
#pragma once

#include <string>

#include "I_Button.h"

class tGUIPushButton : public tGUIButton {
  Q_CLASS(tGUIPushButton, tGUIButton)
public:
  static constexpr const char* ClickSound = "sounds\\interface\\click.wav";

  void Init(const std::string& Param) override;
  void Update() override { FillRect(X, Y, X1, Y1); }
  // The shader of the state, the rectangle, then the title.
  void Render() override;
  // A press plays the click and takes the capture; a release over the pushed
  // button queues the bound commands; every release gives the capture back.
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override;
  // The second press of a quick double click is a press like the first (its release comes as the button's).
  void GUI_LDoubleClick(tPoint Pnt) override { GUI_MouseLeft(Pnt, true); }
  void GUI_CaptureChanged() override;

  bool IsPushed() const { return Pushed; }

  tShaderResource* NormalShader = nullptr;
  tShaderResource* HighlightShader = nullptr;
  tShaderResource* PushedShader = nullptr;

private:
  bool Pushed = false;
};
