/*
 * Checks a string of at most 4096 characters: assignment, joining from either side, silent cutting
 * at the limit, and the terminated copy it hands out.
 */
#include "Q_LongStr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LongStr, EmptyCopyIsASingleTerminator) {
  tLongStr S;
  S = "";
  EXPECT_EQ(S.LLength, 0);
  EXPECT_STREQ(S.GetCopy(), "");
}

TEST(LongStr, FillsToCapacityAndCutsSilentlyBeyond) {
  const std::string Chunk(255, 'x');
  tLongStr S;
  // Sixteen chunks of 255 make 4080, so the 16 characters added next fill the string exactly.
  for (int I = 0; I < 16; ++I) S = S + Chunk;
  EXPECT_EQ(S.LLength, 4080);
  S = S + std::string(16, 'y');
  EXPECT_EQ(S.LLength, 4096);
  S = S + "more";
  S = "z" + S;
  EXPECT_EQ(S.LLength, 4096);
  EXPECT_EQ(S.LStr[0], 'z');
  EXPECT_EQ(std::strlen(S.GetCopy()), 4096u);
}

TEST(LongStr, OperandsMayBeTheResult) {
  tLongStr A("ab");
  A = A + A;
  EXPECT_EQ(A.ToString(), "abab");
  const char* Tail = "!";
  A = A + Tail;
  EXPECT_EQ(A.ToString(), "abab!");
}

TEST(LongStr, GetCopySeesLaterChanges) {
  tLongStr A("one");
  const char* P = A.GetCopy();
  A.Append("two");
  A.GetCopy();
  // The first call's pointer is read here, so its text must have been updated in place.
  EXPECT_STREQ(P, "onetwo");
}

}  // namespace
