// List boxes and combo boxes on a real window, driven by the mouse and keys:
// the rows shown, scrolling, the row under the mouse written into the bound
// variable (only rows that are shown), the combo box's labels and values and
// its drop-down list, and each family's picture.
#include "I_ListBox.h"

#include <gtest/gtest.h>

#include <functional>

#include "ChildProcess.h"
#include "I_ComboBox.h"
#include "I_ComboListBox.h"
#include "O_GUIManager.h"
#include "O_VarsManager.h"
#include "TextWidgetTest.h"
#include "WidgetTest.h"

// This test neither move the pointer nor need the focus: it runs beside the others.
RUNS_BESIDE("WidgetLists.AListBoxBoundToAVariableOfAnotherTypeIsRefusedWhenItLoads");

namespace {

class WidgetLists : public WidgetTest {
protected:
  std::string Var(const std::string& Name) {
    std::string S;
    EngineVars->GetVar(Name, S);
    return S;
  }
};

// A list box of 200 × 100 pixels at (80, 60) with eight rows, "Item1" to "Item8".
std::string EightItems() {
  std::string Layout = "GUIObject \"tGUIListBox\" { Param \"0.1 0.1 0.25 0.1666667 Maps\" ID \"List\"\r\n"
                       "  BINDCONSOLEVARIABLE \"Chosen\"\r\n";
  for (int32_t I = 1; I <= 8; ++I) Layout += "  TEXTITEM \"Item" + std::to_string(I) + " " + std::to_string(I) + "\"\r\n";
  return Layout + "}\r\n";
}

TEST_F(WidgetLists, AListBoxShowsFiveRowsAndScrollsDownToOffsetThree) {
  EngineVars->SetVar("Chosen", std::string("none"));
  Layout(EightItems());
  auto* List = static_cast<tGUIListBox*>(GUI.View("List"));
  EXPECT_EQ(List->TotalItems, 8);
  EXPECT_EQ(List->ItemsVisible(), 5);
  GUI.MoveMouse(150, 60 + 11);
  for (int32_t I = 0; I < 5; ++I) TypeKey(GUI, SDL_SCANCODE_DOWN);
  EXPECT_EQ(List->Offset, 3);
  EXPECT_EQ(List->CurrentItem, 4);
  EXPECT_EQ(Var("Chosen"), "Item4");
  TypeKey(GUI, SDL_SCANCODE_UP);
  EXPECT_EQ(List->Offset, 2);
}

TEST_F(WidgetLists, TheMouseChoosesOnlyRowsThatAreShown) {
  EngineVars->SetVar("Chosen", std::string("none"));
  Layout(EightItems());
  auto* List = static_cast<tGUIListBox*>(GUI.View("List"));
  struct tCase {
    int32_t LocalY, Item;
    const char* Bound;
  };
  // Row 6 exists but is not shown: the bottom margin chooses nothing.
  const tCase Cases[] = {{10, 0, "none"}, {11, 1, "Item1"}, {27, 2, "Item2"}, {90, 5, "Item5"}, {92, 0, "Item5"}};
  for (const tCase& C : Cases) {
    GUI.MoveMouse(150, 60 + C.LocalY);
    EXPECT_EQ(List->CurrentItem, C.Item) << C.LocalY;
    EXPECT_EQ(Var("Chosen"), C.Bound) << C.LocalY;
  }
  GUI.MoveMouse(150, 40);  // leaving writes nothing
  EXPECT_EQ(List->CurrentItem, 0);
  EXPECT_EQ(Var("Chosen"), "Item5");
}

// The row under the mouse is written as text: a variable of another type is
// refused when the layout binds it, not at the first hover.
TEST_F(WidgetLists, AListBoxBoundToAVariableOfAnotherTypeIsRefusedWhenItLoads) {
  const struct {
    std::function<void()> Set;
    const char* Type;
  } Cases[] = {{[] { EngineVars->SetVar("Chosen", int32_t{1}); }, "VT_LONGINT"},
               {[] { EngineVars->SetVar("Chosen", 1.5f); }, "VT_QFLOAT"},
               {[] { EngineVars->SetVar("Chosen", true); }, "VT_BOOLEAN"}};
  for (size_t Row = 0; const auto& C : Cases)
    ExpectFatal(
        [&] {
          C.Set();
          Layout(EightItems());
        },
        std::string("List box Maps is bound to the variable Chosen of type ") + C.Type +
            ": it sets a VT_STRING variable",
        C.Type, AtRow(Row++));
}

// A combo box of 200 × 30 pixels at (80, 300).
const std::string Combo =
    "GUIObject \"tGUIComboBox\" { Param \"0.1 0.5 0.25 0.05 1\" ID \"Combo\" BINDCONSOLEVARIABLE \"Level\"\r\n"
    "  TEXTITEM \"Low 0\"\r\n  TEXTITEM \"High 1\"\r\n}\r\n";

TEST_F(WidgetLists, AComboBoxShowsLabelsAndWritesTheirValues) {
  Layout(Combo);
  auto* Box = static_cast<tGUIComboBox*>(GUI.View("Combo"));
  EXPECT_EQ(Box->GetText(), "High");
  EXPECT_EQ(Var("Level"), "1");

  GUI.MoveMouse(150, 315);
  TypeKey(GUI, SDL_SCANCODE_DOWN);
  tGUIComboListBox* Drop = Box->GetSelectionList();
  ASSERT_NE(Drop, nullptr);
  EXPECT_TRUE(GUI.WM->IsRegionTopmost(Drop));
  EXPECT_EQ(Drop->X, 80);
  EXPECT_EQ(Drop->Y, 332);
  EXPECT_EQ(Drop->H, 100);
  EXPECT_EQ(Drop->TotalItems, 2);

  ClickAt(150, 332 + 15);  // the first row, "Low"
  EXPECT_EQ(Box->GetText(), "Low");
  EXPECT_EQ(Var("Level"), "0");
  EXPECT_FALSE(Drop->IsVisible());

  // Opened again upwards: the same list, moved above the box.
  GUI.MoveMouse(150, 315);
  TypeKey(GUI, SDL_SCANCODE_UP);
  EXPECT_EQ(Box->GetSelectionList(), Drop);
  EXPECT_TRUE(Drop->IsVisible());
  EXPECT_EQ(Drop->Y, 200);
  ClickAt(150, 200 + 31);  // the second row, "High"
  EXPECT_EQ(Var("Level"), "1");

  // Typing writes the typed text itself, even an item's label.
  GUI.MoveMouse(150, 315);
  for (int32_t I = 0; I < 4; ++I) TypeKey(GUI, SDL_SCANCODE_BACKSPACE);
  TypeText(GUI, "low");
  EXPECT_EQ(Var("Level"), "low");
}

TEST_F(WidgetLists, AListBoxLooksLikeItsTexturesWithTheBarUnderTheCurrentRow) {
  Layout(EightItems());
  GUI.MoveMouse(150, 60 + 27);  // row 2
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  tReferenceFrame Want;
  Want.Paint(WidgetTexture("listbox"), 80, 60, 280, 160);
  const tTestTexture Strip = WidgetTexture("splitter");
  Want.Paint(Strip, 83, 65, 85, 158);
  Want.Paint(Strip, 276, 65, 278, 158);
  Want.Paint(Strip, 84, 64, 276, 66);
  Want.Paint(Strip, 84, 156, 276, 158);
  Want.Paint(WidgetTexture("bar"), 85, 60 + 27, 260, 60 + 43);
  Want.Paint(WidgetTexture("spin/spin"), 260, 65, 280, 158);  // the scroller, over the right strip
  // The labels of five rows, the bevelled corners and the edges' rounding differ.
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 5 * 300 + 2 * (200 + 100));
}

TEST_F(WidgetLists, AnInputLineLooksLikeItsTexture) {
  Layout("GUIObject \"tGUIInputLine\" { Param \"0.1 0.1 0.25 0.05 Hello\" }\r\n");
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  tReferenceFrame Want;
  Want.Paint(WidgetTexture("inputline"), 80, 60, 280, 90);
  // The text, and the edges' rounding.
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 400 + 2 * (200 + 30));
}

}  // namespace
