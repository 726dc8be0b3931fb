// Node positions and results: node result records and node definitions
// converted between coordinate kinds and datums through the engine's
// conversion, built from positions, points, polar observations and GNSS
// solutions; every record field goes through its named offset.
#include "legacy_geodesy/engine/datum_trafo_nodes.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/math/math_constants.h"
#include "foundation/math/plane_offsets.h"
#include "foundation/text/dms_angle.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/datum_trafo_factors.h"
#include "legacy_geodesy/engine/setup_records.h"
#include "survey_config/lists/node_def_list.h"

namespace {

// Moves node positions between byte-addressed records, node definitions and the engine's
// conversion. Free helpers read and write the records, mostly in degrees, while the engine members
// choose the datum side, convert and store the result together with scale factors and convergence.
// Building a result record starts with its header, then fills geographic, grid and WGS84 fields,
// and for GNSS solutions ends with covariances that use the convergence just computed. The members
// share the engine's mutex and its per-side factor members, so the order of these steps matters.
// The value below is the height change that ConvertResult takes as a failed conversion.
constexpr double kFailedHeightChange = -999.0;

// A view of the record's own bytes, not a copy, so writes through it change the record. The const
// overload keeps read-only records read-only.
unsigned char* ResultBytes(sAdjustNodeResult* result) { return reinterpret_cast<unsigned char*>(result); }
const unsigned char* ResultBytes(const sAdjustNodeResult* result) { return reinterpret_cast<const unsigned char*>(result); }

double D(const unsigned char* bytes, std::size_t offset) { return ReadRecordField<double>(bytes, offset); }
float F(const unsigned char* bytes, std::size_t offset) { return ReadRecordField<float>(bytes, offset); }
std::int32_t I(const unsigned char* bytes, std::size_t offset) { return ReadRecordField<std::int32_t>(bytes, offset); }

sDmsAngle Angle(const unsigned char* bytes, std::size_t offset)
{
    sDmsAngle angle;
    // Copying the bytes works at offsets that are not aligned for the structure, where a cast
    // pointer would not be valid.
    std::memcpy(&angle, bytes + offset, sizeof angle);
    return angle;
}

// Angles of a record never exceed a full turn; anything else (NaN, or a
// radian value taken for degrees) leaves the field as it is instead of
// overflowing the whole-degree field.
constexpr double kLargestRecordAngle = 360.0;

void PutAngle(unsigned char* bytes, std::size_t offset, double degrees, bool latitude)
{
    // The comparison is negated so that NaN, for which it is false, is turned away too; exactly
    // 360 still passes.
    if (!(std::fabs(degrees) <= kLargestRecordAngle)) return;
    sDmsAngle angle{};
    DegreesToDms(degrees, latitude ? 1 : 0, angle, kDmsSecondsCarryLimit);
    std::memcpy(bytes + offset, &angle, sizeof angle);
}

// Geographic fields (degrees) with their copies.
void PutGeographic(unsigned char* r, double latitudeDegrees, double longitudeDegrees, double height)
{
    WriteRecordField<double>(r, kResultLatitude, latitudeDegrees);
    WriteRecordField<double>(r, kResultLongitude, longitudeDegrees);
    // The copies have to change together with the originals, or readers of the two would see
    // different positions. PointToResult writes the originals alone.
    WriteRecordField<double>(r, kResultLatitudeCopy, latitudeDegrees);
    WriteRecordField<double>(r, kResultLongitudeCopy, longitudeDegrees);
    WriteRecordField<double>(r, kResultEllipsoidalHeight, height);
}

// Grid fields with their copies.
void PutGrid(unsigned char* r, double easting, double northing, double gridHeight)
{
    WriteRecordField<double>(r, kResultEasting, easting);
    WriteRecordField<double>(r, kResultNorthing, northing);
    WriteRecordField<double>(r, kResultEastingCopy, easting);
    WriteRecordField<double>(r, kResultNorthingCopy, northing);
    WriteRecordField<double>(r, kResultGridHeight, gridHeight);
    WriteRecordField<double>(r, kResultGridHeightCopy1, gridHeight);
    WriteRecordField<double>(r, kResultGridHeightCopy2, gridHeight);
}

void ClearHeader(unsigned char* r, std::int32_t id)
{
    // The bytes before kResultClearFrom keep what they held. The fields written below come after
    // the wipe, so they survive wherever they lie.
    std::memset(r + kResultClearFrom, 0, kNodeResultSize - kResultClearFrom);
    WriteRecordField<std::int32_t>(r, kResultRecordSize, static_cast<std::int32_t>(kNodeResultSize));
    WriteRecordField<std::uint16_t>(r, kResultRecordType, static_cast<std::uint16_t>(kNodeResultType));
    // This is the first of four consecutive ids; ResultFromGnss adds the other three.
    WriteRecordField<std::int32_t>(r, kResultIds, id);
    // Zero is no neutral scale, so a record whose factors are never computed carries 1.0 here.
    WriteRecordField<double>(r, kResultScaleEastWest, 1.0);
    WriteRecordField<double>(r, kResultScaleNorthSouth, 1.0);
}

// The name of a source record, at most `size` bytes, NUL-terminated in the
// node's field.
void PutNodeName(sNodeDef* node, const unsigned char* source, std::size_t size)
{
    std::memset(node->Name, 0, sizeof node->Name);
    // The loop below stops one byte short of the node's field, and the zero fill above then
    // supplies the terminator. A source name without a terminator is bounded by `size`.
    std::size_t length = 0;
    while (length < size && length + 1 < sizeof node->Name && source[length] != 0) ++length;
    std::memcpy(node->Name, source, length);
}

// The datum index of a point record (its number is 1-based); the lowest
// number stays as it is rather than wrapping round.
std::int32_t PointDatumIndex(const unsigned char* record)
{
    const std::int32_t number = I(record, kPointDatumNumber);
    // Number 1 gives index 0, and 0 gives -1. Subtracting from the lowest integer would overflow,
    // which is undefined for signed values.
    return number == std::numeric_limits<std::int32_t>::min() ? number : number - 1;
}

void StartNode(sNodeDef* node, std::int32_t id, int type)
{
    // Wipes the whole node, so it has to run before other fields are set; a name or coordinate
    // written earlier would be lost.
    std::memset(node, 0, sizeof *node);
    node->DefaultsSet = 1;
    node->Number = id;
    node->Type = type;
    node->ObjectId = kNodeObjectEarth;
    // A default that callers may replace, as NodeDefFromPositionAsIs does with the state byte of
    // its record.
    node->QuantityType = kNodeStateSurveyUnit;
}

// Runs a two-point operation on the positions of two nodes; the second node
// takes the result only when the operation did something (non-zero).
template <typename Operation>
int OnNodePair(const sNodeDef* node1, sNodeDef* node2, Operation operation)
{
    if (node1 == nullptr || node2 == nullptr) return 0;
    const double first[3] = {node1->X, node1->Y, node1->Z};
    double second[3] = {node2->X, node2->Y, node2->Z};
    const int done = operation(first, second);
    if (done != 0) {
        // Just the coordinates change. Setting84 and CoordKind keep their old values although X, Y
        // and Z now hold a difference, so the caller must remember what the node contains.
        node2->X = second[0];
        node2->Y = second[1];
        node2->Z = second[2];
    }
    return done;
}

}  // namespace

// ---- Free helpers -------------------------------------------------------------

void ResultToPoint(double* point, const sAdjustNodeResult* result, int kind, bool radians)
{
    if (point == nullptr || result == nullptr) return;
    // Kinds other than 0 and 1 leave this zero point as the result, so callers that must tell them
    // apart check the kind beforehand.
    point[0] = point[1] = point[2] = 0.0;
    const unsigned char* r = ResultBytes(result);
    if (kind == 0) {
        // The record holds degrees; the factor converts them just when the caller wants radians.
        const double factor = radians ? kDegToRad : 1.0;
        point[0] = D(r, kResultLatitude) * factor;
        point[1] = D(r, kResultLongitude) * factor;
        point[2] = D(r, kResultEllipsoidalHeight);
    } else if (kind == 1) {
        point[0] = D(r, kResultEasting);
        point[1] = D(r, kResultNorthing);
        point[2] = D(r, kResultGridHeight);
    }
}

void PointToResult(double* point, sAdjustNodeResult* result, int kind, bool radians)
{
    if (point == nullptr || result == nullptr) return;
    unsigned char* r = ResultBytes(result);
    if (kind == 0) {
        if (radians) {
            // The caller's own array is converted, so after a call with `radians` set it holds
            // degrees and must not be used as radians again.
            point[0] *= kRadToDeg;
            point[1] *= kRadToDeg;
        }
        WriteRecordField<double>(r, kResultLatitude, point[0]);
        WriteRecordField<double>(r, kResultLongitude, point[1]);
        WriteRecordField<double>(r, kResultEllipsoidalHeight, point[2]);
    } else if (kind == 1) {
        WriteRecordField<double>(r, kResultEasting, point[0]);
        WriteRecordField<double>(r, kResultNorthing, point[1]);
        WriteRecordField<double>(r, kResultGridHeight, point[2]);
    }
}

// Resets one kind of position and leaves the other. The copies of the coordinates are not touched.
void ClearResultPosition(sAdjustNodeResult* result, int kind)
{
    if (result == nullptr) return;
    unsigned char* r = ResultBytes(result);
    if (kind == 0) {
        WriteRecordField<double>(r, kResultLatitude, 0.0);
        WriteRecordField<double>(r, kResultLongitude, 0.0);
        WriteRecordField<double>(r, kResultEllipsoidalHeight, 0.0);
    } else if (kind == 1) {
        WriteRecordField<double>(r, kResultEasting, 0.0);
        WriteRecordField<double>(r, kResultNorthing, 0.0);
        WriteRecordField<double>(r, kResultGridHeight, 0.0);
        // Convergence and scale factors belong to the grid position, so they return to neutral
        // with it and not with the geographic one.
        WriteRecordField<float>(r, kResultConvergence, 0.0f);
        WriteRecordField<double>(r, kResultScaleEastWest, 1.0);
        WriteRecordField<double>(r, kResultScaleNorthSouth, 1.0);
    }
}

bool NodeDefFromPositionAsIs(const unsigned char* position, sNodeDef* node)
{
    if (position == nullptr || node == nullptr) return false;
    const int kind = I(position, kPositionKind);
    // The kind is checked before StartNode, so a rejected position leaves the caller's node
    // untouched.
    if (kind != 0 && kind != 1 && kind != 9) return false;
    StartNode(node, I(position, kPositionId), kNodeTypeFixed);
    PutNodeName(node, position + kPositionName, kPositionNameSize);
    // The datum index goes over as it is, in line with the unconverted coordinates;
    // NodeDefFromPosition stores the target datum instead.
    node->Setting84 = I(position, kPositionDatum);
    node->CoordKind = static_cast<std::uint8_t>(kind);
    node->QuantityType = position[kPositionState];
    double point[3] = {0, 0, 0};  // every kind checked above fills all three
    // The angles arrive in degrees, the unit in which ConvertNodeDef later passes node coordinates
    // to Convert.
    PositionToPoint(position, point, false);
    node->X = point[0];
    node->Y = point[1];
    node->Z = point[2];
    return true;
}

bool NodeDefFromPointAsIs(const unsigned char* point, sNodeDef* node)
{
    if (point == nullptr || node == nullptr) return false;
    StartNode(node, I(point, kPointId), kNodeTypeStation);
    PutNodeName(node, point + kPointName, kPointNameSize);
    node->Setting84 = PointDatumIndex(point);
    // Point records carry latitude, longitude and height, so the kind is fixed and needs no check.
    node->CoordKind = 0;
    double xyz[3];
    PointRecordToPoint(point, xyz, false);
    node->X = xyz[0];
    node->Y = xyz[1];
    node->Z = xyz[2];
    return true;
}

// Unlike the other builders this one does not call StartNode: the number, the name and other
// fields not written here keep what the caller put in them.
bool NodeDefFromPolar(const unsigned char* observation, sNodeDef* node, bool polar)
{
    if (observation == nullptr || node == nullptr) return false;
    node->Type = kNodeTypeVariable;
    node->ObjectId = I(observation, kPolarObject);
    // The coordinates are relative to an object, so no datum index is given.
    node->Setting84 = -1;
    node->QuantityType = kNodeStateSurveyUnit;
    node->CoordKind = 2;
    const double r = F(observation, kPolarRange);
    const double theta = F(observation, kPolarBearing);
    const double height = F(observation, kPolarHeight);
    const double sigmaR = F(observation, kPolarRangeSigma);
    const double sigmaTheta = F(observation, kPolarBearingSigma);
    if (polar) {
        const double t = theta * kDegToRad;
        const double st = std::sin(t), ct = std::cos(t);
        const double sT = sigmaTheta * kDegToRad;
        // The bearing counts clockwise from the Y axis, hence the sine for X and the cosine for Y.
        // A range of 100 at 30 degrees gives X = 50 and Y = 86.6.
        node->X = r * st;
        node->Y = r * ct;
        node->Z = height;
        // Error propagation through X = r sin t and Y = r cos t, with the bearing sigma in
        // radians. For r = 100, t = 0, a range sigma of 0.5 and a bearing sigma of 1 degree, X
        // gets 1.745 and Y gets 0.5. The correlation between X and Y is not kept.
        node->Value112 = static_cast<float>(std::sqrt(r * r * ct * ct * sT * sT + sigmaR * sigmaR * st * st));
        node->Value116 = static_cast<float>(std::sqrt(ct * ct * sigmaR * sigmaR + r * r * st * st * sT * sT));
    } else {
        // Without `polar` the two fields already are rectangular coordinates with their sigmas and
        // go over unscaled.
        node->X = r;
        node->Y = theta;
        node->Z = height;
        node->Value112 = static_cast<float>(sigmaR);
        node->Value116 = static_cast<float>(sigmaTheta);
    }
    std::memcpy(&node->Value120, observation + kPolarTail, sizeof node->Value120);
    return true;
}

void PositionToPoint(const unsigned char* position, double* point, bool radians)
{
    if (position == nullptr || point == nullptr) return;
    const int kind = I(position, kPositionKind);
    if (kind == 0) {
        const sDmsAngle latitude = Angle(position, kPositionLatitude);
        const sDmsAngle longitude = Angle(position, kPositionLongitude);
        point[0] = radians ? latitude.GetRadians() : DmsToDegrees(latitude);
        point[1] = radians ? longitude.GetRadians() : DmsToDegrees(longitude);
    } else if (kind == 1 || kind == 9) {
        point[0] = D(position, kPositionEasting);
        point[1] = D(position, kPositionNorthing);
    }
    // The height is filled for unknown kinds as well, while the first two elements then keep what
    // the caller had there. That is why callers either check the kind or start from zeros.
    point[2] = D(position, kPositionHeight);
}

void PointToPosition(const double* point, unsigned char* position, bool radians)
{
    if (position == nullptr || point == nullptr) return;
    const int kind = I(position, kPositionKind);
    if (kind == 0) {
        const double factor = radians ? kRadToDeg : 1.0;
        // PutAngle skips a value above a full turn or a NaN, so the old angle can stay in the
        // record while the height below is still replaced.
        PutAngle(position, kPositionLatitude, point[0] * factor, true);
        PutAngle(position, kPositionLongitude, point[1] * factor, false);
    } else if (kind == 1 || kind == 9) {
        WriteRecordField<double>(position, kPositionEasting, point[0]);
        WriteRecordField<double>(position, kPositionNorthing, point[1]);
    }
    WriteRecordField<double>(position, kPositionHeight, point[2]);
}

void PointRecordToPoint(const unsigned char* record, double* point, bool radians)
{
    if (record == nullptr || point == nullptr) return;
    const sDmsAngle latitude = Angle(record, kPointLatitude);
    const sDmsAngle longitude = Angle(record, kPointLongitude);
    point[0] = radians ? latitude.GetRadians() : latitude.GetDegrees();
    point[1] = radians ? longitude.GetRadians() : longitude.GetDegrees();
    point[2] = D(record, kPointHeight);
}

void PointToPointRecord(const double* point, unsigned char* record, bool radians)
{
    if (record == nullptr || point == nullptr) return;
    // PutAngle takes degrees, so radians are scaled first; pi/6 goes in as 30.
    const double factor = radians ? kRadToDeg : 1.0;
    PutAngle(record, kPointLatitude, point[0] * factor, true);
    PutAngle(record, kPointLongitude, point[1] * factor, false);
    WriteRecordField<double>(record, kPointHeight, point[2]);
}

// ---- Engine members -------------------------------------------------------------

int CDatumTrafo::NodeTargetDatum() const
{
    const int wgs84 = SetupWgs84Index();
    // The secondary datum is the target when three things hold: the setup knows a WGS84 index, bit
    // 0 of its flags is set, and that index is the secondary datum. Otherwise the nodes go to the
    // primary datum.
    if (wgs84 >= 0 && (m_WorkingSetup.Flags & 1) != 0 && wgs84 == m_nSecondaryDatum) return m_nSecondaryDatum;
    return m_nPrimaryDatum;
}

int CDatumTrafo::NodeSide(int datum) const
{
    // Negative values are selectors and are resolved first. An index on neither side gives -1,
    // which callers use to skip the conversion.
    const int resolved = datum < 0 ? ResolveDatum(datum) : datum;
    return resolved == m_nPrimaryDatum || resolved == m_nSecondaryDatum ? resolved : -1;
}

void CDatumTrafo::StoreResultFactors(sAdjustNodeResult* result, const sAdjustNodeResult* previous, int datum,
                                     const double* geographicRadians)
{
    unsigned char* r = ResultBytes(result);
    // With a previous record its factors are taken over and nothing is computed; `datum` and
    // `geographicRadians` are then unused. The factors belong to the previous position, so the two
    // points should be close together.
    if (previous != nullptr) {
        const unsigned char* p = ResultBytes(previous);
        WriteRecordField<float>(r, kResultConvergence, F(p, kResultConvergence));
        WriteRecordField<double>(r, kResultScaleEastWest, D(p, kResultScaleEastWest));
        WriteRecordField<double>(r, kResultScaleNorthSouth, D(p, kResultScaleNorthSouth));
        return;
    }
    // A failed computation leaves the three fields as they are, neutral if ClearHeader ran before.
    // The GetLast functions compare the datum as given, so it must be a resolved index.
    if (!ComputeGridFactors(geographicRadians, 0, 1, datum, datum, true)) return;
    WriteRecordField<float>(r, kResultConvergence, static_cast<float>(GetLastConvergence(datum, false)));
    WriteRecordField<double>(r, kResultScaleEastWest, GetLastEastScaleFactor(datum));
    WriteRecordField<double>(r, kResultScaleNorthSouth, GetLastNorthScaleFactor(datum));
}

// Writes one cartesian position to the record in geographic, grid and, where known, WGS84 form.
// `geographic` returns the converted point in radians for the caller's later steps.
bool CDatumTrafo::StoreResultPosition(sAdjustNodeResult* result, const double* cartesian, int fromDatum, int target,
                                      double* geographic)
{
    const bool primary = target == m_nPrimaryDatum || !m_pSecondarySpheroid;
    const CProjection* projection = primary ? m_pPrimaryProjection : m_pSecondaryProjection;
    // Leaves before writing, so neither the record nor `geographic` is filled; a caller must not
    // use `geographic` after false.
    if (projection == nullptr) return false;
    unsigned char* r = ResultBytes(result);
    geographic[0] = cartesian[0];
    geographic[1] = cartesian[1];
    geographic[2] = cartesian[2];
    // Kind 2 to kind 0 changes the datum as well, from the source to the target. The grid step
    // below then stays within the target datum.
    Convert(geographic, 2, 0, fromDatum, target, true);
    double grid[3] = {geographic[0], geographic[1], geographic[2]};
    Convert(grid, 0, 1, target, target, true);
    // Also leaves the convergence in the engine's members, where ResultFromGnss reads it for the
    // covariance.
    StoreResultFactors(result, nullptr, target, geographic);
    PutGeographic(r, geographic[0] * kRadToDeg, geographic[1] * kRadToDeg, geographic[2]);
    PutGrid(r, grid[0], grid[1], grid[2]);
    // Without a known WGS84 datum these three fields keep their contents, which are the zeros of
    // ClearHeader in the callers here.
    if (m_nWgs84Datum >= 0 || SetupWgs84Index() >= 0) {
        double wgs84[3] = {geographic[0], geographic[1], geographic[2]};
        Convert(wgs84, 0, 0, target, kWgs84DatumSelector, true);
        WriteRecordField<double>(r, kResultWgs84Latitude, wgs84[0] * kRadToDeg);
        WriteRecordField<double>(r, kResultWgs84Longitude, wgs84[1] * kRadToDeg);
        WriteRecordField<double>(r, kResultWgs84Height, wgs84[2]);
    }
    return true;
}

double CDatumTrafo::ResultGeographicToGrid(sAdjustNodeResult* result, const sAdjustNodeResult* previous, int datum)
{
    std::lock_guard lock(m_Mutex);
    if (result == nullptr || !m_pPrimarySpheroid) return 0.0;
    unsigned char* r = ResultBytes(result);
    // The record holds degrees, the conversion below runs in radians. This untouched copy serves
    // the factor computation, which needs the geographic point.
    const double geographic[3] = {D(r, kResultLatitude) * kDegToRad, D(r, kResultLongitude) * kDegToRad,
                                  D(r, kResultEllipsoidalHeight)};
    double grid[3] = {geographic[0], geographic[1], geographic[2]};
    const int side = NodeSide(datum);
    double change = 0.0;
    if (side >= 0) change = Convert(grid, 0, 1, side, side, true);
    PutGrid(r, grid[0], grid[1], grid[2]);
    // A previous record is enough even without a side, because its factors are copied and the
    // datum is then not used.
    if (side >= 0 || previous != nullptr) StoreResultFactors(result, previous, side, geographic);
    return change;
}

double CDatumTrafo::ResultGridToGeographic(sAdjustNodeResult* result, const sAdjustNodeResult* previous, int datum)
{
    std::lock_guard lock(m_Mutex);
    if (result == nullptr || !m_pPrimarySpheroid) return 0.0;
    unsigned char* r = ResultBytes(result);
    double point[3] = {D(r, kResultEasting), D(r, kResultNorthing), D(r, kResultGridHeight)};
    const int side = NodeSide(datum);
    // With no matching side the record stays as it was, and 0.0 is returned as for an unchanged
    // height.
    if (side < 0) return 0.0;
    const double change = Convert(point, 1, 0, side, side, true);
    PutGeographic(r, point[0] * kRadToDeg, point[1] * kRadToDeg, point[2]);
    // `point` was converted in place and now holds latitude, longitude and height in radians, just
    // what the factor computation expects.
    StoreResultFactors(result, previous, side, point);
    return change;
}

double CDatumTrafo::ConvertResult(sAdjustNodeResult* result, int fromKind, int toKind, int fromDatum, int toDatum)
{
    std::lock_guard lock(m_Mutex);
    if (result == nullptr || !m_pPrimarySpheroid) return 0.0;
    if ((fromKind != 0 && fromKind != 1) || (toKind != 0 && toKind != 1)) return 0.0;
    // In this method -1 means the secondary datum as the source but the primary one as the target,
    // so it is replaced here instead of being passed on. Two defaults thus convert from secondary
    // to primary.
    const int from = fromDatum == -1 ? m_nSecondaryDatum : fromDatum;
    const int to = toDatum == -1 ? m_nPrimaryDatum : toDatum;
    double point[3];
    ResultToPoint(point, result, fromKind, false);
    const double change = Convert(point, fromKind, toKind, from, to, false);
    // The check comes before the record is written, so a failed conversion changes nothing. The
    // caller sees 0.0, which can also mean that the height did not change.
    if (change == kFailedHeightChange) return 0.0;
    unsigned char* r = ResultBytes(result);
    if (toKind == 0) PutGeographic(r, point[0], point[1], point[2]);
    else PutGrid(r, point[0], point[1], point[2]);
    return change;
}

bool CDatumTrafo::DeadReckonResult(sAdjustNodeResult* result, double seconds)
{
    std::lock_guard lock(m_Mutex);
    if (result == nullptr || !m_pPrimarySpheroid) return false;
    unsigned char* r = ResultBytes(result);
    double easting = D(r, kResultEasting);
    double northing = D(r, kResultNorthing);
    // The engine moves local copies of the coordinates by speed, course and time; on failure the
    // record keeps its old position.
    if (!DeadReckonPosition(&easting, &northing, F(r, kResultSpeed), F(r, kResultCourse), seconds)) return false;
    PutGrid(r, easting, northing, D(r, kResultGridHeight));
    // Brings the geographic fields and the factors in line with the new grid position. It has to
    // precede the WGS84 step, which starts from those fields.
    ResultGridToGeographic(result, nullptr, 0);
    // Cleared first because the old WGS84 position belongs to the place before the move and would
    // otherwise remain when no WGS84 datum is known.
    WriteRecordField<double>(r, kResultWgs84Latitude, 0.0);
    WriteRecordField<double>(r, kResultWgs84Longitude, 0.0);
    WriteRecordField<double>(r, kResultWgs84Height, 0.0);
    if (m_nWgs84Datum >= 0 || SetupWgs84Index() >= 0) {
        double point[3] = {D(r, kResultLatitude), D(r, kResultLongitude), D(r, kResultEllipsoidalHeight)};
        Convert(point, 0, 0, 0, kWgs84DatumSelector, false);
        WriteRecordField<double>(r, kResultWgs84Latitude, point[0]);
        WriteRecordField<double>(r, kResultWgs84Longitude, point[1]);
        WriteRecordField<double>(r, kResultWgs84Height, point[2]);
    }
    return true;
}

double CDatumTrafo::ResultToWgs84(sAdjustNodeResult* result, int kind, int datum)
{
    std::lock_guard lock(m_Mutex);
    // Other kinds are refused, because ResultToPoint would turn them into a zero point and that
    // would be stored as a position.
    if (result == nullptr || !m_pPrimarySpheroid || (kind != 0 && kind != 1)) return 0.0;
    double point[3];
    ResultToPoint(point, result, kind, false);
    // The output kind is geographic for both inputs, and the angles are in degrees, ready for the
    // record.
    const double change = Convert(point, kind, 0, datum, kWgs84DatumSelector, false);
    unsigned char* r = ResultBytes(result);
    WriteRecordField<double>(r, kResultWgs84Latitude, point[0]);
    WriteRecordField<double>(r, kResultWgs84Longitude, point[1]);
    WriteRecordField<double>(r, kResultWgs84Height, point[2]);
    return change;
}

double CDatumTrafo::GetResultHeightChange(const sAdjustNodeResult* result, int kind, int datum)
{
    std::lock_guard lock(m_Mutex);
    if (result == nullptr || (kind != 0 && kind != 1)) return 0.0;
    double point[3];
    ResultToPoint(point, result, kind, false);
    // The conversion works on a local point and its coordinates are dropped, so the record stays
    // unchanged and the return value is all that counts.
    return Convert(point, kind, kind, datum, kWgs84DatumSelector, false);
}

bool CDatumTrafo::ConvertNodeDefs(CNodeDefList* list, int kind)
{
    if (list == nullptr) return false;
    std::lock_guard lock(m_Mutex);
    bool any = false;
    for (POSITION position = list->GetHeadPosition(); position != nullptr;) {
        // GetNextRecord also moves `position` forward; the loop header has no step of its own.
        sNodeDef* node = list->GetNextRecord(position);
        if (node != nullptr && (node->Type == kNodeTypeStation || node->Type == kNodeTypeFixed)) {
            // Set before the conversion and without looking at its result, so true means that the
            // list held a station or fixed node, not that each was converted.
            any = true;
            ConvertNodeDef(node, kind);
        }
    }
    return any;
}

bool CDatumTrafo::ConvertNodeDef(sNodeDef* node, int kind)
{
    std::lock_guard lock(m_Mutex);
    if (node == nullptr || !m_pPrimarySpheroid) return false;
    if (node->Type != kNodeTypeStation && node->Type != kNodeTypeFixed) return false;
    // A node of the requested kind is left alone, its datum included: Setting84 may still differ
    // from the target datum.
    if (node->CoordKind == kind) return true;
    const int target = NodeTargetDatum();
    double point[3] = {node->X, node->Y, node->Z};
    Convert(point, node->CoordKind, kind, ResolveDatum(node->Setting84), target, false);
    node->X = point[0];
    node->Y = point[1];
    node->Z = point[2];
    // Datum and kind have to be stored together with the new coordinates, since a later conversion
    // reads both to interpret X, Y and Z.
    node->Setting84 = target;
    node->CoordKind = static_cast<std::uint8_t>(kind);
    node->QuantityType = kNodeStateSurveyUnit;
    return true;
}

bool CDatumTrafo::NodeDefFromPosition(const unsigned char* position, sNodeDef* node)
{
    std::lock_guard lock(m_Mutex);
    if (position == nullptr || node == nullptr || !m_pPrimarySpheroid) return false;
    const int kind = I(position, kPositionKind);
    if (kind != 0 && kind != 1 && kind != 9) return false;
    const int target = NodeTargetDatum();
    double point[3] = {0, 0, 0};  // every kind checked above fills all three
    PositionToPoint(position, point, true);
    // Angles are read and converted in radians here; the result is cartesian in the target datum,
    // so the node itself holds no angles. StartNode comes after this and before the fields it
    // would wipe.
    Convert(point, kind, 2, I(position, kPositionDatum), target, true);
    StartNode(node, I(position, kPositionId), kNodeTypeFixed);
    PutNodeName(node, position + kPositionName, kPositionNameSize);
    node->Setting84 = target;
    node->CoordKind = 2;
    node->X = point[0];
    node->Y = point[1];
    node->Z = point[2];
    return true;
}

bool CDatumTrafo::NodeDefFromPoint(const unsigned char* record, sNodeDef* node)
{
    std::lock_guard lock(m_Mutex);
    if (record == nullptr || node == nullptr || !m_pPrimarySpheroid) return false;
    const int target = NodeTargetDatum();
    double point[3];
    PointRecordToPoint(record, point, true);
    // A point record is geographic, so the kind is fixed at 0, and its 1-based datum number
    // becomes an index first.
    Convert(point, 0, 2, PointDatumIndex(record), target, true);
    StartNode(node, I(record, kPointId), kNodeTypeStation);
    PutNodeName(node, record + kPointName, kPointNameSize);
    node->Setting84 = target;
    node->CoordKind = 2;
    node->X = point[0];
    node->Y = point[1];
    node->Z = point[2];
    return true;
}

bool CDatumTrafo::ResultFromNodeDef(const sNodeDef* node, sAdjustNodeResult* result, int datum)
{
    std::lock_guard lock(m_Mutex);
    if (node == nullptr || result == nullptr || !m_pPrimarySpheroid) return false;
    unsigned char* r = ResultBytes(result);
    // The header is reset before the position is stored. If the side has no projection, the record
    // keeps the number, neutral scales and zeros, and the method still returns true.
    ClearHeader(r, node->Number);
    const int target = ResolveDatum(datum);
    double geographic[3];
    const double cartesian[3] = {node->X, node->Y, node->Z};
    // X, Y and Z go in as cartesian coordinates whatever CoordKind says, so the node must be of
    // kind 2, as NodeDefFromPosition and NodeDefFromPoint make it.
    StoreResultPosition(result, cartesian, ResolveDatum(node->Setting84), target, geographic);
    return true;
}

bool CDatumTrafo::ResultFromGnss(const unsigned char* solution, sAdjustNodeResult* result, int datum)
{
    std::lock_guard lock(m_Mutex);
    if (solution == nullptr || result == nullptr || !m_pPrimarySpheroid) return false;
    unsigned char* r = ResultBytes(result);
    ClearHeader(r, I(solution, kGnssIds));
    // Starts at 1 because ClearHeader has already written the first id.
    for (std::size_t i = 1; i < 4; ++i) {
        WriteRecordField<std::int32_t>(r, kResultIds + 4 * i, I(solution, kGnssIds + 4 * i));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        WriteRecordField<std::int32_t>(r, kResultCopies472 + 4 * i, I(solution, kGnssCopies136 + 4 * i));
    }
    WriteRecordField<std::int32_t>(r, kResultCopy376, I(solution, kGnssCopy152));
    // The last two fields cross over: the source at 156 goes to 384 and the one at 160 to 380, so
    // this is no block that one copy could replace.
    WriteRecordField<std::int32_t>(r, kResultCopy384, I(solution, kGnssCopy156));
    WriteRecordField<std::int32_t>(r, kResultCopy380, I(solution, kGnssCopy160));
    // Checked after the ids are copied, so a poor solution returns false but still leaves an
    // identified record without a position.
    if (I(solution, kGnssQuality) < kGnssMinQuality) return false;

    const int target = ResolveDatum(datum);
    const bool primary = target == m_nPrimaryDatum || !m_pSecondarySpheroid;
    double geographic[3];
    const double cartesian[3] = {D(solution, kGnssCartesian), D(solution, kGnssCartesian + 8),
                                 D(solution, kGnssCartesian + 16)};
    // Without a position there is no convergence or local frame, so the covariance is skipped; the
    // record still counts as built.
    if (!StoreResultPosition(result, cartesian, I(solution, kGnssDatum), target, geographic)) return true;

    // The covariance: to local axes (north, east, up, order 4), then its
    // leading order-3 block to grid axes with the target grid's convergence.
    double covariance[10];
    // Ten values are the packed lower triangle of order 4, 4 * 5 / 2.
    std::memcpy(covariance, solution + kGnssCovariance, sizeof covariance);
    double local[10] = {0};
    CovarianceToLocal(geographic, covariance, local, 4);
    std::memcpy(r + kResultLocalCovariance, local, sizeof local);
    // Read from the member in radians, as StoreResultPosition has just left it. The float field in
    // the record holds degrees and would lose precision.
    const double gamma = (primary ? m_dPrimaryConvergence : m_dSecondaryConvergence);
    // Maps (north, east, up) to (easting, northing, height), as CovarianceToGrid does. With a zero
    // convergence it just exchanges north and east.
    const double block[9] = {-std::sin(gamma), std::cos(gamma), 0.0, std::cos(gamma), std::sin(gamma), 0.0,
                             0.0, 0.0, 1.0};
    double gridCovariance[6] = {0};
    // The triangle is packed by rows, so the first 6 of the 10 local values are exactly the
    // leading order-3 block and need no repacking.
    PropagateCovariance(3, block, local, gridCovariance);
    std::memcpy(r + kResultGridCovariance, gridCovariance, sizeof gridCovariance);
    return true;
}

double CDatumTrafo::GetNodeConvergence(const sNodeDef* node, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (node == nullptr) return 0.0;
    const double point[3] = {node->X, node->Y, node->Z};
    // The node is taken as cartesian, kind 2, without a look at CoordKind; its own datum is the
    // source and `datum` the target. The two factor methods below do the same.
    return GetConvergence(point, 2, 1, node->Setting84, datum, radians);
}

bool CDatumTrafo::ComputeNodeGridFactors(const sNodeDef* node, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (node == nullptr) return false;
    const double point[3] = {node->X, node->Y, node->Z};
    return ComputeGridFactors(point, 2, 1, node->Setting84, datum, radians);
}

double CDatumTrafo::GetNodeScaleFactor(const sNodeDef* node, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    // A missing node gives the neutral scale 1.0, not zero, so the value can still be used as a
    // factor.
    if (node == nullptr) return 1.0;
    const double point[3] = {node->X, node->Y, node->Z};
    return GetScaleFactor(point, 2, 1, node->Setting84, datum, radians);
}

int CDatumTrafo::NodeLocalFrame(const sNodeDef* node1, sNodeDef* node2, int datum)
{
    std::lock_guard lock(m_Mutex);
    return OnNodePair(node1, node2, [&](const double* first, double* second) {
        // Kind 2 suits ToLocalFrame, which rotates the difference as geocentric. On success node2
        // holds east, north and up from node1.
        return ToLocalFrame(first, second, 2, datum, false);
    });
}

int CDatumTrafo::NodeGridDifference(const sNodeDef* node1, sNodeDef* node2, int datum)
{
    std::lock_guard lock(m_Mutex);
    return OnNodePair(node1, node2, [&](const double* first, double* second) {
        // Here node2 ends with the differences in easting, northing and height, taken after both
        // nodes are converted to the grid.
        return GridDifference(first, second, 2, datum, false);
    });
}

// Fills in the other form of a position within its own datum: grid from geographic, or angles from
// grid. The kind and height in the record stay as they are, and the height change is just
// returned.
double CDatumTrafo::ConvertPosition(unsigned char* position)
{
    std::lock_guard lock(m_Mutex);
    if (position == nullptr || !m_pPrimarySpheroid) return 0.0;
    const int kind = I(position, kPositionKind);
    const int datum = I(position, kPositionDatum);
    double point[3];
    if (kind == 0) {
        PositionToPoint(position, point, false);
        const double change = Convert(point, 0, 1, datum, datum, false);
        // Grid coordinates are kept for datum 0; for other datums the fields are set to zero, so
        // no old values remain beside the angles. The height change is returned either way.
        const bool keep = datum == 0;
        WriteRecordField<double>(position, kPositionNorthing, keep ? point[1] : 0.0);
        WriteRecordField<double>(position, kPositionEasting, keep ? point[0] : 0.0);
        return change;
    }
    if (kind == 1 || kind == 9) {
        PositionToPoint(position, point, false);
        const double change = Convert(point, kind, 0, datum, datum, false);
        // The conversion ran in degrees, which PutAngle expects. Latitude and longitude differ in
        // the flag that DegreesToDms receives.
        PutAngle(position, kPositionLatitude, point[0], true);
        PutAngle(position, kPositionLongitude, point[1], false);
        return change;
    }
    return 0.0;
}
