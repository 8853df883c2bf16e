/*
 * Runs the panel's Init, then sets the bevel radius to 2.
 */
#include "I_Button.h"

#include "Globals.h"
#include "O_Engine.h"

Q_DEFINE_CLASS(tGUIButton, tGUIPanel)

void tGUIButton::Init(const std::string& Param) {
  tGUIPanel::Init(Param);
  SetBevelRadius(2);
}
