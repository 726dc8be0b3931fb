// Writes the seed corpora of the legacy catalogue, NADCON and easting/northing
// grid fuzz targets from the test fixtures: run by hand with ZAV_FUZZ_SEEDS
// set to tests/fuzz/corpus.
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tests/legacy_geodesy/datum_shifts/grid_fixtures.h"

namespace {

using Seeds = std::vector<std::pair<std::string, std::string>>;

// Builds small hand-made inputs as lists of (file name, bytes) and lets one disabled test write
// them to disk. The catalogue seeds are literal text, while the grid seeds come from the shared
// fixture builders, with both files of a pair joined into one seed. The test gives each list its
// own subfolder, named after its fuzz target.
Seeds CatalogueSeeds()
{
    return {
        {"spheroids_v1", "V1\n# comment\n7030*WGS 84*6378137*298.257223563*7030\n1*Airy 1830*6377563.396*299.3249646*7001\n"
                         "9*Sphere*6371000*1001\n"},
        {"spheroids_v0_crlf", "header\r\nWGS 84*6378137*298.257223563\r\n\r\nBessel 1841*6377397.155*299.1528128*7004\r\n"},
        {"shifts_v1", "# catalogue\nV1\n901,F,2,5,24,conus,NADCON conus,0.15\n157,F,15,7,6,BD72LB72,Belgium,0.01\n"
                      "8903,A,8900,0,0,,Paris,2.2014025\n902,X,10\n"},
        {"shifts_v0", "V0\n900,A,7,23,grid,Some shift,1.5\n"},
    };
}

// The halves are joined with no separator or length. Both files of one spec have the same size, so
// the boundary is the exact middle.
std::string Pair(const std::string& a, const std::string& b) { return a + b; }

Seeds NadConSeeds()
{
    using namespace zav_test::grids;
    NadConSpec linear;
    // Node (2, 5) gets latitude 2.05 and longitude 4 - 0.5 = 3.5.
    linear.latitude = [](int r, int c) { return static_cast<float>(r + c / 100.0); };
    linear.longitude = [](int r, int c) { return static_cast<float>(2 * r - c / 10.0); };
    NadConSpec west = linear;
    // Columns now run downwards, from 100 to 100 - 23 * 0.5 = 88.5.
    west.xmin = 100.0f;
    west.dx = -0.5f;
    west.nrows = 3;
    return {
        {"linear", Pair(NadConFile(linear, true), NadConFile(linear, false))},
        {"negative_dx", Pair(NadConFile(west, true), NadConFile(west, false))},
    };
}

Seeds EastNorthSeeds()
{
    using namespace zav_test::grids;
    EastNorthSpec linear;
    // The default header gives 11 columns and 11 rows, so index 25 is column 3 of row 2: east 3,
    // north -2.
    linear.east = [](std::int64_t i) { return static_cast<float>(i % 11); };
    linear.north = [](std::int64_t i) { return static_cast<float>(-(i / 11)); };
    EastNorthSpec nulls = linear;
    // The smaller box has 4 columns and 3 rows, so index 4 starts the second row.
    nulls.xmax = 300.0f;
    nulls.ymax = 100.0f;
    nulls.east = [](std::int64_t i) { return i == 4 ? -999.0f : static_cast<float>(i); };
    return {
        {"linear", Pair(EastNorthFile(linear, true), EastNorthFile(linear, false))},
        {"null_node", Pair(EastNorthFile(nulls, true), EastNorthFile(nulls, false))},
    };
}

TEST(LegacyFuzzSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    // Stops here when the variable is unset, before a path is built from a null pointer.
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::pair<const char*, Seeds> sets[] = {{"legacy_catalogue_files", CatalogueSeeds()},
                                                  {"legacy_nadcon", NadConSeeds()},
                                                  {"legacy_east_north_grid", EastNorthSeeds()}};
    for (const auto& [target, seeds] : sets) {
        const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
        boost::filesystem::create_directories(dir);
        // Binary mode keeps the CRLF seeds and the raw floats byte for byte; a seed of the same
        // name is overwritten.
        for (const auto& [name, bytes] : seeds)
            std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    }
}

}  // namespace
