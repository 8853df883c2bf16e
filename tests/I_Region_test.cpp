// Regions on an 800 × 600 window: the parameter string as a table, the hit
// tests at their edges, FindRegion's choice, docking at 6 and 7 pixels,
// sizes, moves with children, and centring that happens once.
#include "I_Region.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "I_Desktop.h"
#include "TestGUI.h"

namespace {

// Builds the view by class name from a parameter string. The result has no parent yet: the test
// either adds it to one or disposes it itself.
tProbeView* NewView(const std::string& Params, const std::string& ID = "") {
  auto* V = static_cast<tProbeView*>(Linker->InstantiateClassByName("tProbeView", Params));
  V->AddParameter("ID", ID);
  return V;
}
// The cast is unchecked, so the class name in the string and the type in the cast must be changed
// together.
tProbeWindow* NewWindow(const std::string& Params, const std::string& ID = "") {
  auto* V = static_cast<tProbeWindow*>(Linker->InstantiateClassByName("tProbeWindow", Params));
  V->AddParameter("ID", ID);
  return V;
}

// Video is started once for the whole suite, while GoogleTest constructs a new fixture, and so a
// new GUI, for each test. No window or view carries over from one test to the next.
class GUIRegion : public ::testing::Test {
protected:
  // This runs before the first fixture is constructed, so video is already up when the GUI member
  // is built.
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  tTestGUI GUI;
  tGUIDesktop& Desktop() { return *GUI.WM->GetDesktop(); }
};

// X and width are fractions of 800, Y and height of 600. In the first row 0.25 0.5 0.5 0.25 gives
// 200, 300, 400 and 150, so X1 is 600 and Y1 is 450. Quotes keep a title of two words together and
// are not part of it.
TEST_F(GUIRegion, ParametersAreFractionsOfTheWindow) {
  struct tCase {
    const char* Params;
    int32_t X, Y, W, H;
    const char* Title;
  };
  for (const tCase& C : {tCase{"0.25 0.5 0.5 0.25 Title", 200, 300, 400, 150, "Title"},
                         tCase{"0 0 1 1 \"Two words\"", 0, 0, 800, 600, "Two words"},
                         // Halves go to the even neighbour: 112.5 and 37.5 pixels.
                         tCase{"0 0.1875 0.0625 0.0625 T", 0, 112, 50, 38, "T"}}) {
    SCOPED_TRACE(C.Params);
    tProbeView* V = NewView(C.Params);
    EXPECT_EQ(V->X, C.X);
    EXPECT_EQ(V->Y, C.Y);
    EXPECT_EQ(V->W, C.W);
    EXPECT_EQ(V->H, C.H);
    EXPECT_EQ(V->X1, C.X + C.W);
    EXPECT_EQ(V->Y1, C.Y + C.H);
    EXPECT_EQ(V->MaximizeHeight, C.H);
    EXPECT_EQ(V->GetRegionTitle(), C.Title);
    EXPECT_TRUE(V->IsMaximized());
    // The view was never added to a parent, so the test has to dispose it.
    tQObject::DisposeObject(V);
  }
}

TEST_F(GUIRegion, KeywordsSizeToTheTitleAndCentreInTheParent) {
  tProbeView* V = NewView("GUI_CENTERED GUI_CENTERED GUI_TITLE_WIDTH GUI_TITLE_HEIGHT Hello");
  EXPECT_EQ(V->W, 40);
  EXPECT_EQ(V->H, 16);
  // Centring needs the parent's size, so the position is checked only after the view is attached:
  // (800 - 40) / 2 is 380 and (600 - 16) / 2 is 292.
  Desktop().AddChildAtom(V);
  EXPECT_EQ(V->X, 380);
  EXPECT_EQ(V->Y, 292);
}

// The rows are a height that is no number, a list that ends too early, an empty list, a size
// keyword in the place of X, and an empty quoted height.
TEST_F(GUIRegion, BadParameterListsAreFatal) {
  for (size_t Row = 0;
       const char* Params : {"0.1 0.1 0.5 x Title", "0.1 0.1 0.5", "", "GUI_TITLE_WIDTH 0 0 0 T", "0.1 0.1 0.5 \"\" T"})
    ExpectFatal([&] { NewView(Params); }, "Invalid parameters list", Params, DrawsNothing, AtRow(Row++));
}

// Pixels past 32 bits, or a position and size whose sum would be, are refused
// before any arithmetic is done with them; the largest accepted value works.
TEST_F(GUIRegion, ValuesOutOfRangeAreFatal) {
  struct tCase {
    const char* Params;
    const char* Message;
  };
  for (size_t Row = 0;
       const tCase& C :
       {tCase{"1e30 0 0.5 0.5 T", "Region value 1e30 is out of range: at most 4194304 pixels either way"},
        tCase{"0 0 -1e30 0.5 T", "Region value -1e30 is out of range"},
        tCase{"2684354.56 0 2684354.56 0.5 T", "Region value 2684354.56 is out of range"},
        tCase{"0 1e300 0.5 0.5 T", "Region value 1e300 is out of range"}})
    ExpectFatal([&] { NewView(C.Params); }, C.Message, C.Params, DrawsNothing, AtRow(Row++));
  tProbeView* V = NewView("5242.88 -6990.50666 5242.88 0.5 T");  // 4194304 pixels across and up
  // Position and width are both at the limit of 4194304 pixels, and their sum still fits easily in
  // 32 bits.
  EXPECT_EQ(V->X1, 8388608);
  EXPECT_EQ(V->Y, -4194304);
  tQObject::DisposeObject(V);
}

// Both ends of each side belong to the view, so X runs from 100 to 300 and Y from 60 to 360. The
// caption reaches 22 pixels below the top, to 82. The resize corner starts 15 pixels before the
// right and bottom edges, at 285 and 345, and a point must satisfy both.
TEST_F(GUIRegion, HitTestsIncludeTheEdges) {
  tProbeView* V = NewView("0.125 0.1 0.25 0.5 T");  // 100, 60, 200 × 300
  Desktop().AddChildAtom(V);
  struct tCase {
    tPoint P;
    bool Inside, Caption, Corner;
  };
  for (const tCase& C : {tCase{{100, 60}, true, true, false}, tCase{{300, 360}, true, false, true},
                         tCase{{301, 360}, false, false, false}, tCase{{100, 361}, false, false, false},
                         tCase{{99, 60}, false, false, false}, tCase{{200, 82}, true, true, false},
                         tCase{{200, 83}, true, false, false}, tCase{{285, 345}, true, false, true},
                         tCase{{284, 345}, true, false, false}, tCase{{285, 344}, true, false, false}}) {
    SCOPED_TRACE(testing::Message() << C.P.X << "," << C.P.Y);
    EXPECT_EQ(V->Contains(C.P), C.Inside);
    EXPECT_EQ(V->CaptionContains(C.P), C.Caption);
    EXPECT_EQ(V->ContainsRightCorner(C.P), C.Corner);
  }
}

TEST_F(GUIRegion, FindRegionTakesTheCaptionTheLastChildAndSkipsInvisibleOnes) {
  tProbeWindow* Parent = NewWindow("0 0 0.5 0.5 Parent", "Parent");  // 400 × 300
  Desktop().AddChildAtom(Parent);
  tProbeView* Under = NewView("0 0 0.25 0.25 Under", "Under");  // 200 × 150 at the parent's corner
  tProbeView* Over = NewView("0.0625 0 0.25 0.25 Over", "Over");  // 50 .. 250
  // The order of these two calls matters: where the children overlap, the one added last is found.
  Parent->AddChildAtom(Under);
  Parent->AddChildAtom(Over);
  // Under covers this point too, yet the parent's caption is tested before the children.
  EXPECT_EQ(Desktop().FindRegion({10, 10}), Parent);   // the caption belongs to its window
  EXPECT_EQ(Desktop().FindRegion({100, 100}), Over);   // the later child wins
  EXPECT_EQ(Desktop().FindRegion({20, 100}), Under);
  EXPECT_EQ(Desktop().FindRegion({390, 290}), Parent);  // the resize corner
  // An empty spot on the desktop gives the desktop itself; only a point outside it, such as X 900
  // on a width of 800, gives null.
  EXPECT_EQ(Desktop().FindRegion({600, 500}), &Desktop());
  Over->SetVisible(false);
  EXPECT_EQ(Desktop().FindRegion({100, 100}), Parent);  // the invisible last child hides the one below
  EXPECT_EQ(Desktop().FindRegion({900, 100}), nullptr);
}

TEST_F(GUIRegion, DraggedWindowSnapsBelowSevenPixels) {
  tProbeWindow* Fixed = NewWindow("0.25 0.25 0.25 0.25 Fixed");  // 200, 150 .. 400, 300
  tProbeWindow* Moved = NewWindow("0 0.75 0.125 0.125 Moved");    // 100 × 75, far below
  Desktop().AddChildAtom(Fixed);
  Desktop().AddChildAtom(Moved);
  struct tCase {
    int32_t ToX, ToY, WantX, WantY;
  };
  for (const tCase& C : {tCase{406, 500, 400, 500},    // left edge 6 px right of Fixed's right edge: flush
                         tCase{407, 500, 407, 500},    // 7 px: stays
                         tCase{96, 500, 100, 500},     // right edge 4 px left of Fixed's left edge
                         tCase{50, 304, 50, 300},      // just below Fixed
                         tCase{203, 50, 200, 50}}) {   // left edges aligned, far apart vertically
    SCOPED_TRACE(testing::Message() << C.ToX << "," << C.ToY);
    // The window is grabbed exactly at its top left corner, so the point given to Drag is the
    // position it would take without snapping. Each row therefore works wherever the row before
    // left the window.
    Moved->GUI_StartDragging({Moved->X, Moved->Y});
    Moved->Drag({C.ToX, C.ToY});
    EXPECT_EQ(Moved->X, C.WantX);
    EXPECT_EQ(Moved->Y, C.WantY);
    // Snapping moves the window and never stretches it: in the third row the right edge goes from
    // 196 to 200 and X from 96 to 100.
    EXPECT_EQ(Moved->X1, Moved->X + 100);
  }
}

TEST_F(GUIRegion, ResizedWindowSnapsItsSizeToTheOthersEdges) {
  tProbeWindow* Fixed = NewWindow("0.5 0 0.25 0.25 Fixed");  // 400 .. 600
  tProbeWindow* Sized = NewWindow("0 0 0.25 0.25 Sized");    // 0 .. 200, 0 .. 150
  Desktop().AddChildAtom(Fixed);
  Desktop().AddChildAtom(Sized);
  // Grabbed exactly at the corner, so the pointer's position becomes the new right and bottom
  // edge. 395 is within reach of 400 and snaps; 300 is far from Fixed's bottom edge at 150 and
  // stays.
  Sized->GUI_StartResize({200, 150});
  Sized->ResizeCornerTo({395, 300});  // right edge 5 px short of Fixed's left edge
  EXPECT_EQ(Sized->W, 400);
  EXPECT_EQ(Sized->H, 300);
}

// A sizeable window stops at 16 pixels each way, and its MaximizeHeight follows the corrected
// height, not the requested 5. A view that cannot be resized takes any of these small sizes as
// given.
TEST_F(GUIRegion, SizeHasAMinimumOnlyWhenSizeable) {
  tProbeWindow* Sizeable = NewWindow("0 0 0.5 0.5 S");
  tProbeView* Fixed = NewView("0 0 0.5 0.5 F");
  Sizeable->SetSize(5, 5);
  Fixed->SetSize(5, 5);
  EXPECT_EQ(Sizeable->W, 16);
  EXPECT_EQ(Sizeable->H, 16);
  EXPECT_EQ(Sizeable->MaximizeHeight, 16);
  EXPECT_EQ(Fixed->W, 5);
  EXPECT_EQ(Fixed->Y1, 5);
  tQObject::DisposeObject(Sizeable);
  tQObject::DisposeObject(Fixed);
}

TEST_F(GUIRegion, MovingMovesEveryChildAndMarksItForUpdate) {
  tProbeWindow* Parent = NewWindow("0.125 0.1 0.5 0.5 P");  // 100, 60
  tProbeView* Child = NewView("0.025 0.05 0.125 0.125 C");  // 20, 30 inside
  Desktop().AddChildAtom(Parent);
  Parent->AddChildAtom(Child);
  // Attaching turns the child's own offset into a window position: 100 + 20 is 120 and 60 + 30 is
  // 90.
  EXPECT_EQ(Child->X, 120);
  EXPECT_EQ(Child->Y, 90);
  // Without this frame the last check could pass on a flag still set from creating the child.
  GUI.Frame();  // clears the update flags
  Parent->MoveRel(-30, 15);
  EXPECT_EQ(Child->X, 90);
  // The top moved from 90 to 105, and the child is 0.125 × 600 = 75 pixels high.
  EXPECT_EQ(Child->Y1, 105 + 75);
  EXPECT_TRUE(Child->IsUpdateNeeded());
}

TEST_F(GUIRegion, CentredViewDraggedToMinusOneStaysThereWhenAnotherLayoutLoads) {
  GUI.AddGUI("UI/Centred.gui",
             "GUIObject \"tProbeWindow\" {\r\n Param \"GUI_CENTERED GUI_CENTERED 0.25 0.25 Centred\"\r\n ID \"C\"\r\n}\r\n");
  tGUIView* V = GUI.View("C");
  ASSERT_NE(V, nullptr);
  // A quarter of the window is 200 × 150, so centring gives (800 - 200) / 2 = 300 and (600 - 150)
  // / 2 = 225.
  EXPECT_EQ(V->X, 300);
  EXPECT_EQ(V->Y, 225);
  // -1 is a position like any other and must not be read as "still to be centred" when the next
  // layout loads.
  V->MoveTo(-1, -1);
  GUI.AddGUI("UI/Other.gui", "GUIObject \"tProbeView\" {\r\n Param \"0 0 0.1 0.1 Other\"\r\n}\r\n");
  EXPECT_EQ(V->X, -1);
  EXPECT_EQ(V->Y, -1);
}

}  // namespace
