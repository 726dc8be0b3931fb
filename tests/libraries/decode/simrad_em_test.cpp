// CSimradEM on datagrams built from the public EM layouts: dispatch and
// support tests, the record datagrams, the beam rules and datagrams, the
// seabed images, the profile reader and datagrams cut short of their counts.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "libraries/decode/simrad_em.h"
#include "tests/libraries/decode/support/simrad_em_fixtures.h"

namespace {

using namespace Zav::decode::test;

// Builds datagrams from a head and a list of records, passes them through DecodeAll and compares
// the decoder's members with values scaled by hand. A return of 1 means decoded and 0 refused.
// Some tests keep one decoder for several datagrams because a result can depend on an earlier one,
// such as the ping rate on the previous time. Refusals differ in what they leave behind: a wrong
// start byte changes nothing, an unknown type still resets the state, and a bad record can leave
// earlier beams written.
int DecodeAll(CSimradEM& em, const std::vector<uint8_t>& d) { return em.Decode(d.data(), static_cast<int>(d.size())); }

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SimradEMDispatch, SupportedDatagramsAndUnknownTypes)
{
    CSimradEM em;
    // The time must lie within one day: 86399999 ms is the last accepted value and 86400000, a
    // full day, is refused. Types 'A' and 'P' are not supported here although Decode reads them,
    // so the two answers must not be mixed up.
    struct Case {
        uint8_t type;
        uint16_t model;
        uint32_t ms;
        bool supported;
    } cases[] = {
        {'D', 302, 86399999, true}, {'D', 302, 86400000, false}, {'D', 3010, 1000, false},
        {'A', 2040, 1000, false},   {'P', 2040, 1000, false},    {'k', 2040, 1000, true},
        {'D', 302, 1000, true},
    };
    for (const auto& c : cases) {
        em_head h = em_head_of(c.type, c.model);
        h.milliseconds = c.ms;
        const auto d = em_frame(h, std::vector<uint8_t>(20, 0));
        EXPECT_EQ(em.IsSupportedDatagram(d.data(), static_cast<int>(d.size())), c.supported)
            << c.type << " " << c.model << " " << c.ms;
    }
    const auto big = em_frame(em_head_of('D', 302, true), std::vector<uint8_t>(20, 0));
    EXPECT_TRUE(em.IsSupportedDatagram(big.data(), static_cast<int>(big.size())));
    // The length passed in counts, not the size of the buffer: 11 bytes are too few even though
    // the full datagram is there.
    EXPECT_FALSE(em.IsSupportedDatagram(big.data(), 11));
    EXPECT_FALSE(em.IsSupportedDatagram(nullptr, 100));

    const auto q = em_frame(em_head_of('Q'), std::vector<uint8_t>(20, 0));
    em.installationText = "kept?";
    EXPECT_EQ(DecodeAll(em, q), 0);
    EXPECT_TRUE(em.installationText.IsEmpty());  // reset before the dispatch
}

TEST(SimradEMDispatch, RefusedStartByteLeavesTheState)
{
    CSimradEM em;
    auto d = em_attitude(em_head_of('A'), {{0, 0, 0, 0, 0, 0}});
    ASSERT_EQ(DecodeAll(em, d), 1);
    // The start byte is checked before the reset, so the sample from the first Decode survives.
    // This is the opposite of the unknown type 'Q', which passes that check and clears the state
    // before it is refused.
    d[0] = 0x01;
    EXPECT_EQ(DecodeAll(em, d), 0);
    EXPECT_EQ(em.attitude.GetSize(), 1);
    EXPECT_EQ(em.Decode(nullptr, 100), 0);
    EXPECT_EQ(em.attitude.GetSize(), 1);
}

TEST(SimradEMRecords, AttitudeSampleTimeAndRoll)
{
    CSimradEM em;
    em_head h = em_head_of('A');
    h.milliseconds = 36000000;
    // The sample time is the head's time plus the record's own offset: 36000000 ms is 10:00:00 and
    // 250 ms more gives 10:00:00.25. Roll and heading are in hundredths of a degree, so -150 gives
    // -1.5 and 9000 gives 90.0. Heave is scaled by 100 too.
    ASSERT_EQ(DecodeAll(em, em_attitude(h, {{250, 0, -150, 20, -30, 9000}})), 1);
    ASSERT_EQ(em.attitude.GetSize(), 1);
    int hour, minute;
    double seconds;
    em.attitude[0].time.GetTimeOfDay(hour, minute, seconds);
    EXPECT_EQ(hour, 10);
    EXPECT_EQ(minute, 0);
    EXPECT_NEAR(seconds, 0.25, 1e-6);
    EXPECT_DOUBLE_EQ(em.attitude[0].roll, -1.5);
    EXPECT_DOUBLE_EQ(em.attitude[0].heave, -0.3);
    EXPECT_DOUBLE_EQ(em.attitude[0].heading, 90.0);
}

TEST(SimradEMRecords, PositionAndSentence)
{
    CSimradEM em;
    // Latitude and longitude have different scales: 1040000000 / 20000000 = 52.0, but 45000000 /
    // 10000000 = 4.5. The system number comes from the low bits of 0x92, which give 2. The
    // sentence arrives bare and gets its dollar sign and line end from the decoder.
    ASSERT_EQ(DecodeAll(em, em_position(em_head_of('P'), 1040000000, 45000000, 0x92, Bytes("GPGGA,1"))), 1);
    EXPECT_DOUBLE_EQ(em.position.latitude, 52.0);
    EXPECT_DOUBLE_EQ(em.position.longitude, 4.5);
    EXPECT_EQ(em.position.system, 2);
    EXPECT_STREQ(em.position.sentence.GetString(), "$GPGGA,1\r\n");
    // n = 0 keeps the earlier sentence across the reset of Decode.
    ASSERT_EQ(DecodeAll(em, em_position(em_head_of('P'), 0, 0, 0, {})), 1);
    EXPECT_STREQ(em.position.sentence.GetString(), "$GPGGA,1\r\n");
}

TEST(SimradEMRecords, SoundSpeedProfileAndClock)
{
    CSimradEM em;
    // The 2 is the depth step in centimetres: 1500 * 2 = 3000 cm, or 30.0 m. Sound speed is in
    // tenths, so 14950 gives 1495.0.
    ASSERT_EQ(DecodeAll(em, em_profile_u(em_head_of('U'), 2, {{1500, 14950}})), 1);
    ASSERT_EQ(em.soundVelocityProfile.entries.GetSize(), 1);
    EXPECT_DOUBLE_EQ(em.soundVelocityProfile.entries[0].depth, 30.0);
    EXPECT_DOUBLE_EQ(em.soundVelocityProfile.entries[0].soundSpeed, 1495.0);

    em_head h = em_head_of('C');
    h.milliseconds = 43200900;
    // The head's time minus the second time is 43200900 - 43202000 = -1100 ms. The offset keeps
    // whole seconds only, cut toward zero, hence -1.0 and not -1.1.
    ASSERT_EQ(DecodeAll(em, em_clock(h, h.date, 43202000, 1)), 1);
    EXPECT_DOUBLE_EQ(em.clockOffset, -1.0);
    EXPECT_EQ(em.pulsePerSecondInUse, 1);
    EXPECT_EQ(em.headerKind, 0);  // the clock bypasses the common head
}

TEST(SimradEMRecords, PingRateFromSuccessiveTimes)
{
    CSimradEM em;
    em_head h = em_head_of('R');
    ASSERT_EQ(DecodeAll(em, em_frame(h, {})), 1);
    EXPECT_EQ(em.pingRate, 0);
    h.milliseconds += 250;
    ASSERT_EQ(DecodeAll(em, em_frame(h, {})), 1);
    // The rate is 1000 / 250 = 4 pings a second. The previous time has to outlive the reset inside
    // Decode, otherwise this datagram would have nothing to be measured against.
    EXPECT_EQ(em.pingRate, 4);
    // The same time again: d = 0 keeps the rate (the reset of Decode cleared it).
    ASSERT_EQ(DecodeAll(em, em_frame(h, {})), 1);
    EXPECT_EQ(em.pingRate, 0);
}

TEST(SimradEMRecords, InstallationTextAndOffsets)
{
    CSimradEM em;
    const std::string text = "WLZ=0.1,APS=0,S1X=0.5,S1Y=-1.25,S1Z=2.0,P1X=-7.887,P1Y=1.0,P1Z=-4.5,P2X=9,P2Y=9,P2Z=9,";
    ASSERT_EQ(DecodeAll(em, em_installation(em_head_of('I'), Bytes(text))), 1);
    EXPECT_STREQ(em.installationText.GetString(), text.c_str());
    double dx = 0, dy = 0, dz = 0;
    // APS=0 selects the P1 position, and the offset is that position minus S1. For y this is 1.0 -
    // (-1.25) = 2.25.
    ASSERT_EQ(em.GetInstallationOffsets(&dx, &dy, &dz), 1);
    EXPECT_DOUBLE_EQ(dx, -7.887 - 0.5);
    EXPECT_DOUBLE_EQ(dy, 1.0 + 1.25);
    EXPECT_DOUBLE_EQ(dz, -4.5 - 2.0);

    // The offsets are read from the text member, so it can be set without a datagram. APS=1
    // selects P2, giving 3 - 0 for x.
    em.installationText = "APS=1,S1X=0,S1Y=0,S1Z=0,P1X=1,P1Y=1,P1Z=1,P2X=3,P2Y=4,P2Z=5,";
    ASSERT_EQ(em.GetInstallationOffsets(&dx, &dy, &dz), 1);
    EXPECT_DOUBLE_EQ(dx, 3.0);
    // S1Z is absent here. One missing value makes the whole call fail, so a caller must check the
    // result before using the offsets.
    em.installationText = "APS=0,S1X=0,S1Y=0,P1X=1,P1Y=1,P1Z=1,";
    EXPECT_EQ(em.GetInstallationOffsets(&dx, &dy, &dz), 0);

    // 20 000 bytes without a 0x03 before offset 10 017: refused, no text.
    EXPECT_EQ(DecodeAll(em, em_installation(em_head_of('I'), std::vector<uint8_t>(20000, 'a'))), 0);
    EXPECT_TRUE(em.installationText.IsEmpty());
    // End byte at offset 10 017: 9 999 characters.
    ASSERT_EQ(DecodeAll(em, em_installation(em_head_of('I'), std::vector<uint8_t>(9999, 'a'))), 1);
    EXPECT_EQ(em.installationText.GetLength(), 9999);
    // One character more moves the end byte past the last offset searched, so the datagram is
    // refused.
    EXPECT_EQ(DecodeAll(em, em_installation(em_head_of('I'), std::vector<uint8_t>(10000, 'a'))), 0);
}

TEST(SimradEMBeams, QualityAndBeamNumberRules)
{
    // With the top bit clear, the quality is capped at 63: 0x45 is 69 and becomes 63, while 42
    // passes unchanged. With the top bit set, only the low six bits remain, so 0xC5 gives 5 and
    // 0x80 gives 0.
    struct Case {
        uint8_t in, out;
    } quality[] = {{0x45, 63}, {0x2A, 42}, {0xC5, 5}, {0x80, 0}, {63, 63}};
    for (const auto& c : quality) {
        uint8_t q = c.in;
        CSimradEM::LimitQuality(&q);
        EXPECT_EQ(q, c.out) << int(c.in);
    }
    CSimradEM em;
    int n = 0;
    em.model = 710;
    // Model 710 counts beams from zero, so 0 becomes 1. Model 3002 already counts from one and its
    // number is left alone.
    em.AdjustBeamNumber(&n);
    EXPECT_EQ(n, 1);
    n = 1;
    em.model = 3002;
    em.AdjustBeamNumber(&n);
    EXPECT_EQ(n, 1);
    // The model decides whether the rate passed in is used: 3004 replaces the 5.0 with a fixed
    // rate, 3010 gives zero and 2040 hands the 5.0 back.
    EXPECT_DOUBLE_EQ(CSimradEM::SampleRateForHead(3004, 5.0, 2), 14621);
    EXPECT_DOUBLE_EQ(CSimradEM::SampleRateForHead(3010, 5.0, 1), 0.0);
    EXPECT_DOUBLE_EQ(CSimradEM::SampleRateForHead(2040, 5.0, 1), 5.0);
}

TEST(SimradEMBeams, DepthSignedUnsignedAndTransducer)
{
    CSimradEM em;
    em_d_beam b;
    b.depth = -1234;
    b.quality = 0x45;
    b.reflectivity = 10;
    // The array gets the maximum of 4 beams though just one record is present, so the other three
    // keep their reset values and still carry their numbers. With a scale of 1 the depth is in
    // hundredths: -1234 gives -12.34. Reflectivity is in half units, so 10 gives 5.0.
    ASSERT_EQ(DecodeAll(em, em_depth(em_head_of('D', 122), 500, -1, 4, 1, 1, {b})), 1);
    EXPECT_EQ(em.beamForm, 3);
    ASSERT_EQ(em.beams.GetSize(), 4);
    EXPECT_DOUBLE_EQ(em.beams[0].Value3, -12.34);
    EXPECT_EQ(em.beams[0].Quality[0], 63);
    EXPECT_EQ(em.beams[0].BeamNumber, 1);
    EXPECT_DOUBLE_EQ(em.beams[0].Reflectivity, 5.0);
    EXPECT_EQ(em.beams[1].Quality[0], 127);  // untouched beams as reset
    EXPECT_EQ(em.beams[3].BeamNumber, 4);
    // The -1 counts steps of 65536 cm that are added to the 500 cm field: 5.00 - 655.36 = -650.36.
    EXPECT_NEAR(em.transducerDepth, -650.36, 1e-9);
    ASSERT_EQ(DecodeAll(em, em_depth(em_head_of('D', 300), 500, 0, 4, 1, 1, {b})), 1);
    // The same two bytes read as unsigned are 65536 - 1234 = 64302, which gives 643.02.
    EXPECT_DOUBLE_EQ(em.beams[0].Value3, 643.02);
}

TEST(SimradEMBeams, DepthAngleForm)
{
    CSimradEM em;
    em_d_beam a, c, late;
    a.azimuth = 54500;
    a.depression = 4500;
    a.range = 800;
    a.number = 0;
    c.azimuth = 36500;
    c.number = 1;
    late.azimuth = 35000;
    late.number = 2;
    ASSERT_EQ(DecodeAll(em, em_depth(em_head_of('D', 710), 0, 0, 3, 1, 1, {a, c})), 1);
    EXPECT_EQ(em.beamForm, 4);
    // Azimuth is in hundredths of a degree with 540 taken off: 545 - 540 = 5 here, and 365 - 540 =
    // -175 for the second beam. The depression of 4500 changes sign and gives -45.0.
    EXPECT_DOUBLE_EQ(em.beams[0].Value2, 5.0);
    EXPECT_DOUBLE_EQ(em.beams[0].Value3, -45.0);
    EXPECT_DOUBLE_EQ(em.beams[0].Value1, 100.0);
    EXPECT_DOUBLE_EQ(em.beams[1].Value2, -175.0);
    // The bad azimuth is met at the third record, after the first two have been stored. A result
    // of 0 therefore does not mean that the beams are empty, and callers must not use them.
    EXPECT_EQ(DecodeAll(em, em_depth(em_head_of('D', 710), 0, 0, 3, 1, 1, {a, c, late})), 0);
    EXPECT_DOUBLE_EQ(em.beams[0].Value2, 5.0);  // written before the refusal
}

TEST(SimradEMBeams, RhoThetaNAndSectors)
{
    CSimradEM em;
    // The third value, 0x80, marks a beam without a valid detection. Its range value becomes zero,
    // while its angle and reflectivity are still filled in.
    em_n_beam held{-4500, 0, 0x80, 5, 0.02f, -215};
    em_n_beam valid{1000, 0, 0x00, 5, 0.02f, -100};
    ASSERT_EQ(DecodeAll(em, em_rho_theta_n(em_head_of('N'), {{-250, 0.004f, 3}}, {held, valid})), 1);
    ASSERT_EQ(em.beams.GetSize(), 2);
    EXPECT_DOUBLE_EQ(em.beams[0].Value1, 0.0);
    // The travel time is halved to one way: 0.02 / 2 = 0.01.
    EXPECT_NEAR(em.beams[1].Value1, 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(em.beams[0].Value3, 45.0);
    EXPECT_NEAR(em.beams[0].Reflectivity, -21.5, 1e-12);
    // Model 2040 keys its sectors by index: sector byte 0 finds sector number 3.
    EXPECT_DOUBLE_EQ(em.beams[1].Value2, -2.5);
    EXPECT_EQ(em.beams[1].Quality[2], 3);
    // Other models key by the sector byte: byte 0 finds nothing.
    ASSERT_EQ(DecodeAll(em, em_rho_theta_n(em_head_of('N', 710), {{-250, 0.004f, 3}}, {valid})), 1);
    EXPECT_DOUBLE_EQ(em.beams[0].Value2, 0.0);
}

TEST(SimradEMBeams, RhoThetaSectorLookup)
{
    CSimradEM em;
    em_f_beam inSector{100, 80, 1, -10, 20, 0};
    // No sector has number 7, so the values taken from a sector stay zero, but the beam itself is
    // kept with its range. The last field counts beams from zero and chooses the array slot.
    em_f_beam otherSector{100, 80, 7, -10, 20, 1};
    ASSERT_EQ(DecodeAll(em, em_rho_theta(em_head_of('f', 710), 4, {{-250, 0.004f, 1}}, {inSector, otherSector})), 1);
    EXPECT_DOUBLE_EQ(em.beams[0].Value2, -2.5);
    EXPECT_NEAR(em.beams[0].TransmitOffset, 0.004, 1e-12);
    EXPECT_DOUBLE_EQ(em.beams[0].Reflectivity, -5.0);
    EXPECT_DOUBLE_EQ(em.beams[1].Value2, 0.0);
    EXPECT_DOUBLE_EQ(em.beams[1].TransmitOffset, 0.0);
    EXPECT_DOUBLE_EQ(em.beams[1].Value1, 10.0);
}

TEST(SimradEMBeams, RhoThetaMaximumBeamsIsHeld)
{
    // The 16-bit maximum-beams field sizes the array the records fill by
    // beam number: above the limit the datagram is refused before anything
    // is sized (a 39-byte datagram used to take 3 MB).
    const em_f_beam last{100, 80, 1, -10, 20, kSimradEmMaxRhoThetaBeams - 1};
    struct Case {
        uint16_t maxBeams;
        int result;
        INT_PTR size;
    } cases[] = {{65535, 0, 0}, {kSimradEmMaxRhoThetaBeams + 1, 0, 0}, {kSimradEmMaxRhoThetaBeams, 1, kSimradEmMaxRhoThetaBeams}};
    for (const auto& c : cases) {
        CSimradEM em;
        // The first call has no records and shows the sizing alone; the second adds a record for
        // the last slot, which shows that the array can be written up to its end.
        EXPECT_EQ(DecodeAll(em, em_rho_theta(em_head_of('f', 710), c.maxBeams, {}, {})), c.result) << c.maxBeams;
        EXPECT_EQ(em.beams.GetSize(), c.size) << c.maxBeams;
        EXPECT_EQ(DecodeAll(em, em_rho_theta(em_head_of('f', 710), c.maxBeams, {{-250, 0.004f, 1}}, {last})), c.result)
            << c.maxBeams;
        ASSERT_EQ(em.beams.GetSize(), c.size) << c.maxBeams;
        if (c.size > 0) {
            // The last beam number the array holds is filled.
            EXPECT_EQ(em.beams[c.size - 1].BeamNumber, kSimradEmMaxRhoThetaBeams);
            EXPECT_DOUBLE_EQ(em.beams[c.size - 1].Value1, 10.0);
        }
    }
    // Beam decoding on its own holds the same limit.
    CSimradEM em;
    const auto d = em_rho_theta(em_head_of('f', 710), 4, {}, {});
    // The datagram itself asks for 4 beams. Overwriting the member afterwards shows that the
    // method sizes the array from the member and checks it again, without relying on Decode.
    em.maximumBeams = 65535;
    EXPECT_EQ(em.DecodeRhoThetaBeams(d.data(), static_cast<int>(d.size())), 0);
    EXPECT_EQ(em.beams.GetSize(), 0);
}

TEST(SimradEMBeams, XyzQualityZeroKeepsPositions)
{
    CSimradEM em;
    // A quality of 0, or a negative fifth value as in the third beam, leaves the positions at
    // zero. Reflectivity is still taken for the zero-quality beam, and such beams stay in the
    // array, so later beams keep their numbers.
    em_x_beam zero{10.0f, 2.0f, 3.0f, 0, 0, -123};
    em_x_beam good{10.0f, 2.0f, 3.0f, 40, 0, 50};
    em_x_beam cleaned{10.0f, 2.0f, 3.0f, 40, -1, 50};
    ASSERT_EQ(DecodeAll(em, em_xyz(em_head_of('X'), {zero, good, cleaned})), 1);
    EXPECT_DOUBLE_EQ(em.beams[0].Value3, 0.0);
    EXPECT_NEAR(em.beams[0].Reflectivity, -12.3, 1e-12);
    EXPECT_DOUBLE_EQ(em.beams[1].Value3, 10.0);
    EXPECT_DOUBLE_EQ(em.beams[1].Value1, 2.0);
    EXPECT_DOUBLE_EQ(em.beams[2].Value3, 0.0);
    EXPECT_EQ(em.beams[2].BeamNumber, 3);
}

TEST(SimradEMSeabedImage, StoredSampleValues)
{
    CMBEImage image;
    CSimradEM em(&image);
    // The 8-bit samples are stored with 128 added, so -128, 127 and 1 become 0, 255 and 129. The
    // beam index counts from zero, so 4 becomes beam 5, and 255 as the second value marks the beam
    // as reversed.
    ASSERT_EQ(DecodeAll(em, em_seabed_s(em_head_of('S'), {{4, 255, {-128, 127, 0}}, {5, 0, {1}}})), 1);
    ASSERT_EQ(image.beams.GetSize(), 2);
    EXPECT_EQ(image.beams[0]->beamNumber, 5);
    EXPECT_EQ(image.beams[0]->reversed, 1);
    EXPECT_EQ(image.beams[0]->samples[0], 0);
    EXPECT_EQ(image.beams[0]->samples[1], 255);
    EXPECT_EQ(image.beams[1]->samples[0], 129);
    EXPECT_EQ(image.decoderType, 10208);

    // The same image is filled again, so the earlier beams are replaced. The 16-bit samples get
    // 32768 added: -1 becomes 32767 and 32767 becomes 65535. Beams are numbered by their order
    // here.
    ASSERT_EQ(DecodeAll(em, em_seabed_y(em_head_of('Y'), 30000.0f, {{0, 0, {-1, 0}}, {0, 255, {32767}}})), 1);
    EXPECT_EQ(image.beams[0]->samples[0], 32767);
    EXPECT_EQ(image.beams[0]->samples[1], 32768);
    EXPECT_EQ(image.beams[1]->samples[0], 65535);
    EXPECT_EQ(image.beams[1]->beamNumber, 2);
    EXPECT_DOUBLE_EQ(image.soundSpeed, 1485.0);
    EXPECT_DOUBLE_EQ(image.sampleRate, 30000.0);
}

TEST(SimradEMProfile, HeaderDataAndAngles)
{
    CSimradEM em;
    em.sectorWidth = 120;
    em.maximumBeams = 121;
    // Beams spread evenly over the sector: 120 degrees over 121 - 1 gaps is one degree a beam,
    // starting at -60, so beam 61 looks straight down the middle.
    EXPECT_DOUBLE_EQ(em.ProfileBeamAngle(1), -60.0);
    EXPECT_DOUBLE_EQ(em.ProfileBeamAngle(61), 0.0);
    EXPECT_DOUBLE_EQ(em.ProfileBeamAngle(121), 60.0);

    std::vector<uint8_t> header(32, 0);
    header[0] = 16;
    header[1] = 1;
    header[2] = 22;
    header[10] = 11;
    header[15] = 9;
    header[22] = 120;
    header[23] = 121;
    header[24] = 1;
    header[25] = 1;
    header[26] = 1;
    EXPECT_EQ(em.DecodeProfileHeader(header.data(), 31), 0);
    ASSERT_EQ(em.DecodeProfileHeader(header.data(), 32), 32);
    const uint16_t value = 0x4003;
    // The length is in bytes, and one byte is half a word, so the data is refused. ProfileDataSize
    // gives the length that the decoded header calls for.
    EXPECT_EQ(em.DecodeProfileData(&value, 1), 0);
    ASSERT_EQ(em.DecodeProfileData(&value, em.ProfileDataSize(1)), 1);
    // One word carries both the range and the quality. The angle checked below is not in the data:
    // it is that of beam 1, -120 / 2 = -60.
    EXPECT_DOUBLE_EQ(em.beams[0].Value1, 1.5);
    EXPECT_EQ(em.beams[0].Quality[0], 2);
    EXPECT_DOUBLE_EQ(em.beams[0].Value3, -60.0);
    // A full-length header is refused too when byte 26 holds 5 instead of 1.
    header[26] = 5;
    EXPECT_EQ(em.DecodeProfileHeader(header.data(), 32), 0);
}

TEST(SimradEMBounds, EveryTypeCutShortOfItsCountsGivesZero)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        int cut;  // bytes dropped: the spare byte before the end byte is not counted
    } cases[] = {
        {"A", em_attitude(em_head_of('A'), {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}), 1},
        {"C", em_clock(em_head_of('C'), 20221109, 1000, 1), 1},
        {"P", em_position(em_head_of('P'), 1, 2, 3, Bytes("GPGGA")), 1},
        {"U", em_profile_u(em_head_of('U'), 1, {{1, 2}, {3, 4}}), 1},
        {"D", em_depth(em_head_of('D', 710), 0, 0, 4, 1, 1, {{}, {}}), 1},
        {"F", em_frame(em_head_of('F', 710), {4, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 1}), 1},
        {"f", em_rho_theta(em_head_of('f', 710), 4, {{-250, 0.004f, 1}}, {{}, {}}), 1},
        {"N", em_rho_theta_n(em_head_of('N'), {{}}, {{}, {}}), 2},
        {"X", em_xyz(em_head_of('X'), {{}, {}}), 1},
        {"S", em_seabed_s(em_head_of('S'), {{1, 0, {1, 2, 3}}}), 1},
        {"Y", em_seabed_y(em_head_of('Y'), 1.0f, {{0, 0, {1, 2, 3}}}), 1},
        {"k", em_frame(em_head_of('k'), std::vector<uint8_t>(16, 0)), 1},
    };
    for (const auto& c : cases) {
        CSimradEM em;
        // The whole datagram has to decode first, otherwise the 0 below could come from a badly
        // built case rather than from the missing bytes.
        EXPECT_EQ(DecodeAll(em, c.datagram), 1) << c.name;
        const auto shortened = em_cut_short(c.datagram, c.cut);
        EXPECT_EQ(DecodeAll(em, shortened), 0) << c.name;
        // Any shorter length handed over is refused too, never read past.
        for (int length = 0; length < static_cast<int>(shortened.size()); ++length) {
            // The copy is exactly as long as the length passed in, so a memory checker can catch a
            // read beyond it; inside the longer vector such a read would go unnoticed.
            std::vector<uint8_t> copy(shortened.begin(), shortened.begin() + length);
            EXPECT_EQ(em.Decode(copy.data(), length), 0) << c.name << " " << length;
        }
    }
}

}  // namespace
