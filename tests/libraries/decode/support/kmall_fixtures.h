// Builders of KMALL #MWC and #MRZ datagrams from the public layout (little-
// endian), for tests, seeds and benchmarks. Each build also reports where its
// objects start, so tests can change one declared size or count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zav::decode::test {

struct mwc_beam {
    float angle = 0.0f;
    uint16_t startSample = 0;
    uint16_t detectedRange = 0;
    uint16_t sector = 0;
    uint16_t sampleCount = 0;  // amplitudes; phase bytes follow by the phase flag
};

struct mwc_datagram {
    uint16_t echoSounderId = 2042;
    uint32_t seconds = 1700000000;
    uint32_t nanoseconds = 500000000;
    uint16_t pingCounter = 4668;
    uint8_t rxTransducerIndex = 0;
    std::vector<float> tilts;
    uint8_t phaseFlag = 0;
    uint8_t bytesPerBeamEntry = 16;
    float sampleFrequency = 35014.0f;
    float soundVelocity = 1469.61f;
    std::vector<mwc_beam> beams;
    int sampleBytesShort = 0;  // bytes taken off the last beam's samples
};

struct built_datagram {
    std::vector<uint8_t> bytes;
    size_t commonAt = 0;   // the common part
    size_t firstAt = 0;    // transmit info (#MWC) or ping info (#MRZ)
    size_t secondAt = 0;   // receive info (#MWC) or receiver info (#MRZ)
    size_t entriesAt = 0;  // first beam (#MWC) or first sounding (#MRZ)
};

// Amplitude k of beam i is (i * 7 + k) as a signed byte; the size copy ends it.
built_datagram mwc_build(const mwc_datagram& m);

struct mrz_datagram {
    uint16_t pingCounter = 4669;
    int sectors = 3;
    uint16_t mainSoundings = 2;
    uint16_t extraDetections = 1;
    uint16_t extraClasses = 1;
    std::vector<uint16_t> sampleCounts;  // per sounding; missing ones are 0
    float beamAngle = 29.604f;
    float seabedImageSampleRate = 40849.7f;
    float soundSpeed = 1469.61f;
    int sampleBytesShort = 0;
};

// Seabed-image sample k is -k; the size copy ends it.
built_datagram mrz_build(const mrz_datagram& m);

void put_u16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);

}  // namespace Zav::decode::test
