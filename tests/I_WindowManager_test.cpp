// The window manager on a real window, with mouse moves, buttons and keys
// pushed through SDL: the routing of presses and releases to the region
// under the mouse, the capture and the previous input device; resize, drag
// and double click; focus and the topmost region; its console commands;
// views that close themselves, nested ones too; commands that dispose views
// from inside their own key or timer handlers; the smallest window.
#include "I_WindowManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "ChildProcess.h"
#include "I_Desktop.h"
#include "RunsAlone.h"
#include "TestGUI.h"

// Run alone: they move the X server's one pointer. Those that neither move
// it nor send keys run beside the others.
RUNS_ALONE("WindowManager.*");
RUNS_BESIDE(
    "WindowManager.CommandsShowTheirUsageAndIgnoreUnknownViews:WindowManager.AddGUIOfAMissingFileIsFatal:"
    "WindowManager.ManagerStandsInFrontOfTheOldDeviceAndGivesItBack");

namespace {

using tEvents = std::vector<std::string>;

// W: a window at (200, 150), 400 × 300. V: a view at (50, 38), 100 × 75,
// which keeps the keys it is sent.
const std::string Layout =
    "GUIObject \"tProbeWindow\" { Param \"0.25 0.25 0.5 0.5 Window\" ID \"W\" }\r\n"
    "GUIObject \"tProbeView\" { Param \"0.0625 0.0625 0.125 0.125 View\" ID \"V\" ConsumeKeys \"True\" }\r\n";

class WindowManager : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  void SetUp() override {
    GUI.AddGUI("UI/Test.gui", Layout);
    TakeGUIEvents();
  }
  // The events of one press and release of Key with the mouse at (X, Y),
  // without the drawing and parameter notes.
  tEvents PressAndRelease(int32_t X, int32_t Y, SDL_Scancode Key) {
    GUI.MoveMouse(X, Y);
    TakeGUIEvents();
    GUI.Key(Key, true);
    GUI.Key(Key, false);
    return TakeGUIEvents();
  }
  tEvents ClickAt(int32_t X, int32_t Y, uint8_t Button = SDL_BUTTON_LEFT) {
    GUI.MoveMouse(X, Y);
    TakeGUIEvents();
    GUI.Click(Button);
    return TakeGUIEvents();
  }
  tTestGUI GUI;
};

TEST_F(WindowManager, KeysAndButtonsReachTheRegionUnderTheMouseAndTheOldDeviceAsTheFilterSays) {
  struct tCase {
    const char* Name;
    int32_t X, Y;
    uint8_t Button;  // an SDL mouse button, or 0 for the key A (65)
    tEvents Want;
  };
  for (const tCase& C : {
           // The desktop, the background of the game, passes every key and button on.
           tCase{"key on the desktop", 700, 50, 0, {"Old:65 down", "Old:65 up"}},
           tCase{"left button on the desktop", 700, 50, SDL_BUTTON_LEFT, {"Old:1 down", "Old:1 up"}},
           tCase{"middle button on the desktop", 700, 50, SDL_BUTTON_MIDDLE, {"Old:4 down", "Old:4 up"}},
           tCase{"extra buttons on the desktop", 700, 50, SDL_BUTTON_X1, {"Old:7 down", "Old:7 up"}},
           tCase{"second extra button on the desktop", 700, 50, SDL_BUTTON_X2, {"Old:10 down", "Old:10 up"}},
           // V keeps every key: only the release reaches the old device, first.
           tCase{"key on V", 60, 100, 0, {"V:Key 65 down", "Old:65 up", "V:Key 65 up"}},
           // A view's filter holds back the press of a button.
           tCase{"button in W", 300, 250, SDL_BUTTON_LEFT,
                 {"W:MouseLeft down (300,250)", "W:Key 1 down", "Old:1 up", "W:MouseLeft up (300,250)", "W:Key 1 up"}},
           tCase{"key in W", 300, 250, 0, {"W:Key 65 down", "Old:65 down", "Old:65 up", "W:Key 65 up"}},
       }) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Button ? ClickAt(C.X, C.Y, C.Button) : PressAndRelease(C.X, C.Y, SDL_SCANCODE_A), C.Want);
  }
}

TEST_F(WindowManager, WithNoRegionKnownEveryKeyReachesTheOldDeviceOnce) {
  // "ResetGUI" forgot the region under the mouse, and no step has looked it up since.
  GUI.MoveMouse(300, 250);
  Console->SendCommand("ResetGUI", true);
  TakeGUIEvents();
  GUI.Key(SDL_SCANCODE_A, true);
  GUI.Key(SDL_SCANCODE_A, false);
  GUI.Click();
  EXPECT_EQ(TakeGUIEvents(), (tEvents{"Old:65 down", "Old:65 up", "Old:1 down", "Old:1 up"}));
}

// A key that follows the one whose binding loaded a layout, before any step,
// goes to the view the layout put under the mouse, as the console's first
// letters typed right after its key do.
TEST_F(WindowManager, AKeyRightAfterALayoutLoadedGoesToTheViewNowUnderTheMouse) {
  GUI.MoveMouse(700, 500);
  TakeGUIEvents();
  GUI.AddGUI("UI/Over.gui",
             "GUIObject \"tProbeView\" { Param \"0.75 0.75 0.25 0.25 Over\" ID \"O\" ConsumeKeys \"True\" }\r\n");
  TakeGUIEvents();
  GUI.Key(SDL_SCANCODE_A, true);
  GUI.Key(SDL_SCANCODE_A, false);
  tEvents Events = TakeGUIEvents();
  std::erase_if(Events, [](const std::string& E) { return E.find("Mouse") != std::string::npos; });
  EXPECT_EQ(Events, (tEvents{"O:Key 65 down", "Old:65 up", "O:Key 65 up"}));
}

TEST_F(WindowManager, CaptureTakesEveryKeyWhereverTheMouseIs) {
  GUI.WM->SetCapture(GUI.View("V"));
  EXPECT_EQ(PressAndRelease(300, 250, SDL_SCANCODE_A), (tEvents{"V:Key 65 down", "Old:65 up", "V:Key 65 up"}));
  GUI.WM->ReleaseCapture();
  EXPECT_EQ(TakeGUIEvents(), (tEvents{"V:CaptureChanged"}));
  EXPECT_EQ(GUI.WM->GetCapturedRegion(), nullptr);
}

TEST_F(WindowManager, CornerResizesCaptionDragsAndTheRestClicks) {
  tGUIView* W = GUI.View("W");
  // The resize corner: the release ends it and still reaches the old device once.
  GUI.MoveMouse(595, 445);
  TakeGUIEvents();
  GUI.Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(GUI.WM->GetRegionBeenSized(), W);
  GUI.MoveMouse(645, 475);
  EXPECT_EQ(W->X1, 650);
  EXPECT_EQ(W->Y1, 480);
  GUI.Button(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(GUI.WM->GetRegionBeenSized(), nullptr);
  tEvents Events = TakeGUIEvents();
  std::erase_if(Events, [](const std::string& E) { return E.find("Update") != std::string::npos; });
  // The mouse was looked up before the window grew under it: the release
  // goes to the desktop, which notes nothing.
  EXPECT_EQ(Events, (tEvents{"W:StartResize (595,445)", "W:Key 1 down", "W:StopResize", "Old:1 up"}));

  // The caption: a drag, which follows the mouse and is applied on every step.
  GUI.MoveMouse(300, 160);
  GUI.Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(GUI.WM->GetRegionBeenDragged(), W);
  GUI.MoveMouse(350, 180);
  EXPECT_EQ(W->X, 250);
  EXPECT_EQ(W->Y, 170);
  W->MoveTo(0, 0);
  GUI.Step();  // the mouse did not move
  EXPECT_EQ(W->X, 250);
  GUI.Button(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(GUI.WM->GetRegionBeenDragged(), nullptr);
  GUI.MoveMouse(400, 190);
  EXPECT_EQ(W->X, 250);

  // Double and right clicks.
  GUI.MoveMouse(400, 300);
  TakeGUIEvents();
  GUI.Button(SDL_BUTTON_LEFT, true, 2);
  GUI.Button(SDL_BUTTON_RIGHT, true);
  EXPECT_EQ(TakeGUIEvents(), (tEvents{"W:LDoubleClick", "W:Key 14 down", "Old:14 down", "W:MouseRight down",
                                      "W:Key 2 down"}));
}

TEST_F(WindowManager, PressBringsAViewToTheFrontAndClearsAForeignTopmostRegion) {
  tGUIDesktop* Desktop = GUI.WM->GetDesktop();
  ASSERT_EQ(Desktop->GetChild(1), GUI.View("W"));
  GUI.WM->SetTopmostRegion(GUI.View("V"));
  ClickAt(60, 100);  // on the topmost region itself
  EXPECT_EQ(GUI.WM->GetTopmostRegion(), GUI.View("V"));
  ClickAt(300, 250);
  EXPECT_EQ(GUI.WM->GetTopmostRegion(), nullptr);
  EXPECT_EQ(Desktop->GetChild(2), GUI.View("W"));
}

TEST_F(WindowManager, TopmostRegionIsSearchedFirstAndDrawnLast) {
  GUI.AddGUI("UI/Over.gui", "GUIObject \"tProbeView\" { Param \"0.3125 0.3333 0.125 0.125 Over\" ID \"Over\" }\r\n");
  // W is drawn after Over's siblings; made topmost, Over still wins at its place.
  GUI.WM->GetDesktop()->ToFront(GUI.View("W"));
  GUI.WM->SetTopmostRegion(GUI.View("Over"));
  GUI.MoveMouse(260, 210);
  EXPECT_EQ(GUI.WM->GetActiveRegion(), GUI.View("Over"));
  TakeGUIEvents();
  GUI.Frame();
  tEvents Renders;
  for (const std::string& E : TakeGUIEvents())
    if (E.find(":Render") != std::string::npos) Renders.push_back(E);
  EXPECT_EQ(Renders, (tEvents{"V:Render", "W:Render", "Over:Render"}));
}

TEST_F(WindowManager, CommandsShowTheirUsageAndIgnoreUnknownViews) {
  GUI.Vars.TakeShown();
  GUI.Vars.Run("AddGUI", "");
  GUI.Vars.Run("CloseView", "");
  GUI.Vars.Run("CloseView", "Nobody");
  EXPECT_EQ(GUI.Vars.TakeShown(), (std::vector<std::string>{"Usage: AddGUI <filename>", "Usage: CloseView <ViewID>"}));
  EXPECT_EQ(GUI.WM->GetDesktop()->GetChildsNumber(), 2);
  GUI.Vars.Run("CloseView", "V");
  EXPECT_EQ(GUI.View("V"), nullptr);
  EXPECT_EQ(GUI.WM->GetDesktop()->GetChildsNumber(), 1);
}

TEST_F(WindowManager, ResetForgetsEveryViewAndRegion) {
  GUI.MoveMouse(300, 160);
  GUI.Button(SDL_BUTTON_LEFT, true);  // a drag in progress
  GUI.WM->SetCapture(GUI.View("W"));
  GUI.WM->SetTopmostRegion(GUI.View("V"));
  GUI.Vars.Run("ResetGUI", "");
  EXPECT_EQ(GUI.WM->GetDesktop()->GetChildsNumber(), 0);
  EXPECT_EQ(GUI.WM->GetGlobalViewsList()->GetTotalItems(), 1);  // the desktop
  EXPECT_EQ(GUI.WM->GetDockableViewsList()->GetTotalItems(), 0);
  for (tGUIRegion* R : {GUI.WM->GetActiveRegion(), GUI.WM->GetCapturedRegion(), GUI.WM->GetTopmostRegion(),
                        GUI.WM->GetRegionBeenDragged(), GUI.WM->GetRegionBeenSized()})
    EXPECT_EQ(R, nullptr);
  GUI.Button(SDL_BUTTON_LEFT, false);
  GUI.Step();
}

TEST_F(WindowManager, ViewThatAsksToCloseGoesInTheSameStepNestedOrNot) {
  GUI.AddGUI("UI/Closing.gui",
             "GUIObject \"tProbeWindow\" { Param \"0 0.5 0.5 0.5 Outer\" ID \"Outer\"\r\n"
             "  GUIObject \"tProbeWindow\" { Param \"0.1 0.1 0.2 0.2 Inner\" ID \"Inner\" CloseMe \"True\" } }\r\n"
             "GUIObject \"tProbeView\" { Param \"0.9 0 0.1 0.1 Top\" ID \"Top\" CloseMe \"True\" }\r\n");
  GUI.MoveMouse(100, 400);  // over Inner
  EXPECT_EQ(GUI.View("Inner"), nullptr);
  EXPECT_EQ(GUI.View("Top"), nullptr);
  ASSERT_NE(GUI.View("Outer"), nullptr);
  EXPECT_EQ(GUI.View("Outer")->GetChildsNumber(), 0);
  GUI.Step();  // looks the mouse up again
  EXPECT_EQ(GUI.WM->GetActiveRegion(), GUI.View("Outer"));
}

TEST_F(WindowManager, CommandsRunFromAViewsOwnHandlersWaitUntilTheHandlerReturns) {
  struct tCase {
    const char* Key;
    const char* Line;
  };
  for (const tCase& C : {tCase{"OnKey", "ResetGUI"}, tCase{"OnKey", "CloseView H"}, tCase{"OnTimer", "ResetGUI"},
                         tCase{"OnTimer", "CloseView H"}}) {
    SCOPED_TRACE(std::string(C.Key) + " " + C.Line);
    GUI.AddGUI("UI/Handler.gui", std::string("GUIObject \"tProbeView\" { Param \"0.5 0 0.125 0.125 H\" ID \"H\" ") +
                                     C.Key + " \"" + C.Line + "\" }\r\n");
    if (std::string(C.Key) == "OnKey") {
      GUI.MoveMouse(450, 30);
      TakeGUIEvents();
      GUI.Key(SDL_SCANCODE_A, true);
    } else {
      TakeGUIEvents();
      GUI.Step();
    }
    tEvents Events = TakeGUIEvents();
    std::erase_if(Events, [](const std::string& E) { return E.rfind("H:", 0) != 0 || E.find("Key") != std::string::npos; });
    EXPECT_EQ(Events, (tEvents{std::string("H:after ") + C.Line, "H:Done"}));
    EXPECT_EQ(GUI.View("H"), nullptr);
    GUI.Key(SDL_SCANCODE_A, false);
    GUI.Vars.Run("ResetGUI", "");
  }
}

TEST(WindowManagerWindow, Below800By600IsRefused) {
  StartVideoForWindows();
  for (size_t Row = 0; const auto& [W, H] : {std::pair{799, 600}, std::pair{800, 599}}) {
    // The parent opens the small window; a child has the viewport's size alone.
    tTestGUI Small(false, W, H);
    ExpectFatal([] { NewObject<tWindowManager>(); },
                "This GUI sub-system doesn't support screen resolutions lower than 800x600",
                std::to_string(W) + "x" + std::to_string(H), DrawsNothing, AtRow(Row++));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(WindowManager, AddGUIOfAMissingFileIsFatal) {
  const tChildResult R =
      ExpectFatal([&] { GUI.Vars.Run("AddGUI", "UI\\Missing.gui"); }, "Error code: 2 <File not found>");
  EXPECT_NE(R.Err.find("UI/Missing.gui\""), std::string::npos) << R.Err;
}

TEST_F(WindowManager, ManagerStandsInFrontOfTheOldDeviceAndGivesItBack) {
  EXPECT_EQ(GUI.Window->Viewport->GetInputDevice(), GUI.WM);
  tQObject::DisposeObject(GUI.WM);
  Engine->GUI = nullptr;
  EXPECT_EQ(GUI.Window->Viewport->GetInputDevice(), GUI.OldDevice);
}

}  // namespace
