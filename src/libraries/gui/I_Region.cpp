/*
 * Keeps a rectangle in window pixels and moves, sizes and searches it. Init turns the layout text
 * into pixels; AddChildAtom then shifts a child from its parent's coordinates to the window's,
 * after which MoveRel carries it along. A drag or resize starts by storing the offset from the
 * mouse to a corner; each step adds it back, lets the dockable views snap the result and ends in
 * MoveTo or SetSize. X1 and Y1 must follow each change of position or size.
 */
#include "I_Region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Globals.h"
#include "O_Engine.h"
#include "O_GUIManager.h"
#include "O_OutputDevice.h"
#include "O_Viewport.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIRegion, tGUIResponder)

namespace {

// The comparison is strict: a gap of 6 pixels snaps, one of 7 does not.
bool Near(int32_t A, int32_t B) { return std::abs(A - B) < tGUIRegion::DockingDistance; }

// A fraction of the window in pixels; halves go to the even neighbour. A
// region lies within a few million pixels of the window, so that a position
// plus a size, and the places of the children within it, stay in range.
int32_t Pixels(const std::string& Token, int32_t WindowSize) {
  // Half of a 1025 pixel window is 512.5 and gives 512; half of 1027 is 513.5 and gives 514.
  const double P = std::nearbyint(Str2GLD(Token) * WindowSize);
  // Written as a negated <= so that NaN, which fails every such comparison, is refused too, before
  // the cast to an integer.
  if (!(std::abs(P) <= tGUIRegion::MaxPixels))
    Logger->Fatal("Region value " + Token + " is out of range: at most " + Int2Str(tGUIRegion::MaxPixels) +
                  " pixels either way" + ReadingPlace());
  return static_cast<int32_t>(P);
}

}  // namespace

void tGUIRegion::Init(const std::string& Param) {
  tProcScope Trail("tGUIRegion.Init(" + Param + ")");
  tGUIResponder::Init();
  static const char* const Keywords[4] = {"GUI_CENTERED", "GUI_CENTERED", "GUI_TITLE_WIDTH", "GUI_TITLE_HEIGHT"};
  std::string Tokens[4];
  for (uint8_t N = 0; N < 4; ++N) {
    Tokens[N] = GetToken(Param, N + 1);
    // A keyword counts only in its own position; any other token there must pass as a number.
    if (Tokens[N] != Keywords[N] && !IsCorrectGLD(Tokens[N]))
      Logger->Fatal("Invalid parameters list: \"" + Param + "\": token " + Int2Str(N + 1) + " is \"" + Tokens[N] +
                    "\"; a Param begins X Y W H, four numbers (fractions of the window)" + ReadingPlace());
  }
  const std::string Title = GetToken(Param, 5);
  const int32_t VW = Engine->Viewport->GetViewportWidth();
  const int32_t VH = Engine->Viewport->GetViewportHeight();
  FCenterX = Tokens[0] == Keywords[0];
  FCenterY = Tokens[1] == Keywords[1];
  // The -1 is a placeholder until Precenter runs; the flag, not this value, marks the region as
  // still to be centred.
  const int32_t NewX = FCenterX ? -1 : Pixels(Tokens[0], VW);
  const int32_t NewY = FCenterY ? -1 : Pixels(Tokens[1], VH);
  // A title of 5 characters gives a width of 40 pixels.
  const int32_t NewW = Tokens[2] == Keywords[2] ? TitleCharWidth * static_cast<int32_t>(Title.size()) : Pixels(Tokens[2], VW);
  const int32_t NewH = Tokens[3] == Keywords[3] ? TitleHeight : Pixels(Tokens[3], VH);
  // A negative size would draw the region turned inside out.
  if (NewW < 0 || NewH < 0)
    Logger->Fatal("Invalid parameters list: \"" + Param + "\": the width and height must be 0 or more, not " +
                  Tokens[2] + " and " + Tokens[3] + ReadingPlace());
  SetParameters(NewX, NewY, NewW, NewH, Title);
  FBeenDragged = false;
  FBeenSized = false;
  FRegionState = REGION_MAXIMIZED;
  FVisible = true;
}

void tGUIRegion::SetParameters(int32_t _X, int32_t _Y, int32_t _W, int32_t _H, const std::string& Title) {
  X = _X;
  Y = _Y;
  W = _W;
  H = _H;
  X1 = X + W;
  Y1 = Y + H;
  FRegionTitle = Title;
  MaximizeHeight = _H;
}

void tGUIRegion::Local2Screen(tPoint& Pnt) {
  Pnt.X += X;
  Pnt.Y += Y;
}

void tGUIRegion::Screen2Local(tPoint& Pnt) {
  Pnt.X -= X;
  Pnt.Y -= Y;
}

void tGUIRegion::MoveTo(int32_t _X, int32_t _Y) { MoveRel(_X - X, _Y - Y); }

void tGUIRegion::MoveRel(int32_t DX, int32_t DY) {
  X += DX;
  Y += DY;
  X1 = X + W;
  Y1 = Y + H;
  ForceUpdate();
  // Children hold window coordinates, so they take the same shift, and each passes it on to its
  // own children.
  for (int32_t N = 1; N <= GetChildsNumber(); ++N)
    if (auto* Child = dynamic_cast<tGUIRegion*>(GetChild(N))) Child->MoveRel(DX, DY);
}

void tGUIRegion::SetSize(int32_t Width, int32_t Height) {
  W = Width;
  H = Height;
  X1 = X + W;
  Y1 = Y + H;
  // The minimum is applied to the edges, and W and H are derived from them again below. With X =
  // 100 and the default minimum of 16, a requested width of 5 gives X1 = 116 and W = 16. A region
  // that is not sizeable keeps the size it is given.
  if (IsRegionSizeable()) {
    X1 = std::max(X1, X + SuggestMinimalWidth());
    Y1 = std::max(Y1, Y + SuggestMinimalHeight());
  }
  W = X1 - X;
  H = Y1 - Y;
  MaximizeHeight = H;
  FRegionState = REGION_MAXIMIZED;
  ForceUpdate();
}

void tGUIRegion::Drag(tPoint Pnt) {
  // Grabbed at 130 with X = 100, the delta is -30; a mouse at 150 then puts X at 120, so the
  // region keeps its place under the mouse.
  int32_t CoordX = Pnt.X + FDragDeltaX;
  int32_t CoordY = Pnt.Y + FDragDeltaY;
  if (IsRegionDockable()) ProcessDocking(DOCKING_MOVE, CoordX, CoordY, W, H);
  MoveTo(CoordX, CoordY);
}

void tGUIRegion::ResizeCornerTo(tPoint Pnt) {
  int32_t SizeX = Pnt.X + FDragDeltaX - X;
  int32_t SizeY = Pnt.Y + FDragDeltaY - Y;
  if (IsRegionDockable()) ProcessDocking(DOCKING_RESIZE, X, Y, SizeX, SizeY);
  SetSize(SizeX, SizeY);
}

void tGUIRegion::ProcessDocking(tDockingType DockingType, int32_t& CoordX, int32_t& CoordY, int32_t& Width,
                                int32_t& Height) {
  // Copies, so that a view snapping to this region's own fields reads them unchanged.
  int32_t CX = CoordX, CY = CoordY, CW = Width, CH = Height;
  tList* Dockable = Engine->GUI->GetDockableViewsList();
  for (int32_t N = 1; N <= Dockable->GetTotalItems(); ++N) {
    auto* View = dynamic_cast<tGUIRegion*>(Dockable->GetObject(N));
    // Skipping itself matters: a region snapping to its own edges would not move for steps under 7
    // pixels.
    if (!View || View == this) continue;
    if (DockingType == DOCKING_MOVE) {
      View->DockCoordsToThisRegion(CX, CY, CW, CH);
    } else {
      View->DockSizeToThisRegion(CX, CY, CW, CH);
    }
  }
  CoordX = CX;
  CoordY = CY;
  Width = CW;
  Height = CH;
}

// The tests run in turn on the value snapped so far, so a later match wins. Against a region from
// X = 100 to X1 = 300, one 50 wide at 303 snaps to 300, and one at 247, whose right edge is 297,
// snaps to 250. Each axis is tested alone, so the two need not be near each other on the other
// axis.
void tGUIRegion::DockCoordsToThisRegion(int32_t& _X, int32_t& _Y, int32_t _W, int32_t _H) {
  if (Near(_X, X)) _X = X;
  if (Near(_Y, Y)) _Y = Y;
  if (Near(_X, X1)) _X = X1;
  if (Near(_Y, Y1)) _Y = Y1;
  if (Near(_X + _W, X1)) _X = X1 - _W;
  if (Near(_Y + _H, Y1)) _Y = Y1 - _H;
  if (Near(_X + _W, X)) _X = X - _W;
  if (Near(_Y + _H, Y)) _Y = Y - _H;
}

// Only the right and bottom edges move here. With _X = 50, a width of 247 ends at 297 and becomes
// 250 against an edge at 300. SetSize applies the minimum afterwards.
void tGUIRegion::DockSizeToThisRegion(int32_t _X, int32_t _Y, int32_t& _W, int32_t& _H) {
  if (Near(_X + _W, X1)) _W = X1 - _X;
  if (Near(_Y + _H, Y1)) _H = Y1 - _Y;
  if (Near(_X + _W, X)) _W = X - _X;
  if (Near(_Y + _H, Y)) _H = Y - _Y;
}

tGUIRegion* tGUIRegion::FindRegion(tPoint Pnt) {
  if (!FVisible || !Contains(Pnt)) return nullptr;
  if (IsRegionDraggable() && CaptionContains(Pnt)) return this;
  if (IsRegionSizeable() && ContainsRightCorner(Pnt)) return this;
  tGUIRegion* Found = nullptr;
  for (int32_t N = 1; N <= GetChildsNumber(); ++N) {
    auto* Child = dynamic_cast<tGUIRegion*>(GetChild(N));
    if (Child && Child->Contains(Pnt)) Found = Child->FindRegion(Pnt);
  }
  return Found ? Found : this;
}

bool tGUIRegion::Contains(tPoint Pnt) {
  // Pnt is a copy, so converting it in place leaves the caller's point in window coordinates.
  Screen2Local(Pnt);
  return Pnt.X >= 0 && Pnt.X <= W && Pnt.Y >= 0 && Pnt.Y <= H;
}

bool tGUIRegion::CaptionContains(tPoint Pnt) {
  Screen2Local(Pnt);
  return Pnt.X >= 0 && Pnt.X <= W && Pnt.Y >= 0 && Pnt.Y <= CaptionHeight;
}

bool tGUIRegion::ContainsRightCorner(tPoint Pnt) {
  Screen2Local(Pnt);
  return Pnt.X >= W - ResizeCornerSize && Pnt.X <= W && Pnt.Y >= H - ResizeCornerSize && Pnt.Y <= H;
}

void tGUIRegion::Maximize() {
  // A sizeable region only enters the transitional state here; any other gets the finished event
  // at once. Minimize works the same way.
  if (IsRegionSizeable()) {
    FRegionState = REGION_MAXIMIZING;
  } else {
    GUI_Maximized();
  }
}

void tGUIRegion::Minimize() {
  if (IsRegionSizeable()) {
    FRegionState = REGION_MINIMIZING;
  } else {
    GUI_Minimized();
  }
}

void tGUIRegion::Precenter(tGUIRegion* Parent) {
  int32_t NewX = X, NewY = Y;
  if (FCenterX) NewX = (Parent->W - W) / 2;
  // Uses the full height, so a region that is currently minimized is centred as it will stand when
  // grown back.
  if (FCenterY) NewY = (Parent->H - MaximizeHeight) / 2;
  // With the flags cleared, a second call, as from SetParentAtom, moves the region by nothing.
  FCenterX = FCenterY = false;
  MoveTo(NewX, NewY);
}

tGUIAtom* tGUIRegion::AddChildAtom(tGUIAtom* Atom) {
  if (auto* Child = dynamic_cast<tGUIRegion*>(Atom)) {
    // Centring gives a position relative to this region, so it must come before the shift to
    // window coordinates. A child at 20 in a parent at 100 ends at 120. The child must arrive with
    // parent-relative coordinates, since each call adds the corner again.
    Child->Precenter(this);
    tPoint Corner{Child->X, Child->Y};
    Local2Screen(Corner);
    Child->MoveTo(Corner.X, Corner.Y);
  }
  return tGUIResponder::AddChildAtom(Atom);
}

void tGUIRegion::SetParentAtom(tGUIAtom* Atom) {
  tGUIResponder::SetParentAtom(Atom);
  if (auto* Parent = dynamic_cast<tGUIRegion*>(Atom)) Precenter(Parent);
}

void tGUIRegion::RenderHierarchy() {
  if (FVisible && !Engine->GUI->IsRegionTopmost(this)) tGUIResponder::RenderHierarchy();
}

void tGUIRegion::RenderTopmostRegion() {
  if (FVisible) tGUIResponder::RenderHierarchy();
}

void tGUIRegion::GUI_MouseInside(tPoint Pnt) {
  Screen2Local(Pnt);
  FMousePos = Pnt;
  FMouseOver = true;
}

void tGUIRegion::GUI_MouseOutside(tPoint Pnt) {
  Screen2Local(Pnt);
  FMousePos = Pnt;
  FMouseOver = false;
}

void tGUIRegion::GUI_StartDragging(tPoint Pnt) {
  FDraggedAtPoint = Pnt;
  FDragDeltaX = X - Pnt.X;
  FDragDeltaY = Y - Pnt.Y;
  FBeenDragged = true;
}

void tGUIRegion::GUI_StartResize(tPoint Pnt) {
  FDraggedAtPoint = Pnt;
  // Measured from the right and bottom edges, so that the corner does not jump to the mouse:
  // grabbed at 295 with X1 = 300, the delta is 5, and a mouse at 315 puts the edge at 320.
  FDragDeltaX = X1 - Pnt.X;
  FDragDeltaY = Y1 - Pnt.Y;
  FBeenSized = true;
}
