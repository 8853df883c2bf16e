/*
 * Shows a window of rows onto a longer list of items. Offset is the number of items scrolled off
 * the top, and CurrentItem the 1-based item under the mouse, or 0 for none. Mouse moves and
 * scrolling both end in UpdateCurrentItem, which also writes the chosen label to the bound
 * variable; Render draws the rows from the same two numbers.
 */
#include "I_ListBox.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_VarsManager.h"
#include "O_VertexArray.h"
#include "O_Viewport.h"
#include "Q_KeyCodes.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIListBox, tGUIStaticPanel)

void tGUIListBox::AddScroller(tGUIView* Owner, const char* TopFraction) {
  // Places a 20-pixel scroller at the owner's right edge, in fractions of the window. For an owner
  // 220 pixels wide in an 800-pixel window, the left edge is 200 / 800 = 0.25000 and the width
  // 0.02500.
  const double VW = Engine->Viewport->GetViewportWidth(), VH = Engine->Viewport->GetViewportHeight();
  const std::string Param = GLD2Str((Owner->W - 20) / VW, 5) + " " + TopFraction + " " + GLD2Str(20 / VW, 5) + " " +
                            GLD2Str((Owner->H - 7) / VH, 5) + " VScroller";
  Owner->AddChildAtom(Linker->InstantiateAs<tGUIView>("tGUIVerticalScroller", Param));
}

void tGUIListBox::Init(const std::string& Param) {
  tGUIStaticPanel::Init(Param);
  SetShader(LoadShader("interface\\shaders\\listbox.shader"));
  BarShader = LoadShader("interface\\shaders\\bar.shader");
  BarGeometry = Engine->Renderer->VertexArrayManager->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  CurrentItem = 0;
  Offset = 0;
  for (uint8_t Key : {KeyWheelUp, KeyWheelDown, KeyUp, KeyDown}) FKeyFilter.set(Key);
  AddScroller(this, "0.008333");
}

void tGUIListBox::Done() {
  tProcScope Trail("tGUIListBox.Done()");
  if (BarGeometry) tQObject::DisposeObject(BarGeometry);
  tGUIStaticPanel::Done();
}

void tGUIListBox::AddParameter(const std::string& Param, const std::string& Value) {
  tGUIStaticPanel::AddParameter(Param, Value);
  // A variable not yet defined passes; one that exists must hold a string, because
  // UpdateCurrentItem writes labels into it.
  if (Param != "BINDCONSOLEVARIABLE" || !EngineVars->IsVarDefined(Value)) return;
  tVarValue Current;
  EngineVars->GetVar(Value, Current);
  if (VarTypeOf(Current) != VT_STRING)
    Logger->Fatal("List box " + GetRegionTitle() + " is bound to the variable " + Value + " of type " +
                  VT_NAME[VarTypeOf(Current)] + ": it sets a VT_STRING variable");
}

void tGUIListBox::Render() {
  tGUIStaticPanel::Render();
  tRenderDevice* Renderer = Engine->Renderer;
  // Stops at the last visible row or the last item, whichever comes first. With 7 items, 5 visible
  // rows and Offset 2, rows 1 to 5 show items 3 to 7.
  for (int32_t I = 1; I <= TotalItems && I <= ItemsVisible() && Offset + I <= TotalItems; ++I) {
    const int32_t K = Offset + I;
    const tTextListItem& Item = TextItems[K - 1];
    const tVector4* Color = &Item.ItemColor;
    if (K == CurrentItem) {
      // The bar covers the same band that UpdateCurrentItem assigns to row I, so the two formulas
      // must change together. It is queued before the row's text.
      Renderer->GeometryServer->CreateRect(BarGeometry, static_cast<float>(X + 5),
                                           static_cast<float>(Y + RowHeight * I - 5), static_cast<float>(X1 - 20),
                                           static_cast<float>(Y + RowHeight * (I + 1) - 5), 0);
      Renderer->AddBuffer(BarGeometry, BarShader);
      Color = &Item.ItemSelectedColor;
    }
    OutTextXY(X + 10, Y + RowHeight * (I - 2), Item.ItemText, Color);
  }
}

void tGUIListBox::UpdateCurrentItem() {
  // Row 1 begins 11 pixels below the top; the margins and rows past the last
  // shown one choose nothing.
  const int32_t Row = (FMousePos.Y + 5) / RowHeight;
  // With rows of 16 pixels, a mouse 30 pixels down gives 35 / 16 = row 2, and Offset 2 makes that
  // item 4.
  CurrentItem = Row >= 1 && Row <= ItemsVisible() ? Row + Offset : 0;
  // A short list leaves empty rows at the bottom, and these choose nothing.
  if (CurrentItem > TotalItems) CurrentItem = 0;
  if (!FBindedConsoleVariable.empty() && CurrentItem > 0) SetBoundVar(TextItems[CurrentItem - 1].ItemText);
}

void tGUIListBox::GUI_MouseInside(tPoint Pnt) {
  tGUIStaticPanel::GUI_MouseInside(Pnt);
  UpdateCurrentItem();
}

void tGUIListBox::GUI_MouseOutside(tPoint Pnt) {
  tGUIStaticPanel::GUI_MouseOutside(Pnt);
  // Only the highlight goes; the bound variable keeps the last label chosen.
  CurrentItem = 0;
}

void tGUIListBox::GUI_Scroll(tDirection Direction) {
  if (Direction == DIR_UP && Offset > 0) --Offset;
  // Offset stays between 0 and the number of items that do not fit: 7 items in 5 rows stop at 2,
  // and a list that fits never scrolls.
  if (Direction == DIR_DOWN && TotalItems - ItemsVisible() > Offset) ++Offset;
  // The mouse has not moved but the items under it have, so the choice is worked out again.
  UpdateCurrentItem();
}

bool tGUIListBox::GUI_Key(uint8_t Key, bool KeyState) {
  if (KeyState) {
    if (Key == KeyWheelUp || Key == KeyUp) GUI_Scroll(DIR_UP);
    if (Key == KeyWheelDown || Key == KeyDown) GUI_Scroll(DIR_DOWN);
  }
  return tGUIStaticPanel::GUI_Key(Key, KeyState);
}
