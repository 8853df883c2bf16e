/*
 * Clears the off-diagonal entries of a symmetric matrix by repeated plane rotations and gathers
 * those rotations in V, whose columns become the eigenvectors. The public function copies its
 * float input to doubles, runs the solver and writes the columns back as floats. The running
 * diagonal lives in D; the diagonal of A is read only at the start.
 */
#include "M_EigenVectors.h"

#include <cmath>

namespace {

constexpr int N = 3;
constexpr int MaxSweeps = 50;

// g, h ↦ g − S·(h + g·Tau), h + S·(g − h·Tau).
inline void Rotate(double& G, double& H, double S, double Tau) {
  const double Gv = G, Hv = H;
  G = Gv - S * (Hv + Gv * Tau);
  H = Hv + S * (Gv - Hv * Tau);
}

}  // namespace

void JacobiRotations3(tMatrix3D& A, tVector3D& D, tMatrix3D& V, int& NRot) {
  double B[N], Z[N];
  for (int P = 0; P < N; ++P) {
    for (int Q = 0; Q < N; ++Q) V.M[P][Q] = P == Q ? 1 : 0;
    B[P] = D.Vec[P] = A.M[P][P];
    Z[P] = 0;
  }
  NRot = 0;
  for (int I = 1; I <= MaxSweeps; ++I) {
    double SM = 0;
    for (int P = 0; P < N - 1; ++P)
      for (int Q = P + 1; Q < N; ++Q) SM += std::fabs(A.M[P][Q]);
    if (SM == 0) return;  // diagonal: converged
    // The first three sweeps pass over small entries so that the large ones go first: a sum of 9
    // gives a threshold of 0.2.
    const double Tresh = I < 4 ? 0.2 * SM / (N * N) : 0.0;
    for (int P = 0; P < N - 1; ++P)
      for (int Q = P + 1; Q < N; ++Q) {
        const double G = 100.0 * std::fabs(A.M[P][Q]);
        // From the fifth sweep on, an entry whose hundredfold is lost in rounding beside both
        // diagonal values is dropped without a rotation.
        if (I > 4 && std::fabs(D.Vec[P]) + G == std::fabs(D.Vec[P]) &&
            std::fabs(D.Vec[Q]) + G == std::fabs(D.Vec[Q])) {
          A.M[P][Q] = 0;
        } else if (std::fabs(A.M[P][Q]) > Tresh) {
          double H = D.Vec[Q] - D.Vec[P];
          double T;
          if (std::fabs(H) + G == std::fabs(H)) {
            // Theta squared could overflow here, so T takes its limit 1 / (2·Theta).
            T = A.M[P][Q] / H;
          } else {
            const double Theta = 0.5 * H / A.M[P][Q];
            // The smaller root of T² + 2·Theta·T − 1 = 0, so the turn is at most 45 degrees.
            // Diagonal values 2 and 2 with entry 1 give Theta 0, T 1 and the new values 1 and 3.
            T = 1.0 / (std::fabs(Theta) + std::sqrt(1.0 + Theta * Theta));
            if (Theta < 0) T = -T;
          }
          const double C = 1.0 / std::sqrt(1 + T * T);
          const double S = T * C;
          const double Tau = S / (1.0 + C);
          H = T * A.M[P][Q];
          Z[P] -= H;
          Z[Q] += H;
          D.Vec[P] -= H;
          D.Vec[Q] += H;
          A.M[P][Q] = 0;
          // The entries above the diagonal in rows and columns P and Q, then columns P and Q of V.
          for (int J = 0; J < P; ++J) Rotate(A.M[J][P], A.M[J][Q], S, Tau);
          for (int J = P + 1; J < Q; ++J) Rotate(A.M[P][J], A.M[J][Q], S, Tau);
          for (int J = Q + 1; J < N; ++J) Rotate(A.M[P][J], A.M[Q][J], S, Tau);
          for (int J = 0; J < N; ++J) Rotate(V.M[J][P], V.M[J][Q], S, Tau);
          ++NRot;
        }
      }
  }
  // Not converged within the sweeps.
  for (int P = 0; P < N; ++P) {
    D.Vec[P] = B[P] + Z[P];
    Z[P] = 0;
  }
}

void MathLib_GetEigenVectors_Symm(const tMatrix3& InMtx, tVector3& V1, tVector3& V2, tVector3& V3) {
  tMatrix3D A;
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) A.M[I][J] = InMtx.M[I][J];
  tVector3D D;
  tMatrix3D V;
  int NRot = 0;
  JacobiRotations3(A, D, V, NRot);
  if (NRot >= 50) {
    V1 = {1, 0, 0};
    V2 = {0, 1, 0};
    V3 = {0, 0, 1};
    return;
  }
  tVector3* Out[3] = {&V1, &V2, &V3};
  for (int C = 0; C < 3; ++C)
    *Out[C] = {static_cast<float>(V.M[0][C]), static_cast<float>(V.M[1][C]), static_cast<float>(V.M[2][C])};
}
