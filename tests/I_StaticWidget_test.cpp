// Static widgets on a real window: the title or the bound string variable's
// value, read every frame; an empty text draws nothing; the mouse passes
// through to the window below; a variable of another type ends the program
// with its message instead of being copied as text.
#include "I_StaticWidget.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "I_Window.h"
#include "WidgetTest.h"

namespace {

// A window at (200, 150), 400 × 300, holding a label at local (50, 60).
std::string InWindow(const std::string& Title, const std::string& Keys = "") {
  return "GUIObject \"tGUIWindow\" { Param \"0.25 0.25 0.5 0.5 Notes\" ID \"W\"\r\n"
         "  GUIObject \"tGUIStaticWidget\" { Param \"0.0625 0.1 0.25 0.05 " + Title + "\" ID \"L\" " + Keys +
         " } }\r\n";
}

class WidgetStatic : public WidgetTest {
protected:
  // The pixels of the label's area (250, 210) to (450, 270) that are not the window's body.
  int32_t LitPixels() {
    GUI.MoveMouse(700, 500);
    GUI.WM->SetCursorForm(CFORM_NOCURSOR);
    const std::vector<tRGB8> Frame = GUI.Frame();
    tReferenceFrame Body;
    Body.Paint(WidgetTexture("window/back"), 208, 171, 592, 442);
    int32_t Lit = 0;
    for (int32_t Y = 210; Y < 270; ++Y)
      for (int32_t X = 250; X < 450; ++X) {
        const tRGB8 A = Body.Pixels[Y * tTestGUI::Width + X], B = Frame[Y * tTestGUI::Width + X];
        Lit += std::abs(A.R - B.R) > 12 || std::abs(A.G - B.G) > 12 || std::abs(A.B - B.B) > 12;
      }
    return Lit;
  }
  void Settle() {
    for (int32_t N = 0; N < 30; ++N) GUI.Step();
  }
};

TEST_F(WidgetStatic, ShowsItsTitleOrTheVariablesValueAndNothingWhenEmpty) {
  struct tCase {
    const char* Name;
    std::string Title, Keys;
    const char* Value;  // of the variable Status
    bool Drawn;
  };
  for (const tCase& C : {tCase{"title", "Ready", "", "", true}, tCase{"empty title", "", "", "", false},
                         tCase{"variable", "Ready", "BindConsoleVariable \"Status\"", "Loading the island", true},
                         tCase{"empty variable", "Ready", "BindConsoleVariable \"Status\"", "", false}}) {
    SCOPED_TRACE(C.Name);
    EngineVars->SetVar("Status", std::string(C.Value));
    Layout(InWindow(C.Title, C.Keys));
    Settle();
    const int32_t Lit = LitPixels();
    if (C.Drawn) {
      EXPECT_GT(Lit, 30);
    } else {
      EXPECT_EQ(Lit, 0);
    }
    GUI.Vars.Run("ResetGUI", "");
  }
}

TEST_F(WidgetStatic, FollowsTheVariableFrameByFrame) {
  EngineVars->SetVar("Status", std::string("i"));
  Layout(InWindow("Ready", "BindConsoleVariable \"Status\""));
  Settle();
  const int32_t Short = LitPixels();
  EngineVars->SetVar("Status", std::string("Loading the whole island"));
  EXPECT_GT(LitPixels(), 4 * Short);
  // Each read takes the modified mark.
  EXPECT_FALSE(EngineVars->IsModified("Status"));
}

TEST_F(WidgetStatic, TheMousePassesThroughToTheWindow) {
  EngineVars->SetVar("Status", std::string("x"));
  Layout(InWindow("Ready"));
  Settle();
  auto* W = static_cast<tGUIWindow*>(GUI.View("W"));
  ASSERT_NE(GUI.View("L"), nullptr);
  EXPECT_EQ(W->FindRegion({300, 220}), W);
  GUI.MoveMouse(300, 220);
  EXPECT_TRUE(W->IsMouseOver());
  EXPECT_FALSE(GUI.View("L")->IsMouseOver());
}

TEST_F(WidgetStatic, RefusesAVariableThatIsNotAString) {
  const std::function<void()> Sets[] = {[] { EngineVars->SetVar("Status", int32_t{7}); },
                                        [] { EngineVars->SetVar("Status", 0.5f); },
                                        [] { EngineVars->SetVar("Status", false); }};
  for (size_t Row = 0; const auto& Set : Sets)
    ExpectFatal(
        [&] {
          Set();
          Layout(InWindow("Ready", "BindConsoleVariable \"Status\""));
          // Its first drawing, without a frame's swap (a child must not talk to the X server).
          GUI.View("L")->Render();
        },
        "Found type missmatch for: STATUS", "", AtRow(Row++));
}

}  // namespace
