// Buttons, check boxes and radio buttons on a real window, driven by the
// pointer and buttons pushed through SDL: a push button clicks (a real sound
// on OpenAL's null output), holds the capture and runs its bound commands
// only when released over itself; check boxes and radio buttons write their
// boolean variables and follow them when the console changes them; each
// family's picture is compared with its textures.
#include "I_PushButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "A_Announcer.h"
#include "ChildProcess.h"
#include "I_CheckBox.h"
#include "I_RadioButton.h"
#include "I_RadioGroup.h"
#include "O_AudioSource.h"
#include "O_Engine.h"
#include "WidgetTest.h"

// This test neither move the pointer nor need the focus: it runs beside the others.
RUNS_BESIDE("WidgetButtons.ACheckBoxRefusesAVariableThatIsNotBoolean");

namespace {

// The announcers the linker knows of, oldest first.
std::vector<tAnnouncer*> Announcers() {
  std::vector<tAnnouncer*> Found;
  for (int32_t N = 1; N <= static_cast<tObjectsLinker*>(Linker)->GetTotalObjects(); ++N) {
    tQObject* Object = static_cast<tObjectsLinker*>(Linker)->GetGraphObject(N);
    if (Object->ClassName() == "TANNOUNCER") Found.push_back(static_cast<tAnnouncer*>(Object));
  }
  return Found;
}

// A push button of 160 × 30 pixels at (100, 100), without a title.
const std::string PushButton =
    "GUIObject \"tGUIPushButton\" { Param \"0.125 0.1666667 0.2 0.05\" ID \"B\"\r\n"
    "  BindConsoleCommand \"Echo first\" BindConsoleCommand \"Echo second\" }\r\n";

class WidgetButtons : public WidgetTest {};

TEST_F(WidgetButtons, APushButtonClicksAndRunsItsCommandsOnlyWhenReleasedOverItself) {
  struct tCase {
    const char* Name;
    int32_t ReleaseX, ReleaseY;
    std::vector<std::string> Shown;
  };
  StartAudio();
  Layout(PushButton);
  auto* Button = static_cast<tGUIPushButton*>(GUI.View("B"));
  ASSERT_NE(Button, nullptr);
  size_t Clicks = 0;
  for (const tCase& C : {tCase{"released inside", 250, 120, {"first", "second"}},
                         tCase{"moved out and released", 400, 300, {}}}) {
    SCOPED_TRACE(C.Name);
    GUI.MoveMouse(110, 110);
    GUI.Button(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(Button->IsPushed());
    EXPECT_EQ(GUI.WM->GetCapturedRegion(), Button);
    // The click plays as a one-shot sound of the world.
    const std::vector<tAnnouncer*> Sounds = Announcers();
    ASSERT_EQ(Sounds.size(), ++Clicks);
    EXPECT_TRUE(Sounds.back()->AnnounceSound->IsPlaying());
    EXPECT_TRUE(RunQueued().empty());
    GUI.MoveMouse(C.ReleaseX, C.ReleaseY);
    GUI.Button(SDL_BUTTON_LEFT, false);
    EXPECT_FALSE(Button->IsPushed());
    EXPECT_EQ(GUI.WM->GetCapturedRegion(), nullptr);
    EXPECT_EQ(RunQueued(), C.Shown);
  }
}

TEST_F(WidgetButtons, APushButtonLooksPushedHighlightedOrAtRest) {
  struct tCase {
    const char* Texture;
    bool Over, Pressed;
  };
  StartAudio();
  Layout(PushButton);
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  for (const tCase& C : {tCase{"button", false, false}, tCase{"button_selected", true, false},
                         tCase{"button_pushed", true, true}}) {
    SCOPED_TRACE(C.Texture);
    GUI.MoveMouse(C.Over ? 120 : 500, C.Over ? 115 : 400);
    if (C.Pressed) GUI.Button(SDL_BUTTON_LEFT, true);
    tReferenceFrame Want;
    Want.Paint(WidgetTexture(C.Texture), 100, 100, 260, 130);
    EXPECT_LE(Want.CountDifferent(GUI.Frame()), 160 + 30);  // the edges' rounding
  }
}

// Check boxes: a click toggles the widget and its variable, whatever it started as.
TEST_F(WidgetButtons, ACheckBoxTogglesItsVariableAndFollowsTheConsole) {
  for (const bool Initial : {true, false}) {
    SCOPED_TRACE(Initial);
    EngineVars->SetVar("Sound", Initial);
    Layout("GUIObject \"tGUICheckBox\" { Param \"0.125 0.1666667 0.25 0.05 Sound\" ID \"C\" "
           "BindConsoleVariable \"Sound\" }\r\n");
    auto* Box = static_cast<tGUICheckBox*>(GUI.View("C"));
    EXPECT_EQ(Box->IsChecked(), Initial);
    EXPECT_EQ(Box->GetShader(), Initial ? Box->CheckedShader : Box->UncheckedShader);
    ClickAt(105, 105);
    // The widget's own write is not echoed back into the variable tick after tick.
    GUI.Step();
    GUI.Step();
    EXPECT_FALSE(EngineVars->IsModified("Sound"));
    EXPECT_EQ(Box->IsChecked(), !Initial);
    EXPECT_EQ(BoolVar("Sound"), !Initial);
    EXPECT_EQ(Box->GetShader(), Initial ? Box->UncheckedShader : Box->CheckedShader);
    // The console's change shows on the next step.
    GUI.Vars.Run("Set", std::string("Sound ") + (Initial ? "True" : "False"));
    GUI.Step();
    EXPECT_EQ(Box->IsChecked(), Initial);
    GUI.Vars.Run("ResetGUI", "");
  }
}

TEST_F(WidgetButtons, ACheckBoxRefusesAVariableThatIsNotBoolean) {
  for (size_t Row = 0; const char* Set : {"Sound 1", "Sound Loud"}) {
    SCOPED_TRACE(Set);
    ExpectFatal(
        [&] {
          GUI.Vars.Run("Set", Set);
          Layout("GUIObject \"tGUICheckBox\" { Param \"0.1 0.1 0.2 0.05 Sound\" BindConsoleVariable \"Sound\" }\r\n");
        },
        "Found type missmatch for: SOUND", "", AtRow(Row++));
  }
}

// A quick second click is a second press: the push button runs its
// commands twice, the check box toggles twice.
TEST_F(WidgetButtons, AQuickSecondClickCountsAsASecondPress) {
  StartAudio();
  Layout(PushButton);
  DoubleClickAt(110, 110);
  EXPECT_EQ(Announcers().size(), 2u) << "two clicks heard";
  EXPECT_EQ(RunQueued(), (std::vector<std::string>{"first", "second", "first", "second"}));
  GUI.Vars.Run("ResetGUI", "");
  EngineVars->SetVar("Music", false);
  Layout("GUIObject \"tGUICheckBox\" { Param \"0.125 0.1666667 0.25 0.05 Music\" ID \"C\" "
         "BindConsoleVariable \"Music\" }\r\n");
  GUI.MoveMouse(105, 105);
  GUI.Click();
  GUI.Button(SDL_BUTTON_LEFT, true, 2);
  EXPECT_FALSE(BoolVar("Music")) << "the second press toggled it back";
  GUI.Button(SDL_BUTTON_LEFT, false, 2);
  DoubleClickAt(105, 105);
  EXPECT_FALSE(BoolVar("Music"));
}

TEST_F(WidgetButtons, ARadioGroupKeepsOneOfItsButtonsChecked) {
  for (const char* Name : {"Low", "Mid", "High"}) EngineVars->SetVar(Name, false);
  EngineVars->SetVar("Alone", false);
  // Buttons 18 pixels high at window Y 130, 160 and 190, one alone outside the group.
  Layout("GUIObject \"tGUIRadioGroup\" { Param \"0.125 0.1666667 0.25 0.3 Detail\" ID \"G\"\r\n"
         "  GUIObject \"tGUIRadioButton\" { Param \"0.0125 0.05 0.2 0.03 Low\" ID \"Low\" BindConsoleVariable \"Low\" }\r\n"
         "  GUIObject \"tGUIRadioButton\" { Param \"0.0125 0.1 0.2 0.03 Mid\" ID \"Mid\" BindConsoleVariable \"Mid\" }\r\n"
         "  GUIObject \"tGUIRadioButton\" { Param \"0.0125 0.15 0.2 0.03 High\" ID \"High\" BindConsoleVariable \"High\" }\r\n"
         "}\r\n"
         "GUIObject \"tGUIRadioButton\" { Param \"0.625 0.1666667 0.2 0.03 Alone\" ID \"A\" BindConsoleVariable \"Alone\" }\r\n");
  auto State = [] {
    std::string S;
    for (const char* Name : {"Low", "Mid", "High", "Alone"}) S += BoolVar(Name) ? "X" : "-";
    return S;
  };
  struct tCase {
    int32_t X, Y;
    const char* Want;
  };
  for (const tCase& C : {tCase{115, 135, "X---"}, tCase{115, 135, "X---"}, tCase{115, 195, "--X-"},
                         tCase{505, 105, "--XX"}, tCase{505, 105, "--XX"}, tCase{115, 165, "-X-X"}}) {
    ClickAt(C.X, C.Y);
    EXPECT_EQ(State(), C.Want) << C.X << ", " << C.Y;
  }
  // The console checks one: the group unchecks the others on the next step.
  GUI.Vars.Run("Set", "High True");
  GUI.Step();
  EXPECT_EQ(State(), "--XX");
  EXPECT_TRUE(static_cast<tGUIRadioButton*>(GUI.View("High"))->IsChecked());
  EXPECT_FALSE(static_cast<tGUIRadioButton*>(GUI.View("Low"))->IsChecked());
}

TEST_F(WidgetButtons, CheckBoxesAndRadioButtonsLookLikeTheirStates) {
  for (const char* Name : {"One", "Two"}) EngineVars->SetVar(Name, std::string(Name) == "Two");
  Layout("GUIObject \"tGUICheckBox\" { Param \"0.125 0.1666667 0.02 0.02\" BindConsoleVariable \"One\" }\r\n"
         "GUIObject \"tGUICheckBox\" { Param \"0.25 0.1666667 0.02 0.02\" BindConsoleVariable \"Two\" }\r\n"
         "GUIObject \"tGUIRadioButton\" { Param \"0.125 0.5 0.02 0.02\" }\r\n");
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  GUI.MoveMouse(700, 500);
  tReferenceFrame Want;
  Want.Paint(WidgetTexture("checkbox"), 100, 98, 116, 114);
  Want.Paint(WidgetTexture("checkbox_checked"), 200, 98, 216, 114);
  Want.Paint(WidgetTexture("radiobutton"), 100, 298, 116, 314);
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 8);  // fewer than the pixels of a mark
  ClickAt(105, 305);
  Want.Paint(WidgetTexture("radiobutton_checked"), 100, 298, 116, 314);
  GUI.MoveMouse(700, 500);
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 8);  // fewer than the pixels of a mark
}

}  // namespace

namespace {

// A widget's caption stands in the middle of the field it belongs to,
// whatever the window's size: its glyph rows lie inside the field, their
// middle within a few pixels of the field's, and nothing drawn after it
// covers a row of it.
class WidgetCaptions : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {
protected:
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// The rows inside the rectangle with a pixel of the text, and the text's pixels.
struct tTextRows {
  int32_t First = -1, Last = -1, Pixels = 0;
};

tTextRows TextRows(const std::vector<tRGB8>& Frame, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                   const std::function<bool(tRGB8)>& IsText) {
  tTextRows Rows;
  for (int32_t Y = std::max(Top, 0); Y < std::min(Bottom, tTestGUI::Height); ++Y)
    for (int32_t X = Left; X < Right; ++X)
      if (IsText(Frame[Y * tTestGUI::Width + X])) {
        if (Rows.First < 0) Rows.First = Y;
        Rows.Last = Y;
        ++Rows.Pixels;
      }
  return Rows;
}

TEST_P(WidgetCaptions, TextsStandInTheMiddleOfTheirFields) {
  // Plain variables, not a structured binding: the lambdas below capture them.
  const int32_t WindowWidth = GetParam().first, WindowHeight = GetParam().second;
  // Where a caption belongs, from the widget's top: its own height, the
  // 16-pixel square of a check box or radio button, the band over a radio
  // group's frame, the caption bar of a window.
  enum tField { OWN_HEIGHT, SQUARE, ABOVE, CAPTION_BAR };
  struct tCase {
    const char* Class;
    const char* Text;
    int32_t Height;  // the widget's, window pixels
    tField Field;
    int32_t TextLeft;  // where the text may begin, from the widget's left edge
    std::function<bool(tRGB8)> IsText;
    int32_t Margin = 30;  // rows searched above and below the widget: none for dark text, as the desktop is black
  };
  const auto Dark = [](tRGB8 P) { return P.R + P.G + P.B < 120; };
  const auto Light = [](tRGB8 P) { return P.R + P.G + P.B > 450; };
  const auto Grey = [](tRGB8 P) { return P.R > 150 && P.R == P.G && P.G == P.B; };
  const auto Flesh = [](tRGB8 P) { return P.R > 200 && P.G > 150 && P.B > 120 && P.R > P.B + 40; };
  const auto Goldenrod = [](tRGB8 P) { return P.R > 170 && P.G > 170 && P.B < 150; };
  const auto Aquamarine = [](tRGB8 P) { return P.G > 180 && P.R < 160 && P.B < 190; };
  const auto Red = [](tRGB8 P) { return P.R > 150 && P.G < 90 && P.B < 90; };
  const int32_t Row = WindowHeight / 30, Line = WindowHeight * 2 / 75;  // the menu's heights
  // As the menu lays them out: a button's black caption on its light face;
  // the light texts of an input line, a spin box and a combo box on their
  // dark fields; the label, the gauge, the check box, the radio button and
  // their group, and the window's title in its caption bar.
  const tCase Cases[] = {{"tGUIPushButton", "HHHH", 60, OWN_HEIGHT, 4, Dark, -1},
                         {"tGUIPushButton", "HHHH", WindowHeight / 20, OWN_HEIGHT, 4, Dark, -1},
                         {"tGUIInputLine", "HHHH", Row, OWN_HEIGHT, 4, Light},
                         {"tGUISpinBox", "7", Row, OWN_HEIGHT, 4, Light},
                         {"tGUIComboBox", "HHHH", Row, OWN_HEIGHT, 4, Light},
                         {"tGUIStaticWidget", "HHHH", Line, OWN_HEIGHT, 0, Flesh},
                         {"tGUIGauge", "HHHH 100\" BindConsoleVariable \"CaptionLoad", Row, OWN_HEIGHT, 4, Goldenrod},
                         {"tGUICheckBox", "HHHH", Line, SQUARE, 20, Grey},
                         {"tGUIRadioButton", "HHHH", Line, SQUARE, 20, Grey},
                         {"tGUIRadioGroup", "HHHH", 100, ABOVE, 4, Aquamarine},
                         {"tGUIWindow", "HHHH", 100, CAPTION_BAR, 4, Red}};
  // The caption's rows and pixels, the widget of Height pixels with its top at window row 400.
  const auto Measure = [&](const tCase& C, int32_t Height) {
    tTestGUI GUI(true, WindowWidth, WindowHeight);
    EngineVars->SetVar("CaptionLoad", 25.0f);  // the gauge's
    GUI.AddGUI("UI/Test.gui", std::string("GUIObject \"") + C.Class + "\" { Param \"0.1 " +
                                  std::to_string(400.0 / WindowHeight) + " 0.2 " +
                                  std::to_string(static_cast<double>(Height) / WindowHeight) + " " + C.Text +
                                  "\" }\r\n");
    GUI.WM->SetCursorForm(CFORM_NOCURSOR);
    GUI.MoveMouse(WindowWidth - 20, 20);
    // Frames are the window's lowest 600 rows.
    const int32_t Top = 400 - (WindowHeight - tTestGUI::Height), Left = WindowWidth / 10;
    // Steps for a window to unroll, and a frame for the text to follow the field's first layout.
    for (int32_t N = 0; N < 30; ++N) GUI.Step();
    GUI.Frame();
    const tTextRows Rows = TextRows(GUI.Frame(), Left + C.TextLeft, Top - C.Margin, Left + WindowWidth / 5 - 24,
                                    Top + Height + C.Margin, C.IsText);
    return std::pair{Top, Rows};
  };
  for (const tCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Class) + " " + std::to_string(C.Height) + " at " + std::to_string(WindowWidth) +
                 " x " + std::to_string(WindowHeight));
    const auto [Top, Rows] = Measure(C, C.Height);
    ASSERT_GE(Rows.First, 0) << "no text drawn";
    const std::pair<int32_t, int32_t> Fields[] = {
        {Top, Top + C.Height}, {Top - 2, Top + 14}, {Top - tGUIRadioGroup::TitleBand, Top}, {Top, Top + 22}};
    const auto [FieldTop, FieldBottom] = Fields[C.Field];
    EXPECT_GE(Rows.First, FieldTop);
    EXPECT_LT(Rows.Last, FieldBottom);
    EXPECT_NEAR((Rows.First + Rows.Last) / 2.0, (FieldTop + FieldBottom) / 2.0, 4);
    // Whole: as tall and as many pixels as in a widget of ample height.
    const tTextRows Ample = Measure(C, 80).second;
    EXPECT_EQ(Rows.Last - Rows.First, Ample.Last - Ample.First);
    EXPECT_EQ(Rows.Pixels, Ample.Pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WidgetCaptions,
                         ::testing::Values(std::pair{800, 600}, std::pair{1024, 768}));

}  // namespace
