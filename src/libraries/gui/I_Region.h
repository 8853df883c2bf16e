// tGUIRegion: a responder with a rectangle on the screen. Its layout
// parameters "X Y W H Title" give the rectangle in fractions of the window
// (GUI_CENTERED places it in the middle of its parent, GUI_TITLE_WIDTH and
// GUI_TITLE_HEIGHT size it to its title); it moves and resizes with its
// children, answers hit tests (area, caption bar, resize corner), finds the
// deepest region under a point, snaps to the dockable views while dragged or
// resized, and keeps the minimize / maximize / shrink state that views
// animate. Subclasses say whether it may be dragged or resized.
#pragma once

#include <cstdint>
#include <string>

#include "I_Responder.h"

enum tRegionState : int32_t {
  REGION_MINIMIZED = 0,
  REGION_MAXIMIZED = 1,  // normal, full height
  REGION_MINIMIZING = 2,
  REGION_MAXIMIZING = 3,
  REGION_SHRINKING = 4,
  REGION_SHRINKED = 5,
};

enum tDockingType : int32_t { DOCKING_MOVE = 0, DOCKING_RESIZE = 1 };

class tGUIRegion : public tGUIResponder {
  Q_CLASS(tGUIRegion, tGUIResponder)
public:
  static constexpr int32_t CaptionHeight = 22;
  static constexpr int32_t ResizeCornerSize = 15;
  static constexpr int32_t DockingDistance = 7;  // snapping happens below it
  // The largest position or size of a layout's region, in pixels either way.
  static constexpr int32_t MaxPixels = 1 << 22;
  static constexpr int32_t DefaultMinimalSize = 16;
  static constexpr int32_t TitleCharWidth = 8;
  static constexpr int32_t TitleHeight = 16;

  // Parses "X Y W H Title"; a bad number is fatal "Invalid parameters list".
  void Init(const std::string& Param) override;

  // Lets each dockable view but this one snap the values, in list order.
  virtual void ProcessDocking(tDockingType DockingType, int32_t& CoordX, int32_t& CoordY, int32_t& Width,
                              int32_t& Height);
  // Snaps the position of a region of size W × H being moved to this region.
  virtual void DockCoordsToThisRegion(int32_t& _X, int32_t& _Y, int32_t _W, int32_t _H);
  // Snaps the size of a region at (_X, _Y) being resized to this region.
  virtual void DockSizeToThisRegion(int32_t _X, int32_t _Y, int32_t& _W, int32_t& _H);
  // Draws the region and its subtree whether it is the topmost one or not.
  virtual void RenderTopmostRegion();
  virtual void SetParameters(int32_t _X, int32_t _Y, int32_t _W, int32_t _H, const std::string& Title);
  virtual void Local2Screen(tPoint& Pnt);
  virtual void Screen2Local(tPoint& Pnt);
  // One step of a drag to the mouse position Pnt.
  virtual void Drag(tPoint Pnt);
  virtual void MoveTo(int32_t _X, int32_t _Y);
  // Moves the region and every child region by (DX, DY).
  virtual void MoveRel(int32_t DX, int32_t DY);
  virtual void SetSize(int32_t Width, int32_t Height);
  // One step of a resize to the mouse position Pnt.
  virtual void ResizeCornerTo(tPoint Pnt);
  // The region to receive the mouse at Pnt: the deepest visible one, the last
  // child winning; a caption or resize corner belongs to its own region. Nil
  // when the point is outside.
  virtual tGUIRegion* FindRegion(tPoint Pnt);
  // Hit tests of a screen point; edges included.
  virtual bool Contains(tPoint Pnt);
  virtual bool ContainsRightCorner(tPoint Pnt);
  virtual bool CaptionContains(tPoint Pnt);
  virtual bool CaptionCloseButtonContains(tPoint Pnt) { return false; }
  // Asked once, when a view registers: it must not depend on fields set later.
  virtual bool IsRegionDockable() { return false; }
  virtual bool IsRegionDraggable() = 0;
  virtual bool IsRegionSizeable() = 0;
  virtual bool IsMinimized() { return FRegionState == REGION_MINIMIZED; }
  virtual bool IsMaximized() { return FRegionState == REGION_MAXIMIZED; }
  virtual void Maximize();
  virtual void Minimize();
  virtual int32_t SuggestMinimalWidth() { return DefaultMinimalSize; }
  virtual int32_t SuggestMinimalHeight() { return DefaultMinimalSize; }

  // A child region is placed relative to this region's top-left corner.
  tGUIAtom* AddChildAtom(tGUIAtom* Atom) override;
  // Under a region parent, a region still to be centred is centred in it.
  void SetParentAtom(tGUIAtom* Atom) override;
  // Draws nothing when invisible or the topmost region (drawn last instead).
  void RenderHierarchy() override;

  void GUI_MouseInside(tPoint Pnt) override;
  void GUI_MouseOutside(tPoint Pnt) override;
  void GUI_StartDragging(tPoint Pnt) override;
  void GUI_StopDragging(tPoint Pnt) override { FBeenDragged = false; }
  void GUI_StartResize(tPoint Pnt) override;
  void GUI_StopResize(tPoint Pnt) override { FBeenSized = false; }
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override { GUI_MouseInside(Pnt); }
  void GUI_MouseRight(tPoint Pnt, bool KeyState) override { GUI_MouseInside(Pnt); }

  // Places a region given with GUI_CENTERED in the middle of Parent (relative
  // to Parent's corner). It is done once: a region later dragged anywhere,
  // even to -1, stays where it was put.
  void Precenter(tGUIRegion* Parent);

  std::string GetRegionTitle() const { return FRegionTitle; }
  tRegionState GetRegionState() const { return FRegionState; }
  bool IsVisible() const { return FVisible; }
  void SetVisible(bool Visible) { FVisible = Visible; }
  tPoint GetMousePos() const { return FMousePos; }
  bool IsMouseOver() const { return FMouseOver; }

  int32_t X = 0, Y = 0, W = 0, H = 0;  // top-left corner, width and height
  int32_t X1 = 0, Y1 = 0;              // right and bottom edges: X + W and Y + H
  int32_t MaximizeHeight = 0;          // the height a minimized region grows back to

protected:
  bool FMouseOver = false;
  tPoint FMousePos;  // the last mouse position, local to X, Y
  std::string FRegionTitle;
  bool FBeenDragged = false;
  bool FBeenSized = false;
  tPoint FDraggedAtPoint;
  int32_t FDragDeltaX = 0, FDragDeltaY = 0;
  tRegionState FRegionState = REGION_MAXIMIZED;
  bool FVisible = false;
  bool FCenterX = false, FCenterY = false;  // GUI_CENTERED, until the region is placed in a parent
};
