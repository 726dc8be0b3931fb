// Builders of EM datagrams from the public layout, for tests, seeds and
// benchmarks: a frame with end byte and checksum around any body, and the
// water-column datagram ('k') from its field values.
#pragma once

#include <cstdint>
#include <vector>

namespace Zav::decode::test {

struct em_head {
    bool bigEndian = false;
    uint8_t type = 'k';
    uint16_t model = 2040;
    uint32_t date = 20221109;
    uint32_t milliseconds = 45415593;
    uint16_t counter = 1;
    uint16_t serial = 100;
};

// Start byte, head (type .. serial), `body` (from offset 16), end byte and
// checksum, in the head's byte order.
std::vector<uint8_t> em_frame(const em_head& head, const std::vector<uint8_t>& body);

struct k_sector {
    int16_t tilt = 0;        // 0.01 degrees
    uint16_t frequency = 0;  // 10 Hz
    uint8_t number = 0;
};

struct k_beam {
    int16_t angle = 0;  // 0.01 degrees
    uint16_t startSample = 0;
    uint16_t detectedRange = 0;
    uint8_t sector = 0;
    uint8_t number = 255;
    std::vector<int8_t> samples;
    int extraDeclaredSamples = 0;  // added to the stored Ns only
};

struct k_datagram {
    em_head head;
    uint16_t datagramCount = 1;
    uint16_t datagramNumber = 1;
    uint16_t totalBeams = 0;      // 0: the number of beams
    uint16_t soundSpeed = 14850;  // 0.1 m/s
    uint32_t sampleFrequency = 1234567;  // 0.01 Hz
    int16_t heave = -25;          // cm
    std::vector<k_sector> sectors;
    std::vector<k_beam> beams;
    int extraDeclaredSectors = 0;  // added to the stored Ntx only
    int extraDeclaredBeams = 0;    // added to the stored Nrx only
    int spareBytes = 1;            // between the last sample run and the end byte
};

std::vector<uint8_t> k_frame(const k_datagram& k);

}  // namespace Zav::decode::test
