// Writes the seed corpora of the EM datagram and profile fuzz targets from the
// fixture builders: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus.
// The seeds are decoded here too, so a seed the decoder refuses is noticed.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "libraries/decode/simrad_em.h"
#include "tests/libraries/decode/support/simrad_em_fixtures.h"

namespace {

using namespace Zav::decode::test;
using seed_list = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Builds named datagrams and profiles in memory, checks that the decoder accepts them, and on
// request writes the same bytes to disk as fuzz seeds. Both tests call the two builder functions,
// so the files written are those the decoding test has checked. A datagram goes to Decode in one
// piece, while a profile is split into a 32-byte header and the data words behind it, which have
// to be decoded in that order.
seed_list EmDatagramSeeds()
{
    const std::string text = "APS=0,S1X=0.5,S1Y=-1.25,S1Z=2.0,P1X=-7.887,P1Y=1.0,P1Z=-4.5,";
    em_d_beam d;
    d.depth = -1234;
    d.quality = 0x45;
    em_d_beam angle;
    angle.azimuth = 54500;
    // Depth comes in three forms because the model chooses how a beam is read: 122 takes the depth
    // as signed, 300 as unsigned, and 710 reads angles and a range instead.
    return {
        {"attitude.bin", em_attitude(em_head_of('A'), {{250, 0, -150, 20, -30, 9000}})},
        {"clock.bin", em_clock(em_head_of('C'), 20221109, 1000, 1)},
        {"installation.bin", em_installation(em_head_of('I'), {text.begin(), text.end()})},
        {"position.bin", em_position(em_head_of('P'), 1040000000, 45000000, 0x92, {'G', 'P'})},
        {"runtime.bin", em_frame(em_head_of('R'), std::vector<uint8_t>(4, 0))},
        {"profile_u.bin", em_profile_u(em_head_of('U'), 2, {{1500, 14950}, {3000, 14900}})},
        {"k_head.bin", em_frame(em_head_of('k'), std::vector<uint8_t>(16, 0))},
        {"depth.bin", em_depth(em_head_of('D', 122), 500, -1, 4, 1, 1, {d, d})},
        {"depth_big.bin", em_depth(em_head_of('D', 300, true), 500, 0, 4, 1, 1, {d})},
        {"depth_angles.bin", em_depth(em_head_of('D', 710), 0, 0, 2, 1, 1, {angle})},
        {"rho_theta_old.bin", em_frame(em_head_of('F', 710), {4, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 1})},
        {"rho_theta.bin", em_rho_theta(em_head_of('f', 710), 4, {{-250, 0.004f, 1}}, {{100, 80, 1, -10, 20, 0}})},
        {"rho_theta_n.bin", em_rho_theta_n(em_head_of('N'), {{-250, 0.004f, 3}}, {{}, {1000, 0, 0, 5, 0.02f, 5}})},
        {"xyz.bin", em_xyz(em_head_of('X'), {{10.0f, 2.0f, 3.0f, 40, 0, 50}, {}})},
        {"seabed_s.bin", em_seabed_s(em_head_of('S'), {{4, 255, {-128, 127, 0}}, {5, 0, {1}}})},
        {"seabed_y.bin", em_seabed_y(em_head_of('Y'), 30000.0f, {{0, 0, {-1, 0}}, {0, 255, {32767}}})},
    };
}

seed_list EmProfileSeeds()
{
    std::vector<uint8_t> header(32, 0);
    header[0] = 16;
    header[1] = 1;
    header[2] = 22;
    header[10] = 11;
    header[15] = 9;
    header[22] = 120;
    header[23] = 121;
    header[24] = 1;
    header[25] = 2;
    header[26] = 1;
    std::vector<uint8_t> ranges = header;
    // On a little-endian machine the first two bytes form the word 0x4003. Two range words follow
    // the header, in step with the 2 in byte 25.
    for (uint8_t b : {0x03, 0x40, 0x10, 0x00}) ranges.push_back(b);
    std::vector<uint8_t> intensities = ranges;
    // Byte 1 goes from 1 to 2 and two more words follow the ranges, so this seed holds 32 + 4 + 4
    // = 40 bytes.
    intensities[1] = 2;
    for (uint8_t b : {0x20, 0x00, 0x30, 0x00}) intensities.push_back(b);
    return {{"ranges.bin", ranges}, {"intensities.bin", intensities}};
}

TEST(SimradEMSeeds, SeedsDecode)
{
    for (const auto& [name, bytes] : EmDatagramSeeds()) {
        // A new decoder for each seed keeps one seed from passing on state left by another.
        CSimradEM em;
        EXPECT_EQ(em.Decode(bytes.data(), static_cast<int>(bytes.size())), 1) << name;
    }
    for (const auto& [name, bytes] : EmProfileSeeds()) {
        CSimradEM em;
        // The data step relies on what the header set, so a refused header ends the test.
        ASSERT_EQ(em.DecodeProfileHeader(bytes.data(), 32), 32) << name;
        // The decoder takes 16-bit words but its length in bytes: the 40-byte seed gives (40 - 32)
        // / 2 = 4 words and a length of 8.
        std::vector<uint16_t> words((bytes.size() - 32) / 2);
        std::memcpy(words.data(), bytes.data() + 32, bytes.size() - 32);
        EXPECT_EQ(em.DecodeProfileData(words.data(), static_cast<int>(bytes.size() - 32)), 1) << name;
    }
}

// GoogleTest skips a DISABLED_ test unless told to run it, so a normal run writes no files.
TEST(SimradEMSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    auto write_all = [&](const std::string& target, const seed_list& files) {
        const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
        boost::filesystem::create_directories(dir);
        // Binary mode keeps bytes that look like line ends unchanged. The stream is a temporary,
        // so each file is closed at the end of its statement, and an older seed of the same name
        // is replaced.
        for (const auto& [name, bytes] : files)
            std::ofstream((dir / name).string(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write_all("em_datagram", EmDatagramSeeds());
    write_all("em_profile", EmProfileSeeds());
}

}  // namespace
