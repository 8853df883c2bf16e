/*
 * Sets up a bordered panel drawn as a polygon with its shader.
 */
#include "I_StaticPanel.h"

Q_DEFINE_CLASS(tGUIStaticPanel, tGUIBorderPanel)

void tGUIStaticPanel::Init(const std::string& Param) {
  tGUIBorderPanel::Init(Param);
  SetupPanel(12, PRIM_POLYGON, "interface\\shaders\\panel.shader");
}
