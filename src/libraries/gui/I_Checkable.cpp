/*
 * Keeps a two-state widget, its shader and a bound variable in step. Every change of state goes
 * through Check or Uncheck, which write the variable, store the state and switch the shader;
 * Toggle, SetState, binding and the timer all end in one of the two.
 */
#include "I_Checkable.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_VarsManager.h"

Q_DEFINE_CLASS(tGUICheckable, tGUIButton)

void tGUICheckable::Init(const std::string& Param) {
  tProcScope Trail(std::string(GetClass().Name) + ".Init(" + Param + ")");
  RefuseAbstract("tGUICheckable");
  tGUIButton::Init(Param);
  AllocateGeometry(4, PRIM_QUADS);
  Checked = false;
}

// Must follow Init, which leaves Checked false: the unchecked shader is then put on the panel at
// once, while the checked one is only stored until Check.
void tGUICheckable::SetupKind(const std::string& UncheckedFile, const std::string& CheckedFile,
                              const tVector4& Highlight, const tVector4& Normal) {
  SetUncheckedShader(LoadShader(UncheckedFile));
  SetCheckedShader(LoadShader(CheckedFile));
  CaptionHighlightColor = Highlight;
  CaptionColor = Normal;
}

void tGUICheckable::Update() { FillRect(X, Y - 2, X + BoxSize, Y + BoxSize - 2); }

void tGUICheckable::Render() {
  tGUIButton::Render();
  OutTextXY(X + 25, Y - 30, FRegionTitle, FMouseOver ? &CaptionHighlightColor : &CaptionColor);
}

void tGUICheckable::SetCheckedShader(tShaderResource* _Shader) {
  CheckedShader = _Shader;
  if (Checked) SetShader(CheckedShader);
}

void tGUICheckable::SetUncheckedShader(tShaderResource* _Shader) {
  UncheckedShader = _Shader;
  if (!Checked) SetShader(UncheckedShader);
}

void tGUICheckable::Check() {
  if (!FBindedConsoleVariable.empty()) SetBoundVar(true);
  Checked = true;
  SetShader(CheckedShader);
}

void tGUICheckable::Uncheck() {
  if (!FBindedConsoleVariable.empty()) SetBoundVar(false);
  Checked = false;
  SetShader(UncheckedShader);
}

void tGUICheckable::Toggle() {
  if (Checked)
    Uncheck();
  else
    Check();
}

void tGUICheckable::SetState(bool Value) {
  if (Value)
    Check();
  else
    Uncheck();
}

// The variable wins over the widget: its value is read and passed to SetState, which also writes
// that same value back.
void tGUICheckable::BindConsoleVariable(const std::string& VarName) {
  tGUIButton::BindConsoleVariable(VarName);
  bool Value = false;
  GetBoundVar(Value);
  SetState(Value);
}

// With Checked false, a console change to true calls Check; on the next tick both are true and
// nothing more happens.
tGUIMessage tGUICheckable::GUI_Timer(float DeltaTime) {
  if (!FBindedConsoleVariable.empty() && EngineVars->IsModified(FBindedConsoleVariable)) {
    // The widget's own writes mark the variable too: only a value other than
    // the widget's state is followed, so they do not echo back every tick.
    bool Value = false;
    GetBoundVar(Value);
    if (Value != Checked) SetState(Value);
  }
  return tGUIButton::GUI_Timer(DeltaTime);
}
