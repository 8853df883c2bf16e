// tGUIListBox: a framed panel that shows the view's text items as rows of 16
// pixels, with a selection bar under the row beneath the mouse. It scrolls by
// its vertical scroller, the wheel and the arrow keys, and writes the label of
// the row under the mouse into a bound console variable. Only rows that are
// shown can be chosen.
#pragma once

#include <cstdint>
#include <string>

#include "I_StaticPanel.h"

class tShaderResource;
class tVertexArray;

class tGUIListBox : public tGUIStaticPanel {
  Q_CLASS(tGUIListBox, tGUIStaticPanel)
public:
  static constexpr int32_t RowHeight = 16;

  void Init(const std::string& Param) override;
  void Done() override;
  // A bound variable must be a string variable (the list box writes the
  // chosen item's label there): another type is refused when it is bound.
  void AddParameter(const std::string& Param, const std::string& Value) override;
  void Render() override;
  // The wheel and the arrows scroll; the key goes on (filtered for these keys).
  bool GUI_Key(uint8_t Key, bool KeyState) override;
  void GUI_MouseInside(tPoint Pnt) override;
  void GUI_MouseOutside(tPoint Pnt) override;
  void GUI_Scroll(tDirection Direction) override;

  virtual int32_t ItemsVisible() { return H / RowHeight - 1; }
  // The item of the shown row under the mouse (0: none); its label goes to the bound variable.
  virtual void UpdateCurrentItem();

  // Makes Owner's vertical scroller, by class name, and adds it as Owner's
  // child: 20 pixels wide along its right edge, TopFraction of the window
  // below its top, as high as Owner less 7 pixels.
  static void AddScroller(tGUIView* Owner, const char* TopFraction);

  int32_t CurrentItem = 0;  // 1-based; 0 for none
  int32_t Offset = 0;       // items scrolled out at the top

protected:
  tShaderResource* BarShader = nullptr;
  tVertexArray* BarGeometry = nullptr;
};
