// CSeabatSnippetPing over snippet chains built from the public layout:
// complete and incomplete pings, split runs, foreign pings, packets after
// completion and malformed headers; a ping object reused over chains of
// different sizes against a new one per chain.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/decode/seabat_snippet_ping.h"
#include "tests/libraries/decode/support/seabat_fixtures.h"

namespace {

using namespace Zav::decode::test;
using bytes = std::vector<uint8_t>;

bytes PacketChain(const std::vector<bytes>& packets)
{
    bytes out;
    for (const auto& p : packets) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<uint16_t> kFive = {1, 2, 3, 4, 5};

bool DecodeChain(CSeabatSnippetPing& ping, const bytes& chain, CMBEImage& image)
{
    return ping.Decode(chain.data(), static_cast<int>(chain.size()), &image);
}

TEST(SeabatSnippetPing, ChainCases)
{
    struct Case {
        const char* name;
        bytes chain;
        bool result;
    } cases[] = {
        {"complete", PacketChain({seabat_snp0(7, 3), seabat_snp1(7, 0, 5, 300, kFive), seabat_snp1(7, 1, 5, 300, kFive),
                            seabat_snp1(7, 2, 5, 300, kFive)}), true},
        {"beam 2 missing", PacketChain({seabat_snp0(7, 3), seabat_snp1(7, 0, 5, 300, kFive),
                                  seabat_snp1(7, 1, 5, 300, kFive)}), false},
        {"beam 0 missing", PacketChain({seabat_snp0(7, 3), seabat_snp1(7, 1, 5, 300, kFive),
                                  seabat_snp1(7, 2, 5, 300, kFive)}), true},
        {"foreign ping skipped", PacketChain({seabat_snp0(7, 1), seabat_snp1(8, 0, 5, 300, kFive),
                                        seabat_snp1(7, 0, 5, 300, kFive)}), true},
        {"after completion", PacketChain({seabat_snp0(7, 1), seabat_snp1(7, 0, 5, 300, kFive),
                                    seabat_snp1(7, 0, 5, 300, kFive)}), false},
        {"beyond the beam count", PacketChain({seabat_snp0(7, 1), seabat_snp1(7, 4, 5, 300, kFive),
                                         seabat_snp1(7, 0, 5, 300, kFive)}), true},
        {"other packet type", PacketChain({seabat_snp0(7, 1), bytes{'B', 'T', 'H', '0', 0, 8, 0, 0}}), false},
    };
    for (const auto& c : cases) {
        CMBEImage image;
        CSeabatSnippetPing ping;
        EXPECT_EQ(DecodeChain(ping, c.chain, image), c.result) << c.name;
    }
}

TEST(SeabatSnippetPing, ImageBeams)
{
    CMBEImage image;
    image.amplitudeMode = 2;
    image.decoderType = 10000;
    CSeabatSnippetPing ping;
    ASSERT_TRUE(DecodeChain(ping, PacketChain({seabat_snp0(7, 3), seabat_snp1(7, 1, 5, 300, kFive),
                                         seabat_snp1(7, 2, 5, 300, {1, 2, 3}), seabat_snp1(7, 2, 5, 300, {4, 5})}),
                            image));
    ASSERT_EQ(image.beams.GetSize(), 3);
    EXPECT_EQ(image.beams[0]->samples.GetSize(), 0);
    EXPECT_EQ(image.beams[0]->beamNumber, 1);
    EXPECT_EQ(image.beams[2]->beamNumber, 3);
    ASSERT_EQ(image.beams[2]->samples.GetSize(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(image.beams[2]->samples[i], i + 1);
    EXPECT_FLOAT_EQ(image.beams[1]->detectedRange, 150.0f);
    EXPECT_FLOAT_EQ(image.beams[0]->beamAngle, -1.5f);
    EXPECT_EQ(image.pingNumber, 7);
    EXPECT_DOUBLE_EQ(image.soundSpeed, 1500.0);
    EXPECT_EQ(image.amplitudeMode, 2);
    EXPECT_EQ(image.decoderType, 10000);
}

TEST(SeabatSnippetPing, DeclaredSamplesAreHeldOnlyAsFarAsPacketsReach)
{
    // Beam 0 declares 60 000 samples and carries 2: its snippet holds the 2,
    // and the image beam still gets the declared count, the rest 0.
    CMBEImage image;
    CSeabatSnippetPing ping;
    ASSERT_TRUE(DecodeChain(ping, PacketChain({seabat_snp0(7, 2), seabat_snp1(7, 0, 60000, 300, {9, 8}),
                                         seabat_snp1(7, 1, 3, 300, {1, 2, 3})}),
                            image));
    EXPECT_EQ(ping.snippets[0]->samples.GetSize(), 2);
    EXPECT_EQ(ping.snippets[0]->sampleCount, 60000);
    ASSERT_EQ(image.beams[0]->samples.GetSize(), 60000);
    EXPECT_EQ(image.beams[0]->sampleCount, 60000);
    EXPECT_EQ(image.beams[0]->samples[0], 9);
    EXPECT_EQ(image.beams[0]->samples[1], 8);
    EXPECT_EQ(image.beams[0]->samples[2], 0);
    EXPECT_EQ(image.beams[0]->samples[59999], 0);

    // A later packet with a smaller count cuts what the beam holds.
    CSeabatSnippetPing cut;
    ASSERT_TRUE(DecodeChain(cut, PacketChain({seabat_snp0(7, 2), seabat_snp1(7, 0, 5, 300, {1, 2, 3}),
                                        seabat_snp1(7, 0, 2, 300, {}), seabat_snp1(7, 1, 1, 300, {7})}),
                            image));
    EXPECT_EQ(cut.snippets[0]->samples.GetSize(), 2);
}

TEST(SeabatSnippetPing, PingDeclaringTooManySamplesIsRefused)
{
    // 480 beams of 65 535 declared samples, 24 bytes each: refused once the
    // declared total passes the ping's limit, long before 63 MB are held.
    std::vector<bytes> packets{seabat_snp0(7, 480)};
    for (uint16_t b = 0; b < 480; ++b) packets.push_back(seabat_snp1(7, b, 65535, 300, {}));
    CMBEImage image;
    CSeabatSnippetPing ping;
    EXPECT_FALSE(DecodeChain(ping, PacketChain(packets), image));
    int64_t declared = 0;
    for (INT_PTR i = 0; i < ping.snippets.GetSize(); ++i) {
        declared += ping.snippets[i]->sampleCount;
        EXPECT_EQ(ping.snippets[i]->samples.GetSize(), 0);
    }
    EXPECT_LE(declared, kSeabatMaxSnippetSamples);
    EXPECT_GT(declared, 0);
}

TEST(SeabatSnippetPing, MalformedPacketsFailTheWalk)
{
    CMBEImage image;
    CSeabatSnippetPing ping;
    bytes shortHeader = seabat_snp0(7, 1);
    shortHeader[5] = 40;  // header size below the fields read
    EXPECT_FALSE(DecodeChain(ping, PacketChain({shortHeader, seabat_snp1(7, 0, 5, 300, kFive)}), image));
    bytes longData = seabat_snp0(7, 1);
    longData[7] = 200;  // header + data beyond the bytes left
    EXPECT_FALSE(DecodeChain(ping, longData, image));
    bytes manySamples = seabat_snp1(7, 0, 5, 300, kFive);
    manySamples[23] = 50;  // more samples than the packet holds
    EXPECT_FALSE(DecodeChain(ping, PacketChain({seabat_snp0(7, 1), manySamples}), image));
    bytes empty = seabat_snp1(7, 0, 0, 0, {});
    empty[5] = 0;  // zero length never loops
    EXPECT_FALSE(DecodeChain(ping, PacketChain({seabat_snp0(7, 1), empty}), image));
    EXPECT_FALSE(DecodeChain(ping, seabat_snp0(7, 481), image));
    const bytes chain = PacketChain({seabat_snp0(7, 1), seabat_snp1(7, 0, 5, 300, kFive)});
    for (size_t length = 1; length < chain.size(); ++length) {
        const bytes cut(chain.begin(), chain.begin() + static_cast<long>(length));
        CSeabatSnippetPing fresh;
        EXPECT_FALSE(DecodeChain(fresh, cut, image)) << length;
    }
}

// A chain of `beams` beams, beam b carrying `samples` + b samples (the last
// beam's run left out when `incomplete`).
bytes SizedChain(uint32_t number, uint16_t beams, uint16_t samples, bool incomplete = false)
{
    std::vector<bytes> packets{seabat_snp0(number, beams)};
    for (uint16_t b = 0; b < beams; ++b) {
        if (incomplete && b + 1 == beams) break;
        const uint16_t n = static_cast<uint16_t>(samples + b);
        std::vector<uint16_t> values(n);
        for (uint16_t i = 0; i < n; ++i) values[i] = static_cast<uint16_t>(number * 1000 + b * 10 + i);
        packets.push_back(seabat_snp1(number, b, n, static_cast<uint16_t>(200 + b), values));
    }
    return Chain(packets);
}

// Everything a decode leaves in the ping and the image, compared field by field.
void ExpectSameResult(const CSeabatSnippetPing& reused, const CMBEImage& reusedImage, const CSeabatSnippetPing& fresh,
                      const CMBEImage& freshImage, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(reused.headerReceived, fresh.headerReceived);
    EXPECT_EQ(reused.complete, fresh.complete);
    EXPECT_EQ(reused.beamCount, fresh.beamCount);
    EXPECT_EQ(reused.pingNumber, fresh.pingNumber);
    ASSERT_EQ(reused.snippets.GetSize(), fresh.snippets.GetSize());
    ASSERT_EQ(reused.writePositions.GetSize(), fresh.writePositions.GetSize());
    for (INT_PTR i = 0; i < fresh.snippets.GetSize(); ++i) {
        const CSeabatSnippet& a = *reused.snippets[i];
        const CSeabatSnippet& b = *fresh.snippets[i];
        EXPECT_EQ(a.beamIndex, b.beamIndex) << i;
        EXPECT_EQ(a.sampleCount, b.sampleCount) << i;
        EXPECT_EQ(a.valueR, b.valueR) << i;
        EXPECT_EQ(a.angle, b.angle) << i;
        EXPECT_EQ(reused.writePositions[i], fresh.writePositions[i]) << i;
        ASSERT_EQ(a.samples.GetSize(), b.samples.GetSize()) << i;
        for (INT_PTR k = 0; k < b.samples.GetSize(); ++k) EXPECT_EQ(a.samples[k], b.samples[k]) << i << "/" << k;
    }
    EXPECT_EQ(reusedImage.pingNumber, freshImage.pingNumber);
    ASSERT_EQ(reusedImage.beams.GetSize(), freshImage.beams.GetSize());
    for (INT_PTR i = 0; i < freshImage.beams.GetSize(); ++i) {
        const CBeamImage& a = *reusedImage.beams[i];
        const CBeamImage& b = *freshImage.beams[i];
        EXPECT_EQ(a.beamNumber, b.beamNumber) << i;
        EXPECT_EQ(a.sampleCount, b.sampleCount) << i;
        EXPECT_EQ(a.detectedRange, b.detectedRange) << i;
        EXPECT_EQ(a.beamAngle, b.beamAngle) << i;
        ASSERT_EQ(a.samples.GetSize(), b.samples.GetSize()) << i;
        for (INT_PTR k = 0; k < b.samples.GetSize(); ++k) EXPECT_EQ(a.samples[k], b.samples[k]) << i << "/" << k;
    }
}

TEST(SeabatSnippetPing, ReusedPingGivesWhatANewOneGives)
{
    // Larger, smaller, an incomplete ping, a chain without its header, and
    // smaller again: no beam or sample of an earlier ping may show through.
    struct Case {
        const char* name;
        bytes chain;
    } cases[] = {
        {"6 beams", SizedChain(1, 6, 40)},
        {"3 beams", SizedChain(2, 3, 5)},
        {"9 beams", SizedChain(3, 9, 100)},
        {"incomplete", SizedChain(4, 5, 30, true)},
        {"runs without a header", Chain({seabat_snp1(4, 4, 34, 200, {1, 2})})},
        {"no beams", seabat_snp0(5, 0)},
        {"2 beams", SizedChain(6, 2, 3)},
        {"9 beams again", SizedChain(7, 9, 20)},
    };
    CSeabatSnippetPing reused;
    CMBEImage reusedImage;
    for (const auto& c : cases) {
        CSeabatSnippetPing fresh;
        CMBEImage freshImage;
        // The image is the caller's and is never reset by the ping: give both
        // the same starting image.
        freshImage.Copy(reusedImage);
        reused.Restart();
        const bool a = DecodeChain(reused, c.chain, reusedImage);
        const bool b = DecodeChain(fresh, c.chain, freshImage);
        EXPECT_EQ(a, b) << c.name;
        ExpectSameResult(reused, reusedImage, fresh, freshImage, c.name);
    }
    // Reset empties the lists as before; Restart also clears the header values.
    reused.Reset();
    EXPECT_EQ(reused.snippets.GetSize(), 0);
    EXPECT_EQ(reused.writePositions.GetSize(), 0);
    EXPECT_EQ(reused.headerReceived, 0);
    EXPECT_EQ(reused.pingNumber, 7);
    reused.Restart();
    EXPECT_EQ(reused.pingNumber, 0);
    EXPECT_EQ(reused.beamCount, 0);
    EXPECT_EQ(reused.frequency, 455);
}

}  // namespace
