// Tests of the quantities a coordinate manager derives through conversion on
// a WGS 84 / UTM zone 31N set: convergence and scale factors with their
// cache, the engineering grid's rotation and scales, the vertical separation
// of a fixed offset, and geodesics on the main ellipsoid.
#include <cmath>

#include <gtest/gtest.h>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/projections/map_projection.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;

using Zav::geo2::test::kDeg;
// Compares what the manager derives with values computed directly from the projection and the
// ellipsoid. Those direct calls take radians, while the manager takes degrees under kind 0x0212,
// which is why the fixture holds the same point in both units. Each test builds the manager
// itself, and builds it again after adding a grid or an offset. The forms of convergence and
// scale_factors without arguments read back what the last computation left, so the order of the
// calls matters.
constexpr double kPi = 3.14159265358979323846;

class DerivedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.add_main_geodetic_datum(predefined_datum_wgs84());
        m.set_utm_zone(31, true);
        main = m.datum_name_by_index(0);
    }
    void Build()
    {
        m.build();
        ASSERT_TRUE(m.is_built());
    }
    // The rotation is in radians, as it is added directly to the convergence.
    void Grid(double scale, double rotation)
    {
        engineering_grid grid;
        grid.define_by_scale(vertex{500000, 5500000, 0}, scale, rotation);
        m.set_engineering_grid(&grid, true);
    }
    coordinate_manager m;
    std::string main;
    const vertex at{5, 50, 0};
    const vertex at_radians{5 * kDeg, 50 * kDeg, 0};
};

TEST_F(DerivedTest, NeutralBeforeAnything)
{
    Build();
    // Nothing has been computed yet, so the stored values are the neutral ones: no rotation and a
    // scale of 1.
    EXPECT_EQ(m.convergence(), 0);
    EXPECT_EQ(m.scale_factors().k, 1.0);
    EXPECT_EQ(m.scale_factors().h, 1.0);
}

TEST_F(DerivedTest, ConvergenceAndScaleOfTheProjection)
{
    Build();
    const map_projection* mp = m.map_projection();
    ASSERT_NE(mp, nullptr);
    EXPECT_NEAR(m.convergence(at, 0x0212), mp->meridian_convergence(at_radians), 1e-12);
    EXPECT_NEAR(m.convergence(), mp->meridian_convergence(at_radians), 1e-12);
    const scale_factors expected = mp->point_scale_factors(at_radians);
    EXPECT_NEAR(m.scale_factors(at, 0x0212).k, expected.k, 1e-12);
    EXPECT_NEAR(m.scale_factors().h, expected.h, 1e-12);
}

TEST_F(DerivedTest, EngineeringRotationIsAddedAndWrapped)
{
    Grid(1.0, 0.3);
    Build();
    const double c = m.map_projection()->meridian_convergence(at_radians);
    EXPECT_NEAR(m.convergence(at, 0x0212), c + 0.3, 1e-12);
    // The next request repeats the same point and kind. Dropping the stored points keeps the
    // convergence of the old grid from being used for the new one.
    m.invalidate_points();
    // The point lies 2 degrees east of the central meridian, where c is about 0.027. The sum pi -
    // 0.001 + 0.027 passes pi, so 2 pi is taken off and the result is about -3.116.
    Grid(1.0, kPi - 0.001);
    Build();
    const double wrapped = m.convergence(at, 0x0212);
    EXPECT_LT(wrapped, 0);
    EXPECT_NEAR(wrapped, c + kPi - 0.001 - 2 * kPi, 1e-12);
}

TEST_F(DerivedTest, LineScaleTimesTheGridMeanScale)
{
    Build();
    const vertex b{5.1 * kDeg, 50.1 * kDeg, 0};
    const double plain = m.line_scale(at_radians, b);
    Grid(2.0, 0.0);
    Build();
    EXPECT_NEAR(m.line_scale(at_radians, b), plain * 2.0, 1e-12);
}

TEST_F(DerivedTest, VerticalSeparationOfAFixedOffset)
{
    Build();
    EXPECT_EQ(m.vertical_separation(at, main, 0x0222, false), 0);
    ASSERT_NE(m.add_fixed_offset(main, 10.0), nullptr);
    // Clears the operations built before the offset existed, so that the second build takes it in.
    m.clear_operations();
    Build();
    // From ellipsoidal heights the offset is input − result; from model
    // heights the other way, and reverse_sign turns only the latter.
    const double from_ellipsoidal = m.vertical_separation(at, main, 0x0212, false);
    // Only the size is fixed here; the three checks that follow tie their signs to this value.
    EXPECT_NEAR(std::fabs(from_ellipsoidal), 10.0, 1e-9);
    EXPECT_NEAR(m.vertical_separation(at, main, 0x0212, true), from_ellipsoidal, 1e-9);
    const double from_model = m.vertical_separation(at, main, 0x0222, false);
    EXPECT_NEAR(from_model, -from_ellipsoidal, 1e-9);
    EXPECT_NEAR(m.vertical_separation(at, main, 0x0222, true), from_ellipsoidal, 1e-9);
}

TEST_F(DerivedTest, GeodesicsOnTheMainEllipsoid)
{
    Build();
    const vertex b{6 * kDeg, 51 * kDeg, 0};
    const distance_azimuth expected = geodesic_inverse(predefined_datum_wgs84().get_ellipsoid(), at_radians, b);
    // A plain int literal would pick the datum-index form.
    const distance_azimuth got = m.geodesic_between(at, vertex{6, 51, 0}, coordinate_kind{0x0212});
    EXPECT_NEAR(got.distance, expected.distance, 1e-6);
    EXPECT_NEAR(got.azimuth, expected.azimuth, 1e-12);
    // The start point goes in as degrees, but the destination comes back in radians, as the
    // comparison with b shows.
    const vertex end = m.geodesic_destination(at, 0x0212, expected.distance, expected.azimuth);
    EXPECT_NEAR(end.x, b.x, 1e-10);
    EXPECT_NEAR(end.y, b.y, 1e-10);

    // A manager without any datum has no ellipsoid to measure on and reports this as NaN, not as a
    // distance of 0.
    coordinate_manager empty;
    EXPECT_TRUE(std::isnan(empty.geodesic_between(at, b, coordinate_kind{0x0212}).distance));
}

}  // namespace
