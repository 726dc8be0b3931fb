// The GIGS reader over every conversion and transformation file of the 5100
// and 5200 series, and the ground-distance comparison it is used with.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "geo2/engine/datums/ellipsoid.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/support/test_data.h"

namespace {
using Zav::geo2::ellipsoid;
using Zav::geo2::test::gigs_file;

// A test with no assertion reached would pass unnoticed, so the loop counts the files it takes and
// the check after it needs that count.
TEST(GigsFile, ReadsEveryFileOfBothSeries)
{
    const auto root = Zav::geo2::test::shared_data_path("gigs");
    if (!root)
        GTEST_SKIP() << "the shared gigs/ folder is absent";
    int files = 0;
    for (const char* series : {"5100", "5200"}) {
        const auto folder = *root / series;
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // rfind with position 0 can only match at the start, so it works as a starts-with test
            // and stops at once on a mismatch.
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".txt" || name.rfind("GIGS_", 0) != 0)
                continue;
            ++files;
            const auto file = gigs_file::read(entry.path());
            // A fatal check, because the lines below dereference the result.
            ASSERT_TRUE(file) << name;
            EXPECT_GE(file->fields().size(), 3u) << name;
            EXPECT_FALSE(file->rows().empty()) << name;
            for (const auto& row : file->rows()) {
                EXPECT_EQ(row.text(0).rfind("GIGS-", 0), 0u) << name;
                const std::string direction = file->direction(row);
                // An empty direction passes too, so a row need not state one, but any other word
                // fails.
                EXPECT_TRUE(direction.empty() || direction == "FORWARD" || direction == "REVERSE")
                    << name << " " << row.text(0) << " " << direction;
            }
            // Every tolerance a file states reads as "<number> <unit>" (some
            // files split it into horizontal and vertical, the bin grid file
            // states none).
            for (const char* key : {"Cartesian Tolerance", "Geographic Tolerance", "Horizontal Cartesian Tolerance",
                                    "Horizontal Geographic Tolerance", "Round Trip Cartesian Tolerance",
                                    "Round Trip Geographic Tolerance"}) {
                if (file->header(key)) {
                    EXPECT_TRUE(file->tolerance(key)) << name << ": " << key;
                }
            }
        }
    }
    // At least eleven files must have been read; a series folder that is missing or holds no
    // matching names would otherwise go unnoticed.
    EXPECT_GT(files, 10);
}

TEST(GigsFile, HeaderAndRowsOf5208)
{
    const auto path = Zav::geo2::test::find_gigs_file("GIGS_tfm_5208_LonRot_output");
    if (!path)
        GTEST_SKIP() << "GIGS_tfm_5208_LonRot_output not found below the shared gigs/ folder";
    const auto file = gigs_file::read(*path);
    ASSERT_TRUE(file);
    const auto tolerance = file->tolerance("Geographic Tolerance");
    ASSERT_TRUE(tolerance);
    EXPECT_EQ(tolerance->value, 0.0000003);
    EXPECT_EQ(tolerance->unit, "gradians");
    // A full turn has 400 gradians, so 200 make π: 0.0000003 gradians are about 4.71e-9 radians.
    // The comparison allows a few units in the last place, since the conversion may multiply in
    // another order.
    EXPECT_DOUBLE_EQ(*tolerance->radians(), 0.0000003 * std::numbers::pi / 200);
    // Fields count from zero, so this is the seventh column.
    EXPECT_EQ(file->field("direction"), 6u);
    ASSERT_FALSE(file->rows().empty());
    const auto& first = file->rows().front();
    EXPECT_TRUE(file->round_trip(first));
    EXPECT_EQ(file->direction(first), "REVERSE");
    EXPECT_EQ(first.number(1), 58.0);
    EXPECT_FALSE(file->round_trip(file->rows()[1]));
    // An unknown key gives an empty result that callers can test, not an error.
    EXPECT_FALSE(file->header("No such key"));
}

TEST(GroundDistance, MetresOfAngleDifferences)
{
    const ellipsoid wgs84 = ellipsoid::wgs84();
    const double arc_second = std::numbers::pi / 180 / 3600;
    // One arc-second of latitude at the equator is M·1" ≈ 30.7 m; of
    // longitude N·1" ≈ 30.9 m; at 60° the longitude half of that.
    auto d = Zav::geo2::test::ground_distance(wgs84, 0, 0, 0, arc_second, arc_second, 0.5);
    // M at the equator is a(1 − e²), about 6 335 439 m, and one arc-second is about 4.848e-6
    // radians; N there is the semi-major axis, 6 378 137 m.
    EXPECT_NEAR(d.north, 30.715, 0.001);
    EXPECT_NEAR(d.east, 30.922, 0.001);
    EXPECT_EQ(d.up, 0.5);
    const double lat60 = std::numbers::pi / 3;
    d = Zav::geo2::test::ground_distance(wgs84, 0, lat60, 0, arc_second, lat60, 0);
    // N grows to about 6 394 209 m at 60°, and half of it times one arc-second gives 15.50 m,
    // slightly more than half of 30.922.
    EXPECT_NEAR(d.east, 15.5, 0.05);
    // Across the antimeridian the longitude difference is taken modulo 360°.
    d = Zav::geo2::test::ground_distance(wgs84, std::numbers::pi - arc_second, 0, 0, -std::numbers::pi + arc_second,
                                         0, 0);
    // The points lie one arc-second either side of 180°, the second to the east, so the result is
    // plus two arc-seconds; the plain difference would be almost a full turn west.
    EXPECT_NEAR(d.east, 2 * 30.922, 0.002);
    EXPECT_NEAR(d.largest(), 2 * 30.922, 0.002);
}

}  // namespace
