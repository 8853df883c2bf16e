// tGUIComboBox: an input line with a scroller that opens a drop-down list of
// its text items. It shows item labels, while its bound variable receives the
// value of the chosen label (or the typed text itself).
#pragma once

#include <cstdint>
#include <string>

#include "I_InputLine.h"

class tGUIComboListBox;

class tGUIComboBox : public tGUIInputLine {
  Q_CLASS(tGUIComboBox, tGUIInputLine)
public:
  void Init(const std::string& Param) override;
  // The label of an item whose value is the text is shown instead.
  void AddTextItem(const std::string& TextItem, const std::string& ItemValue) override;
  // The bound variable gets the value of the first item labelled S, or S itself.
  void SetText(const std::string& S) override;
  void BindConsoleVariable(const std::string& VarName) override;
  // The wheel and the arrows open the drop-down; then the input line's keys.
  bool GUI_Key(uint8_t Key, bool KeyState) override;
  // Opens the drop-down above (DIR_UP) or below (DIR_DOWN) the box. It is
  // made once, with the items the box has then, and later only moved and shown.
  void GUI_Scroll(tDirection Direction) override;

  tGUIComboListBox* GetSelectionList() const { return SelectionList; }

protected:
  tGUIComboListBox* SelectionList = nullptr;  // a child once made
};
