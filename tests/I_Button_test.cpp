// Buttons, check boxes and radio buttons on a real window, driven by the
// pointer and buttons pushed through SDL: a push button clicks (a real sound
// on OpenAL's null output), holds the capture and runs its bound commands
// only when released over itself; check boxes and radio buttons write their
// boolean variables and follow them when the console changes them; each
// family's picture is compared with its textures.
#include "I_PushButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "A_Announcer.h"
#include "ChildProcess.h"
#include "I_CheckBox.h"
#include "I_RadioButton.h"
#include "O_AudioSource.h"
#include "O_Engine.h"
#include "WidgetTest.h"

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
  for (const char* Set : {"Sound 1", "Sound Loud"}) {
    SCOPED_TRACE(Set);
    ExpectFatal(
        [&] {
          GUI.Vars.Run("Set", Set);
          Layout("GUIObject \"tGUICheckBox\" { Param \"0.1 0.1 0.2 0.05 Sound\" BindConsoleVariable \"Sound\" }\r\n");
        },
        "Found type missmatch for: SOUND");
  }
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

// A widget's text stands in the middle of the widget's own height, whatever
// the window's size: its glyph rows lie inside the field, their middle within
// a few pixels of the field's.
class WidgetCaptions : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {
protected:
  static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_VIDEO); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// The first and last rows inside the rectangle with a pixel of the text.
std::pair<int32_t, int32_t> TextRows(const std::vector<tRGB8>& Frame, int32_t Left, int32_t Top, int32_t Right,
                                     int32_t Bottom, const std::function<bool(tRGB8)>& IsText) {
  int32_t First = -1, Last = -1;
  for (int32_t Y = Top; Y < Bottom; ++Y)
    for (int32_t X = Left; X < Right; ++X)
      if (IsText(Frame[Y * tTestGUI::Width + X])) {
        if (First < 0) First = Y;
        Last = Y;
      }
  return {First, Last};
}

TEST_P(WidgetCaptions, TextsStandInTheMiddleOfTheirFields) {
  const auto [WindowWidth, WindowHeight] = GetParam();
  struct tCase {
    const char* Class;
    const char* Text;
    int32_t FieldHeight;  // window pixels
    std::function<bool(tRGB8)> IsText;
    int32_t Margin;  // rows searched above and below the field: none for dark text, as the desktop is black
  };
  const auto Dark = [](tRGB8 P) { return P.R + P.G + P.B < 120; };
  const auto Light = [](tRGB8 P) { return P.R + P.G + P.B > 450; };
  // A button's black caption on its light face; the light text of an input
  // line and of a spin box on their dark fields, as the menu lays them out.
  const tCase Cases[] = {{"tGUIPushButton", "HHHH", 60, Dark, -1},
                         {"tGUIPushButton", "HHHH", WindowHeight / 20, Dark, -1},
                         {"tGUIInputLine", "HHHH", WindowHeight / 30, Light, 20},
                         {"tGUISpinBox", "7", WindowHeight / 30, Light, 20}};
  for (const tCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Class) + " " + std::to_string(C.FieldHeight) + " at " + std::to_string(WindowWidth) +
                 " x " + std::to_string(WindowHeight));
    tTestGUI GUI(true, WindowWidth, WindowHeight);
    // Frames are the window's lowest 600 rows; the field's top is at window row 400.
    GUI.AddGUI("UI/Test.gui", std::string("GUIObject \"") + C.Class + "\" { Param \"0.1 " +
                                  std::to_string(400.0 / WindowHeight) + " 0.2 " +
                                  std::to_string(static_cast<double>(C.FieldHeight) / WindowHeight) + " " + C.Text +
                                  "\" }\r\n");
    GUI.WM->SetCursorForm(CFORM_NOCURSOR);
    GUI.MoveMouse(WindowWidth - 20, 20);
    const int32_t Top = 400 - (WindowHeight - tTestGUI::Height), Bottom = Top + C.FieldHeight;
    const int32_t Left = WindowWidth / 10;
    // Two frames: the text is drawn after the field's first layout.
    GUI.Frame();
    const auto [First, Last] = TextRows(GUI.Frame(), Left + 4, Top - C.Margin, Left + WindowWidth / 5 - 24,
                                             Bottom + C.Margin, C.IsText);
    ASSERT_GE(First, 0) << "no text drawn";
    EXPECT_GT(First, Top);
    EXPECT_LT(Last, Bottom);
    EXPECT_NEAR((First + Last) / 2.0, (Top + Bottom) / 2.0, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WidgetCaptions,
                         ::testing::Values(std::pair{800, 600}, std::pair{1024, 768}));

}  // namespace
