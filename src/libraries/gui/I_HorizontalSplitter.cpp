/*
 * Draws a thin strip, one four-cornered polygon filling its whole rectangle with the splitter
 * shader.
 */
#include "I_HorizontalSplitter.h"

Q_DEFINE_CLASS(tGUIHorizontalSplitter, tGUIPanel)

void tGUIHorizontalSplitter::Init(const std::string& Param) {
  tGUIPanel::Init(Param);
  SetupPanel(4, PRIM_POLYGON, "interface\\shaders\\h_splitter.shader");
}

void tGUIHorizontalSplitter::Update() { FillRect(X, Y, X1, Y1); }
