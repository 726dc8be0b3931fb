// The engine's stateless factor and covariance helpers: scale factor
// combination, the authalic radius, packed covariance propagation and the
// plane and local rotation matrices.
#include "legacy_geodesy/engine/datum_trafo_factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// These tests compare free functions with values that can be worked out by hand. The rotation
// builders fill a row-major matrix of the given size, which PropagateCovariance then applies on
// both sides of a covariance stored as its packed lower triangle. The builders' last argument
// tells whether angles are in radians.
TEST(DatumTrafoFactorsTest, CombineScaleFactors) {
  EXPECT_DOUBLE_EQ(1.0, CombineScaleFactors(1.0, 1.0));
  const double k = CombineScaleFactors(0.9996, 1.0004);
  EXPECT_GT(k, 0.9996);
  EXPECT_LT(k, 1.0004);
  EXPECT_NEAR(0.9996, CombineScaleFactors(0.9996, 0.9996), 1e-15);
}

TEST(DatumTrafoFactorsTest, AuthalicRadius) {
  EXPECT_NEAR(6371007.18, AuthalicRadius(6378137.0, 6356752.314245), 0.01);
  // The eccentricity is zero for a sphere and imaginary when the second radius exceeds the first,
  // where the usual closed formula breaks down. The first radius is expected back in both cases.
  EXPECT_DOUBLE_EQ(6378137.0, AuthalicRadius(6378137.0, 6378137.0)) << "a sphere";
  EXPECT_DOUBLE_EQ(6000000.0, AuthalicRadius(6000000.0, 6100000.0)) << "a prolate figure";
  const double r = AuthalicRadius(6378388.0, 6356911.946);
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_GT(r, 6356911.946);
  EXPECT_LT(r, 6378388.0);
}

TEST(DatumTrafoFactorsTest, DotProduct) {
  const double a[] = {1, 2, 3};
  const double b[] = {4, -5, 6};
  // 4 - 10 + 18 = 12, and the first two terms alone give -6.
  EXPECT_DOUBLE_EQ(12.0, DotProductN(3, a, b));
  EXPECT_DOUBLE_EQ(-6.0, DotProductN(2, a, b));
  EXPECT_DOUBLE_EQ(0.0, DotProductN(0, a, b));
  EXPECT_DOUBLE_EQ(0.0, DotProductN(3, nullptr, b));
}

TEST(DatumTrafoFactorsTest, PropagationThroughRotations) {
  const double C[6] = {4.0, 0.5, 9.0, 0.25, 0.75, 16.0};  // (0,0) (1,0) (1,1) (2,0) (2,1) (2,2)
  double A[9];
  double out[6];
  BuildPlaneRotation(0.0, A, 3, false, false, false);
  PropagateCovariance(3, A, C, out);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(C[i], out[i]) << "the identity returns C, element " << i;

  // With cosine 0 and sine 1 the new axes are x' = -y and y' = x. The variances 4 and 9 change
  // places, the covariance 0.5 turns to -0.5, and the third variance stays 16.
  BuildPlaneRotation(90.0, A, 3, false, false, false);
  PropagateCovariance(3, A, C, out);
  EXPECT_NEAR(9.0, out[0], 1e-12) << "a quarter turn swaps the first two variances";
  EXPECT_NEAR(4.0, out[2], 1e-12);
  EXPECT_NEAR(-0.5, out[1], 1e-12);
  EXPECT_NEAR(16.0, out[5], 1e-12);

  // A null matrix or a size of 0 must leave the output as it was.
  double untouched[6] = {1, 2, 3, 4, 5, 6};
  PropagateCovariance(3, nullptr, C, untouched);
  PropagateCovariance(0, A, C, untouched);
  EXPECT_EQ(2.0, untouched[1]);
}

TEST(DatumTrafoFactorsTest, PlaneRotationFlags) {
  const double s = std::sin(0.5), c = std::cos(0.5);
  struct Case {
    bool swapColumns;
    bool swapRows;
    double block[4];
  };
  // The plain block is c, -s, s, c. Swapping its columns gives -s, c, c, s; swapping the rows of
  // that gives c, s, -s, c, the rotation by the opposite angle.
  const Case cases[] = {
      {false, false, {c, -s, s, c}},
      {true, false, {-s, c, c, s}},
      {false, true, {s, c, c, -s}},
      {true, true, {c, s, -s, c}},
  };
  for (const Case& k : cases) {
    double A[16];
    BuildPlaneRotation(0.5, A, 4, k.swapColumns, k.swapRows, true);
    EXPECT_DOUBLE_EQ(k.block[0], A[0]);
    EXPECT_DOUBLE_EQ(k.block[1], A[1]);
    // With size 4 the second row starts at element 4; outside the 2 by 2 block the matrix is the
    // identity.
    EXPECT_DOUBLE_EQ(k.block[2], A[4]);
    EXPECT_DOUBLE_EQ(k.block[3], A[5]);
    EXPECT_EQ(1.0, A[10]);
    EXPECT_EQ(1.0, A[15]);
    EXPECT_EQ(0.0, A[2]);
    EXPECT_EQ(0.0, A[11]);
  }
}

TEST(DatumTrafoFactorsTest, LocalRotationRows) {
  struct Case {
    double latitude, longitude;
    bool swapColumns, northFirst;
    double rows[9];
  };
  const Case cases[] = {
      {0, 0, false, false, {0, 1, 0, 0, 0, 1, 1, 0, 0}},  // east, north, up at (0, 0)
      {0, 0, false, true, {0, 0, 1, 0, 1, 0, 1, 0, 0}},   // north first
      {0, 0, true, false, {1, 0, 0, 0, 0, 1, 0, 1, 0}},   // first two columns exchanged
      {90, 0, false, false, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {0, 90, false, false, {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
  };
  for (const Case& k : cases) {
    double A[9];
    BuildLocalRotation(k.latitude, k.longitude, A, 3, k.swapColumns, k.northFirst, false);
    for (int i = 0; i < 9; ++i) {
      // The cosine of 90 degrees comes out near 6e-17 and not as 0, hence a tolerance.
      EXPECT_NEAR(k.rows[i], A[i], 1e-15) << k.latitude << " " << k.longitude << " element " << i;
    }
  }
  double A[16];
  BuildLocalRotation(0.0, 0.0, A, 4, false, false, true);
  EXPECT_EQ(1.0, A[15]);
  EXPECT_EQ(0.0, A[3]);
  EXPECT_EQ(0.0, A[12]);
}

}  // namespace
