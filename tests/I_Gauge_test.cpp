// Gauges on a real window: the bar and the caption follow the bound float
// variable; a maximum that is not above zero, a variable of another type and
// a missing variable end the program with their messages; the bar's picture
// is compared with its texture.
#include "I_Gauge.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "WidgetTest.h"

// These tests neither move the pointer nor need the focus: they run beside the others.
RUNS_BESIDE(
    "WidgetGauge.FollowsItsVariableWithTheBarAndThePercentage:"
    "WidgetGauge.RefusesABadMaximumAndAVariableThatIsMissingOrNotAFloat");

namespace {

// A gauge at (100, 100), 200 × 30 pixels, with the maximum 200.
std::string Gauge(const std::string& Maximum = "200", const std::string& Variable = "Progress") {
  return "GUIObject \"tGUIGauge\" { Param \"0.125 0.1666667 0.25 0.05 Loading " + Maximum + "\" ID \"G\"\r\n"
         "  BindConsoleVariable \"" + Variable + "\" }\r\n";
}

class WidgetGauge : public WidgetTest {};

TEST_F(WidgetGauge, FollowsItsVariableWithTheBarAndThePercentage) {
  struct tCase {
    float Value, Percent;
    const char* Caption;
  };
  EngineVars->SetVar("Progress", 0.0f);
  Layout(Gauge());
  auto* G = static_cast<tGUIGauge*>(GUI.View("G"));
  ASSERT_NE(G, nullptr);
  for (const tCase& C : {tCase{50, 0.25f, "Loading 25%"}, tCase{300, 1, "Loading 100%"},
                         tCase{25, 0.125f, "Loading 12%"},  // halves go to the even neighbour
                         tCase{0, 0, "Loading 0%"}}) {
    SCOPED_TRACE(C.Caption);
    EngineVars->SetVar("Progress", C.Value);
    GUI.Step();
    EXPECT_FLOAT_EQ(G->GetPercent(), C.Percent);
    EXPECT_EQ(G->GetCaption(), C.Caption);
  }
}

TEST_F(WidgetGauge, RefusesABadMaximumAndAVariableThatIsMissingOrNotAFloat) {
  struct tCase {
    const char* Maximum;
    const char* Variable;
    const char* Message;
  };
  for (size_t Row = 0; const tCase& C : {tCase{"0", "Progress", "MaximalValue should be greater then zero"},
                                         tCase{"-5", "Progress", "MaximalValue should be greater then zero"},
                                         tCase{"many", "Progress", "MaximalValue should be greater then zero"},
                                         tCase{"", "Progress", "MaximalValue should be greater then zero"},
                                         tCase{"200", "Title", "Found type missmatch for: TITLE"},
                                         tCase{"200", "Nothing", "GetVar() variable not found: NOTHING"}}) {
    SCOPED_TRACE(std::string(C.Maximum) + " " + C.Variable);
    ExpectFatal(
        [&] {
          EngineVars->SetVar("Progress", 1.0f);
          EngineVars->SetVar("Title", std::string("a text longer than a float"));
          Layout(Gauge(C.Maximum, C.Variable));
          // Its first tick, without the viewport's (a child must not talk to the X server).
          GUI.View("G")->GUI_Timer(0.01f);
        },
        C.Message, "", AtRow(Row++));
  }
}

TEST_F(WidgetGauge, TheBarFillsItsShareOfTheFrame) {
  EngineVars->SetVar("Progress", 100.0f);
  Layout(Gauge());
  GUI.MoveMouse(700, 500);
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  const std::vector<tRGB8> Frame = GUI.Frame();
  // Half of the inner width, (105, 107) to (200, 127): the gauge's colour, and
  // the frame's beyond it. The columns of the caption (151 to 240) are left out.
  tReferenceFrame Bar;
  Bar.Paint(WidgetTexture("gauge"), 105, 107, 200, 127);
  tReferenceFrame Panel;
  Panel.Paint(WidgetTexture("panel"), 200, 107, 295, 127);
  int32_t Wrong = 0;
  for (int32_t Y = 107; Y < 127; ++Y)
    for (int32_t X = 105; X < 295; ++X) {
      if (X > 150 && X < 245) continue;
      const tRGB8 Want = X < 200 ? Bar.Pixels[Y * tTestGUI::Width + X] : Panel.Pixels[Y * tTestGUI::Width + X];
      const tRGB8 Got = Frame[Y * tTestGUI::Width + X];
      Wrong += std::abs(Want.R - Got.R) > 12 || std::abs(Want.G - Got.G) > 12 || std::abs(Want.B - Got.B) > 12;
    }
  // The bottom border strip over the bar's last row, and the edges' rounding.
  EXPECT_LE(Wrong, 95 + 40);
}

}  // namespace
