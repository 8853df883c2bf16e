/*
 * Holds console variables in a vector and hands out their positions counted from 1, so that 0 is
 * free to mean not found or refused. Lookups go through Find, which upper-cases the name, or
 * through Def, which is fatal when the name is missing. A bound variable is read from the bound
 * memory, while a write goes to both that memory and the table. tScopedTestVars installs the
 * manager as EngineVars and takes it away again.
 */
#include "TestVarsManager.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tTestVarsManager, tVarsManager)

int32_t tTestVarsManager::Find(const std::string& Name) const {
  const std::string Upper = UpCaseStr(Name);
  for (size_t I = 0; I < Defs.size(); ++I)
    if (Defs[I].VarName == Upper) return static_cast<int32_t>(I + 1);
  return 0;
}

tVarDefinition& tTestVarsManager::Def(const std::string& Name) {
  const int32_t I = Find(Name);
  if (I == 0) Logger->Fatal("GetVar() variable not found: " + UpCaseStr(Name));
  return Defs[I - 1];
}

int32_t tTestVarsManager::SetVarInternal(const std::string& Name, const tVarValue& Value) {
  int32_t I = Find(Name);
  // A locked variable refuses the write with 0 and keeps its value; the type check below is not
  // reached.
  if (I != 0 && Defs[I - 1].Locked) return 0;
  if (I == 0) {
    tVarDefinition D;
    D.VarName = UpCaseStr(Name);
    D.VarHash = StrHash(D.VarName);
    D.Value = Value;
    Defs.push_back(D);
    I = static_cast<int32_t>(Defs.size());
  }
  tVarDefinition& D = Defs[I - 1];
  Logger->Guard(D.ValueType() == VarTypeOf(Value), "Found type missmatch for: " + D.VarName);
  if (D.ExternalValue) WriteBinding(D.ExternalValuePtr, Value);
  D.Value = Value;
  D.Modified = true;
  return I;
}

int32_t tTestVarsManager::AddVarInternal(const std::string& Name, const tVarValue& Value) {
  tVarDefinition& D = Def(Name);
  Logger->Guard(D.ExternalValue, "Cann't add to console variables");
  // The sum starts from the bound memory, so a change made there directly counts. A value that is
  // neither int32_t nor float is written back unchanged.
  tVarValue Sum = ReadBinding(D.ExternalValuePtr);
  if (auto* I = std::get_if<int32_t>(&Sum)) *I += std::get<int32_t>(Value);
  if (auto* F = std::get_if<float>(&Sum)) *F += std::get<float>(Value);
  return SetVarInternal(Name, Sum);
}

void tTestVarsManager::BindExternalValue(int32_t Index, tVarBinding Ptr) {
  tVarDefinition& D = Defs.at(Index - 1);
  Logger->Guard(VarTypeOf(Ptr) == D.ValueType(), "Found type missmatch for: " + D.VarName);
  D.ExternalValue = true;
  D.ExternalValuePtr = Ptr;
}

int32_t tTestVarsManager::Lock(const std::string& Name) {
  Def(Name).Locked = true;
  return Find(Name);
}

int32_t tTestVarsManager::Unlock(const std::string& Name) {
  Def(Name).Locked = false;
  return Find(Name);
}

bool tTestVarsManager::IsModified(const std::string& Name) {
  tVarDefinition& D = Def(Name);
  const bool Was = D.Modified;
  // Asking clears the flag: after one write the first call gives true and the next false.
  D.Modified = false;
  return Was;
}

int32_t tTestVarsManager::GetVar(const std::string& Name, tVarValue& Value) {
  tVarDefinition& D = Def(Name);
  Value = D.ExternalValue ? ReadBinding(D.ExternalValuePtr) : D.Value;
  D.Modified = false;
  return Find(Name);
}

tScopedTestVars::tScopedTestVars() : Vars(NewObject<tTestVarsManager>()) { EngineVars = Vars; }

tScopedTestVars::~tScopedTestVars() {
  // The global is cleared first, so it does not point at a disposed manager.
  EngineVars = nullptr;
  tQObject::DisposeObject(Vars);
}
