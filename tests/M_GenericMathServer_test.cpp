/*
 * Exercises the math server through its abstract base: class records, eigenvectors, closest points
 * on two lines, and spherical conversion. Each test gets a fresh server from the fixture, which
 * disposes it afterwards. Results are checked against hand-worked values or against the geometric
 * property that defines them.
 */
#include "M_GenericMathServer.h"

#include <gtest/gtest.h>

#include "M_Matrix.h"
#include "M_Vector.h"
#include "MathTestUtil.h"

namespace {

class GenericMathServer : public ::testing::Test {
protected:
  void SetUp() override { Server = NewObject<tGenericMathServer>(); }
  void TearDown() override { tQObject::DisposeObject(Server); }
  tMathServer* Server = nullptr;  // used through the abstract class, as the engine and packages do
};

TEST_F(GenericMathServer, ClassRecords) {
  EXPECT_EQ(Server->ClassName(), "TGENERICMATHSERVER");
  EXPECT_TRUE(Server->DynamicCast("tMathServer"));
  EXPECT_TRUE(Server->DynamicCast(tMathServer::StaticClass()));
  EXPECT_TRUE(tQObject::IsAbstractClass(tMathServer::StaticClass()));
  EXPECT_FALSE(tQObject::IsAbstractClass(tGenericMathServer::StaticClass()));
  tQObject* Made = tQObject::Instantiate(tGenericMathServer::StaticClass(), "");
  ASSERT_NE(Made, nullptr);
  EXPECT_TRUE(Made->DynamicCast("TMATHSERVER"));
  tQObject::DisposeObject(Made);
  // DisposeObject also clears the pointer it is given.
  EXPECT_EQ(Made, nullptr);
}

TEST_F(GenericMathServer, EigenVectors) {
  tVector3 V1, V2, V3;
  Server->GetEigenVectors_Symm({{{5, 0, 0}, {0, 2, 0}, {0, 0, 9}}}, V1, V2, V3);
  EXPECT_EQ(V1, Vector3(1, 0, 0));
  EXPECT_EQ(V2, Vector3(0, 1, 0));
  EXPECT_EQ(V3, Vector3(0, 0, 1));
  const tMatrix3 M = {{{2, 1, 0}, {1, 2, 0}, {0, 0, 3}}};
  Server->GetEigenVectors_Symm(M, V1, V2, V3);
  for (tVector3 V : {V1, V2, V3}) {
    const tVector3 MV = M * V;
    // For a unit vector V, the product V·(M·V) is its eigenvalue, so no separate value is needed
    // from the server.
    const float Lambda = MV * V;
    EXPECT_TRUE(NearV(MV, V * Lambda, 1e-6));
    EXPECT_NEAR(Len(V), 1, 1e-6);
  }
  // Eigenvalue 3 is repeated here, so perpendicular vectors do not follow from the eigenvector
  // property alone and are checked separately.
  EXPECT_NEAR(V1 * V2, 0, 1e-6);
  EXPECT_NEAR(V1 * V3, 0, 1e-6);
  EXPECT_NEAR(V2 * V3, 0, 1e-6);
}

TEST_F(GenericMathServer, ClosestPointsOnLines) {
  // Neither result is 9, so an output left unwritten shows up.
  float P1 = 9, P2 = 9;
  Server->GetClosestPointsOnLines({0, 0, 0}, {0, 1, 5}, {1, 0, 0}, {0, 1, 0}, P1, P2);
  EXPECT_EQ(P1, 0.0f);
  // The parameters count in lengths of the direction vectors: (0, 1, 5) - 1·(0, 1, 0) = (0, 0, 5),
  // straight above the first line's origin.
  EXPECT_EQ(P2, -1.0f);
  // Skew lines: the connecting segment is perpendicular to both.
  const tVector3 PA = {1, 2, 3}, PB = {-2, 0, 1}, DA = {1, 1, 0}, DB = {0, 2, -1};
  Server->GetClosestPointsOnLines(PA, PB, DA, DB, P1, P2);
  const tVector3 Between = (PB + DB * P2) - (PA + DA * P1);
  EXPECT_NEAR(Between * DA, 0, 1e-5);
  EXPECT_NEAR(Between * DB, 0, 1e-5);
  // Parallel lines.
  Server->GetClosestPointsOnLines({0, 0, 0}, {3, 4, 0}, {2, 0, 0}, {4, 0, 0}, P1, P2);
  // Every pair of facing points is equally close, so the second line keeps its origin and the
  // first takes its projection: (3, 4, 0)·(2, 0, 0) / |(2, 0, 0)|² = 6 / 4, the point (3, 0, 0).
  EXPECT_FLOAT_EQ(P1, 6.0f / 4);
  EXPECT_EQ(P2, 0.0f);
}

TEST_F(GenericMathServer, SphericalToOrtho) {
  // Angles are in degrees. Height is 10·sin 30 = 5, yet Y stays the full 10, so the result is
  // longer than the radius.
  EXPECT_TRUE(NearV(Server->SphericalToOrtho(10, 90, 30), Vector3(0, 10, 5), 1e-5));
  EXPECT_TRUE(NearV(Server->SphericalToOrtho(2, 0, -90), Vector3(2, 0, -2), 1e-6));
  // Theta sets only the height.
  const tVector3 A = Server->SphericalToOrtho(3, 40, 10), B = Server->SphericalToOrtho(3, 40, 70);
  EXPECT_EQ(A.X, B.X);
  EXPECT_EQ(A.Y, B.Y);
}

}  // namespace
