// GIGS 5101 (transverse Mercator, the JHS outputs of all four parts):
// forward and reverse rows within each file's tolerances, round-trip rows
// within the round-trip tolerances. The parameters come from the GIGS
// projected CRS and conversion definitions (3207, 3206) of the header's
// system; the axis order from the header. Skips when the data is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;

struct gigs_case {
    const char* stem;
    // The EPSG code of the projected CRS the header names (-1: none).
    int epsg_crs;
    // The ellipsoid of the file's geographic CRS.
    double a, rf;
};

const gigs_case kCases[] = {
    {"GIGS_conv_5101_TM_output_part1_JHS", -1, 6378137, 298.257223563},     // WGS 84 / British National Grid
    {"GIGS_conv_5101_TM_output_part2_JHS", 32631, 6378137, 298.257223563},  // WGS 84 / UTM zone 31N
    {"GIGS_conv_5101_TM_output_part3_JHS", 28354, 6378137, 298.257222101},  // GDA94 / MGA zone 54
    {"GIGS_conv_5101_TM_output_part4_JHS", 22175, 6378137, 298.257222101},  // POSGAR 98 / Argentina 5
};

// The row of a GIGS definition file whose first cell is `code`.
const test::gigs_row* row_with_code(const test::gigs_file& file, int code)
{
    for (const test::gigs_row& row : file.rows())
        if (!row.cells.empty() && row.text(0) == std::to_string(code))
            return &row;
    return nullptr;
}

// The value of the named parameter in a conversion row (name, value, unit,
// ... groups); NaN when absent.
double conversion_parameter(const test::gigs_row& row, const std::string& name)
{
    for (std::size_t i = 3; i + 1 < row.cells.size(); ++i)
        if (row.text(i) == name)
            return row.number(i + 1);
    return std::nan("");
}

// The transverse Mercator of a projected CRS as the GIGS definitions give
// it: the projected CRS names its conversion, the conversion its
// parameters (all in degrees, metres and unity for these conversions).
std::optional<transverse_mercator> gigs_projection(int projected_crs, const datum_ellipsoid& ellipsoid)
{
    const auto crs_path = test::find_gigs_file("GIGS_user_3207_ProjectedCRS");
    const auto conversion_path = test::find_gigs_file("GIGS_user_3206_Conversion");
    if (!crs_path || !conversion_path)
        return std::nullopt;
    const auto crs_file = test::gigs_file::read(*crs_path);
    const auto conversions = test::gigs_file::read(*conversion_path);
    if (!crs_file || !conversions)
        return std::nullopt;
    const test::gigs_row* crs = row_with_code(*crs_file, projected_crs);
    if (crs == nullptr)
        return std::nullopt;
    const test::gigs_row* conversion = row_with_code(*conversions, static_cast<int>(crs->number(5)));
    if (conversion == nullptr || conversion->text(2) != "Transverse Mercator")
        return std::nullopt;
    return transverse_mercator(
        ellipsoid,
        {conversion_parameter(*conversion, "Longitude of natural origin") * kDeg,
         conversion_parameter(*conversion, "Latitude of natural origin") * kDeg, 0},
        {conversion_parameter(*conversion, "False easting"), conversion_parameter(*conversion, "False northing"), 0},
        conversion_parameter(*conversion, "Scale factor at natural origin"));
}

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

    const auto defined = gigs_projection(file->field_info(*east).gigs_crs_code, datum_ellipsoid("gigs", c.a, c.rf));
    if (!defined)
        GTEST_SKIP() << "GIGS conversion definitions not found for " << c.stem;
    const transverse_mercator& tm = *defined;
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
