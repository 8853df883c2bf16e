/*
 * Paints a dusk scene by laying shapes over one another from back to front, so the order of the
 * steps in draw decides what covers what. Shapes are given in a fixed design space, and SX and SY
 * map each point from the widget's position and size at that moment, so a resize needs no stored
 * state.
 */
#include "LauncherPicture.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

namespace {

constexpr double DESIGN_W = 529;
constexpr double DESIGN_H = 329;
constexpr double HORIZON = 230;

// Linear blend of two colour channels.
uchar Mix(int A, int B, double T) { return static_cast<uchar>(std::lround(A + (B - A) * T)); }

}  // namespace

tLauncherPicture::tLauncherPicture(int X, int Y, int W, int H) : Fl_Box(X, Y, W, H) { box(FL_DOWN_FRAME); }

// Rounds to the nearest pixel: in a widget at x = 10 and 1058 wide, SX(336) is 10 + 672 = 682.
int tLauncherPicture::SX(double X) const { return x() + static_cast<int>(std::lround(X * w() / DESIGN_W)); }

int tLauncherPicture::SY(double Y) const { return y() + static_cast<int>(std::lround(Y * h() / DESIGN_H)); }

void tLauncherPicture::DrawRidge(double Base, double Height, double Phase, double Bottom) const {
  fl_begin_complex_polygon();
  fl_vertex(SX(0), SY(Bottom));
  for (double X = 0; X <= DESIGN_W; X += 4) {
    // The three sines sum to at most 1.75 either way, so the scaled crest stays between Base -
    // Height and Base: 140 to 230 for the far ridge.
    const double Ridge = std::sin(X / 47 + Phase) + 0.5 * std::sin(X / 19 + 2 * Phase) + 0.25 * std::sin(X / 7);
    fl_vertex(SX(X), SY(Base - Height * (Ridge + 1.75) / 3.5));
  }
  // The last crest point is at X = 528, as the step is 4; this corner takes the outline to the
  // right edge.
  fl_vertex(SX(DESIGN_W), SY(Bottom));
  fl_end_complex_polygon();
}

void tLauncherPicture::draw() {
  fl_push_clip(x(), y(), w(), h());

  // Sky: deep blue above, warm at the horizon.
  for (int Row = SY(0); Row < SY(HORIZON); ++Row) {
    // T cannot divide by zero, since the loop runs only when the sky has rows. Squaring it holds
    // the blue longer: halfway down, red is 18 + 232 * 0.25 = 76.
    const double T = static_cast<double>(Row - SY(0)) / (SY(HORIZON) - SY(0));
    fl_color(Mix(18, 250, T * T), Mix(32, 170, T * T), Mix(92, 110, T * T));
    fl_xyline(x(), Row, x() + w() - 1);
  }

  // The setting sun and its glow.
  fl_color(255, 226, 150);
  fl_pie(SX(336), SY(104), SX(384) - SX(336), SY(152) - SY(104), 0, 360);

  // Mountains, far ones paler.
  fl_color(120, 100, 140);
  DrawRidge(HORIZON, 90, 0.3, HORIZON);
  fl_color(55, 62, 78);
  DrawRidge(HORIZON, 50, 2.1, HORIZON);

  // Water with the sun's reflection.
  for (int Row = SY(HORIZON); Row < y() + h(); ++Row) {
    const double T = static_cast<double>(Row - SY(HORIZON)) / (y() + h() - SY(HORIZON));
    fl_color(Mix(120, 14, T), Mix(90, 28, T), Mix(110, 60, T));
    fl_xyline(x(), Row, x() + w() - 1);
  }
  fl_color(255, 210, 140);
  for (int I = 0; I < 8; ++I) {
    // Half falls from 28 to 7, narrowing the reflection towards the viewer.
    const double Half = 28 - I * 3;
    fl_xyline(SX(360 - Half), SY(HORIZON + 6 + I * 10), SX(360 + Half));
  }

  // A biplane crossing the sky, seen from the side: fuselage, two wings with
  // their struts, tail fin.
  fl_color(20, 20, 28);
  fl_polygon(SX(112), SY(95), SX(176), SY(92), SX(176), SY(99));
  fl_rectf(SX(132), SY(82), SX(168) - SX(132), SY(85) - SY(82));
  fl_rectf(SX(134), SY(102), SX(166) - SX(134), SY(105) - SY(102));
  fl_rectf(SX(140), SY(85), SX(142) - SX(140), SY(102) - SY(85));
  fl_rectf(SX(158), SY(85), SX(160) - SX(158), SY(102) - SY(85));
  fl_polygon(SX(112), SY(95), SX(106), SY(82), SX(120), SY(94));
  fl_rectf(SX(176), SY(88), SX(179) - SX(176), SY(103) - SY(88));

  // The engine's name.
  fl_font(FL_HELVETICA_BOLD, std::max(10, SY(34) - SY(0)));
  fl_color(255, 255, 255);
  fl_draw("QUENDARVIK", SX(24), SY(50));
  fl_font(FL_HELVETICA, std::max(8, SY(16) - SY(0)));
  fl_draw("3D ENGINE", SX(26), SY(72));

  fl_pop_clip();
  draw_box(box(), x(), y(), w(), h(), color());
}
