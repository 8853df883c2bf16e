// tGUIInputLine: a one-line text field. It shows its text with a blinking
// underscore while the mouse is over it, appends the characters of typed keys
// when its validator accepts the longer text, deletes the last character with
// Backspace or Left, and keeps a bound console variable equal to its text.
// Parameters: "X Y W H Text [NOEDIT]"; NOEDIT (any case) stops typing.
#pragma once

#include <cstdint>
#include <string>

#include "I_Button.h"

class tValidator;

class tGUIInputLine : public tGUIButton {
  Q_CLASS(tGUIInputLine, tGUIButton)
public:
  // The validator takes W div 8 - 6 characters, the 8-pixel characters that
  // fit less six, and never more than the 255 a text holds.
  void Init(const std::string& Param) override;
  void Done() override;
  void Update() override;
  void Render() override;
  // Binding writes the line's text into the variable (as a string).
  void BindConsoleVariable(const std::string& VarName) override;
  // Escape goes on to the previous input device (true); every other key and
  // every release is kept (false).
  bool GUI_Key(uint8_t Key, bool KeyState) override;

  // Disposes the validator in use and takes this one, which the line owns
  // from now on; an object that is not a tValidator is fatal.
  void SetValidator(tQObject* _Validator);
  tValidator* GetValidator() const { return Validator; }
  bool IsEditable() const { return Editable; }

  // The character a printable key types, shifted while the Shift key is down
  // at the viewport's input device.
  static char TypedCharacter(uint8_t Key);

protected:
  // Writes the text into the bound variable, if there is one.
  void TextChanged();

  int32_t CursorBlink = 0;  // frames, 0 to 19: the cursor shows in the second half
  tValidator* Validator = nullptr;
  bool Editable = false;
};
