// The byte layouts the engine's node operations read and write (the node
// result record, the position and point records, GNSS solutions and polar
// observations) and the node helpers that need no engine: copies between
// coordinate triples and these records, and nodes built without conversion.
// Records are byte views: fields are read and written with memcpy at the
// named offsets, so a record may sit at any address.
#pragma once

#include <cstddef>

#include "survey_config/computations/node_result.h"
#include "survey_config/lists/node_def.h"

// ---- Node result record (sAdjustNodeResult) -------------------------------
inline constexpr std::size_t kNodeResultSize = 496;
static_assert(sizeof(sAdjustNodeResult) == kNodeResultSize, "the node result is 496 bytes");
inline constexpr std::size_t kResultRecordSize = 0;        // int32 496
inline constexpr std::size_t kResultRecordType = 4;        // uint16 258, then two zero bytes
inline constexpr std::size_t kResultClearFrom = 6;
inline constexpr std::size_t kResultIds = 8;               // four int32 (8, 12, 16, 20)
inline constexpr std::size_t kResultConvergence = 24;      // float, degrees
inline constexpr std::size_t kResultLatitudeCopy = 48;     // doubles, degrees
inline constexpr std::size_t kResultLongitudeCopy = 56;
inline constexpr std::size_t kResultEastingCopy = 64;
inline constexpr std::size_t kResultNorthingCopy = 72;
inline constexpr std::size_t kResultLocalCovariance = 80;  // packed, north, east, up (order 4 from GNSS)
inline constexpr std::size_t kResultLatitude = 160;
inline constexpr std::size_t kResultLongitude = 168;
inline constexpr std::size_t kResultEasting = 176;         // geographic-grid mode: latitude, radians
inline constexpr std::size_t kResultNorthing = 184;        // geographic-grid mode: longitude, radians
inline constexpr std::size_t kResultGridCovariance = 192;  // packed order 3: easting, northing, up
inline constexpr std::size_t kResultGridHeightCopy1 = 264;
inline constexpr std::size_t kResultWgs84Latitude = 272;
inline constexpr std::size_t kResultWgs84Longitude = 280;
inline constexpr std::size_t kResultWgs84Height = 288;
inline constexpr std::size_t kResultGridHeightCopy2 = 296;
inline constexpr std::size_t kResultEllipsoidalHeight = 304;
inline constexpr std::size_t kResultGridHeight = 312;
inline constexpr std::size_t kResultScaleEastWest = 344;
inline constexpr std::size_t kResultScaleNorthSouth = 352;
inline constexpr std::size_t kResultSpeed = 364;           // float, units per second
inline constexpr std::size_t kResultCourse = 368;          // float, degrees
inline constexpr std::size_t kResultCopy376 = 376;         // int32
inline constexpr std::size_t kResultCopy380 = 380;
inline constexpr std::size_t kResultCopy384 = 384;
inline constexpr std::size_t kResultCopies472 = 472;       // four int32
inline constexpr std::int32_t kNodeResultType = 258;
static_assert(kResultGridCovariance + 6 * sizeof(double) <= kResultGridHeightCopy1, "grid covariance fits");
static_assert(kResultLocalCovariance + 10 * sizeof(double) <= kResultLatitude, "local covariance fits");
static_assert(kResultCopies472 + 16 <= kNodeResultSize, "the copies lie inside the record");

// ---- Position record (at least kPositionRecordMinSize bytes) ----------------
inline constexpr std::size_t kPositionId = 0;          // int32
inline constexpr std::size_t kPositionName = 4;        // char, bytes 4..23
inline constexpr std::size_t kPositionNameSize = 20;
inline constexpr std::size_t kPositionKind = 24;       // int32: 0 geographic, 1 grid, 9 projection grid
inline constexpr std::size_t kPositionDatum = 32;      // int32 index
inline constexpr std::size_t kPositionLatitude = 608;  // sDmsAngle
inline constexpr std::size_t kPositionLongitude = 624; // sDmsAngle
inline constexpr std::size_t kPositionNorthing = 640;  // double
inline constexpr std::size_t kPositionEasting = 648;   // double
inline constexpr std::size_t kPositionHeight = 656;    // double
inline constexpr std::size_t kPositionState = 680;     // byte
inline constexpr std::size_t kPositionRecordMinSize = 681;

// ---- Point record (at least kPointRecordMinSize bytes) ----------------------
inline constexpr std::size_t kPointId = 4;           // int32
inline constexpr std::size_t kPointName = 8;         // char, bytes 8..19
inline constexpr std::size_t kPointNameSize = 12;
inline constexpr std::size_t kPointDatumNumber = 20; // int32, 1-based
inline constexpr std::size_t kPointLatitude = 24;    // sDmsAngle
inline constexpr std::size_t kPointLongitude = 40;   // sDmsAngle
inline constexpr std::size_t kPointHeight = 56;      // double
inline constexpr std::size_t kPointRecordMinSize = 64;

// ---- GNSS solution (at least kGnssSolutionMinSize bytes) --------------------
inline constexpr std::size_t kGnssIds = 0;            // four int32
// The solution's quality: the one int32 before the datum that has no other
// meaning here; below kGnssMinQuality no position is built.
inline constexpr std::size_t kGnssQuality = 16;
inline constexpr std::int32_t kGnssMinQuality = 3;
inline constexpr std::size_t kGnssDatum = 20;         // int32 index or selector
inline constexpr std::size_t kGnssCartesian = 24;     // doubles X, Y, Z
inline constexpr std::size_t kGnssCovariance = 56;    // packed order 4 (10 doubles)
inline constexpr std::size_t kGnssCopies136 = 136;    // four int32 to 472..484
inline constexpr std::size_t kGnssCopy152 = 152;      // to 376
inline constexpr std::size_t kGnssCopy156 = 156;      // to 384
inline constexpr std::size_t kGnssCopy160 = 160;      // to 380
inline constexpr std::size_t kGnssSolutionMinSize = 164;

// ---- Polar observation (at least kPolarObservationMinSize bytes) ------------
inline constexpr std::size_t kPolarObject = 28;       // int32 to the node's object
inline constexpr std::size_t kPolarRange = 32;        // float
inline constexpr std::size_t kPolarBearing = 36;      // float, degrees
inline constexpr std::size_t kPolarHeight = 40;       // float
inline constexpr std::size_t kPolarRangeSigma = 44;   // float
inline constexpr std::size_t kPolarBearingSigma = 48; // float, degrees
inline constexpr std::size_t kPolarTail = 52;         // four bytes to the node's bytes 120..123
inline constexpr std::size_t kPolarObservationMinSize = 56;

// Values the node builders write.
inline constexpr std::uint8_t kNodeStateSurveyUnit = 25;
inline constexpr std::int32_t kNodeObjectEarth = -2;

// Copy between a triple and the result's geographic (kind 0: latitude,
// longitude, ellipsoidal height; degrees in the record, radians in the
// triple when `radians`) or grid (kind 1: easting, northing, grid height)
// fields. ResultToPoint zeroes the triple first; PointToResult converts the
// caller's angles to degrees in place when `radians`. Other kinds copy
// nothing; null arguments do nothing.
void ResultToPoint(double* point, const sAdjustNodeResult* result, int kind, bool radians);
void PointToResult(double* point, sAdjustNodeResult* result, int kind, bool radians);
// Kind 0 clears latitude, longitude and height; kind 1 clears easting,
// northing, grid height and the convergence and sets both factors to 1.0.
void ClearResultPosition(sAdjustNodeResult* result, int kind);

// Nodes without conversion: id, name (cut to its field), node type (2 from a
// position, 1 from a point), object -2 and the coordinates as stored
// (angles in degrees) with the source's datum, kind and state (a point: state
// 25, kind 0, datum number - 1). The position form refuses kinds other than
// 0, 1 and 9 (false, the node unchanged). False for null.
bool NodeDefFromPositionAsIs(const unsigned char* position, sNodeDef* node);
bool NodeDefFromPointAsIs(const unsigned char* point, sNodeDef* node);
// A polar-observed node (type 4): object from the observation, datum -1,
// state 25, kind 2; with `polar` the coordinates (r sin t, r cos t, h) and
// their deviations, else the stored values; the observation's bytes 52..55
// into the node's bytes 120..123. False for null.
bool NodeDefFromPolar(const unsigned char* observation, sNodeDef* node, bool polar);

// Copies between a triple (degrees unless `radians`) and a position record
// (by its kind: 0 the angles, 1 and 9 easting and northing; the height) or a
// point record (its angles and height). Angles are written with the seconds
// carry limit, the latitude flagged; an angle that is not finite or exceeds
// 360 degrees in magnitude leaves its field unchanged. Null does nothing.
void PositionToPoint(const unsigned char* position, double* point, bool radians);
void PointToPosition(const double* point, unsigned char* position, bool radians);
void PointRecordToPoint(const unsigned char* record, double* point, bool radians);
void PointToPointRecord(const double* point, unsigned char* record, bool radians);
