// R2Sonic packets: a 12-byte packet head, then a chain of sections, each a
// two-letter name and its own size. R2SonicPacket walks the chain and keeps
// the sections it knows; R2SonicSectionReader reads single sections (packet
// header, water-column angles and magnitudes, snippets, bathymetry, TruePix).
// Big-endian throughout; every reader checks the bytes it reads.
#pragma once

#include <cstdint>
#include <vector>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/byte_order.h"
#include "libraries/decode/water_column_ping.h"

class C6041SideScanLine;
struct R2SonicBathyRecord;

// Section types of the walk; 0 for a name the walk does not know.
enum eR2SonicSectionType {
    kR2SonicUnknown = 0,
    kR2SonicH0 = 1,   // packet header
    kR2SonicA0 = 2,   // uniformly spaced beam angles
    kR2SonicA2 = 3,   // beam angles as steps
    kR2SonicG0 = 4,
    kR2SonicG1 = 5,
    kR2SonicQ0 = 6,   // quality
    kR2SonicR0 = 7,   // ranges
    kR2SonicI1 = 8,   // intensities
    kR2SonicS1 = 9,   // snippet of one beam
    kR2SonicD0 = 10,  // TruePix data
    kR2SonicD1 = 11,  // TruePix data with angles
    kR2SonicA1 = 12,  // water-column beam angles
    kR2SonicM1 = 13,  // water-column magnitudes, 2-byte elements
    kR2SonicM2 = 14,  // water-column magnitudes, 4-byte elements
};

// The type of a two-character section name (0 when unknown).
int R2SonicSectionTypeOf(const uint8_t* name);

// Radians to degrees as the packets' angles are converted.
constexpr double kR2SonicDegreesPerRadian = 57.29577951308232;

// A water-column packet declares its whole ping (beams times samples per
// beam) and its magnitude sections fill it, possibly over several packets; a
// ping declaring more than this many sample values is refused before anything
// is allocated. 2^26 values (256 MB of floats): the largest R2Sonic heads form
// at most 1,024 beams, and at their greatest range and water-column sample
// rate a beam stays below 65,536 samples. The fuzzing build sets it lower so
// that no input takes long under the sanitizers.
#ifdef ZAV_DECODE_FUZZ_LIMITS
constexpr int64_t kR2SonicMaxPingValues = int64_t{1} << 20;
#else
constexpr int64_t kR2SonicMaxPingValues = int64_t{1} << 26;
#endif

// The beams a packet header (or a magnitude section) may declare: the
// snippet, water-column and bathymetry packets make every declared beam
// before their sections fill them, so a packet declaring more is refused. 4,096 is four
// times the 1,024 beams the largest R2Sonic heads form; the fuzzing build
// sets it lower.
#ifdef ZAV_DECODE_FUZZ_LIMITS
constexpr int kR2SonicMaxBeams = 1024;
#else
constexpr int kR2SonicMaxBeams = 4096;
#endif

struct R2SonicSection {
    const uint8_t* data = nullptr;  // first byte after the 4-byte section header
    int size = 0;                   // section size - 4
    int type = kR2SonicUnknown;
};

class R2SonicPacket {
public:
    R2SonicPacket() = default;
    // Runs Parse.
    R2SonicPacket(const uint8_t* data, int length, CByteOrder* order);

    // The walk from byte 12: every section with a known name and a size other
    // than 4 is kept, in packet order. The walk ends at the packet's end, at a
    // section size below 4 and at a section (or section header) running past
    // the packet; sections before it are kept. True when one was kept.
    bool Parse(const uint8_t* data, int length, CByteOrder* order);
    // The first section of that type, or sections.end().
    std::vector<R2SonicSection>::const_iterator FindSection(int type) const;

    const uint8_t* data = nullptr;
    int length = 0;
    std::vector<R2SonicSection> sections;
};

struct R2SonicHeader {
    int32_t modelNumber = 0;
    int32_t serialNumber = 0;
    double time = 0.0;           // seconds since 1970
    int32_t pingNumber = 0;
    double pingRate = 0.0;       // 1 / period, 0 for a period of 0
    double soundSpeed = 0.0;     // m/s
    double sampleRate = 0.0;     // Hz
    double transmitPower = 0.0;
    double frequency = 0.0;      // Hz
    double receiverGain = 0.0;
    double receiverRange = 0.0;
    double txSteeringVertical = 0.0;    // degrees
    double txSteeringHorizontal = 0.0;  // degrees
    int32_t points = 0;          // beams
};

// The fields of an M1/M2 section head.
struct R2SonicMagnitudeHead {
    uint32_t word0 = 0;
    float value4 = 0.0f;
    uint32_t samplesPerBeam = 0;   // T
    uint32_t firstSample = 0;      // S0
    uint16_t sectionSamples = 0;   // NS
    uint16_t totalBeams = 0;       // NB
    uint16_t firstBeam = 0;        // B0
    uint16_t sectionBeams = 0;     // NBS
};

// Every operation first tests the section's type and its size and answers
// false, writing nothing, when either fails (DecodeS1 excepted, see there).
class R2SonicSectionReader {
public:
    // `order` is not owned; the packets want it swapping.
    explicit R2SonicSectionReader(CByteOrder* order) : m_order(order) {}
    ~R2SonicSectionReader() = default;

    // H0, 112 bytes: the header fields.
    bool DecodeH0(const R2SonicSection& section, R2SonicHeader* out) const;
    // A1, 24 + 4 per beam of the ping: beam i's angle in degrees.
    bool DecodeA1(const R2SonicSection& section, WaterColumnPing& ping) const;
    // M1/M2, 36 bytes: the section head.
    bool PeekM(const R2SonicSection& section, R2SonicMagnitudeHead* out) const;
    // M1/M2 with 32 + NBS * NS elements: the ping takes NB beams (numbered
    // i + 1) and the section's magnitudes; a beam the section reaches grows
    // (values kept, new ones 0) to cover the section's samples, up to T; no
    // beam is sized for samples no section has reached. Elements of a beam
    // >= NB or a sample >= T are skipped. False when NB * T exceeds
    // kR2SonicMaxPingValues or NB exceeds kR2SonicMaxBeams (nothing touched).
    bool DecodeM(const R2SonicSection& section, WaterColumnPing& ping) const;
    // S1, 28 bytes: beam index (from 0) and ping number.
    bool PeekS1(const R2SonicSection& section, uint16_t* beamIndex, int* pingNumber) const;
    // S1, 28 bytes: reversed, centre sample and tilt 0, beam number = the
    // beam index (no + 1), sample count n are written; then false when n is 0
    // or the section holds fewer than 28 + 2n bytes. Else the samples (with
    // the linear gain from g0 to g1 applied when both are non-zero, rounded
    // and held to 0 ... 65535), the detected range (first sample / 2) and the
    // angle in degrees; true.
    bool DecodeS1(const R2SonicSection& section, CBeamImage& beam) const;

    // Bathymetry (r2sonic_bathymetry.cpp). The head gets its time, ping,
    // beam count, sound velocity and ping rate, its beams sized and zeroed;
    // steering = the vertical transmit steering in degrees. True when the
    // header has beams. A header declaring more than kR2SonicMaxBeams points
    // is refused (false, record and steering untouched): the beams are made
    // before sections fill them, and one 32-byte A0 section fills them all.
    bool DecodeBathyHead(const R2SonicSection& section, R2SonicBathyRecord* record, double* steering) const;
    // R0, 4 + 2 per beam: beam number i + 1 and the one-way travel time.
    bool DecodeR0(const R2SonicSection& section, R2SonicBathyRecord* record) const;
    // A0, 32 bytes: pointing angles spread evenly from a to b (one beam: a).
    bool DecodeA0(const R2SonicSection& section, R2SonicBathyRecord* record, double steering) const;
    // A2, 32 + 2 per beam: pointing angles as running sums of steps.
    bool DecodeA2(const R2SonicSection& section, R2SonicBathyRecord* record, double steering) const;
    // Q0, beams / 2 bytes: quality byte 0 of every beam cleared.
    bool DecodeQ0(const R2SonicSection& section, R2SonicBathyRecord* record) const;
    // I1, 4 + 2 per beam: the reflectivities.
    bool DecodeI1(const R2SonicSection& section, R2SonicBathyRecord* record) const;

    // TruePix (r2sonic_truepix.cpp). D0 48 bytes, D1 52: the u32 at 0 and 4,
    // the u16 at 12 and the u32 at 8 plus that u16.
    bool PeekD(const R2SonicSection& section, uint32_t* out0, uint32_t* out1, uint32_t* out2,
               uint32_t* out3) const;
    // D0, 48 + 4N: both channels set up for A samples (held to 65535), the N
    // pairs of magnitudes from sample F on; pairs past a channel are skipped.
    // False for a line with fewer than two channels.
    bool DecodeD0(const R2SonicSection& section, const R2SonicHeader& header, C6041SideScanLine& line) const;
    // D1, 52 + 8N: as D0 with 8-byte records; placeByAngle puts each
    // magnitude at the sample its angle gives (line flags 4, channels
    // cleared first).
    bool DecodeD1(const R2SonicSection& section, const R2SonicHeader& header, C6041SideScanLine& line,
                  bool placeByAngle) const;

private:
    uint16_t U16(const uint8_t* p) const { return m_order->ReadUInt16(p); }
    int16_t S16(const uint8_t* p) const { return m_order->ReadInt16(p); }
    uint32_t U32(const uint8_t* p) const { return m_order->ReadUInt32(p); }
    float F32(const uint8_t* p) const { return m_order->ReadFloat(p); }

    CByteOrder* m_order;
};
