// Writes the seed corpora of the R2Sonic, TDY, Reson 7k and beam-samples
// dispatch fuzz targets from the fixture builders: run by hand with
// ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The seeds are decoded here too,
// so a seed the decoders refuse is noticed.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "libraries/decode/r2sonic_bathymetry.h"
#include "libraries/decode/r2sonic_snippets.h"
#include "libraries/decode/r2sonic_truepix.h"
#include "libraries/decode/r2sonic_water_column.h"
#include "libraries/decode/reson7k_decoder.h"
#include "libraries/decode/tdy_packets.h"
#include "tests/libraries/decode/support/em_fixtures.h"
#include "tests/libraries/decode/support/kmall_fixtures.h"
#include "tests/libraries/decode/support/r2sonic_fixtures.h"
#include "tests/libraries/decode/support/reson7k_fixtures.h"
#include "tests/libraries/decode/support/simrad_em_fixtures.h"
#include "tests/libraries/decode/support/tdy_fixtures.h"

namespace {

using namespace Zav::decode::test;
using seed_list = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The two packets differ in the section that carries the samples. The second is built by hand
// around an M2 section, so that a packet holding just part of a ping is also among the seeds.
seed_list Wcd0Seeds()
{
    r2_h0 h;
    h.points = 3;
    r2_m m2;
    m2.fourByte = true;
    m2.samplesPerBeam = 6;
    // The part must lie inside the whole: samples 2 + 3 = 5 of 6 per beam, and beams 1 + 2 = 3 of
    // 3. The A1 section still holds three values, one for each of the 3 points in the head.
    m2.firstSample = 2;
    m2.sectionSamples = 3;
    m2.totalBeams = 3;
    m2.firstBeam = 1;
    m2.sectionBeams = 2;
    const auto wide = r2_packet("WCD0", {r2_section("H0", r2_h0_data(h)),
                                         r2_section("A1", r2_a1_data({0.1f, 0.2f, 0.3f})),
                                         r2_section("M2", r2_m_data(m2))});
    return {{"m1.bin", r2_wcd0(4, 10, 2)}, {"m2.bin", wide}};
}

// The second packet has a head that announces 2 points but a single S1 section, for beam 1, so it
// also covers a ping with fewer snippet sections than points.
seed_list Sni0Seeds()
{
    r2_h0 h;
    h.points = 2;
    r2_s1 plain;
    plain.beam = 1;
    plain.magnitudes = {1, 2, 3};
    const auto noGain = r2_packet("SNI0", {r2_section("H0", r2_h0_data(h)), r2_section("S1", r2_s1_data(plain))});
    return {{"gains.bin", r2_sni0(3, 5)}, {"plain.bin", noGain}};
}

// The section bodies are written value by value in big-endian order. SeedsDecode picks the
// sections by position, so their order in the packet (H0, R0, A0, A2, Q0, I1) must not change
// without changing that test.
seed_list BathymetrySeeds()
{
    r2_h0 h;
    h.points = 3;
    be_bytes r0, a0, a2, i1;
    // R0, A2 and I1 each end in three 16-bit values, one per point. A change of h.points needs the
    // same change in these runs.
    r0.f32(0.001f).u16(100).u16(200).u16(300);
    a0.f32(-1.0f).f32(1.0f).zeros(24);
    a2.f32(-1.0f).f32(0.01f).zeros(24).u16(0).u16(10).u16(20);
    i1.f32(0.5f).u16(10).u16(20).u16(30);
    const auto bth = r2_packet("BTH0", {r2_section("H0", r2_h0_data(h)), r2_section("R0", r0.bytes),
                                        r2_section("A0", a0.bytes), r2_section("A2", a2.bytes),
                                        r2_section("Q0", std::vector<uint8_t>(4, 0xF0)), r2_section("I1", i1.bytes)});
    return {{"bth0.bin", bth}};
}

seed_list TruePixSeeds()
{
    r2_h0 h;
    be_bytes d0, d1;
    // The 16-bit 3 in the D0 head equals the number of value pairs after it: (11, 21), (12, 22),
    // (13, 23). D1 has 2 there, then one more float and two groups of four values. Keep these
    // numbers in step with the data.
    d0.u32(1).u32(8).u32(2).u16(3).u16(0).zeros(32);
    d0.u16(11).u16(21).u16(12).u16(22).u16(13).u16(23);
    d1.u32(1).u32(8).u32(2).u16(2).u16(0).zeros(32).f32(0.001f);
    // 65000 is above 32767, so it would come out negative if it were read as a signed 16-bit
    // value.
    d1.u16(31).u16(100).u16(41).u16(65000).u16(32).u16(200).u16(42).u16(300);
    return {{"tpx0.bin", r2_packet("TPX0", {r2_section("H0", r2_h0_data(h)), r2_section("D0", d0.bytes),
                                            r2_section("D1", d1.bytes)})}};
}

// Two of the four seeds carry snippets and decode; the side-scan packet and the bare RTA record
// are there to be refused by the snippet decoder, which SeedsDecode checks by name.
seed_list TdySeeds()
{
    tdy_packet p;
    p.beams.resize(2);
    p.beams[0].angle = 0.3f;
    p.beams[0].detection = 40;
    p.beams[0].samples = {1000.0f, 5.0f, -2.0f};
    p.beams[1].samples = {7.0f, 8.0f};
    // The copy is taken after the beams are filled in, so both packets hold the same two beams, of
    // three and two samples.
    tdy_packet snippetsOnly = p;
    snippetsOnly.bathymetry = false;
    tdy_packet sideScan;
    sideScan.snippets = false;
    sideScan.sideScan = true;
    std::vector<uint8_t> rta(23, 0);
    std::memcpy(rta.data(), "TDYRTA1", 7);
    SYSTEMTIME t{};
    t.wYear = 2021;
    t.wMonth = 7;
    t.wDay = 15;
    t.wHour = 12;
    t.wMinute = 34;
    t.wSecond = 56;
    t.wMilliseconds = 500;
    // The function is given the start of the record, not the place after the 7-byte tag, and the
    // buffer must already have its full 23 bytes.
    PackTdyTime(rta.data(), &t);
    return {{"bathy.bin", tdy_build(p)}, {"snippets.bin", tdy_build(snippetsOnly)},
            {"sidescan.bin", tdy_build(sideScan)}, {"rta.bin", rta}};
}

seed_list ResonSeeds()
{
    // The flags of 7042.bin add up to 0x126. In 7042_16.bin the values 51200 and 300 do not fit in
    // a byte, so they need 16-bit storage. In the seed named for a beam beyond its array, the
    // first beam lists three samples although the first argument is 2. In 7058.bin the three
    // values match the second beam's 10 to 12, while the first beam's 9, 10, 8 ends below its
    // start.
    return {
        {"7000.bin", reson_7000(20000.0f, 1490.0f)},
        {"7018.bin", reson_7018(3, 4)},
        {"7028.bin", reson_7028(5, {{0, 100, 102, 104}, {1, 0, 0, 0}}, {1, 2, 3, 4, 5})},
        {"7042.bin", reson_7042(5, 0x0100u | (2u << 4) | 0x6u, 1, {{138, 148, 158}, {}})},
        {"7042_16.bin", reson_7042(4, 0, 0, {{256 * 200, 0}, {300}})},
        {"7042_beam_beyond_its_array.bin", reson_7042(2, 0x6u, 0, {{1, 2, 3}, {204, 205}})},
        {"7058.bin", reson_7058(6, {{0, 9, 10, 8}, {1, 10, 11, 12}}, {-64.0f, -129.0f, 0.0f})},
    };
}

// Puts the one-byte type index in front of a datagram. SeedsDecode drops it again by starting at
// the second byte with a length one shorter.
std::vector<uint8_t> Prefixed(uint8_t index, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out{index};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The file name is part of the data: SeedsDecode reads the decoder type from its leading digits,
// so a seed must be named after the type its index selects. The two raw_ seeds have no index byte
// and no number.
seed_list DispatchSeeds()
{
    // Indexes into the target's type list.
    seed_list seeds = {
        {"10005.bin", Prefixed(4, reson_7000(20000.0f, 1490.0f))},
        {"10009.bin", Prefixed(6, reson_7018(2, 3))},
        {"10011.bin", Prefixed(7, reson_7028(5, {{0, 100, 102, 104}}, {1, 2, 3, 4, 5}))},
        {"10013.bin", Prefixed(9, reson_7042(5, 0x6u, 0, {{200, 201}}))},
        {"10015.bin", Prefixed(11, reson_7058(6, {{1, 10, 11, 12}}, {-64.0f, -129.0f, 0.0f}))},
        {"10301.bin", Prefixed(17, r2_sni0(2, 3))},
        {"10303.bin", Prefixed(18, r2_wcd0(3, 5, 1))},
    };
    tdy_packet t;
    t.beams.resize(1);
    t.beams[0].samples = {10.0f, 20.0f};
    seeds.push_back({"10401.bin", Prefixed(19, tdy_build(t))});
    k_datagram k;
    k.sectors = {{-150, 3000, 0}};
    k_beam beam;
    // Both beams are copies of this one, with four samples of -3, so negative stored values are
    // covered.
    beam.samples.assign(4, -3);
    k.beams = {beam, beam};
    seeds.push_back({"10211.bin", Prefixed(14, k_frame(k))});
    mwc_datagram mwc;
    mwc.tilts = {0.5f};
    mwc.beams = {{10.0f, 0, 5, 0, 4}};
    seeds.push_back({"10215.bin", Prefixed(16, mwc_build(mwc).bytes)});
    mrz_datagram mrz;
    mrz.sampleCounts = {3, 2};
    seeds.push_back({"10214.bin", Prefixed(15, mrz_build(mrz).bytes)});
    seeds.push_back({"10210.bin", Prefixed(13, em_seabed_y(em_head_of('Y'), 20000.0f, {{0, 0, {1, -2, 3}}}))});
    // A raw-data record: its head, then a 7018 record.
    const auto r7018 = reson_7018(1, 2);
    sRawDataRecord head{};
    head.Flags = 0x50;
    // 10009 is the type under which the 7018 record is also seeded above, so the head and the
    // record it announces agree.
    head.DecoderType = 10009;
    head.SampleRate = 10000.0;
    head.SoundVelocity = 1500.0;
    // The length counts the 7018 record alone, without the head in front of it.
    head.DatagramLength = static_cast<int32_t>(r7018.size());
    std::vector<uint8_t> record(sizeof head);
    std::memcpy(record.data(), &head, sizeof head);
    record.insert(record.end(), r7018.begin(), r7018.end());
    seeds.push_back({"raw_data.bin", record});
    // A raw-samples record of four 16-bit samples.
    std::vector<uint8_t> samples(sizeof(sRawSamplesRecord) + 8, 0x11);
    sRawSamplesRecord s{};
    s.SampleRate = 1000.0;
    // 4 samples of 2 bytes make up the 8 bytes reserved after the head.
    s.SampleCount = 4;
    s.SampleType = 2;
    s.TimeReferenceMode = 1;
    // The copy replaces just the head. The 8 bytes behind it keep the fill value, so each sample
    // is 0x1111 in either byte order.
    std::memcpy(samples.data(), &s, sizeof s);
    seeds.push_back({"raw_samples.bin", samples});
    return seeds;
}

TEST(BeamSamplesSeeds, SeedsDecode)
{
    for (const auto& [name, bytes] : Wcd0Seeds()) {
        WaterColumnPing ping;
        EXPECT_TRUE(CR2SonicWaterColumnDecoder().Decode(ping, bytes.data(), static_cast<int>(bytes.size()))) << name;
    }
    for (const auto& [name, bytes] : Sni0Seeds()) {
        CMBEImage image;
        R2SonicHeader header;
        EXPECT_TRUE(DecodeR2SonicSnippets(&image, &header, bytes.data(), static_cast<int>(bytes.size()))) << name;
    }
    {
        const auto bytes = BathymetrySeeds()[0].second;
        CByteOrder order(true);
        R2SonicPacket packet(bytes.data(), static_cast<int>(bytes.size()), &order);
        R2SonicSectionReader reader(&order);
        // An assertion rather than an expectation, because the lines below index the sections up
        // to 5.
        ASSERT_EQ(6u, packet.sections.size());
        R2SonicBathyRecord record;
        double steering = 0.0;
        // The head has to be decoded first: it supplies the steering value that the A0 and A2
        // calls take, and all the calls work on the same record.
        EXPECT_TRUE(reader.DecodeBathyHead(packet.sections[0], &record, &steering));
        EXPECT_TRUE(reader.DecodeR0(packet.sections[1], &record));
        EXPECT_TRUE(reader.DecodeA0(packet.sections[2], &record, steering));
        EXPECT_TRUE(reader.DecodeA2(packet.sections[3], &record, steering));
        EXPECT_TRUE(reader.DecodeQ0(packet.sections[4], &record));
        EXPECT_TRUE(reader.DecodeI1(packet.sections[5], &record));
    }
    {
        const auto bytes = TruePixSeeds()[0].second;
        CByteOrder order(true);
        R2SonicPacket packet(bytes.data(), static_cast<int>(bytes.size()), &order);
        R2SonicSectionReader reader(&order);
        ASSERT_EQ(3u, packet.sections.size());
        C6041SideScanLine line;
        // The two channels are set up before D0 and D1 are decoded into the line.
        line.SetChannelCount(2, 0);
        R2SonicHeader header;
        EXPECT_TRUE(reader.DecodeD0(packet.sections[1], header, line));
        EXPECT_TRUE(reader.DecodeD1(packet.sections[2], header, line, true));
    }
    for (const auto& [name, bytes] : TdySeeds()) {
        CMBEImage image;
        const bool snippets = name == "bathy.bin" || name == "snippets.bin";
        // The expected result depends on the seed: true for the two with snippets, false for
        // sidescan.bin and rta.bin.
        EXPECT_EQ(snippets, CTdySnippetDecoder(&image).Decode(bytes.data(), static_cast<int>(bytes.size()))) << name;
    }
    for (const auto& [name, bytes] : ResonSeeds()) {
        CMBEImage image;
        WaterColumnPing ping;
        const int a = CReson7kDecoder(&image).Decode(bytes.data(), static_cast<int>(bytes.size()));
        const int b = CReson7kDecoder(&ping).Decode(bytes.data(), static_cast<int>(bytes.size()));
        // Each record is offered once to a decoder with an image and once to one with a ping. It
        // is enough that one of them takes it, so only a sum of zero fails.
        EXPECT_NE(0, a + b) << name;
    }
    for (const auto& [name, bytes] : DispatchSeeds()) {
        // These names do not start with digits, so std::stoi would throw on them.
        if (name.rfind("raw_", 0) == 0)
            continue;
        WaterColumnPing ping;
        CMBEImage image;
        BeamSamplesDecoder decoder(&image, &ping);
        const int type = std::stoi(name);
        const int code = decoder.Decode(type, bytes.data() + 1, static_cast<int>(bytes.size()) - 1);
        // Codes 3, 4 and 5 count as decoded. Type 10005, the 7000 record, may also return 0.
        EXPECT_TRUE(code == 3 || code == 4 || code == 5 || (type == 10005 && code == 0)) << name << " " << code;
    }
}

// The DISABLED_ prefix keeps a normal run from touching the corpus; GoogleTest runs it only with
// --gtest_also_run_disabled_tests.
TEST(BeamSamplesSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    // Must stop the test here, since a path cannot be built from a null pointer.
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    // Creates the target's folder if needed and overwrites seeds of the same name. Files with
    // other names stay, so a renamed seed leaves its old file behind.
    auto write_all = [&](const std::string& target, const seed_list& files) {
        const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
        boost::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : files)
            std::ofstream((dir / name).string(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write_all("r2sonic_wcd0", Wcd0Seeds());
    write_all("r2sonic_sni0", Sni0Seeds());
    write_all("r2sonic_bathymetry", BathymetrySeeds());
    write_all("r2sonic_truepix", TruePixSeeds());
    write_all("tdy", TdySeeds());
    write_all("reson7k", ResonSeeds());
    write_all("beam_samples_dispatch", DispatchSeeds());
}

}  // namespace
