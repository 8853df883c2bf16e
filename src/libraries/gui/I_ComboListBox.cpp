/*
 * Passes the label under the mouse to the responder on a left press, then gives up the topmost
 * place, which makes GUI_Timer hide the list.
 */
#include "I_ComboListBox.h"

#include "O_Engine.h"
#include "O_GUIManager.h"
#include "Q_KeyCodes.h"

Q_DEFINE_CLASS(tGUIComboListBox, tGUIListBox)

void tGUIComboListBox::Init(const std::string& Param) {
  tGUIListBox::Init(Param);
  EventResponder = nullptr;
}

bool tGUIComboListBox::GUI_Key(uint8_t Key, bool KeyState) {
  if (Key == KeyLButton && KeyState && EventResponder) {
    // CurrentItem counts from 1, and 0 means no row: such a press only closes.
    if (CurrentItem > 0) EventResponder->SetText(TextItems[CurrentItem - 1].ItemText);
    Engine->GUI->SetTopmostRegion(nullptr);
  }
  return tGUIListBox::GUI_Key(Key, KeyState);
}

tGUIMessage tGUIComboListBox::GUI_Timer(float DeltaTime) {
  if (!Engine->GUI->IsRegionTopmost(this)) FVisible = false;
  return tGUIListBox::GUI_Timer(DeltaTime);
}
