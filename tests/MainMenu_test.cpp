// The shipped main menu ("UI\MainMenu.gui", opened by console.cfg) driven by
// the pointer on an 800 x 600 window: "Play" runs the level script and
// "About" opens the about box. Both files stand in as small ones here, so
// the test sees which file each button asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Q_KeyCodes.h"
#include "WidgetTest.h"
#include "XInput.h"

namespace {

class WidgetMainMenu : public WidgetTest {
protected:
  void SetUp() override {
    StartAudio();
    GUI.Make("StdConfig/level.cfg", "Echo the level starts\r\n");
    GUI.Make("UI/About.gui", "GUIObject \"tGUIStaticPanel\" { Param \"0 0 0.1 0.1\" ID \"About\" }\r\n");
    GUI.AddGUI("UI/MainMenu.gui", ReadFile(QUENDARVIK_SOURCE_DIR "/data/UI/MainMenu.gui"));
    GUI.Step();
  }
};

TEST_F(WidgetMainMenu, PlayRunsTheLevelScriptAndAboutOpensTheAboutBox) {
  ASSERT_NE(GUI.View("MainMenu"), nullptr);
  ClickAt(400, 240);  // Play
  EXPECT_EQ(RunQueued(), std::vector<std::string>{"the level starts"});
  EXPECT_EQ(GUI.View("About"), nullptr);
  ClickAt(400, 300);  // About
  RunQueued();
  EXPECT_NE(GUI.View("About"), nullptr);
}

// A move onto "Play" and a click sent together by another program, as a
// quick hand makes them, reach the window in one round of its events before
// any step has seen the pointer move: the click goes to "Play", where the
// pointer went, not to "About", where it was.
TEST_F(WidgetMainMenu, AMoveAndAClickSentTogetherClickWhereThePointerWent) {
  tXInput X;
  ASSERT_TRUE(X.Ready()) << "no XTest connection to the display";
  SDL_GetWindowPosition(GUI.Window->Window, &X.Left, &X.Top);
  GUI.MoveMouse(400, 300);  // About
  GUI.Step();
  X.MoveAndClick(400, 240);  // Play
  ASSERT_TRUE(GUI.PumpUntilReleased(KeyLButton));
  GUI.Step();
  EXPECT_EQ(RunQueued(), std::vector<std::string>{"the level starts"});
  EXPECT_EQ(GUI.View("About"), nullptr);
}

}  // namespace
