// Position record defaults, GNSS references and derived accuracy.
#include "survey_config/records/position_records.h"

#include <cmath>
#include <cstring>

#include "survey_config/lists/bounded_bytes.h"
#include "survey_config/types/height_models.h"

namespace {

// Prepares live position records and fills in what they lack. A record starts from defaults, may
// take its references from a GNSS header, and later has its accuracy and quality fields derived
// from whichever of them were supplied. The steps depend on unset marks: -1 for ids and quality
// types, 0 or less for deviations and the ellipse. Initialisation therefore has to come before the
// header is applied, and clearing before new values are written.
constexpr std::size_t kGnssHeaderSize = 712;

void ZeroAccuracy(sPositionRecord* r)
{
    r->Carried168 = 0.0f;
    r->StdDevX = 0.0f;
    r->StdDevY = 0.0f;
    r->StdDevZ = 0.0f;
    r->EllipseMajor = 0.0f;
    r->EllipseMinor = 0.0f;
    r->EllipseOrientation = 0.0f;
    r->StdDevOverall = 0.0f;
}

} // namespace

bool InitPositionRecord(sPositionRecord* record, const void* gnssHeader)
{
    if (record == nullptr) {
        return false;
    }
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    // Zero would be a real statement in these fields: a first reference id of 0 means degrees, and
    // a third of 0 means that a height is given. Hence -1, set after the clearing.
    record->ObsId1 = record->ObsId2 = record->ObsId3 = -1;
    record->RefId1 = record->RefId2 = record->RefId3 = -1;
    record->HeightReferenceKind = -1;
    for (int i = 0; i < 6; ++i) {
        record->QualityTypes[i] = -1;
    }
    if (gnssHeader == nullptr) {
        return true;
    }
    return ApplyGnssHeaderToPositionRecord(record, gnssHeader);
}

bool ApplyGnssHeaderToPositionRecord(sPositionRecord* record, const void* gnssHeader)
{
    if (record == nullptr || gnssHeader == nullptr) {
        return false;
    }
    const Zav::BoundedBytes h(gnssHeader, kGnssHeaderSize);
    if (h.ReadOr<std::int32_t>(12, 0) < 1) {
        return false;
    }
    // A reference id that is already set wins over the header, even when it is 0. The second id
    // below works the other way round: a header value other than -1 replaces it.
    if (record->RefId1 == -1) {
        record->RefId1 = h.ReadOr<std::int32_t>(28, 0);
    }
    if (record->RefId3 == -1) {
        record->RefId3 = h.ReadOr<std::int32_t>(24, 0);
    }
    const std::int32_t vertical = h.ReadOr<std::int32_t>(32, -1);
    if (vertical != -1) {
        record->RefId2 = vertical;
    }
    // The offset model is tested first and so takes precedence when a geoid is present as well.
    // The kind is rewritten on each successful call, whatever it was before.
    if (h.ReadOr<double>(584, 0.0) != 0.0 || IsPredefinedVomCode(h.ReadOr<std::int32_t>(312, 0))) {
        record->HeightReferenceKind = 2;
    } else if (IsPredefinedGeoidCode(h.ReadOr<std::int32_t>(40, 0))) {
        record->HeightReferenceKind = 1;
    } else {
        record->HeightReferenceKind = 0;
    }
    return true;
}

void ClearPositionAccuracy(sPositionRecord* record)
{
    if (record != nullptr) {
        ZeroAccuracy(record);
    }
}

void ClearPositionSatellites(sPositionRecord* record)
{
    if (record == nullptr) {
        return;
    }
    record->SatelliteCount = 0;
    for (int i = 0; i < 12; ++i) {
        record->Satellites[i] = 0;
    }
}

void ResetPositionQualityValues(sPositionRecord* record)
{
    if (record == nullptr) {
        return;
    }
    for (int i = 0; i < 6; ++i) {
        record->QualityTypes[i] = -1;
        record->QualityValues[i] = 0.0f;
    }
}

// CorrectionAge and FurtherSatellites are not touched; a caller that needs them empty has to clear
// them itself.
void ClearPositionQuality(sPositionRecord* record)
{
    ClearPositionAccuracy(record);
    ClearPositionSatellites(record);
    ResetPositionQualityValues(record);
}

void CompletePositionAccuracy(sPositionRecord* r, bool withEllipse)
{
    if (r == nullptr) {
        return;
    }
    const float sx = r->StdDevX;
    const float sy = r->StdDevY;
    const float sz = r->StdDevZ;
    const float s = r->StdDevOverall;
    // Both horizontal deviations must be given. If just one is, the later branches may replace
    // both. Deviations 3, 4 and 12 give an overall value of 13.
    if (sx > 0.0f && sy > 0.0f) {
        if (s <= 0.0f) {
            r->StdDevOverall = std::sqrt(sx * sx + sy * sy + sz * sz);
        }
        if (withEllipse && r->EllipseMajor <= 0.0f) {
            // No correlation between x and y is known, so the ellipse lies along the axes, and the
            // orientation only tells whether x (0) or y (90) is the longer one.
            if (sx >= sy) {
                r->EllipseMajor = sx;
                r->EllipseMinor = sy;
                r->EllipseOrientation = 0.0f;
            } else {
                r->EllipseMajor = sy;
                r->EllipseMinor = sx;
                r->EllipseOrientation = 90.0f;
            }
        }
    } else if (s > 0.0f) {
        float h = 0.0f;
        // A total cannot be smaller than its vertical part, so such a value is taken as purely
        // horizontal and the total is recomputed: 3 with a vertical 4 becomes 5, and x and y are
        // each about 2.12. Otherwise the vertical share is taken out: 5 with a vertical 3 leaves
        // 16, so about 2.83 each.
        if (s <= sz) {
            h = s * s;
            r->StdDevOverall = std::sqrt(sz * sz + s * s);
        } else {
            h = s * s - sz * sz;
        }
        r->StdDevX = r->StdDevY = std::sqrt(h / 2.0f);
        if (withEllipse && r->EllipseMajor <= 0.0f) {
            r->EllipseMajor = r->EllipseMinor = r->StdDevX;
            r->EllipseOrientation = 0.0f;
        }
    } else if (r->EllipseMajor > 0.0f) {
        // Uses the major axis for both directions, which does not understate either: a major axis
        // of 2 with a vertical deviation of 1 gives 2, 2 and an overall 3.
        const float a = r->EllipseMajor;
        r->StdDevX = r->StdDevY = a;
        r->StdDevOverall = std::sqrt(2.0f * a * a + sz * sz);
    }
}

void CompletePositionQuality(sPositionRecord* record, bool withEllipse)
{
    if (record == nullptr) {
        return;
    }
    CompletePositionAccuracy(record, withEllipse);
    if (record->SatelliteCount == 0) {
        int count = 0;
        // Counts past gaps, while GetPositionSatelliteCount stops at the first one: the list 5, 0,
        // 7 yields 2 here and 1 there.
        for (int i = 0; i < 12; ++i) {
            count += record->Satellites[i] > 0 ? 1 : 0;
        }
        record->SatelliteCount = count;
    }
    // A first pair of (0, 0) is taken as the sign of a list that was only zero-filled, so all six
    // pairs are reset, including later ones that hold values.
    if (record->QualityTypes[0] == 0 && record->QualityValues[0] == 0.0f) {
        ResetPositionQualityValues(record);
    }
}

int GetPositionSatelliteCount(const sPositionRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    if (record->SatelliteCount > 0) {
        return record->SatelliteCount;
    }
    int count = 0;
    while (count < 12 && record->Satellites[count] > 0) {
        ++count;
    }
    return count;
}

float GetPositionQualityValue(const sPositionRecord* record, int type)
{
    if (record == nullptr) {
        return 0.0f;
    }
    for (int i = 0; i < 6; ++i) {
        if (record->QualityTypes[i] == type) {
            return record->QualityValues[i];
        }
    }
    // The same 0 is returned for a missing type and for a stored value of 0; callers cannot tell
    // them apart.
    return 0.0f;
}

float GetPositionCorrectionAge(const sPositionRecord* record)
{
    if (record == nullptr) {
        return 0.0f;
    }
    for (int i = 0; i < 6; ++i) {
        // A pair of type 6 wins even when its value is 0; the separate field counts only when
        // there is no such pair.
        if (record->QualityTypes[i] == 6) {
            return record->QualityValues[i];
        }
    }
    return record->CorrectionAge;
}
