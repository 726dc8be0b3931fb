// The datum-ellipsoid tests: the axis in metres (stored axis times the
// record's unit factor) and the inverse flattening against constants within a
// relative 1e-6, then the names. Fields are read through a bounded view of
// the record, never past its 72 bytes.
#include "survey_config/types/ellipsoid_tests.h"

#include <cmath>
#include <cstring>

#include "foundation/text/string_compare.h"
#include "survey_config/lists/bounded_bytes.h"

namespace {

constexpr std::size_t kDatumNameOffset = 4;
constexpr std::size_t kDatumNameWidth = 19;
constexpr std::size_t kEllipsoidNameOffset = 23;
constexpr std::size_t kEllipsoidNameWidth = 21;  // bytes 44..47 are not the name's
constexpr std::size_t kAxisOffset = 48;
constexpr std::size_t kUnitOffset = 56;
constexpr std::size_t kInverseFlatteningOffset = 64;

constexpr double kGrs80A = 6378137.0;
constexpr double kWgs84Rf = 298.257223563;
constexpr double kGrs80Rf = 298.257222101;
constexpr double kTolerance = 1e-6;

struct Ellipsoid {
    std::string datum;
    std::string ellipsoid;
    double storedAxis = 0;
    double unit = 0;
    double rf = 0;
    double AxisInMetres() const { return storedAxis * unit; }
};

Ellipsoid Read(const void* rec)
{
    const Zav::BoundedBytes view(rec, kDatumEllipsoidSize);
    Ellipsoid e;
    e.datum = view.ReadText(kDatumNameOffset, kDatumNameWidth);
    e.ellipsoid = view.ReadText(kEllipsoidNameOffset, kEllipsoidNameWidth);
    e.storedAxis = view.ReadOr<double>(kAxisOffset, 0.0);
    e.unit = view.ReadOr<double>(kUnitOffset, 0.0);
    e.rf = view.ReadOr<double>(kInverseFlatteningOffset, 0.0);
    return e;
}

// An axis differs from its reference when |x - ref| / ref > 1e-6 (NaN counts
// as differing).
bool Differs(double x, double ref) { return !(std::fabs(x - ref) / ref <= kTolerance); }
// An inverse flattening differs when |x - ref| > 1e-6. A relative 1e-6 would
// make WGS 84 (298.257223563) and GRS 80 (298.257222101) the same ellipsoid:
// they differ by 1.46e-6, only 4.9e-9 of the value.
bool FlatteningDiffers(double x, double ref) { return !(std::fabs(x - ref) <= kTolerance); }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool HasAxes(const Ellipsoid& e, double a, double rf)
{
    return !Differs(e.AxisInMetres(), a) && !FlatteningDiffers(e.rf, rf);
}

bool InRange(double x, double low, double high) { return x >= low && x <= high; }

// The GRS 80 tests share all but the datum-name rule.
int TestGrs80Family(const void* rec, bool itrf)
{
    if (rec == nullptr) {
        return -1;
    }
    const Ellipsoid e = Read(rec);
    if (!HasAxes(e, kGrs80A, kGrs80Rf)) {
        return 0;
    }
    const bool grsName = StartsWith(e.ellipsoid, "GRS") && Contains(e.ellipsoid, "80");
    return grsName && StartsWith(e.datum, "ITRF") == itrf ? 2 : 1;
}

} // namespace

bool IsEllipsoidAxisInMetres(const void* rec, bool narrow)
{
    if (rec == nullptr) {
        return false;
    }
    const double axis = Read(rec).storedAxis;
    return narrow ? InRange(axis, 6370000.0, 6380000.0) : InRange(axis, 6300000.0, 6400000.0);
}

bool NormalizeDatumAxisUnit(void* rec)
{
    if (rec == nullptr) {
        return false;
    }
    const Ellipsoid e = Read(rec);
    if (e.unit != 1.0 && InRange(e.storedAxis, 6300000.0, 6400000.0)) {
        const double one = 1.0;
        std::memcpy(static_cast<unsigned char*>(rec) + kUnitOffset, &one, sizeof one);
    }
    return true;
}

bool SameEllipsoidAxes(const void* r1, const void* r2)
{
    if (r1 == nullptr || r2 == nullptr) {
        return false;
    }
    const Ellipsoid a = Read(r1);
    const Ellipsoid b = Read(r2);
    return !Differs(a.AxisInMetres(), b.AxisInMetres()) && !FlatteningDiffers(a.rf, b.rf);
}

bool SameDatumEllipsoid(const void* r1, const void* r2)
{
    if (!SameEllipsoidAxes(r1, r2)) {
        return false;
    }
    const Ellipsoid a = Read(r1);
    const Ellipsoid b = Read(r2);
    return a.ellipsoid == b.ellipsoid && a.datum == b.datum;
}

int TestWgs84Datum(const void* rec)
{
    if (rec == nullptr) {
        return -1;
    }
    const Ellipsoid e = Read(rec);
    if (!HasAxes(e, kGrs80A, kWgs84Rf)) {
        return 0;
    }
    return StartsWith(e.ellipsoid, "WGS") && Contains(e.ellipsoid, "84") && StartsWith(e.datum, "WGS") ? 2 : 1;
}

int TestGrs80Datum(const void* rec) { return TestGrs80Family(rec, false); }

int TestItrfDatum(const void* rec) { return TestGrs80Family(rec, true); }

int TestItrfRealisation(const void* rec, std::string text)
{
    if (rec == nullptr) {
        return -1;
    }
    const Ellipsoid e = Read(rec);
    if (!HasAxes(e, kGrs80A, kGrs80Rf) || !StartsWith(e.datum, "ITRF")) {
        return 0;
    }
    return Contains(e.datum, str_right(text, 2)) ? 2 : 1;
}

int CompareEllipsoids(double a, double rf, std::string name, std::string text, double refA, double refRf,
                      std::string refPrefix, std::string refText)
{
    if (a == 0.0 || rf == 0.0 || refA == 0.0 || refRf == 0.0) {
        return -1;
    }
    if (Differs(a, refA) || FlatteningDiffers(rf, refRf)) {
        return 0;
    }
    if (name.compare(0, refPrefix.size(), refPrefix) != 0) {
        return 1;
    }
    return Contains(text, refText) ? 2 : 1;
}
