// Builders of Seabat packets from the public layout (big-endian), with their
// checksums, for tests, fuzz seeds and benchmarks.
#pragma once
#include <cstdint>
#include <vector>

namespace Zav::decode::test {

struct seabat_beam {
    int16_t range = 0;       // raw range word
    uint8_t quality = 0;     // nibble (17-19) or byte (20)
    uint16_t intensity = 0;  // 18: low byte; 20: u16
};
// Types 17-20: FF FF 00 00, type, subtype, the header, ranges, quality,
// intensities and the checksum (sum of bytes 4 up to it).
std::vector<uint8_t> seabat_r_theta(int type, const std::vector<seabat_beam>& beams, int declaredBeams = -1);
// Types 0, 1, 2, 4 (nine-thousand series): FF FF 00 00 type subtype ... with the subtype's beams.
std::vector<uint8_t> seabat_nine_thousand(int type, int subtype, const std::vector<int16_t>& words);
// Type 72: samples (raw u16), the declared sample count.
std::vector<uint8_t> seabat_samples(const std::vector<uint16_t>& samples, uint16_t declared);
// Sum of bytes [from, end) modulo 65536.
uint16_t seabat_sum(const std::vector<uint8_t>& packet, int from, int end);

}  // namespace Zav::decode::test

namespace Zav::decode::test {
// Snippet chain packets: SNP0 (74-byte header, beam count, ping number,
// spacing 1.5 degrees) and SNP1 (one run of a beam's samples).
std::vector<uint8_t> seabat_snp0(uint32_t ping, uint16_t beams);
std::vector<uint8_t> seabat_snp1(uint32_t ping, uint16_t beam, uint16_t total, uint16_t r,
                                 const std::vector<uint16_t>& samples);
}  // namespace Zav::decode::test
