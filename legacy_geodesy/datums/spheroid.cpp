// CSpheroid: construction in the survey unit, the figure tests against the
// well-known ellipsoids, the radii of curvature and the conversions between
// geographic and geocentric coordinates (Greenwich, no datum grid).
#include "legacy_geodesy/datums/spheroid.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/longitude_window.h"
#include "legacy_geodesy/engine/setup_records.h"
#include "platform/suite/unit_library.h"
#include "survey_config/types/ellipsoid_tests.h"

namespace {

// The current survey unit's metres per unit, 1.0 when the library has none.
double CurrentUnitFactor()
{
    const double c = GetConvToMeters();
    // The four-argument constructor divides by this result, so a reported 0 must become 1.0 first.
    return c == 0.0 ? 1.0 : c;
}

// The ellipsoid name of a datum entry: at most 20 characters of its 21-byte
// field, up to the first NUL, trailing white space removed (but never the
// first character).
std::string EntryEllipsoidName(const sDatumEntry& entry)
{
    const char* field = reinterpret_cast<const char*>(entry.Bytes + kDatumEntryEllipsoidName);
    std::size_t length = 0;
    // The limit of 20 characters keeps the scan inside the field even when it holds no NUL.
    while (length < kDatumEntryEllipsoidNameSize - 1 && field[length] != '\0')
        ++length;
    // Stopping at length 1 means a field of blanks yields one blank; an empty field yields an
    // empty string, which still counts as a name. The cast is needed because std::isspace is
    // undefined for negative char values.
    while (length > 1 && std::isspace(static_cast<unsigned char>(field[length - 1])))
        --length;
    return std::string(field, length);
}

}  // namespace

CSpheroid::CSpheroid(const char* name, double a, double b, double unitFactor)
{
    SetName(name);
    const double c = CurrentUnitFactor();
    // For axes in metres (unitFactor 1.0) and a survey unit of 0.3048, the scale is 1 / 0.3048, so
    // a = 6378137 is stored as about 20925646.33.
    const double scale = CompareConvToMeters(c, unitFactor) ? 1.0 : unitFactor / c;
    SetAxes(a * scale, b * scale);
    f_ = 1.0 - b_ / a_;
    unitFactor_ = c;
}

CSpheroid::CSpheroid(const char* name, double a, double /*b*/, double invF, double unitFactor, double targetFactor)
{
    SetName(name);
    double target = targetFactor == 0.0 ? GetConvToMeters() : targetFactor;
    const double scale = CompareConvToMeters(target, unitFactor) ? 1.0 : unitFactor / target;
    a *= scale;
    // Zero stands for a sphere and must be caught before the reciprocal. Equal axes make both
    // eccentricities 0, so IsValid rejects the result.
    if (invF == 0.0) {
        f_ = 0.0;
        SetAxes(a, a);
    } else {
        // The flattening is a pure ratio and needs no unit scaling. With a = 6378137 and invF =
        // 298.257223563, f is about 0.00335281 and b about 6356752.314.
        f_ = 1.0 / invF;
        SetAxes(a, (1.0 - f_) * a);
    }
    unitFactor_ = target == 0.0 ? 1.0 : target;
}

// The 0.0 passed for b is ignored, and the final 0.0 selects the current survey unit as target.
// The temporary name string lives until the delegated constructor has copied it.
CSpheroid::CSpheroid(const sDatumEntry& entry)
    : CSpheroid(EntryEllipsoidName(entry).c_str(), ReadRecordField<double>(entry.Bytes, kDatumEntrySemiMajorAxis), 0.0,
                ReadRecordField<double>(entry.Bytes, kDatumEntryInverseFlattening),
                ReadRecordField<double>(entry.Bytes, kDatumEntryAxisUnitFactor), 0.0)
{
}

CSpheroid::CSpheroid(const CSpheroid& other) { Assign(other); }

CSpheroid& CSpheroid::operator=(const CSpheroid& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CSpheroid::~CSpheroid() = default;

// Both the copy constructor and the assignment operator rely on this list, so a new member must be
// added here or copies will silently lose it.
void CSpheroid::Assign(const CSpheroid& other)
{
    // Members are copied one by one; on itself every copy is a no-op and the
    // shared grid and meridian keep their owners.
    a_ = other.a_;
    b_ = other.b_;
    e2_ = other.e2_;
    ep2_ = other.ep2_;
    f_ = other.f_;
    unitFactor_ = other.unitFactor_;
    if (this != &other) {
        name_ = other.name_;
        hasName_ = other.hasName_;
        datumGrid_ = other.datumGrid_;
        primeMeridian_ = other.primeMeridian_;
    }
}

void CSpheroid::SetName(const char* name)
{
    // The flag keeps null apart from an empty name: GetName returns null for the first and "" for
    // the second.
    hasName_ = name != nullptr;
    name_ = name != nullptr ? name : "";
}

// Keeps the eccentricities in step with the axes. It leaves f_ alone, so each constructor sets
// that itself; both axes must be non-zero.
void CSpheroid::SetAxes(double a, double b)
{
    a_ = a;
    b_ = b;
    e2_ = (a * a - b * b) / (a * a);
    ep2_ = (a * a - b * b) / (b * b);
}

std::ostream& CSpheroid::Print(std::ostream& out) const
{
    out << "Datum ellipsoid: " << (hasName_ ? name_.c_str() : "") << "\n";
    out << "Semi-major axis: " << a_ << "\n";
    out << "Semi-minor axis: " << b_ << "\n";
    return out;
}

bool CSpheroid::IsValid() const
{
    bool valid = true;
    // Records the failure without returning, so one call reports every failed check.
    auto fail = [&valid](const char* text) {
        std::fputs(text, stdout);
        valid = false;
    };
    if (!hasName_)
        fail("Invalid Name\n");
    // The negated comparison also catches NaN, which a test for a_ <= 0.0 would let through.
    if (!(a_ > 0.0))
        fail("Invalid SemiMajor Axis\n");
    if (!(b_ > 0.0))
        fail("Invalid SemiMinor Axis\n");
    if (!(e2_ > 0.0))
        fail("Invalid First Eccentricity\n");
    if (!(ep2_ > 0.0))
        fail("Invalid Second Eccentricity\n");
    std::fflush(stdout);
    return valid;
}

// ---- Figure tests ---------------------------------------------------------

int CSpheroid::CompareFigure(double aRef, double invFRef, const char* first, const char* second) const
{
    const std::string name = hasName_ ? name_ : std::string();
    // The references are in metres, so the axis is converted back: 20925646.33 units of 0.3048
    // give 6378137 again.
    return CompareEllipsoids(a_ * unitFactor_, GetInverseFlattening(), name, name, aRef, invFRef, first, second);
}

// The WGS84 and GRS80 inverse flattenings differ by only about 5e-9 relative, far inside the 1e-6
// tolerance, so one figure matches both tests and only the name separates result 2 from 1. The -1
// result is non-zero too, so callers must compare values, not test for truth.
int CSpheroid::IsWGS84() const { return CompareFigure(6378137.0, 298.257223563, "WGS", "84"); }
int CSpheroid::IsGRS80() const { return CompareFigure(6378137.0, 298.257222101, "GRS", "80"); }
// The name words tested remain "GRS" and "80", so a matching figure named "NAD83" gets 1, not 2.
int CSpheroid::IsNAD83() const { return IsGRS80(); }
int CSpheroid::IsETRS89() const { return IsGRS80(); }
int CSpheroid::IsInternational1924() const { return CompareFigure(6378388.0, 297.0, "Int", "1924"); }
int CSpheroid::IsClarke1866() const { return CompareFigure(6378206.4, 294.9786982139, "Clarke", "1866"); }
int CSpheroid::IsBessel1841() const { return CompareFigure(6377397.155, 299.1528128, "Bessel", "1841"); }
int CSpheroid::IsAiry1830() const { return CompareFigure(6377563.396, 299.3249646, "Airy", "1830"); }
// Shares its flattening with Airy 1830; the 223 m difference in a, about 3.5e-5 relative, tells
// them apart.
int CSpheroid::IsAiry1849() const { return CompareFigure(6377340.189, 299.3249646, "Airy", "1849"); }

// ---- Radii ----------------------------------------------------------------

double CSpheroid::GetMeridianRadius(double sinPhi) const
{
    return a_ * (1.0 - e2_) / std::pow(1.0 - e2_ * sinPhi * sinPhi, 1.5);
}

double CSpheroid::GetNormalRadius(double sinPhi) const { return a_ / std::sqrt(1.0 - e2_ * sinPhi * sinPhi); }

// Takes the sine while GetV takes the cosine; swapping them still gives a plausible number. The
// two are related by V = W · a / b.
double CSpheroid::GetW(double sinPhi) const { return std::sqrt(1.0 - e2_ * sinPhi * sinPhi); }

double CSpheroid::GetV(double cosPhi) const { return std::sqrt(1.0 + ep2_ * cosPhi * cosPhi); }

// ---- Conversions ----------------------------------------------------------

void CSpheroid::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) const
{
    const double phi = in.GetLatitude();
    // The sum needs no folding because it only enters sine and cosine.
    const double lambda = in.GetLongitude() + (primeMeridian_ ? primeMeridian_->m_dLongitude : 0.0);
    const double h = in.GetHeight();
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double n = a_ / std::sqrt(1.0 - e2_ * sinPhi * sinPhi);
    out.SetX((n + h) * cosPhi * std::cos(lambda));
    out.SetY((n + h) * cosPhi * std::sin(lambda));
    // The factor 1 - e2 accounts for the normal missing the centre of the ellipsoid. At the pole
    // with h = 0, n is a²/b and Z comes out as b.
    out.SetZ(((1.0 - e2_) * n + h) * sinPhi);
    // The point keeps a plain pointer it does not own, so this spheroid must outlive its use
    // there.
    out.SetDatum(const_cast<CSpheroid*>(this));
}

void CSpheroid::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) const
{
    constexpr int kMaxIterations = 50;
    constexpr double kLatitudeStep = 2e-11;
    constexpr double kHeightStep = 1e-4;
    constexpr double kPolarAxis = 0.001;

    const double x = in.GetX();
    const double y = in.GetY();
    const double z = in.GetZ();
    const double p2 = x * x + y * y;
    out.SetDatum(const_cast<CSpheroid*>(this));

    // Handled apart because z / p below would divide by zero on the axis. The test is on the
    // squared distance, so it covers points nearer than about 0.032 units. Longitude is undefined
    // there and set to 0, without the prime meridian.
    if (p2 < kPolarAxis) {
        if (z > kPolarAxis) {
            out.SetLatitude(M_PI / 2.0);
            out.SetLongitude(0.0);
            out.SetHeight(std::fabs(z) - b_);
        } else if (z < -kPolarAxis) {
            out.SetLatitude(-M_PI / 2.0);
            out.SetLongitude(0.0);
            out.SetHeight(std::fabs(z) - b_);
        } else {
            out.SetLatitude(0.0);
            out.SetLongitude(0.0);
            out.SetHeight(-a_);
        }
        return;
    }

    const double r = std::sqrt(z * z + p2);
    double h = r - a_;
    out.SetLongitude(std::atan2(y, x));
    const double p = std::sqrt(p2);
    const double t = z / p;
    // The starting latitude approximates n / (h + n) by a / r; the loop then refines latitude and
    // height together.
    double phi = std::atan(t / (1.0 - e2_ * a_ / r));
    for (int i = 0; i < kMaxIterations; ++i) {
        const double previousPhi = phi;
        const double previousH = h;
        const double sinPhi = std::sin(phi);
        const double n = a_ / std::sqrt(1.0 - e2_ * sinPhi * sinPhi);
        // Height comes from the previous latitude, and the next latitude from this new height, so
        // the order of these two steps matters.
        h = p / std::cos(phi) - n;
        phi = std::atan(t / (1.0 - e2_ * n / (h + n)));
        // Both values must settle; the height limit is in the spheroid's own unit. If 50 steps run
        // out, the last values are stored without any signal.
        if (std::fabs(phi - previousPhi) < kLatitudeStep && std::fabs(h - previousH) < kHeightStep)
            break;
    }
    out.SetLatitude(phi);
    out.SetHeight(h);
    // Done last, on the Greenwich longitude stored above. For -3.1 and a meridian at 0.2, the
    // difference -3.3 is folded to about 2.983.
    if (primeMeridian_)
        out.SetLongitude(out.GetLongitude() - primeMeridian_->m_dLongitude);
}

void CSpheroid::ApplyDatumGrid(CGeographicPoint& point, int forward) const
{
    if (datumGrid_ && datumGrid_->GetKind() == 3)
        ApplyDatumGridAnyKind(point, forward);
}

void CSpheroid::ApplyDatumGridAnyKind(CGeographicPoint& point, int forward) const
{
    if (!datumGrid_)
        return;
    double latitude = point.GetLatitude();
    double longitude = point.GetLongitude();
    if (forward != 0)
        datumGrid_->Forward(latitude, longitude);
    else
        datumGrid_->Inverse(latitude, longitude);
    // Latitude is stored as it comes, while SetLongitude folds its value and keeps the earlier
    // longitude if the new one lies beyond ±3π.
    point.SetLatitude(latitude);
    point.SetLongitude(longitude);
}

// The geocentric conversions already account for the meridian, so adding it here before
// GeographicToCartesian would count it twice.
void CSpheroid::ApplyPrimeMeridian(CGeographicPoint& point, int add) const
{
    if (!primeMeridian_)
        return;
    double longitude = point.GetLongitude();
    if (add != 0)
        primeMeridian_->AddLongitude(longitude);
    else
        primeMeridian_->SubtractLongitude(longitude);
    point.SetLongitude(longitude);
}
