// CSimradEM over every datagram of the sample .all/.wcd files: results per
// type, supported counts, beams, samples and sample sums, attitude samples,
// profile entries, the first position and the installation offsets against
// the files' independent census.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "libraries/decode/simrad_em.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

using namespace Zav::decode::test;

// Runs the datagrams of a sample file in order through one decoder and compares the running totals
// with that file's row of expected numbers. Results are picked up straight after each Decode,
// before the next datagram can change them. Most come from the decoder's own members, but the 'Y'
// beams and samples come from the image whose address the decoder was given. Position and
// installation offsets are compared once, at the first datagram of their type.
struct sEmCensus {
    const char* file;
    int supported;
    int64_t nBeams, xBeams, xKept, yBeams, ySamples, ySum;
    int attitudeSamples;
    int profileEntries;
    double latitude, longitude;
    double dx, dy, dz;
};

// The values follow the field order of the struct. In the last row 3525 of 3600 'X' beams are
// kept, so 75 have both positions at zero. A zero latitude and longitude are compared only if the
// file holds a 'P' datagram.
const sEmCensus kEmCensus[] = {
    {"em2040_0077_20221109_123655_Belgica.all", 35, 2560, 2304, 2304, 2304, 8919, -1933575, 808, 16, 51.3685,
     3.13929, -8.264, 0.867, -6.394},
    {"em2040_0077_20221109_123655_Belgica.wcd", 22, 0, 0, 0, 0, 0, 0, 808, 16, 51.3685, 3.13929, -8.264, 0.867,
     -6.394},
    {"em2040_simon_7287506659992808476.wcd", 15, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0.245, 0.871, -15.701},
    {"em710_af_6516408039690331208.all", 36, 3600, 3600, 3525, 3600, 44931, -9347477, 306, 94, 75.1939, 26.7949,
     -19.766, 2.627, -19.25},
};

class SimradEMFiles : public ::testing::TestWithParam<sEmCensus> {};

TEST_P(SimradEMFiles, EveryDatagramMatchesTheCensus)
{
    const sEmCensus& c = GetParam();
    ZAV_REQUIRE_SONAR_FILE(path, c.file);
    const auto bytes = read_file(path);
    bool complete = false;
    const auto datagrams = em_datagrams(bytes, &complete);
    // A file split only in part would give totals that mean nothing, so the test stops here.
    ASSERT_TRUE(complete);

    CMBEImage image;
    CSimradEM em(&image);
    int supported = 0, attitudeSamples = 0, profileEntries = 0;
    int64_t nBeams = 0, xBeams = 0, xKept = 0, yBeams = 0, ySamples = 0, ySum = 0;
    bool firstPosition = true, firstInstallation = true;
    for (const auto& d : datagrams) {
        const uint8_t type = d.data[1];
        if (em.IsSupportedDatagram(d.data, d.length)) ++supported;
        const int result = em.Decode(d.data, d.length);
        // Support and decoding are separate questions: a type can decode without counting as
        // supported. Types outside this list must give 0, so a sample holding 'D', 'F', 'f' or
        // 'S', which the decoder also reads, needs its letter added here.
        const bool decodes = std::string("ACINPRUXYk").find(static_cast<char>(type)) != std::string::npos;
        EXPECT_EQ(result, decodes ? 1 : 0) << "type " << type;
        switch (type) {
        case 'A': attitudeSamples += static_cast<int>(em.attitude.GetSize()); break;
        case 'U': profileEntries += static_cast<int>(em.soundVelocityProfile.entries.GetSize()); break;
        case 'N': nBeams += em.beams.GetSize(); break;
        case 'X':
            xBeams += em.beams.GetSize();
            // The decoder leaves both positions at zero for an 'X' beam it does not accept but
            // keeps the beam in the array, so either value being nonzero marks a kept one.
            for (INT_PTR i = 0; i < em.beams.GetSize(); ++i)
                if (em.beams[i].Value3 != 0.0 || em.beams[i].Value1 != 0.0) ++xKept;
            break;
        case 'Y':
            yBeams += image.beams.GetSize();
            for (INT_PTR i = 0; i < image.beams.GetSize(); ++i) {
                ySamples += image.beams[i]->samples.GetSize();
                // Samples are stored with 32768 added, so a stored 32767 counts as -1 in the
                // signed sum.
                for (INT_PTR s = 0; s < image.beams[i]->samples.GetSize(); ++s)
                    ySum += static_cast<int64_t>(image.beams[i]->samples[s]) - 32768;
            }
            break;
        case 'P':
            if (firstPosition) {
                firstPosition = false;
                EXPECT_NEAR(em.position.latitude, c.latitude, 1e-4);
                EXPECT_NEAR(em.position.longitude, c.longitude, 1e-4);  // census to six digits
                EXPECT_EQ(em.position.system, 1);
                EXPECT_EQ(std::string(em.position.sentence.GetString()).rfind("$GPGGA,", 0), 0u);
            }
            break;
        case 'I':
            if (firstInstallation) {
                firstInstallation = false;
                double dx = 0, dy = 0, dz = 0;
                // The offsets are worked out from the installation text just decoded. ASSERT ends
                // the test on failure, so the zeros above are not compared as if they were
                // results.
                ASSERT_EQ(em.GetInstallationOffsets(&dx, &dy, &dz), 1);
                EXPECT_NEAR(dx, c.dx, 1e-9);
                EXPECT_NEAR(dy, c.dy, 1e-9);
                EXPECT_NEAR(dz, c.dz, 1e-9);
            }
            break;
        default: break;
        }
    }
    EXPECT_EQ(supported, c.supported);
    EXPECT_EQ(nBeams, c.nBeams);
    EXPECT_EQ(xBeams, c.xBeams);
    EXPECT_EQ(xKept, c.xKept);
    EXPECT_EQ(yBeams, c.yBeams);
    EXPECT_EQ(ySamples, c.ySamples);
    EXPECT_EQ(ySum, c.ySum);
    EXPECT_EQ(attitudeSamples, c.attitudeSamples);
    EXPECT_EQ(profileEntries, c.profileEntries);
}

// Tests are named by index, as in file0, because GoogleTest does not accept the dots of a file
// name in a parameter name.
INSTANTIATE_TEST_SUITE_P(SampleFiles, SimradEMFiles, ::testing::ValuesIn(kEmCensus),
                         [](const auto& info) { return std::string("file") +
                                                       std::to_string(info.index); });

}  // namespace
