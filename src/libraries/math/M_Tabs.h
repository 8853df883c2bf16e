// M_Tabs: the sine, cosine and arcsine tables behind the table-driven rotations, with the
// conversions that turn float angles into 16-bit angle units.
// The tables are plain zero-initialised arrays filled by InitTabs. Every unit that includes this header gets
// a small static object, defined before any of that unit's own statics, whose constructor runs InitTabs, so
// the tables are full before any static initialiser anywhere can read them, whatever the order of the units.
// InitTabs fills them once; later calls do nothing. Nothing else writes to them.
#pragma once

#include <cstdint>

#include "Q_Types.h"

inline constexpr int32_t TABS_SIZE = 65536;

extern float SinTable[TABS_SIZE];     // SinTable[i] = sin(i·π/32768)
extern float CosTable[TABS_SIZE];     // CosTable[i] = cos(i·π/32768)
extern float ArcSinTable[TABS_SIZE];  // ArcSinTable[i] = arcsin((i − 32767)/32768)

// Fills the three tables (once).
void InitTabs();

// The arcsine by the table: index := |integer part of (X + 1)·32768|, limited to 65535. Inputs are expected in
// [−1, 1]; the table's step gives the arcsine of an argument about 1/32768 above X.
float MArcSin(float X);
// π/2 − MArcSin(X).
float MArcCos(float X);

// A count of angle units given as a float (such as Round(Angle·10430.2192)), rounded to the
// nearest integer (halves to even) and wrapped modulo 65,536. Infinities and NaN give 0.
tAngle16 RoundAngle16(double Units);
// Radians to 16-bit angle units: RoundAngle16(Radians·32768/π).
tAngle16 RadToAngle16(double Radians);

struct tTabsInitializer {
  tTabsInitializer() { InitTabs(); }
};
static const tTabsInitializer TabsInitializer;
