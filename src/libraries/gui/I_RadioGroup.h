// tGUIRadioGroup: a framed panel holding radio buttons, of which it keeps one
// checked: when one is checked it unchecks the others (and so sets their
// variables false). Its title stands above its frame in its own font.
#pragma once

#include <string>

#include "I_BorderPanel.h"

class tGUIRadioButton;

class tGUIRadioGroup : public tGUIBorderPanel {
  Q_CLASS(tGUIRadioGroup, tGUIBorderPanel)
public:
  void Init(const std::string& Param) override;
  // Unchecks every radio button child but RadioButton.
  virtual void Changed(tGUIRadioButton* RadioButton);
  // A radio button added to a group with no children yet is checked.
  tGUIAtom* AddChildAtom(tGUIAtom* Atom) override;
  // The panel, then the title in a band of TitleBand pixels over the frame's
  // top edge, which would cut a title drawn inside.
  void Render() override;
  static constexpr int32_t TitleBand = 16;
};
