// The picture of the About page: a dusk landscape with the engine's name,
// drawn in code and stretched to whatever size the widget has.
#pragma once

#include <FL/Fl_Box.H>

class tLauncherPicture : public Fl_Box {
public:
  tLauncherPicture(int X, int Y, int W, int H);

protected:
  void draw() override;

private:
  // Widget coordinates of a point of the 529 x 329 design.
  int SX(double X) const;
  int SY(double Y) const;
  // A ridge from the left to the right edge, filled down to Bottom.
  void DrawRidge(double Base, double Height, double Phase, double Bottom) const;
};
