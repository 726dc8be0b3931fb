// CSeabat's packet decoders and the free packet functions. Every decoder
// first checks that the packet holds what its beam count announces, so no
// read leaves the packet and no array index leaves its array.
#include "libraries/decode/seabat.h"

#include "libraries/decode/byte_order.h"

namespace {
// The cast makes the word signed: FF FF gives -1 here and 65535 from BigEndianU16. The R-theta
// beam counts come through this function, so one with its top bit set is refused as negative.
int S16(const uint8_t* p) { return static_cast<int16_t>(ReadBigEndian16(p)); }
int BigEndianU16(const uint8_t* p) { return ReadBigEndian16(p); }
int BigEndianS32(const uint8_t* p) { return static_cast<int32_t>(ReadBigEndian32(p)); }

// Beams and spacing of the nine-thousand series (types 0-4) by subtype.
bool NineThousandLayout(int type, int subtype, int* n, float* spacing) {
    *n = 0;
    *spacing = 0.0f;
    if (type == 0) {
        if (subtype != 1) return false;
        *n = 30, *spacing = 3.0f;
    } else if (type == 1 || type == 2) {
        // Any other subtype leaves n at 0 with a true result, so the packet decodes as one without
        // beams. Type 0 is refused instead when its subtype is not 1.
        if (subtype == 1) *n = 40, *spacing = 3.0f;
        else if (subtype == 2) *n = 20, *spacing = 4.5f;
        else if (subtype == 0) *n = 60, *spacing = 1.5f;
    } else if (type == 4) {
        *n = 60, *spacing = 1.5f;
    }
    return true;
}

// The beam count field of a type in *n: false when the type has no count to
// test, true otherwise (*n = -1 when the packet is too short to hold it).
bool BeamCountField(int type, int subtype, const uint8_t* p, int length, int* n) {
    switch (type) {
    case 0: *n = subtype == 1 ? 30 : 0; return true;
    case 17: case 18: *n = length >= 34 ? S16(p + 32) : -1; return true;
    case 19: case 20: *n = length >= 36 ? S16(p + 34) : -1; return true;
    case 23: case 24: *n = length >= 68 ? S16(p + 66) : -1; return true;
    default: return false;
    }
}

// Adds bytes from ... end - 1 and keeps the low 16 bits: a total of 70000 comes back as 4464. The
// caller must have checked that end lies inside the packet.
uint16_t Sum(const uint8_t* p, int from, int end) {
    uint32_t sum = 0;
    for (int i = from; i < end; ++i) sum += p[i];
    return static_cast<uint16_t>(sum);
}

// The spacing as numerator / denominator; a zero denominator gives 0 rather
// than an infinite spacing.
float Ratio(int numerator, int denominator) {
    return denominator == 0 ? 0.0f : static_cast<float>(numerator) / static_cast<float>(denominator);
}

bool ChecksummedType(int type) {
    return (type >= 0 && type <= 2) || type == 4 || (type >= 17 && type <= 20) || type == 23 || type == 24;
}
}  // namespace

int GetSeabatPacketType(const uint8_t* p, int length, int* subtype) {
    if (subtype) *subtype = -1;
    if (p == nullptr || length < 1) return -1;
    // All six bytes are needed because bytes 4 and 5 are both read. A packet that starts with FF
    // and fails this test matches none of the later markers and ends as -1.
    if (length >= 6 && p[0] == 0xFF && p[1] == 0xFF && p[2] == 0 && p[3] == 0) {
        if (subtype) *subtype = p[5];
        return p[4];
    }
    if (p[0] == 0x02) return length >= 2 ? p[1] : -1;
    if (length >= 4) {
        const int code = static_cast<int>(ReadBigEndian32(p));
        if (code == kSeabatSnp0 || code == kSeabatSnp1 || code == kSeabatBth0 || code == kSeabatSni0) return code;
    }
    return -1;
}

// Each formula is the decoder's checksum offset plus the 2 checksum bytes, so the two must change
// together. Type 17 with 101 beams: 34 header, 202 range, 51 quality and 2 checksum bytes, 289 in
// all. Types 1, 2 and 4 ignore n and give the 60-beam size.
int SeabatPacketSize(int type, int n) {
    switch (type) {
    case 0: return 2 * n + 20;
    case 1: return 140;
    case 2: case 4: return 210;
    case 17: return 2 * n + 36 + (n + 1) / 2;
    case 18: return 3 * n + 36 + (n + 1) / 2;
    case 19: return 2 * n + 38 + (n + 1) / 2;
    case 20: return 5 * n + 38;
    case 23: return 2 * (n + (n + 3) / 4) + 70;
    case 24: return 2 * ((n + 3) / 4 + 2 * n) + 70;
    default: return 0;
    }
}

int ComputeSeabatChecksum(uint8_t* p, unsigned length) {
    // The upper limit keeps the casts to int from turning negative; the lower one leaves room for
    // the four marker bytes and the checksum.
    if (p == nullptr || length < 6 || length > 0x7FFFFFFFu) return 0;
    int subtype;
    if (!ChecksummedType(GetSeabatPacketType(p, static_cast<int>(length), &subtype))) return 0;
    // The sum starts behind the marker and stops before the last two bytes, so an old checksum
    // does not enter the new one.
    WriteBigEndian16(Sum(p, 4, static_cast<int>(length) - 2), p + length - 2);
    return 1;
}

void WriteSeabatChecksum(uint8_t* p, unsigned length) {
    if (p == nullptr || length > 0x7FFFFFFFu) return;
    int subtype;
    const int type = GetSeabatPacketType(p, static_cast<int>(length), &subtype);
    int field = -1;
    // These are the offsets the decoders read into wordA. In the checksummed types the field lies
    // inside the summed range, so it has to be zeroed before the sum is taken.
    if ((type >= 0 && type <= 2) || type == 4 || (type >= 17 && type <= 20)) field = 14;
    else if (type == 23 || type == 24) field = 6;
    else if (type == kSeabatSnp0) field = 20;
    if (field < 0 || field + 2 > static_cast<int>(length)) return;
    p[field] = p[field + 1] = 0;
    // For SNP0 this call writes nothing, as ChecksummedType leaves that type out; the cleared
    // field is then the only change.
    ComputeSeabatChecksum(p, length);
}

CSeabat::CSeabat() { Reset(); }

CSeabat::~CSeabat() { Reset(); }

// The arrays keep their size and contents here. After a refused beam or sample packet it is the
// zero beamCount and sampleCount that say nothing was decoded.
void CSeabat::Reset() {
    packetType = subtype = -1;
    valueN = 0;
    time = 0.0;
    hasIntensities = checksumValid = pingNumber = wordA = soundSpeed = sampleRate = 0;
    valueB = valueC = valueD = valueE = valueG = flagF = flagH = flagI = valueJ = valueL = 0;
    frequency = 455;
    valueK = valueM = beamSpacing = 0.0f;
    beamCount = sampleCount = valueO = 0;
    storedChecksum = computedChecksum = 0;
}

float CSeabat::BeamAngle(int i) const {
    // Centres the fan on 0: 60 beams of 1.5 run from 0.75 - 45 = -44.25 to 44.25, and an odd count
    // puts its middle beam at 0.
    return beamSpacing * 0.5f - static_cast<float>(beamCount) * 0.5f * beamSpacing + static_cast<float>(i) * beamSpacing;
}

// Works from beamCount and sampleCount, so a decoder sets them first. The sampleCount of 0 left by
// Reset empties samples for a beam packet; DecodeSamples zeroes beamCount to empty the beam
// arrays.
void CSeabat::SizeArrays() {
    ranges.SetSize(beamCount);
    beamAngles.SetSize(beamCount);
    quality.SetSize(beamCount);
    quality.FreeExtra();
    intensities.SetSize(beamCount);
    intensities.FreeExtra();
    samples.SetSize(sampleCount);
    samples.FreeExtra();
}

void CSeabat::ComputeBeamAngles() {
    for (int i = 0; i < beamCount; ++i) beamAngles[i] = BeamAngle(i);
}

// Goes by the stored packetType and subtype, not by the packet's own marker. A type without a
// count field gives true.
bool CSeabat::IsValidBeamCount(const uint8_t* packet, int length) const {
    if (packet == nullptr) return false;
    int n = 0;
    if (!BeamCountField(packetType, subtype, packet, length, &n)) return true;
    return n >= 0 && n <= kSeabatMaxBeams;
}

// Each word has a value in its low byte and flags at the top; the bits between are dropped. First
// 0x8005 gives valueE 5 and flagF 1; second 0x4003 gives valueG 3, flagH 0 and flagI 1.
void CSeabat::SetFlags(uint16_t first, uint16_t second) {
    valueE = first & 0xFF;
    flagF = (first >> 15) & 1;
    valueG = second & 0xFF;
    flagH = (second >> 15) & 1;
    flagI = (second >> 14) & 1;
}

// Makes no bounds test of its own: callers must already have checked at + 2 and end against the
// packet length.
void CSeabat::Checksum(const uint8_t* p, int from, int at, int end) {
    storedChecksum = ReadBigEndian16(p + at);
    computedChecksum = Sum(p, from, end);
    checksumValid = storedChecksum == computedChecksum ? 1 : 0;
}

int CSeabat::Decode(const uint8_t* packet, int length) {
    Reset();
    if (packet == nullptr || length < 1) return 0;
    int sub = -1;
    packetType = GetSeabatPacketType(packet, length, &sub);
    subtype = sub;
    int n = 0;
    // This must come before the dispatch: Decode17to20 and Decode23or24 read the count again
    // untested and derive offsets and array sizes from it.
    if (BeamCountField(packetType, subtype, packet, length, &n) && (n < 0 || n > kSeabatMaxBeams)) return 0;
    switch (packetType) {
    case 0: case 1: case 2: case 4: return DecodeNineThousand(packet, length);
    case 17: case 18: case 19: case 20: return Decode17to20(packet, length);
    case 23: case 24: return Decode23or24(packet, length);
    case 72: return DecodeSamples(packet, length);
    case kSeabatSnp0: return DecodeSnippetHeader(packet, length);
    default: return 0;
    }
}

int CSeabat::DecodeNineThousand(const uint8_t* p, int length) {
    int n;
    float spacing;
    if (!NineThousandLayout(packetType, subtype, &n, &spacing)) return 0;
    const bool withIntensities = packetType == 2 || packetType == 4;
    // In types 2 and 4 the intensities end at 18 + 3n and ten more bytes precede the checksum: 60
    // beams put it at 208, against 138 for type 1.
    const int checksumAt = withIntensities ? 28 + 3 * n : 18 + 2 * n;
    if (length < 18 || checksumAt + 2 > length) return 0;
    time = 0.0;
    soundSpeed = S16(p + 12);
    wordA = S16(p + 14);
    sampleRate = S16(p + 16);
    beamCount = n;
    beamSpacing = spacing;
    SizeArrays();
    ComputeBeamAngles();
    for (int i = 0; i < n; ++i) {
        const int v = S16(p + 18 + 2 * i);
        // One word holds both values, quality in the two lowest bits: 403 gives range 100 and
        // quality 3.
        ranges[i] = static_cast<float>(v >> 2);
        quality[i] = static_cast<uint8_t>(v & 3);
        intensities[i] = withIntensities ? p[18 + 2 * n + i] : 0;
    }
    hasIntensities = withIntensities ? 1 : 0;
    Checksum(p, 4, checksumAt, checksumAt);
    return 1;
}

int CSeabat::Decode17to20(const uint8_t* p, int length) {
    const bool late = packetType >= 19;  // 19/20 carry two more header bytes
    const int n = S16(p + (late ? 34 : 32));
    // Two beams share a quality byte, rounded up so that an odd last beam has one: 101 beams take
    // 51 bytes.
    const int qualityBytes = (n + 1) / 2;
    const int base = late ? 36 : 34;
    int checksumAt = 0;
    switch (packetType) {
    case 17: checksumAt = base + 2 * n + qualityBytes; break;
    case 18: checksumAt = base + 2 * n + qualityBytes + n; break;  // one intensity byte per beam
    case 19: checksumAt = base + 2 * n + qualityBytes; break;
    default: checksumAt = base + 5 * n; break;                     // 20: quality bytes, u16 intensities
    }
    // The checksum lies behind the header and the per-beam data, so this single test covers the
    // reads below.
    if (checksumAt + 2 > length) return 0;
    time = BigEndianS32(p + 6) + BigEndianS32(p + 10) / 1000.0;
    wordA = S16(p + 14);
    soundSpeed = S16(p + 16);
    sampleRate = BigEndianU16(p + 18);
    valueB = p[20];
    valueC = S16(p + 21);
    // No frequency is read from these packets; the constant replaces the 455 set by Reset.
    frequency = 240;
    valueD = S16(p + 23);
    SetFlags(ReadBigEndian16(p + 25), ReadBigEndian16(p + 27));
    valueJ = S16(p + 29);
    if (late) {
        valueK = p[31] * 0.25f;
        valueL = p[32];
        // Bytes 31 and 32 are the two extra header bytes, which move the spacing from 31 to 33. It
        // is sent in tenths: 15 gives 1.5.
        beamSpacing = p[33] / 10.0f;
    } else {
        beamSpacing = p[31] / 10.0f;
    }
    beamCount = n;
    SizeArrays();
    ComputeBeamAngles();
    for (int i = 0; i < n; ++i) {
        const double range = S16(p + base + 2 * i) * 0.25;
        const uint8_t nibbleByte = p[base + 2 * n + i / 2];
        const uint8_t nibble = (i % 2) ? (nibbleByte >> 4) : (nibbleByte & 0x0F);
        if (packetType <= 18) {
            // In types 17 and 18 a quality below 4 counts as none and takes the range with it:
            // nibble 3 gives quality 0 and range 0, nibble 5 is kept with its range. Types 19 and
            // 20 keep both as sent.
            const uint8_t q = (nibble & 0xC) != 0 ? nibble : 0;
            quality[i] = q;
            ranges[i] = q == 0 ? 0.0f : static_cast<float>(range);
            intensities[i] = packetType == 18 ? p[base + 2 * n + qualityBytes + i] : 0;
        } else {
            ranges[i] = static_cast<float>(range);
            quality[i] = packetType == 19 ? nibble : p[base + 2 * n + i];
            intensities[i] = packetType == 20 ? ReadBigEndian16(p + base + 3 * n + 2 * i) : 0;
        }
    }
    hasIntensities = (packetType == 18 || packetType == 20) ? 1 : 0;
    Checksum(p, 4, checksumAt, checksumAt);
    return 1;
}

int CSeabat::Decode23or24(const uint8_t* p, int length) {
    const int n = S16(p + 66);
    int qualityBytes = (n + 1) / 2;
    // An even byte count keeps what follows on an even offset. For 101 beams 51 becomes 52, so q
    // is 68 + 202 + 52 = 322 and a type 24 checksum lies at 524.
    qualityBytes += qualityBytes % 2;
    const int q = 68 + 2 * n + qualityBytes;
    const int checksumAt = packetType == 24 ? q + 2 * n : q;
    if (checksumAt + 2 > length) return 0;
    wordA = S16(p + 6);
    time = BigEndianS32(p + 8) + BigEndianS32(p + 12) / 1000.0;
    pingNumber = static_cast<int32_t>(ReadBigEndian32(p + 16));
    valueN = S16(p + 24);
    frequency = S16(p + 26);
    soundSpeed = S16(p + 28);
    sampleRate = BigEndianU16(p + 30);
    valueC = S16(p + 32);
    valueD = S16(p + 34);
    SetFlags(ReadBigEndian16(p + 36), ReadBigEndian16(p + 38));
    valueB = S16(p + 40);
    valueK = p[42] * 0.25f;
    valueL = p[43];
    const int spacingRaw = S16(p + 46);
    beamSpacing = Ratio(spacingRaw, S16(p + 48));
    valueM = S16(p + 50) / 100.0f;
    beamCount = n;
    SizeArrays();
    ComputeBeamAngles();
    for (int i = 0; i < n; ++i) {
        ranges[i] = static_cast<float>(S16(p + 68 + 2 * i) * 0.25);
        const uint8_t b = p[68 + 2 * n + i / 2];
        // The nibble order hangs on the raw numerator, not on the quotient. For byte 0xA7 a
        // numerator of 180 gives beam 0 the 7 and beam 1 the 10; any other value swaps them.
        const bool high = spacingRaw == 180 ? (i % 2 == 1) : (i % 2 == 0);
        quality[i] = high ? (b >> 4) : (b & 0x0F);
        intensities[i] = packetType == 24 ? ReadBigEndian16(p + q + 2 * i) : 0;
    }
    hasIntensities = packetType == 24 ? 1 : 0;
    Checksum(p, 4, checksumAt, checksumAt);
    return 1;
}

int CSeabat::DecodeSamples(const uint8_t* p, int length) {
    if (length < 44) return 0;
    const int l = S16(p + 2);
    const int carried = BigEndianU16(p + 42);
    const int declared = BigEndianU16(p + 16);
    // More samples than the count, or a checksum range outside: refused.
    if (l < 0 || carried > declared || l + 4 > length) return 0;
    const int checksumAt = carried > 0 ? 44 + 2 * carried : 4;
    if (checksumAt + 2 > length) return 0;
    time = BigEndianS32(p + 8) + BigEndianS32(p + 12) / 1000.0;
    pingNumber = static_cast<int32_t>(ReadBigEndian32(p + 4));
    sampleCount = declared;
    valueO = BigEndianU16(p + 18);
    packetSamples = carried;
    soundSpeed = BigEndianU16(p + 20);
    sampleRate = BigEndianU16(p + 22);
    valueC = BigEndianU16(p + 24);
    valueD = BigEndianU16(p + 26);
    SetFlags(ReadBigEndian16(p + 28), ReadBigEndian16(p + 30));
    valueK = p[33] * 0.25f;
    valueL = p[34];
    valueJ = S16(p + 40);
    beamCount = 0;
    SizeArrays();
    // The low four bits are dropped: 0x1234 is stored as 0x0123.
    for (int i = 0; i < carried; ++i) samples[i] = static_cast<uint16_t>(ReadBigEndian16(p + 44 + 2 * i) >> 4);
    storedChecksum = ReadBigEndian16(p + checksumAt);
    computedChecksum = Sum(p, 2, l + 4);
    checksumValid = storedChecksum == computedChecksum ? 1 : 0;
    return 1;
}

// CSeabatSnippetPing::TakeHeaderPacket also calls this directly, without Decode's Reset, so
// packetType and the fields not assigned below keep their earlier values on that path.
int CSeabat::DecodeSnippetHeader(const uint8_t* p, int length) {
    if (p == nullptr || length < 74) return 0;
    time = ReadBigEndian32(p + 12) + ReadBigEndian32(p + 16) / 1000.0;
    pingNumber = static_cast<int32_t>(ReadBigEndian32(p + 8));
    wordA = BigEndianU16(p + 20);
    frequency = BigEndianU16(p + 28);
    soundSpeed = BigEndianU16(p + 30);
    sampleRate = BigEndianU16(p + 32);
    valueC = BigEndianU16(p + 34);
    valueD = BigEndianU16(p + 36);
    SetFlags(ReadBigEndian16(p + 38), ReadBigEndian16(p + 40));
    valueB = BigEndianU16(p + 42);
    valueK = BigEndianU16(p + 44) * 0.25f;
    valueL = BigEndianU16(p + 46);
    valueJ = BigEndianU16(p + 48);
    beamSpacing = Ratio(BigEndianU16(p + 52), BigEndianU16(p + 54));
    // The per-beam arrays are not sized here. TakeHeaderPacket compares the count with
    // kSeabatMaxBeams before it allocates snippets.
    beamCount = BigEndianU16(p + 72);
    // No sum is computed for this header; the flag is simply set.
    checksumValid = 1;
    return 1;
}
