// Builders of the EM datagrams CSimradEM decodes, from the public layout:
// a body writer in the datagram's byte order and one builder per family
// (records, beams, seabed images), shared by tests and fuzz seeds.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/libraries/decode/support/em_fixtures.h"

namespace Zav::decode::test {

// Appends fields in one byte order.
struct em_body {
    bool big = false;
    std::vector<uint8_t> bytes;
    em_body& u8(uint8_t v);
    em_body& u16(uint16_t v);
    em_body& u32(uint32_t v);
    em_body& f32(float v);
    em_body& fill(int count, uint8_t v = 0);
};

// A head of the given type with the model's byte order (models below 5000
// written little-endian read as big-endian words above 5000, so they stay
// little-endian unless bigEndian is set).
em_head em_head_of(uint8_t type, uint16_t model = 2040, bool bigEndian = false);

// Records family: attitude samples {ms, status, roll, pitch, heave, heading}.
struct em_attitude_sample {
    uint16_t ms = 0;
    uint16_t status = 0;
    int16_t roll = 0, pitch = 0, heave = 0;
    uint16_t heading = 0;
};
std::vector<uint8_t> em_attitude(const em_head& head, const std::vector<em_attitude_sample>& samples);
std::vector<uint8_t> em_clock(const em_head& head, uint32_t date, uint32_t ms, uint8_t pps);
// Text then 0x03 as the frame's end byte (spare = bytes between text and end).
std::vector<uint8_t> em_installation(const em_head& head, const std::vector<uint8_t>& text);
std::vector<uint8_t> em_position(const em_head& head, int32_t lat, int32_t lon, uint8_t descriptor,
                                 const std::vector<uint8_t>& sentence);
std::vector<uint8_t> em_profile_u(const em_head& head, uint16_t resolution,
                                  const std::vector<std::pair<uint32_t, uint32_t>>& entries);

// Beams family: 'D' records (16 bytes each).
struct em_d_beam {
    int16_t depth = 0, across = 0, along = 0, depression = 0;
    uint16_t azimuth = 0, range = 0;
    uint8_t quality = 0, window = 0, reflectivity = 0, number = 0;
};
std::vector<uint8_t> em_depth(const em_head& head, uint16_t transducerCm, int8_t multiplier, uint8_t maxBeams,
                              uint8_t zRes, uint8_t xyRes, const std::vector<em_d_beam>& beams);
struct em_n_beam {
    int16_t angle = 0;
    uint8_t sector = 0, detection = 0, quality = 0;
    float travelTime = 0.0f;
    int16_t reflectivity = 0;
};
struct em_sector {
    int16_t tilt = 0;
    float delay = 0.0f;  // 'N' transmit delay (s); 'f' offset in microseconds taken from it
    uint8_t number = 0;
};
std::vector<uint8_t> em_rho_theta_n(const em_head& head, const std::vector<em_sector>& sectors,
                                    const std::vector<em_n_beam>& beams);
struct em_f_beam {
    int16_t angle = 0;
    uint16_t range = 0;
    uint8_t sector = 0;
    int8_t reflectivity = 0;
    uint8_t quality = 0;
    int16_t number = 0;
};
std::vector<uint8_t> em_rho_theta(const em_head& head, uint16_t maxBeams, const std::vector<em_sector>& sectors,
                                  const std::vector<em_f_beam>& beams);
struct em_x_beam {
    float depth = 0, across = 0, along = 0;
    uint8_t quality = 0;
    int8_t cleaning = 0;
    int16_t reflectivity = 0;
};
std::vector<uint8_t> em_xyz(const em_head& head, const std::vector<em_x_beam>& beams);

// Seabed images: per beam {index or direction, samples}.
struct em_image_beam {
    uint8_t index = 0;      // 'S' beam index
    uint8_t direction = 0;  // sorting direction byte
    std::vector<int16_t> samples;
};
std::vector<uint8_t> em_seabed_s(const em_head& head, const std::vector<em_image_beam>& beams);
std::vector<uint8_t> em_seabed_y(const em_head& head, float sampleRate, const std::vector<em_image_beam>& beams);

// The frame with the last `bytes` bytes of its body dropped, rebuilt with end
// byte and checksum (so only the counts tell).
std::vector<uint8_t> em_cut_short(const std::vector<uint8_t>& datagram, int bytes = 1);

}  // namespace Zav::decode::test
