// Builders of R2Sonic packets from the public layout (big-endian): the packet
// head, sections of any name, and the data of the header, water-column,
// snippet, bathymetry and TruePix sections, for tests, seeds and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zav::decode::test {

// Appends big-endian fields.
struct be_bytes {
    std::vector<uint8_t> bytes;
    be_bytes& u16(uint16_t v);
    be_bytes& u32(uint32_t v);
    be_bytes& f32(float v);
    be_bytes& zeros(size_t n);
    be_bytes& text(const std::string& s, size_t width);
};

// Two-character name, u16 size (data + 4, or `declaredSize` when not -1), data.
std::vector<uint8_t> r2_section(const char* name, const std::vector<uint8_t>& data, int declaredSize = -1);
// Four-character name, u32 size, u32 stream id, then the sections.
std::vector<uint8_t> r2_packet(const char* name, const std::vector<std::vector<uint8_t>>& sections);

struct r2_h0 {
    std::string model = "2024";
    std::string serial = "100123";
    uint32_t seconds = 1600000000;
    uint32_t nanoseconds = 500000000;
    uint32_t ping = 77;
    float period = 0.25f;
    float soundSpeed = 1500.0f;
    float frequency = 400000.0f;
    float power = 221.0f;
    float steeringVertical = 0.0f;    // radians
    float steeringHorizontal = 0.0f;  // radians
    float sampleRate = 34482.8f;
    float range = 50.0f;
    float gain = 12.0f;
    uint16_t points = 4;
};
// H0 data, 112 bytes.
std::vector<uint8_t> r2_h0_data(const r2_h0& h);

struct r2_s1 {
    uint32_t ping = 77;
    uint16_t beam = 0;
    uint32_t firstSample = 200;
    float angle = 0.0f;  // radians
    float gain0 = 0.0f;
    float gain1 = 0.0f;
    std::vector<uint16_t> magnitudes;
    int declaredCount = -1;  // n written instead of the magnitudes' count
};
std::vector<uint8_t> r2_s1_data(const r2_s1& s);

struct r2_m {
    bool fourByte = false;  // M2
    uint32_t samplesPerBeam = 0;
    uint32_t firstSample = 0;
    uint16_t sectionSamples = 0;
    uint16_t totalBeams = 0;
    uint16_t firstBeam = 0;
    uint16_t sectionBeams = 0;
    // Element magnitudes, beam-major; missing ones are written as beam * 1000
    // + sample of the section.
    std::vector<uint16_t> values;
};
std::vector<uint8_t> r2_m_data(const r2_m& m);
// A1: 24 bytes, then one angle (radians) per beam.
std::vector<uint8_t> r2_a1_data(const std::vector<float>& angles);

// A WCD0 packet of `beams` beams and `samples` samples in M1 sections:
// `sections` beam ranges, each split by samples as far as a section's 16-bit
// size needs; with A1 angles.
std::vector<uint8_t> r2_wcd0(uint16_t beams, uint32_t samples, int sections);
// An SNI0 packet of `beams` S1 sections of `samples` samples each.
std::vector<uint8_t> r2_sni0(uint16_t beams, uint16_t samples);

}  // namespace Zav::decode::test
