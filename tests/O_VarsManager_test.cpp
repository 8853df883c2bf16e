/*
 * Exercises the variables manager with C++ fields bound to named variables. RegisterVar ties a
 * name to a field, after which SetVar and AddVar write into the field and GetVar reads it back.
 * The rest covers registering a name already present or locked, and the typed pointer that a
 * binding is.
 */
#include "O_VarsManager.h"

#include <gtest/gtest.h>

#include "TestConsole.h"

namespace {

TEST(VarsManager, RegisterVarBindsFieldsThroughTheirOwnTypes) {
  tScopedTestVars Vars;
  int32_t Width = 1024;
  bool Full = false;
  std::string Font = "Lucida Console";
  float Scale = 0.5f;
  Vars->RegisterVar("ScreenWidth", Width);
  Vars->RegisterVar("FullScreen", Full);
  Vars->RegisterVar("ConsoleFontName", Font);
  Vars->RegisterVar("Scale", Scale);

  // Writes through the manager reach the fields.
  Vars->SetVar("screenwidth", 800);
  // Names match whatever their case: this one was registered as FullScreen.
  Vars->SetVar("FULLSCREEN", true);
  Vars->SetVar("ConsoleFontName", std::string(300, 'x'));
  // AddVar adds to the current value: 0.5 + 0.25 gives 0.75 here, and 800 + 24 gives 824 below.
  Vars->AddVar("Scale", 0.25f);
  Vars->AddVar("ScreenWidth", 24);
  EXPECT_EQ(Width, 824);
  EXPECT_TRUE(Full);
  EXPECT_EQ(Font, std::string(255, 'x'));  // a stored string holds at most 255 characters
  EXPECT_EQ(Scale, 0.75f);

  // Reads see the live field.
  Width = 640;
  tVarValue V;
  Vars->GetVar("ScreenWidth", V);
  EXPECT_EQ(std::get<int32_t>(V), 640);
  EXPECT_EQ(std::get<int32_t*>(Vars->GetVarPtr("ScreenWidth")), &Width);
  EXPECT_EQ(VarTypeOf(Vars->GetVarPtr("ConsoleFontName")), VT_STRING);
}

TEST(VarsManager, RegisterVarTakesOverAnExistingVariable) {
  tScopedTestVars Vars;
  Vars->SetVar("MaxTickRate", 5);
  int32_t Field = 60;
  Vars->RegisterVar("maxtickrate", Field);
  // Still one variable, as both spellings are the same name; definitions count from 1.
  EXPECT_EQ(Vars->GetTotalVars(), 1);
  const tVarDefinition D = Vars->GetVarDef(1);
  EXPECT_EQ(D.VarName, "MAXTICKRATE");
  EXPECT_EQ(std::get<int32_t>(D.Value), 60);  // the field's value, then bound
  EXPECT_TRUE(D.ExternalValue);
  Vars->SetVar("MaxTickRate", 30);
  EXPECT_EQ(Field, 30);
}

TEST(VarsManager, RegisterVarOfALockedVariableBindsNothing) {
  tScopedTestVars Vars;
  Vars->SetVar("Fixed", 1);
  Vars->Lock("Fixed");
  int32_t Field = 9;
  Vars->RegisterVar("Fixed", Field);
  // The lock wins over the registration: the variable keeps its 1, and the field's 9 never enters
  // it.
  EXPECT_FALSE(Vars->GetVarDef(1).ExternalValue);
  EXPECT_EQ(std::get<int32_t>(Vars->GetVarDef(1).Value), 1);
}

TEST(VarsManager, BindingsAreTypedByTheirFields) {
  float F = 1.0f;
  const tVarBinding B = &F;
  EXPECT_EQ(VarTypeOf(B), VT_QFLOAT);
  WriteBinding(B, tVarValue(2.5f));
  EXPECT_EQ(std::get<float>(ReadBinding(B)), 2.5f);
  // A value of another type is never written over the field's bytes.
  EXPECT_THROW(WriteBinding(B, tVarValue(int32_t(3))), std::bad_variant_access);
  EXPECT_EQ(F, 2.5f);
  EXPECT_EQ(VT_SIZE[VT_STRING], 256);
  EXPECT_STREQ(VT_NAME[VT_LONGINT], "VT_LONGINT");
}

}  // namespace
