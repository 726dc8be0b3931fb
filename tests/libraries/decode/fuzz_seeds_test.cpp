// Writes the seed corpora of the decoding fuzz targets from the fixture
// builders: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The
// seeds are decoded here too, so a seed the decoders refuse is noticed.
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "libraries/decode/em_water_column.h"
#include "libraries/decode/kmall_datagrams.h"
#include "tests/libraries/decode/support/em_fixtures.h"
#include "tests/libraries/decode/support/kmall_fixtures.h"

namespace {

using namespace Zav::decode::test;
using seed_list = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Builds small datagrams for three decoders, checks that each one is accepted, and can write them
// to disk as starting inputs for fuzzing. The three builder functions return name and byte pairs,
// and both tests take their data from them, so what is checked is also what is written. Accepted
// means a true result for the water-column decoder and no exception for the two KMALL parsers.
seed_list WaterColumnSeeds()
{
    k_datagram k;
    k.sectors = {{-150, 3000, 0}, {200, 2900, 1}};
    for (int i = 0; i < 4; ++i) {
        k_beam b;
        b.angle = static_cast<int16_t>(1000 * i - 1500);
        b.sector = static_cast<uint8_t>(i % 2);
        // Beam 2 carries a given number and the others 255, so the seed reaches both ways a beam
        // number is derived.
        b.number = i == 2 ? 7 : 255;
        b.samples.assign(static_cast<size_t>(3 + i), static_cast<int8_t>(-i));
        k.beams.push_back(b);
    }
    // Copying the finished datagram keeps the content equal, so the two seeds differ in byte order
    // and model alone.
    k_datagram big = k;
    big.head.bigEndian = true;
    big.head.model = 710;
    k_datagram empty;
    return {{"little.bin", k_frame(k)}, {"big.bin", k_frame(big)}, {"empty.bin", k_frame(empty)}};
}

seed_list MwcSeeds()
{
    mwc_datagram m;
    m.tilts = {-1.5f, 2.0f};
    // Each beam lists angle, start sample, detected range, sector and sample count; the last has
    // no samples, a case worth seeding.
    m.beams = {{30.0f, 3, 20, 0, 5}, {-10.0f, 0, 8, 1, 4}, {0.0f, 0, 0, 1, 0}};
    mwc_datagram phase = m;
    // Phase flag 2 makes a sample three bytes instead of one. The 20-byte entries exceed the 16
    // bytes of fields, so a parser has to step by the declared entry size.
    phase.phaseFlag = 2;
    phase.bytesPerBeamEntry = 20;
    return {{"amplitudes.bin", mwc_build(m).bytes}, {"phase.bin", mwc_build(phase).bytes}};
}

seed_list MrzSeeds()
{
    mrz_datagram m;
    m.sampleCounts = {4, 3, 3};
    // The plain seed drops the optional parts and keeps one sector and one sounding with two
    // samples.
    mrz_datagram plain;
    plain.extraDetections = 0;
    plain.extraClasses = 0;
    plain.sectors = 1;
    plain.sampleCounts = {2};
    return {{"soundings.bin", mrz_build(m).bytes}, {"plain.bin", mrz_build(plain).bytes}};
}

TEST(FuzzSeeds, SeedsDecode)
{
    for (const auto& [name, bytes] : WaterColumnSeeds()) {
        WaterColumnPing ping;
        KongsbergEM::CWaterColumn decoder(&ping);
        EXPECT_TRUE(decoder.Decode(bytes.data(), static_cast<int>(bytes.size()))) << name;
    }
    using namespace Zav::Decode::Kongsberg::KMALL;
    // The constructor does the parsing and throws when something does not fit, so making a
    // temporary is the whole check.
    for (const auto& [name, bytes] : MwcSeeds())
        EXPECT_NO_THROW(MwcDatagram(bytes.data(), static_cast<unsigned>(bytes.size()))) << name;
    for (const auto& [name, bytes] : MrzSeeds())
        EXPECT_NO_THROW(MrzDatagram(bytes.data(), static_cast<unsigned>(bytes.size()))) << name;
}

// The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for, so
// a normal run writes no files.
TEST(FuzzSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    // Stops here when the variable is unset, before a null pointer would be made into a path.
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    auto write_all = [&](const std::string& target, const seed_list& files) {
        // Each target gets its own folder, created if needed. The files are opened in binary mode,
        // as newline translation would alter the bytes on Windows, and existing files of the same
        // name are replaced.
        const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
        boost::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : files)
            std::ofstream((dir / name).string(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write_all("em_water_column", WaterColumnSeeds());
    write_all("kmall_mwc", MwcSeeds());
    write_all("kmall_mrz", MrzSeeds());
}

}  // namespace
