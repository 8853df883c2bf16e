/*
 * Tests that a plane keeps its equation and the negated one in step, and that Mirror gives the
 * matrix of a reflection in it. The reflections are compared with values worked out by hand or
 * from the signed distance to the plane.
 */
#include "M_Plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "M_Matrix.h"
#include "M_Vector.h"
#include "MathTestUtil.h"

namespace {

TEST(Plane, EquationsAndInvertNormal) {
  tPlane P;
  P.Init(1, -2, 3, -4);
  EXPECT_EQ(P.GetEquation()[1], -2.0);
  EXPECT_EQ(P.GetInvertedEquation()[3], 4.0);
  const tMatrix4 Mirror = P.Mirror();
  P.InvertNormal();
  EXPECT_EQ(P.GetEquation()[0], -1.0);
  EXPECT_EQ(P.GetInvertedEquation()[0], 1.0);
  // Turning the normal round negates all four coefficients. A reflection subtracts twice the
  // distance times the normal, and the two minus signs cancel, so the matrix stays the same.
  EXPECT_EQ(P.Mirror(), Mirror);
  P.InvertNormal();
  const double Expected[4] = {1, -2, 3, -4};
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(P.Equation[I], Expected[I]);
    EXPECT_EQ(P.InvEquation[I], -Expected[I]);
  }
  tPlane Q;
  Q.Init(Vector4(0.5f, 0.25f, -1, 8));
  EXPECT_EQ(Q.Equation[1], 0.25);
  EXPECT_EQ(Q.Equation[3], 8.0);
}

TEST(Plane, MirrorsInHorizontalPlanes) {
  tPlane P;
  P.Init(0, 0, 1, 0);
  EXPECT_TRUE(NearV(P.Mirror() * Vector4(1, 2, 3, 1), Vector4(1, 2, -3, 1), 1e-6));
  P.Init(0, 0, 1, -5);
  // The plane is z = 5. The origin lies at distance -5, so its image is at 0 + 2 * 5 = 10.
  EXPECT_TRUE(NearV(P.Mirror() * Vector4(0, 0, 0, 1), Vector4(0, 0, 10, 1), 1e-5));
  P.Init(0, 0, -1, 2);  // z = 2, facing down
  EXPECT_TRUE(NearV(P.Mirror() * Vector4(3, -1, 5, 1), Vector4(3, -1, -1, 1), 1e-5));
}

TEST(Plane, MirrorsInTiltedPlanes) {
  // Unit normals, among them the axis planes whose rotation has zeros on its diagonal.
  const double S = std::sqrt(1.0 / 3), H = std::sqrt(0.5);
  const double Planes[][4] = {{1, 0, 0, -2}, {0, 1, 0, 3}, {-1, 0, 0, 0}, {0, -1, 0, 1},
                              {S, S, S, -1}, {H, 0, -H, 0.5}, {0.6, 0.8, 0, 0}, {0, -0.8, 0.6, 4}};
  const tVector3 Points[] = {{1, 2, 3}, {-4, 0.5f, 2}, {0, 0, 0}, {7, -3, -6}};
  for (const auto& E : Planes) {
    tPlane P;
    P.Init(E[0], E[1], E[2], E[3]);
    const tMatrix4 M = P.Mirror();
    for (const tVector3& X : Points) {
      // The distance is signed and holds only for unit normals. For the plane 1, 0, 0, -2 and the
      // point 1, 2, 3 it is -1, so x becomes 1 + 2 = 3.
      const double Dist = E[0] * X.X + E[1] * X.Y + E[2] * X.Z + E[3];
      const tVector4 Expected = {static_cast<float>(X.X - 2 * Dist * E[0]), static_cast<float>(X.Y - 2 * Dist * E[1]),
                                 static_cast<float>(X.Z - 2 * Dist * E[2]), 1};
      // Exact to the precision of the 16-bit rotation angle.
      EXPECT_TRUE(NearV(M * Vector4(X.X, X.Y, X.Z, 1), Expected, 2e-3)) << E[0] << " " << E[1] << " " << E[2];
    }
    // A mirror undoes itself.
    EXPECT_TRUE(Near(M * M, Identity_Matrix4, 1e-3));
  }
}

}  // namespace
