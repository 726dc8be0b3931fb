// Builders of the big-endian side-scan record (start byte 2, type byte 72)
// for the side-scan tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <vector>

namespace Zav::decode::test {

struct side_scan_record {
    uint32_t ping = 17;
    int16_t soundSpeed = 1500;
    uint16_t sampleRate = 10000;
    uint16_t auxField = 2500;   // auxValue × 1000
    uint16_t range = 80;
    uint16_t auxCodeField = 0xFFC5;  // low 6 bits are the code (5)
    std::vector<uint16_t> side0;  // as stored: far end first
    std::vector<uint16_t> side1;  // near end first; same count as side0
};

// The record's bytes: 44-byte header then both sides' samples.
std::vector<uint8_t> side_scan_record_bytes(const side_scan_record& r);

}  // namespace Zav::decode::test
