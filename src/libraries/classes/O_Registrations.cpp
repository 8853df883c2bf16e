#include "O_Registrations.h"

#include "Globals.h"

namespace {

// The service may still take a registration back: it exists and its own
// disposal has not begun (the shut-down disposes the console and the
// variables manager before the engine and the objects it owns).
bool IsAvailable(const tQObject* Service) { return Service && !Service->HasFlag(OBJ_DisposeObject); }

}  // namespace

void tRegistrations::AddCommand(const std::string& Name, tConsoleProc Handler) {
  Console->RegisterCommand(Name, Handler);
  Commands.emplace_back(Name, Handler);
}

void tRegistrations::AddVars(std::initializer_list<tBoundVar> Vars) {
  for (const tBoundVar& Var : Vars) {
    std::visit([&](auto* Field) { EngineVars->RegisterVar(Var.Name, *Field); }, Var.Field);
    Fields.push_back(Var.Field);
  }
}

void tRegistrations::TakeBack() {
  if (IsAvailable(Console))
    for (const auto& [Name, Handler] : Commands) Console->UnRegisterCommand(Name, Handler);
  if (IsAvailable(EngineVars))
    for (const tVarBinding& Field : Fields) EngineVars->UnbindExternalValue(Field);
  Commands.clear();
  Fields.clear();
}
