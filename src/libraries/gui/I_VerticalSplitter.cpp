/*
 * Draws its whole region as one flat rectangle, refilled from the region's edges on Update.
 */
#include "I_VerticalSplitter.h"

Q_DEFINE_CLASS(tGUIVerticalSplitter, tGUIPanel)

void tGUIVerticalSplitter::Init(const std::string& Param) {
  tGUIPanel::Init(Param);
  SetupPanel(4, PRIM_POLYGON, "interface\\shaders\\v_splitter.shader");
}

void tGUIVerticalSplitter::Update() { FillRect(X, Y, X1, Y1); }
