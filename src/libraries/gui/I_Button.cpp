#include "I_Button.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_Viewport.h"

Q_DEFINE_CLASS(tGUIButton, tGUIPanel)

void tGUIButton::Init(const std::string& Param) {
  tGUIPanel::Init(Param);
  SetBevelRadius(2);
  HeightFactor = 600.0f / static_cast<float>(Engine->Viewport->GetViewportHeight());
}
