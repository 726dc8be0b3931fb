// Geographic offsets and the Molodensky formulas: codes, identity, reversal,
// the two-pass mean, the polar refusal, the EPSG worked examples of the
// offsets, the abridged formula and the geocentric chain they approximate,
// and the operation (also for a geocentric point).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sqlite3.h>

#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/molodensky.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transformation_geographic.h"
#include "tests/geo2/engine/operations/fakes.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

// One arc-second in radians, about 4.848e-6. Positions in these tests are radians, with longitude
// in x, latitude in y and height in z.
constexpr double kSec = std::numbers::pi / 180.0 / 3600.0;
// Each ellipsoid is given by its semi-major axis in metres and its inverse flattening.
const datum_ellipsoid kWgs84("WGS 84", 6378137.0, 298.257223563);
const datum_ellipsoid kIntl("International 1924", 6378388.0, 297.0);
const datum_ellipsoid kAiry("Airy 1830", 6377563.396, 299.3249646);

// Degrees, minutes and seconds are summed as seconds first: 38°08'30.705" is 137310.705 seconds.
// The parts are simply added, so a negative angle needs the minus sign on every part.
double dms(double d, double m, double s)
{
    return (d * 3600.0 + m * 60.0 + s) * kSec;
}

using test::example_of;

vertex run(const transform& t, const vertex& v)
{
    vertex out;
    return t.apply(out, v);
}

TEST(TransformationGeographic, ZeroOffsetsAreAnIdentityStillCoded9619)
{
    // No offset at all makes the transform a plain identity, yet the definition still reports
    // itself as the two-dimensional offset method.
    const transformation_geographic zero(vertex{0, 0, 0});
    EXPECT_TRUE(zero.is_identity());
    EXPECT_EQ(zero.create_transform()->type_descriptor(), typeid(identity));
    EXPECT_EQ(zero.epsg_code(), 9619);
    EXPECT_EQ(zero.epsg_name(), "Geographic2D Offsets");
    EXPECT_EQ(zero.operation_type(), 7);
}

TEST(TransformationGeographic, TinyHeightOffsetCodesDifferBetweenDefinitionAndTransform)
{
    // The definition treats a height offset of 1e-17 as none and reports the 2D code, while the
    // transform built from it counts any such height and reports the 3D code. Code that compares
    // the two must allow for this.
    const transformation_geographic tiny(vertex{1e-6, 0, 1e-17});
    EXPECT_EQ(tiny.epsg_code(), 9619);
    const auto t = tiny.create_transform();
    EXPECT_EQ(t->epsg_code(), 9660);
    EXPECT_EQ(t->name(), "Geographic3D Offsets");
    EXPECT_EQ(t->tag(), make_tag("goff"));
}

TEST(TransformationGeographic, CodesByVariant)
{
    // The first flag selects the abridged formula (9605 instead of 9604) and the second asks for
    // two passes. The pass count shows in variant() but not in the EPSG code.
    EXPECT_EQ(transformation_geographic(kAiry, kWgs84, {1, 2, 3}, false, false).epsg_code(), 9604);
    EXPECT_EQ(transformation_geographic(kAiry, kWgs84, {1, 2, 3}, true, false).epsg_code(), 9605);
    const transformation_geographic two(kAiry, kWgs84, {1, 2, 3}, true, true);
    EXPECT_EQ(two.variant(), 3);
    EXPECT_EQ(two.epsg_name(), "Abridged Molodensky");
    EXPECT_TRUE(static_cast<const molodensky_abridged&>(*two.create_transform()).iterative());
    transformation_geographic other(kAiry, kWgs84, {1, 2, 3}, false, false);
    // An unknown variant is accepted by the setter and shows up only as code -1 with the fallback
    // name.
    other.set_variant(9, false);
    EXPECT_EQ(other.epsg_code(), -1);
    EXPECT_EQ(other.epsg_name(), "unknown transformation");
}

TEST(TransformationGeographic, ReverseSwapsEllipsoidsAndNegatesTranslations)
{
    transformation_geographic def(kAiry, kWgs84, {1, 2, 3}, false, false);
    // reverse() alters the definition itself, so a transform created afterwards runs from WGS 84
    // to Airy.
    def.reverse();
    EXPECT_EQ(def.offsets(), (vertex{-1, -2, -3}));
    const auto t = def.create_transform();
    const auto& m = static_cast<const molodensky&>(*t);
    // da is target minus source. After the swap that is 6377563.396 - 6378137 = -573.604 metres.
    EXPECT_EQ(m.da(), kAiry.semi_major_axis() - kWgs84.semi_major_axis());
    EXPECT_EQ(m.tag(), make_tag("fsmo"));
}

TEST(Molodensky, EqualEllipsoidsAndNoTranslationChangeNothing)
{
    const molodensky m(kIntl, kIntl, {0, 0, 0});
    EXPECT_TRUE(m.is_zero());
    const vertex v{0.3, 0.9, 123.0};
    // The comparison is exact: with nothing to change, not even rounding may touch the
    // coordinates.
    EXPECT_EQ(run(m, v), v);
}

TEST(Molodensky, TwoPassesGiveTheMeanOfTheOnePassResults)
{
    const vertex t{371, -112, 434};
    const vertex v{-2.0 * std::numbers::pi / 180, 52.0 * std::numbers::pi / 180, 100};
    // Both transforms share every parameter except the last flag, so any difference between their
    // results comes from the second pass.
    const molodensky_abridged one(kAiry, kWgs84, t, false), two(kAiry, kWgs84, t, true);
    const vertex first = run(one, v);
    const vertex both = run(two, v);
    // The second pass recomputed by hand at the first estimate with the
    // target ellipsoid; the two-pass result is the mean of both passes.
    const double phim = first.y, lambdam = first.x;
    const double a2 = kWgs84.semi_major_axis(), e2 = kWgs84.eccentricity_squared();
    const double s = std::sin(phim), c = std::cos(phim);
    const double w = std::sqrt(1 - e2 * s * s);
    // The two radii of curvature at the first estimate: m2 along the meridian turns a northward
    // shift into latitude, and n2 across it, times cos φ, turns an eastward shift into longitude.
    const double m2 = a2 * (1 - e2) / (w * w * w), n2 = a2 / w;
    const double da = two.da(), df = two.df();
    // The flattening and axis terms are formed with the target ellipsoid, unlike the first pass,
    // and serve both the latitude and the height shift.
    const double k = a2 * df + kWgs84.flattening() * da;
    const double q2 = t.x * std::cos(lambdam) + t.y * std::sin(lambdam);
    const double dphi2 = (t.z * c - q2 * s + 2 * c * s * k) / m2;
    const double dlam2 = -(t.x * std::sin(lambdam) - t.y * std::cos(lambdam)) / (n2 * c);
    const double dh2 = s * s * k + t.z * s + q2 * c - da;
    const double f = two.arc_factor();
    // Dividing by f recovers the raw shift of the first pass, so that it can be averaged with the
    // raw shift of the second and scaled once. Leaving the division out would apply the factor
    // twice to half of the result.
    EXPECT_NEAR(both.y, v.y + f * 0.5 * ((first.y - v.y) / f + dphi2), 1e-15);
    EXPECT_NEAR(both.x, v.x + f * 0.5 * ((first.x - v.x) / f + dlam2), 1e-15);
    // Heights are in metres and carry no arc factor, so the two shifts are averaged directly.
    EXPECT_NEAR(both.z, v.z + 0.5 * ((first.z - v.z) + dh2), 1e-9);
    EXPECT_EQ(two.arc_factor(), 1.0000000000039173);
}

TEST(Molodensky, PolesHaveNoResult)
{
    const molodensky full(kAiry, kWgs84, {371, -112, 434});
    const molodensky_abridged abridged(kAiry, kWgs84, {371, -112, 434}, true);
    const double half_pi = std::numbers::pi / 2;
    // The longitude shift is divided by cos φ, which vanishes at the poles. Latitudes within 1e-5
    // radians of a pole are refused as well, while 3e-5 away a finite result is still expected.
    for (double phi : {half_pi, half_pi - 1e-5, -half_pi}) {
        EXPECT_THROW(run(full, {0.1, phi, 0}), undefined_result) << phi;
        EXPECT_THROW(run(abridged, {0.1, phi, 0}), undefined_result) << phi;
    }
    const vertex near = run(full, {0.1, half_pi - 3e-5, 0});
    EXPECT_TRUE(std::isfinite(near.x) && std::isfinite(near.y) && std::isfinite(near.z));
    try {
        run(full, {0.1, half_pi, 5});
        FAIL();
    } catch (const undefined_result& e) {
        // The exception carries the input point unchanged, height included, so a caller can report
        // which position failed.
        EXPECT_EQ(e.position(), (vertex{0.1, half_pi, 5}));
    }
}

TEST(GeographicWorkedExamples, Offsets9619BothWays)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 9619);
    // Checking the text of the example first ensures that the numbers typed in below are those of
    // the database in use. If the record differs, the test stops here and not at a puzzling
    // coordinate.
    ASSERT_NE(example.find("38°08'30.705\"N"), std::string::npos) << example;
    // The offsets are longitude first, then latitude: 16.235 + 0.28 = 16.515 seconds and 36.565 -
    // 5.86 = 30.705 seconds.
    const transformation_geographic def(vertex{0.28 * kSec, -5.86 * kSec, 0});
    const auto op = def.create_operation();
    const vertex greek{dms(23, 48, 16.235), dms(38, 8, 36.565), 0};
    const vertex ggrs{dms(23, 48, 16.515), dms(38, 8, 30.705), 0};
    const vertex forward = op->forward(coordinate_point("", kind_geographic_radians, greek)).position();
    // A thousandth of an arc-second is about 3 cm on the ground and matches the three decimals of
    // the published seconds.
    EXPECT_NEAR(forward.x, ggrs.x, 0.001 * kSec);
    EXPECT_NEAR(forward.y, ggrs.y, 0.001 * kSec);
    const vertex back = op->reverse(coordinate_point("", kind_geographic_radians, ggrs)).position();
    EXPECT_NEAR(back.x, greek.x, 0.001 * kSec);
    EXPECT_NEAR(back.y, greek.y, 0.001 * kSec);
}

TEST(GeographicWorkedExamples, AbridgedMolodensky9605)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 9605);
    ASSERT_NE(example.find("53°48'36.563\"N"), std::string::npos) << example;
    ASSERT_NE(example.find("h_t  = 28.091 m"), std::string::npos);
    // The ellipsoids go in as source, then target. Swapping them would flip the signs of da and df
    // and spoil the height first, since the semi-major axes differ by 251 metres.
    const transformation_geographic def(kWgs84, kIntl, {84.87, 96.49, 116.95}, true, false);
    const vertex out = run(*def.create_transform(), {dms(2, 7, 46.38), dms(53, 48, 33.82), 73.0});
    EXPECT_NEAR(out.y, dms(53, 48, 36.563), 0.001 * kSec);
    EXPECT_NEAR(out.x, dms(2, 7, 51.477), 0.001 * kSec);
    EXPECT_NEAR(out.z, 28.091, 0.001);
}

TEST(GeographicWorkedExamples, FullMolodenskyMatchesTheGeocentricChain9602)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 9602);
    ASSERT_NE(example.find("53 deg 48 min 36.565 sec N"), std::string::npos) << example;
    ASSERT_NE(example.find("height 28.02 m"), std::string::npos);
    const transformation_geographic def(kWgs84, kIntl, {84.87, 96.49, 116.95}, false, false);
    const auto t = def.create_transform();
    const vertex start{dms(2, 7, 46.38), dms(53, 48, 33.82), 73.0};
    const vertex out = run(*t, start);
    EXPECT_NEAR(out.y, dms(53, 48, 36.565), 0.001 * kSec);
    EXPECT_NEAR(out.x, dms(2, 7, 51.477), 0.001 * kSec);
    // The published geocentric result gives the height to two decimals only, so the tolerance is 1
    // cm here and not 1 mm as in the abridged example.
    EXPECT_NEAR(out.z, 28.02, 0.01);
    // The Molodensky formulas are approximations, and running them with swapped ellipsoids does
    // not undo them exactly. The way back is therefore held to the same tolerances as the way out.
    const vertex back = run(*t->inverse(), out);
    EXPECT_NEAR(back.y, start.y, 0.001 * kSec);
    EXPECT_NEAR(back.x, start.x, 0.001 * kSec);
    EXPECT_NEAR(back.z, start.z, 0.01);
}

TEST(TransformationGeoOperation, MissingTransformIsInvalid)
{
    // An operation built from names alone has no transform in either direction, and using it must
    // raise an error instead of passing the point through.
    transformation_geo_operation bare(operation_transformation_geo, "A", "B");
    EXPECT_THROW(bare.forward(coordinate_point("A", kind_geographic_radians, {0.1, 0.2, 0})),
                 invalid_transformation);
    EXPECT_THROW(bare.reverse(coordinate_point("B", kind_geographic_radians, {0.1, 0.2, 0})),
                 invalid_transformation);
    // Given only the forward transform, the operation also has one for the reverse direction.
    // After release() it is back in the state of the bare operation above.
    transformation_geo_operation held(std::make_unique<geographic_offset>(vertex{1, 2, 3}));
    EXPECT_NE(held.reverse_transform(), nullptr);
    held.release();
    EXPECT_THROW(held.forward(coordinate_point("", kind_geographic_radians, {0.1, 0.2, 0})), invalid_transformation);
}

TEST(TransformationGeoOperation, CloneCarriesTheTransforms)
{
    const transformation_geographic def(kWgs84, kIntl, {84.87, 96.49, 116.95}, true, true);
    const auto op = def.create_operation();
    const auto copy = op->clone();
    const vertex v{0.03, 0.9, 10};
    // The comparison is exact because both operations must run the same formula with the same
    // parameters, the second pass included.
    EXPECT_EQ(op->forward(coordinate_point("", kind_geographic_radians, v)).position(),
              copy->forward(coordinate_point("", kind_geographic_radians, v)).position());
}

TEST(TransformationGeoOperation, GeocentricPointGoesThroughItsDatumsGeographicPoint)
{
    geodetic_datum_operation datum(ellipsoid(6378137, 298.257223563), "", prime_meridian(0));
    // The index 2 ties the pieces together: the datum operation, the point and the operation under
    // test all carry it, and the owner is where the datum operation is found.
    datum.set_index(2);
    test::fake_owner owner;
    owner.operations.push_back(&datum);
    const vertex geographic{0.03, 0.9, 10};
    // The datum operation now holds a geographic point of its own, which the operation under test
    // is expected to fetch.
    datum.set_point(coordinate_point("", 2, kind_geographic_radians, geographic));

    auto op = transformation_geographic(kWgs84, kIntl, {84.87, 96.49, 116.95}, true, false).create_operation();
    op->set_index(2);
    op->set_owner(&owner);
    // The geocentric coordinates 1, 2, 3 are unrelated to the stored geographic point. The result
    // can match only if the operation takes the position from the datum operation and does not
    // convert the coordinates it is given.
    const coordinate_point out = op->apply(coordinate_point("", 2, kind_geocentric_metres, {1, 2, 3}));
    const vertex expected = run(*transformation_geographic(kWgs84, kIntl, {84.87, 96.49, 116.95}, true, false)
                                     .create_transform(),
                                geographic);
    EXPECT_EQ(out.position(), expected);
}

}  // namespace
}  // namespace Zav::geo2
