#include "I_StaticWidget.h"

#include "O_OutputDevice.h"
#include "R_Colors.h"

Q_DEFINE_CLASS(tGUIStaticWidget, tGUIView)

void tGUIStaticWidget::Init(const std::string& Param) {
  tProcScope Trail("tGUIStaticWidget.Init(" + Param + ")");
  tGUIView::Init(Param);
}

void tGUIStaticWidget::Render() {
  std::string Text = GetRegionTitle();
  // A bound variable must be a string variable: another type is fatal.
  if (!GetBoundVariableName().empty()) GetBoundVar(Text);
  if (!Text.empty()) OutTextXY(X, CenterTextVertical(), Text, &QC_FLESH);
}
