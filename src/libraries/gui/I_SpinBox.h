// tGUISpinBox: a numeric input line with a scroller at its right edge. The
// scroller's arrows, the Up and Down keys and the wheel add or subtract one;
// an integer text stays an integer, any other text becomes a number with
// three decimals. No range is enforced. A bound variable receives the text.
#pragma once

#include <string>

#include "I_InputLine.h"

class tGUISpinBox : public tGUIInputLine {
  Q_CLASS(tGUISpinBox, tGUIInputLine)
public:
  // Digits only; the wheel is its own, not the input line's filter's.
  void Init(const std::string& Param) override;
  bool GUI_Key(uint8_t Key, bool KeyState) override;
  void GUI_Scroll(tDirection Direction) override;

  double GetValue() const { return Value; }

private:
  double Value = 0;  // the number last computed from the text
};
