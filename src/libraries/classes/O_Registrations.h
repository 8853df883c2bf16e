// tRegistrations: what one owner has registered with the console (commands)
// and with the variables manager (variables bound to its fields), so that the
// owner takes it all back with one call in its Done. A plain member of its
// owner. A service that is gone (its global is nil) or is being disposed is
// left alone: its registrations end with it, and nothing calls into it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "O_Console.h"
#include "O_VarsManager.h"

// A field bound to the console variable Name; the field's type is the variable's.
struct tBoundVar {
  std::string Name;
  tVarBinding Field;
};

class tRegistrations {
public:
  // Registers the command Name with the global Console and remembers it.
  void AddCommand(const std::string& Name, tConsoleProc Handler);
  // Binds each field of the table to its variable through the global
  // EngineVars (RegisterVar), in the table's order, and remembers the fields.
  void AddVars(std::initializer_list<tBoundVar> Vars);
  // Takes back every command and binding remembered, from the services that
  // still exist, and forgets them; the owner may register again afterwards.
  void TakeBack();
  bool IsEmpty() const { return Commands.empty() && Fields.empty(); }

private:
  std::vector<std::pair<std::string, tConsoleProc>> Commands;
  std::vector<tVarBinding> Fields;
};
