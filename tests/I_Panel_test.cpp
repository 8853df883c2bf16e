// Panels and splitters on a real window: the border strips of a framed panel,
// where they are and how they follow the panel, the classes that may not be
// made, the checks of a panel's update, and a framed panel's picture.
#include "I_Panel.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "I_StaticPanel.h"
#include "O_Linker.h"
#include "Q_GUI.h"
#include "WidgetTest.h"

// These tests neither move the pointer nor need the focus: they run beside the others.
RUNS_BESIDE(
    "WidgetPanels.AStaticPanelIsFramedByFourStripsLeftRightTopBottom:"
    "WidgetPanels.StripsMoveWithThePanelButKeepTheirSizeWhenItIsResized:"
    "WidgetPanels.TheAbstractClassesAreRefusedByName:"
    "WidgetPanels.AnUpdateNeedsGeometryAndShader:"
    "WidgetPanels.AllocatingAgainReleasesTheHeldArray:"
    "WidgetPanels.AFramedPanelLooksLikeItsTexturesOverTheDesktop");

namespace {

// A panel subclass whose geometry and shader the test chooses.
class tBarePanel : public tGUIPanel {
  Q_CLASS(tBarePanel, tGUIPanel)
};
Q_DEFINE_CLASS(tBarePanel, tGUIPanel)

// The static panel of 200 × 100 pixels at (50, 40) on 800 × 600.
const std::string StaticPanel =
    "GUIObject \"tGUIStaticPanel\" { Param \"0.0625 0.0666667 0.25 0.1666667 Panel\" ID \"P\" }\r\n";

class WidgetPanels : public WidgetTest {};

struct tRect {
  int32_t X, Y, W, H;
  bool operator==(const tRect&) const = default;
};
std::ostream& operator<<(std::ostream& S, const tRect& R) {
  return S << "(" << R.X << ", " << R.Y << ") " << R.W << " x " << R.H;
}
tRect RectOf(tGUIAtom* Atom) {
  auto* R = static_cast<tGUIRegion*>(Atom);
  return {R->X, R->Y, R->W, R->H};
}

TEST_F(WidgetPanels, AStaticPanelIsFramedByFourStripsLeftRightTopBottom) {
  Layout(StaticPanel);
  tGUIView* Panel = GUI.View("P");
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(RectOf(Panel), (tRect{50, 40, 200, 100}));
  ASSERT_EQ(Panel->GetChildsNumber(), 4);
  const tRect Want[4] = {{53, 45, 2, 93}, {246, 45, 2, 93}, {54, 44, 192, 2}, {54, 136, 192, 2}};
  const char* Classes[4] = {"TGUIVERTICALSPLITTER", "TGUIVERTICALSPLITTER", "TGUIHORIZONTALSPLITTER",
                            "TGUIHORIZONTALSPLITTER"};
  for (int32_t I = 0; I < 4; ++I) {
    EXPECT_EQ(RectOf(Panel->GetChild(I + 1)), Want[I]) << I;
    EXPECT_EQ(Panel->GetChild(I + 1)->ClassName(), Classes[I]);
  }
  auto* Static = static_cast<tGUIStaticPanel*>(Panel);
  EXPECT_EQ(Static->LeftV, Panel->GetChild(1));
  EXPECT_EQ(Static->BottomV, Panel->GetChild(4));
  EXPECT_FALSE(Static->IsRegionDraggable());
  EXPECT_FALSE(Static->IsRegionSizeable());
  EXPECT_EQ(Static->GetBevelRadius(), 4);
}

TEST_F(WidgetPanels, StripsMoveWithThePanelButKeepTheirSizeWhenItIsResized) {
  Layout(StaticPanel);
  tGUIView* Panel = GUI.View("P");
  Panel->MoveRel(10, -20);
  EXPECT_EQ(RectOf(Panel->GetChild(2)), (tRect{256, 25, 2, 93}));
  Panel->SetSize(300, 200);
  EXPECT_EQ(RectOf(Panel->GetChild(2)), (tRect{256, 25, 2, 93}));
  EXPECT_EQ(RectOf(Panel->GetChild(4)), (tRect{64, 116, 192, 2}));
}

// A layout as deep as the loader allows works all its life: drawn, moved,
// searched, closed, loaded again, and disposed with the window manager when
// the fixture ends, as at the program's end. Each level of panels holds four
// border strips. It runs in the test's own process: GL draws there only.
TEST_F(WidgetPanels, TheDeepestLayoutDrawsMovesClosesAndEnds) {
  const int32_t Depth = tGUILoader::MaxNesting;
  for (const std::string Class : {"tGUIStaticPanel", "tGUIStaticWidget"}) {
    SCOPED_TRACE(Class);
    std::string Text;
    for (int32_t D = 1; D <= Depth; ++D)
      Text += "GUIObject \"" + Class + "\" { Param \"0.01 0.01 0.25 0.1666667 P\" ID \"" + Class + std::to_string(D) + "\"\r\n";
    Text += std::string(static_cast<size_t>(Depth), '}') + "\r\n";
    Layout(Text);
    tGUIView* Deepest = GUI.View(Class + std::to_string(Depth));
    ASSERT_NE(Deepest, nullptr);
    EXPECT_EQ(Deepest->X, 8 * Depth);
    GUI.Frame();
    GUI.View(Class + "1")->MoveRel(5, 0);
    EXPECT_EQ(Deepest->X, 8 * Depth + 5);
    GUI.MoveMouse(Deepest->X + 1, Deepest->Y + 1);
    GUI.Vars.Run("CloseView", Class + "1");
    EXPECT_EQ(GUI.View(Class + "2"), nullptr);
    Layout(Text);
    GUI.Frame();
  }
}

TEST_F(WidgetPanels, TheAbstractClassesAreRefusedByName) {
  for (size_t Row = 0; const char* Class : {"tGUIPanel", "tGUIBorderPanel", "tGUICheckable"}) {
    SCOPED_TRACE(Class);
    ExpectFatal([&] { Linker->InstantiateClassByName(Class, "0 0 0.1 0.1 X"); },
                std::string(Class) + " cann't be instantiated (abstract)", Class, DrawsNothing, AtRow(Row++));
  }
}

TEST_F(WidgetPanels, AnUpdateNeedsGeometryAndShader) {
  GUI.TheLinker->AddClass(tBarePanel::StaticClass(CT_SpawnableConstructor));
  ExpectFatal(
      [&] {
        auto* Panel = static_cast<tGUIPanel*>(Linker->InstantiateClassByName("tBarePanel", "0 0 0.1 0.1 X"));
        Panel->Update();
      },
      "Geometry isn't allocated", "", DrawsNothing);
  ExpectFatal(
      [&] {
        auto* Panel = static_cast<tGUIPanel*>(Linker->InstantiateClassByName("tBarePanel", "0 0 0.1 0.1 X"));
        Panel->AllocateGeometry(12, PRIM_POLYGON);
        Panel->Update();
      },
      "Shader isn't loaded", "", DrawsNothing);
}

TEST_F(WidgetPanels, AllocatingAgainReleasesTheHeldArray) {
  GUI.TheLinker->AddClass(tBarePanel::StaticClass(CT_SpawnableConstructor));
  tQObject* Object = Linker->InstantiateClassByName("tBarePanel", "0 0 0.1 0.1 X");
  auto* Panel = static_cast<tGUIPanel*>(Object);
  Panel->AllocateGeometry(12, PRIM_POLYGON);
  const int32_t Objects = GUI.TheLinker->GetTotalObjects();
  Panel->AllocateGeometry(4, PRIM_QUADS);
  EXPECT_EQ(GUI.TheLinker->GetTotalObjects(), Objects);
  Panel->DeallocateGeometry();
  EXPECT_EQ(GUI.TheLinker->GetTotalObjects(), Objects - 1);
  EXPECT_EQ(Panel->GetGeometry(), nullptr);
  tQObject::DisposeObject(Object);
}

TEST_F(WidgetPanels, AFramedPanelLooksLikeItsTexturesOverTheDesktop) {
  Layout(StaticPanel);
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  tReferenceFrame Want;
  Want.Paint(WidgetTexture("panel"), 50, 40, 250, 140);
  const tTestTexture Strip = WidgetTexture("splitter");
  for (const tRect R : {tRect{53, 45, 2, 93}, tRect{246, 45, 2, 93}, tRect{54, 44, 192, 2}, tRect{54, 136, 192, 2}})
    Want.Paint(Strip, R.X, R.Y, R.X + R.W, R.Y + R.H);
  // The bevelled corners (radius 4) and the edges' rounding differ a little.
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 4 * 16 + 2 * (200 + 100));
}

}  // namespace
