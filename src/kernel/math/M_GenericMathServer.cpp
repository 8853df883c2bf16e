/*
 * Supplies the engine's geometric operations: eigenvectors, closest points on two lines, and
 * angles in degrees to a position.
 */
#include "M_GenericMathServer.h"

#include <cmath>

#include "M_EigenVectors.h"
#include "M_Vector.h"

Q_DEFINE_CLASS(tGenericMathServer, tMathServer)

void tGenericMathServer::GetEigenVectors_Symm(const tMatrix3& InMtx, tVector3& V1, tVector3& V2, tVector3& V3) {
  const tMatrix3 Copy = InMtx;
  MathLib_GetEigenVectors_Symm(Copy, V1, V2, V3);
}

// Solves two equations by Cramer's rule: the segment joining PA + Param1 * DirA and PB + Param2 *
// DirB is perpendicular to both directions. With PA the origin, DirA (1,0,0), PB (3,2,5) and DirB
// (0,1,0), Det is -1, Param1 is 3 and Param2 is -2. Directions need not have unit length.
void tGenericMathServer::GetClosestPointsOnLines(const tVector3& PA, const tVector3& PB, const tVector3& DirA,
                                                 const tVector3& DirB, float& Param1, float& Param2) {
  const tVector3 D = PB - PA;
  const float C0 = D * DirA, C1 = D * DirB;
  const float A11 = DirA * DirA, A12 = -(DirA * DirB), A21 = DirA * DirB, A22 = -(DirB * DirB);
  const float Det = static_cast<float>(static_cast<double>(A11) * A22 - static_cast<double>(A12) * A21);
  if (Det != 0) {
    Param1 = static_cast<float>((static_cast<double>(C0) * A22 - static_cast<double>(A12) * C1) / Det);
    Param2 = static_cast<float>((static_cast<double>(A11) * C1 - static_cast<double>(A21) * C0) / Det);
  } else {
    Param1 = C0 / A11;  // parallel lines
    Param2 = 0;
  }
}

tVector3 tGenericMathServer::SphericalToOrtho(float R, float Phi, float Theta) {
  const double ToRad = 3.14159265358979323846 / 180;
  return {static_cast<float>(R * std::cos(Phi * ToRad)), static_cast<float>(R * std::sin(Phi * ToRad)),
          static_cast<float>(R * std::sin(Theta * ToRad))};
}
