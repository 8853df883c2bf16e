// tMathServer: the replaceable numeric service behind the global MathServer, chosen by
// engine.ini [Core] MathServer and handed to packages with the other globals. It offers the eigenvectors of a
// symmetric 3×3 matrix, the closest points of two lines and a spherical-to-Cartesian conversion; the engine
// itself uses only the conversion (the atmosphere renderer). Abstract, no fields; the engine owns the object
// and disposes it at shut-down.
#pragma once

#include "O_Object.h"
#include "Q_Types.h"

class tMathServer : public tQObject {
  Q_CLASS(tMathServer, tQObject)
public:
  // The eigenvectors of the symmetric InMtx (its upper triangle is read), unsorted.
  virtual void GetEigenVectors_Symm(const tMatrix3& InMtx, tVector3& V1, tVector3& V2, tVector3& V3) = 0;
  // For the lines PA + t·DirA and PB + u·DirB, the parameters of their closest points.
  virtual void GetClosestPointsOnLines(const tVector3& PA, const tVector3& PB, const tVector3& DirA,
                                       const tVector3& DirB, float& Param1, float& Param2) = 0;
  // (R·cos Phi, R·sin Phi, R·sin Theta), angles in degrees.
  virtual tVector3 SphericalToOrtho(float R, float Phi, float Theta) = 0;
};
