// M_Trans: the standard projection and viewing matrices in the layout of M_Matrix (OpenGL memory
// order), equal to those of glFrustum, gluPerspective, glOrtho, gluOrtho2D and gluLookAt. Angles in degrees.
// Pure functions; the arguments are not checked (equal bounds divide by zero).
#pragma once

#include "Q_Types.h"

tMatrix4 M_Frustum(float L, float R, float B, float T, float N, float F);
// Vertical field of view FOV in degrees, Aspect = width / height, near and far clip distances.
tMatrix4 M_Perspective(float FOV, float Aspect, float NearCP, float FarCP);
tMatrix4 M_Ortho(float L, float R, float B, float T, float N, float F);
tMatrix4 M_Ortho2D(float L, float R, float B, float T);  // M_Ortho(L, R, B, T, −1, 1)
// The viewing matrix of an eye at Eye looking at Center with Up upwards (Up must not be along the view).
tMatrix4 M_LookAt(const tVector3& Eye, const tVector3& Center, const tVector3& Up);
