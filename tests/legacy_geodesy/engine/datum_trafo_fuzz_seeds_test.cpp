// Writes the seed corpus of the datum_trafo_block fuzz target: run by hand
// with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Each seed is a setup block
// built from the record layouts followed by the requested primary and
// secondary datums, a selector, the GNSS flag and a shift slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/legacy_geodesy/engine/datum_trafo_test_support.h"

namespace {

void WriteSeed(const std::string& folder, const std::string& name, const sGeodeticSetup& setup,
               std::vector<std::int8_t> choices, std::size_t blockBytes = sizeof(sGeodeticSetup))
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&setup), static_cast<std::streamsize>(blockBytes));
    out.write(reinterpret_cast<const char*>(choices.data()), static_cast<std::streamsize>(choices.size()));
}

TEST(FuzzSeeds, DISABLED_WriteDatumTrafoBlockSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/datum_trafo_block";
    std::filesystem::create_directories(folder);

    sGeodeticSetup three = zav_test::MakeSetup(3, 2);
    zav_test::FillShiftSlot(three, 0, 2, 1, 0, 25.0);
    zav_test::FillShiftSlot(three, 1, 3, 1, 2);
    WriteSeed(folder, "three_datums_two_slots.bin", three, {7, 7, -1, 1, 1});
    WriteSeed(folder, "wgs84_selected.bin", three, {-2, -2, -2, 0, 0});

    sGeodeticSetup damaged = zav_test::MakeSetup(9, 1000);
    for (int slot = 0; slot < 4; ++slot)
        zav_test::FillShiftSlot(damaged, slot, slot + 2, 1, 2);
    WriteSeed(folder, "damaged_wgs84_index.bin", damaged, {-7, 100, -1, 1, 4});

    WriteSeed(folder, "short_block.bin", three, {}, 300);
}

}  // namespace
