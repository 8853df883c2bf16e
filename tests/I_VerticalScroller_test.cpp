// The scroller on a real window, inside a parent that records what it is
// asked to scroll: its halves under the pointer, the arrow keys, and the
// repeat of a held arrow timed on the engine's timer, which the test steps.
#include "I_VerticalScroller.h"

#include <gtest/gtest.h>

#include "O_Engine.h"
#include "O_Timer.h"
#include "WidgetTest.h"

namespace {

// A view that records the scrolls its children ask for, with the timer's seconds.
class tScrollProbe : public tProbeView {
  Q_CLASS(tScrollProbe, tProbeView)
public:
  void GUI_Scroll(tDirection Direction) override {
    Note(Direction == DIR_UP ? "Scroll up" : "Scroll down");
    Times.push_back(Engine->Timer->GetPreciseSeconds());
  }
  std::vector<double> Times;
};

// The engine's timer on a clock the test moves: the scroller reads it as it
// reads the real one, and a busy machine cannot stretch a step.
class tSteppedTimer : public tTimer {
  Q_CLASS(tSteppedTimer, tTimer)
public:
  uint64_t GetCyclesPerSecond() override { return 1000000000; }
  double GetPreciseSeconds() override { return static_cast<double>(Milliseconds) / 1000; }
  int64_t Milliseconds = 0;
};

}  // namespace

Q_DEFINE_CLASS(tScrollProbe, tProbeView)
Q_DEFINE_CLASS(tSteppedTimer, tTimer)

namespace {

// P: a parent at (100, 100), 200 × 200; its scroller at (260, 120), 20 × 40.
const std::string Scroller =
    "GUIObject \"tScrollProbe\" { Param \"0.125 0.1666667 0.25 0.3333333 Parent\" ID \"P\"\r\n"
    "  GUIObject \"tGUIVerticalScroller\" { Param \"0.2 0.0333333 0.025 0.0666667 VScroller\" ID \"S\" } }\r\n";

class WidgetScroller : public WidgetTest {
protected:
  void SetUp() override {
    GUI.TheLinker->AddClass(tScrollProbe::StaticClass(CT_SpawnableConstructor));
    Timer = NewObject<tSteppedTimer>();
    Engine->Timer = Timer;
    Layout(Scroller);
    Parent = static_cast<tScrollProbe*>(GUI.View("P"));
    ASSERT_NE(Parent, nullptr);
    GUI.WM->SetCursorForm(CFORM_NOCURSOR);
    TakeGUIEvents();
  }
  void TearDown() override {
    tQObject::DisposeObject(Engine->Timer);
    WidgetTest::TearDown();
  }
  // The scrolls the parent noted since the last call.
  std::vector<std::string> Scrolls() {
    std::vector<std::string> Found;
    for (const std::string& E : TakeGUIEvents())
      if (E.starts_with("P:Scroll")) Found.push_back(E.substr(2));
    return Found;
  }
  // Steps the interface for the timer's Milliseconds, every 2 ms.
  void Hold(int64_t Milliseconds) {
    for (const int64_t End = Timer->Milliseconds + Milliseconds; Timer->Milliseconds < End;) {
      Timer->Milliseconds += 2;
      GUI.Step();
    }
  }
  tScrollProbe* Parent = nullptr;
  tSteppedTimer* Timer = nullptr;
};

TEST_F(WidgetScroller, APressOnAnArrowAndTheArrowKeysScrollTheParent) {
  struct tCase {
    const char* Name;
    int32_t Y;  // a local y of 19 lies on the up arrow, 20 on neither, 21 on the down arrow
    std::vector<std::string> Press, Keys;
  };
  for (const tCase& C : {tCase{"up arrow", 139, {"Scroll up"}, {"Scroll up", "Scroll down"}},
                         tCase{"middle row", 140, {}, {"Scroll up", "Scroll down"}},
                         tCase{"down arrow", 141, {"Scroll down"}, {"Scroll up", "Scroll down"}},
                         tCase{"top row", 120, {}, {"Scroll up", "Scroll down"}}}) {
    SCOPED_TRACE(C.Name);
    GUI.MoveMouse(270, C.Y);
    GUI.Button(SDL_BUTTON_LEFT, true);
    GUI.Button(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(Scrolls(), C.Press);
    GUI.Key(SDL_SCANCODE_UP, true);
    GUI.Key(SDL_SCANCODE_UP, false);
    GUI.Key(SDL_SCANCODE_DOWN, true);
    GUI.Key(SDL_SCANCODE_DOWN, false);
    EXPECT_EQ(Scrolls(), C.Keys);
  }
}

TEST_F(WidgetScroller, AHeldArrowRepeatsEverFasterAndStopsOnReleaseOrWhenTheMouseLeaves) {
  GUI.MoveMouse(270, 125);
  GUI.Button(SDL_BUTTON_LEFT, true);
  Hold(1750);
  const std::vector<double> Times = Parent->Times;
  // One step at the press, then after more than 0.5, 0.39, 0.28 and 0.17 s,
  // then every 0.06 s: each on the first 2 ms step past its wait (the waits
  // are sums of decimal fractions, a hair either side of the step that meets them).
  const std::vector<double> Want = {0.5, 0.39, 0.28, 0.17, 0.06, 0.06, 0.06};
  ASSERT_GE(Times.size(), Want.size() + 1);
  for (size_t N = 0; N < Want.size(); ++N) {
    SCOPED_TRACE(N);
    const double Interval = Times[N + 1] - Times[N];
    EXPECT_GT(Interval, Want[N] - 0.0001);
    EXPECT_LT(Interval, Want[N] + 0.0021);
  }
  for (const std::string& S : Scrolls()) EXPECT_EQ(S, "Scroll up");
  // The release ends it.
  GUI.Button(SDL_BUTTON_LEFT, false);
  Scrolls();
  Hold(600);
  EXPECT_TRUE(Scrolls().empty());
  // So does leaving the scroller with the button held.
  GUI.MoveMouse(270, 155);
  GUI.Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(Scrolls(), (std::vector<std::string>{"Scroll down"}));
  GUI.MoveMouse(500, 400);
  Hold(600);
  EXPECT_TRUE(Scrolls().empty());
  GUI.Button(SDL_BUTTON_LEFT, false);
}

TEST_F(WidgetScroller, LooksLikeTheArrowUnderTheMouse) {
  struct tCase {
    const char* Texture;
    int32_t Y;
  };
  for (const tCase& C : {tCase{"spin/spin", 400}, tCase{"spin/spin_up", 125}, tCase{"spin/spin_down", 155}}) {
    SCOPED_TRACE(C.Texture);
    GUI.MoveMouse(C.Y == 400 ? 500 : 270, C.Y);
    GUI.WM->SetCursorForm(CFORM_NOCURSOR);
    tReferenceFrame Want;
    Want.Paint(WidgetTexture(C.Texture), 260, 120, 280, 160);
    EXPECT_LE(Want.CountDifferent(GUI.Frame()), 60);  // the edges' rounding
  }
}

}  // namespace
