// The R2Sonic water-column packet (WCD0) into a WaterColumnPing: the H0
// header gives the ping's values and beam count, A1 the beam angles and the
// M1/M2 sections the magnitudes, section by section.
#pragma once

#include <cstdint>

#include "libraries/decode/water_column_ping.h"

class CR2SonicWaterColumnDecoder {
public:
    // With a readable H0: ping number, time, sound speed and sample rate, the
    // ping resized to the header's beams, then every A1 and M section in
    // packet order; true. Without one, or when the header or an M section
    // asks for more beams or values than a ping may hold (kR2SonicMaxBeams,
    // kR2SonicMaxPingValues): the ping cleared, false.
    bool Decode(WaterColumnPing& ping, const uint8_t* data, int length) const;
};
