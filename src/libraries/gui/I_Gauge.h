// tGUIGauge: a progress bar in a framed panel. It follows a bound 32-bit
// float console variable, fills the share value / maximum of its inner width
// (at most all of it) and shows its title with the percentage. The maximum
// is the sixth token of its parameter string.
#pragma once

#include <string>

#include "I_StaticPanel.h"

class tShaderResource;
class tVertexArray;

class tGUIGauge : public tGUIStaticPanel {
  Q_CLASS(tGUIGauge, tGUIStaticPanel)
public:
  // A maximum that is missing or not above zero is fatal
  // "MaximalValue should be greater then zero".
  void Init(const std::string& Param) override;
  void Done() override;
  void Update() override;
  // The frame and the bar; the caption comes after the frame's strips
  // (PostRender), which would otherwise cover its top and bottom rows.
  void Render() override;
  void PostRender() override;
  // Reads the bound variable (it must be a float variable) and follows it.
  tGUIMessage GUI_Timer(float DeltaTime) override;

  float GetPercent() const { return Percent; }
  // The caption: title, a blank, the rounded percentage and "%".
  std::string GetCaption() const;

private:
  tVertexArray* Bar = nullptr;
  tShaderResource* BarShader = nullptr;
  float MaximalValue = 0;
  float CurrentValue = 0;  // the value shown
  float NewValue = 0;      // the value last read from the variable
  float Percent = 0;       // 0 to 1: not limited below, so a negative value draws the bar backwards
};
