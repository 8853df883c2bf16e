/*
 * Keeps the engine's named, typed variables in one array and lets console text set, add to, toggle
 * and list them. A command's text is split into tokens, its type is judged from its form, and the
 * write goes through the checks for lock and type before it reaches the stored copy and, when one
 * is bound, the outside field. Indexes given to callers count from 1, and 0 stands for "not found"
 * or "refused". Writes raise a variable's modified flag, while GetVar and IsModified lower it. The
 * console must exist before Init, which registers the commands that Done takes back.
 */
#include "C_VarsManager.h"

#include "Globals.h"
#include "O_Console.h"
#include "O_OutputDevice.h"
#include "Q_Exceptions.h"
#include "Utils.h"

Q_DEFINE_CLASS(tEngineVarsManager, tVarsManager)

namespace {

constexpr const char* DefaultConsoleFont = "Lucida Console";
constexpr uint8_t VarListItemWidth = 50;

// Digits, perhaps after a sign: an integer in form, whatever its size.
bool IsWholeNumberText(std::string_view S) {
  // At most one sign is dropped, so "-" and "" are refused while "-99999999999" passes.
  if (!S.empty() && (S[0] == '+' || S[0] == '-')) S.remove_prefix(1);
  return !S.empty() && S.find_first_not_of("0123456789") == std::string_view::npos;
}

// What a value of Type is, for a message.
std::string ValueKind(tVarType Type) {
  switch (Type) {
    case VT_BOOLEAN: return "true or false";
    case VT_LONGINT: return "a whole number";
    case VT_QFLOAT: return "a number";
    case VT_STRING: break;
  }
  return "text";
}

}  // namespace

// Searches by index because GetVar is fatal for an unknown name. The default serves before the
// manager exists, while the variable is unset, and when it holds something other than a string.
std::string ConsoleFontName() {
  if (EngineVars)
    for (int32_t I = 1; I <= EngineVars->GetTotalVars(); ++I)
      if (EngineVars->GetVarName(I) == "CONSOLEFONTNAME") {
        // The stored copy: reading it leaves the variable's modified flag alone.
        const tVarValue Value = EngineVars->GetVarDef(I).Value;
        if (const auto* Font = std::get_if<std::string>(&Value)) return *Font;
      }
  return DefaultConsoleFont;
}

// Decides how many columns VarListC puts on a line.
bool IsConsoleFontFixed() { return UpCaseStr(ConsoleFontName()) == "LUCIDA CONSOLE"; }

void tEngineVarsManager::Init() {
  tProcScope Proc("tEngineVarsManager.Init()");
  tVarsManager::Init();
  Logger->Guard(Console, "Console not found");
  VarDefs.clear();
  // Together with the MaxVarDefs check in SetVarInternal this keeps push_back from reallocating,
  // so references to definitions stay valid while variables are added.
  VarDefs.reserve(MaxVarDefs);
  TotalVarDefs = 0;
  Registrations.AddCommand("Set", ConsoleProc(this, &tEngineVarsManager::SetVarC));
  Registrations.AddCommand("Add", ConsoleProc(this, &tEngineVarsManager::AddVarC));
  Registrations.AddCommand("Toggle", ConsoleProc(this, &tEngineVarsManager::ToggleVarC));
  Registrations.AddCommand("VarList", ConsoleProc(this, &tEngineVarsManager::VarListC));
}

void tEngineVarsManager::Done() {
  // The commands call into this object, so they go before the base class is shut down.
  Registrations.TakeBack();
  tVarsManager::Done();
}

// Index 1 is VarDefs[0]; an index of 0 from a failed search must not be passed here.
tVarDefinition& tEngineVarsManager::Def(int32_t Index) {
  CheckRange(Index, 1, TotalVarDefs);
  return VarDefs[Index - 1];
}

// UpperName must already be in upper case, as the stored names are. The hash only rejects quickly;
// comparing the name settles two names with equal hashes.
int32_t tEngineVarsManager::FindByHash(const std::string& UpperName) const {
  const int32_t Hash = StrHash(UpperName);
  for (int32_t I = 0; I < TotalVarDefs; ++I)
    if (VarDefs[I].VarHash == Hash && VarDefs[I].VarName == UpperName) return I + 1;
  return 0;
}

int32_t tEngineVarsManager::FindByName(const std::string& Name) const {
  const std::string Upper = UpCaseStr(Name);
  for (int32_t I = 0; I < TotalVarDefs; ++I)
    if (VarDefs[I].VarName == Upper) return I + 1;
  return 0;
}

// Callers use the result as VarDefs[Index - 1] without a test, so they depend on Fatal not
// returning for an unknown name.
int32_t tEngineVarsManager::MustFind(const std::string& Name) {
  const std::string Upper = UpCaseStr(Name);
  const int32_t Index = FindByHash(Upper);
  if (Index == 0) Logger->Fatal("GetVar() variable not found: " + Upper);
  return Index;
}

// Creates the variable when the name is new, and its first value fixes its type: one created with
// an integer later takes integers only. A locked variable keeps its value and gives 0.
int32_t tEngineVarsManager::SetVarInternal(const std::string& Name, const tVarValue& Value) {
  const std::string Upper = UpCaseStr(Name);
  int32_t Index = FindByHash(Upper);
  if (Index != 0) {
    tVarDefinition& D = VarDefs[Index - 1];
    if (D.Locked) {
      Warning->Log("WARNING: variable " + Upper + " is locked");
      return 0;
    }
    if (D.ValueType() != VarTypeOf(Value)) VarTypeMismatch(Upper, VarTypeOf(Value), D.ValueType());
    // Field and stored copy are written together, because GetVar reads the field and the listing
    // reads the copy.
    if (D.ExternalValue) WriteBinding(D.ExternalValuePtr, Value);
    D.Value = Value;
    D.Modified = true;
    // The noted place belongs to the value just replaced; SetVarString and AddVarString note the
    // new one afterwards.
    D.SetAt.clear();
    return Index;
  }
  if (TotalVarDefs >= MaxVarDefs) Logger->Fatal("SetVar() number of Var definitions exceeded on: " + Upper);
  tVarDefinition D;
  D.VarName = Upper;
  D.VarHash = StrHash(Upper);
  D.Value = Value;
  D.Modified = true;
  VarDefs.push_back(std::move(D));
  return ++TotalVarDefs;
}

// Unlike SetVarInternal this never creates a variable, and it works only on one bound to a field.
int32_t tEngineVarsManager::AddVarInternal(const std::string& Name, const tVarValue& Value) {
  const std::string Upper = UpCaseStr(Name);
  const int32_t Index = FindByHash(Upper);
  if (Index == 0) Logger->Fatal("Variable not found: " + Upper);
  tVarDefinition& D = VarDefs[Index - 1];
  if (D.Locked) {
    Warning->Log("WARNING: variable " + Upper + " is locked");
    return 0;
  }
  if (D.ValueType() != VarTypeOf(Value)) VarTypeMismatch(Upper, VarTypeOf(Value), D.ValueType());
  if (!D.ExternalValue) Logger->Fatal("Cann't add to console variables");
  // With the field at 2147483647, adding 1 gives -2147483648.
  if (auto* const* Field = std::get_if<int32_t*>(&D.ExternalValuePtr))
    // Wraps around like the engine's 32-bit integers instead of overflowing.
    **Field = static_cast<int32_t>(static_cast<uint32_t>(**Field) + static_cast<uint32_t>(std::get<int32_t>(Value)));
  if (auto* const* Field = std::get_if<float*>(&D.ExternalValuePtr)) **Field += std::get<float>(Value);
  // The copy is taken from the field rather than summed by itself, so it also picks up what other
  // code wrote to the field directly.
  D.Value = ReadBinding(D.ExternalValuePtr);
  D.Modified = true;
  D.SetAt.clear();
  return Index;
}

// No value is copied in either direction: from here on GetVar returns what the field holds. The
// field must outlive the binding.
void tEngineVarsManager::BindExternalValue(int32_t Index, tVarBinding Ptr) {
  tVarDefinition& D = Def(Index);
  if (VarTypeOf(Ptr) != D.ValueType()) VarTypeMismatch(D.VarName, VarTypeOf(Ptr), D.ValueType());
  D.ExternalValue = true;
  D.ExternalValuePtr = Ptr;
}

// Call this while the field still exists, since its last value is read here. The loop does not
// stop at the first match, so several variables bound to one field are all released.
void tEngineVarsManager::UnbindExternalValue(tVarBinding Ptr) {
  for (int32_t I = 0; I < TotalVarDefs; ++I) {
    tVarDefinition& D = VarDefs[I];
    if (!D.ExternalValue || D.ExternalValuePtr != Ptr) continue;
    D.Value = ReadBinding(D.ExternalValuePtr);
    D.ExternalValue = false;
    D.ExternalValuePtr = tVarBinding();
  }
}

// The lock stops SetVarInternal and AddVarInternal, but not code that writes a bound field
// directly.
int32_t tEngineVarsManager::Lock(const std::string& Name) {
  const int32_t Index = FindByName(Name);
  if (Index == 0)
    Warning->Log("Variable not found: " + UpCaseStr(Name));
  else
    VarDefs[Index - 1].Locked = true;
  return Index;
}

int32_t tEngineVarsManager::Unlock(const std::string& Name) {
  const int32_t Index = FindByName(Name);
  if (Index == 0)
    Warning->Log("Variable not found: " + UpCaseStr(Name));
  else
    VarDefs[Index - 1].Locked = false;
  return Index;
}

// Asking lowers the flag: a second call with no write between gives false.
bool tEngineVarsManager::IsModified(const std::string& Name) {
  const int32_t Index = FindByName(Name);
  if (Index == 0) Logger->Fatal("GetVar() variable not found: " + UpCaseStr(Name));
  tVarDefinition& D = VarDefs[Index - 1];
  const bool Was = D.Modified;
  D.Modified = false;
  return Was;
}

int32_t tEngineVarsManager::GetVar(const std::string& Name, tVarValue& Value) {
  const int32_t Index = MustFind(Name);
  tVarDefinition& D = VarDefs[Index - 1];
  // The live field wins over the copy, so direct writes to it are seen.
  Value = D.ExternalValue ? ReadBinding(D.ExternalValuePtr) : D.Value;
  D.Modified = false;
  RunReadChecks(D.VarName, Value);
  return Index;
}

tVarBinding tEngineVarsManager::GetVarPtr(const std::string& Name) {
  const tVarDefinition& D = VarDefs[MustFind(Name) - 1];
  if (!D.ExternalValue) Logger->Fatal("GetVarPtr() variable doesn't have external ptr: " + D.VarName);
  return D.ExternalValuePtr;
}

void tEngineVarsManager::SetVarString(const std::string& Name, const std::string& Text) {
  tProcScope Proc("SetVarString(" + Name + ",\"" + Text + "\")");
  const std::string Upper = UpCaseStr(Text);
  // A known variable takes only a value of its own type, refused here where
  // the value, the line and its script are still known.
  const int32_t Index = FindByName(Name);
  // For an integer variable 3000000000 still counts as a whole number, so it passes the type check
  // below and gets the message about the range instead.
  const bool WholeForInteger = Index != 0 && Def(Index).ValueType() == VT_LONGINT && IsWholeNumberText(Text);
  const tVarType Given = Upper == "TRUE" || Upper == "FALSE"    ? VT_BOOLEAN
                         : IsCorrectInt(Text) || WholeForInteger ? VT_LONGINT
                         : IsCorrectGLD(Text)                    ? VT_QFLOAT
                                                                 : VT_STRING;
  // A locked variable is let through, as SetVar refuses it with a warning and a wrong type need
  // not stop the engine.
  if (Index != 0 && Def(Index).ValueType() != Given && !Def(Index).Locked) {
    Warning->Log("Invalid value type for: " + UpCaseStr(Name));
    Warning->Log(std::string("Got ") + VT_NAME[Given] + " expected " + VT_NAME[Def(Index).ValueType()]);
    Logger->Fatal("Found type missmatch for: " + UpCaseStr(Name) + ": Set " + UpCaseStr(Name) + " " + Text +
                  ReadingPlace() + ": the variable holds " + ValueKind(Def(Index).ValueType()) + ", \"" + Text +
                  "\" is " + ValueKind(Given));
  }
  // Stays 0 when SetVar refuses, and then no place is noted.
  int32_t Set = 0;
  if (Upper == "TRUE")
    Set = SetVar(Name, true);
  else if (Upper == "FALSE")
    Set = SetVar(Name, false);
  else if (IsCorrectInt(Text))
    Set = SetVar(Name, Str2Int(Text));
  else if (IsWholeNumberText(Text) && FindByName(Name) != 0 && Def(FindByName(Name)).ValueType() == VT_LONGINT)
    // Read as a float it would be refused as of another type, which it is not.
    Logger->Fatal("Set " + UpCaseStr(Name) + " " + Text + ReadingPlace() +
                  ": the value is beyond the 32-bit integers the variable holds (" + Int2Str(INT32_MIN) + " to " +
                  Int2Str(INT32_MAX) + ")");
  else if (IsCorrectGLD(Text))
    Set = SetVar(Name, Str2Flt(Text));
  else
    Set = SetVar(Name, Text);
  // Must follow SetVar, which clears the place.
  NoteSetAt(Set);
}

// The form of the text picks the type here too, so a whole number is added as an integer and must
// meet an integer variable.
void tEngineVarsManager::AddVarString(const std::string& Name, const std::string& Text) {
  if (IsCorrectInt(Text))
    NoteSetAt(AddVar(Name, Str2Int(Text)));
  else if (IsCorrectGLD(Text))
    NoteSetAt(AddVar(Name, Str2Flt(Text)));
  else
    Console->DisplayError("Value to add should be numeric");
}

void tEngineVarsManager::NoteSetAt(int32_t Index) {
  if (Index != 0) Def(Index).SetAt = ReadingPlace();
}

void tEngineVarsManager::SetVarC(const std::string& Params) {
  tProcScope Proc("SetVarC(" + Params + ")");
  const std::string Name = UpCaseStr(GetToken(Params, 1));
  const std::string Value = GetToken(Params, 2);
  if (Name.empty() || Value.empty())
    Console->Display("Usage: SET <Var name> <Var value>");
  else
    SetVarString(Name, Value);
}

void tEngineVarsManager::AddVarC(const std::string& Params) {
  tProcScope Proc("AddVarC(" + Params + ")");
  const std::string Name = UpCaseStr(GetToken(Params, 1));
  const std::string Value = GetToken(Params, 2);
  if (Name.empty() || Value.empty())
    Console->Display("Usage: ADD <Var name> <value to add>");
  else
    AddVarString(Name, Value);
}

void tEngineVarsManager::ToggleVarC(const std::string& Params) {
  // The whole parameter text is the name.
  const int32_t Index = FindByName(Params);
  if (Index == 0) return;
  const std::string Name = VarDefs[Index - 1].VarName;
  if (VarDefs[Index - 1].ValueType() != VT_BOOLEAN) {
    Warning->Log("Only boolean variable can be toggled");
    return;
  }
  // GetVar reads a bound field, so it is the live value that is flipped.
  bool Value = false;
  GetVar(Name, Value);
  SetVar(Name, !Value);
}

// Shows the stored copy and leaves the modified flag alone. Strings are quoted, as in NAME="text".
std::string tEngineVarsManager::ItemText(const tVarDefinition& D) {
  struct {
    std::string operator()(bool V) const { return Bool2Str(V); }
    std::string operator()(const std::string& V) const { return "\"" + V + "\""; }
    std::string operator()(int32_t V) const { return Int2Str(V); }
    std::string operator()(float V) const { return Flt2Str(V); }
  } Text;
  return D.VarName + "=" + std::visit(Text, D.Value);
}

void tEngineVarsManager::VarListC(const std::string& Params) {
  if (!Params.empty()) {
    const std::string Name = GetToken(UpCaseStr(Params), 1);
    const int32_t Index = FindByName(Name);
    if (Index == 0)
      Warning->Log("Variable not found: " + Name);
    else
      Console->Display(ItemText(VarDefs[Index - 1]));
    return;
  }
  // Both widths must be multiples of VarListItemWidth, because a line is shown when its length
  // equals the width exactly: 150 holds three items of 50, and 50 holds one.
  const size_t LineWidth = IsConsoleFontFixed() ? 150 : 50;
  std::string Line;
  for (int32_t I = 0; I < TotalVarDefs; ++I) {
    std::string Item = ItemText(VarDefs[I]);
    if (VarDefs[I].Locked) Item += " (locked)";
    Line += Fetch(Item, VarListItemWidth);
    if (Line.size() == LineWidth) {
      Console->Display(Line);
      Line.clear();
    }
  }
  // Shows an unfilled last line: seven variables at three a line leave one here.
  if (!Line.empty()) Console->Display(Line);
  Console->Display("   " + Int2Str(TotalVarDefs) + " variables registered");
}
