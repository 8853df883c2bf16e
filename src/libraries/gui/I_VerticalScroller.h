// tGUIVerticalScroller: the pair of up and down arrows at the right edge of
// list boxes, combo boxes and spin boxes. A press on an arrow, the Up and
// Down keys and the mouse wheel ask the parent to scroll (GUI_Scroll);
// holding an arrow repeats after 0.5 s, then ever faster down to every
// 0.06 s. Times are the engine timer's double-precision seconds since the
// program started, so the repeat keeps its steps however long it runs.
#pragma once

#include <string>

#include "I_Button.h"

class tShaderResource;
class tVertexArray;

class tGUIVerticalScroller : public tGUIButton {
  Q_CLASS(tGUIVerticalScroller, tGUIButton)
public:
  static constexpr double FirstRepeatRate = 0.5;  // seconds before the first repeat
  static constexpr double RateStep = 0.11;        // each repeat comes this much sooner...
  static constexpr double FastestAbove = 0.14;    // ...while the interval is above this

  void Init(const std::string& Param) override;
  void Done() override;
  void Update() override;
  void Render() override;

  // Ask the parent to scroll up or down.
  virtual void Increment();
  virtual void Decrement();
  // In local coordinates: 0 <= x <= W and 0 < y < H / 2 (up), H / 2 < y < H
  // (down); the middle row belongs to neither.
  virtual bool SpinButtonUpContains(tPoint Pnt);
  virtual bool SpinButtonDownContains(tPoint Pnt);

  void GUI_MouseInside(tPoint Pnt) override;
  void GUI_MouseOutside(tPoint Pnt) override;
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override;
  // The second press of a quick double click is a press like the first (its release comes as the button's).
  void GUI_LDoubleClick(tPoint Pnt) override { GUI_MouseLeft(Pnt, true); }
  bool GUI_Key(uint8_t Key, bool KeyState) override;
  tGUIMessage GUI_Timer(float DeltaTime) override;

  bool IsSpinning() const { return Spinning; }

private:
  tShaderResource* SpinShader = nullptr;
  tShaderResource* SpinUpShader = nullptr;
  tShaderResource* SpinDownShader = nullptr;
  tVertexArray* SpinGeometry = nullptr;
  bool SpinUp = false;    // the mouse is over the up arrow
  bool SpinDown = false;  // the mouse is over the down arrow
  bool Spinning = false;  // an arrow is held: the repeat runs
  double CurrentRepeatRate = 0;  // seconds between repeats
  double LeftButtonTime = 0;     // timer seconds of the last step
};
