// tGUICheckable: a two-state button kept in step with a bound boolean console
// variable. It writes the variable on every Check and Uncheck, and reads it
// again when the variables manager reports it changed, so a "Set" from the
// console shows on the next tick. It draws a 16 × 16 square with the shader
// of its state and its title beside it. The class itself is abstract; the
// check box and the radio button are its kinds.
#pragma once

#include <string>

#include "I_Button.h"
#include "R_Types.h"

class tGUICheckable : public tGUIButton {
  Q_CLASS(tGUICheckable, tGUIButton)
public:
  static constexpr int32_t BoxSize = 16;

  // Made as exactly tGUICheckable it is fatal "tGUICheckable cann't be instantiated (abstract)".
  void Init(const std::string& Param) override;
  // The 16 × 16 square from (X, Y - 2).
  void Update() override;
  // The square, then the title at (X + 25, Y - 30).
  void Render() override;

  virtual bool IsChecked() { return Checked; }
  virtual void SetCheckedShader(tShaderResource* _Shader);
  virtual void SetUncheckedShader(tShaderResource* _Shader);
  virtual void Check();
  virtual void Uncheck();
  virtual void Toggle();

  // The view's binding; the variable must be boolean (another type is fatal),
  // and its value becomes the widget's state.
  void BindConsoleVariable(const std::string& VarName) override;
  // Follows the bound variable when it has been changed.
  tGUIMessage GUI_Timer(float DeltaTime) override;
  // The second press of a quick double click is a press like the first (its release comes as the button's).
  void GUI_LDoubleClick(tPoint Pnt) override { GUI_MouseLeft(Pnt, true); }

  tShaderResource* CheckedShader = nullptr;
  tShaderResource* UncheckedShader = nullptr;

protected:
  // What a kind's Init sets up: the unchecked shader, then the checked one, and the title's colours.
  void SetupKind(const std::string& UncheckedFile, const std::string& CheckedFile, const tVector4& Highlight,
                 const tVector4& Normal);
  // Check or Uncheck by Value.
  void SetState(bool Value);

  bool Checked = false;
  tVector4 CaptionHighlightColor;  // the title's colour with the mouse over the widget
  tVector4 CaptionColor;           // and without
};
