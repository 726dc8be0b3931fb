// Helpers over the definition records: unit factors, converting setters,
// node positions, header-record grouping, the object of a system and
// vertical references from packed codes.
#include "survey_config/types/definition_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/math/math_constants.h"
#include "foundation/time/time_value.h"
#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_entry.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/types/definition_tests.h"
#include "survey_config/units/quantity_types.h"

namespace {

// Only these types pick up the survey unit's length in metres. They do not overlap the angle types
// 3 to 7, so GetObsUnitFactor applies at most one of its two optional conversions.
bool IsMetricQuantity(int type)
{
    return type == 0 || type == 1 || (type >= 19 && type <= 25) || type == 31;
}

} // namespace

double GetObsUnitFactor(const sObsDef* record, int toMetres, int toRadians)
{
    if (record == nullptr) {
        return 0.0;
    }
    const int quantity = record->QuantityType;
    double factor = GetQuantityFactor(quantity);
    // A range measured as a time carries its own ratio, which has to be part of the factor. The
    // time types are neither metric nor angular here, so the two flags do not change the result.
    if (record->Type == kObsTypeRange && (quantity == kQuantitySeconds || quantity == kQuantityMilliseconds)) {
        factor = record->RatioNumerator * factor;
    }
    if (toMetres != 0 && IsMetricQuantity(quantity)) {
        factor *= UnitsToMeters(1.0);
    }
    if (toRadians != 0 && quantity >= 3 && quantity <= 7) {
        return factor * kDegToRad;
    }
    return factor;
}

// The words must cover a whole record, as the copy takes sizeof *record bytes before anything is
// checked or converted.
sObsDef* SetObservationDefinition(sObsDef* record, const std::int32_t* words, int quantityType)
{
    if (record == nullptr || words == nullptr) {
        return record;
    }
    std::memcpy(record, words, sizeof *record);
    // Types 89 and 110 keep the quantity type and calibration they were stored with, whatever type
    // is asked for.
    if (record->Type == 89 || record->Type == 110 || record->QuantityType == quantityType) {
        return record;
    }
    // The old type has to be saved before the field is overwritten, or the conversion below would
    // run from the new type to itself.
    const int old = record->QuantityType;
    record->QuantityType = quantityType;
    const double k = ConvertQuantityValue(1.0, old, quantityType);
    record->Scale *= k;
    // With k = 1000, a scale of 2 becomes 2000, an offset of 3 becomes 3000 and a quadratic term
    // of 0.5 becomes 500000.
    record->Quadratic *= k * k;
    record->Offset1 *= k;
    record->Offset2 *= k;
    record->StdDev = static_cast<float>(record->StdDev * k);
    return record;
}

sNodeDef* SetNodeDefinition(sNodeDef* record, const std::int32_t* words, int unit)
{
    if (record == nullptr || words == nullptr) {
        return record;
    }
    std::memcpy(record, words, sizeof *record);
    if (unit == record->QuantityType) {
        return record;
    }
    const int old = record->QuantityType;
    // The field is a single byte, so the unit must lie in 0 to 255 to be kept intact.
    record->QuantityType = static_cast<std::uint8_t>(unit);
    const double k = ConvertQuantityValue(1.0, old, unit);
    // With coordinate kind 0, X and Y stay as copied, while Z and the three floats are scaled for
    // every kind.
    if (record->CoordKind != 0) {
        record->X *= k;
        record->Y *= k;
    }
    record->Z *= k;
    record->Value112 = static_cast<float>(record->Value112 * k);
    record->Value116 = static_cast<float>(record->Value116 * k);
    record->Value120 = static_cast<float>(record->Value120 * k);
    return record;
}

void GetNodePositionInSurveyUnits(double (&position)[3], const sNodeDef* node)
{
    position[0] = position[1] = position[2] = 0.0;
    if (node == nullptr) {
        return;
    }
    position[0] = node->X;
    position[1] = node->Y;
    position[2] = node->Z;
    if (node->QuantityType != kQuantitySurveyUnit) {
        // The conversion works on the copies, so the node is unchanged. The coordinate kind is not
        // passed on here, unlike in GetNodePositionInUnit.
        ConvertPointInPlace(position[0], position[1], position[2], node->QuantityType, kQuantitySurveyUnit, -1);
    }
}

void GetNodePositionInUnit(double (&position)[3], const sNodeDef* node, int unit, int option)
{
    position[0] = position[1] = position[2] = 0.0;
    if (node == nullptr) {
        return;
    }
    position[0] = node->X;
    position[1] = node->Y;
    position[2] = node->Z;
    if (unit != node->QuantityType) {
        ConvertPositionInPlace(position[0], position[1], position[2], node->CoordKind != 0, node->QuantityType, unit,
                               option, -1);
    }
}

int GetCombinedComponentCount(const sObsDef* record)
{
    if (record == nullptr) {
        return 0;
    }
    // Only the first type of a combined set answers: 37 gives 3 for the set 37 to 39, while 38 and
    // 39 give 0. Counting every member would count the set more than once.
    switch (record->Type) {
    case 30:
    case 68:
        return 2;
    case 37:
    case 43:
    case 46:
        return 3;
    default:
        return 0;
    }
}

int GetVerticalSense(const sObsDef* record)
{
    if (record == nullptr) {
        return 0;
    }
    // Types 48 and 51 both pass IsHeaveOrRovDepthObservation but have opposite signs, so code that
    // treats them alike still needs this value.
    switch (record->Type) {
    case 32:
    case 40:
    case 46:
    case 47:
    case 48:
    case 52:
    case 59:
        return 1;
    case 50:
    case 51:
    case 73:
        return -1;
    default:
        return 0;
    }
}

namespace {

// The map holds the pointers returned by pData, not copies of the blocks, so the header entries
// must outlive the groups. Repeated ids are appended in list order.
template <class Take>
HdrRecordGroups Group(const CHdrList* header, Take take)
{
    HdrRecordGroups groups;
    if (header == nullptr) {
        return groups;
    }
    // The loop has no step of its own because GetNextEntry moves the position on.
    for (POSITION position = header->GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = header->GetNextEntry(position);
        if (take(entry->RecId)) {
            groups[entry->RecId].push_back(entry->pData());
        }
    }
    return groups;
}

} // namespace

HdrRecordGroups GroupHeaderRecordsById(const CHdrList* header)
{
    return Group(header, [](int) { return true; });
}

HdrRecordGroups GroupGeodeticHeaderRecords(const CHdrList* header)
{
    return Group(header, [](int id) { return IsGeodeticHeaderRecord(id) != 0; });
}

int GetObjectIdOfSystem(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes)
{
    if (system == nullptr || observations == nullptr || nodes == nullptr) {
        return -1;
    }
    for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = observations->GetNextRecord(position);
        if (obs->SystemId != system->Id) {
            continue;
        }
        // An observation whose first node is missing does not end the search; the next observation
        // of the same system is tried. Only Node1 is looked up.
        if (const sNodeDef* node = nodes->Find(obs->Node1)) {
            return node->ObjectId;
        }
    }
    return 0;
}

void SetVerticalReferenceFromCode(sVerticalReference* reference, int number, int packedCode, double value1,
                                  double value2)
{
    if (reference == nullptr) {
        return;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(reference);
    // The first 8 bytes are spared, so they keep their old content except where an assignment
    // below writes to them.
    std::memset(bytes + 8, 0, sizeof *reference - 8);
    reference->Number = number;
    reference->GeoidNumber = number;
    reference->VomNumber = number;
    reference->GeoidCode = GetGeoidCode(packedCode);
    reference->VomCode = GetVomCode(packedCode);
    reference->FirstValue = value1;
    reference->SecondValue = value2;
    // A geoid code of 0 or less drops the offset model and the first value but keeps the second.
    // Both numbers become the size of code plus number: code -3 with number 1 gives 2.
    if (reference->GeoidCode <= 0) {
        reference->VomCode = kVomNone;
        reference->FirstValue = 0.0;
        // The sum is formed in 64 bits because two large negative values would overflow an int;
        // the cap then keeps the result within int range.
        const long long sum = static_cast<long long>(reference->GeoidCode) + number;
        const int magnitude = static_cast<int>(std::min<long long>(sum < 0 ? -sum : sum, INT32_MAX));
        reference->GeoidNumber = magnitude;
        reference->VomNumber = magnitude;
    } else if (reference->GeoidCode == 1) {
        // Code 1 keeps the caller's number for the geoid, and for the offset model too unless its
        // code is 1001 or more. Higher geoid codes set both numbers to -2.
        if (reference->VomCode >= 1001) {
            reference->VomNumber = -2;
        }
    } else {
        reference->GeoidNumber = -2;
        reference->VomNumber = -2;
    }
}

int ClassifyVerticalReference(const sVerticalReference* reference, int recordId)
{
    if (reference == nullptr) {
        return -1;
    }
    const bool chartRecord = recordId == 204;
    // This test comes first, so a non-zero first value wins even when the geoid is predefined as
    // well. A result of 0 means a predefined geoid for record 204 but no match for other records,
    // so it can only be read together with recordId.
    if (reference->FirstValue != 0.0 || IsPredefinedVomCode(reference->VomCode)) {
        return chartRecord ? 5 : 2;
    }
    if (IsPredefinedGeoidCode(reference->GeoidCode)) {
        return chartRecord ? 0 : 1;
    }
    return chartRecord ? 4 : 0;
}

namespace {

sTimeValue TimeAt(const void* record, std::size_t offset)
{
    sTimeValue value{};
    // Copying the bytes avoids any alignment demand on the record.
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

bool Before(const sTimeValue& a, const sTimeValue& b)
{
    // Seconds decide only within the same day: day 10 at 86000 comes before day 11 at 5.
    return a.day != b.day ? a.day < b.day : a.seconds < b.seconds;
}

float FloatAt(const void* record, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

} // namespace

int IsTimeBetween(const void* record)
{
    if (record == nullptr) {
        return 0;
    }
    const sTimeValue start = TimeAt(record, 0);
    const sTimeValue end = TimeAt(record, 32);
    const sTimeValue time = TimeAt(record, 56);
    if (start.day == 0 || end.day == 0 || time.day == 0) {
        return 0;
    }
    // Both comparisons are strict, so a time equal to the start or the end gives 0.
    return Before(start, time) && Before(time, end) ? 1 : 0;
}

int ValueOrZero(const std::int32_t* value)
{
    // Only -1 is treated as unset; other negative values, such as -2, are returned unchanged.
    if (value == nullptr || *value == -1) {
        return 0;
    }
    return *value;
}

int AreThreeFloatsZero(const void* record)
{
    if (record == nullptr) {
        return 0;
    }
    return FloatAt(record, 32) == 0.0f && FloatAt(record, 36) == 0.0f && FloatAt(record, 40) == 0.0f ? 1 : 0;
}

// Not the plain opposite of AreThreeFloatsZero, because null answers 0 to both. One non-zero float
// is enough for 1.
int AreThreeFloatsSet(const void* record)
{
    if (record == nullptr) {
        return 0;
    }
    return FloatAt(record, 32) == 0.0f && FloatAt(record, 36) == 0.0f && FloatAt(record, 40) == 0.0f ? 0 : 1;
}
