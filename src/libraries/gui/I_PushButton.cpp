/*
 * Follows a button from press to release. The press takes the capture, so that the release is
 * delivered here even when the mouse has moved off the button. Losing the capture clears Pushed,
 * and a release after that runs nothing.
 */
#include "I_PushButton.h"

#include <cmath>

#include "Globals.h"
#include "O_Engine.h"
#include "O_GUIManager.h"
#include "O_Linker.h"
#include "R_Colors.h"

Q_DEFINE_CLASS(tGUIPushButton, tGUIButton)

void tGUIPushButton::Init(const std::string& Param) {
  tGUIButton::Init(Param);
  AllocateGeometry(4, PRIM_QUADS);
  NormalShader = LoadShader("interface\\shaders\\button.shader");
  HighlightShader = LoadShader("interface\\shaders\\button_selected.shader");
  PushedShader = LoadShader("interface\\shaders\\button_pushed.shader");
  SetShader(NormalShader);
  Pushed = false;
}

void tGUIPushButton::Render() {
  // Chosen anew at each draw, so the handlers only change flags; pushed wins over hovered.
  SetShader(Pushed ? PushedShader : FMouseOver ? HighlightShader : NormalShader);
  tGUIButton::Render();
  OutTextXY(CenterTextHorizontal(FRegionTitle) - 5, CenterTextVertical(), FRegionTitle, &QC_BLACK);
}

void tGUIPushButton::GUI_MouseLeft(tPoint Pnt, bool KeyState) {
  tGUIButton::GUI_MouseLeft(Pnt, KeyState);
  if (KeyState) {
    // The click is a world effect that removes itself when the sound ends.
    Linker->InstantiateClassByName("tAnnouncer", ClickSound);
    Engine->GUI->SetCapture(this);
  } else {
    // Pushed is read before the capture is given back, because GUI_CaptureChanged clears it.
    if (Contains(Pnt) && Pushed) ExecuteCommandsStack(true);
    Engine->GUI->ReleaseCapture();
  }
  Pushed = KeyState;
}

void tGUIPushButton::GUI_CaptureChanged() {
  tGUIButton::GUI_CaptureChanged();
  Pushed = false;
}
