// Fuzz target of the side-scan builders: a beam image, either decoded from a
// snippet or seabed-image datagram (first byte below 0x80 chooses its
// decoder type, the rest is the datagram) or taken as a raw list of beams
// (first byte 0x80 or more: sample rate and sound speed as doubles, then per
// beam reversed, centre and sampleCount as int32, range and angle as floats,
// a 16-bit stored count and the samples), is built into lines by detection
// range, ground range and concatenation, and into single channels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "libraries/decode/kmall_datagrams.h"
#include "libraries/decode/side_scan_line.h"

namespace {

constexpr int kImageTypes[] = {10000, 10008, 10011, 10015, 10208, 10210, 10214, 10301, 10401};
constexpr int kMaxBeams = 4096;

template <class T>
bool Take(const uint8_t*& p, const uint8_t* end, T& value)
{
    if (static_cast<std::size_t>(end - p) < sizeof(T)) return false;
    std::memcpy(&value, p, sizeof(T));
    p += sizeof(T);
    return true;
}

void RawBeams(CMBEImage& image, const uint8_t* p, const uint8_t* end)
{
    if (!Take(p, end, image.sampleRate) || !Take(p, end, image.soundSpeed)) return;
    for (int i = 0; i < kMaxBeams; ++i) {
        int32_t reversed = 0, centre = 0, count = 0;
        float range = 0.0f, angle = 0.0f;
        uint16_t stored = 0;
        if (!Take(p, end, reversed) || !Take(p, end, centre) || !Take(p, end, count) || !Take(p, end, range) ||
            !Take(p, end, angle) || !Take(p, end, stored))
            return;
        stored = static_cast<uint16_t>(std::min<std::size_t>(stored, static_cast<std::size_t>(end - p) / 2));
        std::vector<uint16_t> samples(stored);
        if (stored > 0) std::memcpy(samples.data(), p, 2u * stored);
        p += 2u * stored;
        image.SetBeamCount(i + 1);
        CBeamImage& beam = *image.beams[i];
        beam.reversed = reversed;
        beam.centerSample = centre;
        beam.detectedRange = range;
        beam.beamAngle = angle;
        beam.SetSamples(stored, samples.data());
        beam.sampleCount = count;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    // One image, ping and decoder for every input, as a reader keeps them;
    // emptied first so that no input sees another's values.
    static CMBEImage image;
    static WaterColumnPing ping;
    static BeamSamplesDecoder decoder(&image, &ping);
    image.Reset();
    ping.Clear();
    if (data[0] < 0x80) {
        const int type = kImageTypes[data[0] % (sizeof kImageTypes / sizeof kImageTypes[0])];
        const std::vector<uint8_t> datagram(data + 1, data + size);
        try {
            (void)decoder.Decode(type, datagram.data(), static_cast<int>(datagram.size()));
        } catch (const Zav::Decode::Kongsberg::KMALL::ParseError&) {
            return 0;
        }
    } else {
        RawBeams(image, data + 1, data + size);
    }
    // One line per mode and one channel for every input, as a reader keeps
    // them: every build writes all of a channel's samples, and the 65,535
    // samples a channel may take are not allocated anew for each input.
    static C6041SideScanLine lines[4];
    for (unsigned mode = 0; mode < 4; ++mode) {
        C6041SideScanLine& line = lines[mode];
        (void)line.BuildFromBeamImage(&image, mode);
        std::vector<uint8_t> stored(static_cast<std::size_t>(line.GetStoredSize()));
        (void)line.Write(stored.data());
    }
    static C6041SideScanChannelData channel;
    for (int side = -1; side < 3; ++side) {
        (void)channel.BuildByDetectionRange(side, &image);
        (void)channel.BuildByGroundRange(side, &image);
        (void)channel.BuildByConcatenation(side, &image);
    }
    return 0;
}
