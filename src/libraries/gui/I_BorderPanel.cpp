/*
 * Frames a panel with four child strips. Init runs the panel's own Init first, since
 * SetupSplitters reads the pixel size W and H, turns it into fractions of the window and has the
 * linker make each strip from a parameter string.
 */
#include "I_BorderPanel.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Viewport.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIBorderPanel, tGUIPanel)

namespace {

// A strip made by the linker from its parameters, as a child of Parent.
tGUIPanel* AddStrip(tGUIBorderPanel* Parent, const char* ClassName, const std::string& Params) {
  auto* Strip = static_cast<tGUIPanel*>(Linker->InstantiateClassByName(ClassName, Params));
  Parent->AddChildAtom(Strip);
  return Strip;
}

}  // namespace

void tGUIBorderPanel::Init(const std::string& Param) {
  tProcScope Trail(std::string(GetClass().Name) + ".Init(" + Param + ")");
  RefuseAbstract("tGUIBorderPanel");
  tGUIPanel::Init(Param);
  SetupSplitters();
}

void tGUIBorderPanel::SetupSplitters() {
  // Held as doubles so that the divisions below keep their fractions. On an 800 × 600 window
  // 0.00375 is 3 pixels, 0.008333 is 5 and 0.0025 is 2; a panel 204 pixels wide puts its right
  // strip at 200 / 800 = 0.25000.
  const double VW = Engine->Viewport->GetViewportWidth();
  const double VH = Engine->Viewport->GetViewportHeight();
  const std::string StripH = GLD2Str((H - 7) / VH, 5);
  const std::string StripW = GLD2Str((W - 8) / VW, 5);
  LeftV = AddStrip(this, "tGUIVerticalSplitter", "0.00375 0.008333 0.0025 " + StripH + " VSplitter");
  RightV = AddStrip(this, "tGUIVerticalSplitter", GLD2Str((W - 4) / VW, 5) + " 0.008333 0.0025 " + StripH + " VSplitter");
  TopV = AddStrip(this, "tGUIHorizontalSplitter", "0.005 0.006666 " + StripW + " 0.003333 HSplitter");
  BottomV = AddStrip(this, "tGUIHorizontalSplitter", "0.005 " + GLD2Str((H - 4) / VH, 5) + " " + StripW + " 0.003333 HSplitter");
}
