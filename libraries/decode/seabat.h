// CSeabat: one packet of the Seabat 8000/9000 sonar outputs (R-theta with
// quality and intensities, samples, the snippet header) into header values
// and per-beam arrays with the checksum state, and the free functions that
// type packets, give their sizes and write their checksums. Big-endian; every
// entry point takes the packet's length and reads nothing beyond it.
#pragma once
#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

constexpr int kSeabatSnp0 = 0x534E5030;  // "SNP0"
constexpr int kSeabatSnp1 = 0x534E5031;  // "SNP1"
constexpr int kSeabatBth0 = 0x42544830;  // "BTH0"
constexpr int kSeabatSni0 = 0x534E4930;  // "SNI0"
constexpr int kSeabatMaxBeams = 480;

// Type of the packet (FF FF 00 00: byte 4, subtype byte 5; 0x02: byte 1; the
// four-character codes), else -1; subtype -1 unless given. -1 for null or a
// packet too short for its marker.
int GetSeabatPacketType(const uint8_t* packet, int length, int* subtype);
// Expected length of a packet of the type with n beams; 0 for other types.
int SeabatPacketSize(int type, int n);
// Clears the type's checksum-relevant field, then writes the 16-bit sum of
// bytes 4 ... length - 3 big-endian at length - 2 for types 0-2, 4, 17-20, 23,
// 24. Nothing written when the field or the checksum would fall outside.
void WriteSeabatChecksum(uint8_t* packet, unsigned length);
// The same sum written without clearing; 1 when written, else 0.
int ComputeSeabatChecksum(uint8_t* packet, unsigned length);

class CSeabat : public CObject {
public:
    CSeabat();
    ~CSeabat() override;

    // Type and subtype -1; scalars 0 but the frequency (455); checksums 0.
    void Reset();
    // 1 decoded (a checksum mismatch only clears checksumValid), 0 for types
    // without a decoder, beam counts outside 0 ... 480, or a packet shorter
    // than its counts announce.
    int Decode(const uint8_t* packet, int length);
    // The SNP0 header values (74 bytes); 0 when shorter, else 1.
    int DecodeSnippetHeader(const uint8_t* packet, int length);
    // (i - (n - 1) / 2) * spacing, in single precision.
    float BeamAngle(int i) const;
    void SizeArrays();
    void ComputeBeamAngles();
    // The beam count of the packet for the type the last Decode stored, in
    // 0 ... 480; false when the packet is too short to hold it.
    bool IsValidBeamCount(const uint8_t* packet, int length) const;

    int32_t valueN = 0;
    int32_t packetType = -1;
    int32_t subtype = -1;
    double time = 0.0;
    int32_t hasIntensities = 0;
    int32_t checksumValid = 0;
    int32_t pingNumber = 0;
    int32_t wordA = 0;
    int32_t soundSpeed = 0;
    int32_t sampleRate = 0;
    int32_t valueB = 0;
    int32_t valueC = 0;
    int32_t frequency = 455;
    int32_t valueD = 0;
    int32_t valueE = 0;
    int32_t valueG = 0;
    int32_t flagF = 0;
    int32_t flagH = 0;
    int32_t flagI = 0;
    int32_t valueJ = 0;
    float valueK = 0.0f;
    int32_t valueL = 0;
    float valueM = 0.0f;
    float beamSpacing = 0.0f;
    int32_t beamCount = 0;
    int32_t sampleCount = 0;
    int32_t packetSamples = 0;
    int32_t valueO = 0;
    CArray<float, float> ranges;
    CArray<float, float> beamAngles;
    CByteArray quality;
    CArray<uint32_t, uint32_t> intensities;
    CWordArray samples;
    uint16_t storedChecksum = 0;
    uint16_t computedChecksum = 0;

private:
    int DecodeNineThousand(const uint8_t* p, int length);
    int Decode17to20(const uint8_t* p, int length);
    int Decode23or24(const uint8_t* p, int length);
    int DecodeSamples(const uint8_t* p, int length);
    void SetFlags(uint16_t first, uint16_t second);
    void Checksum(const uint8_t* p, int from, int at, int end);
};
