// Builders of MB1 TDY packets from the public layout (little-endian): the
// "TDYMB01" head with its size, ping number and section offsets, an optional
// bathymetry section carrying the sample rate, and the snippet section.
#pragma once

#include <cstdint>
#include <vector>

namespace Zav::decode::test {

struct tdy_beam {
    float angle = 0.0f;  // radians
    uint32_t detection = 0;
    std::vector<float> samples;
};

struct tdy_packet {
    uint32_t ping = 4242;
    bool bathymetry = true;      // a bathymetry section (offsets at 41 and 53 set)
    float sampleRate = 12500.0f;
    bool snippets = true;
    bool sideScan = false;       // only the offset at 69
    std::vector<tdy_beam> beams;
    int sizeDelta = 0;           // added to the packet size field
};

std::vector<uint8_t> tdy_build(const tdy_packet& p);

}  // namespace Zav::decode::test
