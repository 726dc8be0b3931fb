// GIGS 5101 (transverse Mercator, the JHS outputs of all four parts):
// forward and reverse rows within each file's tolerances, round-trip rows
// within the round-trip tolerances. Skips when the GIGS data is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "geo2/core/datums/ellipsoid_catalogue.h"
#include "geo2/projections/transverse_mercator.h"
#include "tests/geo2/support/gigs_file.h"

namespace Zav::geo2 {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

struct gigs_case {
    const char* stem;
    // The EPSG code of the projected CRS the header names (-1: none).
    int epsg_crs;
    // The conversion of the projected CRS in the file's header, as the GIGS
    // conversion definitions give it.
    double a, rf, lat0, lon0, k0, fe, fn;
};

const gigs_case kCases[] = {
    // GIGS conversion 2 on WGS 84: British National Grid parameters.
    {"GIGS_conv_5101_TM_output_part1_JHS", -1, 6378137, 298.257223563, 49, -2, 0.9996012717, 400000, -100000},
    // WGS 84 / UTM zone 31N (EPSG 32631).
    {"GIGS_conv_5101_TM_output_part2_JHS", 32631, 6378137, 298.257223563, 0, 3, 0.9996, 500000, 0},
    // GDA94 / MGA zone 54 (EPSG 28354) on GRS 1980.
    {"GIGS_conv_5101_TM_output_part3_JHS", 28354, 6378137, 298.257222101, 0, 141, 0.9996, 500000, 10000000},
    // POSGAR 98 / Argentina 5 (EPSG 22175) on GRS 1980; northing first.
    {"GIGS_conv_5101_TM_output_part4_JHS", 22175, 6378137, 298.257222101, -90, -60, 1, 5500000, 0},
};

class gigs_5101 : public ::testing::TestWithParam<gigs_case> {};

TEST_P(gigs_5101, rows_within_the_file_tolerances)
{
    const gigs_case& c = GetParam();
    const auto path = test::find_gigs_file(c.stem);
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    const auto lat = file->field("Latitude");
    const auto lon = file->field("Longitude");
    const auto east = file->field("Easting");
    const auto north = file->field("Northing");
    ASSERT_TRUE(lat && lon && east && north);
    // The header's labels name the system these parameters belong to.
    EXPECT_EQ(file->field_info(*east).epsg_crs_code, c.epsg_crs);
    EXPECT_EQ(file->field_info(*north).unit, "metre");
    EXPECT_EQ(file->field_info(*lat).unit, "decimal degree");
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = file->tolerance("Geographic Tolerance")->value;  // degrees
    const double trip_cartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
    const double trip_geographic = file->tolerance("Round Trip Geographic Tolerance")->value;

    const transverse_mercator tm(datum_ellipsoid("gigs", c.a, c.rf), {c.lon0 * kDeg, c.lat0 * kDeg, 0},
                                 {c.fe, c.fn, 0}, c.k0);
    const auto reverse = tm.inverse();
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        const vertex geo{row.number(*lon) * kDeg, row.number(*lat) * kDeg, 0};
        const vertex grid{row.number(*east), row.number(*north), 0};
        const std::string id = row.text(0);
        vertex out;
        if (file->direction(row) == "FORWARD") {
            tm.apply(out, geo);
            EXPECT_NEAR(out.x, grid.x, cartesian) << id;
            EXPECT_NEAR(out.y, grid.y, cartesian) << id;
        } else {
            reverse->apply(out, grid);
            EXPECT_NEAR(out.y / kDeg, geo.y / kDeg, geographic) << id;
            EXPECT_NEAR(std::remainder(out.x - geo.x, 2 * std::numbers::pi) / kDeg, 0, geographic) << id;
        }
        if (file->round_trip(row)) {
            vertex there, back;
            tm.apply(there, geo);
            reverse->apply(back, there);
            EXPECT_NEAR(back.y / kDeg, geo.y / kDeg, trip_geographic) << id;
            EXPECT_NEAR(std::remainder(back.x - geo.x, 2 * std::numbers::pi) / kDeg, 0, trip_geographic) << id;
            vertex again;
            tm.apply(again, back);
            EXPECT_NEAR(again.x, there.x, trip_cartesian) << id;
            EXPECT_NEAR(again.y, there.y, trip_cartesian) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(parts, gigs_5101, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace Zav::geo2
