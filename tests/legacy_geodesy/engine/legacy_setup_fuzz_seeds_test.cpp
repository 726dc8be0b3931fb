// Writes the seed corpus of the legacy_setup fuzz target: run by hand with
// ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Each seed is a record count and a
// header-record stream of a configuration the engine tests use.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/legacy_geodesy/support/geodetic_config_builder.h"

namespace zav_test {
namespace {

// Turns configurations assembled with GeodeticConfigBuilder into binary seed files. WriteSeed puts
// a 32-bit count in the machine's byte order ahead of the builder's stream, so a reader has to
// take four bytes before the first record. The test uses a fresh builder for each configuration,
// which keeps the records of one seed out of the next.
void WriteSeed(const std::string& folder, const std::string& name, const GeodeticConfigBuilder& builder)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    const std::uint32_t count = builder.Count();
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    const Bytes stream = builder.Stream();
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
}

// Runs only when GoogleTest is told to include disabled tests, since it writes into the corpus
// folder.
TEST(FuzzSeeds, DISABLED_WriteLegacySetupSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    // Ends the test before the null pointer could reach the std::string constructor.
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/legacy_setup";
    std::filesystem::create_directories(folder);

    GeodeticConfigBuilder utm;
    utm.Wgs84Datum(1).Projection(1, "UTM zone 31N").TransverseMercator(0, 3, 500000, 0, 0.9996);
    WriteSeed(folder, "utm31.bin", utm);

    GeodeticConfigBuilder british;
    british.Datum(1, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646).Wgs84Datum(2);
    british.Projection(3, "British National Grid").TransverseMercator(49, -2, 400000, -100000, 0.9996012717);
    // The shift, rotation point, epoch and epoch rates all name the same pair, 2 and 1, where
    // datum 2 is the WGS 84 entry added above.
    british.DatumShift(2, 1, 0, 0, 0, {-446.448, 125.157, -542.06, -0.15, -0.247, -0.842, 20.489});
    british.RotationPoint(2, 1, 0, 0, 0, 0).Epoch(2, 1, 1, 2000, 2010, 0).EpochRates(2, 1, {0.1, 0, 0, 0, 0, 0, 0});
    british.UtcToGps(18.0F).SurveyUnit(1.0);
    WriteSeed(folder, "british_grid_two_datums.bin", british);

    GeodeticConfigBuilder local;
    local.Wgs84Datum(1).Datum(2, "ED50", "International 1924", 6378388.0, 297.0);
    local.Projection(1, "UTM").TransverseMercator(0, 3, 500000, 0, 0.9996);
    local.LocalGrid(1001, "Site", {1000, 2000, 0, 0, 1.0001, 0, 431000, 5761000, 0, 12, 0, 0});
    // Here WGS 84 is datum 1 and the third argument is 1 where the British seed passes 0. Only the
    // first three of the seven values are non-zero.
    local.DatumShift(1, 2, 1, 0, 0, {87, 98, 121, 0, 0, 0, 0});
    WriteSeed(folder, "local_grid_reversed_shift.bin", local);

    GeodeticConfigBuilder polyconic;
    // Number 12 is higher than the nine datum entries that fit in an sGeodeticSetup.
    polyconic.Wgs84Datum(1).Datum(12, "Far", "WGS 84", 6378137, 298.257223563);
    polyconic.Projection(17, "Polyconic").Mercator(0, -54, 5000000, 10000000, 1.0).ChartDatum(0, 0, 0.5);
    WriteSeed(folder, "polyconic_out_of_range_datum.bin", polyconic);
}

}  // namespace
}  // namespace zav_test
