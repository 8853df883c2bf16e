// tGUIStaticWidget: a text label. It shows its title or, when a console
// variable is bound, the variable's current string value, read every frame.
// It is transparent to the mouse: no hit test finds it, so the view under it
// receives the mouse and the keys.
#pragma once

#include <string>

#include "I_View.h"

class tGUIStaticWidget : public tGUIView {
  Q_CLASS(tGUIStaticWidget, tGUIView)
public:
  void Init(const std::string& Param) override;
  // The text in the middle of the label's height, in the view's font; an
  // empty text draws nothing.
  void Render() override;
  void Update() override {}
  bool Contains(tPoint Pnt) override { return false; }
  bool ContainsRightCorner(tPoint Pnt) override { return false; }
  bool CaptionContains(tPoint Pnt) override { return false; }
  bool IsRegionDraggable() override { return false; }
  bool IsRegionSizeable() override { return false; }
};
