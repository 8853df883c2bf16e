// Views: the key filter, the bindings and their limits, the command queue,
// text items, centred text, fonts, the typed read of the bound variable, the
// animation steps, and dockable registration from inside Init.
#include "I_View.h"

#include <gtest/gtest.h>

#include <vector>

#include "ChildProcess.h"
#include "I_Desktop.h"
#include "MathTestUtil.h"
#include "R_Colors.h"
#include "TestGUI.h"

namespace {

class GUIView : public ::testing::Test {
protected:
  // Runs once before the first test, so video is up before the GUI member of each test's own
  // fixture is built.
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  // Builds the view by class name, as a layout would, and hangs it under the desktop. The numbers
  // in Params are fractions of the 800 × 600 screen. The cast is unchecked, so Class must name
  // tProbeView or a class derived from it.
  tProbeView* New(const std::string& Class = "tProbeView", const std::string& Params = "0 0 0.5 0.5 V") {
    auto* V = static_cast<tProbeView*>(Linker->InstantiateClassByName(Class, Params));
    GUI.WM->GetDesktop()->AddChildAtom(V);
    return V;
  }
  tTestGUI GUI;
};

TEST_F(GUIView, FiltersTheThreeMouseButtonsAndRegistersItself) {
  tProbeView* V = New();
  // The counter is an int because a uint8_t would wrap at 255 and never end the loop. Code 3,
  // between the buttons, must stay unfiltered.
  for (int Key = 0; Key < 256; ++Key) EXPECT_EQ(V->IsKeyFiltered(static_cast<uint8_t>(Key)), Key == 1 || Key == 2 || Key == 4) << Key;
  EXPECT_TRUE(GUI.WM->GetGlobalViewsList()->IsItemOnList(V));
  EXPECT_FALSE(GUI.WM->GetDockableViewsList()->IsItemOnList(V));
  EXPECT_EQ(V->GetFontID(), GUI.Device->GetDefaultFontID());
}

TEST_F(GUIView, WindowIsDockableFromItsInitAndLeavesEveryListWhenDisposed) {
  tProbeView* V = New("tProbeWindow");
  EXPECT_TRUE(GUI.WM->GetDockableViewsList()->IsItemOnList(V));
  GUI.WM->GetDesktop()->RemoveChild(V);
  EXPECT_EQ(GUI.WM->GetDockableViewsList()->GetTotalItems(), 0);
  EXPECT_EQ(GUI.WM->GetGlobalViewsList()->GetTotalItems(), 1);  // the desktop
}

TEST_F(GUIView, BindingsHaveTheirLimits) {
  ExpectFatal(
      [&] {
        tProbeView* V = New();
        V->BindConsoleVariable("First");
        V->BindConsoleVariable("Second");
      },
      "Unable to rebind console variable: Second");
  ExpectFatal(
      [&] {
        // The loop needs one binding more than the stack holds: if the limit is raised to 11 or
        // above, it ends without the expected message. The same goes for the 51 text items below.
        tProbeView* V = New();
        for (int N = 1; N <= 11; ++N) V->BindConsoleCommand("Set X " + std::to_string(N));
      },
      "Commands stack overflow");
  ExpectFatal(
      [&] {
        tProbeView* V = New();
        for (int N = 1; N <= 51; ++N) V->AddTextItem("Item", std::to_string(N));
      },
      "Text items list overflow");
}

TEST_F(GUIView, PressedCommandsAreQueuedInBindingOrder) {
  tProbeView* V = New();
  for (const char* Name : {"First", "Second", "Third"}) {
    EngineVars->SetVar(Name, "no");
    V->AddParameter("BINDCONSOLECOMMAND", std::string("Set ") + Name + " yes");
  }
  // Gives one letter per variable in binding order, Y once its command has run, so "Ynn" means
  // only the first has.
  auto Values = [] {
    std::string Out;
    for (const char* Name : {"First", "Second", "Third"}) {
      std::string S;
      EngineVars->GetVar(Name, S);
      Out += S == "yes" ? "Y" : "n";
    }
    return Out;
  };
  // False must queue nothing; the three ticks would run any command left waiting, one per tick.
  V->ExecuteCommandsStack(false);
  for (int I = 0; I < 3; ++I) Console->Tick(0.01f);
  EXPECT_EQ(Values(), "nnn");
  V->ExecuteCommandsStack(true);
  EXPECT_EQ(Values(), "nnn");  // queued, not run
  Console->Tick(0.01f);
  EXPECT_EQ(Values(), "Ynn");
  Console->Tick(0.01f);
  Console->Tick(0.01f);
  EXPECT_EQ(Values(), "YYY");
}

TEST_F(GUIView, TextItemsTakeAQuotedLabelAndAnOptionalValue) {
  tProbeView* V = New();
  V->AddParameter("TEXTITEM", "\"Full screen\" 1");
  V->AddParameter("TEXTITEM", "Alone");
  ASSERT_EQ(V->TotalItems, 2);
  EXPECT_EQ(V->TextItems[0].ItemText, "Full screen");
  EXPECT_EQ(V->TextItems[0].ItemValue, "1");
  EXPECT_EQ(V->TextItems[1].ItemText, "Alone");
  EXPECT_EQ(V->TextItems[1].ItemValue, "");
  EXPECT_TRUE(SameColor(V->TextItems[1].ItemSelectedColor, QC_GREEN));
  EXPECT_TRUE(SameColor(V->TextItems[1].ItemColor, QC_FLESH));
}

TEST_F(GUIView, TextIsCentredAtEightPixelsACharacter) {
  tProbeView* V = New("tProbeView", "0.125 0 0.25 0.5 V");  // X 100 .. 300
  // The view's centre is at 100 + 200 / 2 = 200 and ten characters take 80 pixels, so the text
  // starts at 200 - 40 = 160.
  EXPECT_EQ(V->CenterTextHorizontal("0123456789"), 160);
}

TEST_F(GUIView, FontParameterMakesTheViewsOwnFont) {
  tProbeView* V = New();
  V->AddParameter("FONT", "\"DejaVu Sans\" 8 14");
  const uint32_t First = V->GetFontID();
  EXPECT_NE(First, GUI.Device->GetDefaultFontID());
  V->SetFont("\"DejaVu Sans\" 8 16 I");  // the first font goes
  // Compared with the default font alone, so the check holds even if the new font is given the
  // number in First again.
  EXPECT_NE(V->GetFontID(), GUI.Device->GetDefaultFontID());
}

TEST_F(GUIView, BoundVariableIsReadThroughItsType) {
  tProbeView* V = New();
  EngineVars->SetVar("Title", "a string");
  V->AddParameter("BINDCONSOLEVARIABLE", "Title");
  std::string S;
  V->GetBoundVar(S);
  EXPECT_EQ(S, "a string");
  // The overload chosen by the argument's type must match the stored type; the message gives the
  // name in upper case, although it was set as "Title".
  ExpectFatal(
      [&] {
        float F = 0;
        V->GetBoundVar(F);
      },
      "Found type missmatch for: TITLE");
}

// Each step takes a quarter of the distance left plus one pixel.
TEST_F(GUIView, AnimationStepsMinimizeMaximizeAndShrink) {
  tProbeView* V = New("tProbeWindow");
  V->SetSize(400, 200);
  V->Minimize();
  std::vector<int32_t> Heights;
  while (V->GUI_Timer(0.01f) == GUIMSG_RECHECK_MOUSE) Heights.push_back(V->H);
  // The heights fit a target of 16 with the quarter rounded down: 200 - (184 / 4 + 1) = 153, then
  // 153 - (34 + 1) = 118. The call that ends the loop leaves the height at 21, short of that
  // target.
  EXPECT_EQ(Heights, (std::vector<int32_t>{153, 118, 92, 72, 57, 46, 38, 32, 27, 24, 21}));
  EXPECT_TRUE(V->IsMinimized());
  EXPECT_EQ(V->Y1, V->Y + 21);

  // Sets a known start for the first step up: (200 - 22) / 4 rounds down to 44, plus one is 45,
  // giving 67.
  V->H = 22;
  V->Maximize();
  EXPECT_EQ(V->GUI_Timer(0.01f), GUIMSG_RECHECK_MOUSE);
  EXPECT_EQ(V->H, 67);
  // The call in the condition does the work; the loop ends only when a step stops asking for the
  // mouse to be rechecked.
  while (V->GUI_Timer(0.01f) == GUIMSG_RECHECK_MOUSE) {
  }
  EXPECT_TRUE(V->IsMaximized());
  // The last step must land exactly on the height held before Minimize, without overshooting.
  EXPECT_EQ(V->H, 200);

  V->Shrink();
  while (V->GUI_Timer(0.01f) == GUIMSG_RECHECK_MOUSE) {
  }
  EXPECT_EQ(V->GetRegionState(), REGION_SHRINKED);
  // Shrinking works on the width and, unlike the minimized height, gets all the way to 16, with
  // the right edge X1 moved along.
  EXPECT_EQ(V->W, 16);
  EXPECT_EQ(V->X1, V->X + 16);
}

}  // namespace
