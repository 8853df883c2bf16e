// The shipped main menu ("UI\Menu.gui", opened by "Exec StdConfig\menu.cfg")
// driven by the pointer: its check boxes, radio buttons and push buttons work
// on the variables its script made. The layout is loaded as shipped, so a
// class it names that the engine does not register ends the test.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "I_RadioButton.h"
#include "WidgetTest.h"

namespace {

class WidgetMenu : public WidgetTest {
protected:
  void SetUp() override {
    StartAudio();
    GUI.Make("StdConfig/menu.cfg", ReadFile(QUENDARVIK_SOURCE_DIR "/data/StdConfig/menu.cfg"));
    GUI.Make("UI/Menu.gui", ReadFile(QUENDARVIK_SOURCE_DIR "/data/UI/Menu.gui"));
    GUI.Vars.Run("Exec", "StdConfig\\menu.cfg");
    RunQueued(40);
    for (int32_t I = 0; I < 40; ++I) GUI.Step();  // a window unrolls
  }
};

TEST_F(WidgetMenu, ItsCheckBoxesAndRadioButtonsStartFromTheScriptAndWriteTheirVariables) {
  ASSERT_NE(GUI.View("Menu"), nullptr);
  EXPECT_TRUE(BoolVar("MenuSound"));
  EXPECT_TRUE(static_cast<tGUICheckable*>(GUI.View("MenuDetailMedium"))->IsChecked());
  ClickAt(225, 205);  // Sound
  EXPECT_FALSE(BoolVar("MenuSound"));
  ClickAt(225, 230);  // Music
  EXPECT_FALSE(BoolVar("MenuMusic"));
  ClickAt(235, 345);  // High
  EXPECT_TRUE(BoolVar("MenuDetailHigh"));
  EXPECT_FALSE(BoolVar("MenuDetailMedium"));
  EXPECT_FALSE(BoolVar("MenuDetailLow"));
}

TEST_F(WidgetMenu, ItsCloseButtonClosesIt) {
  ASSERT_NE(GUI.View("MenuClose"), nullptr);
  ClickAt(500, 490);
  RunQueued();
  for (int32_t I = 0; I < 60; ++I) GUI.Step();  // a window rolls up and shrinks before it goes
  EXPECT_EQ(GUI.View("Menu"), nullptr);
}

}  // namespace
