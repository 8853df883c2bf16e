// Fuzzes the console-line tokenizer: the first byte is the token number, the
// rest the line. Every "%" name is defined, typed by its length, so the
// expansion of each type is reached without the fatal end of unknown names.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Globals.h"
#include "O_VarsManager.h"
#include "Utils.h"

namespace {

class tAnyVars : public tVarsManager {
  Q_CLASS(tAnyVars, tVarsManager)
public:
  int32_t AddVarInternal(const std::string&, const tVarValue&) override { return 1; }
  int32_t SetVarInternal(const std::string&, const tVarValue&) override { return 1; }
  void BindExternalValue(int32_t, tVarBinding) override {}
  void UnbindExternalValue(tVarBinding) override {}
  int32_t Lock(const std::string&) override { return 1; }
  int32_t Unlock(const std::string&) override { return 1; }
  bool IsModified(const std::string&) override { return false; }
  int32_t GetVar(const std::string& Name, tVarValue& Value) override {
    switch (Name.size() % 4) {
      case VT_BOOLEAN: Value = Name.size() % 8 == 0; break;
      case VT_STRING: Value = Name + Name + Name + Name; break;  // longer than the token may be
      case VT_LONGINT: Value = int32_t(-2147483647 - 1); break;
      default: Value = Name.size() % 8 == 3 ? 3.4e38f : -1.0e-7f; break;
    }
    return 1;
  }
  std::string GetVarName(int32_t) override { return {}; }
  tVarDefinition GetVarDef(int32_t) override { return {}; }
  tVarBinding GetVarPtr(const std::string&) override { return {}; }
  int32_t GetTotalVars() override { return 0; }
  bool IsVarDefined(const std::string&) override { return true; }
};
Q_DEFINE_CLASS(tAnyVars, tVarsManager)

void Check(const std::string& Result) {
  if (Result.size() > MaxStrLength) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static tAnyVars* Vars = [] {
    auto* V = NewObject<tAnyVars>();
    EngineVars = V;
    return V;
  }();
  (void)Vars;
  if (Size == 0) return 0;
  const uint8_t N = Data[0];
  const std::string Line(reinterpret_cast<const char*>(Data + 1), Size - 1);
  Check(GetToken(Line, N));
  Check(GetAllStringToToken(Line, static_cast<uint8_t>(N % 8)));
  Check(GetAllStringFromToken(Line, static_cast<uint8_t>(N % 8)));
  Check(GetLastToken(Line));
  return 0;
}
