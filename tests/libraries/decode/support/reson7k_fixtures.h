// Builders of Reson 7k records from the public layout (little-endian): the
// 64-byte record frame with its size and type, then the record's fields at
// their offsets from the record's first byte. For tests, seeds and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zav::decode::test {

// A record of `size` zero bytes with the size field (at 8) and type (at 32).
std::vector<uint8_t> reson_record(uint32_t type, size_t size);
// Little-endian field writers into a record.
void reson_u16(std::vector<uint8_t>& r, size_t at, uint16_t v);
void reson_u32(std::vector<uint8_t>& r, size_t at, uint32_t v);
void reson_f32(std::vector<uint8_t>& r, size_t at, float v);

// 7000: sample rate at 82, sound velocity at 210; 214 bytes.
std::vector<uint8_t> reson_7000(float sampleRate, float soundVelocity);
// 7018: N beams, S samples, 4-byte elements sample-major (element k: beam
// k mod N, sample k div N) whose first u16 is magnitudes[k] (k + 1 when
// missing).
std::vector<uint8_t> reson_7018(uint16_t beams, uint32_t samples, const std::vector<uint16_t>& magnitudes = {});
// 7042: N beams, S samples, flags, first sample F; per beam its elements'
// magnitudes (one byte or u16 by flag bit 2, a phase after them unless bit 1).
std::vector<uint8_t> reson_7042(uint32_t samples, uint32_t flags, uint32_t first,
                                const std::vector<std::vector<uint16_t>>& beams);

struct reson_descriptor {
    uint16_t beam = 0;
    uint32_t first = 0;
    uint32_t detection = 0;
    uint32_t last = 0;
};
// 7028: ping, descriptors at 110, then the u16 samples.
std::vector<uint8_t> reson_7028(uint32_t ping, const std::vector<reson_descriptor>& descriptors,
                                const std::vector<uint16_t>& samples, uint8_t errorFlag = 0);
// 7058: ping, descriptors at 113, then the f32 samples.
std::vector<uint8_t> reson_7058(uint32_t ping, const std::vector<reson_descriptor>& descriptors,
                                const std::vector<float>& samples, uint8_t errorFlag = 0);

}  // namespace Zav::decode::test
