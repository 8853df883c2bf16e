/*
 * Puts typed reads, writes and bindings on top of the virtual store that a derived class
 * implements. Reads pass through GetTyped, which refuses any type but the variable's own; writes
 * wrap the value in a tVarValue, whose alternative fixes the type. Registering a field writes its
 * value to the variable first and binds second, so the field's value replaces an earlier one. Read
 * checks are collected here for the derived store to run.
 */
#include "O_VarsManager.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tVarsManager, tQObject)

void tVarsManager::Init() {
  inherited::Init();
  SetVarTextSource(this);
}

void tVarsManager::Done() {
  // Withdraws only itself: if another source has been installed since Init, that one stays in
  // place.
  if (GetVarTextSource() == this) SetVarTextSource(nullptr);
  inherited::Done();
}

bool tVarsManager::FindVarText(const std::string& Name, std::string& Text) {
  // An unknown name is answered here with false and leaves Text as it was, so GetVar is asked only
  // for defined names.
  if (!IsVarDefined(Name)) return false;
  tVarValue Value;
  GetVar(Name, Value);
  struct {
    std::string operator()(bool B) const { return Bool2Str(B); }
    std::string operator()(const std::string& S) const { return S; }
    std::string operator()(int32_t I) const { return Int2Str(I); }
    std::string operator()(float F) const { return Flt2Str(F); }
  } Written;
  Text = std::visit(Written, Value);
  return true;
}

std::string tVarsManager::WhereSet(const std::string& Name) {
  const std::string Upper = UpCaseStr(Name);
  for (int32_t I = 1; I <= GetTotalVars(); ++I) {
    const tVarDefinition D = GetVarDef(I);
    if (D.VarName != Upper) continue;
    // Engine code can write a bound field directly, which leaves the stored value and SetAt
    // behind. If a line set 5 and the field now holds 7, the two differ and the answer is empty,
    // since that line no longer explains the value.
    const bool Unchanged = !D.ExternalValue || ReadBinding(D.ExternalValuePtr) == D.Value;
    return Unchanged ? D.SetAt : std::string();
  }
  return {};
}

void tVarsManager::AddReadCheck(const std::string& Name, tVarCheck Check) {
  // One name may be given several checks; they run in the order they were added.
  ReadChecks.emplace_back(UpCaseStr(Name), Check);
}

void tVarsManager::RunReadChecks(const std::string& UpperName, const tVarValue& Value) const {
  for (const auto& [Name, Check] : ReadChecks)
    if (Name == UpperName) Check(Value);
}

tVarValue ReadBinding(const tVarBinding& Binding) {
  // The pointer's type picks the alternative, so an int32_t field yields a VT_LONGINT value. The
  // field must still exist, as it is read through the pointer.
  return std::visit([](auto* Field) { return tVarValue(*Field); }, Binding);
}

void WriteBinding(const tVarBinding& Binding, const tVarValue& Value) {
  std::visit([&](auto* Field) { *Field = std::get<std::remove_pointer_t<decltype(Field)>>(Value); }, Binding);
}

void VarTypeMismatch(const std::string& Name, tVarType Got, tVarType Expected) {
  Warning->Log("Invalid value type for: " + Name);
  Warning->Log(std::string("Got ") + VT_NAME[Got] + " expected " + VT_NAME[Expected]);
  Logger->Fatal("Found type missmatch for: " + Name);
}

template <class T>
int32_t tVarsManager::GetTyped(const std::string& Name, T& Value) {
  tVarValue V;
  const int32_t Index = GetVar(Name, V);
  // Got is the type the caller asked for and Expected the one the variable holds: reading an
  // int32_t variable into a float reports VT_QFLOAT against VT_LONGINT.
  if (!std::holds_alternative<T>(V)) VarTypeMismatch(UpCaseStr(Name), VarTypeOf(tVarValue(Value)), VarTypeOf(V));
  Value = std::get<T>(V);
  return Index;
}

int32_t tVarsManager::GetVar(const std::string& Name, bool& Value) { return GetTyped(Name, Value); }
int32_t tVarsManager::GetVar(const std::string& Name, std::string& Value) { return GetTyped(Name, Value); }
int32_t tVarsManager::GetVar(const std::string& Name, int32_t& Value) { return GetTyped(Name, Value); }
int32_t tVarsManager::GetVar(const std::string& Name, float& Value) { return GetTyped(Name, Value); }

int32_t tVarsManager::SetVar(const std::string& Name, const std::string& Value) {
  return SetVarInternal(Name, tVarValue(CutStr(Value)));
}
int32_t tVarsManager::SetVar(const std::string& Name, int32_t Value) { return SetVarInternal(Name, Value); }
int32_t tVarsManager::SetVar(const std::string& Name, bool Value) { return SetVarInternal(Name, Value); }
int32_t tVarsManager::SetVar(const std::string& Name, float Value) { return SetVarInternal(Name, Value); }
int32_t tVarsManager::AddVar(const std::string& Name, int32_t Value) { return AddVarInternal(Name, Value); }
int32_t tVarsManager::AddVar(const std::string& Name, float Value) { return AddVarInternal(Name, Value); }

template <class T>
void tVarsManager::Bind(const std::string& Name, T& Field) {
  // Setting comes before binding because it yields the index to bind and gives the variable the
  // field's type, which later writes through the pointer rely on.
  const int32_t Index = SetVar(Name, Field);
  // A locked variable takes no new value and gives no index to bind.
  if (Index != 0) BindExternalValue(Index, &Field);
}

void tVarsManager::RegisterVar(const std::string& Name, int32_t& Field) { Bind(Name, Field); }
void tVarsManager::RegisterVar(const std::string& Name, bool& Field) { Bind(Name, Field); }
void tVarsManager::RegisterVar(const std::string& Name, std::string& Field) {
  // The field itself is cut, not just the stored copy, so that both start with the same text.
  Field = CutStr(Field);
  Bind(Name, Field);
}
void tVarsManager::RegisterVar(const std::string& Name, float& Field) { Bind(Name, Field); }
