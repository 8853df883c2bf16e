/*
 * Animates a field of drifting bubbles behind one shared geometry. Init scatters them over the
 * window with random velocities, and each GUI_Timer call moves them, restarts those that have left
 * and rebuilds the quads from the new centres.
 */
#include "I_About.h"

#include "Globals.h"
#include "M_Random.h"
#include "M_Vector.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Viewport.h"

Q_DEFINE_CLASS(tGUIAboutBox, tGUIPanel)

void tGUIAboutBox::Init(const std::string& Param) {
  tProcScope Trail("tGUIAboutBox.Init(" + Param + ")");
  tGUIPanel::Init(Param);
  // Four vertices for each bubble's quad; BuildQuads fills this geometry, so it has to be set up
  // first.
  SetupPanel(4 * BubblesCount, PRIM_QUADS, GetRegionTitle());
  Logger->Log("Creating bubbles...");
  const int32_t Width = Engine->Viewport->GetViewportWidth(), Height = Engine->Viewport->GetViewportHeight();
  for (int32_t I = 0; I < BubblesCount; ++I) {
    Bubbles[I] = {static_cast<float>(Random(Width)), static_cast<float>(Random(Height)), 0};
    Velocities[I] = NewVelocity();
  }
  BuildQuads();
}

tVector3 tGUIAboutBox::NewVelocity() {
  const float Sideways = static_cast<float>(100 - Random(200)) / 400;
  const float Upwards = 1 + static_cast<float>(Random(15)) / 10;
  // Window y grows downwards, so rising needs a negative y.
  return {Sideways, -Upwards, 0};
}

// A quad with four equal corners would draw nothing, so each bubble gets a
// square of its size, textured (0, 0) .. (1, 1).
void tGUIAboutBox::BuildQuads() {
  Engine->Renderer->GeometryServer->CreateRectsArray(Geometry, BubblesCount, Bubbles, BubbleSize / 2,
                                                     BubbleSize / 2);
}

tGUIMessage tGUIAboutBox::GUI_Timer(float DeltaSeconds) {
  const auto Width = static_cast<float>(Engine->Viewport->GetViewportWidth());
  const auto Height = static_cast<float>(Engine->Viewport->GetViewportHeight());
  for (int32_t I = 0; I < BubblesCount; ++I) {
    tVector3& B = Bubbles[I];
    // An upward velocity of 2 over a step of 0.01 seconds moves the bubble 2 pixels.
    B = B + Velocities[I] * (DeltaSeconds * 100);
    if (B.Y < -Margin || B.Y > Height + Margin || B.X < -Margin || B.X > Width + Margin) {
      // Exactly on the margin, which the strict comparison above still counts as inside, so a
      // restarted bubble is not thrown out again at once.
      B = {static_cast<float>(Random(static_cast<int32_t>(Width))), Height + Margin, 0};
      Velocities[I] = NewVelocity();
    }
  }
  BuildQuads();
  return tGUIPanel::GUI_Timer(DeltaSeconds);
}
