/*
 * Uses the panel's title as the name of its shader file, and lets ICON keys replace that picture
 * by the bound variable's value.
 */
#include "I_Icon.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIIcon, tGUIPanel)

void tGUIIcon::Init(const std::string& Param) {
  tGUIPanel::Init(Param);
  if (GetRegionTitle().empty())
    Logger->Fatal("Icon without a shader file: the fifth Param value names it (Param \"" + Param + "\")");
  SetupPanel(12, PRIM_POLYGON, GetRegionTitle());
}

void tGUIIcon::AddParameter(const std::string& Param, const std::string& Value) {
  tGUIPanel::AddParameter(Param, Value);
  if (Param != "ICON") return;
  if (GetToken(Value, 2).empty())
    Logger->Fatal("Icon " + GetRegionTitle() + ": ICON without a shader file after its value (ICON \"" + Value + "\")");
  // Without a binding there is nothing to compare, so ICON keys before BINDCONSOLEVARIABLE have no
  // effect.
  if (GetBoundVariableName().empty()) return;
  // The bound variable must be a string variable: another type is fatal.
  std::string Current;
  // With the variable at "2", the value "2 a.shader" loads a.shader and "3 b.shader" changes
  // nothing.
  GetBoundVar(Current);
  if (Current == GetToken(Value, 1))
    SetShader(LoadShader(GetToken(Value, 2)));
}
