// Q_Types: the engine's math value types and their shared constants.
// All components are 32-bit floats in the order given; every type is a trivially copyable value that lives
// where it is declared. Matrices are indexed [row, column] from 1 in the engine's notation: entry [r, c] is M[r - 1][c - 1],
// or M(r, c). A tMatrix4 is stored in OpenGL memory order: the translation sits in row 4 and a point given as a
// row vector is transformed as v·M (Data() goes to GL as it is).
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

using PQdouble = double*;

// tVector2: X, Y, also named U, V, and as an array Vec.
struct tVector2 {
  union {
    struct {
      float X, Y;
    };
    struct {
      float U, V;
    };
    float Vec[2];
  };

  tVector2() = default;
  constexpr tVector2(float AX, float AY) : X(AX), Y(AY) {}
};

// tVector3: X, Y, Z, also as an array Vec.
struct tVector3 {
  union {
    struct {
      float X, Y, Z;
    };
    float Vec[3];
  };

  tVector3() = default;
  constexpr tVector3(float AX, float AY, float AZ) : X(AX), Y(AY), Z(AZ) {}
};
using PVector3 = tVector3*;

// tVector4: X, Y, Z, W, also as an array Vec. As a quaternion W is the scalar part and (X, Y, Z) the vector
// part; as a colour (X, Y, Z, W) = (R, G, B, A).
struct tVector4 {
  union {
    struct {
      float X, Y, Z, W;
    };
    float Vec[4];
  };

  tVector4() = default;
  constexpr tVector4(float AX, float AY, float AZ, float AW) : X(AX), Y(AY), Z(AZ), W(AW) {}
};
using PVector4 = tVector4*;

// tMatrix3: 3×3 floats, [row][column], stored row by row.
struct tMatrix3 {
  float M[3][3];

  constexpr float& operator()(int Row, int Column) { return M[Row - 1][Column - 1]; }
  constexpr const float& operator()(int Row, int Column) const { return M[Row - 1][Column - 1]; }
};
using PMatrix3 = tMatrix3*;

// tMatrix4: 4×4 floats, [row][column], stored row by row in OpenGL memory order.
struct tMatrix4 {
  float M[4][4];

  constexpr float& operator()(int Row, int Column) { return M[Row - 1][Column - 1]; }
  constexpr const float& operator()(int Row, int Column) const { return M[Row - 1][Column - 1]; }
  const float* Data() const { return &M[0][0]; }
  float* Data() { return &M[0][0]; }
};
using PMatrix4 = tMatrix4*;

struct tBoundingBox {
  tVector3 Min, Max, Center;
  float W, H, D;  // width, height, depth
};

struct tBoundingSphere {
  tVector3 Center;
  float Radius;
};

// A 16-bit angle of the table-driven rotations: 65,536 units to a full turn, unit i stands for i·π/32768
// radians. It is made from any integer, wrapped modulo 65,536 (-1 is 65,535, 65,536 is 0). Floats are refused
// at compile time: a float count of units goes through RoundAngle16 (unit M_Tabs), which rounds and wraps,
// so no float is ever converted straight to an unsigned type.
struct tAngle16 {
  uint16_t Units = 0;

  constexpr tAngle16() = default;
  template <std::integral T>
  constexpr tAngle16(T Value) : Units(static_cast<uint16_t>(static_cast<uint64_t>(Value) & 0xFFFFu)) {}
  tAngle16(float) = delete;
  tAngle16(double) = delete;
  tAngle16(long double) = delete;

  constexpr operator uint16_t() const { return Units; }
};

inline constexpr tVector3 Zero_Vector3 = {0, 0, 0};
inline constexpr tVector4 Zero_Vector4 = {0, 0, 0, 0};
inline constexpr tVector3 Identity_Vector3 = {1, 1, 1};
inline constexpr tVector4 Identity_Vector4 = {1, 1, 1, 1};
inline constexpr tMatrix3 Identity_Matrix3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
inline constexpr tMatrix4 Identity_Matrix4 = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
inline constexpr tMatrix3 Zero_Matrix3 = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
inline constexpr tMatrix4 Zero_Matrix4 = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};

static_assert(sizeof(tVector2) == 8 && sizeof(tVector3) == 12 && sizeof(tVector4) == 16);
static_assert(sizeof(tMatrix3) == 36 && sizeof(tMatrix4) == 64);
static_assert(std::is_trivial_v<tVector3> && std::is_trivial_v<tVector4> && std::is_trivial_v<tMatrix4>);
static_assert(std::is_standard_layout_v<tMatrix4>);
