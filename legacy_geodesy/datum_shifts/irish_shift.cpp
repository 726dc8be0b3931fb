// The Irish grid shift: a cubic polynomial in U and V (tenths of a degree
// from 53.5°N 7.7°W) giving the latitude and longitude shifts in arc-seconds.
#include "legacy_geodesy/datum_shifts/irish_shift.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/datum_shifts/geographic_shift_slots.h"

namespace {

// In radians and tested on latitude and longitude separately; on the ground it is about 0.6 mm
// (1e-10 times an earth radius of some 6378 km).
constexpr double kTolerance = 1e-10;

// Rows: the constant, U, U² and U³ terms, each a cubic in V.
constexpr double kIrishLatitudeCoefficients[16] = {0.763,  0.123,  0.183,   -0.374,  -4.487, -0.515, 0.414,   13.11,
                                                   0.215,  -0.57,  5.703,   113.743, -0.265, 2.852,  -61.678, -265.898};
constexpr double kIrishLongitudeCoefficients[16] = {-2.81,  -4.68,   0.17,    2.163,    -0.341, -0.119,  3.913,   18.867,
                                                    1.196,  4.877,   -27.795, -284.294, -0.887, -46.666, -95.377, -853.95};

using legacy_shift_slots::ToCartesian;
using legacy_shift_slots::ToGeographic;

} // namespace

double EvaluatePolynomial3(const double* p, const double* q, const double* c)
{
    auto row = [&](int i) { return c[i] + c[i + 1] * q[0] + c[i + 2] * q[1] + c[i + 3] * q[2]; };
    return (row(0) + row(4) * p[0] + row(8) * p[1] + row(12) * p[2]) / 3600;
}

COSIOSNIShift::COSIOSNIShift()
{
    m_nVariant = 0;
    m_nCoordinateForm = 1;
}

int COSIOSNIShift::Prepare()
{
    // Cleared first so that a repeated call cannot keep a datum that is no longer from or to.
    m_pIrish = nullptr;
    m_pGrs80 = nullptr;
    for (CSpheroid* datum : {m_pFrom, m_pTo}) {
        if (datum == nullptr)
            continue;
        // The two roles are found by figure, so either datum may be the from side. The first match
        // keeps the role, and a datum taken as the Irish one is not tried as GRS 1980.
        if (m_pIrish == nullptr && datum->IsAiry1849() == 2)
            m_pIrish = datum;
        else if (m_pGrs80 == nullptr && datum->IsGRS80() == 2)
            m_pGrs80 = datum;
    }
    if (!IsIdentity())
        m_nVariant = 1;
    // A prepared shift never changes during a conversion.
    if (!m_nInverseValid)
        ComputeInverse();
    // With 0 returned, at least one pointer is null, and the conversions below then leave their
    // output as it was.
    return m_pIrish != nullptr && m_pGrs80 != nullptr ? 1 : 0;
}

void COSIOSNIShift::IrishPolynomial(double& latitude, double& longitude)
{
    // Only the place of evaluation is clamped, which keeps the cubic terms from growing outside
    // the box. Latitude 56 is evaluated at 55.41667, so u is 0.19167 instead of 0.25, and the
    // resulting shift is still added to 56.
    const double phi = std::clamp(latitude / kDegToRad, kSouth, kNorth);
    const double lambda = std::clamp(longitude / kDegToRad, kWest, kEast);
    const double u = 0.1 * (phi - 53.5);
    const double v = 0.1 * (lambda + 7.7);
    const double p[3] = {u, u * u, u * u * u};
    const double q[3] = {v, v * v, v * v * v};
    // EvaluatePolynomial3 gives degrees (arc-seconds / 3600).
    latitude += EvaluatePolynomial3(p, q, kIrishLatitudeCoefficients) * kDegToRad;
    // u and v were fixed before the latitude changed, so both shifts belong to the same starting
    // point.
    longitude += EvaluatePolynomial3(p, q, kIrishLongitudeCoefficients) * kDegToRad;
}

void COSIOSNIShift::ApplyIrishPolynomial(const CGeographicPoint& in, CGeographicPoint& out) const
{
    double phi = in.GetLatitude(), lambda = in.GetLongitude();
    IrishPolynomial(phi, lambda);
    out.SetLatitude(phi);
    out.SetLongitude(lambda);
    out.SetDatum(m_pGrs80);
}

void COSIOSNIShift::InverseIrishPolynomial(const CGeographicPoint& in, CGeographicPoint& out) const
{
    // The target is copied before anything is written, so the input and output may be the same
    // point.
    const double targetPhi = in.GetLatitude(), targetLambda = in.GetLongitude();
    double phi = targetPhi, lambda = targetLambda;
    // Bounded: a NaN never converges.
    for (int step = 0; step < kMaxInverseSteps; ++step) {
        // The target is the first guess, so the first residual is the shift itself. Subtracting
        // the residual again and again converges quickly because the shift hardly changes over so
        // short a distance.
        double p = phi, l = lambda;
        IrishPolynomial(p, l);
        if (std::fabs(p - targetPhi) <= kTolerance && std::fabs(l - targetLambda) <= kTolerance)
            break;
        phi -= p - targetPhi;
        lambda -= l - targetLambda;
    }
    out.SetLatitude(phi);
    out.SetLongitude(lambda);
    out.SetDatum(m_pIrish);
}

void COSIOSNIShift::GeographicToGeographic(const CGeographicPoint& inRef, CGeographicPoint& out)
{
    // Both datums are needed to choose a direction and to label the result, so without them the
    // output is not touched.
    if (m_pIrish == nullptr || m_pGrs80 == nullptr)
        return;
    const CGeographicPoint in(inRef);  // `inRef` may be `out`
    double height = in.GetHeight();
    if (m_nVariant == 1) {
        CCartesianPoint there, shifted;
        ToCartesian(in, there);
        // The qualified call runs the base class's seven-parameter conversion. An unqualified call
        // would reach the override below, which leads back into this method without end.
        CDatumShift::CartesianToCartesian(there, shifted);
        CGeographicPoint result(shifted.GetDatum());
        ToGeographic(shifted, result);
        height = result.GetHeight();
    }
    // An input on anything but the GRS 1980 datum, a missing datum included, takes the forward
    // polynomial.
    if (in.GetDatum() == m_pGrs80)
        InverseIrishPolynomial(in, out);
    else
        ApplyIrishPolynomial(in, out);
    out.SetHeight(height);
    // The finished point is sent back through the seven-parameter part, and half of the height
    // misfit is added. If 100 m became 155 m and comes back as 100.02 m, the result is 155 + (100
    // − 100.02) / 2 = 154.99 m.
    if (m_nVariant == 1) {
        CCartesianPoint there, back;
        ToCartesian(out, there);
        CDatumShift::CartesianToCartesian(there, back);
        CGeographicPoint returned(back.GetDatum());
        ToGeographic(back, returned);
        out.SetHeight(out.GetHeight() + (in.GetHeight() - returned.GetHeight()) / 2);
    }
}

void COSIOSNIShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    // Starting from a copy of the input gives the result a datum and values before the shift
    // writes to it.
    CGeographicPoint result(in);
    GeographicToGeographic(in, result);
    if (m_pIrish != nullptr && m_pGrs80 != nullptr)
        ToCartesian(result, out);
}

void COSIOSNIShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (in.GetDatum() == nullptr)
        return;
    // The geographic form stays on the input's own datum, because that datum selects the direction
    // of the polynomial.
    CGeographicPoint geographic(in.GetDatum());
    ToGeographic(in, geographic);
    GeographicToGeographic(geographic, out);
}

void COSIOSNIShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (in.GetDatum() == nullptr)
        return;
    CGeographicPoint geographic(in.GetDatum());
    ToGeographic(in, geographic);
    GeographicToCartesian(geographic, out);
}
