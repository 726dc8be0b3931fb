// The Norway offshore transformations: the North Sea shift, the latitude
// bands of the 1991 and 2001 schemes, continuity of the 1991 blend, the
// definition's operations and their round trips, and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/operations/norway_offshore_operation.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
// Checks the offshore schemes against paths rebuilt here from their parts. The helpers produce
// geocentric vertices on the International ellipsoid, run single transforms, and chain them into
// the polynomial and the northern path; the tests then ask which path a variant follows at a given
// latitude by measuring the distance between results. Later tests go through the definition
// object, which creates an operation, and check that forward followed by reverse leads back to the
// start.
const ellipsoid kIntl(6378388.0, 297.0);

// Takes degrees and metres, so the tests can name a latitude band directly; the transforms
// themselves are fed geocentric metres.
vertex geocentric(double lon, double lat, double h = 0.0)
{
    vertex out;
    return geographic_to_geocentric(kIntl).apply(out, {lon * kDeg, lat * kDeg, h});
}

vertex run(const transform& t, const vertex& v)
{
    vertex out;
    return t.apply(out, v);
}

double distance(const vertex& a, const vertex& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The polynomial path and the northern Helmert path of the 1991 scheme.
vertex polynomial_path(const vertex& x)
{
    // The shift works on angles, so the vertex goes to geographic coordinates and back before the
    // main Helmert step.
    vertex g;
    geocentric_to_geographic(kIntl).apply(g, x);
    return run(norway_helmert_main(), run(geographic_to_geocentric(kIntl), norway_offshore_base::north_sea_shift(g, true)));
}

vertex north_path(const vertex& x)
{
    // The northern step comes first and its result goes through the same main step that ends the
    // polynomial path. The two paths thus differ only in what precedes the main step.
    return run(norway_helmert_main(), run(norway_helmert_north_1991(), x));
}

TEST(NorthSeaShift, AtTheEvaluationPointAndTheWorkedExample)
{
    const vertex at55 = norway_offshore_base::north_sea_shift({0.0, 55.0 * kDeg, 7.0}, true);
    EXPECT_NEAR(at55.y / kDeg - 55.0, -5.56098e-6, 1e-12);
    EXPECT_NEAR(at55.x / kDeg, 1.48944e-5, 1e-12);
    // The shift changes only the angles; the height has to come through untouched.
    EXPECT_EQ(at55.z, 7.0);
    const double lat = 52.0 + 30.5 / 60.0;
    const vertex ex = norway_offshore_base::north_sea_shift({2.0 * kDeg, lat * kDeg, 0}, true);
    // The tolerance of 5e-12 is half a unit in the last printed digit of 3.12958e-06, so the
    // result must agree in all six digits.
    EXPECT_NEAR(ex.y / kDeg - lat, -3.12958e-06, 0.000005e-06);
    EXPECT_NEAR(ex.x / kDeg - 2.0, 9.80126e-06, 0.000005e-06);
    // With false the correction changes sign but is still evaluated at the given position. The
    // input here is the same as above, not the shifted point.
    const vertex back = norway_offshore_base::north_sea_shift({2.0 * kDeg, lat * kDeg, 0}, false);
    EXPECT_NEAR(back.y / kDeg - lat, 3.12958e-06, 0.000005e-06);
}

TEST(NorwayOffshore1991, BandsAndBlend)
{
    // Variant 0 switches and blends by latitude, variant 1 keeps to the polynomial everywhere.
    const norway_offshore_1991 interpolation(0), polynomial_only(1);
    // Variant 1 takes the polynomial also far north.
    const vertex north = geocentric(5.0, 70.0);
    EXPECT_LT(distance(run(polynomial_only, north), polynomial_path(north)), 1e-6);
    // This lower limit shows that the match on the northern path below is not one that both paths
    // would give.
    EXPECT_GT(distance(run(interpolation, north), polynomial_path(north)), 1.0);
    EXPECT_LT(distance(run(interpolation, north), north_path(north)), 1e-6);
    // Just below 62° the polynomial, just above 65° Helmert north.
    const vertex low = geocentric(3.0, 62.0 - 1e-9);
    EXPECT_LT(distance(run(interpolation, low), polynomial_path(low)), 1e-6);
    const vertex high = geocentric(3.0, 65.0 + 1e-9);
    EXPECT_LT(distance(run(interpolation, high), north_path(high)), 1e-6);
    // The two paths differ by metres, so the band choice is visible.
    EXPECT_GT(distance(polynomial_path(low), north_path(low)), 1.0);
    // At 63.5° the blend with t = 0.5 of the two path results at the
    // bounds, in International 1924 geographic coordinates.
    const vertex x = geocentric(3.0, 63.5, 10.0);
    vertex g;
    geocentric_to_geographic(kIntl).apply(g, x);
    // The polynomial is evaluated at latitude 62°, not at the point's own 63.5°; longitude and
    // height stay those of the point.
    const vertex p = norway_offshore_base::north_sea_shift({g.x, norway_offshore_base::latitude_62, g.z}, true);
    vertex q;
    // The other end of the blend is taken at 65° and brought back to angles, because the
    // interpolation runs in geographic coordinates.
    geocentric_to_geographic(kIntl).apply(
        q, run(norway_helmert_north_1991(),
               run(geographic_to_geocentric(kIntl), {g.x, norway_offshore_base::latitude_65, g.z})));
    // Here t = (63.5 − 62) / 3 = 0.5, in radians above and below the line.
    const double t = (g.y - norway_offshore_base::latitude_62) / norway_offshore_base::blend_width;
    EXPECT_NEAR(t, 0.5, 1e-9);
    const vertex b{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)};
    // The main step follows the blend once, since it is common to both paths.
    const vertex expected = run(norway_helmert_main(), run(geographic_to_geocentric(kIntl), b));
    EXPECT_LT(distance(run(interpolation, x), expected), 1e-6);
}

TEST(NorwayOffshore1991, NoJumpAcrossTheBounds)
{
    const norway_offshore_1991 interpolation(0);
    const reverse_norway_offshore_1991 reverse(0);
    for (double bound : {62.0, 65.0}) {
        const double step = 1e-7;
        // The two points are 2e-7° apart, about 2 cm on the ground. The limit of 5 cm allows for
        // that distance but not for a switch between paths that differ by metres.
        const vertex below = run(interpolation, geocentric(4.0, bound - step));
        const vertex above = run(interpolation, geocentric(4.0, bound + step));
        EXPECT_LT(distance(below, above), 0.05) << bound;
        const vertex rb = run(reverse, geocentric(4.0, bound - step));
        const vertex ra = run(reverse, geocentric(4.0, bound + step));
        EXPECT_LT(distance(rb, ra), 0.05) << bound;
    }
}

TEST(NorwayOffshore2001, BandsByVariant)
{
    const norway_offshore_2001 recommendation(2), approximation(3);
    // Latitude 62.5° lies inside the blend of the 1991 scheme, yet both 2001 variants must give
    // the plain northern Helmert result here.
    const vertex north = geocentric(5.0, 62.5);
    EXPECT_LT(distance(run(recommendation, north), run(norway_helmert_north_2001(), north)), 1e-9);
    EXPECT_LT(distance(run(approximation, north), run(norway_helmert_north_2001(), north)), 1e-9);
    const vertex south = geocentric(5.0, 61.9);
    // South of 62° the variants part: 3 uses a single Helmert step, 2 the polynomial. The looser
    // 1e-6 goes with the longer path through angles and back.
    EXPECT_LT(distance(run(approximation, south), run(norway_helmert_approximation(), south)), 1e-9);
    EXPECT_LT(distance(run(recommendation, south), polynomial_path(south)), 1e-6);
}

TEST(NorwayOffshoreTransformation, DefinitionCreatesTheSchemeOperation)
{
    struct row {
        int variant;
        const char* name;
        bool is_2001;
    };
    // Variants 5 and −1 have no name of their own but still create an operation, 5 of the 2001
    // class and −1 not.
    for (const row& r : {row{0, "Norway Offshore Interpolation", false}, row{1, "Norway North Sea Polynomial", false},
                         row{2, "Norway Offshore Recommendation", true}, row{3, "Norway Offshore Approximation", true},
                         row{5, "unknown transformation", true}, row{-1, "unknown transformation", false}}) {
        const norway_offshore_transformation def(r.variant);
        EXPECT_EQ(def.epsg_name(), r.name);
        EXPECT_EQ(def.epsg_code(), -1);
        EXPECT_EQ(def.operation_type(), 14);
        // The definition offers no single transform, so a caller has to go through
        // create_operation.
        EXPECT_EQ(def.create_transform(), nullptr);
        const auto op = def.create_operation();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->type(), 14);
        EXPECT_EQ(dynamic_cast<norway_offshore_operation_2001*>(op.get()) != nullptr, r.is_2001) << r.variant;
    }
}

TEST(NorwayOffshoreOperation, RoundTripsInEveryBand)
{
    for (int variant : {0, 1, 2, 3, 5}) {
        const auto op = norway_offshore_transformation(variant).create_operation();
        // The latitudes cover the polynomial band, the bound itself, two places within the 1991
        // blend and the area north of it.
        for (double lat : {56.0, 62.0, 63.5, 64.9, 66.0, 71.0}) {
            const vertex start = geocentric(3.0, lat, 50.0);
            const vertex there = op->forward(coordinate_point("", kind_geocentric_metres, start)).position();
            // Without this check an operation that returned its input unchanged would pass the
            // round trip.
            EXPECT_GT(distance(there, start), 1.0);
            const vertex back = op->reverse(coordinate_point("", kind_geocentric_metres, there)).position();
            EXPECT_LT(distance(back, start), 0.01) << variant << " at " << lat;
        }
    }
}

TEST(NorwayOffshoreOperation, ForwardAppliesTheReverseClass)
{
    const auto op = norway_offshore_transformation(0).create_operation();
    const vertex start = geocentric(3.0, 58.0);
    // The operation's forward gives the result of the reverse transform class of the same variant.
    // Whoever swaps one for the other has to turn the direction too; the comparison is exact, so
    // even a small difference shows.
    EXPECT_EQ(op->forward(coordinate_point("", kind_geocentric_metres, start)).position(),
              run(reverse_norway_offshore_1991(0), start));
}

TEST(NorwayOffshoreTransforms, CopiesAndTwinsHoldTheSameMatrices)
{
    const norway_offshore_2001 forward(2);
    const auto copy = forward.clone();
    // The cast is unchecked and relies on clone returning the same class as the object it was
    // called on.
    const auto& typed = static_cast<const norway_offshore_2001&>(*copy);
    EXPECT_EQ(typed.variant(), 2);
    const vertex p{3.0e6, 3.0e5, 5.5e6};
    EXPECT_EQ(run(typed.helmert_north(), p), run(forward.helmert_north(), p));
    const reverse_norway_offshore_2001 twin(forward);
    // The twin is built from the forward object but holds the main matrix inverted, so applying
    // one after the other must lead back to p. The product is rounded, hence a tolerance instead
    // of equality.
    EXPECT_LT(distance(run(twin.helmert_main(), run(forward.helmert_main(), p)), p), 1e-6);
    EXPECT_EQ(forward.inverse()->tag(), make_tag("rno1"));
    // The EPSG code changes sign with the direction, and inverting the reverse class gives the
    // positive one.
    EXPECT_EQ(reverse_norway_offshore_1991(1).inverse()->epsg_code(), 9620);
    EXPECT_EQ(reverse_norway_offshore_1991(1).epsg_code(), -9620);
}

}  // namespace
}  // namespace Zav::geo2
