// CSimradEM: the 32-byte little-endian profile datagram (header, then range
// blocks, with intensity blocks for beam form 2) into the beam array.
#include <cmath>
#include <cstring>

#include "libraries/decode/simrad_em.h"

namespace {
// Decodes a profile in two calls: DecodeProfileHeader stores the counts, first beam, sector width
// and beam form, then DecodeProfileData uses them to walk the data and fill the beam array. Values
// are assembled byte by byte, so neither the host's order nor byteOrder matters. Only the first
// profile reaches the beams.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

int CSimradEM::DecodeProfileHeader(const uint8_t* header, int length) {
    if (header == nullptr || length < 32) return 0;
    type = header[0];
    beamForm = header[1];
    const int year = header[2];
    counter = Le16(header + 6);
    profileWord8 = Le16(header + 8);
    const int month = header[10];
    // The count runs in steps of 50 microseconds, so 20000 is one second.
    const double seconds = Le32(header + 11) * 5e-5;
    const int day = header[15];
    soundSpeed = Le16(header + 16);
    profileWord18 = Le16(header + 18);
    sampleRate = Le16(header + 20);
    sectorWidth = header[22];
    maximumBeams = header[23];
    firstBeam = header[24];
    beamCount = header[25];
    profileCount = header[26];
    profileValue27 = header[27] / 10.0;
    profileValue28 = static_cast<int32_t>(std::trunc(Le32(header + 28) / 100.0 + 0.5));
    // The fields above are already overwritten when this refuses the header; only the datagram
    // time keeps its old value.
    if (profileCount > 4 || header[0] != 16) return 0;
    datagramTime.SetDateAndSeconds(year, month, day, seconds);
    return 32;
}

int CSimradEM::ProfileDataSize(int kind) const {
    if (kind == 1) return profileCount * beamCount * 2;
    if (kind == 2) return profileCount * beamCount * 4;
    return 0;
}

// Spreads the beams evenly about zero: a width of 120 with 121 beams gives -60 for beam 1, 0 for
// beam 61 and 60 for beam 121. The guard avoids a division by zero.
double CSimradEM::ProfileBeamAngle(int b) const {
    if (maximumBeams <= 1) return 0.0;
    return static_cast<double>(sectorWidth) / (maximumBeams - 1) * (b - 1) + (180 - sectorWidth) * 0.5 - 90;
}

int CSimradEM::DecodeProfileData(const uint16_t* data, int length) {
    if (data == nullptr || beamCount <= 0 || profileCount <= 0) return 0;
    const bool intensities = beamForm == 2;
    // Counted in bytes, as is `length`, although the data pointer is to 16-bit words.
    const long long needed = static_cast<long long>(profileCount) * beamCount * (intensities ? 4 : 2);
    if (length < needed) return 0;
    if (beams.GetSize() != beamCount) beams.SetSize(beamCount);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data);
    for (int profile = 0; profile < profileCount; ++profile) {
        for (int j = 0; j < beamCount; ++j, p += 2) {
            if (profile != 0) continue;
            const uint16_t v = Le16(p);
            sEchoSounderBeamEntry& e = beams[j];
            std::memset(&e, 0, sizeof e);
            // The low 14 bits hold the range and the top two the inverted quality: 0x4064 gives
            // 100 * 0.5 = 50 and quality 2.
            e.Value1 = (v & 0x3FFF) * 0.5;
            e.Value3 = ProfileBeamAngle(firstBeam + j);
            e.Quality[0] = static_cast<uint8_t>(((v >> 14) ^ 3) & 3);
            e.BeamNumber = firstBeam + j;
        }
        if (!intensities) continue;
        // Must follow the range pass, whose memset would erase the reflectivity.
        for (int j = 0; j < beamCount; ++j, p += 2)
            if (profile == 0) beams[j].Reflectivity = p[0];
    }
    return 1;
}
