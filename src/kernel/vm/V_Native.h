// Descriptors that bind native fields and methods of the engine to programs
// by symbol name: a field knows where its value lives, how large it is and
// of which type; a method splits its decorated symbol name into module,
// class and method names and finds its address through the class's table
// of operations.
#pragma once

#include <cstdint>
#include <string>

#include "O_List.h"
#include "O_Object.h"

enum tNativeType : int32_t {
  NT_LONGINT = 0,
  NT_FLOAT = 1,
  NT_DOUBLE = 2,
  NT_BOOLEAN = 3,
  NT_STRING = 4,
  NT_ARRAY = 5,
  NT_STRUCT = 6,
};

class tNativeField : public tQObject {
  Q_CLASS(tNativeField, tQObject)
public:
  virtual void* GetFieldPtr() = 0;
  virtual int32_t GetFieldSize() = 0;
  virtual tNativeType GetFieldType() = 0;
};

using tNativeFieldsList = tTypedList<tNativeField>;

class tNativeStruct : public tNativeField {
  Q_CLASS(tNativeStruct, tNativeField)
public:
  void Done() override;
  tNativeType GetFieldType() override { return NT_STRUCT; }

  tNativeFieldsList* Fields = nullptr;  // the list, not its fields, is the structure's
};

// Plain class: new + Init, Done + delete.
class tNativeMethod : public tPlainObject {
public:
  virtual void Init();
  // Splits "MODULE$$_$$_CLASS_$$_METHOD$..." into its three names.
  virtual void UndecorateName(const std::string& Name);
  // Takes entry NewVMTIndex of the operations that class ClassNameStr publishes.
  virtual void SetVMTIndex(int32_t NewVMTIndex);

  std::string ModuleNameStr;
  std::string ClassNameStr;
  std::string MethodNameStr;
  int32_t VMTIndex = 0;
  const void* MethodAddr = nullptr;
};

// The text of Name before the first ToSep, which Name loses together with
// the separator; all of Name, which becomes empty, when ToSep does not occur.
std::string GetTokenToSep(const std::string& ToSep, std::string& Name);
