/*
 * Gives the shared two-state base its check box shaders and title colours, and flips the state on
 * a press.
 */
#include "I_CheckBox.h"

#include "R_Colors.h"

Q_DEFINE_CLASS(tGUICheckBox, tGUICheckable)

void tGUICheckBox::Init(const std::string& Param) {
  tGUICheckable::Init(Param);
  SetupKind("interface\\shaders\\checkbox.shader", "interface\\shaders\\checkbox_checked.shader", QC_WHITE, QC_GRAY70);
}

void tGUICheckBox::GUI_MouseLeft(tPoint Pnt, bool KeyState) {
  tGUICheckable::GUI_MouseLeft(Pnt, KeyState);
  // The release has KeyState false and must not flip it back.
  if (KeyState) Toggle();
}
