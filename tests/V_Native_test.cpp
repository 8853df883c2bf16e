/*
 * Checks how decorated native names are cut into module, class and method, and how a native struct
 * holds its fields list. Two small classes stand in as a field and a struct, so the list and its
 * disposal run on real objects.
 */
#include "V_Native.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace {

class tSomeField : public tNativeField {
  Q_CLASS(tSomeField, tNativeField)
public:
  void* GetFieldPtr() override { return &Value; }
  int32_t GetFieldSize() override { return sizeof Value; }
  tNativeType GetFieldType() override { return NT_DOUBLE; }
  double Value = 0;
};
Q_DEFINE_CLASS(tSomeField, tNativeField)

class tSomeStruct : public tNativeStruct {
  Q_CLASS(tSomeStruct, tNativeStruct)
public:
  void* GetFieldPtr() override { return nullptr; }
  int32_t GetFieldSize() override { return 0; }
};
Q_DEFINE_CLASS(tSomeStruct, tNativeStruct)

TEST(NativeNames, GetTokenToSepCutsTheTokenAndTheSeparator) {
  std::string Name = "ab$$cd$$ef";
  EXPECT_EQ(GetTokenToSep("$$", Name), "ab");
  EXPECT_EQ(Name, "cd$$ef");
  // With no separator present the whole string is the token, and Name is left empty.
  Name = "abc";
  EXPECT_EQ(GetTokenToSep("$", Name), "abc");
  EXPECT_EQ(Name, "");
}

TEST(NativeNames, UndecorateNameSplitsModuleClassAndMethod) {
  struct Case {
    const char* Name;
    const char* Module;
    const char* Class;
    const char* Method;
  };
  const Case Cases[] = {
      {"MOD$$_$$_TCLS_$$_METH$x", "MOD", "TCLS", "METH"},
      {"MOD$$METH$x", "MOD", "", "METH"},
      {"MOD$$_$$_TCLS", "MOD", "TCLS", ""},
      {"PLAIN", "PLAIN", "", ""},
      {"MOD_$$_CLS_$$_M$", "MOD_", "", "_CLS_"},
  };
  tNativeMethod M;
  M.Init();
  for (const Case& C : Cases) {
    // M is reused, so each call must also clear old parts: the second case expects an empty class
    // after "TCLS". In the last, the first "$$" ends "MOD_", and the remaining "_CLS_$$_M$" yields
    // "_CLS_" up to its next "$".
    M.UndecorateName(C.Name);
    EXPECT_EQ(M.ModuleNameStr, C.Module) << C.Name;
    EXPECT_EQ(M.ClassNameStr, C.Class) << C.Name;
    EXPECT_EQ(M.MethodNameStr, C.Method) << C.Name;
  }
  M.Done();
}

TEST(NativeStruct, IsAStructAndEndsItsFieldsList) {
  tSomeStruct* S = NewObject<tSomeStruct>();
  EXPECT_EQ(S->Fields, nullptr);
  // tSomeStruct does not override GetFieldType, so NT_STRUCT comes from its base.
  EXPECT_EQ(S->GetFieldType(), NT_STRUCT);
  tSomeField* F = NewObject<tSomeField>();
  S->Fields = new tNativeFieldsList;
  S->Fields->Init();
  S->Fields->Add(F);
  EXPECT_EQ(S->Fields->GetListItemsClass(), "tNativeField");
  tQObject::DisposeObject(S);  // the list goes, the field it held stays
  EXPECT_EQ(F->GetFieldType(), NT_DOUBLE);
  tQObject::DisposeObject(F);
}

}  // namespace
