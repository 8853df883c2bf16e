/*
 * Joins an input line to a drop-down list of its items. The text shown is a label, and SetText
 * translates it into the item's value for the bound variable. GUI_Scroll makes or reopens the
 * list, which hands the chosen label back through SetText.
 */
#include "I_ComboBox.h"

#include <cmath>

#include "Globals.h"
#include "I_ComboListBox.h"
#include "O_Engine.h"
#include "O_GUIManager.h"
#include "O_Linker.h"
#include "O_Viewport.h"
#include "Q_KeyCodes.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIComboBox, tGUIInputLine)

namespace {
// The drop-down's height and its offsets from the box's top, in fractions of the window.
constexpr double ListHeight = 0.166666, ListBelow = 0.053333;
}  // namespace

void tGUIComboBox::Init(const std::string& Param) {
  tGUIInputLine::Init(Param);
  // Clears the two wheel bits that the input line's Init has just set, so it has to come after
  // that Init.
  FKeyFilter.reset(KeyWheelUp);
  FKeyFilter.reset(KeyWheelDown);
  tGUIListBox::AddScroller(this, "0.0025");
  SelectionList = nullptr;
}

// A layout gives the starting text as a value: with the text "1", adding the item "Low" with value
// "1" shows "Low", and a bound variable still gets "1".
void tGUIComboBox::AddTextItem(const std::string& TextItem, const std::string& ItemValue) {
  tGUIInputLine::AddTextItem(TextItem, ItemValue);
  for (int32_t I = 0; I < TotalItems; ++I)
    if (TextItems[I].ItemValue == TextBuffer) {
      SetText(TextItems[I].ItemText);
      break;
    }
  SetText(TextBuffer);
}

void tGUIComboBox::SetText(const std::string& S) {
  tGUIInputLine::SetText(S);
  if (FBindedConsoleVariable.empty()) return;
  std::string Value = TextBuffer;
  for (int32_t I = 0; I < TotalItems; ++I)
    if (TextItems[I].ItemText == TextBuffer) {
      Value = TextItems[I].ItemValue;
      break;
    }
  SetBoundVar(Value);
}

void tGUIComboBox::BindConsoleVariable(const std::string& VarName) {
  tGUIInputLine::BindConsoleVariable(VarName);
  // The input line's binding has just written the text as shown; this second write replaces a
  // label by its value.
  SetText(TextBuffer);
}

bool tGUIComboBox::GUI_Key(uint8_t Key, bool KeyState) {
  if (KeyState) {
    if (Key == KeyWheelUp || Key == KeyUp) GUI_Scroll(DIR_UP);
    if (Key == KeyWheelDown || Key == KeyDown) GUI_Scroll(DIR_DOWN);
  }
  return tGUIInputLine::GUI_Key(Key, KeyState);
}

void tGUIComboBox::GUI_Scroll(tDirection Direction) {
  const double VH = Engine->Viewport->GetViewportHeight();
  if (!SelectionList) {
    const std::string Top = Direction == DIR_UP ? "0 -0.166666 " : "0  0.053333 ";
    // Made as a child, the list takes its place relative to the box; the MoveTo below needs window
    // pixels and so adds Y itself.
    const std::string Param =
        Top + GLD2Str(W / static_cast<double>(Engine->Viewport->GetViewportWidth()), 5) + " 0.166666 ListBox";
    SelectionList = Linker->InstantiateAs<tGUIComboListBox>("tGUIComboListBox", Param);
    for (int32_t I = 0; I < TotalItems; ++I) SelectionList->AddTextItem(TextItems[I].ItemText, TextItems[I].ItemValue);
    SelectionList->SetEventResponder(this);
    AddChildAtom(SelectionList);
  } else {
    // Rounded because the fractions fall just short: on a 600-pixel window 0.166666 gives 99.9996,
    // which a bare cast would cut to 99 instead of 100.
    const double Shift = Direction == DIR_UP ? -std::nearbyint(VH * ListHeight) : std::nearbyint(VH * ListBelow);
    SelectionList->MoveTo(X, Y + static_cast<int32_t>(Shift));
    SelectionList->SetVisible(true);
  }
  // Needed on both paths, as the list's timer hides it whenever it is not topmost.
  Engine->GUI->SetTopmostRegion(SelectionList);
}
