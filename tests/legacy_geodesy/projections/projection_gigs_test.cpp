// The GIGS conversion tests of the transverse Mercator family (5101 JHS
// parts 1-4, 5113 south-orientated), Cassini-Soldner (5108) and American
// polyconic (5107) through the legacy factory: every row in its direction
// within the file's tolerances, and each round-trip row forward then back
// once within the round-trip tolerances. Parameters and ellipsoids come
// from the GIGS definition files (3206, 3207, 3202); sexagesimal values are
// read digit for digit. Skips when the data is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;
namespace gigs = Zav::geo2::test;

struct GigsCase {
    const char* stem;
    int type;            // legacy projection type
    int ellipsoid;       // GIGS ellipsoid code of the file's geographic CRS
    const char* east;    // label of the first grid axis
    const char* north;   // label of the second grid axis
};

const GigsCase kCases[] = {
    {"GIGS_conv_5101_TM_output_part1_JHS", 3, 67030, "Easting", "Northing"},
    {"GIGS_conv_5101_TM_output_part2_JHS", 1, 67030, "Easting", "Northing"},
    {"GIGS_conv_5101_TM_output_part3_JHS", 2, 67019, "Easting", "Northing"},
    {"GIGS_conv_5101_TM_output_part4_JHS", 3, 67019, "Easting", "Northing"},
    // The south-orientated grid's westing and southing are its easting and
    // northing.
    {"GIGS_conv_5113_TMSO_output", 23, 67019, "Westing", "Southing"},
    {"GIGS_conv_5108_Cass_output", 8, 67019, "Easting", "Northing"},
    {"GIGS_conv_5107_AmPolyC_output", 17, 67019, "Easting", "Northing"},
};

const gigs::gigs_row* RowWithCode(const gigs::gigs_file& file, int code)
{
    for (const gigs::gigs_row& row : file.rows())
        if (!row.cells.empty() && row.text(0) == std::to_string(code))
            return &row;
    return nullptr;
}

// A conversion parameter (name, value, unit groups) in degrees, metres or
// unity; sexagesimal values read digit for digit. nullopt when absent.
std::optional<double> ConversionParameter(const gigs::gigs_row& row, const std::string& name)
{
    for (std::size_t i = 3; i + 2 < row.cells.size(); ++i) {
        if (row.text(i) != name)
            continue;
        const double value = row.number(i + 1);
        if (row.text(i + 2) == "sexagesimal DMS")
            return DddMmSsToDegrees(value);
        return value;
    }
    return std::nullopt;
}

// The projection of a GIGS projected CRS through the factory.
std::unique_ptr<CProjection> GigsProjection(int projectedCrs, int type, CSpheroid* spheroid, std::string& why)
{
    const auto crsPath = gigs::find_gigs_file("GIGS_user_3207_ProjectedCRS");
    const auto conversionPath = gigs::find_gigs_file("GIGS_user_3206_Conversion");
    if (!crsPath || !conversionPath) {
        why = "GIGS definition files not found";
        return nullptr;
    }
    const auto crsFile = gigs::gigs_file::read(*crsPath);
    const auto conversions = gigs::gigs_file::read(*conversionPath);
    const gigs::gigs_row* crs = crsFile ? RowWithCode(*crsFile, projectedCrs) : nullptr;
    const gigs::gigs_row* conversion =
        crs != nullptr && conversions ? RowWithCode(*conversions, static_cast<int>(crs->number(5))) : nullptr;
    if (conversion == nullptr) {
        why = "conversion of projected CRS " + std::to_string(projectedCrs) + " not found";
        return nullptr;
    }
    const auto lat0 = ConversionParameter(*conversion, "Latitude of natural origin");
    const auto lon0 = ConversionParameter(*conversion, "Longitude of natural origin");
    const auto fe = ConversionParameter(*conversion, "False easting");
    const auto fn = ConversionParameter(*conversion, "False northing");
    const auto k0 = ConversionParameter(*conversion, "Scale factor at natural origin");
    if (!lat0 || !lon0 || !fe || !fn) {
        why = "incomplete conversion " + conversion->text(0);
        return nullptr;
    }
    const auto parameters = Parameters(*lat0, *lon0, *fe, *fn, k0.value_or(1.0));
    return Make(type, parameters, spheroid);
}

// The ellipsoid of a GIGS ellipsoid code in metres (its unit factor applied;
// GRS 1980 is given in kilometres).
std::unique_ptr<CSpheroid> GigsEllipsoid(int code)
{
    const auto path = gigs::find_gigs_file("GIGS_user_3202_Ellipsoid");
    const auto file = path ? gigs::gigs_file::read(*path) : std::nullopt;
    const gigs::gigs_row* row = file ? RowWithCode(*file, code) : nullptr;
    if (row == nullptr)
        return nullptr;
    const double factor = row->number(7) == 0 ? 1.0 : row->number(7);
    return std::make_unique<CSpheroid>(row->text(10).c_str(), row->number(2), 0.0, row->number(4), factor, 1.0);
}

class GigsConversions : public zav_test::LegacyGeodesyTest, public ::testing::WithParamInterface<GigsCase> {};

TEST_P(GigsConversions, RowsWithinTheFileTolerances)
{
    const GigsCase& c = GetParam();
    const auto path = gigs::find_gigs_file(c.stem);
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    const auto file = gigs::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    const auto lat = file->field("Latitude");
    const auto lon = file->field("Longitude");
    const auto east = file->field(c.east);
    const auto north = file->field(c.north);
    ASSERT_TRUE(lat && lon && east && north);
    ASSERT_EQ(file->field_info(*east).unit, "metre");
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = file->tolerance("Geographic Tolerance")->value * kDeg;
    const double tripCartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
    const double tripGeographic = file->tolerance("Round Trip Geographic Tolerance")->value * kDeg;

    auto spheroid = GigsEllipsoid(c.ellipsoid);
    if (spheroid == nullptr)
        GTEST_SKIP() << "GIGS ellipsoid " << c.ellipsoid << " not found";
    ASSERT_NEAR(spheroid->GetSemiMajorAxis(), 6378137, 1e-6);
    std::string why;
    auto projection = GigsProjection(file->field_info(*east).gigs_crs_code, c.type, spheroid.get(), why);
    if (projection == nullptr)
        GTEST_SKIP() << why;

    int rows = 0, trips = 0;
    for (const gigs::gigs_row& row : file->rows()) {
        const double phi = row.number(*lat) * kDeg, lambda = row.number(*lon) * kDeg;
        const double easting = row.number(*east), northing = row.number(*north);
        const std::string id = row.text(0);
        if (file->direction(row) == "FORWARD") {
            const Grid g = Forward(*projection, phi, lambda);
            EXPECT_NEAR(g.easting, easting, cartesian) << id;
            EXPECT_NEAR(g.northing, northing, cartesian) << id;
        } else {
            const Geo g = Inverse(*projection, easting, northing);
            EXPECT_NEAR(g.latitude, phi, geographic) << id;
            EXPECT_NEAR(std::remainder(g.longitude - lambda, 2 * std::numbers::pi), 0, geographic) << id;
        }
        if (file->round_trip(row)) {
            // Forward then reverse once; and the reverse's result forward
            // again lands on the same grid point.
            const Grid there = Forward(*projection, phi, lambda);
            const Geo back = Inverse(*projection, there.easting, there.northing);
            EXPECT_NEAR(back.latitude, phi, tripGeographic) << id;
            EXPECT_NEAR(std::remainder(back.longitude - lambda, 2 * std::numbers::pi), 0, tripGeographic) << id;
            const Grid again = Forward(*projection, back.latitude, back.longitude);
            EXPECT_NEAR(again.easting, there.easting, tripCartesian) << id;
            EXPECT_NEAR(again.northing, there.northing, tripCartesian) << id;
            ++trips;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
    // Only some files mark a round-trip point.
    RecordProperty("round_trips", trips);
}

INSTANTIATE_TEST_SUITE_P(Files, GigsConversions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
