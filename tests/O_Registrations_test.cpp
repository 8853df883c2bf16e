// An owner's registrations against the real console and the real variables
// manager: taken back in full, and never from a service that is gone or
// already taken down.
#include "O_Registrations.h"

#include <gtest/gtest.h>

#include "C_Console.h"
#include "C_VarsManager.h"
#include "Globals.h"

namespace {

// An owner with one command and a bound field of each variable type.
class tOwner : public tQObject {
  Q_CLASS(tOwner, tQObject)
public:
  void Init() override {
    tQObject::Init();
    Registrations.AddCommand("Poke", ConsoleProc(this, &tOwner::PokeC));
    Registrations.AddVars({{"OwnerFlag", &Flag}, {"OwnerName", &Name}, {"OwnerCount", &Count}, {"OwnerScale", &Scale}});
  }
  void Done() override {
    Registrations.TakeBack();
    tQObject::Done();
  }
  void PokeC(const std::string&) { ++Pokes; }

  bool Flag = true;
  std::string Name = "owner";
  int32_t Count = 3;
  float Scale = 0.5f;
  int Pokes = 0;
  tRegistrations Registrations;
};
Q_DEFINE_CLASS(tOwner, tQObject)

const char* const OwnerVars[] = {"OWNERFLAG", "OWNERNAME", "OWNERCOUNT", "OWNERSCALE"};

// A console that owns an object registered with it and disposes it only
// after its own list of commands is gone.
class tOwningConsole : public tEngineConsole {
  Q_CLASS(tOwningConsole, tEngineConsole)
public:
  void Done() override {
    tEngineConsole::Done();
    tQObject::DisposeObject(Owned);
  }
  tQObject* Owned = nullptr;
};
Q_DEFINE_CLASS(tOwningConsole, tEngineConsole)

class RegistrationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    C = NewObject<tEngineConsole>();
    Console = C;
    Vars = NewObject<tEngineVarsManager>();
    EngineVars = Vars;
  }
  void TearDown() override {
    if (Vars) tQObject::DisposeObject(EngineVars);
    if (C) tQObject::DisposeObject(Console);
  }
  // Whether the variable Name is bound to a field.
  bool IsBound(const char* Name) {
    for (int32_t I = 1; I <= Vars->GetTotalVars(); ++I)
      if (Vars->GetVarName(I) == Name) return Vars->GetVarDef(I).ExternalValue;
    ADD_FAILURE() << "no variable " << Name;
    return false;
  }
  tEngineConsole* C = nullptr;
  tEngineVarsManager* Vars = nullptr;
};

TEST_F(RegistrationsTest, DoneTakesBackTheCommandAndEveryBinding) {
  auto* Owner = NewObject<tOwner>();
  ASSERT_NE(C->CommandsList.FindCommand("POKE"), nullptr);
  C->SendCommand("Poke", true);
  EXPECT_EQ(Owner->Pokes, 1);
  for (const char* Name : OwnerVars) EXPECT_TRUE(IsBound(Name)) << Name;
  Vars->SetVar("OwnerCount", int32_t(7));
  EXPECT_EQ(Owner->Count, 7);

  tQObject::DisposeObject(Owner);
  EXPECT_EQ(C->CommandsList.FindCommand("POKE"), nullptr);
  // The variables stay, unbound, with the fields' last values.
  for (const char* Name : OwnerVars) EXPECT_FALSE(IsBound(Name)) << Name;
  int32_t Count = 0;
  Vars->GetVar("OwnerCount", Count);
  EXPECT_EQ(Count, 7);
  Vars->SetVar("OwnerCount", int32_t(8));  // reaches no freed field (the sanitizer build checks)
}

// As at shut-down: the variables manager and the console go before the owner.
TEST_F(RegistrationsTest, ServicesDisposedFirstAreLeftAlone) {
  auto* Owner = NewObject<tOwner>();
  tQObject::DisposeObject(EngineVars);
  Vars = nullptr;
  tQObject::DisposeObject(Console);
  C = nullptr;
  tQObject::DisposeObject(Owner);  // calls into neither
  EXPECT_EQ(Console, nullptr);
  EXPECT_EQ(EngineVars, nullptr);
}

TEST_F(RegistrationsTest, AServiceBeingDisposedIsLeftAlone) {
  auto* Owning = NewObject<tOwningConsole>();
  tConsole* Saved = Console;
  Console = Owning;
  Owning->Owned = NewObject<tOwner>();  // registers with the owning console
  ASSERT_NE(Owning->CommandsList.FindCommand("POKE"), nullptr);
  // Its list is gone when the owner's Done runs: taking the command back
  // from it would end the program with "Command not found: Poke".
  tQObject::DisposeObject(Console);
  EXPECT_EQ(Console, nullptr);
  Console = Saved;
}

// As a window that is closed and opened again registers its command anew.
TEST_F(RegistrationsTest, TakenBackRegistrationsMayBeMadeAgain) {
  auto* Owner = NewObject<tOwner>();
  tRegistrations Window;
  for (int Round = 0; Round < 2; ++Round) {
    Window.AddCommand("Again", ConsoleProc(Owner, &tOwner::PokeC));  // a duplicate would be fatal
    EXPECT_FALSE(Window.IsEmpty());
    Window.TakeBack();  // taking it back twice would be fatal
    EXPECT_TRUE(Window.IsEmpty());
    EXPECT_EQ(C->CommandsList.FindCommand("AGAIN"), nullptr);
  }
  tQObject::DisposeObject(Owner);
}

}  // namespace
