// A small variables manager for tests of the code that uses console
// variables: a table searched by upper-cased name, locking, the typed
// bindings of the base class, and the fatal read of a missing name.
#pragma once

#include <vector>

#include "O_VarsManager.h"

class tTestVarsManager : public tVarsManager {
  Q_CLASS(tTestVarsManager, tVarsManager)
public:
  int32_t AddVarInternal(const std::string& Name, const tVarValue& Value) override;
  int32_t SetVarInternal(const std::string& Name, const tVarValue& Value) override;
  void BindExternalValue(int32_t Index, tVarBinding Ptr) override;
  int32_t Lock(const std::string& Name) override;
  int32_t Unlock(const std::string& Name) override;
  bool IsModified(const std::string& Name) override;
  int32_t GetVar(const std::string& Name, tVarValue& Value) override;
  std::string GetVarName(int32_t Index) override { return Defs.at(Index - 1).VarName; }
  tVarDefinition GetVarDef(int32_t Index) override { return Defs.at(Index - 1); }
  tVarBinding GetVarPtr(const std::string& Name) override { return Def(Name).ExternalValuePtr; }
  int32_t GetTotalVars() override { return static_cast<int32_t>(Defs.size()); }
  bool IsVarDefined(const std::string& Name) override { return Find(Name) != 0; }

private:
  int32_t Find(const std::string& Name) const;  // index, 0 when missing
  tVarDefinition& Def(const std::string& Name);  // fatal when missing

  std::vector<tVarDefinition> Defs;
};

// Makes a tTestVarsManager the global EngineVars for the lifetime of the scope.
class tScopedTestVars {
public:
  tScopedTestVars();
  ~tScopedTestVars();
  tScopedTestVars(const tScopedTestVars&) = delete;
  tScopedTestVars& operator=(const tScopedTestVars&) = delete;
  tVarsManager& operator*() const { return *Vars; }
  tVarsManager* operator->() const { return Vars; }

private:
  tTestVarsManager* Vars;
};
