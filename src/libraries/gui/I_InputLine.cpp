/*
 * Edits one line of text at its end only. GUI_Key builds the longer text, asks the validator and
 * stores it if accepted; TextChanged then copies the text to the bound variable. Render reads the
 * same buffer each frame and adds the blinking cursor.
 */
#include "I_InputLine.h"

#include <algorithm>
#include <cmath>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_Viewport.h"
#include "Q_KeyCodes.h"
#include "R_Colors.h"
#include "Utils.h"
#include "Validators.h"

Q_DEFINE_CLASS(tGUIInputLine, tGUIButton)

char tGUIInputLine::TypedCharacter(uint8_t Key) {
  return Engine->Viewport->GetInputDevice()->IsKeyDown(KeyShift) ? TranslateShiftKey[Key] : TranslateKey[Key];
}

void tGUIInputLine::Init(const std::string& Param) {
  Editable = UpCaseStr(GetToken(Param, 6)) != "NOEDIT";
  tGUIButton::Init(GetAllStringToToken(Param, 6));
  FKeyFilter.set(KeyWheelUp);
  FKeyFilter.set(KeyWheelDown);
  SetupPanel(4, PRIM_QUADS, "interface\\shaders\\inputline.shader");
  CursorBlink = 0;
  SetText(GetToken(Param, 5));
  // Typing needs a validator, as GUI_Key calls it without a test for null. The limit follows from
  // the width: 200 pixels give 200 / 8 - 6 = 19.
  SetValidator(NewObject<tValidator>());
  // A text holds 255 characters at most, however wide the line.
  Validator->SetMaxLength(std::min(W / 8 - 6, 256));
}

void tGUIInputLine::Done() {
  tProcScope Trail("tGUIInputLine.Done()");
  if (Validator) tQObject::DisposeObject(Validator);
  tGUIButton::Done();
}

// Takes ownership. The object must not be null or the validator already in use, since the old one
// is disposed before the new pointer is stored.
void tGUIInputLine::SetValidator(tQObject* _Validator) {
  if (!_Validator->DynamicCast("tValidator")) Logger->Fatal("_Validator isn't a tValidator");
  if (Validator) tQObject::DisposeObject(Validator);
  Validator = static_cast<tValidator*>(_Validator);
}

void tGUIInputLine::Update() { FillRect(X, Y, X1, Y1); }

void tGUIInputLine::Render() {
  tGUIButton::Render();
  // Light grey on the dark field, white under the mouse.
  const tVector4* Color = FMouseOver ? &QC_WHITE : &QC_GRAY80;
  const char Cursor = FMouseOver ? '_' : ' ';
  // Counts drawn frames, not time: 0 to 9 add a blank and 10 to 19 the cursor, so the string shown
  // is always one character longer than the text.
  CursorBlink = (CursorBlink + 1) % 20;
  const std::string Shown = TextBuffer + (CursorBlink / 10 == 1 ? Cursor : ' ');
  OutTextXY(X + 12, CenterTextVertical(), Shown, Color);
}

void tGUIInputLine::BindConsoleVariable(const std::string& VarName) {
  tGUIButton::BindConsoleVariable(VarName);
  SetBoundVar(TextBuffer);
}

void tGUIInputLine::TextChanged() {
  if (!FBindedConsoleVariable.empty()) SetBoundVar(TextBuffer);
}

bool tGUIInputLine::GUI_Key(uint8_t Key, bool KeyState) {
  // Only presses edit; a release would otherwise repeat the change.
  if (!KeyState) return false;
  if (IsKeyAlphaNumeric(Key)) {
    if (!Editable) return false;
    // Tried on a copy, so a refused character leaves the text as it was.
    const std::string Longer = TextBuffer + TypedCharacter(Key);
    if (Validator->IsValid(Longer)) TextBuffer = Longer;
    TextChanged();
    return false;
  }
  switch (Key) {
    case KeyBack:
    case KeyLeft:
      // Deleting works on a read-only line too, as the line's design has it.
      if (!TextBuffer.empty()) TextBuffer.pop_back();
      TextChanged();
      return false;
    // The one key handed on; the text stays as it is.
    case KeyEscape: return true;
    default: return false;
  }
}
