// The legacy numeric helpers: ellipsoid formulas, zones, packed sexagesimal
// numbers, angle folding, complex arithmetic, cell interpolation with its
// -999 answers, splines, bicubic and plane interpolation and the covariance
// rotation to local axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"

namespace {

// Checks each helper against values worked by hand, against its inverse, or against the equations
// that define its result. The tests are independent of one another and share just the constant
// below. Where two functions form a pair, the output of the first is fed to the second: spline
// second derivatives and bicubic coefficients have to be computed before a value can be taken from
// them. Refused input has no single answer: zones, cells and an empty spline give -999, collinear
// plane points give 0, and a count of zero leaves the output array as it was.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(LegacyNumeric, EllipsoidParameters)
{
    EXPECT_NEAR(SemiMinorFromInverseFlattening(6378137.0, 298.257223563), 6356752.314245179, 1e-6);
    // An inverse flattening of 0 stands for a sphere, so b must come back as a itself instead of
    // through a division by zero.
    EXPECT_EQ(SemiMinorFromInverseFlattening(6378137.0, 0.0), 6378137.0);
    EXPECT_NEAR(InverseFlatteningFromAxes(6378137.0, 6356752.314245179), 298.257223563, 1e-6);
    // The way back keeps the same convention: equal axes give 0, where a / (a - b) would divide by
    // zero.
    EXPECT_EQ(InverseFlatteningFromAxes(6370997.0, 6370997.0), 0.0);
    EXPECT_EQ(FlatteningFromAxes(6370997.0, 6370997.0), 0.0);
    // The last argument selects the form: 1 gives the squared eccentricity 2f - f², 0 its root.
    // With f = 1/298.257223563 that is 0.00670562 - 0.00001124 = 0.00669438.
    const double e2 = EccentricityFromInverseFlattening(298.257223563, 1);
    EXPECT_NEAR(e2, 0.00669437999014, 1e-14);
    EXPECT_NEAR(EccentricityFromInverseFlattening(298.257223563, 0), std::sqrt(e2), 1e-15);
    EXPECT_NEAR(SecondEccentricityFromInverseFlattening(298.257223563, 1), e2 / (1 - e2), 1e-15);
    // A sphere has no eccentricity (no 1.0, no division by zero).
    EXPECT_EQ(EccentricityFromInverseFlattening(0.0, 1), 0.0);
    EXPECT_EQ(EccentricityFromInverseFlattening(0.0, 0), 0.0);
    EXPECT_EQ(SecondEccentricityFromInverseFlattening(0.0, 1), 0.0);
    EXPECT_EQ(SecondEccentricityFromInverseFlattening(0.0, 0), 0.0);
}

TEST(LegacyNumeric, UtmZonesAndCentralMeridians)
{
    // A valid meridian is 6 * zone - 183 for zones 1 to 60, so 3 gives 31. -183 would be zone 0, 4
    // and 3.5 fall between meridians, and NaN must be refused too, since converting it to an
    // integer is undefined.
    const struct {
        double cm;
        int zone;
    } zones[] = {{3, 31}, {-177, 1}, {177, 60}, {4, -999}, {3.5, -999}, {-183, -999}, {kNaN, -999}};
    for (const auto& c : zones)
        EXPECT_EQ(UtmZoneFromCentralMeridian(c.cm), c.zone) << c.cm;
    EXPECT_EQ(CentralMeridianFromUtmZone(31), 3.0);
    EXPECT_EQ(CentralMeridianFromUtmZone(1), -177.0);
    EXPECT_EQ(CentralMeridianFromUtmZone(60), 177.0);
    EXPECT_EQ(CentralMeridianFromUtmZone(0), -999.0);
    EXPECT_EQ(CentralMeridianFromUtmZone(61), -999.0);
}

TEST(LegacyNumeric, PackedSexagesimalIsReadDigitForDigit)
{
    // The digits after the point are minutes and seconds: 52.3030 is 52°30'30", hence 52 + 30/60 +
    // 30/3600 = 52.508333. In the next check the sign covers the minutes and seconds as well as
    // the degrees.
    EXPECT_NEAR(DddMmSsToDegrees(52.3030), 52.508333333333333, 1e-9);
    EXPECT_NEAR(DddMmSsToDegrees(-52.3030), -52.508333333333333, 1e-9);
    // 17°40' (the truncating formula would give -17.6778).
    EXPECT_NEAR(DddMmSsToDegrees(-17.4), -17.666666666666667, 1e-9);
    EXPECT_NEAR(DddMmSsToDegrees(0.0030), 0.008333333333333, 1e-9);
}

TEST(LegacyNumeric, AngleFoldingTakesOneTurnAtMost)
{
    // 4.0 already lies in the first range but becomes -2.283 in the second. -π moves to +π in
    // both, so the second range excludes its lower end. 20.0 ends at 13.717, still outside either
    // range, so callers must not pass angles several turns away.
    const struct {
        double in;
        double zeroToTwoPi;
        double minusPiToPi;
    } cases[] = {
        {-1.0, 2 * M_PI - 1.0, -1.0},
        {7.0, 7.0 - 2 * M_PI, 7.0 - 2 * M_PI},
        {-M_PI, M_PI, M_PI},
        {4.0, 4.0, 4.0 - 2 * M_PI},
        {20.0, 20.0 - 2 * M_PI, 20.0 - 2 * M_PI},  // one turn only
    };
    for (const auto& c : cases) {
        double a = c.in;
        // The angle is folded in place and the same pointer is returned, so the call can be used
        // inside an expression.
        EXPECT_EQ(NormalizeAngle0To2Pi(&a), &a);
        EXPECT_NEAR(a, c.zeroToTwoPi, 1e-12) << c.in;
        double b = c.in;
        EXPECT_EQ(NormalizeAngleMinusPiToPi(&b), &b);
        EXPECT_NEAR(b, c.minusPiToPi, 1e-12) << c.in;
    }
}

TEST(LegacyNumeric, ComplexResultsMayAliasTheirInputs)
{
    const sComplex x{1.5, -2.0};
    const sComplex y{0.5, 3.0};
    sComplex r{};
    ComplexMultiply(&r, &x, &y);
    EXPECT_DOUBLE_EQ(r.Re, 1.5 * 0.5 + 2.0 * 3.0);
    EXPECT_DOUBLE_EQ(r.Im, -2.0 * 0.5 + 1.5 * 3.0);
    // Every function with its result written over its first input.
    sComplex a = x;
    // Both parts must be computed before either is stored. Writing Re = 6.75 first would make Im =
    // -2 * 0.5 + 6.75 * 3 = 19.25 instead of 3.5.
    EXPECT_EQ(ComplexMultiply(&a, &a, &y), &a);
    EXPECT_DOUBLE_EQ(a.Re, r.Re);
    EXPECT_DOUBLE_EQ(a.Im, r.Im);
    sComplex d = r;
    // Dividing the product by y has to restore x: Re = (6.75 * 0.5 + 3.5 * 3) / 9.25 = 1.5. The
    // quotient is rounded, hence a tolerance here.
    ComplexDivide(&d, &d, &y);
    EXPECT_NEAR(d.Re, x.Re, 1e-14);
    EXPECT_NEAR(d.Im, x.Im, 1e-14);
    sComplex s = x;
    // Here the result and both operands are one object. The chain runs x, 2x, x, 2x, and these
    // values are exact in binary, so plain equality holds.
    ComplexAdd(&s, &s, &s);
    EXPECT_EQ(s.Re, 3.0);
    EXPECT_EQ(s.Im, -4.0);
    ComplexSubtract(&s, &s, &x);
    EXPECT_EQ(s.Re, x.Re);
    EXPECT_EQ(s.Im, x.Im);
    ComplexScale(&s, &s, 2.0);
    EXPECT_EQ(s.Re, 3.0);
    EXPECT_EQ(s.Im, -4.0);
}

TEST(LegacyNumeric, CellInterpolation)
{
    // Bilinear in a 2 x 4 cell.
    EXPECT_DOUBLE_EQ(InterpolateBilinear(1, 2, 3, 4, 1.0, 2.0, 2.0, 4.0), 2.5);
    // Triangle: inside the plane, projected on the hypotenuse, refused.
    EXPECT_DOUBLE_EQ(InterpolateTriangle(0, 10, 20, 0.2, 1, 0.3, 1), 0.2 * 10 + 0.3 * 20);
    // The point lies beyond the hypotenuse, as 0.8 + 0.6 exceeds 1, and is projected onto it. t =
    // (0.2 + 0.6) / 2 = 0.4 gives 0.6 * 10 + 0.4 * 20 = 14. The point (0.8, 0.8) below is too far
    // out and is refused.
    const double t = ((1 - 0.8) * 1 + 0.6 * 1) / 2.0;  // the point (0.8, 0.6) on the edge
    EXPECT_DOUBLE_EQ(InterpolateTriangle(0, 10, 20, 0.8, 1, 0.6, 1), (1 - t) * 10 + t * 20);
    EXPECT_EQ(InterpolateTriangle(0, 10, 20, 0.8, 1, 0.8, 1), -999.0);
    // The value depends on the position along the edge alone: 10 + 0.25 * 10 = 12.5. Half a cell
    // away from the edge is still accepted, 0.51 is not.
    EXPECT_DOUBLE_EQ(InterpolateEdge(10, 20, 0.25, 1, 0.5, 1), 12.5);
    EXPECT_EQ(InterpolateEdge(10, 20, 0.25, 1, 0.51, 1), -999.0);
    EXPECT_DOUBLE_EQ(InterpolateDiagonal(10, 20, 0.5, 1, 0.5, 1), 15.0);
    EXPECT_EQ(InterpolateDiagonal(10, 20, 0.9, 1, 0.3, 1), -999.0);
    EXPECT_EQ(InterpolateCorner(7, 0.2, 1, 0.2, 1), 7.0);
    EXPECT_EQ(InterpolateCorner(7, 0.3, 1, 0.3, 1), -999.0);
}

TEST(LegacyNumeric, CellInterpolationRefusesEmptyCellsAndSurvivesNaN)
{
    // Width and height of the cell; one that is zero or negative is enough for each function to
    // refuse.
    const double sizes[][2] = {{0, 1}, {1, 0}, {-1, 1}, {1, -2}};
    for (const auto& s : sizes) {
        EXPECT_EQ(InterpolateBilinear(1, 2, 3, 4, 0.1, s[0], 0.1, s[1]), -999.0);
        EXPECT_EQ(InterpolateTriangle(1, 2, 3, 0.1, s[0], 0.1, s[1]), -999.0);
        EXPECT_EQ(InterpolateEdge(1, 2, 0.1, s[0], 0.1, s[1]), -999.0);
        EXPECT_EQ(InterpolateDiagonal(1, 2, 0.1, s[0], 0.1, s[1]), -999.0);
        EXPECT_EQ(InterpolateCorner(1, 0.1, s[0], 0.1, s[1]), -999.0);
    }
    // A NaN position may give NaN or -999; what it must not give is a number that looks like a
    // real value.
    const double v = InterpolateBilinear(1, 2, 3, 4, kNaN, 1, 0.5, 1);
    EXPECT_TRUE(std::isnan(v) || v == -999.0);
    // A NaN size must be refused like an empty cell. A test written as size <= 0 is false for NaN
    // and would let it through.
    EXPECT_EQ(InterpolateBilinear(1, 2, 3, 4, 0.5, kNaN, 0.5, 1), -999.0);
}

TEST(LegacyNumeric, SplineClosedFormEqualsElimination)
{
    const double y[4] = {1.0, 4.0, -2.0, 3.5};
    double closed[4];
    CubicSpline4SecondDerivatives(y, closed);
    // The tridiagonal system of the two inner derivatives solved by
    // elimination.
    double general[4] = {0, 0, 0, 0};
    {
        // With both end derivatives zero, the system is 4 * M1 + M2 = d1 and M1 + 4 * M2 = d2.
        // Here d1 = -54 and d2 = 69, so M1 = -19 and M2 = 22.
        const double d1 = 6 * (y[2] - 2 * y[1] + y[0]);
        const double d2 = 6 * (y[3] - 2 * y[2] + y[1]);
        general[1] = (4 * d1 - d2) / 15;
        general[2] = (4 * d2 - d1) / 15;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(closed[i], general[i], 1e-12) << i;
    double through[4];
    // Compared without tolerance below: for four samples the general function must return the very
    // same doubles as the closed form.
    CubicSplineSecondDerivatives(4, y, through);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(through[i], closed[i]);
    // The spline passes through its samples and continues linearly.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(CubicSpline4Value(i, y, closed), y[i], 1e-12);
    // Left of the first sample the curve follows its end slope, y1 - y0 - M1/6 = 3 + 19/6 =
    // 6.1667, so the value at -1 is 1 - 6.1667 = -5.1667.
    EXPECT_NEAR(CubicSplineValue(4, -1.0, y, closed), y[0] - (y[1] - y[0] - closed[1] / 6), 1e-12);
}

TEST(LegacyNumeric, GeneralSplineReproducesItsSamplesAndAStraightLine)
{
    const double y[6] = {0.0, 1.0, 4.0, 9.0, 16.0, 25.0};
    double M[6];
    CubicSplineSecondDerivatives(6, y, M);
    EXPECT_EQ(M[0], 0.0);
    EXPECT_EQ(M[5], 0.0);
    // Each inner row of the tridiagonal system is checked. The samples are squares, so every right
    // side is 6 * 2 = 12, yet M is not constant because the ends are held at 0.
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(M[i - 1] + 4 * M[i] + M[i + 1], 6 * (y[i + 1] - 2 * y[i] + y[i - 1]), 1e-12) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(CubicSplineValue(6, i, y, M), y[i], 1e-12);
    const double line[5] = {1.0, 3.0, 5.0, 7.0, 9.0};
    double Ml[5];
    CubicSplineSecondDerivatives(5, line, Ml);
    // -1.0 and 6.0 lie outside the samples' range 0 to 4, so the linear continuation is tested
    // along with the inside.
    for (double x : {-1.0, 0.5, 2.25, 3.9, 6.0})
        EXPECT_NEAR(CubicSplineValue(5, x, line, Ml), 1.0 + 2.0 * x, 1e-12) << x;
}

TEST(LegacyNumeric, DegenerateSplines)
{
    // The value 5.0 marks elements that were not written; with a count of 1, M[1] must keep it.
    double M[2] = {5.0, 5.0};
    const double y[2] = {3.0, 7.0};
    CubicSplineSecondDerivatives(0, y, M);
    EXPECT_EQ(M[0], 5.0);  // nothing written
    EXPECT_EQ(CubicSplineValue(0, 0.5, nullptr, nullptr), -999.0);
    // A negative count must return before either pointer is used.
    CubicSplineSecondDerivatives(-3, nullptr, nullptr);
    CubicSplineSecondDerivatives(1, y, M);
    EXPECT_EQ(M[0], 0.0);
    EXPECT_EQ(M[1], 5.0);
    EXPECT_EQ(CubicSplineValue(1, 4.0, y, M), 3.0);
    CubicSplineSecondDerivatives(2, y, M);
    EXPECT_DOUBLE_EQ(CubicSplineValue(2, 0.5, y, M), 5.0);
    // A NaN position must come out as NaN and not be used to select a segment.
    EXPECT_TRUE(std::isnan(CubicSplineValue(2, kNaN, y, M)));
}

TEST(LegacyNumeric, BicubicWeightTableFollowsFromItsDefinition)
{
    // Rows 1 and 11 as the table is known.
    const int first[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int eleventh[16] = {9, -9, 9, -9, 6, 3, -3, -6, 6, -6, -3, 3, 4, 2, 1, 2};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(kBicubicWeights[0][i], first[i]);
        EXPECT_EQ(kBicubicWeights[10][i], eleventh[i]);
    }
    // Column i of the table is the polynomial whose corner data are the unit
    // vector e_i: it must reproduce exactly that vector.
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 16; ++i) {
        double c[16];
        for (int k = 0; k < 16; ++k)
            c[k] = kBicubicWeights[k][i];
        for (int corner = 0; corner < 4; ++corner) {
            const double t = corners[corner][0], u = corners[corner][1];
            double value = 0, dt = 0, du = 0, dtu = 0;
            for (int p = 0; p < 4; ++p)
                for (int q = 0; q < 4; ++q) {
                    // Coefficient 4 * p + q belongs to t^p * u^q. The guards on p and q below are
                    // needed at t = 0 or u = 0, where 0 * pow(0, -1) is 0 times infinity and would
                    // turn the sum into NaN.
                    const double cc = c[4 * p + q];
                    value += cc * std::pow(t, p) * std::pow(u, q);
                    if (p > 0)
                        dt += cc * p * std::pow(t, p - 1) * std::pow(u, q);
                    if (q > 0)
                        du += cc * q * std::pow(t, p) * std::pow(u, q - 1);
                    if (p > 0 && q > 0)
                        dtu += cc * p * q * std::pow(t, p - 1) * std::pow(u, q - 1);
                }
            // Exact equality is justified: the weights are integers and t and u are 0 or 1, so
            // nothing is rounded.
            EXPECT_EQ(value, i == corner ? 1.0 : 0.0) << i << " " << corner;
            EXPECT_EQ(dt, i == 4 + corner ? 1.0 : 0.0) << i << " " << corner;
            EXPECT_EQ(du, i == 8 + corner ? 1.0 : 0.0) << i << " " << corner;
            EXPECT_EQ(dtu, i == 12 + corner ? 1.0 : 0.0) << i << " " << corner;
        }
    }
}

TEST(LegacyNumeric, BicubicReproducesAPolynomialSampledOnTheBlock)
{
    // Quadratic in each direction, so central differences are exact; the
    // block's column k is t = k - 1 and row r is u = r - 1.
    auto p = [](double t, double u) { return 2 + 3 * t - t * t + 0.5 * u - 2 * u * u + 1.5 * t * u + 0.25 * t * t * u * u; };
    double v[16];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            v[4 * r + k] = p(k - 1.0, r - 1.0);
    for (const double spacing : {1.0, 30.0}) {
        double c[16];
        // The cell sizes must cancel, because t and u are fractions of the cell: the same samples
        // give the same polynomial for 1 by 2 and 30 by 60.
        BicubicCoefficients(spacing, spacing * 2, v, c);
        for (double t : {0.0, 0.25, 0.5, 1.0})
            for (double u : {0.0, 0.4, 0.9})
                EXPECT_NEAR(BicubicValue(t, u, c), p(t, u), 1e-12) << t << " " << u;
    }
}

TEST(LegacyNumeric, CubicConvolution)
{
    double constant[16];
    for (double& x : constant)
        x = 4.25;
    for (double t : {0.0, 0.3, 1.0})
        for (double u : {0.0, 0.7})
            EXPECT_NEAR(BicubicConvolution(t, u, constant), 4.25, 1e-12);
    // u = 0 gives the block's third row (the first row takes w3(u), which is
    // 0 there, and the third row w1(0) = 1); t = 0 its second column.
    double v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = i * i;
    // v[9] is row 2, column 1, and v[6] in the next check is row 1, column 2. So u grows from the
    // third row towards the second, opposite to the block order in the BicubicValue test.
    EXPECT_NEAR(BicubicConvolution(0.0, 0.0, v), v[9], 1e-12);
    EXPECT_NEAR(BicubicConvolution(1.0, 1.0, v), v[6], 1e-12);
}

TEST(LegacyNumeric, PlaneThroughThreePoints)
{
    const double p[9] = {1, 2, 3, 4, 1, 7, -2, 5, 0.5};
    for (int i = 0; i < 3; ++i) {
        const double xy[2] = {p[3 * i], p[3 * i + 1]};
        EXPECT_NEAR(PlaneInterpolate(xy, p), p[3 * i + 2], 1e-12) << i;
    }
    // All three points lie on y = x and fix no plane. The answer is 0.0, not -999, so a caller
    // cannot tell it from a true zero.
    const double collinear[9] = {0, 0, 1, 1, 1, 2, 2, 2, 3};
    const double xy[2] = {0.5, 0.5};
    EXPECT_EQ(PlaneInterpolate(xy, collinear), 0.0);
}

TEST(LegacyNumeric, CovarianceToLocalAxes)
{
    const double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
    EXPECT_EQ(DotProduct(3, x, y), 32.0);
    EXPECT_EQ(DotProduct(0, x, y), 0.0);

    // At (0°, 0°) X points up, Y east and Z north.
    const CGeographicPoint origin(0.0, 0.0, 0.0);
    // Packed C00, C10, C11, C20, C21, C22, C30, C31, C32, C33.
    const double C[10] = {1.0, 0.1, 2.0, 0.2, 0.3, 3.0, 0.0, 0.0, 0.0, 4.0};
    double out[10];
    // Element (i, j) with j <= i sits at i * (i + 1) / 2 + j, in the order north, east, up on
    // output. The diagonal is therefore at 0, 2, 5 and 9, and the fourth variance passes
    // unchanged.
    CovarianceGeocentricToLocal(origin, C, out);
    EXPECT_NEAR(out[0], 3.0, 1e-15);   // north = Z
    EXPECT_NEAR(out[2], 2.0, 1e-15);   // east = Y
    EXPECT_NEAR(out[5], 1.0, 1e-15);   // up = X
    EXPECT_NEAR(out[1], 0.3, 1e-15);   // east-north = YZ
    EXPECT_NEAR(out[3], 0.2, 1e-15);   // up-north = XZ
    EXPECT_NEAR(out[4], 0.1, 1e-15);   // up-east = XY
    EXPECT_NEAR(out[9], 4.0, 1e-15);

    // The variance form is the diagonal of the full rotation of a diagonal
    // covariance, anywhere.
    const CGeographicPoint somewhere(0.9, -2.1, 10.0);
    const double var[3] = {1.5, 2.5, 0.7};
    const double diagonal[10] = {var[0], 0, var[1], 0, 0, var[2], 0, 0, 0, 1.0};
    double full[10];
    CovarianceGeocentricToLocal(somewhere, diagonal, full);
    double neu[3];
    // This form takes and returns variances only, so it drops the correlations that the rotation
    // creates; neu matches full at 0, 2 and 5.
    VarianceGeocentricToLocal(somewhere, var, neu);
    EXPECT_NEAR(neu[0], full[0], 1e-14);
    EXPECT_NEAR(neu[1], full[2], 1e-14);
    EXPECT_NEAR(neu[2], full[5], 1e-14);

    double untouched[1] = {8.0};
    // With size 0 neither null input may be read, and the output must keep its 8.0.
    PropagatePackedCovariance(0, nullptr, nullptr, untouched);
    EXPECT_EQ(untouched[0], 8.0);
}

}  // namespace
