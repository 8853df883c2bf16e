// Spin boxes on a real window: the scroller's arrows, the arrow keys and the
// typed digits change the text and the bound variable; an integer text stays
// an integer, any other becomes a number with three decimals; its picture is
// the input line's with the scroller's arrows.
#include "I_SpinBox.h"

#include <gtest/gtest.h>

#include "O_Engine.h"
#include "WidgetTest.h"
#include "WinTimer.h"

namespace {

// A spin box at (100, 100), 200 × 30 pixels, with the text Text; its
// scroller at (280, 105), 20 × 23: the up arrow above y 116.5, the down arrow below.
std::string SpinBox(const std::string& Text) {
  return "GUIObject \"tGUISpinBox\" { Param \"0.125 0.1666667 0.25 0.05 " + Text + "\" ID \"N\"\r\n"
         "  BindConsoleVariable \"Count\" }\r\n";
}

std::string Count() {
  std::string Value;
  EngineVars->GetVar("Count", Value);
  return Value;
}

// The scroller times its repeat on the engine's timer.
class WidgetSpinBox : public WidgetTest {
protected:
  void SetUp() override { Engine->Timer = NewObject<tWinTimer>(); }
  void TearDown() override {
    tQObject::DisposeObject(Engine->Timer);
    WidgetTest::TearDown();
  }
};

TEST_F(WidgetSpinBox, ArrowsAndKeysAddOrSubtractOneAndTheVariableFollows) {
  enum tAction { ClickUp, ClickDown, KeyUp, KeyDown, DoubleClickDown };
  struct tCase {
    const char* Text;
    int32_t Backspaces;  // typed first, with the mouse over the text
    tAction Action;
    const char* Want;
  };
  for (const tCase& C : {tCase{"7", 0, ClickUp, "8"}, tCase{"7", 0, KeyDown, "6"}, tCase{"-3", 0, ClickDown, "-4"},
                         tCase{"1.5", 0, ClickDown, "0.500"}, tCase{"1.5", 0, KeyUp, "2.500"},
                         tCase{"7", 1, KeyUp, "1.000"},  // an empty text is not a correct integer
                         // a whole number stops at the ends of 32 bits, never wraps
                         tCase{"2147483647", 0, KeyUp, "2147483647"}, tCase{"-2147483648", 0, ClickDown, "-2147483648"},
                         tCase{"2147483646", 0, ClickUp, "2147483647"},
                         tCase{"7", 0, DoubleClickDown, "5"}}) {  // a quick second click counts
    SCOPED_TRACE(std::string(C.Text) + " -> " + C.Want);
    Layout(SpinBox(C.Text));
    auto* N = static_cast<tGUISpinBox*>(GUI.View("N"));
    ASSERT_NE(N, nullptr);
    EXPECT_EQ(Count(), C.Text);  // binding writes the line's text
    GUI.MoveMouse(150, 115);
    for (int32_t K = 0; K < C.Backspaces; ++K) {
      GUI.Key(SDL_SCANCODE_BACKSPACE, true);
      GUI.Key(SDL_SCANCODE_BACKSPACE, false);
    }
    switch (C.Action) {
      case ClickUp: ClickAt(290, 110); break;
      case ClickDown: ClickAt(290, 122); break;
      case DoubleClickDown: DoubleClickAt(290, 122); break;
      case KeyUp:
        GUI.Key(SDL_SCANCODE_UP, true);
        GUI.Key(SDL_SCANCODE_UP, false);
        break;
      case KeyDown:
        GUI.Key(SDL_SCANCODE_DOWN, true);
        GUI.Key(SDL_SCANCODE_DOWN, false);
        break;
    }
    EXPECT_EQ(N->GetText(), C.Want);
    EXPECT_EQ(Count(), C.Want);
    GUI.Vars.Run("ResetGUI", "");
  }
}

TEST_F(WidgetSpinBox, TakesTypedDigitsOnly) {
  Layout(SpinBox("4"));
  GUI.MoveMouse(150, 115);
  for (SDL_Scancode Key : {SDL_SCANCODE_2, SDL_SCANCODE_A, SDL_SCANCODE_PERIOD}) {
    GUI.Key(Key, true);
    GUI.Key(Key, false);
  }
  EXPECT_EQ(Count(), "42");
  ClickAt(290, 110);
  EXPECT_EQ(Count(), "43");
}

TEST_F(WidgetSpinBox, LooksLikeAnInputLineWithArrows) {
  Layout(SpinBox("5"));
  GUI.MoveMouse(700, 500);
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  tReferenceFrame Want;
  Want.Paint(WidgetTexture("inputline"), 100, 100, 300, 130);
  Want.Paint(WidgetTexture("spin/spin"), 280, 105, 300, 128);
  // The edges' rounding and the digit's pixels.
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 200 + 30 + 20 + 23 + 60);
}

}  // namespace
