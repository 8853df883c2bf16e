// tGenericMathServer: the engine's one math server, registered for engine.ini [Core] MathServer.
// Built by the linker with the plain tQObject constructor; no state, so every operation may be called at any
// time between Init and Done. The operations are leaf computations without a failure path and open no level
// of the call trail.
#pragma once

#include "O_MathServer.h"

class tGenericMathServer : public tMathServer {
  Q_CLASS(tGenericMathServer, tMathServer)
public:
  // MathLib_GetEigenVectors_Symm on a copy of InMtx: the unit axes when the Jacobi routine needed 50 rotations
  // or more.
  void GetEigenVectors_Symm(const tMatrix3& InMtx, tVector3& V1, tVector3& V2, tVector3& V3) override;
  // Parallel lines (a zero determinant) give Param1 = the projection of PB − PA on DirA over DirA * DirA and
  // Param2 = 0.
  void GetClosestPointsOnLines(const tVector3& PA, const tVector3& PB, const tVector3& DirA, const tVector3& DirB,
                               float& Param1, float& Param2) override;
  // Theta only sets the height: X and Y do not depend on it.
  tVector3 SphericalToOrtho(float R, float Phi, float Theta) override;
};
