// tEngineVarsManager: the engine's store of console variables, a table of at
// most 1,024 entries appended in order of first creation and never removed,
// searched by upper-cased name. Registers the console commands "Set", "Add",
// "Toggle" and "VarList", so the console must exist before it; takes them
// back in its Done while the console still exists.
#pragma once

#include <vector>

#include "O_Registrations.h"
#include "O_VarsManager.h"

class tEngineVarsManager : public tVarsManager {
  Q_CLASS(tEngineVarsManager, tVarsManager)
public:
  static constexpr int32_t MaxVarDefs = 1024;

  void Init() override;
  void Done() override;

  int32_t AddVarInternal(const std::string& Name, const tVarValue& Value) override;
  int32_t SetVarInternal(const std::string& Name, const tVarValue& Value) override;
  void BindExternalValue(int32_t Index, tVarBinding Ptr) override;
  void UnbindExternalValue(tVarBinding Ptr) override;
  int32_t Lock(const std::string& Name) override;
  int32_t Unlock(const std::string& Name) override;
  bool IsModified(const std::string& Name) override;
  using tVarsManager::GetVar;
  int32_t GetVar(const std::string& Name, tVarValue& Value) override;
  std::string GetVarName(int32_t Index) override { return Def(Index).VarName; }
  tVarDefinition GetVarDef(int32_t Index) override { return Def(Index); }
  tVarBinding GetVarPtr(const std::string& Name) override;
  int32_t GetTotalVars() override { return TotalVarDefs; }
  bool IsVarDefined(const std::string& Name) override { return FindByName(Name) != 0; }

  // Sets a variable from text: "TRUE"/"FALSE" in any case give a boolean,
  // integer text an integer, real text a float, anything else a string.
  void SetVarString(const std::string& Name, const std::string& Text);
  // Adds integer or real text to a bound variable; other text is refused on the console.
  void AddVarString(const std::string& Name, const std::string& Text);

  // Console commands.
  void SetVarC(const std::string& Params);
  void AddVarC(const std::string& Params);
  void ToggleVarC(const std::string& Params);
  void VarListC(const std::string& Params);

  int32_t TotalVarDefs = 0;

private:
  tVarDefinition& Def(int32_t Index);  // 1-based; out of range is a run-time error
  int32_t FindByHash(const std::string& UpperName) const;  // index, 0 when missing
  int32_t FindByName(const std::string& Name) const;
  int32_t MustFind(const std::string& Name);  // fatal "GetVar() variable not found: "
  static std::string ItemText(const tVarDefinition& D);  // "NAME=value"
  // Records the line being read as where the variable at Index (0: none, a
  // locked one) took the value its text gave.
  void NoteSetAt(int32_t Index);

  std::vector<tVarDefinition> VarDefs;  // entries 1..TotalVarDefs at 0..TotalVarDefs-1
  tRegistrations Registrations;  // the four commands
};

// The console font's name: the value of the variable "ConsoleFontName", which
// the engine binds to its configuration, or the configuration's default
// "Lucida Console" while nothing has set it. Listings lay out three columns
// when it is "LUCIDA CONSOLE" in any case.
std::string ConsoleFontName();
bool IsConsoleFontFixed();
