// tGUIManager: the user-interface manager behind Engine->GUI. An input device
// that ticks and draws after every other subsystem (PCLASS_LAST); it registers
// with the engine in its published PostInit, once start-up has made it. It
// keeps the mouse capture, the cursor form, the topmost region, the dockable
// views and the registry of views, which every view joins from its Init and
// leaves in its Done.
#pragma once

#include <cstdint>

#include "O_SubSystem.h"

class tGUIRegion;
class tGUIView;

// The shapes of the software mouse cursor.
enum tCursorForm : int32_t { CFORM_NOCURSOR = 0, CFORM_ARROW = 1, CFORM_CORNERRESIZE = 2, CFORM_MOVE = 3 };

class tGUIManager : public tInputDevice {
  Q_CLASS(tGUIManager, tInputDevice)
public:
  void Init() override;
  tPriorityClass GetPriorityClass() override { return PCLASS_LAST; }
  void PostInit();

  // The interface of a manager; each ends the program with the abstract-call
  // error unless an implementation overrides it.
  // From now on View receives every mouse button and key; the region that had
  // the capture is told GUI_CaptureChanged.
  virtual void SetCapture(tGUIRegion* View);
  virtual void ReleaseCapture();
  virtual void SetCursorForm(tCursorForm CursorForm);
  // One region at a time is drawn over the whole tree and searched first for
  // the mouse; nil for none.
  virtual void SetTopmostRegion(tGUIRegion* Topmost);
  virtual bool IsRegionTopmost(const tGUIRegion* View);
  virtual tCursorForm GetCursorForm();
  // The views that take part in docking (a list of tGUIView).
  virtual tList* GetDockableViewsList();
  // Called by every view from its Init and its Done. A manager that keeps no
  // views refuses them through the fatal path.
  virtual void RegisterView(tGUIView* View);
  virtual void UnRegisterView(tGUIView* View);
  // True while a view stands on the desktop for the player to point at and
  // click (a menu opened over the level), the console's own view aside: the
  // aircraft leaves the pointer to it. A manager that keeps no views has none.
  virtual bool HasOpenWindow() { return false; }
};
