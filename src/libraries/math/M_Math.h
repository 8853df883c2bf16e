// M_Math: the scalar helpers and constants of the math units. Values only, no state.
#pragma once

inline constexpr float SQRT2 = 1.41421354f;  // the 32-bit float nearest to the square root of 2
inline constexpr float HALF = 0.5f;          // halves the Euler angles of FromEuler
inline constexpr float FUDGE = 0.000001f;    // below this sine ToAngleAxis gives the zero axis

inline constexpr float M_Max(float A, float B) { return A > B ? A : B; }
inline constexpr float M_Min(float A, float B) { return A < B ? A : B; }
// -1 when A < 0, 0 when A = 0, 1 when A > 0.
inline constexpr float M_Sign(float A) { return A < 0 ? -1.0f : (A > 0 ? 1.0f : 0.0f); }
