// tGUIComboListBox: the drop-down list of a combo box. A left press on a row
// gives the row's label to its combo box and closes the list; the list hides
// itself on the step after it stops being the topmost region.
#pragma once

#include <cstdint>
#include <string>

#include "I_ListBox.h"

class tGUIComboListBox : public tGUIListBox {
  Q_CLASS(tGUIComboListBox, tGUIListBox)
public:
  void Init(const std::string& Param) override;
  bool GUI_Key(uint8_t Key, bool KeyState) override;
  tGUIMessage GUI_Timer(float DeltaTime) override;

  // The view that receives the chosen label (SetText); not owned.
  virtual void SetEventResponder(tGUIView* _EventResponder) { EventResponder = _EventResponder; }

protected:
  tGUIView* EventResponder = nullptr;
};
