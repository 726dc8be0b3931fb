// Byte images of the survey configuration's header records that the legacy
// geodetic setup keeps: the datum ellipsoid entry (72 bytes), the datum-shift
// and epoch-rate records (88), the rotation-point and epoch records (40).
// Fields are read and written with memcpy at the named offsets, so a record
// may sit at any address (a copy from shared memory included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- Datum ellipsoid entry ("Datum Ellipsoid" record) ---------------------
inline constexpr std::size_t kDatumEntrySize = 72;
inline constexpr std::size_t kDatumEntryNumber = 0;              // int32
inline constexpr std::size_t kDatumEntryDatumName = 4;           // char[19]
inline constexpr std::size_t kDatumEntryDatumNameSize = 19;
inline constexpr std::size_t kDatumEntryEllipsoidName = 23;      // char[21]
inline constexpr std::size_t kDatumEntryEllipsoidNameSize = 21;
inline constexpr std::size_t kDatumEntryTransformationCode = 44; // int16
inline constexpr std::size_t kDatumEntryTransformationType = 46; // int16
inline constexpr std::size_t kDatumEntrySemiMajorAxis = 48;      // double
inline constexpr std::size_t kDatumEntryAxisUnitFactor = 56;     // double
inline constexpr std::size_t kDatumEntryInverseFlattening = 64;  // double

// ---- Datum-shift record ("Datum Shift", iH0120) and its epoch rates -------
inline constexpr std::size_t kShiftRecordSize = 88;
inline constexpr std::size_t kShiftFromDatum = 0;            // int32
inline constexpr std::size_t kShiftToDatum = 4;              // int32
inline constexpr std::size_t kShiftRotationConvention = 8;   // int32: 1 coordinate frame, 0 position vector
inline constexpr std::size_t kShiftRotationUnit = 12;        // int32
inline constexpr std::size_t kShiftTransformationCode = 16;  // int32
inline constexpr std::size_t kShiftTransformationType = 20;  // int32
inline constexpr std::size_t kShiftExtra24 = 24;             // int32
inline constexpr std::size_t kShiftExtra28 = 28;             // int32
inline constexpr std::size_t kShiftDx = 32;                  // doubles dX, dY, dZ
inline constexpr std::size_t kShiftDy = 40;
inline constexpr std::size_t kShiftDz = 48;
inline constexpr std::size_t kShiftRx = 56;                  // doubles Rx, Ry, Rz (arc-seconds)
inline constexpr std::size_t kShiftRy = 64;
inline constexpr std::size_t kShiftRz = 72;
inline constexpr std::size_t kShiftScalePpm = 80;            // double

// ---- Rotation-point record ("Datum Shift", iQ0120) ------------------------
inline constexpr std::size_t kRotationPointRecordSize = 40;
inline constexpr std::size_t kRotationPointFromDatum = 0;    // int32
inline constexpr std::size_t kRotationPointToDatum = 4;      // int32
inline constexpr std::size_t kRotationPointDefined = 8;      // int32: 1 defined
inline constexpr std::size_t kRotationPointX = 16;           // doubles Xp, Yp, Zp
inline constexpr std::size_t kRotationPointY = 24;
inline constexpr std::size_t kRotationPointZ = 32;

// ---- Epoch record ("Datum Epoch", iQ0121) ---------------------------------
inline constexpr std::size_t kEpochRecordSize = 40;
inline constexpr std::size_t kEpochFromDatum = 0;            // int32
inline constexpr std::size_t kEpochToDatum = 4;              // int32
inline constexpr std::size_t kEpochKind = 8;                 // int32: 0 none, 1 fixed, 2 dynamic
inline constexpr std::size_t kEpochReference = 16;           // doubles t0, fixed, dynamic
inline constexpr std::size_t kEpochFixed = 24;
inline constexpr std::size_t kEpochDynamic = 32;

// ---- Height-model definition fields (the 576-byte sVerticalReference) ------
inline constexpr std::size_t kHeightModelGeoidCode = 8;      // int32
inline constexpr std::size_t kHeightModelLevelCode = 280;    // int32
inline constexpr std::size_t kHeightModelOffset = 552;       // double
// Where the chart-datum definition starts in the "Chart Datum" record.
inline constexpr std::size_t kChartDatumRecordDefinition = 16;

struct sDatumEntry {
    unsigned char Bytes[kDatumEntrySize];
};
struct sDatumShiftRecord {
    unsigned char Bytes[kShiftRecordSize];
};
struct sRotationPointRecord {
    unsigned char Bytes[kRotationPointRecordSize];
};
struct sDatumEpochRecord {
    unsigned char Bytes[kEpochRecordSize];
};
static_assert(sizeof(sDatumEntry) == 72 && alignof(sDatumEntry) == 1, "a datum entry is 72 bytes");
static_assert(sizeof(sDatumShiftRecord) == 88 && alignof(sDatumShiftRecord) == 1, "a shift record is 88 bytes");
static_assert(sizeof(sRotationPointRecord) == 40, "a rotation-point record is 40 bytes");
static_assert(sizeof(sDatumEpochRecord) == 40, "an epoch record is 40 bytes");

// Field access at a byte offset of a record image.
template <typename T>
inline T ReadRecordField(const unsigned char* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
template <typename T>
inline void WriteRecordField(unsigned char* bytes, std::size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}
