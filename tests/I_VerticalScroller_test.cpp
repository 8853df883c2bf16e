// The scroller on a real window, inside a parent that records what it is
// asked to scroll: its halves under the pointer, the arrow keys, and the
// repeat of a held arrow timed on the engine's real timer.
#include "I_VerticalScroller.h"

#include <gtest/gtest.h>

#include <thread>

#include "O_Engine.h"
#include "O_Timer.h"
#include "WidgetTest.h"
#include "WinTimer.h"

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

}  // namespace

Q_DEFINE_CLASS(tScrollProbe, tProbeView)

namespace {

// P: a parent at (100, 100), 200 × 200; its scroller at (260, 120), 20 × 40.
const std::string Scroller =
    "GUIObject \"tScrollProbe\" { Param \"0.125 0.1666667 0.25 0.3333333 Parent\" ID \"P\"\r\n"
    "  GUIObject \"tGUIVerticalScroller\" { Param \"0.2 0.0333333 0.025 0.0666667 VScroller\" ID \"S\" } }\r\n";

class WidgetScroller : public WidgetTest {
protected:
  void SetUp() override {
    GUI.TheLinker->AddClass(tScrollProbe::StaticClass(CT_SpawnableConstructor));
    Engine->Timer = NewObject<tWinTimer>();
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
  // Steps the interface for Seconds of real time, every 2 ms.
  void Hold(double Seconds) {
    const double End = Engine->Timer->GetPreciseSeconds() + Seconds;
    while (Engine->Timer->GetPreciseSeconds() < End) {
      GUI.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  tScrollProbe* Parent = nullptr;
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
  Hold(1.75);
  const std::vector<double> Times = Parent->Times;
  // One step at the press, then after more than 0.5, 0.39, 0.28 and 0.17 s, then every 0.06 s.
  const std::vector<double> Want = {0.5, 0.39, 0.28, 0.17, 0.06, 0.06, 0.06};
  ASSERT_GE(Times.size(), Want.size() + 1);
  for (size_t N = 0; N < Want.size(); ++N) {
    SCOPED_TRACE(N);
    const double Interval = Times[N + 1] - Times[N];
    // The parent notes the time a little after the scroller read its clock to
    // decide, and a busy machine may hold one step longer than the next.
    EXPECT_GT(Interval, Want[N] - 0.01);
    EXPECT_LT(Interval, Want[N] + 0.05);  // the 2 ms steps, with room for a busy machine
  }
  for (const std::string& S : Scrolls()) EXPECT_EQ(S, "Scroll up");
  // The release ends it.
  GUI.Button(SDL_BUTTON_LEFT, false);
  Scrolls();
  Hold(0.6);
  EXPECT_TRUE(Scrolls().empty());
  // So does leaving the scroller with the button held.
  GUI.MoveMouse(270, 155);
  GUI.Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(Scrolls(), (std::vector<std::string>{"Scroll down"}));
  GUI.MoveMouse(500, 400);
  Hold(0.6);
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
