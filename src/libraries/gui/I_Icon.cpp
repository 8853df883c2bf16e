#include "I_Icon.h"

#include "Utils.h"

Q_DEFINE_CLASS(tGUIIcon, tGUIPanel)

void tGUIIcon::Init(const std::string& Param) {
  tGUIPanel::Init(Param);
  SetupPanel(12, PRIM_POLYGON, GetRegionTitle());
}

void tGUIIcon::AddParameter(const std::string& Param, const std::string& Value) {
  tGUIPanel::AddParameter(Param, Value);
  if (Param != "ICON" || GetBoundVariableName().empty()) return;
  // The bound variable must be a string variable: another type is fatal.
  std::string Current;
  GetBoundVar(Current);
  if (Current == GetToken(Value, 1))
    SetShader(LoadShader(GetToken(Value, 2)));
}
