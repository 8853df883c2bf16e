// The validators as a table, and the input line on a real window: typing,
// deleting, Shift, the length limit, a read-only line, the keys that go on to
// the game, and the bound variable read back after each change.
#include "I_InputLine.h"

#include <gtest/gtest.h>

#include <functional>

#include "ChildProcess.h"
#include "O_VarsManager.h"
#include "TextWidgetTest.h"
#include "Validators.h"
#include "WidgetTest.h"

// This test neither move the pointer nor need the focus: it runs beside the others.
RUNS_BESIDE("WidgetInputLine.OnlyAValidatorMayBeInstalled");

namespace {

// Make is a factory rather than a ready validator, so each object is created only when its row
// runs and can be disposed straight after it.
struct tValidatorCase {
  const char* Name;
  std::function<tValidator*()> Make;
  std::string Text;
  bool Valid;
};

// When Max equals DefaultMaxLength the setter is skipped, so such a row checks the limit a new
// validator starts with.
tValidator* Length(int32_t Max) {
  auto* V = NewObject<tValidator>();
  if (Max != tValidator::DefaultMaxLength) V->SetMaxLength(Max);
  return V;
}

// The length limit is exclusive: with a maximum of 1 the empty text passes and "a" is refused. A
// range takes digits only and includes both ends. An empty text counts as 0 there, so it passes in
// 0 to 10 but fails in 1 to 10.
TEST(Validators, AcceptExactlyTheTextsTheyAreMadeFor) {
  const tValidatorCase Cases[] = {
      {"254 of 255", [] { return Length(255); }, std::string(254, 'x'), true},
      {"255 of 255", [] { return Length(255); }, std::string(255, 'x'), false},
      {"empty of 1", [] { return Length(1); }, "", true},
      {"1 of 1", [] { return Length(1); }, "a", false},
      {"filter in", [] { return NewObject<tFilterValidator>(std::string("abc")); }, "cab", true},
      {"filter out", [] { return NewObject<tFilterValidator>(std::string("abc")); }, "cad", false},
      {"integer digits", [] { return NewObject<tIntegerValidator>(); }, "0123456789", true},
      {"integer letter", [] { return NewObject<tIntegerValidator>(); }, "12a", false},
      {"integer sign", [] { return NewObject<tIntegerValidator>(); }, "-1", false},
      {"range 0 below", [] { return NewObject<tRangeValidator>(1, 10); }, "0", false},
      {"range 1", [] { return NewObject<tRangeValidator>(1, 10); }, "1", true},
      {"range 10", [] { return NewObject<tRangeValidator>(1, 10); }, "10", true},
      {"range 11", [] { return NewObject<tRangeValidator>(1, 10); }, "11", false},
      {"range leading zeros", [] { return NewObject<tRangeValidator>(1, 10); }, "0007", true},
      {"range letter", [] { return NewObject<tRangeValidator>(1, 10); }, "5x", false},
      {"range empty without 0", [] { return NewObject<tRangeValidator>(1, 10); }, "", false},
      {"range empty with 0", [] { return NewObject<tRangeValidator>(0, 10); }, "", true},
      {"range beyond 64 bits", [] { return NewObject<tRangeValidator>(0, 2147483647); }, "99999999999999999999", false},
  };
  for (const tValidatorCase& C : Cases) {
    tValidator* V = C.Make();
    EXPECT_EQ(V->IsValid(C.Text), C.Valid) << C.Name;
    tQObject::DisposeObject(V);
  }
}

// A line of 200 × 30 pixels at (80, 60) on 800 × 600.
std::string Line(const std::string& Text, const std::string& Extra = "") {
  // Extra is joined directly to Text, so it has to begin with its own space, as " noedit" does.
  return "GUIObject \"tGUIInputLine\" { Param \"0.1 0.1 0.25 0.05 " + Text + Extra +
         "\" ID \"L\" BINDCONSOLEVARIABLE \"LineText\" }\r\n";
}

class WidgetInputLine : public WidgetTest {
protected:
  // Reads the console variable, not the widget, so a check on it shows that the line has written
  // its text through.
  std::string Bound() {
    std::string S;
    EngineVars->GetVar("LineText", S);
    return S;
  }
  void Type(SDL_Scancode Code) { TypeKey(GUI, Code); }
  // The point lies inside the line, which spans 80 to 280 across and 60 to 90 down. Each test that
  // types calls this before its first key.
  void Over() { GUI.MoveMouse(150, 75); }
};

TEST_F(WidgetInputLine, TheBoundVariableFollowsTypingAndDeleting) {
  Layout(Line("Hello"));
  // No key has been typed yet: binding alone already writes the line's starting text to the
  // variable.
  EXPECT_EQ(Bound(), "Hello");
  Over();
  Type(SDL_SCANCODE_A);
  EXPECT_EQ(GUI.View("L")->GetText(), "Helloa");
  EXPECT_EQ(Bound(), "Helloa");
  Type(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(Bound(), "Hello");
  // Shift is held for the first 1 only, which gives "!"; the second comes after the release and
  // stays "1".
  GUI.Key(SDL_SCANCODE_LSHIFT, true);
  Type(SDL_SCANCODE_1);
  GUI.Key(SDL_SCANCODE_LSHIFT, false);
  Type(SDL_SCANCODE_1);
  EXPECT_EQ(Bound(), "Hello!1");
  // The left arrow deletes the last character, as Backspace does, and does not move a cursor:
  // "Hello!1" becomes "Hello!".
  Type(SDL_SCANCODE_LEFT);
  EXPECT_EQ(Bound(), "Hello!");
}

TEST_F(WidgetInputLine, AWidthOf200PixelsTakes18Characters) {
  Layout(Line("x"));
  Over();
  // Typing goes well past the limit: "x" and 17 letters make 18 characters, and the other 8 keys
  // change nothing.
  for (int32_t I = 0; I < 25; ++I) Type(SDL_SCANCODE_B);
  EXPECT_EQ(Bound(), "x" + std::string(17, 'b'));
}

TEST_F(WidgetInputLine, AReadOnlyLineRefusesTypingButNotDeleting) {
  Layout(Line("Fixed", " noedit"));
  auto* L = static_cast<tGUIInputLine*>(GUI.View("L"));
  EXPECT_FALSE(L->IsEditable());
  // The keyword noedit is taken out of the parameters and does not become part of the title.
  EXPECT_EQ(L->GetRegionTitle(), "Fixed");
  Over();
  Type(SDL_SCANCODE_A);
  EXPECT_EQ(Bound(), "Fixed");
  Type(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(Bound(), "Fixe");
}

TEST_F(WidgetInputLine, OnlyEscapeGoesOnToTheGame) {
  Layout(Line("Hello"));
  Over();
  // The result is dropped on purpose, so that events from loading the layout and moving the mouse
  // are not counted with those of the keys.
  TakeGUIEvents();
  for (SDL_Scancode Code : {SDL_SCANCODE_A, SDL_SCANCODE_F1, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) Type(Code);
  std::vector<std::string> Pressed;
  for (const std::string& E : TakeGUIEvents())
    if (E.ends_with(" down")) Pressed.push_back(E);
  // The line keeps A, F1 and Return to itself; 27 is the character code of Escape.
  EXPECT_EQ(Pressed, std::vector<std::string>{"Old:27 down"});
}

TEST_F(WidgetInputLine, OnlyAValidatorMayBeInstalled) {
  Layout(Line("Hello"));
  auto* L = static_cast<tGUIInputLine*>(GUI.View("L"));
  // A class derived from tValidator is accepted. The parameter also lets a plain tQObject compile,
  // so the wrong type is caught only at run time, by the fatal error below.
  L->SetValidator(NewObject<tRangeValidator>(1, 10));
  ExpectFatal([&] { L->SetValidator(NewObject<tQObject>()); }, "_Validator isn't a tValidator");
}

}  // namespace
