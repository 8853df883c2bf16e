// tGUIAboutBox: the about screen's panel, 300 bubbles that rise through the
// window, drift sideways and start again from below the bottom edge once they
// have left it. The region's title is the file of the bubbles' surface
// shader. Each bubble is a real quad of BubbleSize pixels around its centre.
#pragma once

#include <cstdint>
#include <string>

#include "I_Panel.h"
#include "Q_Types.h"

class tGUIAboutBox : public tGUIPanel {
  Q_CLASS(tGUIAboutBox, tGUIPanel)
public:
  static constexpr int32_t BubblesCount = 300;
  static constexpr float BubbleSize = 16;  // pixels across
  static constexpr float Margin = 20;      // how far a bubble may leave the window before it starts again

  // The geometry of the bubbles, their shader and their first places anywhere in the window.
  void Init(const std::string& Param) override;
  // The bubbles' quads replace the panel's rectangle.
  void Update() override {}
  // Moves every bubble by its velocity (100 pixels a second per unit).
  tGUIMessage GUI_Timer(float DeltaSeconds) override;

  tVector3 Bubbles[BubblesCount] = {};     // centres in window pixels, z = 0
  tVector3 Velocities[BubblesCount] = {};  // in 100 pixels a second

private:
  // Sideways -0.2475 .. 0.25, upwards 1.0 .. 2.4.
  static tVector3 NewVelocity();
  void BuildQuads();
};
