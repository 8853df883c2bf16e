#include "M_Tabs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Read while this unit's statics are initialised, in whatever order the program's units start: the tables are
// already full here.
const float SinOfQuarterAtStart = SinTable[16384];
const float ArcSinOfOneAtStart = MArcSin(1.0f);

TEST(AngleTables, AreFullBeforeAnyStaticInitialiserReadsThem) {
  EXPECT_EQ(SinOfQuarterAtStart, 1.0f);
  EXPECT_EQ(ArcSinOfOneAtStart, static_cast<float>(M_PI / 2));
}

TEST(AngleTables, HoldSineAndCosineOfEveryUnit) {
  for (int I = 0; I < TABS_SIZE; I += 7) {
    const long double X = I * 3.141592653589793238462643383279502884L / 32768.0L;
    EXPECT_NEAR(SinTable[I], static_cast<float>(std::sin(X)), 6e-8f) << I;
    EXPECT_NEAR(CosTable[I], static_cast<float>(std::cos(X)), 6e-8f) << I;
  }
  // The quarter turns are exact.
  EXPECT_EQ(SinTable[0], 0.0f);
  EXPECT_EQ(CosTable[0], 1.0f);
  EXPECT_EQ(SinTable[16384], 1.0f);
  EXPECT_EQ(CosTable[16384], 0.0f);
  EXPECT_EQ(CosTable[32768], -1.0f);
  EXPECT_EQ(SinTable[49152], -1.0f);
  EXPECT_FLOAT_EQ(SinTable[8192], static_cast<float>(std::sqrt(0.5)));
  EXPECT_EQ(SinTable[1000], SinTable[32768 - 1000]);
  EXPECT_EQ(SinTable[1000], -SinTable[65536 - 1000]);
}

TEST(AngleTables, ArcSineByTable) {
  EXPECT_EQ(MArcSin(1.0f), ArcSinTable[65535]);
  EXPECT_FLOAT_EQ(MArcSin(1.0f), static_cast<float>(M_PI / 2));
  EXPECT_EQ(MArcSin(-1.0f), ArcSinTable[0]);
  EXPECT_NEAR(MArcSin(-1.0f), -1.5630, 0.0001);
  EXPECT_NEAR(MArcSin(0.0f), std::asin(1.0 / 32768), 1e-7);  // one step above the argument
  EXPECT_NEAR(MArcSin(0.5f), std::asin(0.5), 1e-4);
  EXPECT_NEAR(MArcCos(0.5f), std::acos(0.5), 1e-4);
  EXPECT_NEAR(MArcCos(1.0f), 0.0, 1e-7);
  // Out of range and NaN stay on the table.
  EXPECT_EQ(MArcSin(5.0f), ArcSinTable[65535]);
  EXPECT_EQ(MArcSin(-3.0f), ArcSinTable[65535]);  // |(-3 + 1)·32768| = 65536, limited
  EXPECT_EQ(MArcSin(std::numeric_limits<float>::quiet_NaN()), ArcSinTable[65535]);
}

TEST(Angle16, WrapsIntegersModulo65536AndRefusesFloats) {
  EXPECT_EQ(tAngle16(-1), 65535);
  EXPECT_EQ(tAngle16(65536), 0);
  EXPECT_EQ(tAngle16(70000), 70000 - 65536);
  EXPECT_EQ(tAngle16(-65537LL), 65535);
  EXPECT_EQ(tAngle16(16384u), 16384);
  static_assert(!std::is_constructible_v<tAngle16, float>);
  static_assert(!std::is_constructible_v<tAngle16, double>);
  static_assert(!std::is_convertible_v<double, tAngle16>);
}

TEST(Angle16, RoundsAndWrapsFloatUnits) {
  EXPECT_EQ(RoundAngle16(65536.0), 0);
  EXPECT_EQ(RoundAngle16(65535.6), 0);
  EXPECT_EQ(RoundAngle16(-1.0), 65535);
  EXPECT_EQ(RoundAngle16(-0.4), 0);
  EXPECT_EQ(RoundAngle16(1.5), 2);
  EXPECT_EQ(RoundAngle16(2.5), 2);  // halves to even, as the engine's Round
  EXPECT_EQ(RoundAngle16(-65537.0), 65535);
  EXPECT_EQ(RoundAngle16(1e20), 0);  // 10^20 is a multiple of 65,536
  EXPECT_EQ(RoundAngle16(3e9), 3000000000LL % 65536);
  EXPECT_EQ(RoundAngle16(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundAngle16(std::numeric_limits<double>::infinity()), 0);
  // The flight model's conversion Round(Angle·10430.2192) of angles past a full turn and below zero.
  EXPECT_EQ(RoundAngle16(7.0 * 10430.2192), 73012 - 65536);
  EXPECT_EQ(RoundAngle16(-0.5 * 10430.2192), 65536 - 5215);
  EXPECT_EQ(RadToAngle16(M_PI / 2), 16384);
  EXPECT_EQ(RadToAngle16(-M_PI / 2), 49152);
  EXPECT_EQ(RadToAngle16(M_PI), 32768);
}

}  // namespace
