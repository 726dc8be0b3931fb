// GIGS test files run through a coordinate manager with prepared requests:
// geographic ↔ geocentric on WGS 84 (5201) and WGS 84 / UTM zone 31N (5101
// part 2), each row in its stated direction, compared on the ground with the
// header's tolerances, and the round-trip row over 1000 cycles.
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/transformation.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/gigs_objects.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;
namespace test = Zav::geo2::test;

using Zav::geo2::test::kDeg;

// Ground difference of a geographic result (degrees, height) from the file.
test::ground_difference Ground(const geodetic_datum& d, const vertex& expected_deg, const vertex& actual_deg)
{
    // Both points hold longitude in x and latitude in y, in degrees; only these two are scaled to
    // radians, the height passes as it is. The expected point goes first.
    return test::ground_distance(d.get_ellipsoid(), expected_deg.x * kDeg, expected_deg.y * kDeg, expected_deg.z,
                                 actual_deg.x * kDeg, actual_deg.y * kDeg, actual_deg.z);
}

// The geographic tolerance of a header as metres on the ground (an arc of
// that angle on a 6.4e6 m radius).
double GroundTolerance(const test::gigs_tolerance& t)
{
    // A tolerance that cannot be read as an angle becomes 0, which lets only an exact match pass.
    // As an example, 3e-7 degrees is 5.24e-9 radians, or about 0.034 m on this radius.
    return t.radians().value_or(0) * 6.4e6;
}

// One datum serves as both source and target, so no datum transformation takes part and the test
// sees only the change of coordinate kind.
TEST(CoordinateManagerGigs, GeographicGeocentricOnWgs84)
{
    const auto path = test::find_gigs_file("GIGS_tfm_5201_GeogGeocen_output");
    if (!path)
        GTEST_SKIP() << "GIGS data not found: GIGS_tfm_5201_GeogGeocen_output";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    coordinate_manager m;
    m.add_main_geodetic_datum(predefined_datum_wgs84());
    m.build();
    // The name is read back from the manager, so the requests below ask for the datum exactly as
    // it is listed.
    const std::string name = m.datum_name_by_index(0);
    conversion_request to_geocentric, to_geographic;
    // Kind 0x0212 is longitude, latitude and height in degrees and metres, 0x1011 is geocentric
    // metres. Each request is prepared once after the build and then reused for every row and
    // cycle.
    ASSERT_TRUE(m.make_request_by_names(to_geocentric, name, 0x0212, name, 0x1011));
    ASSERT_TRUE(m.make_request_by_names(to_geographic, name, 0x1011, name, 0x0212));
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = GroundTolerance(*file->tolerance("Geographic Tolerance"));
    const double trip_cartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
    const double trip_geographic = GroundTolerance(*file->tolerance("Round Trip Geographic Tolerance"));
    const geodetic_datum& datum = *m.geodetic_datum(0);
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        // Columns 1 to 3 are the geocentric x, y and z. Columns 4 to 6 are latitude, longitude and
        // height, so 5 is read before 4 to put longitude in x.
        const vertex xyz{row.number(1), row.number(2), row.number(3)};
        const vertex geo{row.number(5), row.number(4), row.number(6)};
        const std::string id = row.text(0);
        vertex out{};
        // A FORWARD row goes from geographic to geocentric, although the geocentric columns come
        // first in the file.
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m.convert(out, geo, to_geocentric), 0) << id;
            EXPECT_NEAR(out.x, xyz.x, cartesian) << id;
            EXPECT_NEAR(out.y, xyz.y, cartesian) << id;
            EXPECT_NEAR(out.z, xyz.z, cartesian) << id;
        } else {
            ASSERT_NE(m.convert(out, xyz, to_geographic), 0) << id;
            const test::ground_difference d = Ground(datum, geo, out);
            EXPECT_LE(std::fabs(d.north), geographic) << id;
            EXPECT_LE(std::fabs(d.east), geographic) << id;
            // Height is a length, so it is held to the Cartesian tolerance and not to the one
            // derived from an angle.
            EXPECT_LE(std::fabs(d.up), cartesian) << id;
        }
        if (file->round_trip(row)) {
            // The trip starts and ends in geographic coordinates for rows of either direction, so
            // the drift can be measured on the ground.
            vertex p = geo, there{};
            for (int i = 0; i < 1000; ++i) {
                m.convert(there, p, to_geocentric);
                m.convert(p, there, to_geographic);
            }
            const test::ground_difference d = Ground(datum, geo, p);
            // One limit covers the whole difference, so the looser of the two header tolerances is
            // used.
            EXPECT_LE(d.largest(), std::max(trip_geographic, trip_cartesian)) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

TEST(CoordinateManagerGigs, TransverseMercatorUtm31NorthOnWgs84)
{
    const auto path = test::find_gigs_file("GIGS_conv_5101_TM_output_part2_JHS");
    if (!path)
        GTEST_SKIP() << "GIGS data not found: GIGS_conv_5101_TM_output_part2_JHS";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    coordinate_manager m;
    m.add_main_geodetic_datum(predefined_datum_wgs84());
    // The zone has to be set before the build, which is where the projection step becomes part of
    // the conversion chain. By the UTM rule zone 31 has its central meridian at 31 * 6 - 183 = 3
    // degrees east; true selects the northern hemisphere.
    m.set_utm_zone(31, true);
    m.build();
    const std::string name = m.datum_name_by_index(0);
    conversion_request forward, reverse;
    // Kind 0x1014 is the projected grid on the same datum, so forward projects and reverse goes
    // back to degrees.
    ASSERT_TRUE(m.make_request_by_names(forward, name, 0x0212, name, 0x1014));
    ASSERT_TRUE(m.make_request_by_names(reverse, name, 0x1014, name, 0x0212));
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = GroundTolerance(*file->tolerance("Geographic Tolerance"));
    const double trip_cartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
    const double trip_geographic = GroundTolerance(*file->tolerance("Round Trip Geographic Tolerance"));
    const geodetic_datum& datum = *m.geodetic_datum(0);
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        // Columns 1 and 2 are latitude and longitude and are swapped; columns 3 and 4 are the grid
        // x and y and keep their order. The file has no height here, so z is zero at both ends.
        const vertex geo{row.number(2), row.number(1), 0};
        const vertex grid{row.number(3), row.number(4), 0};
        const std::string id = row.text(0);
        vertex out{};
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m.convert(out, geo, forward), 0) << id;
            EXPECT_NEAR(out.x, grid.x, cartesian) << id;
            EXPECT_NEAR(out.y, grid.y, cartesian) << id;
        } else {
            ASSERT_NE(m.convert(out, grid, reverse), 0) << id;
            // Only north and east are judged, as the row gives no height to compare with.
            const test::ground_difference d = Ground(datum, geo, out);
            EXPECT_LE(std::fabs(d.north), geographic) << id;
            EXPECT_LE(std::fabs(d.east), geographic) << id;
        }
        if (file->round_trip(row)) {
            vertex p = geo, there{};
            for (int i = 0; i < 1000; ++i) {
                m.convert(there, p, forward);
                m.convert(p, there, reverse);
            }
            const test::ground_difference d = Ground(datum, geo, p);
            // The larger of the two horizontal parts is held against the looser of the two
            // round-trip limits; the height is left out as above.
            EXPECT_LE(std::max(std::fabs(d.north), std::fabs(d.east)), std::max(trip_geographic, trip_cartesian))
                << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// Zone 54 south on GIGS geogCRS F, whose ellipsoid is given in kilometres.
TEST(CoordinateManagerGigs, TransverseMercatorZone54SouthOnAKilometreEllipsoid)
{
    const auto path = test::find_gigs_file("GIGS_conv_5101_TM_output_part3_JHS");
    if (!path)
        GTEST_SKIP() << "GIGS data not found: GIGS_conv_5101_TM_output_part3_JHS";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    // The manager comes from the GIGS object files with a single datum, no further ones and no
    // transformations. It is empty when those files are absent, which skips the test instead of
    // failing it.
    auto m = test::gigs_manager("GIGS geogCRS F", {}, {});
    if (!m)
        GTEST_SKIP() << "GIGS object files not found for GIGS geogCRS F";
    // As in the zone 31 test, the zone is set ahead of the build. Zone 54 has its central meridian
    // at 54 * 6 - 183 = 141 degrees east, and false selects the south.
    m->set_utm_zone(54, false);
    m->build();
    conversion_request forward, reverse;
    ASSERT_TRUE(m->make_request_by_names(forward, "GIGS geogCRS F", 0x0212, "GIGS geogCRS F", 0x1014));
    ASSERT_TRUE(m->make_request_by_names(reverse, "GIGS geogCRS F", 0x1014, "GIGS geogCRS F", 0x0212));
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = GroundTolerance(*file->tolerance("Geographic Tolerance"));
    // The ground comparison takes its ellipsoid from the manager's own datum, found by name.
    const geodetic_datum& datum = *m->find_geodetic_datum("GIGS geogCRS F");
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        // Same columns as in the zone 31 file: latitude, longitude, then grid x and y.
        const vertex geo{row.number(2), row.number(1), 0};
        const vertex grid{row.number(3), row.number(4), 0};
        const std::string id = row.text(0);
        vertex out{};
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m->convert(out, geo, forward), 0) << id;
            EXPECT_NEAR(out.x, grid.x, cartesian) << id;
            EXPECT_NEAR(out.y, grid.y, cartesian) << id;
        } else {
            ASSERT_NE(m->convert(out, grid, reverse), 0) << id;
            const test::ground_difference d = Ground(datum, geo, out);
            EXPECT_LE(std::fabs(d.north), geographic) << id;
            EXPECT_LE(std::fabs(d.east), geographic) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// GIGS geogCRS H (Paris meridian, positions in grads) and T (Greenwich)
// joined by a null transformation: the prime meridians carry the rotation.
TEST(CoordinateManagerGigs, LongitudeRotationThroughThePrimeMeridians)
{
    const auto path = test::find_gigs_file("GIGS_tfm_5208_LonRot_output");
    if (!path)
        GTEST_SKIP() << "GIGS data not found: GIGS_tfm_5208_LonRot_output";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    // T is the main datum and H the further one. The transformation list is empty because the link
    // between them is added by hand below.
    auto m = test::gigs_manager("GIGS geogCRS T", {"GIGS geogCRS H"}, {});
    if (!m)
        GTEST_SKIP() << "GIGS object files not found for GIGS geogCRS H and T";
    // The null transformation leaves geocentric coordinates as they are. What changes the
    // longitude is therefore the step from each datum's own meridian. It has to be in place before
    // the build, which searches the chains; a negative return means it was not accepted.
    ASSERT_GE(m->add_transformation("GIGS geogCRS H", "GIGS geogCRS T",
                                    std::make_unique<null_transformation>(kind_geocentric_metres)),
              0);
    m->build();
    conversion_request forward, reverse;
    // H is asked for in kind 0x0412, which is grads, and T in 0x0212, which is degrees, so each
    // side matches the unit of its file columns.
    ASSERT_TRUE(m->make_request_by_names(forward, "GIGS geogCRS H", 0x0412, "GIGS geogCRS T", 0x0212));
    ASSERT_TRUE(m->make_request_by_names(reverse, "GIGS geogCRS T", 0x0212, "GIGS geogCRS H", 0x0412));
    const double geographic = GroundTolerance(*file->tolerance("Geographic Tolerance"));
    const double trip = GroundTolerance(*file->tolerance("Round Trip Geographic Tolerance"));
    // All comparisons use the ellipsoid of T, even those of H positions, which are first turned
    // into degrees from Greenwich.
    const geodetic_datum& datum = *m->find_geodetic_datum("GIGS geogCRS T");
    // A full circle has 400 grads, so one grad is 0.9 degrees and 50 grads become 45 degrees. The
    // height is not an angle and stays unscaled.
    const auto grads_to_degrees = [](const vertex& v) { return vertex{v.x * 0.9, v.y * 0.9, v.z}; };
    // Longitudes in grads from Paris as degrees from Greenwich, for the
    // ground comparison on one datum.
    const double paris = 2.5969213 * 0.9;
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        // T stands in columns 1 and 2 and H in 3 and 4, latitude first in both. FORWARD still
        // means from H to T.
        const vertex t{row.number(2), row.number(1), 0};
        const vertex h{row.number(4), row.number(3), 0};
        const std::string id = row.text(0);
        vertex out{};
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m->convert(out, h, forward), 0) << id;
            const test::ground_difference d = Ground(datum, t, out);
            EXPECT_LE(std::fabs(d.north), geographic) << id;
            EXPECT_LE(std::fabs(d.east), geographic) << id;
        } else {
            ASSERT_NE(m->convert(out, t, reverse), 0) << id;
            vertex expected = grads_to_degrees(h), actual = grads_to_degrees(out);
            // The Paris meridian lies 2.5969213 grads, or about 2.33723 degrees, east of
            // Greenwich. The same amount is added to both points, so it places them without
            // changing their difference.
            expected.x += paris;
            actual.x += paris;
            const test::ground_difference d = Ground(datum, expected, actual);
            EXPECT_LE(std::fabs(d.north), geographic) << id;
            EXPECT_LE(std::fabs(d.east), geographic) << id;
        }
        if (file->round_trip(row)) {
            vertex p = h, there{};
            for (int i = 0; i < 1000; ++i) {
                m->convert(there, p, forward);
                m->convert(p, there, reverse);
            }
            // The finished trip is back in grads from Paris and needs the same scaling and shift
            // as a reverse row before it can be compared.
            vertex expected = grads_to_degrees(h), actual = grads_to_degrees(p);
            expected.x += paris;
            actual.x += paris;
            const test::ground_difference d = Ground(datum, expected, actual);
            EXPECT_LE(std::max(std::fabs(d.north), std::fabs(d.east)), trip) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// Heights only: GIGS geogCRS Y has no vertical datum, so its model heights
// (Baltic) stand as ellipsoidal heights; the main datum on the same ellipsoid,
// joined by a null transformation, holds "GIGS vertCRS W1 height" (Caspian)
// as a fixed offset: Caspian = Baltic + the 3211 offset 65438.
TEST(CoordinateManagerGigs, VerticalOffsetBetweenTwoHeightSystems)
{
    const auto path = test::find_gigs_file("GIGS_tfm_5210_VertOff_output");
    if (!path)
        GTEST_SKIP() << "GIGS data not found: GIGS_tfm_5210_VertOff_output";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file);
    const auto baltic_to_caspian = test::gigs_vertical_offset_of(65438);
    const auto caspian_crs = test::gigs_vertical_crs_named("GIGS vertCRS W1 height");
    if (!baltic_to_caspian || !caspian_crs)
        GTEST_SKIP() << "GIGS object files not found: GIGS_user_3209 to 3211";
    // These checks pin down what the set-up below relies on: the offset runs from V1 to W1, and W1
    // counts upwards in metres. With another direction, a depth axis or another unit, the plain
    // negated offset further down would be wrong.
    ASSERT_EQ(baltic_to_caspian->source, "GIGS vertCRS V1 height");
    ASSERT_EQ(baltic_to_caspian->target, caspian_crs->name);
    ASSERT_EQ(caspian_crs->datum, "GIGS vertical datum W");
    ASSERT_FALSE(caspian_crs->depth);
    ASSERT_EQ(caspian_crs->unit, 1.0);
    const auto y = test::gigs_geodetic_datum("GIGS geogCRS Y");
    if (!y)
        GTEST_SKIP() << "GIGS object files not found for GIGS geogCRS Y";
    coordinate_manager m;
    // The copy keeps the ellipsoid of Y, and both of its names are changed so that the two datums
    // can be told apart when requests and transformations look them up.
    geodetic_datum caspian_datum = *y;
    caspian_datum.set_name("GIGS geogCRS Y W1");
    caspian_datum.set_datum_name("GIGS geogCRS Y W1");
    // The Caspian copy is added first and gets index 0; Y follows at index 1, which the kind check
    // below relies on.
    m.add_main_geodetic_datum(caspian_datum);
    m.add_geodetic_datum(*y);
    ASSERT_GE(m.add_transformation("GIGS geogCRS Y", "GIGS geogCRS Y W1",
                                   std::make_unique<null_transformation>(kind_geocentric_metres)),
              0);
    ASSERT_NE(m.add_vertical_datum(caspian_crs->name, "GIGS geogCRS Y W1"), nullptr);
    // The fixed offset is the vertical datum's height above the ellipsoid, so a height is the
    // ellipsoidal height minus it. Caspian = Baltic + offset thus needs the negated value: with an
    // offset of 28, a Baltic height of 10 becomes 10 - (-28) = 38.
    ASSERT_NE(m.add_fixed_offset("GIGS geogCRS Y W1", -baltic_to_caspian->offset), nullptr);
    m.build();
    conversion_request forward, reverse;
    // Both ends ask for kind 0x0222, a height above a vertical datum. Only the main datum has one.
    ASSERT_TRUE(m.make_request_by_names(forward, "GIGS geogCRS Y", 0x0222, "GIGS geogCRS Y W1", 0x0222));
    ASSERT_TRUE(m.make_request_by_names(reverse, "GIGS geogCRS Y W1", 0x0222, "GIGS geogCRS Y", 0x0222));
    // Without a vertical datum the height kind is delivered as ellipsoidal.
    EXPECT_EQ(m.kind_for_datum(1, 0x0222), 0x0212);
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double trip = file->tolerance("Round Trip Cartesian Tolerance")->value;
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        // Position is shared by both points. Column 3 is the Caspian height, column 5 the Baltic
        // height, and column 4 repeats column 3 as a depth, which the exact comparison below
        // confirms.
        const vertex caspian{row.number(2), row.number(1), row.number(3)};
        const vertex baltic{row.number(2), row.number(1), row.number(5)};
        EXPECT_EQ(row.number(4), -row.number(3));
        const std::string id = row.text(0);
        vertex out{};
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m.convert(out, baltic, forward), 0) << id;
            // Only z is compared: the datums share an ellipsoid and a null transformation, so the
            // position is not what this file tests.
            EXPECT_NEAR(out.z, caspian.z, cartesian) << id;
        } else {
            ASSERT_NE(m.convert(out, caspian, reverse), 0) << id;
            EXPECT_NEAR(out.z, baltic.z, cartesian) << id;
        }
        if (file->round_trip(row)) {
            vertex p = baltic, there{};
            for (int i = 0; i < 1000; ++i) {
                m.convert(there, p, forward);
                m.convert(p, there, reverse);
            }
            EXPECT_NEAR(p.z, baltic.z, trip) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// This test runs nothing and is reported as skipped, which keeps the list of files left out
// visible in the test output.
TEST(CoordinateManagerGigs, OutOfReach)
{
    GTEST_SKIP() << "5206 (CTable2 grids, a format this library does not read), 5207 (grids absent), 5209 "
                    "(seismic bin grid: no such method) and the _AbrMol outputs (first-order reference values) "
                    "are not run through the manager";
}

}  // namespace
