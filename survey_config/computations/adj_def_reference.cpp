// The reference position that every computation of a survey carries: read
// from one computation, stored in all of them, and turned into latitude and
// longitude.
#include <cmath>
#include <numbers>

#include "survey_config/computations/adj_def_list.h"

namespace {

// A reference position not yet set takes this code and kind.
constexpr std::uint8_t kFirstCode = 25;
// X holds the latitude and Y the longitude, both in degrees.
constexpr std::uint8_t kKindLatLong = 0;
// X, Y and Z are earth-centred Cartesian coordinates.
constexpr std::uint8_t kKindEcef = 2;
// (1 - e^2) of the ellipsoid by which an ECEF position is turned into a
// geodetic latitude on the surface.
constexpr double kOneMinusE2 = 0.99330562000986;

// Fills in only the code and kind of a reference not marked present; its coordinates and datum
// stay as they are.
void DefaultPresent(sAdjustReference& reference)
{
    if (reference.Present == 0) {
        reference.Present = 1;
        reference.Code = kFirstCode;
        reference.Kind = kKindEcef;
    }
}

void Store(sAdjustReference& reference, const double xyz[3], int datum, int kind, int code)
{
    reference.X = xyz[0];
    reference.Y = xyz[1];
    reference.Z = xyz[2];
    reference.DatumCode = datum;
    // Kind and code are narrowed to one byte, so values outside 0 to 255 would wrap.
    reference.Kind = static_cast<std::uint8_t>(kind);
    reference.Code = static_cast<std::uint8_t>(code);
    reference.Present = 1;
}

// Z and the Present mark play no part: a reference with X and Y both 0 counts as having no
// position.
bool HasPosition(const sAdjustReference& reference) { return reference.X != 0.0 || reference.Y != 0.0; }

} // namespace

// Not a pure read: a reference not yet present gets its defaults written into the setup first.
// Each output may be null.
void CAdjustDef::GetReferencePosition(double xyz[3], int* datum, int* kind, int* code)
{
    sAdjustReference& reference = setup_.Reference;
    DefaultPresent(reference);
    if (xyz != nullptr) {
        xyz[0] = reference.X;
        xyz[1] = reference.Y;
        xyz[2] = reference.Z;
    }
    if (datum != nullptr) {
        *datum = reference.DatumCode;
    }
    if (kind != nullptr) {
        *kind = reference.Kind;
    }
    if (code != nullptr) {
        *code = reference.Code;
    }
}

// Prefers the first computation with a position and otherwise falls back to the last one in the
// list, so only an empty list gives null.
CAdjustDef* CAdjDefList::ReferenceSource() const
{
    CAdjustDef* last = nullptr;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        last = GetNextDef(position);
        if (HasPosition(last->Setup().Reference)) {
            return last;
        }
    }
    return last;
}

// Overwrites every computation, which keeps them all on one reference. The array must hold three
// values; it is not checked for null.
void CAdjDefList::SetReferencePosition(const double xyz[3], int datum, int kind, int code)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        Store(GetNextDef(position)->Setup().Reference, xyz, datum, kind, code);
    }
}

bool CAdjDefList::SetReferencePositionFrom(const CAdjustDef* source)
{
    if (IsEmpty()) {
        return false;
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    int datum = -1;
    int kind = kKindEcef;
    int code = kFirstCode;
    const CAdjustDef* from = source != nullptr ? source : ReferenceSource();
    if (from != nullptr) {
        // Works on a copy, so the defaults are applied without touching the source, which is const
        // here and may lie outside this list.
        sAdjustReference reference = from->Setup().Reference;
        DefaultPresent(reference);
        xyz[0] = reference.X;
        xyz[1] = reference.Y;
        xyz[2] = reference.Z;
        datum = reference.DatumCode;
        kind = reference.Kind;
        code = reference.Code;
    }
    SetReferencePosition(xyz, datum, kind, code);
    return true;
}

bool CAdjDefList::SetReferencePositionAll(const double xyz[3], int datum, int kind, int code)
{
    if (IsEmpty()) {
        return false;
    }
    SetReferencePosition(xyz, datum, kind, code);
    return true;
}

// Returns 0 and leaves the outputs untouched when the list is empty. Although const, it can write
// defaults into the chosen computation.
int CAdjDefList::GetReferencePosition(double xyz[3], int* datum, int* kind, int* code) const
{
    CAdjustDef* source = ReferenceSource();
    if (source == nullptr) {
        return 0;
    }
    source->GetReferencePosition(xyz, datum, kind, code);
    return 1;
}

// Uses the first computation with a position and stops there. Without one, or with a kind other
// than the two handled, both results are 0.
void CAdjDefList::GetReferenceLatLong(double* latitude, double* longitude, bool radians) const
{
    double lat = 0.0;
    double lon = 0.0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sAdjustReference& reference = GetNextDef(position)->Setup().Reference;
        if (!HasPosition(reference)) {
            continue;
        }
        if (reference.Kind == kKindLatLong) {
            // Stored degrees are scaled only when radians are wanted: 180 becomes pi.
            const double scale = radians ? std::numbers::pi / 180.0 : 1.0;
            lat = reference.X * scale;
            lon = reference.Y * scale;
        } else if (reference.Kind == kKindEcef) {
            const double scale = radians ? 1.0 : 180.0 / std::numbers::pi;
            // For a point on the ellipsoid's surface, the tangent of the latitude is Z over the
            // distance from the axis times (1 - e^2). Both angles come out of atan2 in radians, so
            // here it is the degrees that need scaling. With X = 0, Z = 0 and a positive Y, the
            // result is latitude 0 and longitude 90.
            lat = std::atan2(reference.Z, std::hypot(reference.X, reference.Y) * kOneMinusE2) * scale;
            lon = std::atan2(reference.Y, reference.X) * scale;
        }
        break;
    }
    if (latitude != nullptr) {
        *latitude = lat;
    }
    if (longitude != nullptr) {
        *longitude = lon;
    }
}
