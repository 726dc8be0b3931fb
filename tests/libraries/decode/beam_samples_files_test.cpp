// The sample sonar files through the beam-samples dispatch: every EM 'k' and
// KMALL #MWC becomes a ping (4), every #MRZ and EM 'Y' a beam image (5), and
// the beams, samples and sample sums match the files' census.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

using namespace Zav::decode::test;

struct Census {
    const char* file;
    bool kmall;
    const char* kind;  // EM type letter or KMALL type
    int decoderType;
    int datagrams;
    int64_t beams;
    int64_t samples;
    int64_t sum;  // raw values as stored
};

// Water column: the ping's samples are the stored signed bytes; images: the
// stored 16-bit values less 32768.
const Census kCensus[] = {
    {"em2040_0077_20221109_123655_Belgica.wcd", false, "k", 10211, 19, 2538, 681080, -27891395},
    {"em2040_simon_7287506659992808476.wcd", false, "k", 10211, 11, 2816, 520560, -39037649},
    {"em2042_os01_m1927233285749584930.kmwcd", true, "#MWC", 10215, 5, 1280, 348802, -24446979},
    {"em2042_os01_m1927233285749584930.kmall", true, "#MRZ", 10214, 6, 2960, 9983, -43579659},
    {"em2040_0077_20221109_123655_Belgica.all", false, "Y", 10210, 9, 2304, 8919, -1933575},
    {"em710_af_6516408039690331208.all", false, "Y", 10210, 9, 3600, 44931, -9347477},
};

TEST(BeamSamplesFiles, DispatchMatchesTheCensus)
{
    for (const Census& c : kCensus) {
        SCOPED_TRACE(c.file);
        const auto found = sonar_file(c.file);
        if (!found)
            GTEST_SKIP() << "sample sonar file " << c.file
                         << " not found (../shared/data/sonar/ beside the project or $ZAV_SHARED_DATA)";
        const auto bytes = read_file(*found);
        const auto datagrams = c.kmall ? kmall_datagrams(bytes) : em_datagrams(bytes);
        WaterColumnPing ping;
        CMBEImage image;
        BeamSamplesDecoder decoder(&image, &ping);
        const bool water = c.decoderType == 10211 || c.decoderType == 10215;
        int count = 0;
        int64_t beams = 0, samples = 0;
        double sum = 0.0;
        for (const datagram_span& d : datagrams) {
            const bool match = c.kmall ? kmall_type(d) == c.kind
                                       : d.length > 1 && d.data[1] == static_cast<uint8_t>(c.kind[0]);
            if (!match)
                continue;
            ++count;
            ASSERT_EQ(water ? 4 : 5, decoder.Decode(c.decoderType, d.data, d.length));
            if (water) {
                beams += static_cast<int64_t>(ping.beams.size());
                for (const WaterColumnBeam* b : ping.beams) {
                    samples += static_cast<int64_t>(b->samples.size());
                    for (float s : b->samples)
                        sum += s;
                }
            } else {
                beams += image.beams.GetSize();
                for (INT_PTR i = 0; i < image.beams.GetSize(); ++i) {
                    const CBeamImage& b = *image.beams[i];
                    samples += b.samples.GetSize();
                    for (INT_PTR s = 0; s < b.samples.GetSize(); ++s)
                        sum += static_cast<double>(b.samples[s]) - 32768.0;
                }
            }
        }
        EXPECT_EQ(c.datagrams, count);
        EXPECT_EQ(c.beams, beams);
        EXPECT_EQ(c.samples, samples);
        EXPECT_EQ(c.sum, static_cast<int64_t>(std::llround(sum)));
    }
}

}  // namespace
