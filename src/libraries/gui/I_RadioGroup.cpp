/*
 * Keeps its buttons exclusive: the first child starts checked, and each later Check of a child
 * comes back through Changed.
 */
#include "I_RadioGroup.h"

#include "I_RadioButton.h"
#include "R_Colors.h"

Q_DEFINE_CLASS(tGUIRadioGroup, tGUIBorderPanel)

void tGUIRadioGroup::Init(const std::string& Param) {
  tGUIBorderPanel::Init(Param);
  SetupPanel(12, PRIM_POLYGON, "interface\\shaders\\radiogroup.shader");
  SetFont("\"Times New Roman\" 8 14 I U");
}

void tGUIRadioGroup::Changed(tGUIRadioButton* RadioButton) {
  for (int32_t I = 1; I <= GetChildsNumber(); ++I) {
    tGUIAtom* Child = GetChild(I);
    if (Child != RadioButton && Child->DynamicCast("tGUIRadioButton")) static_cast<tGUIRadioButton*>(Child)->Uncheck();
  }
}

tGUIAtom* tGUIRadioGroup::AddChildAtom(tGUIAtom* Atom) {
  // The count is read before the atom joins, so 0 means it becomes the first child. A button added
  // after a child of another kind is not checked here.
  if (GetChildsNumber() == 0 && Atom->DynamicCast("tGUIRadioButton")) static_cast<tGUIRadioButton*>(Atom)->Check();
  return tGUIBorderPanel::AddChildAtom(Atom);
}

void tGUIRadioGroup::Render() {
  tGUIBorderPanel::Render();
  // Puts the middle of the text 8 pixels above the frame's top edge.
  OutTextXY(CenterTextHorizontal(FRegionTitle), Y - TitleBand / 2 - TextMiddle, FRegionTitle, &QC_AQUAMARINE);
}
