// Windows on a real window, driven by the pointer and buttons pushed through
// SDL: a window unrolls from its caption when it opens, rolls up and down on
// a double-click of its caption, closes with its animation and runs its
// bound commands once at the end; it is dragged by its caption, resized by
// its corner down to the width its title needs, snaps to another window, and
// lights its caption, close button and corner under the mouse; its picture is
// compared with its textures.
#include "I_Window.h"

#include <gtest/gtest.h>

#include "WidgetTest.h"

namespace {

// W: a window at (200, 150), 400 × 100 pixels, titled "Notepad", which says
// "closed" when it has closed.
const std::string Window =
    "GUIObject \"tGUIWindow\" { Param \"0.25 0.25 0.5 0.1666667 Notepad\" ID \"W\"\r\n"
    "  BindConsoleCommand \"Echo closed\" }\r\n";

class WidgetWindow : public WidgetTest {
protected:
  tGUIWindow* Open(const std::string& Objects = Window) {
    Layout(Objects);
    return static_cast<tGUIWindow*>(GUI.View("W"));
  }
  // Ticks until the window stops animating; how many it took.
  int32_t Settle(tGUIWindow* W) {
    int32_t Ticks = 0;
    for (tRegionState S = W->GetRegionState(); S != REGION_MAXIMIZED && S != REGION_MINIMIZED;
         S = W->GetRegionState()) {
      GUI.Step();
      if (++Ticks > 100) break;
    }
    return Ticks;
  }
  void DoubleClickAt(int32_t X, int32_t Y) {
    GUI.MoveMouse(X, Y);
    GUI.Button(SDL_BUTTON_LEFT, true, 2);
    GUI.Button(SDL_BUTTON_LEFT, false);
  }
};

TEST_F(WidgetWindow, OpensAsItsCaptionAndUnrollsToItsLayoutHeight) {
  tGUIWindow* W = Open();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->H, 22);
  EXPECT_EQ(W->Y1, W->Y + 22);
  EXPECT_EQ(W->GetRegionState(), REGION_MAXIMIZING);
  std::vector<int32_t> Heights;
  for (int32_t Tick = 0; Tick < 4; ++Tick) {
    GUI.Step();
    Heights.push_back(W->H);
  }
  // (100 - 22) div 4 + 1 = 20, then (100 - 42) div 4 + 1 = 15, ...
  EXPECT_EQ(Heights, (std::vector<int32_t>{42, 57, 68, 77}));
  Settle(W);
  EXPECT_EQ(W->H, 100);
  EXPECT_EQ(W->Y1, 250);
  EXPECT_EQ(W->GetRegionState(), REGION_MAXIMIZED);
}

TEST_F(WidgetWindow, TheCaptionsDoubleClickRollsItUpAndDownButNotWhileItMoves) {
  tGUIWindow* W = Open();
  DoubleClickAt(300, 160);  // still unrolling: nothing changes
  EXPECT_EQ(W->GetRegionState(), REGION_MAXIMIZING);
  Settle(W);
  DoubleClickAt(300, 200);  // the body, not the caption
  EXPECT_EQ(W->GetRegionState(), REGION_MAXIMIZED);
  DoubleClickAt(300, 160);
  EXPECT_EQ(W->GetRegionState(), REGION_MINIMIZING);
  DoubleClickAt(300, 160);  // rolling up: nothing changes
  EXPECT_EQ(W->GetRegionState(), REGION_MINIMIZING);
  Settle(W);
  EXPECT_EQ(W->GetRegionState(), REGION_MINIMIZED);
  EXPECT_EQ(W->H, 22);
  DoubleClickAt(300, 160);
  Settle(W);
  EXPECT_EQ(W->GetRegionState(), REGION_MAXIMIZED);
  EXPECT_EQ(W->H, 100);
}

TEST_F(WidgetWindow, TheCloseButtonRollsUpShrinksThenRunsTheCommandsOnceAndCloses) {
  struct tCase {
    const char* Name;
    bool RolledUp;  // rolled up before the close button is pressed: it only shrinks
  };
  for (const tCase& C : {tCase{"rolled up", true}, tCase{"open", false}}) {
    SCOPED_TRACE(C.Name);
    tGUIWindow* W = Open();
    Settle(W);
    if (C.RolledUp) {
      DoubleClickAt(300, 160);
      Settle(W);
    }
    GUI.MoveMouse(592, 160);
    GUI.Button(SDL_BUTTON_LEFT, true);
    GUI.Button(SDL_BUTTON_LEFT, false);
    // Rolled up, the resize corner lies under the close button: the button wins.
    ASSERT_TRUE(W->IsRequestingClose());
    std::vector<tRegionState> States;
    std::vector<std::string> Shown;
    for (int32_t Tick = 0; GUI.View("W") && Tick < 200; ++Tick) {
      EXPECT_TRUE(RunQueued().empty()) << "commands before the window has closed";
      if (States.empty() || States.back() != W->GetRegionState()) States.push_back(W->GetRegionState());
      GUI.Step();
    }
    ASSERT_EQ(GUI.View("W"), nullptr);
    EXPECT_EQ(RunQueued(), (std::vector<std::string>{"closed"}));
    std::vector<tRegionState> Want = {REGION_MINIMIZING, REGION_MINIMIZED, REGION_SHRINKING, REGION_SHRINKED};
    if (C.RolledUp) Want.erase(Want.begin(), Want.begin() + 2);
    // The first tick after the press starts the next stage from the state the window was in.
    States.erase(States.begin());
    EXPECT_EQ(States, Want);
  }
}

TEST_F(WidgetWindow, DragsByItsCaptionResizesByItsCornerAndNeverGetsNarrowerThanItsTitle) {
  tGUIWindow* W = Open();
  Settle(W);
  GUI.MoveMouse(300, 160);
  GUI.Button(SDL_BUTTON_LEFT, true);
  GUI.MoveMouse(250, 200);
  GUI.Button(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(W->X, 150);
  EXPECT_EQ(W->Y, 190);
  // The corner, pulled far to the left and up: 16 + 8 × (7 + 4) = 104 wide, 16 high at least.
  GUI.MoveMouse(545, 285);
  GUI.Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(GUI.WM->GetRegionBeenSized(), W);
  GUI.MoveMouse(100, 100);
  GUI.Button(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(W->W, 104);
  EXPECT_EQ(W->X1, 254);
  EXPECT_EQ(W->H, 16);
}

TEST_F(WidgetWindow, WindowsAreDockableAndSnapToEachOtherWhileDragged) {
  // V: a second window at (200, 400), 400 × 100.
  tGUIWindow* W =
      Open(Window + "GUIObject \"tGUIWindow\" { Param \"0.25 0.6666667 0.5 0.1666667 Other\" ID \"V\" }\r\n");
  auto* V = static_cast<tGUIWindow*>(GUI.View("V"));
  Settle(W);
  Settle(V);
  EXPECT_TRUE(GUI.WM->GetDockableViewsList()->IsItemOnList(W));
  EXPECT_TRUE(GUI.WM->GetDockableViewsList()->IsItemOnList(V));
  // W dragged down to end 4 pixels above V: it snaps onto V's top edge.
  GUI.MoveMouse(300, 160);
  GUI.Button(SDL_BUTTON_LEFT, true);
  GUI.MoveMouse(300, 306);
  GUI.Button(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(W->Y1, V->Y);
  // Closed at once by the console: it leaves the dockable list.
  Console->SendCommand("CloseView W", true);
  GUI.Step();
  EXPECT_EQ(GUI.View("W"), nullptr);
  EXPECT_FALSE(GUI.WM->GetDockableViewsList()->IsItemOnList(W));
  EXPECT_TRUE(RunQueued().empty());  // without its commands
}

TEST_F(WidgetWindow, TheMouseLightsTheCaptionTheCloseButtonOrTheCornerAndSetsTheCursor) {
  struct tCase {
    const char* Name;
    int32_t X, Y;
    bool Caption, Close, Corner;
    tCursorForm Cursor;
  };
  tGUIWindow* W = Open();
  Settle(W);
  for (const tCase& C : {tCase{"close button", 592, 160, false, true, false, CFORM_ARROW},
                         tCase{"caption", 300, 160, true, false, false, CFORM_MOVE},
                         tCase{"corner", 595, 245, false, false, true, CFORM_CORNERRESIZE},
                         tCase{"body", 300, 200, false, false, false, CFORM_ARROW},
                         tCase{"outside", 700, 500, false, false, false, CFORM_ARROW}}) {
    SCOPED_TRACE(C.Name);
    GUI.MoveMouse(C.X, C.Y);
    EXPECT_EQ(W->IsCaptionHighlighted(), C.Caption);
    EXPECT_EQ(W->IsCloseButtonHighlighted(), C.Close);
    EXPECT_EQ(W->IsResizeCornerHighlighted(), C.Corner);
    EXPECT_EQ(GUI.WM->GetCursorForm(), C.Cursor);
  }
}

TEST_F(WidgetWindow, LooksLikeItsTextures) {
  tGUIWindow* W = Open();
  Settle(W);
  GUI.MoveMouse(700, 500);
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);  // leaving the window set the arrow
  tReferenceFrame Want;
  Want.Paint(WidgetTexture("window/vborder_left"), 200, 161, 208, 250);
  Want.Paint(WidgetTexture("window/vborder_right"), 592, 161, 600, 250);
  Want.Paint(WidgetTexture("window/bborder"), 200, 242, 600, 250);
  Want.Paint(WidgetTexture("window/back"), 208, 171, 592, 242);
  Want.Paint(WidgetTexture("window/caption"), 195, 150, 605, 172);
  Want.Paint(WidgetTexture("window/close"), 584, 152, 600, 168);
  // The caption's bevelled corners, the resize corner's triangle and the title's letters differ.
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 900);
  // Rolled up, the body is gone: the picture differs from the open one by the body's pixels.
  DoubleClickAt(300, 160);
  Settle(W);
  GUI.MoveMouse(700, 500);
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);  // leaving the window set the arrow
  EXPECT_GE(Want.CountDifferent(GUI.Frame()), 384 * 60);
}

}  // namespace
