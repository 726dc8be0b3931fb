// The byte layouts of the live data records that the controller writes into a
// system's data buffer and this system reads (depth, beam, raw-samples,
// raw-data, generic value and position records, the sized result record).
// They are a wire format: packed, little-endian, sizes fixed by static_assert.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/time/time_value.h"
#include "platform/win32/system_time.h"

#pragma pack(push, 1)

// Type '0': one depth reading, 80 bytes.
struct sSinglebeamRecord {
    std::uint8_t Marker;          // 1
    std::uint8_t Reserved1;
    SYSTEMTIME Time;              // all zero: no time
    std::uint8_t Reserved18[2];
    std::int32_t ObsId;           // -1: none
    std::uint16_t Word24;         // 2 in a default record
    std::uint16_t Word26;         // 10 in a default record
    std::uint8_t Reserved28[4];
    double SoundVelocity;         // m/s, valid with flag bit 0
    double Depth;
    std::uint8_t Controller48[8];
    float Draft;                  // valid with flag bit 1
    std::uint8_t Controller60[8];
    std::uint8_t Flags;           // bit 0 velocity valid, bit 1 draft valid
    std::uint8_t Reserved69[3];
    std::int32_t PingNumber;
    std::int32_t BeamCount;       // 1
};

// Flags of a depth record.
inline constexpr std::uint8_t kSinglebeamVelocityValid = 0x01;
inline constexpr std::uint8_t kSinglebeamDraftValid = 0x02;

// The 80-byte head of a beam record, type '7' (multibeam) or 'S'
// (multi-transducer); BeamCount entries of sEchoSounderBeamEntry follow it.
struct sBeamRecordHead {
    std::uint8_t Reserved0[2];
    SYSTEMTIME Time;
    std::uint8_t Reserved18[2];
    std::int32_t ObsId;
    std::uint16_t Word24;         // 2 in a default head, 0 from the kind form
    std::uint16_t ValueKind;      // '7': 0/3 samples, 1 range, 2 seconds; 21 default
    std::uint8_t Carried28[4];
    double SoundVelocity;         // m/s; 0 or less: none
    std::uint8_t Carried40[28];
    std::uint32_t SampleRate;     // samples per second; 0: none
    std::int32_t PingNumber;
    std::int32_t BeamCount;
};
// The two beam record types share the head; each is its own type so that
// users may declare them ahead.
struct sMultibeamRecord : sBeamRecordHead {
};
struct sMultiTransducerRecord : sBeamRecordHead {
};

// One beam of a beam record, 48 bytes. The decoders fill all seven fields;
// the display reads only Value1 (travel time, or the 'S' value) and Value3
// (the range of value kind 1).
struct sEchoSounderBeamEntry {
    double TransmitOffset;        // 0: transmit time offset of the beam, s
    double Value1;                // 8: travel time / value / across-track or range
    double Value2;                // 16: along-track, or tilt / azimuth
    double Value3;                // 24: range (kind 1), depth or pointing angle
    double Reflectivity;          // 32: dB
    std::uint8_t Quality[4];      // 40
    std::int32_t BeamNumber;      // 44: counted from 1
};

// Type 'd': the 280-byte head of the water-column samples of one ping;
// SampleCount samples of |SampleType| bytes each follow it.
struct sRawSamplesRecord {
    std::uint8_t Carried0[2];
    SYSTEMTIME Time;
    std::uint8_t Carried18[2];
    std::int32_t ObsId;
    std::uint16_t TimeReferenceMode;  // 0, 1 or 2
    std::uint8_t Carried26[2];
    std::int32_t PingNumber;
    std::uint8_t Carried32[40];
    double SoundSpeed;            // m/s
    double Scale;                 // 0: amplitudes shown in decibels
    double SampleRate;            // samples per second
    std::uint32_t FirstSample;
    std::uint32_t SampleCount;
    std::int32_t SampleType;      // 1, 2, 4 unsigned; -1, -2, -4 signed
    std::uint8_t Carried108[8];
    std::uint8_t Flags;           // bit 0: samples in the other byte order
    std::uint8_t Carried117[11];
    std::int32_t DecoderValue;    // copied by the water-column decoder into its beam
    std::uint8_t Carried132[148];
};

// Type 'I' (and 'n'): the 104-byte head of a raw sonar datagram.
struct sRawDataRecord {
    SYSTEMTIME Time;
    std::int32_t ObsId;
    std::uint16_t Flags;          // 0x10 velocity valid, 0x20 sensor, 0x40 sample rate valid
    std::uint8_t Reserved22[2];
    std::int32_t Carried24;
    std::int32_t Carried28;
    std::int32_t DecoderType;
    std::int32_t PingNumber;
    double SoundVelocity;
    double SampleRate;
    std::int32_t DatagramLength;
    std::uint8_t Reserved60[4];
    std::uint8_t Reserved64[40];
};
inline constexpr std::uint16_t kRawDataSensorFlag = 0x20;

// Types 11 and 'V': one value of a sensor, 56 bytes.
struct sGenericValueRecord {
    SYSTEMTIME Time;
    std::int32_t ObsId;
    std::int32_t SecondId;
    double Value;
    float Quality;                // negative: not valid
    std::uint8_t Controller36[20];
};

// Type '#': one position, 256 bytes.
struct sPositionRecord {
    SYSTEMTIME Time;
    sGpsTime GpsTime;
    std::int32_t ObsId1;
    std::int32_t RefId1;          // 0: latitude and longitude in degrees
    double Coordinate1;
    std::int32_t ObsId2;
    std::int32_t RefId2;
    double Coordinate2;
    std::int32_t ObsId3;
    std::int32_t RefId3;          // 0: the height is given
    double Height;
    std::int32_t HeightReferenceKind;  // 0 none, 1 geoid, 2 offset model
    std::int32_t Satellites[12];  // 0 or less ends the list
    std::int32_t FurtherSatellites[9];
    float Carried168;
    float StdDevX;
    float StdDevY;
    float StdDevZ;
    std::int32_t QualityTypes[6]; // -1 none; 6 correction age
    float QualityValues[6];
    float EllipseMajor;
    float EllipseMinor;
    float EllipseOrientation;     // degrees
    float StdDevOverall;
    float CorrectionAge;
    std::int32_t SatelliteCount;  // 0: count the list
};

// The 232-byte sized result record.
struct sSizedResultRecord {
    std::int32_t Size;            // 232
    std::uint16_t Version;        // 2
    std::uint8_t Kind;            // c
    std::uint8_t Carried7[17];
    std::int32_t A;
    std::int32_t B;
    std::int32_t Word32;          // 2
    std::uint8_t Carried36[12];
    double Value48;               // -1.0
    std::uint8_t Carried56[136];
    std::int32_t Ids192[3];       // -1
    std::uint8_t Carried204[28];
};

#pragma pack(pop)

static_assert(sizeof(sSinglebeamRecord) == 80);
static_assert(offsetof(sSinglebeamRecord, Time) == 2 && offsetof(sSinglebeamRecord, ObsId) == 20 &&
              offsetof(sSinglebeamRecord, SoundVelocity) == 32 && offsetof(sSinglebeamRecord, Depth) == 40 &&
              offsetof(sSinglebeamRecord, Draft) == 56 && offsetof(sSinglebeamRecord, Flags) == 68 &&
              offsetof(sSinglebeamRecord, PingNumber) == 72 && offsetof(sSinglebeamRecord, BeamCount) == 76);
static_assert(sizeof(sBeamRecordHead) == 80 && sizeof(sMultibeamRecord) == 80 && sizeof(sMultiTransducerRecord) == 80);
static_assert(offsetof(sBeamRecordHead, ObsId) == 20 && offsetof(sBeamRecordHead, ValueKind) == 26 &&
              offsetof(sBeamRecordHead, SoundVelocity) == 32 && offsetof(sBeamRecordHead, SampleRate) == 68 &&
              offsetof(sBeamRecordHead, PingNumber) == 72 && offsetof(sBeamRecordHead, BeamCount) == 76);
static_assert(sizeof(sEchoSounderBeamEntry) == 48);
static_assert(offsetof(sEchoSounderBeamEntry, Value1) == 8 && offsetof(sEchoSounderBeamEntry, Value3) == 24 &&
              offsetof(sEchoSounderBeamEntry, Quality) == 40 && offsetof(sEchoSounderBeamEntry, BeamNumber) == 44);
static_assert(sizeof(sRawSamplesRecord) == 280);
static_assert(offsetof(sRawSamplesRecord, TimeReferenceMode) == 24 && offsetof(sRawSamplesRecord, PingNumber) == 28 &&
              offsetof(sRawSamplesRecord, SoundSpeed) == 72 && offsetof(sRawSamplesRecord, Scale) == 80 &&
              offsetof(sRawSamplesRecord, SampleRate) == 88 && offsetof(sRawSamplesRecord, FirstSample) == 96 &&
              offsetof(sRawSamplesRecord, SampleCount) == 100 && offsetof(sRawSamplesRecord, SampleType) == 104 &&
              offsetof(sRawSamplesRecord, Flags) == 116 && offsetof(sRawSamplesRecord, DecoderValue) == 128);
static_assert(sizeof(sRawDataRecord) == 104);
static_assert(offsetof(sRawDataRecord, ObsId) == 16 && offsetof(sRawDataRecord, Flags) == 20 &&
              offsetof(sRawDataRecord, DecoderType) == 32 && offsetof(sRawDataRecord, PingNumber) == 36 &&
              offsetof(sRawDataRecord, SoundVelocity) == 40 && offsetof(sRawDataRecord, SampleRate) == 48 &&
              offsetof(sRawDataRecord, DatagramLength) == 56 && offsetof(sRawDataRecord, Reserved64) == 64);
static_assert(sizeof(sGenericValueRecord) == 56 && offsetof(sGenericValueRecord, Value) == 24 &&
              offsetof(sGenericValueRecord, Quality) == 32);
static_assert(sizeof(sPositionRecord) == 256);
static_assert(offsetof(sPositionRecord, ObsId1) == 32 && offsetof(sPositionRecord, RefId2) == 52 &&
              offsetof(sPositionRecord, Height) == 72 && offsetof(sPositionRecord, HeightReferenceKind) == 80 &&
              offsetof(sPositionRecord, Satellites) == 84 && offsetof(sPositionRecord, FurtherSatellites) == 132 &&
              offsetof(sPositionRecord, Carried168) == 168 && offsetof(sPositionRecord, QualityTypes) == 184 &&
              offsetof(sPositionRecord, QualityValues) == 208 && offsetof(sPositionRecord, EllipseMajor) == 232 &&
              offsetof(sPositionRecord, StdDevOverall) == 244 && offsetof(sPositionRecord, CorrectionAge) == 248 &&
              offsetof(sPositionRecord, SatelliteCount) == 252);
static_assert(sizeof(sSizedResultRecord) == 232 && offsetof(sSizedResultRecord, A) == 24 &&
              offsetof(sSizedResultRecord, Word32) == 32 && offsetof(sSizedResultRecord, Value48) == 48 &&
              offsetof(sSizedResultRecord, Ids192) == 192);
