/*
 * Does the vector and quaternion arithmetic that is too long for the header. Dot products, lengths
 * and reflections share the double-precision helpers below, and the functions that need a
 * direction pass through Normalize, which may leave a very short vector as it is. The axis
 * rotations look their sines up in the shared tables, while the quaternion functions call the
 * standard library with radians. The random generator is the one piece of state kept here.
 */
#include "M_Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "M_Math.h"

namespace {

// The product of two floats is exact in double, so only the additions round here. Callers narrow
// the result once, at the end.
double Dot3(const tVector3& A, const tVector3& B) {
  return static_cast<double>(A.X) * B.X + static_cast<double>(A.Y) * B.Y + static_cast<double>(A.Z) * B.Z;
}

double Dot4(const tVector4& A, const tVector4& B) {
  return static_cast<double>(A.X) * B.X + static_cast<double>(A.Y) * B.Y + static_cast<double>(A.Z) * B.Z +
         static_cast<double>(A.W) * B.W;
}

// A uniform float in [0, 1): the top 24 bits of a 32-bit draw, so 1 is never reached.
float Random01() {
  // Each thread has its own generator with this fixed seed, so every thread draws the same
  // sequence and RandSeed does not affect it.
  thread_local std::mt19937 Generator(0x51554E44u);
  // 24 bits fit a float exactly, so the largest result is 16777215/16777216; converting all 32
  // bits could round up to 1.
  return static_cast<float>(Generator() >> 8) * (1.0f / 16777216.0f);
}

// The argument of an arcsine or arc cosine that rounding pushed just past ±1.
double ClampUnit(double X) { return std::clamp(X, -1.0, 1.0); }

}  // namespace

float operator*(const tVector3& A, const tVector3& B) { return static_cast<float>(Dot3(A, B)); }

float operator*(const tVector4& A, const tVector4& B) { return static_cast<float>(Dot4(A, B)); }

tVector3 Cross(const tVector3& A, const tVector3& B) {
  return {static_cast<float>(static_cast<double>(A.Y) * B.Z - static_cast<double>(A.Z) * B.Y),
          static_cast<float>(static_cast<double>(A.Z) * B.X - static_cast<double>(A.X) * B.Z),
          static_cast<float>(static_cast<double>(A.X) * B.Y - static_cast<double>(A.Y) * B.X)};
}

tVector3 CompMult(const tVector3& A, const tVector3& B) { return {A.X * B.X, A.Y * B.Y, A.Z * B.Z}; }

float DotProduct(float X1, float Y1, float Z1, float X2, float Y2, float Z2) {
  return static_cast<float>(static_cast<double>(X1) * X2 + static_cast<double>(Y1) * Y2 +
                            static_cast<double>(Z1) * Z2);
}

float SqrV(const tVector3& A) { return static_cast<float>(Dot3(A, A)); }
float SqrV(const tVector4& A) { return static_cast<float>(Dot4(A, A)); }
float Len(const tVector3& A) { return static_cast<float>(std::sqrt(Dot3(A, A))); }
float Len(const tVector4& A) { return static_cast<float>(std::sqrt(Dot4(A, A))); }

void Normalize(tVector3& V) {
  const float L = Len(V);
  // Avoids dividing by zero or by a tiny length, so callers cannot count on a unit vector
  // afterwards.
  if (L <= 0.0001f) return;
  V = V / L;
}

void Normalize(tVector4& V) {
  const float L = Len(V);
  if (L <= 0.0001f) return;
  V = V / L;
}

void Saturate(tVector3& V) {
  // A NaN component fails both comparisons and stays NaN.
  for (float& C : V.Vec) C = C < 0 ? 0 : (C > 1 ? 1 : C);
}

void Saturate(tVector4& V) {
  for (float& C : V.Vec) C = C < 0 ? 0 : (C > 1 ? 1 : C);
}

// The draws fill a cube before they are scaled, so directions towards its corners come up more
// often than those along the axes.
tVector3 RandomVector3() {
  tVector3 V;
  for (float& C : V.Vec) C = Random01() - 0.5f;
  Normalize(V);
  return V;
}

tVector4 RandomVector4() {
  tVector4 V;
  for (float& C : V.Vec) C = Random01() - 0.5f;
  Normalize(V);
  return V;
}

tVector3 GetOrthogonalVector(tVector3 Vector) {
  Normalize(Vector);
  // Equals the cross product of the unit vector with (1, 2, 3), so the length varies: (1, 0, 0)
  // gives (0, -3, 2). Vector must not lie along (1, 2, 3), where the product vanishes.
  return Cross(Vector, Vector + tVector3{1, 2, 3});
}

void Reflect(tVector3& Vec, tVector3 Normal) {
  Normalize(Normal);
  // For Vec (1, -1, 0) and Normal (0, 2, 0), the unit normal is (0, 1, 0) and K is -2, which gives
  // (1, 1, 0).
  const double K = 2.0 * Dot3(Normal, Vec);
  Vec = {static_cast<float>(Vec.X - K * Normal.X), static_cast<float>(Vec.Y - K * Normal.Y),
         static_cast<float>(Vec.Z - K * Normal.Z)};
}

void RotateVectorX(PVector3 Vec, tAngle16 Angle) {
  const double C = CosTable[Angle], S = SinTable[Angle];
  // Both old components are read first, because each new one needs both. At a quarter turn, 16384
  // units, +Y goes to -Z; RotateVectorY takes +X to +Z and RotateVectorZ takes +X to +Y.
  const double Y = Vec->Y, Z = Vec->Z;
  Vec->Y = static_cast<float>(Y * C + Z * S);
  Vec->Z = static_cast<float>(Z * C - Y * S);
}

void RotateVectorY(PVector3 Vec, tAngle16 Angle) {
  const double C = CosTable[Angle], S = SinTable[Angle];
  const double X = Vec->X, Z = Vec->Z;
  Vec->X = static_cast<float>(X * C - Z * S);
  Vec->Z = static_cast<float>(X * S + Z * C);
}

void RotateVectorZ(PVector3 Vec, tAngle16 Angle) {
  const double C = CosTable[Angle], S = SinTable[Angle];
  const double X = Vec->X, Y = Vec->Y;
  Vec->X = static_cast<float>(X * C - Y * S);
  Vec->Y = static_cast<float>(X * S + Y * C);
}

// The product of the yaw, pitch and roll quaternions in that order, multiplied out, so roll acts
// on a vector first and yaw last.
tVector4 FromEuler(float Yaw, float Pitch, float Roll) {
  const double Cy = std::cos(static_cast<double>(Yaw) * HALF), Sy = std::sin(static_cast<double>(Yaw) * HALF);
  const double Cp = std::cos(Pitch / 2.0), Sp = std::sin(Pitch / 2.0);
  const double Cr = std::cos(Roll / 2.0), Sr = std::sin(Roll / 2.0);
  return {static_cast<float>(Cy * Cp * Sr - Sy * Sp * Cr), static_cast<float>(Sp * Cr * Cy + Cp * Sr * Sy),
          static_cast<float>(Cp * Cr * Sy - Sp * Sr * Cy), static_cast<float>(Cy * Cp * Cr + Sy * Sp * Sr)};
}

// Each component takes one of A to D and cancels its unwanted terms with half sums of E to H. In
// X, A holds W·W and X·X terms, which the half sum removes. The product turns a vector by Q first,
// then by V.
tVector4 QuatProduct(const tVector4& V, const tVector4& Q) {
  const double A = (static_cast<double>(V.W) + V.X) * (static_cast<double>(Q.W) + Q.X);
  const double B = (static_cast<double>(V.Z) - V.Y) * (static_cast<double>(Q.Y) - Q.Z);
  const double C = (static_cast<double>(V.W) - V.X) * (static_cast<double>(Q.Y) + Q.Z);
  const double D = (static_cast<double>(V.Y) + V.Z) * (static_cast<double>(Q.W) - Q.X);
  const double E = (static_cast<double>(V.X) + V.Z) * (static_cast<double>(Q.X) + Q.Y);
  const double F = (static_cast<double>(V.X) - V.Z) * (static_cast<double>(Q.X) - Q.Y);
  const double G = (static_cast<double>(V.W) + V.Y) * (static_cast<double>(Q.W) - Q.Z);
  const double H = (static_cast<double>(V.W) - V.Y) * (static_cast<double>(Q.W) + Q.Z);
  return {static_cast<float>(A - (E + F + G + H) / 2), static_cast<float>(C + (E - F + G - H) / 2),
          static_cast<float>(D + (E - F - G + H) / 2), static_cast<float>(B + (-E - F + G + H) / 2)};
}

tMatrix4 ToMat(const tVector4& Q) {
  const double X = Q.X, Y = Q.Y, Z = Q.Z, W = Q.W;
  // Dividing by the squared length lets Q have any length but zero. For (0, 0, 1, 1) S is 1 and
  // the first row becomes (0, 1, 0), a quarter turn from X to Y.
  const double S = 2.0 / (X * X + Y * Y + Z * Z + W * W);
  const auto F = [](double V) { return static_cast<float>(V); };
  return {{{F(1 - S * (Y * Y + Z * Z)), F(S * (X * Y + W * Z)), F(S * (X * Z - W * Y)), 0},
           {F(S * (X * Y - W * Z)), F(1 - S * (X * X + Z * Z)), F(S * (Y * Z + W * X)), 0},
           {F(S * (X * Z + W * Y)), F(S * (Y * Z - W * X)), F(1 - S * (X * X + Y * Y)), 0},
           {0, 0, 0, 1}}};
}

void ToAngleAxis(const tVector4& Quat, tVector3& Axis, float& Angle) {
  // W of a unit quaternion can come out a rounding step above 1; arccos of that would be NaN.
  const double Half = std::acos(ClampUnit(Quat.W));
  Angle = static_cast<float>(2 * Half);
  // For a unit quaternion this sine is the length of (X, Y, Z), so the division below yields a
  // unit axis. It nears zero at no turn and at a full turn; Angle is set in either case.
  const double S = std::sin(Half);
  if (-FUDGE < S && S < FUDGE) {
    Axis = Zero_Vector3;
  } else {
    Axis = {static_cast<float>(Quat.X / S), static_cast<float>(Quat.Y / S), static_cast<float>(Quat.Z / S)};
  }
}

// Undoing FromEuler(0.3, 0.2, 0.1) returns Yaw 0.2, Pitch 0.1 and Roll 0.3, so the results cannot
// be passed back in the same order.
void ToEuler(const tVector4& Quat, float& Yaw, float& Pitch, float& Roll) {
  const double X = Quat.X, Y = Quat.Y, Z = Quat.Z, W = Quat.W;
  const double X2 = X * X, Y2 = Y * Y, Z2 = Z * Z, W2 = W * W;
  Yaw = static_cast<float>(std::asin(ClampUnit(-2 * (X * Z - W * Y))));
  Pitch = static_cast<float>(std::atan(2 * (Z * Y + W * X) / (-X2 - Y2 + Z2 + W2)));
  // The arctangent sees only the quotient, so a turn of 2.0 about Z comes back as 2.0 - π, about
  // -1.14.
  Roll = static_cast<float>(std::atan(2 * (Y * X + W * Z) / (X2 - Y2 - Z2 + W2)));
}
