// The drop-down console on a real window, with the real console behind the
// window manager so that the back-quote key runs "ToggleConsole": opening and
// closing slides, the typed line run as a command, the history, the line's
// length, commands typed into it that dispose it, a second console view, the
// console's input bar and history list, and the console's picture.
#include "I_StdConsole.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "I_ConsoleHistory.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_GUIManager.h"
#include "O_VarsManager.h"
#include "TextWidgetTest.h"
#include "WidgetTest.h"

namespace {

class WidgetConsole : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  WidgetConsole() : GUI(false) {
    GUI.Make("UI/Console.gui", ReadFile(QUENDARVIK_SOURCE_DIR "/data/UI/Console.gui"));
    // The console is the device the window manager stands in front of, so bound keys run.
    GUI.Window->Viewport->SetInputDevice(Console);
    GUI.StartManager();
    Console->Bind(192, "ToggleConsole");
    GUI.MoveMouse(400, 300);
    GUI.Vars.TakeShown();
  }
  ~WidgetConsole() override { Engine->EngineConfig.ScreenWidth = 1024; }

  tGUIStdConsole* View() { return dynamic_cast<tGUIStdConsole*>(GUI.View("Console")); }
  void Steps(int32_t N) {
    for (int32_t I = 0; I < N; ++I) GUI.Step();
  }
  // Back-quote, then the ticks of the slide.
  void Open() {
    TypeKey(GUI, SDL_SCANCODE_GRAVE);
    Steps(23);
  }
  void Enter(const std::string& Line) {
    TypeText(GUI, Line);
    TypeKey(GUI, SDL_SCANCODE_RETURN);
  }
  int32_t ConsoleViews() {
    int32_t N = 0;
    tViewsList* Views = GUI.WM->GetGlobalViewsList();
    for (int32_t I = 1; I <= Views->GetTotalItems(); ++I) N += Views->GetView(I)->DynamicCast("tGUIStdConsole");
    return N;
  }

  tTestGUI GUI;
};

TEST_F(WidgetConsole, BackQuoteOpensItAndATypedLineRunsAsACommand) {
  TypeKey(GUI, SDL_SCANCODE_GRAVE);
  tGUIStdConsole* C = View();
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(Console->LocalHUDVisible);
  EXPECT_TRUE(Console->LocalHUDTakesInput);
  EXPECT_EQ(C->GetPosition(), 448);
  for (int32_t Tick = 1; Tick <= 22; ++Tick) {
    GUI.Step();
    EXPECT_EQ(C->GetPosition(), 448 - 20 * Tick);
    EXPECT_EQ(C->GetRegionState(), REGION_MAXIMIZING);
  }
  GUI.Step();
  EXPECT_EQ(C->GetRegionState(), REGION_MAXIMIZED);

  Enter("echo hello");
  EXPECT_EQ(GUI.Vars.TakeShown(), (std::vector<std::string>{"/echo hello", "hello"}));
  EXPECT_EQ(C->GetText(), "");
  Enter("//echo x");
  EXPECT_EQ(GUI.Vars.TakeShown(), (std::vector<std::string>{"/echo x", "x"}));
  TypeKey(GUI, SDL_SCANCODE_RETURN);  // an empty line sends nothing
  EXPECT_TRUE(GUI.Vars.TakeShown().empty());
  Enter("/\\");  // only slashes: an empty line is sent
  EXPECT_EQ(GUI.Vars.TakeShown().front(), "/");
}

TEST_F(WidgetConsole, ClosingSlidesOutKeepsTheLineAndGivesBackTheCommand) {
  Open();
  tGUIStdConsole* C = View();
  TypeText(GUI, "abc");
  TypeKey(GUI, SDL_SCANCODE_ESCAPE);  // clears the line, stays open
  EXPECT_EQ(C->GetText(), "");
  EXPECT_EQ(C->GetRegionState(), REGION_MAXIMIZED);
  TypeText(GUI, "echo");
  EXPECT_TRUE(Console->LocalHUDTakesInput);
  // A move over the open view, read with the closing key, is the console's.
  tMouseCursorInformation& Mouse = *GUI.Window->Viewport->GetMouseCursorInfo();
  Mouse.CenterOffsX = 200;
  Mouse.CenterOffsY = -30;
  TypeKey(GUI, SDL_SCANCODE_GRAVE);
  EXPECT_EQ(C->GetRegionState(), REGION_MINIMIZING);
  // Sliding away it is still seen, and the game has its keys and mouse again.
  EXPECT_TRUE(Console->LocalHUDVisible);
  EXPECT_FALSE(Console->LocalHUDTakesInput);
  EXPECT_EQ(Mouse.CenterOffsX, 0) << "the motion before the closing key steers nothing";
  EXPECT_EQ(Mouse.CenterOffsY, 0);
  Steps(22);
  EXPECT_EQ(C->GetPosition(), 448);
  GUI.Step();
  EXPECT_EQ(C->GetRegionState(), REGION_MINIMIZED);
  EXPECT_EQ(View(), C);
  GUI.Step();
  EXPECT_EQ(View(), nullptr);
  EXPECT_FALSE(Console->LocalHUDVisible);
  Console->SendCommand("CloseConsole", true);
  EXPECT_EQ(GUI.Vars.TakeShown(), std::vector<std::string>{"Unknown command CLOSECONSOLE"});
  Open();
  EXPECT_EQ(View()->GetText(), "echo");
  TypeKey(GUI, SDL_SCANCODE_BACKSPACE);
  TypeKey(GUI, SDL_SCANCODE_ESCAPE);  // clears
  TypeKey(GUI, SDL_SCANCODE_ESCAPE);  // closes
  EXPECT_EQ(View()->GetRegionState(), REGION_MINIMIZING);
}

TEST_F(WidgetConsole, UpAndDownBrowseTheLinesEntered) {
  Open();
  for (const char* Line : {"echo a", "echo b", "echo c"}) Enter(Line);
  const std::pair<SDL_Scancode, const char*> Steps[] = {
      {SDL_SCANCODE_UP, "echo c"}, {SDL_SCANCODE_UP, "echo b"}, {SDL_SCANCODE_DOWN, "echo c"}, {SDL_SCANCODE_DOWN, ""}};
  for (const auto& [Key, Line] : Steps) {
    TypeKey(GUI, Key);
    EXPECT_EQ(View()->GetText(), Line);
  }
}

TEST_F(WidgetConsole, TheLineIsCappedByTheScreenWidthAndAtTheLongestConsoleLine) {
  Engine->EngineConfig.ScreenWidth = 800;
  Open();
  TypeText(GUI, std::string(105, 'a'));
  EXPECT_EQ(View()->GetText(), std::string(100, 'a'));
  Engine->EngineConfig.ScreenWidth = 2040;
  EXPECT_EQ(tGUIStdConsole::MaxLineLength(), 255);
  Engine->EngineConfig.ScreenWidth = 2560;
  EXPECT_EQ(tGUIStdConsole::MaxLineLength(), 255);
  TypeText(GUI, std::string(160, 'b'));
  EXPECT_EQ(View()->GetText().size(), 255u);
}

TEST_F(WidgetConsole, CommandsTypedIntoItThatDisposeItRunSafely) {
  for (const char* Line : {"resetgui", "closeview Console"}) {
    SCOPED_TRACE(Line);
    Open();
    ASSERT_NE(View(), nullptr);
    Enter(Line);
    EXPECT_EQ(View(), nullptr);
    EXPECT_FALSE(Console->LocalHUDVisible);
    GUI.Step();
  }
}

// A key that a typed line sends comes back through the view under the
// mouse: it is pressed for the game and typed into no line.
TEST_F(WidgetConsole, AKeySentByATypedLineIsNotTyped) {
  Console->SendCommand("alias pressp \"SendKey VK_P True\";alias releasep \"SendKey VK_P False\"", true);
  Open();
  Enter("pressp");
  EXPECT_EQ(View()->GetText(), "");
  EXPECT_TRUE(Console->IsKeyDown(80));
  Enter("releasep");
  EXPECT_FALSE(Console->IsKeyDown(80));
  GUI.Vars.TakeShown();
  Enter("echo x");
  EXPECT_EQ(GUI.Vars.TakeShown(), (std::vector<std::string>{"/echo x", "x"}));
}

TEST_F(WidgetConsole, ASecondConsoleViewIsRefusedWithAMessage) {
  Open();
  tGUIStdConsole* First = View();
  Enter("addgui ui\\console.gui");
  const std::vector<std::string> Shown = GUI.Vars.TakeShown();
  ASSERT_FALSE(Shown.empty());
  EXPECT_EQ(Shown.back(), "The console view is open already");
  GUI.Step();  // the refused view asks to close
  EXPECT_EQ(ConsoleViews(), 1);
  GUI.Step();  // the mouse is looked at again
  EXPECT_EQ(View(), First);
  EXPECT_TRUE(Console->LocalHUDVisible);
  Enter("echo still here");
  EXPECT_EQ(GUI.Vars.TakeShown(), (std::vector<std::string>{"/echo still here", "still here"}));
}

// An input bar of 400 × 30 pixels at (80, 60).
const std::string InputBar =
    "GUIObject \"tGUIConsoleInputBar\" { Param \"0.1 0.1 0.5 0.05 echo\" ID \"Bar\" BINDCONSOLEVARIABLE \"BarLine\" }\r\n";

TEST_F(WidgetConsole, TheInputBarSendsItsLineAndEmptiesItsVariable) {
  GUI.AddGUI("UI/Bar.gui", InputBar);
  GUI.MoveMouse(200, 75);
  GUI.Vars.TakeShown();
  Enter(" hi");
  EXPECT_EQ(GUI.Vars.TakeShown(), (std::vector<std::string>{"/echo hi", "hi"}));
  std::string Bound = "unchanged";
  EngineVars->GetVar("BarLine", Bound);
  EXPECT_EQ(Bound, "");
  TypeKey(GUI, SDL_SCANCODE_RETURN);  // an empty line is sent too
  EXPECT_EQ(GUI.Vars.TakeShown().front(), "/");
  Enter("resetgui");
  EXPECT_EQ(GUI.View("Bar"), nullptr);
}

TEST_F(WidgetConsole, TheHistoryListShowsTheNewestMessagesOldestOnTop) {
  GUI.AddGUI("UI/History.gui",
             "GUIObject \"tGUIConsoleHistory\" { Param \"0.1 0.1 0.5 0.1666667 History\" ID \"History\" }\r\n");
  for (int32_t I = 1; I <= 7; ++I) Console->Display("m" + std::to_string(I));
  auto* History = static_cast<tGUIConsoleHistory*>(GUI.View("History"));
  GUI.Frame();
  ASSERT_EQ(History->TotalItems, 5);
  for (int32_t I = 0; I < 5; ++I) EXPECT_EQ(History->TextItems[I].ItemText, "m" + std::to_string(I + 3));
  EXPECT_EQ(History->CurrentItem, 5);
}

TEST_F(WidgetConsole, TheOpenConsoleLooksLikeItsTextures) {
  Console->GetMessagesHistory()->Clear();
  Open();
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  tReferenceFrame Want;
  // The background spans rows -8 to 424, the text bar rows 418 to 436.
  Want.Paint(WidgetTexture("console"), 0, 0, 800, 424);
  Want.Paint(WidgetTexture("console_textbar"), 0, 418, 800, 436);
  // The prompt and the version, and the edges' rounding.
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 1500 + 4 * 800);
}

}  // namespace
