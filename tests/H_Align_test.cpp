/*
 * Checks that the align helpers round integers and pointers up in place to a multiple of 32 or 64,
 * keeping values already there.
 */
#include "H_Align.h"

#include <gtest/gtest.h>

namespace {

TEST(Align, IntegersRoundUp) {
  for (auto [In, Out32, Out64] : {std::tuple{0, 0, 0}, {1, 32, 64}, {32, 32, 64}, {33, 64, 64}, {64, 64, 64}, {65, 96, 128}}) {
    int32_t A = In, B = In;
    AlignLongInt32(A);
    AlignLongInt64(B);
    EXPECT_EQ(A, Out32) << In;
    EXPECT_EQ(B, Out64) << In;
  }
}

TEST(Align, PointersRoundUp) {
  // The expected offsets 32 and 64 hold only because the block itself starts on a 64-byte
  // boundary.
  alignas(64) static char Block[256];
  char* P = Block + 1;
  EXPECT_FALSE(IsPtr32Aligned(P));
  AlignPtr32(P);
  EXPECT_EQ(P, Block + 32);
  EXPECT_TRUE(IsPtr32Aligned(P));
  EXPECT_FALSE(IsPtr64Aligned(P));
  AlignPtr64(P);
  EXPECT_EQ(P, Block + 64);
  // Already aligned, so a second call must not advance it to 128.
  AlignPtr64(P);
  EXPECT_EQ(P, Block + 64);
}

}  // namespace
