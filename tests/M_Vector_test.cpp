/*
 * Checks the vector, quaternion and scalar math against hand-worked values and independently
 * written formulas. The table rotations are first pinned at quarter turns, then compared with
 * double-precision sine and cosine; the quaternion tests in turn compare ToMat and FromEuler with
 * the matrix rotations. Exact comparison is used where a result must come out without rounding,
 * NearV and Near where the last digits may differ. Quaternions keep the scalar part in W, so the
 * identity is (0, 0, 0, 1).
 */
#include "M_Vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "M_Math.h"
#include "M_Matrix.h"
#include "MathTestUtil.h"

namespace {

// A vector of length 0.00005 comes back unchanged, so callers can't count on unit length after
// Normalize. (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
TEST(Vector, NormalizeLeavesTinyVectorsAndScalesTheOthers) {
  tVector3 Tiny = {0.00005f, 0, 0};
  Normalize(Tiny);
  EXPECT_EQ(Tiny, Vector3(0.00005f, 0, 0));
  tVector3 V = {0, 3, 4};
  Normalize(V);
  EXPECT_TRUE(NearV(V, Vector3(0, 0.6f, 0.8f), 1e-7));
  tVector4 W = {0, 0, 3, 4};
  Normalize(W);
  EXPECT_TRUE(NearV(W, Vector4(0, 0, 0.6f, 0.8f), 1e-7));
}

TEST(Vector, SaturateClampsToTheUnitRange) {
  tVector3 V = {-1, 0.5f, 2};
  Saturate(V);
  EXPECT_EQ(V, Vector3(0, 0.5f, 1));
  // The four-component form clamps W as well: 7 becomes 1.
  tVector4 C = {1.5f, -0.25f, 0.25f, 7};
  Saturate(C);
  EXPECT_EQ(C, Vector4(1, 0, 0.25f, 1));
}

TEST(Vector, OperatorsAndConversions) {
  const tVector3 A = {1, 2, 3}, B = {-4, 5, 0.5f};
  EXPECT_EQ(A + B, Vector3(-3, 7, 3.5f));
  EXPECT_EQ(A - B, Vector3(5, -3, 2.5f));
  EXPECT_EQ(-A, Vector3(-1, -2, -3));
  EXPECT_EQ(A * 2.0f, 2.0f * A);
  EXPECT_EQ(A / 2.0f, Vector3(0.5f, 1, 1.5f));
  // Between two vectors * is the dot product, here 7.5; the product by component is CompMult.
  EXPECT_FLOAT_EQ(A * B, -4 + 10 + 1.5f);
  EXPECT_EQ(Cross(A, B), Vector3(2 * 0.5f - 3 * 5, 3 * -4 - 1 * 0.5f, 1 * 5 - 2 * -4));
  EXPECT_EQ(Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
  EXPECT_EQ(CompMult(A, B), Vector3(-4, 10, 1.5f));
  EXPECT_FLOAT_EQ(DotProduct(1, 2, 3, -4, 5, 0.5f), A * B);
  EXPECT_FLOAT_EQ(SqrV(A), 14);
  EXPECT_FLOAT_EQ(Len(Vector4(1, 1, 1, 1)), 2);
  EXPECT_FLOAT_EQ(Vector4(1, 2, 3, 4) * Vector4(1, 1, 1, 1), 10);  // W takes part
  // Widening fills W with 0, not 1, and narrowing drops it.
  EXPECT_EQ(Vector4(A).W, 0.0f);
  EXPECT_EQ(Vector3(Vector4(7, 8, 9, 10)), Vector3(7, 8, 9));
  // Equality has no tolerance that would hide a difference of 0.0001.
  EXPECT_FALSE(A == Vector3(1, 2, 3.0001f));
  tVector2 P = {3, 4};
  EXPECT_EQ(P.U, 3.0f);
  EXPECT_EQ(P.Vec[1], 4.0f);
  EXPECT_EQ(A.Vec[2], 3.0f);
}

TEST(Vector, ReflectAndOrthogonal) {
  tVector3 V = {1, -1, 0};
  // With the unit normal N = (0, 1, 0), V * N is -1 and V - 2 * (V * N) * N gives (1, 1, 0). Using
  // (0, 5, 0) as it stands would give Y = 49.
  Reflect(V, {0, 5, 0});  // the normal is normalized first
  EXPECT_TRUE(NearV(V, Vector3(1, 1, 0), 1e-7));
  // A nonzero input can still give the zero vector, as (2, 4, 6) does, so callers must allow for
  // that. The directions below must give a clearly nonzero result, though not one of unit length.
  EXPECT_TRUE(NearV(GetOrthogonalVector({2, 4, 6}), Zero_Vector3, 1e-6));
  const tVector3 Dirs[] = {{1, 0, 0}, {0, 0, 1}, {-3, 0.5f, 2}, {0.1f, 0.2f, -7}};
  for (const tVector3& D : Dirs) {
    const tVector3 O = GetOrthogonalVector(D);
    EXPECT_GT(Len(O), 0.1f);
    EXPECT_NEAR(O * D, 0, 1e-5);
  }
}

TEST(Vector, RandomVectorsAreUnitAndVary) {
  const tVector3 First = RandomVector3();
  bool Varied = false;
  for (int I = 0; I < 200; ++I) {
    const tVector3 V = RandomVector3();
    EXPECT_NEAR(Len(V), 1, 1e-6);
    // A single repeat of First is no failure; only 200 draws all equal to it are.
    Varied |= !(V == First);
    EXPECT_NEAR(Len(RandomVector4()), 1, 1e-6);
  }
  EXPECT_TRUE(Varied);
}

TEST(Vector, TableRotationsAgainstKnownResults) {
  tVector3 V = {1, 0, 0};
  // Angles are in units of 65536 to the full turn, so 16384 is a quarter. About Z, X turns towards
  // Y; about X, Y turns towards -Z; about Y, X turns towards Z. Only Z follows the right-hand
  // rule.
  RotateVectorZ(&V, 16384);
  EXPECT_EQ(V, Vector3(0, 1, 0));
  V = {0, 1, 0};
  RotateVectorX(&V, 16384);
  EXPECT_EQ(V, Vector3(0, 0, -1));
  V = {1, 0, 0};
  RotateVectorY(&V, 16384);
  EXPECT_EQ(V, Vector3(0, 0, 1));
  V = {1, 0, 0};
  RotateVectorZ(&V, 8192);
  EXPECT_TRUE(NearV(V, Vector3(std::sqrt(0.5f), std::sqrt(0.5f), 0), 1e-7));
  // Negative angles and angles past a full turn wrap.
  V = {1, 0, 0};
  RotateVectorZ(&V, -16384);
  EXPECT_EQ(V, Vector3(0, -1, 0));
  V = {0, 2, 0};
  // 98304 wraps to 32768, half a turn.
  RotateVectorX(&V, 65536 + 32768);
  EXPECT_EQ(V, Vector3(0, -2, 0));
  // Every axis against sine and cosine in double precision, over the whole turn.
  for (int A = 0; A < 65536; A += 611) {
    // The step of 611 shares no factor with 65536, so after 0 the loop meets no further quarter
    // turn, where sine and cosine are trivial.
    const double R = A * M_PI / 32768, C = std::cos(R), S = std::sin(R);
    const tVector3 P = {0.3f, -1.2f, 2.5f};
    tVector3 X = P, Y = P, Z = P;
    RotateVectorX(&X, A);
    RotateVectorY(&Y, A);
    RotateVectorZ(&Z, A);
    EXPECT_TRUE(NearV(X, Vector3(P.X, P.Y * C + P.Z * S, P.Z * C - P.Y * S), 1e-6)) << A;
    EXPECT_TRUE(NearV(Y, Vector3(P.X * C - P.Z * S, P.Y, P.X * S + P.Z * C), 1e-6)) << A;
    EXPECT_TRUE(NearV(Z, Vector3(P.X * C - P.Y * S, P.X * S + P.Y * C, P.Z), 1e-6)) << A;
  }
}

TEST(Quaternion, IdentityCases) {
  const tVector4 I = FromEuler(0, 0, 0);
  EXPECT_EQ(I, Vector4(0, 0, 0, 1));
  EXPECT_EQ(ToMat(I), Identity_Matrix4);
  const tVector4 Q = {0.1f, -0.5f, 0.3f, 0.8f};
  EXPECT_TRUE(NearV(QuatProduct(I, Q), Q, 1e-7));
  EXPECT_TRUE(NearV(QuatProduct(Q, I), Q, 1e-7));
  // The outputs start at 9 to prove that both are written even when there is no rotation. The axis
  // is then zero, not a unit vector.
  tVector3 Axis = {9, 9, 9};
  float Angle = 9;
  ToAngleAxis(I, Axis, Angle);
  EXPECT_EQ(Angle, 0.0f);
  EXPECT_EQ(Axis, Zero_Vector3);
}

TEST(Quaternion, ProductIsTheHamiltonProduct) {
  tTestRandom Rnd;
  for (int N = 0; N < 100; ++N) {
    const tVector4 A = {Rnd.Next(), Rnd.Next(), Rnd.Next(), Rnd.Next()};
    const tVector4 B = {Rnd.Next(), Rnd.Next(), Rnd.Next(), Rnd.Next()};
    const tVector3 Va = Vector3(A), Vb = Vector3(B);
    // Swapping A and B changes only the sign of the cross product, so this term is what pins the
    // operand order.
    const tVector3 Vec = Vb * A.W + Va * B.W + Cross(Va, Vb);
    const tVector4 Expected = {Vec.X, Vec.Y, Vec.Z, A.W * B.W - Va * Vb};
    EXPECT_TRUE(NearV(QuatProduct(A, B), Expected, 1e-6));
  }
}

TEST(Quaternion, MatrixRotatesRowVectorsAndComposesInReverse) {
  // FromEuler(yaw, pitch, roll) rotates about X by roll, then Y by pitch, then Z by yaw: the table rotations of
  // the same angles applied in that order.
  const int Yaw = 5000, Pitch = -3000, Roll = 12000;
  const auto Rad = [](int Units) { return static_cast<float>(Units * M_PI / 32768); };
  tMatrix4 M = Identity_Matrix4;
  // Each call puts its rotation ahead of those already in M, so calling Z, Y, X makes a row vector
  // turn about X first.
  MRotateMatrixZF(&M, Yaw);
  MRotateMatrixYF(&M, Pitch);
  MRotateMatrixXF(&M, Roll);
  EXPECT_TRUE(Near(ToMat(FromEuler(Rad(Yaw), Rad(Pitch), Rad(Roll))), M, 2e-6));
  // A quarter turn about Z takes (1, 0, 0) to (0, 1, 0) as a row vector.
  EXPECT_TRUE(NearV(ToMat(FromEuler(Rad(16384), 0, 0)) * Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1), 1e-7));
  const tVector4 A = FromEuler(0.3f, 0.2f, -1.1f), B = FromEuler(-0.7f, 1.0f, 0.4f);
  // These rotations don't commute, so multiplying the matrices in the same order as the
  // quaternions would fail.
  EXPECT_TRUE(Near(ToMat(QuatProduct(A, B)), ToMat(B) * ToMat(A), 2e-6));
  // ToMat does not need a unit quaternion.
  EXPECT_TRUE(Near(ToMat(A * 3.0f), ToMat(A), 2e-6));
}

TEST(Quaternion, AngleAxis) {
  // A quaternion holds the half angle: 0.6 here stands for a turn of 1.2 about Z.
  const tVector4 Q = {0, 0, static_cast<float>(std::sin(0.6)), static_cast<float>(std::cos(0.6))};
  tVector3 Axis;
  float Angle;
  ToAngleAxis(Q, Axis, Angle);
  EXPECT_NEAR(Angle, 1.2, 1e-6);
  EXPECT_TRUE(NearV(Axis, Vector3(0, 0, 1), 1e-6));
  // A W a rounding step above 1 gives angle 0, not NaN.
  ToAngleAxis({0, 0, 0, 1.0000001f}, Axis, Angle);
  EXPECT_EQ(Angle, 0.0f);
  EXPECT_EQ(Axis, Zero_Vector3);
}

TEST(Quaternion, ToEulerMapsZToRollYToYawXToPitch) {
  float Yaw, Pitch, Roll;
  // ToEuler doesn't undo FromEuler name by name: the angle passed as yaw, about Z, comes back in
  // Roll. A round trip has to reorder the three.
  ToEuler(FromEuler(0.5f, 0, 0), Yaw, Pitch, Roll);
  EXPECT_NEAR(Yaw, 0, 1e-7);
  EXPECT_NEAR(Pitch, 0, 1e-7);
  EXPECT_NEAR(Roll, 0.5, 1e-6);
  ToEuler(FromEuler(0, 0.5f, 0), Yaw, Pitch, Roll);
  EXPECT_NEAR(Yaw, 0.5, 1e-6);
  EXPECT_NEAR(Pitch, 0, 1e-7);
  EXPECT_NEAR(Roll, 0, 1e-7);
  ToEuler(FromEuler(0, 0, 0.5f), Yaw, Pitch, Roll);
  EXPECT_NEAR(Yaw, 0, 1e-7);
  EXPECT_NEAR(Pitch, 0.5, 1e-6);
  EXPECT_NEAR(Roll, 0, 1e-7);
  // All three at once: (yaw, pitch, roll) comes back as (Roll, Yaw, Pitch).
  ToEuler(FromEuler(0.3f, -0.4f, 0.6f), Yaw, Pitch, Roll);
  EXPECT_NEAR(Roll, 0.3, 1e-6);
  EXPECT_NEAR(Yaw, -0.4, 1e-6);
  EXPECT_NEAR(Pitch, 0.6, 1e-6);
  // One-argument arctangents: results stay within ±π/2.
  ToEuler(FromEuler(2.5f, 0, 0), Yaw, Pitch, Roll);
  // 2.5 lies beyond π/2, so it comes back a half turn lower, about -0.64.
  EXPECT_NEAR(Roll, 2.5 - M_PI, 1e-6);
}

TEST(MathScalars, MaxMinSign) {
  EXPECT_EQ(M_Max(1, 2), 2);
  EXPECT_EQ(M_Min(1, 2), 1);
  // The sign is taken before any conversion to int, which would turn -0.5 into 0.
  EXPECT_EQ(M_Sign(-0.5f), -1);
  EXPECT_EQ(M_Sign(0), 0);
  EXPECT_EQ(M_Sign(3), 1);
  EXPECT_EQ(SQRT2, static_cast<float>(std::sqrt(2.0)));
}

}  // namespace
