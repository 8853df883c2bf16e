// tVarsManager: the store of console variables behind the global EngineVars.
// A variable is a named value of one of four types. Engine objects bind their
// settings to variables (RegisterVar), so that setting the variable changes
// the field; a bound field is always read and written through its own type,
// and a read or write of another type ends the program with the type-mismatch
// messages. An owner takes its bindings back in its Done (its tRegistrations
// does it), so no variable points into a disposed object. From its Init to its
// Done a variables manager is the text source of the tokenizer's "%" expansion.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "O_Object.h"
#include "Utils.h"

enum tVarType : int32_t { VT_BOOLEAN = 0, VT_STRING = 1, VT_LONGINT = 2, VT_QFLOAT = 3 };

// Bytes of the stored value by type, and the type names used in messages.
inline constexpr int32_t VT_SIZE[] = {1, 256, 4, 4};
inline constexpr const char* VT_NAME[] = {"VT_BOOLEAN", "VT_STRING", "VT_LONGINT", "VT_QFLOAT"};

// A variable's value; the alternatives are in tVarType order, so the index of
// the one held is the value's type. Strings hold at most 255 characters.
using tVarValue = std::variant<bool, std::string, int32_t, float>;
// The field a variable is bound to, by the same type order.
using tVarBinding = std::variant<bool*, std::string*, int32_t*, float*>;

inline tVarType VarTypeOf(const tVarValue& Value) { return static_cast<tVarType>(Value.index()); }
inline tVarType VarTypeOf(const tVarBinding& Binding) { return static_cast<tVarType>(Binding.index()); }

// The refusal of a value of type Got for the variable Name of type Expected:
// two lines on the standard-output device, then the fatal path.
[[noreturn]] void VarTypeMismatch(const std::string& Name, tVarType Got, tVarType Expected);

// The bound field's current value.
tVarValue ReadBinding(const tVarBinding& Binding);
// Stores Value in the bound field; Value must be of the field's type (another
// type is a programming fault and ends the program as an unhandled error).
void WriteBinding(const tVarBinding& Binding, const tVarValue& Value);

// One console variable.
struct tVarDefinition {
  std::string VarName;  // upper case
  int32_t VarHash = 0;  // StrHash of VarName
  tVarValue Value;      // the stored value; its type is the variable's type
  bool Locked = false;  // refuses new values
  bool Modified = false;  // set by every write, cleared by GetVar and IsModified
  bool ExternalValue = false;  // bound to a field of an engine object
  tVarBinding ExternalValuePtr;  // that field, when bound
  std::string SetAt;  // " in FILE, line N": the script or layout line whose text set Value; empty otherwise

  tVarType ValueType() const { return VarTypeOf(Value); }
};

class tVarsManager : public tQObject, public tVarTextSource {
  Q_CLASS(tVarsManager, tQObject)
public:
  void Init() override;  // installs itself as the variable text source
  void Done() override;  // and takes that back

  // The type of Value is the type of the variable. Results are the variable's
  // index (1-based), or 0 when it is locked.
  virtual int32_t AddVarInternal(const std::string& Name, const tVarValue& Value) = 0;
  virtual int32_t SetVarInternal(const std::string& Name, const tVarValue& Value) = 0;
  virtual void BindExternalValue(int32_t Index, tVarBinding Ptr) = 0;
  // Ends every binding to the field at Ptr; each such variable keeps the
  // field's last value as its own.
  virtual void UnbindExternalValue(tVarBinding Ptr) = 0;
  virtual int32_t Lock(const std::string& Name) = 0;
  virtual int32_t Unlock(const std::string& Name) = 0;
  virtual bool IsModified(const std::string& Name) = 0;
  // Value receives the variable's value (from its field when bound).
  virtual int32_t GetVar(const std::string& Name, tVarValue& Value) = 0;
  virtual std::string GetVarName(int32_t Index) = 0;
  virtual tVarDefinition GetVarDef(int32_t Index) = 0;
  virtual tVarBinding GetVarPtr(const std::string& Name) = 0;
  virtual int32_t GetTotalVars() = 0;
  virtual bool IsVarDefined(const std::string& Name) = 0;
  // The value of a defined variable as text (a read like GetVar).
  bool FindVarText(const std::string& Name, std::string& Text) override;
  // Where the value the variable holds was set from a line's text, as
  // " in FILE, line N", for the refusals of a value checked later than it was
  // set; empty when no line set it, or when its bound field changed since.
  std::string WhereSet(const std::string& Name);

  // Typed reads: a variable of another type is refused (VarTypeMismatch).
  int32_t GetVar(const std::string& Name, bool& Value);
  int32_t GetVar(const std::string& Name, std::string& Value);
  int32_t GetVar(const std::string& Name, int32_t& Value);
  int32_t GetVar(const std::string& Name, float& Value);

  int32_t SetVar(const std::string& Name, const std::string& Value);
  int32_t SetVar(const std::string& Name, const char* Value) { return SetVar(Name, std::string(Value)); }
  int32_t SetVar(const std::string& Name, int32_t Value);
  int32_t SetVar(const std::string& Name, bool Value);
  int32_t SetVar(const std::string& Name, float Value);
  int32_t AddVar(const std::string& Name, int32_t Value);
  int32_t AddVar(const std::string& Name, float Value);
  // Sets the variable to the field's current value (creating it or taking
  // over a variable of that name), then binds it to the field.
  void RegisterVar(const std::string& Name, int32_t& Field);
  void RegisterVar(const std::string& Name, bool& Field);
  void RegisterVar(const std::string& Name, std::string& Field);
  void RegisterVar(const std::string& Name, float& Field);
  // Takes back the bindings of a field given to RegisterVar.
  template <class T>
  void UnRegisterVar(T& Field) {
    UnbindExternalValue(tVarBinding(&Field));
  }

  // A check the variable's value must pass each time it is read (the typed
  // reads, GetVar and the "%" expansion), whichever way it was set (a script,
  // the console, a bound field): the game refuses there what only it can
  // judge, such as a class name that must name an aircraft. The check ends
  // the program to refuse a value. Name may be defined later.
  using tVarCheck = void (*)(const tVarValue& Value);
  void AddReadCheck(const std::string& Name, tVarCheck Check);

protected:
  // Runs the read checks of the variable (its upper-case name) on Value.
  void RunReadChecks(const std::string& UpperName, const tVarValue& Value) const;

private:
  template <class T>
  void Bind(const std::string& Name, T& Field);
  std::vector<std::pair<std::string, tVarCheck>> ReadChecks;  // upper-case names
  template <class T>
  int32_t GetTyped(const std::string& Name, T& Value);
};
