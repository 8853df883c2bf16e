#include "I_SpinBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Globals.h"
#include "I_ListBox.h"
#include "O_OutputDevice.h"
#include "Q_KeyCodes.h"
#include "Utils.h"
#include "Validators.h"

Q_DEFINE_CLASS(tGUISpinBox, tGUIInputLine)

void tGUISpinBox::Init(const std::string& Param) {
  const std::string Text = GetToken(Param, 5);
  if (!Text.empty() && !IsCorrectGLD(Text))
    Logger->Fatal("A spin box's text, token 5 of \"" + Param + "\", is \"" + Text + "\": it must be a number" +
                  ReadingPlace());
  tGUIInputLine::Init(Param);
  FKeyFilter.reset(KeyWheelUp);
  FKeyFilter.reset(KeyWheelDown);
  SetValidator(NewObject<tIntegerValidator>());
  GetValidator()->SetMaxLength(W / 8 - 6);
  // The same scroller as a list box's, 5 pixels below the top.
  tGUIListBox::AddScroller(this, "0.008333");
}

bool tGUISpinBox::GUI_Key(uint8_t Key, bool KeyState) {
  if (KeyState) {
    if (Key == KeyWheelUp || Key == KeyUp) GUI_Scroll(DIR_UP);
    if (Key == KeyWheelDown || Key == KeyDown) GUI_Scroll(DIR_DOWN);
  }
  return tGUIInputLine::GUI_Key(Key, KeyState);
}

void tGUISpinBox::GUI_Scroll(tDirection Direction) {
  Value = Str2GLD(TextBuffer) + (Direction == DIR_UP ? 1 : -1);
  // Halves go to the even neighbour, as everywhere in the interface. A whole
  // number stays a 32-bit one: stepping past either end stops there.
  constexpr double Lowest = std::numeric_limits<int32_t>::min(), Highest = std::numeric_limits<int32_t>::max();
  if (IsCorrectInt(TextBuffer)) Value = std::clamp(Value, Lowest, Highest);
  SetText(IsCorrectInt(TextBuffer) ? Int2Str(static_cast<int32_t>(std::nearbyint(Value))) : GLD2Str(Value, 3));
  TextChanged();
}
