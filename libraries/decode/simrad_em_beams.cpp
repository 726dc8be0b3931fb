// CSimradEM: the beam datagrams 'D', 'F', 'f', 'N' and 'X' into the beam
// array, with the rules they share (beam numbering, quality, the two-head
// layout, the transmit-sector table). Every record read is bounded by the
// datagram's length; the beam array always has the size its loops index.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "libraries/decode/simrad_em.h"

namespace {
// Fills the beam array from five kinds of datagram. The decoders compare the announced counts with
// the length, read the common head, set maximumBeams, derive the head layout from it and size the
// array before storing records, by beam number or by position. For 'f' and 'N' the sector table is
// built before the beams, which copy tilt and transmit offset from it. Value1 to Value3 depend on
// the datagram: Value3 is a depth in one form of 'D' and an angle in the range and angle
// datagrams.
constexpr double kPi = 3.14159265358979323846;
}

const CSimradEM::sTxSector* CSimradEM::FindTxSector(int sector) const {
    const auto it = txSectors.find(sector);
    return it == txSectors.end() ? nullptr : &it->second;
}

// The entries are reset even when the size already fits, since they may still hold the previous
// datagram's beams.
void CSimradEM::SizeBeams(int count) {
    if (count == 0)
        beams.RemoveAt(0, beams.GetSize());  // the storage stays for the next datagram
    else if (beams.GetSize() != count)
        beams.SetSize(count);
    ResetBeams();
}

// Beams that no record fills still get their 1-based number. Their quality of 127 lies above the
// 63 that LimitQuality allows, so they stand apart from beams with a limited quality.
void CSimradEM::ResetBeams() {
    for (INT_PTR i = 0; i < beams.GetSize(); ++i) {
        sEchoSounderBeamEntry& e = beams[i];
        std::memset(&e, 0, sizeof e);
        e.BeamNumber = static_cast<int32_t>(i + 1);
        e.Quality[0] = 127;
        e.Reflectivity = 0.0;
    }
}

// Needs model and maximumBeams from the current datagram. For models 3002 to 3009 the beams are
// split in half, so 254 gives 127 for the first head; other models count as one head.
void CSimradEM::UpdateHeadLayout() {
    totalBeams = maximumBeams;
    if (model >= 3002 && model <= 3009) {
        twoHeads = 1;
        firstHeadBeams = maximumBeams / 2;
    } else {
        twoHeads = 0;
        firstHeadBeams = maximumBeams;
    }
}

// Turns the record's number into the 1-based number used for beams[number - 1]. Models 3000 to
// 3009 pass unchanged, so a 0 from them stays 0 and the callers skip it; for other models 0
// becomes 1.
void CSimradEM::AdjustBeamNumber(int* number) const {
    if (!(model >= 3000 && model <= 3009)) *number += 1;
}

// From 128 up only the low six bits count, so 197 becomes 5; 64 to 127 are cut to 63. The test for
// 128 must come first, or 197 would become 63 as well.
void CSimradEM::LimitQuality(uint8_t* q) {
    if (*q >= 128)
        *q &= 63;
    else if (*q > 63)
        *q = 63;
}

// Models 3002 to 3008 have a fixed rate for each head, and a head other than 2 counts as the
// first. Outside 3002 to 3018 the given rate is returned unchanged.
double CSimradEM::SampleRateForHead(int m, double rate, int head) {
    if (m >= 3009 && m <= 3018) return 0.0;
    switch (m) {
    case 3002: case 3003: return head == 2 ? 14621 : 13956;
    case 3004: return head == 2 ? 14621 : 14293;
    case 3005: return head == 2 ? 14293 : 13956;
    case 3006: return head == 2 ? 14293 : 14621;
    case 3007: return head == 2 ? 13956 : 14293;
    case 3008: return head == 2 ? 13956 : 14621;
    default: return rate;
    }
}

void CSimradEM::CorrectBeamAngle(double* angle, double range) {
    if (range > 0) *angle -= std::asin(std::cos(*angle) * 0.0615 / range) * 180.0 / kPi;
}

int CSimradEM::DecodeDepth(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'D', 28)) return 0;
    const int n = datagram[23];
    // The extra 1 is the depth multiplier byte behind the last record. Two beams need 28 + 32 + 1
    // = 61 bytes before the end byte.
    if (28 + 16LL * n + 1 > length - 3) return 0;
    ReadHeader(datagram);
    soundSpeed = U16(datagram + 18) * 0.1;
    maximumBeams = datagram[22];
    beamCount = n;
    const int multiplier = static_cast<int8_t>(datagram[28 + 16 * n]);
    // The signed multiplier extends the 16-bit field, whose full span is 65536 * 0.01 = 655.36. A
    // field of 1000 with multiplier 1 gives 10 + 655.36 = 665.36.
    transducerDepth = U16(datagram + 20) * 0.01 + multiplier * 655.36;
    const int zResolution = datagram[24];
    const int xyResolution = datagram[25];
    UpdateHeadLayout();
    if (model >= 3009 && model <= 3018) {
        sampleRate = secondHeadSampleRate = 0.0;
    } else if (model >= 3002 && model <= 3008) {
        sampleRate = SampleRateForHead(model, 0.0, 1);
        secondHeadSampleRate = SampleRateForHead(model, 0.0, 2);
    } else {
        sampleRate = U16(datagram + 26);
        secondHeadSampleRate = 0.0;
    }
    SizeBeams(maximumBeams);
    // Offset 36 is the azimuth field of the first record, which decides the form for the whole
    // datagram.
    beamForm = (n > 0 && U16(datagram + 36) > 35999) ? 4 : 3;
    const bool unsignedDepth = model == 120 || model == 300;
    for (int i = 0; i < n; ++i) {
        const uint8_t* r = datagram + 28 + 16 * i;
        int t = r[15];
        AdjustBeamNumber(&t);
        const int azimuth = U16(r + 8);
        // A later record that contradicts the chosen form ends the decoding with 0; beams stored
        // before it remain in the array.
        if (beamForm == 4 && azimuth < 36000) return 0;
        // The number comes from the record, so it is checked against the array before it serves as
        // an index.
        if (t < 1 || t > beams.GetSize()) continue;
        sEchoSounderBeamEntry& e = beams[t - 1];
        e.BeamNumber = t;
        e.Quality[0] = r[12];
        LimitQuality(&e.Quality[0]);
        e.Reflectivity = r[14] * 0.5;
        if (beamForm == 3) {
            e.Value1 = (S16(r + 2) * xyResolution) * 0.01;
            e.Value2 = (S16(r + 4) * xyResolution) * 0.01;
            // For models 120 and 300 a raw 40000 stays 40000; for others it reads as -25536.
            const int depth = unsignedDepth ? static_cast<int>(U16(r)) : S16(r);
            e.Value3 = (depth * zResolution) * 0.01;
        } else if (azimuth <= 57000) {
            e.Value3 = S16(r + 6) * -0.01;
            // 54000 stands for zero: 55000 gives 10 and 53000 gives -10. Above 57000 the three
            // values are zeroed, but number, quality and reflectivity are kept.
            e.Value2 = (azimuth - 54000) * 0.01;
            e.Value1 = U16(r + 10) * 0.125;
        } else {
            e.Value1 = e.Value2 = e.Value3 = 0.0;
        }
    }
    return 1;
}

int CSimradEM::DecodeRhoThetaOld(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'F', 20)) return 0;
    const int n = datagram[17];
    if (20 + 8LL * n > length - 3) return 0;
    ReadHeader(datagram);
    maximumBeams = datagram[16];
    beamCount = n;
    soundSpeed = U16(datagram + 18) * 0.1;
    UpdateHeadLayout();
    SizeBeams(maximumBeams);
    for (int i = 0; i < n; ++i) {
        const uint8_t* r = datagram + 20 + 8 * i;
        int t = r[7];
        AdjustBeamNumber(&t);
        if (t < 1 || t > beams.GetSize()) continue;
        sEchoSounderBeamEntry& e = beams[t - 1];
        e.BeamNumber = t;
        // The record's eight bytes are all taken by other values, so a filled beam gets 0 in place
        // of the 127 of an unfilled one.
        e.Quality[0] = 0;
        e.Reflectivity = r[6] * 0.5;
        e.Value3 = S16(r) * -0.01;
        e.Value2 = S16(r + 2) * 0.01;
        e.Value1 = U16(r + 4) * 0.125;
    }
    return 1;
}

int CSimradEM::DecodeRhoTheta(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'f', 36)) return 0;
    const long long ntx = U16(datagram + 16);
    const long long n = U16(datagram + 18);
    if (36 + 20 * ntx + 12 * n > length - 3) return 0;
    if (U16(datagram + 30) > kSimradEmMaxRhoThetaBeams) return 0;
    ReadHeader(datagram);
    maximumBeams = U16(datagram + 30);
    beamCount = static_cast<int>(n);
    soundSpeed = U16(datagram + 28) * 0.1;
    sampleRate = U32(datagram + 20) * 0.01;
    UpdateHeadLayout();
    // The sectors must come before the beams, which look them up. Both calls repeat the length
    // checks because they can also be called on their own.
    DecodeTxSectors(datagram, length);
    DecodeRhoThetaBeams(datagram, length);
    return 1;
}

int CSimradEM::DecodeTxSectors(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'f', 36)) return 0;
    const int ntx = U16(datagram + 16);
    if (36 + 20LL * ntx > length - 3) return 0;
    ClearTxSectors();
    for (int k = 0; k < ntx; ++k) {
        const uint8_t* r = datagram + 36 + 20 * k;
        sTxSector s;
        s.tilt = S16(r) * 0.01;
        s.focusRange = U16(r + 2) * 0.1;
        s.signalLength = U32(r + 4) * 1e-6;
        s.transmitTimeOffset = U32(r + 8) * 1e-6;
        s.centreFrequency = U32(r + 12);
        s.bandwidth = U16(r + 16) * 10.0;
        s.waveform = r[18];
        s.sectorNumber = r[19];
        PutTxSector(r[19], s);
    }
    return 1;
}

int CSimradEM::DecodeRhoThetaBeams(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'f', 36)) return 0;
    const int ntx = U16(datagram + 16);
    const int n = U16(datagram + 18);
    const long long start = 36 + 20LL * ntx;
    if (start + 12LL * n > length - 3) return 0;
    // Tested again because a direct call uses whatever maximumBeams holds.
    if (maximumBeams < 0 || maximumBeams > kSimradEmMaxRhoThetaBeams) return 0;
    SizeBeams(maximumBeams);
    for (int i = 0; i < n; ++i) {
        const uint8_t* r = datagram + start + 12 * i;
        int j = S16(r + 8);
        AdjustBeamNumber(&j);
        if (j < 1 || j > maximumBeams || j > beams.GetSize()) continue;
        sEchoSounderBeamEntry& e = beams[j - 1];
        e.Value3 = S16(r) * -0.01;
        e.Value1 = U16(r + 2) * 0.125;
        e.BeamNumber = j;
        // This byte is signed here, unlike in 'F': 0xEC is -20 and gives -10.
        e.Reflectivity = static_cast<int8_t>(r[5]) * 0.5;
        e.Quality[0] = r[6];
        LimitQuality(&e.Quality[0]);
        // Without a matching sector, tilt and offset stay at the zeros set by SizeBeams.
        if (const sTxSector* s = FindTxSector(r[4])) {
            e.Value2 = s->tilt;
            e.TransmitOffset = s->transmitTimeOffset;
        }
    }
    return 1;
}

int CSimradEM::DecodeRhoThetaN(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'N', 32)) return 0;
    const long long ntx = U16(datagram + 18);
    const long long n = U16(datagram + 20);
    if (32 + 24 * ntx + 16 * n > length - 3) return 0;
    ReadHeader(datagram);
    maximumBeams = beamCount = static_cast<int>(n);
    soundSpeed = U16(datagram + 16) * 0.1;
    sampleRate = 1.0;
    UpdateHeadLayout();
    DecodeTxSectorsN(datagram, length);
    DecodeRhoThetaNBeams(datagram, length);
    return 1;
}

int CSimradEM::DecodeTxSectorsN(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'N', 32)) return 0;
    const int ntx = U16(datagram + 18);
    if (32 + 24LL * ntx > length - 3) return 0;
    ClearTxSectors();
    for (int k = 0; k < ntx; ++k) {
        const uint8_t* r = datagram + 32 + 24 * k;
        sTxSector s;
        s.tilt = S16(r) * 0.01;
        s.focusRange = U16(r + 2) * 0.1;
        s.signalLength = F32(r + 4);
        s.transmitTimeOffset = F32(r + 8);
        s.centreFrequency = F32(r + 12);
        s.waveform = r[18];
        s.sectorNumber = r[19];
        // For model 2040 the key is the sector's position, so sectors sharing a number do not
        // overwrite each other. The sector byte of a beam record is then matched against that
        // position, and the sector's own number goes to Quality[2].
        PutTxSector(model == 2040 ? k : r[19], s);
    }
    return 1;
}

int CSimradEM::DecodeRhoThetaNBeams(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'N', 32)) return 0;
    const int ntx = U16(datagram + 18);
    const long long start = 32 + 24LL * ntx;
    // Records are placed by position: as many as the beam array holds, each
    // one backed by the datagram.
    if (start + 16LL * maximumBeams > length - 3) return 0;
    SizeBeams(maximumBeams);
    for (int i = 0; i < maximumBeams; ++i) {
        const uint8_t* r = datagram + start + 16 * i;
        sEchoSounderBeamEntry& e = beams[i];
        e.Value3 = S16(r) * -0.01;
        // A set top bit in byte 3 leaves the beam with a range value of 0.
        e.Value1 = (r[3] & 0x80) ? 0.0 : F32(r + 8) * 0.5;
        e.Reflectivity = S16(r + 12) * 0.1;
        e.BeamNumber = i + 1;
        e.Quality[0] = r[6];
        if (const sTxSector* s = FindTxSector(r[2])) {
            e.Value2 = s->tilt;
            e.TransmitOffset = s->transmitTimeOffset;
            e.Quality[2] = s->sectorNumber;
        }
    }
    return 1;
}

int CSimradEM::DecodeXYZ(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'X', 36)) return 0;
    const int n = U16(datagram + 24);
    if (36 + 20LL * n > length - 3) return 0;
    ReadHeader(datagram);
    soundSpeed = U16(datagram + 18) * 0.1;
    transducerDepth = F32(datagram + 20);
    maximumBeams = beamCount = n;
    sampleRate = secondHeadSampleRate = F32(datagram + 28);
    UpdateHeadLayout();
    SizeBeams(maximumBeams);
    beamForm = 3;
    for (int i = 0; i < n; ++i) {
        const uint8_t* r = datagram + 36 + 20 * i;
        sEchoSounderBeamEntry& e = beams[i];
        const uint8_t quality = r[14];
        e.Quality[0] = quality;
        LimitQuality(&e.Quality[0]);
        e.Reflectivity = S16(r + 18) * 0.1;
        // Tests the raw quality, not the limited one: 128 is stored as 0 yet keeps its
        // coordinates. A raw 0 or a set top bit in byte 17 leaves the coordinates at zero.
        if (quality != 0 && static_cast<int8_t>(r[17]) >= 0) {
            e.Value3 = F32(r);
            e.Value1 = F32(r + 4);
            e.Value2 = F32(r + 8);
        }
    }
    // One byte lies between the last record and the end byte, so a single beam puts it at 57. If
    // it is not there the result is 0, although the fields and beams are already filled.
    const long long end = 36 + 20LL * n + 1;
    return end < length && datagram[end] == 0x03 ? 1 : 0;
}
