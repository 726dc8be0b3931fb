// NADCON grids: loading and header checks, interpolation and the edge rule,
// the reverse step, the wrap of longitudes, and the GIGS NADCON data (the
// N_SLOPE pair and the conus/alaska grids converted from CTable2).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/test_data.h"
#include "tests/legacy_geodesy/datum_shifts/grid_fixtures.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"

namespace {

using zav_test::grids::NadConSpec;
using legacy_shift_test::kDeg;

// Writes synthetic or shared grid pairs into the model folder, loads them by bare name and checks
// the shifts they give. Two interfaces are covered: ShiftAt and Shift take longitude before
// latitude, in degrees, and report success, while Forward and Inverse take latitude before
// longitude, in radians, and change them in place. A pair must be written before Load is called,
// and a grid whose load failed reports kind -1 and shifts nothing.
class NadConGridTest : public zav_test::LegacyModelFolderTest {
protected:
    std::string NadConFolder() const
    {
        // Load is given only a name, so the files must sit in this subfolder of the model folder
        // to be found.
        const std::string folder = Folder22() + "/NadCon";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // A linear grid: latitude shift = row + column/100, longitude shift = 2·row − column/10.
    static NadConSpec Linear()
    {
        NadConSpec spec;
        // Interpolating linearly within a cell reproduces a linear surface, so expected values at
        // any inner point can be worked out by hand.
        spec.latitude = [](int r, int c) { return static_cast<float>(r + c / 100.0); };
        spec.longitude = [](int r, int c) { return static_cast<float>(2 * r - c / 10.0); };
        return spec;
    }
    bool LoadPair(CNadConGrid& grid, const NadConSpec& spec, const char* name = "synthetic")
    {
        // Tests that reuse the default name overwrite the earlier pair.
        zav_test::grids::WriteNadConPair(NadConFolder(), name, spec);
        return grid.Load(name, 2);
    }
};

TEST_F(NadConGridTest, InterpolatesInsideTheCells)
{
    CNadConGrid grid;
    ASSERT_TRUE(LoadPair(grid, Linear()));
    // The kind is the second argument given to Load.
    EXPECT_EQ(grid.GetKind(), 2);
    // The maxima come from the node counts: -120 + 23 * 1 = -97 and 40 + 3 * 1 = 43.
    EXPECT_DOUBLE_EQ(grid.GetXMax(), -97.0);
    EXPECT_DOUBLE_EQ(grid.GetYMax(), 43.0);
    double lon = 0, lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
    ASSERT_TRUE(grid.ShiftAt(-114.5, 41.25, &lon, &lat, &dlat, &dlon, &north, &east));
    // The point lies 5.5 columns and 1.25 rows from the south-west node, which gives 1.25 + 0.055
    // = 1.305 arc-seconds.
    EXPECT_NEAR(dlat, 1.25 + 5.5 / 100.0, 1e-6);
    // 2 * 1.25 - 0.55 = 1.95 arc-seconds.
    EXPECT_NEAR(dlon, 2.5 - 5.5 / 10.0, 1e-6);
    EXPECT_NEAR(lat, 41.25 + dlat / 3600.0, 1e-12);
    // Longitude shifts count positive to the west, so they are subtracted, while latitude shifts
    // are added.
    EXPECT_NEAR(lon, -114.5 - dlon / 3600.0, 1e-12);
    EXPECT_GT(north, 0.0);
    // 1.95 arc-seconds at this latitude is about 45.3 m. The wide tolerance allows for a radius
    // other than the equatorial one used here.
    EXPECT_NEAR(east, 1.95 / 206264.806247 * 6378137.0 * std::cos(41.25 * kDeg), 0.3);  // old − new longitude
}

TEST_F(NadConGridTest, EdgeRuleAndCellLimits)
{
    CNadConGrid grid;
    ASSERT_TRUE(LoadPair(grid, Linear()));
    // The cases bracket the edge tolerance: half a percent of a cell outside is accepted, 1.5
    // percent is refused, and 39.9 lies a tenth of a cell south of the first row.
    struct Case {
        double lon;
        double lat;
        bool ok;
    } cases[] = {
        {-97.0 + 0.005, 41.5, true},   // 0.5 % of a cell beyond the east edge
        {-97.0 + 0.015, 41.5, false},  // 1.5 % beyond
        {-120.0 - 0.005, 41.5, true},  // west edge
        {-110.0, 43.0, true},          // on the north edge
        {-110.0, 39.9, false},
        {-97.0, 43.0, true},           // north-east corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon);
        double lon = 0, lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
        EXPECT_EQ(grid.ShiftAt(c.lon, c.lat, &lon, &lat, &dlat, &dlon, &north, &east), c.ok);
        if (c.ok) {  // the shift is applied to the unclamped input
            EXPECT_NEAR(lon, c.lon - dlon / 3600.0, 1e-12);
        }
    }
}

TEST_F(NadConGridTest, ReverseReturnsTheStartAndModesAreChecked)
{
    CNadConGrid grid;
    ASSERT_TRUE(LoadPair(grid, Linear()));
    double lon = 0, lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
    ASSERT_TRUE(grid.Shift(0, -110.3, 41.7, &lon, &lat, &dlat, &dlon, &north, &east));
    double back_lon = 0, back_lat = 0;
    // Mode 0 goes forward and mode 1 back, so the output of the first call is the input here.
    ASSERT_TRUE(grid.Shift(1, lon, lat, &back_lon, &back_lat, &dlat, &dlon, &north, &east));
    EXPECT_NEAR(back_lon, -110.3, 1e-10);
    EXPECT_NEAR(back_lat, 41.7, 1e-10);
    // Any mode but these two should be refused; 2 stands for the rest.
    EXPECT_FALSE(grid.Shift(2, lon, lat, &back_lon, &back_lat, &dlat, &dlon, &north, &east));

    // Latitude comes first in this pair of calls, the opposite of Shift above.
    double rad_lat = 41.7 * kDeg, rad_lon = -110.3 * kDeg;
    grid.Forward(rad_lat, rad_lon);
    grid.Inverse(rad_lat, rad_lon);
    EXPECT_NEAR(rad_lat / kDeg, 41.7, 1e-10);
    EXPECT_NEAR(rad_lon / kDeg, -110.3, 1e-10);
}

TEST_F(NadConGridTest, LongitudesOfTheOtherHalfTurnAreWrapped)
{
    CNadConGrid grid;
    ASSERT_TRUE(LoadPair(grid, Linear()));
    double lat = 41.5 * kDeg, lon = 250.0 * kDeg;  // = -110° east-negative
    grid.Forward(lat, lon);
    // 250 - 360 = -110 degrees, the same meridian and column 10 of the grid.
    double expected_lat = 41.5 * kDeg, expected_lon = -110.0 * kDeg;
    grid.Forward(expected_lat, expected_lon);
    // The result stays on the wrapped side, near -110 and not near 250 degrees.
    EXPECT_NEAR(lon, expected_lon, 1e-12);
    EXPECT_NEAR(lat, expected_lat, 1e-12);
    // Guards against both calls leaving their points alone; the latitude shift here is 1.5 + 0.1 =
    // 1.6 arc-seconds.
    EXPECT_NE(lat, 41.5 * kDeg);

    double outside_lat = 10.0 * kDeg, outside_lon = -110.0 * kDeg;
    grid.Forward(outside_lat, outside_lon);  // outside: unchanged
    EXPECT_EQ(outside_lat, 10.0 * kDeg);
    EXPECT_EQ(outside_lon, -110.0 * kDeg);
}

TEST_F(NadConGridTest, UnusableHeadersAndShortFilesLeaveTheGridUnloaded)
{
    // Each entry spoils one property of a header that otherwise loads.
    struct Case {
        const char* what;
        std::function<void(NadConSpec&)> change;
    } cases[] = {
        {"ncols 22", [](NadConSpec& s) { s.ncols = 22; }},
        {"nrows 1", [](NadConSpec& s) { s.nrows = 1; }},
        {"dx 0", [](NadConSpec& s) { s.dx = 0.0f; }},
        {"dy NaN", [](NadConSpec& s) { s.dy = std::nanf(""); }},
        {"dx NaN", [](NadConSpec& s) { s.dx = std::nanf(""); }},
        {"xmin infinite", [](NadConSpec& s) { s.xmin = INFINITY; }},
        {"too many nodes", [](NadConSpec& s) { s.ncols = 100000; s.nrows = 1000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NadConSpec spec = Linear();
        c.change(spec);
        const std::string folder = NadConFolder();
        // Write the headers of the changed spec with the rows of a small grid.
        NadConSpec rows = spec;
        // Clipping keeps the built file small: the last case, at 100000 by 1000 nodes, would need
        // about 400 MB for each file.
        rows.ncols = std::min(spec.ncols, 24);
        rows.nrows = std::min(spec.nrows, 4);
        std::string las = zav_test::grids::NadConFile(rows, true);
        std::string los = zav_test::grids::NadConFile(rows, false);
        // Bytes 64 and 68 hold the column and row counts. Both files get the same values, so a
        // mismatch between the two headers cannot be the cause of the refusal.
        std::memcpy(las.data() + 64, &spec.ncols, 4);
        std::memcpy(las.data() + 68, &spec.nrows, 4);
        std::memcpy(los.data() + 64, &spec.ncols, 4);
        std::memcpy(los.data() + 68, &spec.nrows, 4);
        zav_test::grids::WriteFile(folder + "/bad.las", las);
        zav_test::grids::WriteFile(folder + "/bad.los", los);
        // A fresh object for each case, so the kind of -1 cannot be left over from another load.
        CNadConGrid grid;
        EXPECT_FALSE(grid.Load("bad", 2));
        EXPECT_EQ(grid.GetKind(), -1);
    }

    const std::string folder = NadConFolder();
    std::string las = zav_test::grids::NadConFile(Linear(), true);
    std::string los = zav_test::grids::NadConFile(Linear(), false);
    std::string differing = los;
    // Byte 70 belongs to the row count. On a little-endian machine the flipped bit turns 4 rows
    // into 65540 in the ".los" file alone.
    differing[70] ^= 1;  // headers differing at byte 70
    zav_test::grids::WriteFile(folder + "/differ.las", las);
    zav_test::grids::WriteFile(folder + "/differ.los", differing);
    zav_test::grids::WriteFile(folder + "/short.las", las);
    // One byte less cuts into the last node value: 499 bytes where the header calls for 500.
    zav_test::grids::WriteFile(folder + "/short.los", los.substr(0, los.size() - 1));
    // No files are written for the last name.
    for (const char* name : {"differ", "short", "missing"}) {
        SCOPED_TRACE(name);
        CNadConGrid grid;
        EXPECT_FALSE(grid.Load(name, 2));
        EXPECT_EQ(grid.GetKind(), -1);
        double lat = 41.5 * kDeg, lon = -110.0 * kDeg;
        // Forward has no return value, so an unchanged point is the only sign that no grid was
        // applied.
        grid.Forward(lat, lon);
        EXPECT_EQ(lat, 41.5 * kDeg);
        double x = 0, y = 0, a = 0, b = 0, n = 0, e = 0;
        EXPECT_FALSE(grid.ShiftAt(-110.0, 41.5, &x, &y, &a, &b, &n, &e));
    }
}

// The GIGS N_SLOPE pair (Alaska's north slope), copied as n_slope.las/.los.
TEST_F(NadConGridTest, GigsNorthSlopePair)
{
    const auto las_path = Zav::geo2::test::shared_data_path("gigs/3200/GIGS_user_3208_CoordTfm_61004_N_SLOPE.LAS");
    const auto los_path = Zav::geo2::test::shared_data_path("gigs/3200/GIGS_user_3208_CoordTfm_61004_N_SLOPE.LOS");
    // A path that was not found and a file that cannot be opened both end as an empty optional, so
    // the test is skipped instead of failing.
    const auto las = las_path ? zav_test::grids::ReadFile(las_path->string()) : std::nullopt;
    const auto los = los_path ? zav_test::grids::ReadFile(los_path->string()) : std::nullopt;
    if (!las || !los)
        GTEST_SKIP() << "the shared GIGS data folder is missing";
    zav_test::grids::WriteFile(NadConFolder() + "/n_slope.las", *las);
    zav_test::grids::WriteFile(NadConFolder() + "/n_slope.los", *los);
    CNadConGrid grid;
    ASSERT_TRUE(grid.Load("n_slope", 2));
    // The counts agree with the limits below: 56 steps of 0.125 span 7 degrees and 24 steps span
    // 3.
    EXPECT_EQ(grid.GetColumns(), 57);
    EXPECT_EQ(grid.GetRows(), 25);
    EXPECT_NEAR(grid.GetXMin(), -153.0, 1e-9);
    EXPECT_NEAR(grid.GetXMax(), -146.0, 1e-9);
    EXPECT_NEAR(grid.GetYMin(), 69.0, 1e-9);
    EXPECT_NEAR(grid.GetYMax(), 72.0, 1e-9);
    EXPECT_NEAR(grid.GetHeader().dx, 0.125, 1e-9);
    double lon = 0, lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
    // This corner is the first node of the grid, so the expected shifts are stored values without
    // interpolation.
    ASSERT_TRUE(grid.ShiftAt(-153.0, 69.0, &lon, &lat, &dlat, &dlon, &north, &east));
    EXPECT_NEAR(dlat, -1.4906840, 1e-5);
    EXPECT_NEAR(dlon, 10.6166601, 1e-5);
    double back_lon = 0, back_lat = 0;
    // 21.6 columns and 12.8 rows from the corner, well inside a cell, so the round trip depends on
    // interpolation.
    ASSERT_TRUE(grid.ShiftAt(-150.3, 70.6, &lon, &lat, &dlat, &dlon, &north, &east));
    ASSERT_TRUE(grid.Shift(1, lon, lat, &back_lon, &back_lat, &dlat, &dlon, &north, &east));
    EXPECT_NEAR(back_lon, -150.3, 1e-10);
    EXPECT_NEAR(back_lat, 70.6, 1e-10);
}

}  // namespace
