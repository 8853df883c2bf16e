/*
 * Shows a bound variable as a bar and a percentage. GUI_Timer reads the variable and calls Update
 * only when the value differs from the one shown; Update works out Percent and rebuilds the bar's
 * rectangle, which Render queues after the panel and GetCaption puts into words.
 */
#include "I_Gauge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "O_Viewport.h"
#include "R_Colors.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIGauge, tGUIStaticPanel)

void tGUIGauge::Init(const std::string& Param) {
  tGUIStaticPanel::Init(Param);
  BarShader = LoadShader("interface\\shaders\\gauge.shader");
  Bar = Engine->Renderer->VertexArrayManager->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  const std::string Maximum = GetToken(Param, 6);
  MaximalValue = static_cast<float>(Str2Int(Maximum));
  CurrentValue = NewValue = Percent = 0;
  // Update divides by the maximum, so zero must not get through; the token's text is tested too,
  // as the number alone does not tell whether it was well formed.
  if (MaximalValue <= 0 || !IsCorrectInt(Maximum))
    Logger->Fatal("MaximalValue should be greater then zero: the gauge's maximum, token 6 of \"" + Param + "\", is \"" +
                  Maximum + "\", not a whole number from 1 to " + Int2Str(INT32_MAX) + ReadingPlace());
}

void tGUIGauge::Done() {
  // The gauge allocated this vertex array itself and so disposes it, before the base class ends.
  if (Bar) tQObject::DisposeObject(Bar);
  tGUIStaticPanel::Done();
}

void tGUIGauge::Update() {
  tGUIStaticPanel::Update();
  // Values above the maximum fill the bar and no more. With X = 100, X1 = 310 and 50 of 200,
  // Percent is 0.25 and Right is 105 + 200 × 0.25 = 155.
  Percent = std::min(CurrentValue / MaximalValue, 1.0f);
  const float Right = static_cast<float>(X + 5) + static_cast<float>(X1 - X - 10) * Percent;
  Engine->Renderer->GeometryServer->CreateRect(Bar, static_cast<float>(X + 5), static_cast<float>(Y + 7), Right,
                                               static_cast<float>(Y1 - 3), 0);
}

std::string tGUIGauge::GetCaption() const {
  // Halves go to the even neighbour, as everywhere in the interface.
  return GetRegionTitle() + " " + Int2Str(static_cast<int32_t>(std::nearbyint(100 * Percent))) + "%";
}

void tGUIGauge::Render() {
  tGUIStaticPanel::Render();
  Engine->Renderer->AddBuffer(Bar, BarShader);
}

void tGUIGauge::PostRender() {
  const std::string Text = GetCaption();
  OutTextXY(CenterTextHorizontal(Text) - 5, CenterTextVertical(), Text, &QC_GOLDENROD);
}

tGUIMessage tGUIGauge::GUI_Timer(float DeltaTime) {
  GetBoundVar(NewValue);
  if (NewValue != CurrentValue) {
    CurrentValue = NewValue;
    Update();
  }
  return tGUIStaticPanel::GUI_Timer(DeltaTime);
}
