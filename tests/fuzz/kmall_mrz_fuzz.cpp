// Fuzz target of the KMALL #MRZ parse: any bytes as one datagram; every
// sounding and seabed-image sample is read. Only ParseError is expected.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/kmall_datagrams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    using namespace Zav::Decode::Kongsberg::KMALL;
    try {
        const MrzDatagram datagram(bytes.data(), static_cast<unsigned>(bytes.size()));
        // Angles are any float bit pattern: summed as doubles, never cast.
        double angles = 0.0;
        int64_t sum = 0;
        for (const SoundingDefinition& s : datagram.soundings) {
            angles += s.BeamAngleReRx();
            sum += s.SeabedImageStartRange() + s.SeabedImageCentreSample();
        }
        (void)angles;
        const int64_t n = datagram.SeabedImageSampleCount();
        for (int64_t k = 0; k < n; ++k)
            sum += datagram.SeabedImageSample(k);
        (void)sum;
        (void)datagram.pingInfo.SoundSpeedAtTxDepth();
        (void)datagram.rxInfo.SeabedImageSampleRate();
    } catch (const ParseError&) {
    }
    return 0;
}
