// Comparisons shared by the tests: vectors and matrices entry by entry within a tolerance, or exactly.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "Q_Types.h"

inline std::string ToText(const tMatrix4& M) {
  std::ostringstream S;
  for (int I = 0; I < 4; ++I) {
    S << "(";
    for (int J = 0; J < 4; ++J) S << (J ? ", " : "") << M.M[I][J];
    S << ")\n";
  }
  return S.str();
}

// Stops at the first entry, row by row, that is out of tolerance. The test is written as
// !(difference <= Tolerance) because a NaN makes each comparison false and so fails here;
// difference > Tolerance would let it pass. Row and column are reported from 1.
inline ::testing::AssertionResult Near(const tMatrix4& A, const tMatrix4& B, double Tolerance) {
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J)
      if (!(std::fabs(static_cast<double>(A.M[I][J]) - B.M[I][J]) <= Tolerance))
        return ::testing::AssertionFailure() << "entry [" << I + 1 << "," << J + 1 << "]: " << A.M[I][J] << " vs "
                                             << B.M[I][J] << "\n" << ToText(A) << "vs\n" << ToText(B);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const tMatrix3& A, const tMatrix3& B, double Tolerance) {
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J)
      if (!(std::fabs(static_cast<double>(A.M[I][J]) - B.M[I][J]) <= Tolerance))
        return ::testing::AssertionFailure() << "entry [" << I + 1 << "," << J + 1 << "]: " << A.M[I][J] << " vs "
                                             << B.M[I][J];
  return ::testing::AssertionSuccess();
}

template <typename tVec>
::testing::AssertionResult NearV(const tVec& A, const tVec& B, double Tolerance) {
  // The count comes from the size, 12 / 4 = 3 for tVector3, so tVec must hold nothing but the
  // floats of Vec.
  constexpr int N = sizeof(tVec) / sizeof(float);
  for (int I = 0; I < N; ++I)
    if (!(std::fabs(static_cast<double>(A.Vec[I]) - B.Vec[I]) <= Tolerance)) {
      // Unlike the matrix entries, components are numbered from 0.
      auto F = ::testing::AssertionFailure() << "component " << I << ": (";
      for (int J = 0; J < N; ++J) F << (J ? ", " : "") << A.Vec[J];
      F << ") vs (";
      for (int J = 0; J < N; ++J) F << (J ? ", " : "") << B.Vec[J];
      return F << ")";
    }
  return ::testing::AssertionSuccess();
}

inline bool Finite(const tVector3& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// Exact comparison: a rounding step or a NaN in either color makes them differ.
inline bool SameColor(const tVector4& A, const tVector4& B) {
  return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W;
}

// A deterministic pseudo-random float in [Low, High).
struct tTestRandom {
  // The fixed start gives each new generator the same sequence, so a failing case can be repeated.
  unsigned long long State = 0x9E3779B97F4A7C15ull;
  float Next(float Low = -1, float High = 1) {
    // The unsigned product wraps modulo 2^64 by definition, which the generator relies on.
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the top 24 bits, which a float holds exactly, and divides by 2^24. With the default
    // range, 0x800000 gives -1 + 2 * 0.5 = 0.
    return Low + (High - Low) * static_cast<float>((State >> 40) & 0xFFFFFF) / 16777216.0f;
  }
};
