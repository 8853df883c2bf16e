/*
 * Releases the field list of a native structure and resolves native methods from decorated symbol
 * names. UndecorateName must run before SetVMTIndex, which looks the class up by the name it
 * stored.
 */
#include "V_Native.h"

#include "Globals.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "Q_Exceptions.h"

Q_DEFINE_CLASS(tNativeField, tQObject)
Q_DEFINE_CLASS(tNativeStruct, tNativeField)

void tNativeStruct::Done() {
  tProcScope Trail("tNativeStruct.Done()");
  DonePlain(Fields);
  inherited::Done();
}

void tNativeMethod::Init() {
  ModuleNameStr.clear();
  ClassNameStr.clear();
  MethodNameStr.clear();
  VMTIndex = 0;
  MethodAddr = nullptr;
}

std::string GetTokenToSep(const std::string& ToSep, std::string& Name) {
  const size_t At = Name.find(ToSep);
  std::string Token;
  if (At == std::string::npos) {
    // The swap hands over the whole text and empties Name at once.
    Token.swap(Name);
  } else {
    Token = Name.substr(0, At);
    Name.erase(0, At + ToSep.size());
  }
  return Token;
}

void tNativeMethod::UndecorateName(const std::string& Name) {
  tProcScope Trail("tNativeMethod.UndecorateName(" + Name + ")");
  // Only the first 255 characters count. "M$$_$$_C_$$_F$X" gives module M, class C and method F;
  // without "_$$_" after the module the class name stays empty.
  std::string S = Name.substr(0, 255);
  ModuleNameStr = GetTokenToSep("$$", S);
  ClassNameStr.clear();
  if (S.starts_with("_$$_")) {
    S.erase(0, 4);
    ClassNameStr = GetTokenToSep("_$$_", S);
  }
  MethodNameStr = GetTokenToSep("$", S);
}

void tNativeMethod::SetVMTIndex(int32_t NewVMTIndex) {
  tProcScope Trail("tNativeMethod.SetVMTIndex(" + std::to_string(NewVMTIndex) + ")");
  VMTIndex = NewVMTIndex;
  tQClass Class{};
  Logger->Guard(Linker->FindClass(ClassNameStr, Class), "Unable to find class: ", ClassNameStr);
  // A C++ class has no table of virtual operations to read; the operations
  // its class record publishes stand in for it.
  const auto& Operations = Class.StaticClass->Published;
  // The size is made signed before the subtraction, so an empty list gives an upper bound of -1.
  CheckRange(NewVMTIndex, 0, static_cast<long long>(Operations.size()) - 1);
  // Points at the entry in the class record, not at a copy.
  MethodAddr = &Operations[static_cast<size_t>(NewVMTIndex)];
}
