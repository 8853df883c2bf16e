// tGUIResponder: an atom that answers the events of the user interface. Every
// event has a do-nothing default; widgets override the ones they handle.
#pragma once

#include <cstdint>

#include "I_Atom.h"

// What a view's timer asks of the window manager.
enum tGUIMessage : int32_t { GUIMSG_NOTHING = 0, GUIMSG_REQUEST_CLOSE = 1, GUIMSG_RECHECK_MOUSE = 2 };
// The argument of GUI_Scroll.
enum tDirection : int32_t { DIR_UP = 0, DIR_DOWN = 1 };

// A point in window pixels: origin at the top left, Y downwards.
struct tPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const tPoint&) const = default;
};

class tGUIResponder : public tGUIAtom {
  Q_CLASS(tGUIResponder, tGUIAtom)
public:
  virtual void GUI_MouseInside(tPoint Pnt) {}
  virtual void GUI_MouseOutside(tPoint Pnt) {}
  virtual void GUI_StartDragging(tPoint Pnt) {}
  virtual void GUI_StopDragging(tPoint Pnt) {}
  virtual void GUI_StartResize(tPoint Pnt) {}
  virtual void GUI_StopResize(tPoint Pnt) {}
  // KeyState: true when pressed, false when released.
  virtual void GUI_MouseLeft(tPoint Pnt, bool KeyState) {}
  virtual void GUI_MouseRight(tPoint Pnt, bool KeyState) {}
  virtual void GUI_LDoubleClick(tPoint Pnt) {}
  virtual void GUI_RDoubleClick(tPoint Pnt) {}
  virtual void GUI_Minimized() {}
  virtual void GUI_Maximized() {}
  virtual void GUI_Shrinked() {}
  // The object loses the mouse capture.
  virtual void GUI_CaptureChanged() {}
  virtual void GUI_Scroll(tDirection Direction) {}
  // One engine step of DeltaTime seconds.
  virtual tGUIMessage GUI_Timer(float DeltaTime) { return GUIMSG_NOTHING; }
  // True lets the key go on to the previous input device; false consumes it.
  virtual bool GUI_Key(uint8_t Key, bool KeyState) { return true; }
};
