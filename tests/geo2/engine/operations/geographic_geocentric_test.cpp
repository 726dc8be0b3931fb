// Geographic ↔ geocentric conversion (EPSG 9602) and the longitude rotation
// (EPSG 9601): the special branches of the reverse, round trips, the
// alternative solutions, the EPSG worked example and the GIGS 5201 and 5208
// test files; the geographic domain both directions keep (refusals, and
// as a property over the globe and heights of ±1e7 m, answers that are the
// images of their inputs).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/geographic_domain.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/longitude_rotation.h"
#include "geo2/engine/operations/molodensky.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/support/test_data.h"

namespace {
using namespace Zav::geo2;
using Zav::geo2::test::gigs_file;

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// A right angle is 100 grads, so 200 make π; 2.5969213 grads come to about 0.0407923 rad.
constexpr double kGrad = std::numbers::pi / 200;

// Geographic vertices hold longitude in x and latitude in y, both in radians, and the height in
// metres in z. The result is what apply returns, and a refusal passes through to the caller as
// undefined_result.
vertex run(const transform& t, vertex in)
{
    vertex out;
    return t.apply(out, in);
}

class GeographicGeocentric : public ::testing::Test {
protected:
    // Must stay declared before the two transforms: members are initialised in order of
    // declaration, and both are built from it.
    const ellipsoid wgs84 = ellipsoid::wgs84();
    const geographic_to_geocentric to_geocentric{wgs84};
    const geocentric_to_geographic to_geographic{wgs84};
};

TEST_F(GeographicGeocentric, ClassConstants)
{
    EXPECT_EQ(to_geocentric.epsg_code(), 9602);
    // The reverse carries the forward's method code with its sign changed, and the two kinds swap
    // places between the directions.
    EXPECT_EQ(to_geographic.epsg_code(), -9602);
    EXPECT_EQ(to_geocentric.name(), "Geographic to Geocentric");
    EXPECT_EQ(to_geographic.name(), "Geocentric to Geographic");
    EXPECT_EQ(to_geocentric.tag(), 0x67746F63u);
    EXPECT_EQ(to_geographic.tag(), 0x63746F67u);
    EXPECT_EQ(to_geocentric.source_kind(), 0x0112);
    EXPECT_EQ(to_geocentric.target_kind(), 0x1011);
    EXPECT_EQ(to_geographic.source_kind(), 0x1011);
    EXPECT_EQ(to_geographic.target_kind(), 0x0112);
    // Compares the dynamic types, so an inverse or clone that came back as some other transform
    // would fail even if its numbers agreed.
    EXPECT_EQ(to_geocentric.inverse()->type_descriptor(), typeid(geocentric_to_geographic));
    EXPECT_EQ(to_geographic.inverse()->type_descriptor(), typeid(geographic_to_geocentric));
    EXPECT_EQ(to_geographic.clone()->type_descriptor(), typeid(geocentric_to_geographic));
    const longitude_rotation rotation(0.04);
    EXPECT_EQ(rotation.epsg_code(), 9601);
    EXPECT_EQ(rotation.name(), "Longitude Rotation");
    EXPECT_EQ(rotation.tag(), 0x6C6F6E67u);
    EXPECT_EQ(rotation.source_kind(), 0x0112);
    EXPECT_EQ(rotation.target_kind(), 0x0112);
}

TEST_F(GeographicGeocentric, EquatorOnGreenwichBothWaysExactly)
{
    // Exact comparison works here because sin 0 = 0 and cos 0 = 1 leave nothing to round: X is a
    // itself, and p − a on the way back is exactly 0.
    EXPECT_EQ(run(to_geocentric, vertex{0, 0, 0}), (vertex{6378137, 0, 0}));
    EXPECT_EQ(run(to_geographic, vertex{6378137, 0, 0}), (vertex{0, 0, 0}));
}

TEST_F(GeographicGeocentric, ReverseSpecialBranches)
{
    const double a = wgs84.semi_major_axis();
    const double b = wgs84.semi_minor_axis();
    struct Case {
        vertex in;
        vertex expected;
        const char* why;
    };
    // The thresholds are just under a millimetre on purpose. In the first row p = a·√13 ≈ 3.606a,
    // so h ≈ 2.606a. In the third, X and Y are 0.7 mm from the axis, and the longitude is set to 0
    // instead of the −π/4 that atan2 would give; h = 7000000 − b ≈ 643247.7 m.
    const Case cases[] = {
        {{2 * a, 3 * a, 0.0009}, {std::atan2(3 * a, 2 * a), 0, std::hypot(2 * a, 3 * a) - a},
         "|Z| < 1 mm far outside the earth: latitude 0"},
        {{100, 0, -0.0009}, {0, 0, 100 - a}, "|Z| < 1 mm deep inside: latitude 0, h = p − a"},
        {{0.0005, -0.0005, 7000000}, {0, std::numbers::pi / 2, 7000000 - b}, "on the axis, north"},
        {{0, 0, -6000000}, {0, -std::numbers::pi / 2, 6000000 - b}, "on the axis, south"},
    };
    for (const auto& c : cases) {
        const vertex out = run(to_geographic, c.in);
        EXPECT_EQ(out.x, c.expected.x) << c.why;
        EXPECT_EQ(out.y, c.expected.y) << c.why;
        // The height may differ by a few units in the last place, since p can be formed by another
        // route than the std::hypot of the expected value. The angles must match exactly.
        EXPECT_DOUBLE_EQ(out.z, c.expected.z) << c.why;
    }
}

// Positions no point of the Earth has as its geographic coordinates: each
// refused with the position handed in, NaN passed through as NaN.
TEST_F(GeographicGeocentric, ForwardRefusesWhatNamesNoPoint)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double a = wgs84.semi_major_axis();
    const double b = wgs84.semi_minor_axis();
    const double pole = std::numbers::pi / 2;
    struct Case {
        vertex in;
        const char* why;
    };
    // Each row breaks one rule: the latitude's range, the longitude bound, finiteness, or a height
    // that stays short of the centre. How deep the centre lies depends on the latitude: a at the
    // equator, b at the poles, so the last three rows sit on or just past that limit.
    const Case refused[] = {
        {{0.05, 90.5 * kRadiansPerDegree, 0}, "half a degree beyond the north pole"},
        {{0.05, -91 * kRadiansPerDegree, 0}, "a degree beyond the south pole"},
        {{0.05, std::numbers::pi, 0}, "a latitude of 180°"},
        {{0.05, 1e6 * kRadiansPerDegree, 0}, "a latitude of 1e6°, folded to −80° by the sine"},
        {{0.05, pole + 2 * kBeyondPole, 0}, "just past the pole's rounding"},
        {{1e17 * kRadiansPerDegree, 0.87, 0}, "a longitude of 1e17°: 16° between doubles"},
        {{1e300 * kRadiansPerDegree, 0.87, 0}, "a longitude of 1e300°"},
        {{std::nextafter(kLongitudeLimit, inf), 0.87, 0}, "the first longitude past the bound"},
        {{-std::nextafter(kLongitudeLimit, inf), 0.87, 0}, "and west"},
        {{inf, 0.87, 0}, "an infinite longitude"},
        {{0.05, -inf, 0}, "an infinite latitude"},
        {{0.05, 0.87, inf}, "an infinite height"},
        {{0.05, 0.87, -inf}, "a height of minus infinity"},
        {{0.05, 0.87, -1e7}, "10,000 km down: past the centre, the far side of the Earth"},
        {{0.05, 0, -a}, "the centre from the equator"},
        {{0.05, pole, -b}, "the centre from the north pole"},
        {{0.05, -pole, -b - 1}, "a metre past the centre from the south pole"},
    };
    for (const Case& c : refused) {
        try {
            // The failure is recorded when run returns normally. An exception of another type is
            // not caught here and fails the whole test.
            run(to_geocentric, c.in);
            ADD_FAILURE() << c.why << ": not refused";
        } catch (const undefined_result& e) {
            EXPECT_STREQ(e.what(), "geo2::error: result not defined") << c.why;
            // The exception carries the untouched input, not a reduced longitude or clamped
            // latitude. Plain equality works even for the infinite rows, as inf == inf.
            EXPECT_EQ(e.position(), c.in) << c.why << ": the position handed in";
        }
    }
    // The near side of each limit. The longitude bound and the pole's allowance are inclusive,
    // while the centre itself is not: one double above −a is already accepted.
    const Case accepted[] = {
        {{kLongitudeLimit, 0.87, 0}, "the longitude bound itself"},
        {{-kLongitudeLimit, 0.87, 0}, "and west"},
        {{0.05, pole + kBeyondPole, 0}, "the pole's rounding"},
        {{0.05, 0, std::nextafter(-a, 0.0)}, "the last double short of the centre from the equator"},
        {{0.05, pole, -b + 1e-6}, "a micrometre short of the centre from the pole"},
        {{0.05, 0.87, 1e7}, "10,000 km up"},
    };
    for (const Case& c : accepted) {
        const vertex out = run(to_geocentric, c.in);
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z)) << c.why;
    }
    // Whole turns come off the bound's longitude to within 1e-10 rad.
    const double turns = std::round(kLongitudeLimit / (2 * std::numbers::pi));
    const double reduced = kLongitudeLimit - turns * 2 * std::numbers::pi;
    const vertex far = run(to_geocentric, {kLongitudeLimit, 0.87, 0});
    const vertex near = run(to_geocentric, {reduced, 0.87, 0});
    // 1e-10·a is about 0.64 mm on the ground.
    EXPECT_LT(std::hypot(far.x - near.x, far.y - near.y), 1e-10 * a);
}

// One longitude bound for the projections and the conversions: both take
// the zone's meridian by as many whole turns as fit within the bound, and
// refuse the next double beyond it.
TEST_F(GeographicGeocentric, OneLongitudeBoundForProjectionsAndConversions)
{
    // Central meridian 3°, so the longitudes tried below lie on the projection's own axis once
    // whole turns are taken off, where nothing but the bound can refuse them.
    const transverse_mercator utm31(datum_ellipsoid(), vertex{3 * kRadiansPerDegree, 0, 0}, vertex{500000, 0, 0},
                                    0.9996);
    const double inf = std::numeric_limits<double>::infinity();
    // The casts give both pointers one type, which the braced list needs before a loop can run
    // over it.
    for (const transform* t : {static_cast<const transform*>(&utm31), static_cast<const transform*>(&to_geocentric)}) {
        SCOPED_TRACE(t->name());
        for (const double sign : {1.0, -1.0}) {
            // Rounding down keeps the turns themselves inside the bound. Going east, the 3° of the
            // meridian must also fit into what is left over.
            const double turns = std::floor(kLongitudeLimit / (2 * std::numbers::pi));
            EXPECT_NO_THROW(run(*t, {3 * kRadiansPerDegree + sign * turns * 2 * std::numbers::pi, 0.87, 0}));
            // The step to the next double is taken on the positive bound and then given its sign,
            // so it leads outward on both sides.
            EXPECT_THROW(run(*t, {sign * std::nextafter(kLongitudeLimit, inf), 0.87, 0}), undefined_result);
            EXPECT_THROW(run(*t, {sign * 1e17 * kRadiansPerDegree, 0.87, 0}), undefined_result);
        }
    }
}

TEST_F(GeographicGeocentric, MissingPositionsStayMissing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN anywhere wins over what would be refused.
    for (const vertex& in : {vertex{nan, 0.87, 0}, vertex{0.05, nan, 0}, vertex{0.05, 0.87, nan},
                             vertex{inf, nan, 0}, vertex{nan, 4.0, 0}, vertex{0.05, 0.87, nan}}) {
        const vertex out = run(to_geocentric, in);
        EXPECT_TRUE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z));
    }
    // The last row has X = Y = 0 and would look like a point on the axis, so the NaN in Z must
    // survive the special branches too.
    for (const vertex& in : {vertex{nan, 0, 0}, vertex{inf, nan, 0}, vertex{0, 0, nan}}) {
        const vertex out = run(to_geographic, in);
        EXPECT_TRUE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z));
    }
}

TEST_F(GeographicGeocentric, ReverseRefusesWhatNoPointAnswers)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        vertex in;
        const char* why;
    };
    // At 1e-12 m from the centre, h = 1e-12 − a. Doubles near 6.4e6 are about 1e-9 apart, so h
    // becomes −a, a height the forward refuses. In the last row, squaring 1e300 passes the largest
    // double, about 1.8e308.
    const Case refused[] = {
        {{0, 0, 0}, "the centre: every direction, no height of its own"},
        {{1e-12, 0, 0}, "a picometre from it: h rounds to −a"},
        {{inf, 0, 7e6}, "an infinite X"},
        {{0, -inf, 7e6}, "an infinite Y"},
        {{1e5, 0, inf}, "an infinite Z"},
        {{1e300, 1e300, 0}, "so far out that p overflows"},
    };
    for (const Case& c : refused) {
        try {
            run(to_geographic, c.in);
            ADD_FAILURE() << c.why << ": not refused";
        } catch (const undefined_result& e) {
            EXPECT_STREQ(e.what(), "geo2::error: result not defined") << c.why;
            EXPECT_EQ(e.position(), c.in) << c.why << ": the position handed in";
        }
    }
}

// Over the whole globe, heights from −1e7 m to 1e7 m: a forward answer is
// refused exactly when the height reaches the centre, and otherwise the
// reverse of it is the input again (longitudes by whole turns).
TEST_F(GeographicGeocentric, ForwardAnswersAreImagesOverTheGlobe)
{
    for (const ellipsoid& figure : {wgs84, ellipsoid(6378388, 297), ellipsoid(6371000, 0)}) {
        const geographic_to_geocentric forward(figure);
        const geocentric_to_geographic reverse(figure);
        // A fixed seed, set again for each figure, gives every ellipsoid the same inputs and makes
        // a failure repeatable.
        std::mt19937_64 random(9602);
        std::uniform_real_distribution<double> lon(-20, 20), lat(-std::numbers::pi / 2, std::numbers::pi / 2),
            h(-1e7, 1e7);
        int refused = 0, kept = 0;
        for (int i = 0; i < 200000; ++i) {
            // Every fiftieth point is put exactly on a pole, with the sign of the drawn latitude,
            // and every third height is scaled down to ±10 km so that ordinary heights are well
            // covered. Braces evaluate from left to right, which keeps the order of the random
            // draws fixed.
            const vertex in{lon(random), i % 50 == 0 ? std::copysign(std::numbers::pi / 2, lat(random)) : lat(random),
                            i % 3 == 0 ? h(random) / 1000 : h(random)};
            const double s = std::sin(in.y);
            const double w = std::sqrt(1 - figure.eccentricity_squared() * s * s);
            // On WGS 84 this runs from 6378137 m at the equator to about 6356752.3 m at the poles.
            // A height of −depth or lower has reached the centre.
            const double depth = figure.semi_major_axis() * w;  // to the plane through the centre
            vertex xyz;
            try {
                xyz = run(forward, in);
            } catch (const undefined_result&) {
                ++refused;
                // The factor of 1e-15 leaves a few nanometres for rounding in depth, so a point
                // right on the limit may fall either way. The check of kept points below has the
                // same slack on the other side.
                EXPECT_LE(in.z, -depth * (1 - 1e-15)) << "refused at a height short of the centre " << in.z;
                continue;
            }
            ++kept;
            ASSERT_GT(in.z, -depth * (1 + 1e-15)) << "a height past the centre answered";
            vertex back;
            try {
                back = run(reverse, xyz);
            } catch (const undefined_result&) {
                // Near the centre the reverse may find no answer; never
                // farther than b/4 from it.
                EXPECT_LT(std::hypot(xyz.x, xyz.y, xyz.z), 0.25 * figure.semi_minor_axis());
                continue;
            }
            const vertex again = run(forward, back);
            // Compares geocentric points, not angles, because this holds even where angles say
            // little: at a pole any longitude gives the same point.
            EXPECT_LT(std::hypot(again.x - xyz.x, again.y - xyz.y, again.z - xyz.z), 0.001)
                << "(" << in.x << ", " << in.y << ", " << in.z << ")";
            // The input itself is expected back when the point is well clear of the centre, above
            // about −4768 km on WGS 84, and below about 86° of latitude, where longitude is still
            // well determined.
            if (in.z > -0.75 * figure.semi_minor_axis() && std::fabs(in.y) < 1.5) {
                // The inputs reach ±20 rad, more than three turns. A longitude of 20 comes back as
                // 20 − 6π ≈ 1.1504, and the remainder takes those turns off again.
                EXPECT_NEAR(std::remainder(back.x - in.x, 2 * std::numbers::pi), 0, 1e-9);
                EXPECT_NEAR(back.y, in.y, 1e-9);
                EXPECT_NEAR(back.z, in.z, 1e-3);
            }
        }
        // Guards against a run in which one branch is hardly tried. Two thirds of the heights span
        // ±1e7 m and roughly 18% of those reach the centre, so about 24000 of the 200000 points
        // are refused.
        EXPECT_GT(refused, 10000);
        EXPECT_GT(kept, 100000);
    }
}

// Geocentric points from the centre to 1e8 m out: the reverse answers a
// position whose forward is the point (within 1 mm), or refuses.
TEST_F(GeographicGeocentric, ReverseAnswersAreImagesOverSpace)
{
    std::mt19937_64 random(9603);
    // Three cubes: one wholly near the centre, its corners about 346 km out, one around the size
    // of the Earth, and one far out in space. In the first, a refusal is allowed for any point.
    for (double extent : {2e5, 7e6, 1e8}) {
        std::uniform_real_distribution<double> coordinate(-extent, extent);
        for (int i = 0; i < 100000; ++i) {
            const vertex in{coordinate(random), coordinate(random), coordinate(random)};
            vertex geo;
            try {
                geo = run(to_geographic, in);
            } catch (const undefined_result& e) {
                EXPECT_EQ(e.position(), in);
                // a/4 is about 1595 km; beyond it the reverse has to give an answer.
                EXPECT_LT(std::hypot(in.x, in.y, in.z), wgs84.semi_major_axis() / 4) << "refused far from the centre";
                continue;
            }
            // The forward would refuse a latitude past the pole, so a bad one is stopped here with
            // a plain message instead of an exception.
            ASSERT_LE(std::fabs(geo.y), std::numbers::pi / 2);
            const vertex back = run(to_geocentric, geo);
            EXPECT_LT(std::hypot(back.x - in.x, back.y - in.y, back.z - in.z), 0.001)
                << "(" << in.x << ", " << in.y << ", " << in.z << ")";
        }
    }
}

// Within metres of the polar axis the secant of the latitude is huge: a
// secant taken from the rounded latitude would carry that rounding into the
// height, metres of it a few millimetres from the axis. A point there (as a
// datum shift leaves it, not one made from a latitude) reverses to a
// position whose forward is the point.
TEST_F(GeographicGeocentric, ReverseAnswersAreImagesNearThePolarAxis)
{
    for (const double side : {1.0, -1.0})
        for (const double p : {0.002, 0.01, 0.1, 1.0, 10.0, 100.0})
            for (const double h : {0.0, 100.0, -1e4, 1e5})
                for (const double a : {0.3, 1.0, -2.5}) {
                    const vertex in{p * std::cos(a), p * std::sin(a), side * (wgs84.semi_minor_axis() + h)};
                    const vertex geo = run(to_geographic, in);
                    const vertex back = run(to_geocentric, geo);
                    EXPECT_LT(std::hypot(back.x - in.x, back.y - in.y, back.z - in.z), 0.001)
                        << p << " m from the axis, " << h << " m up";
                    // h is measured from the pole, not from the surface under the point, which
                    // lies p²/(2·6.4e6) lower: about 0.8 mm at p = 100 m. The centimetre allows
                    // for that.
                    EXPECT_NEAR(geo.z, h, 0.01);
                }
}

TEST_F(GeographicGeocentric, RoundTrip)
{
    const vertex start{0.1, 0.8, 100};
    const vertex back = run(to_geographic, run(to_geocentric, start));
    EXPECT_NEAR(back.x, start.x, kAngleTolerance);
    EXPECT_NEAR(back.y, start.y, kAngleTolerance);
    EXPECT_NEAR(back.z, start.z, kLengthTolerance);
}

TEST_F(GeographicGeocentric, AlternativesAgreeNearTheSurface)
{
    for (double lat = -89.0; lat <= 89.0; lat += 8.9) {
        for (double h : {-10000.0, -100.0, 0.0, 250.0, 10000.0}) {
            // Longitude follows latitude, from −62.3° to 62.3°, so Y takes both signs while X
            // stays positive.
            const vertex geo{0.7 * lat * kRadiansPerDegree, lat * kRadiansPerDegree, h};
            const vertex xyz = run(to_geocentric, geo);
            const vertex reference = run(to_geographic, xyz);
            vertex fixed, bowring, closed;
            // The three alternatives get the same geocentric point as apply and write into their
            // first argument, so each can be set against the one reference.
            to_geographic.apply_fixed_point(fixed, xyz);
            to_geographic.apply_bowring(bowring, xyz);
            to_geographic.apply_closed_form(closed, xyz);
            for (const vertex& alt : {fixed, bowring, closed}) {
                // Turned into ground distances, angles and height can share one limit of 1 mm.
                const auto d = test::ground_distance(wgs84, reference.x, reference.y, reference.z, alt.x, alt.y, alt.z);
                EXPECT_LT(d.largest(), 0.001) << "lat " << lat << " h " << h;
            }
            // Ties the reference back to the starting position; without this, four methods that
            // agreed on a wrong answer would pass.
            const auto d = test::ground_distance(wgs84, geo.x, geo.y, geo.z, reference.x, reference.y, reference.z);
            EXPECT_LT(d.largest(), 0.001) << "apply itself, lat " << lat << " h " << h;
        }
    }
}

TEST_F(GeographicGeocentric, NaNPropagatesWithoutATrap)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Z is checked because it depends on latitude and height but not on longitude.
    EXPECT_TRUE(std::isnan(run(to_geocentric, vertex{0.1, nan, 0}).z));
    // A NaN in X spoils the longitude and also p, the distance from the axis, and through p the
    // latitude.
    const vertex out = run(to_geographic, vertex{nan, 1000, 5000000});
    EXPECT_TRUE(std::isnan(out.x));
    EXPECT_TRUE(std::isnan(out.y));
    EXPECT_TRUE(std::isnan(run(to_geographic, vertex{1, 2, nan}).y));
}

TEST(LongitudeRotation, AddsWithoutWrapping)
{
    const longitude_rotation rotation(0.04);
    const vertex out = run(rotation, vertex{0.1, 0.8, 5});
    EXPECT_DOUBLE_EQ(out.x, 0.14);
    EXPECT_EQ(out.y, 0.8);
    EXPECT_EQ(out.z, 5.0);
    // 3.18 is past π ≈ 3.14159 and stays as it is, so callers that compare longitudes must allow
    // for whole turns themselves.
    EXPECT_DOUBLE_EQ(run(rotation, vertex{3.14, 0, 0}).x, 3.18) << "no wrap past π";
    const auto inverse = rotation.inverse();
    const vertex back = run(*inverse, out);
    EXPECT_DOUBLE_EQ(back.x, 0.1);
    EXPECT_EQ(back.y, 0.8);
    // The inverse is a rotation by the exact negative, whereas a round trip may lose the last
    // digits: 0.1 + 0.04 − 0.04 need not give 0.1 again, hence EXPECT_DOUBLE_EQ above.
    EXPECT_EQ(dynamic_cast<const longitude_rotation&>(*inverse).rotation_offset().x, -0.04);
}

// The other steps that take geographic positions keep the same domain.
TEST(GeographicSteps, RefuseWhatNamesNoPoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ellipsoid wgs84 = ellipsoid::wgs84();
    const ellipsoid international(6378388, 297);
    const longitude_rotation rotation(0.04);
    const geographic_offset offset(vertex{1e-5, -2e-5, 3});
    const molodensky full(wgs84, international, vertex{87, 98, 121});
    const molodensky_abridged abridged(wgs84, international, vertex{87, 98, 121});
    // Holds a reference, so the four transforms have to outlive the table. uses_height marks the
    // steps whose answer depends on the height and which must therefore refuse one past the
    // centre.
    struct Step {
        const transform& t;
        const char* name;
        bool uses_height;
    };
    const Step steps[] = {{rotation, "rotation", false},
                          {offset, "offset", false},
                          {full, "Molodensky", true},
                          {abridged, "abridged Molodensky", true}};
    // These rows hold for all four steps, including an infinite height for the two that do not
    // otherwise use it.
    const vertex refused[] = {{0.05, 91 * kRadiansPerDegree, 0}, {0.05, std::numbers::pi, 0},
                              {1e17 * kRadiansPerDegree, 0.87, 0}, {inf, 0.87, 0},
                              {0.05, 0.87, inf}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const vertex& in : refused) {
            EXPECT_THROW(run(step.t, in), undefined_result) << "(" << in.x << ", " << in.y << ", " << in.z << ")";
        }
        if (step.uses_height) {
            EXPECT_THROW(run(step.t, vertex{0.05, 0.87, -1e7}), undefined_result) << "past the centre";
        }
        // The bound itself is still valid input, even for the steps that then add to it and leave
        // a longitude beyond the bound.
        const vertex kept = run(step.t, vertex{kLongitudeLimit, 0.87, 0});
        EXPECT_TRUE(std::isfinite(kept.x));
        EXPECT_TRUE(std::isnan(run(step.t, vertex{nan, 0.87, 0}).x)) << "NaN passes through";
    }
}

// --- EPSG worked example ----------------------------------------------------

std::string method_example(sqlite3* db, int code)
{
    sqlite3_stmt* statement = nullptr;
    std::string example;
    if (sqlite3_prepare_v2(db, "SELECT example FROM epsg_coordoperationmethod WHERE coord_op_method_code = ?", -1,
                           &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, code);
        // The NULL test is needed because a std::string must not be built from a null pointer.
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
            example = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    // Comes after the copy into example, since the column's text lives no longer than the
    // statement. If preparing failed, statement is still null and finalizing it does nothing.
    sqlite3_finalize(statement);
    return example;
}

TEST(GeographicGeocentricEpsg, WorkedExampleOfMethod9602)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = method_example(db, 9602);
    ASSERT_FALSE(example.empty());

    // "latitude 53 deg 48 min 33.82 sec N", then the longitude, for WGS 84
    // and again for ED50; "XA = 3771 793.97m" with blanks as thousands marks.
    std::vector<double> angles;
    // Captures degrees, minutes and seconds: 53 deg 48 min 33.82 sec becomes 53 + 0.8 + 0.0093944
    // = 53.8093944°, or about 0.939151 rad. The hemisphere letter is not read, so the angles come
    // out positive.
    const std::regex dms(R"((\d+) deg (\d+) min ([\d.]+) sec)");
    for (std::sregex_iterator it(example.begin(), example.end(), dms), end; it != end; ++it)
        angles.push_back((std::stod((*it)[1]) + std::stod((*it)[2]) / 60 + std::stod((*it)[3]) / 3600) * kRadiansPerDegree);
    // The order matters from here on: latitude and longitude for WGS 84 at 0 and 1, then for ED50
    // at 2 and 3.
    ASSERT_EQ(angles.size(), 4u);
    std::map<std::string, double> xyz;
    const std::regex metres(R"(([XYZ][AB]) = +([\d ]+\.\d+) ?m)");
    for (std::sregex_iterator it(example.begin(), example.end(), metres), end; it != end; ++it) {
        std::string digits = (*it)[2];
        // std::stod stops at a blank: "3771 793.97" would be read as 3771 instead of 3771793.97.
        std::erase(digits, ' ');
        xyz[(*it)[1]] = std::stod(digits);
    }
    // The map is keyed by label, XA to ZB, so six entries mean six different labels were found. It
    // also matters for the lookups below, as operator[] would quietly supply 0 for a missing one.
    ASSERT_EQ(xyz.size(), 6u);
    // The WGS 84 height first, then the ED50 one.
    std::vector<double> heights;
    const std::regex height(R"(ellipsoidal height ([\d.]+) ?m)");
    for (std::sregex_iterator it(example.begin(), example.end(), height), end; it != end; ++it)
        heights.push_back(std::stod((*it)[1]));
    ASSERT_EQ(heights.size(), 2u);
    const double wgs84_h = heights[0];
    const double ed50_h = heights[1];

    const ellipsoid wgs84 = ellipsoid::wgs84();
    // The text gives latitude first but a vertex wants longitude first, hence index 1 before 0.
    const vertex a = run(geographic_to_geocentric(wgs84), vertex{angles[1], angles[0], wgs84_h});
    EXPECT_NEAR(a.x, xyz["XA"], 0.01);
    EXPECT_NEAR(a.y, xyz["YA"], 0.01);
    EXPECT_NEAR(a.z, xyz["ZA"], 0.01);

    // Back from the printed values: half the last printed digit of the
    // seconds (0.005") plus the centimetre rounding of X, Y, Z.
    const vertex back = run(geocentric_to_geographic(wgs84), vertex{xyz["XA"], xyz["YA"], xyz["ZA"]});
    // 0.006" is about 2.9e-8 rad, or some 19 cm along a meridian.
    EXPECT_NEAR(back.y, angles[0], 0.006 / 3600 * kRadiansPerDegree);
    EXPECT_NEAR(back.x, angles[1], 0.006 / 3600 * kRadiansPerDegree);
    EXPECT_NEAR(back.z, wgs84_h, 0.01);

    // The shifted point on the International 1924 ellipsoid (ED50).
    const ellipsoid international(6378388, 297);
    const vertex ed50 = run(geocentric_to_geographic(international), vertex{xyz["XB"], xyz["YB"], xyz["ZB"]});
    // Tighter than for WGS 84: 0.001" is about 3 cm on the ground.
    EXPECT_NEAR(ed50.y, angles[2], 0.001 / 3600 * kRadiansPerDegree);
    EXPECT_NEAR(ed50.x, angles[3], 0.001 / 3600 * kRadiansPerDegree);
    EXPECT_NEAR(ed50.z, ed50_h, 0.01);
}

// --- GIGS ----------------------------------------------------------------------

std::optional<gigs_file> load_gigs(const std::string& stem)
{
    const auto path = test::find_gigs_file(stem);
    if (!path)
        return std::nullopt;
    return gigs_file::read(*path);
}

TEST(GeographicGeocentricGigs, File5201)
{
    const auto file = load_gigs("GIGS_tfm_5201_GeogGeocen_output");
    if (!file)
        GTEST_SKIP() << "GIGS_tfm_5201_GeogGeocen_output not found below the shared gigs/ folder";
    const auto cartesian = file->tolerance("Cartesian Tolerance");
    const auto geographic = file->tolerance("Geographic Tolerance");
    const auto trip_cartesian = file->tolerance("Round Trip Cartesian Tolerance");
    const auto trip_geographic = file->tolerance("Round Trip Geographic Tolerance");
    ASSERT_TRUE(cartesian && geographic && trip_cartesian && trip_geographic);
    // A tolerance may have no value in radians, so this is checked before the two are
    // dereferenced.
    ASSERT_TRUE(geographic->radians() && trip_geographic->radians());
    const double angle_tolerance = *geographic->radians();
    const double trip_angle_tolerance = *trip_geographic->radians();
    // Columns are found by their headings, so their order in the file does not matter.
    const auto cx = file->field("Geocentric X"), cy = file->field("Geocentric Y"), cz = file->field("Geocentric Z");
    const auto lat = file->field("Latitude"), lon = file->field("Longitude"), h = file->field("Ellipsoidal height");
    ASSERT_TRUE(cx && cy && cz && lat && lon && h);

    const ellipsoid wgs84 = ellipsoid::wgs84();
    const geographic_to_geocentric forward(wgs84);
    const geocentric_to_geographic reverse(wgs84);
    int checked = 0;
    int trips = 0;
    for (const auto& row : file->rows()) {
        const std::string point = row.text(0);
        const vertex xyz{row.number(*cx), row.number(*cy), row.number(*cz)};
        // The file's degrees become radians, with longitude first.
        const vertex geo{row.number(*lon) * kRadiansPerDegree, row.number(*lat) * kRadiansPerDegree, row.number(*h)};
        const std::string direction = file->direction(row);
        if (direction == "FORWARD") {
            const vertex out = run(forward, geo);
            EXPECT_NEAR(out.x, xyz.x, cartesian->value) << point;
            EXPECT_NEAR(out.y, xyz.y, cartesian->value) << point;
            EXPECT_NEAR(out.z, xyz.z, cartesian->value) << point;
        } else {
            ASSERT_EQ(direction, "REVERSE") << point;
            const vertex out = run(reverse, xyz);
            // Near the 180° meridian the file and the answer may name one place with opposite
            // signs; the wrapped difference keeps that from counting as a whole turn.
            EXPECT_NEAR(test::wrap_longitude_difference(out.x - geo.x), 0.0, angle_tolerance) << point;
            EXPECT_NEAR(out.y, geo.y, angle_tolerance) << point;
            // The height is a length, so it is held to the Cartesian tolerance and not the angular
            // one.
            EXPECT_NEAR(out.z, geo.z, cartesian->value) << point;
        }
        ++checked;
        if (!file->round_trip(row))
            continue;
        // 1000 cycles from the side the row starts on; the drift must stay
        // within the round-trip tolerances on both sides.
        ++trips;
        vertex g = direction == "FORWARD" ? geo : run(reverse, xyz);
        // The baseline is the first computed pair, not the file's rounded figures, so the loop
        // measures nothing but drift.
        const vertex first_g = g;
        vertex c = run(forward, g);
        const vertex first_c = c;
        for (int cycle = 0; cycle < 1000; ++cycle) {
            // Each cycle feeds on the last one's output, so errors that lean one way add up over
            // the 1000 cycles.
            g = run(reverse, c);
            c = run(forward, g);
        }
        EXPECT_NEAR(test::wrap_longitude_difference(g.x - first_g.x), 0.0, trip_angle_tolerance) << point;
        EXPECT_NEAR(g.y, first_g.y, trip_angle_tolerance) << point;
        EXPECT_NEAR(g.z, first_g.z, trip_cartesian->value) << point;
        EXPECT_NEAR(c.x, first_c.x, trip_cartesian->value) << point;
        EXPECT_NEAR(c.y, first_c.y, trip_cartesian->value) << point;
        EXPECT_NEAR(c.z, first_c.z, trip_cartesian->value) << point;
    }
    // Without these minimums, a file whose rows were not recognised would pass with nothing
    // checked.
    EXPECT_GE(checked, 20);
    EXPECT_GE(trips, 1);
}

TEST(LongitudeRotationGigs, File5208)
{
    const auto file = load_gigs("GIGS_tfm_5208_LonRot_output");
    if (!file)
        GTEST_SKIP() << "GIGS_tfm_5208_LonRot_output not found below the shared gigs/ folder";
    const auto geographic = file->tolerance("Geographic Tolerance");
    const auto trip_geographic = file->tolerance("Round Trip Geographic Tolerance");
    ASSERT_TRUE(geographic && trip_geographic && geographic->radians() && trip_geographic->radians());
    EXPECT_EQ(geographic->unit, "gradians");
    const double tolerance = *geographic->radians();
    const double trip_tolerance = *trip_geographic->radians();
    // Fields: Greenwich latitude and longitude in degrees, then the Paris
    // ones in grads.
    ASSERT_GE(file->fields().size(), 5u);
    ASSERT_NE(file->fields()[3].find("gradians"), std::string::npos);

    // NTF (Paris) to NTF: the Paris meridian lies 2.5969213 grad east of
    // Greenwich, so the forward rotation adds it.
    const longitude_rotation paris_to_greenwich(2.5969213 * kGrad);
    const auto greenwich_to_paris = paris_to_greenwich.inverse();
    int checked = 0;
    for (const auto& row : file->rows()) {
        const std::string point = row.text(0);
        const vertex greenwich{row.number(2) * kRadiansPerDegree, row.number(1) * kRadiansPerDegree, 0};
        const vertex paris{row.number(4) * kGrad, row.number(3) * kGrad, 0};
        // A row with any other direction is taken as Greenwich to Paris.
        const bool forward = file->direction(row) == "FORWARD";
        const vertex out = forward ? run(paris_to_greenwich, paris) : run(*greenwich_to_paris, greenwich);
        const vertex& expected = forward ? greenwich : paris;
        // A plain difference without wrapping, because the rotation does not wrap either. The
        // file's two longitudes must lie on the same turn.
        EXPECT_NEAR(out.x, expected.x, tolerance) << point;
        // The rotation leaves latitude alone, yet one side was given in degrees and the other in
        // grads, so this checks the conversion of units.
        EXPECT_NEAR(out.y, expected.y, tolerance) << point;
        ++checked;
        if (!file->round_trip(row))
            continue;
        // Both directions start their cycles from the Paris side; a reverse row first has to
        // compute it.
        vertex p = forward ? paris : run(*greenwich_to_paris, greenwich);
        const vertex first = p;
        for (int cycle = 0; cycle < 1000; ++cycle) {
            vertex g;
            // apply writes to its first argument and reads the second, so p goes out to Greenwich
            // in g and is then overwritten with the result of coming back.
            paris_to_greenwich.apply(g, p);
            greenwich_to_paris->apply(p, g);
        }
        EXPECT_NEAR(p.x, first.x, trip_tolerance) << point;
        EXPECT_NEAR(p.y, first.y, trip_tolerance) << point;
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
