#include "M_Tabs.h"

#include <cmath>

alignas(64) float SinTable[TABS_SIZE];
alignas(64) float CosTable[TABS_SIZE];
alignas(64) float ArcSinTable[TABS_SIZE];

namespace {

bool TabsFilled = false;  // constant-initialised, so it is false before any dynamic initialiser runs

}  // namespace

void InitTabs() {
  if (TabsFilled) return;
  const long double Pi = 3.141592653589793238462643383279502884L;
  // Each angle is a whole quarter turn q plus r units below a quarter, so the quarter turns are exact
  // (sin 16384 is 0, cos 32768 is -1) and the four quadrants are exact mirrors of the first one: the
  // sine and cosine of r are taken once for the four angles.
  constexpr int32_t Quarter = TABS_SIZE / 4;
  for (int32_t R = 0; R < Quarter; ++R) {
    const long double X = static_cast<long double>(R) * Pi / 32768.0L;
    const long double S = std::sin(X), C = std::cos(X);
    const long double Sines[4] = {S, C, -S, -C}, Cosines[4] = {C, -S, -C, S};
    for (int32_t Quadrant = 0; Quadrant < 4; ++Quadrant) {
      SinTable[Quadrant * Quarter + R] = static_cast<float>(Sines[Quadrant]);
      CosTable[Quadrant * Quarter + R] = static_cast<float>(Cosines[Quadrant]);
    }
  }
  for (int32_t I = 0; I < TABS_SIZE; ++I)
    ArcSinTable[I] = static_cast<float>(std::asin(static_cast<long double>(I - 32767) / 32768.0L));
  TabsFilled = true;
}

float MArcSin(float X) {
  // The integer part, then its absolute value, limited to 65535; NaN and huge values fall on the limit.
  const double Part = std::fabs(std::trunc((static_cast<double>(X) + 1.0) * 32768.0));
  const int32_t Index = Part < 65535.0 ? static_cast<int32_t>(Part) : 65535;
  return ArcSinTable[Index];
}

float MArcCos(float X) {
  return static_cast<float>(1.57079632679489661923 - static_cast<double>(MArcSin(X)));
}

tAngle16 RoundAngle16(double Units) {
  if (!std::isfinite(Units)) return tAngle16();
  double R = std::fmod(std::nearbyint(Units), 65536.0);  // exact, in (-65536, 65536)
  if (R < 0) R += 65536.0;
  return tAngle16(static_cast<int32_t>(R));
}

tAngle16 RadToAngle16(double Radians) {
  return RoundAngle16(Radians * 32768.0 / 3.14159265358979323846);
}
