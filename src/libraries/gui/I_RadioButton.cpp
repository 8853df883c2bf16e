/*
 * Turns either half of a click into a check and reports it to the parent group.
 */
#include "I_RadioButton.h"

#include "I_RadioGroup.h"
#include "R_Colors.h"

Q_DEFINE_CLASS(tGUIRadioButton, tGUICheckable)

void tGUIRadioButton::Init(const std::string& Param) {
  tGUICheckable::Init(Param);
  SetupKind("interface\\shaders\\radiobutton.shader", "interface\\shaders\\radiobutton_checked.shader", QC_GREEN,
            QC_GRAY80);
}

void tGUIRadioButton::GUI_MouseLeft(tPoint Pnt, bool KeyState) {
  tGUICheckable::GUI_MouseLeft(Pnt, KeyState);
  Check();
}

void tGUIRadioButton::Check() {
  tGUICheckable::Check();
  // Changed skips the button it is given, so this one stays checked. Without a radio group as
  // parent, no other button is touched.
  if (FParentAtom && FParentAtom->DynamicCast("tGUIRadioGroup")) static_cast<tGUIRadioGroup*>(FParentAtom)->Changed(this);
}
