// The shipped main menu ("UI\Menu.gui", opened by "Exec StdConfig\menu.cfg")
// driven by the pointer: its check boxes, radio buttons and push buttons work
// on the variables its script made. Widget classes the build does not
// register stand in as probe views, so the menu's own widgets are tested
// whatever else it holds.
#include <gtest/gtest.h>

#include <regex>

#include "ChildProcess.h"
#include "I_RadioButton.h"
#include "O_Linker.h"
#include "WidgetTest.h"

namespace {

bool BoolVar(const std::string& Name) {
  bool Value = false;
  EngineVars->GetVar(Name, Value);
  return Value;
}

// The menu layout with every class the linker does not know replaced by a probe.
std::string MenuWithProbes() {
  std::string Text = ReadFile(QUENDARVIK_SOURCE_DIR "/data/UI/Menu.gui");
  const std::regex Object("GUIObject \"(\\w+)\"");
  std::string Out;
  std::sregex_iterator End;
  size_t Last = 0;
  for (std::sregex_iterator I(Text.begin(), Text.end(), Object); I != End; ++I) {
    const std::string Class = (*I)[1];
    tQClass Found;
    const bool Known = Linker->FindClass(Class, Found);
    Out += Text.substr(Last, static_cast<size_t>(I->position()) - Last);
    Out += "GUIObject \"" + (Known ? Class : Class == "tGUIWindow" ? "tProbeWindow" : "tProbeView") + "\"";
    Last = static_cast<size_t>(I->position() + I->length());
  }
  return Out + Text.substr(Last);
}

class WidgetMenu : public WidgetTest {
protected:
  void SetUp() override {
    StartAudio();
    GUI.Make("StdConfig/menu.cfg", ReadFile(QUENDARVIK_SOURCE_DIR "/data/StdConfig/menu.cfg"));
    GUI.Make("UI/Menu.gui", MenuWithProbes());
    GUI.Vars.Run("Exec", "StdConfig\\menu.cfg");
    RunQueued(40);
    for (int32_t I = 0; I < 40; ++I) GUI.Step();  // a window unrolls
  }
};

TEST_F(WidgetMenu, ItsCheckBoxesAndRadioButtonsStartFromTheScriptAndWriteTheirVariables) {
  ASSERT_NE(GUI.View("MainMenu"), nullptr);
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
  EXPECT_EQ(GUI.View("MainMenu"), nullptr);
}

}  // namespace
