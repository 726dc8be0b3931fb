// The North Sea shift: WGS 84 ↔ the International 1924 realisation by a fixed
// Helmert step, then the realisation ↔ ED50 by the polynomial or, north of
// 62°, by fixed Helmert shifts.
#include "legacy_geodesy/datum_shifts/north_sea_shift.h"

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "platform/suite/unit_library.h"
#include "legacy_geodesy/datum_shifts/geographic_shift_slots.h"

namespace {


// The International 1924 figure in metres, in the current survey unit.
double UnitFactor()
{
    // A zero factor is replaced by 1, since the constructor divides the axes by this value.
    const double f = GetConvToMeters();
    return f == 0 ? 1.0 : f;
}

// Both tables follow the term order of EvaluatePolynomial2 and give shifts in degrees.
constexpr double kNorthSeaLatitudeCoefficients[15] = {
    5.56098e-6,  1.55391e-6,  4.0262e-7,   5.09693e-7, 8.19775e-7, 2.47592e-7, -1.36682e-7, -1.86198e-7,
    -1.2335e-7,  -5.68797e-8, 2.32217e-9,  7.69931e-9, 7.86953e-9, 6.12216e-9, 4.01382e-9};
constexpr double kNorthSeaLongitudeCoefficients[15] = {
    -1.48944e-5, -2.68191e-6, -2.4529e-6,  -2.944e-7,   -1.5226e-6,  -9.10592e-7, 3.68241e-7, 8.51732e-7,
    5.66713e-7,  1.85188e-7,  -2.84312e-8, -6.84853e-8, -5.00828e-8, -4.15937e-8, -7.62236e-9};

void SetFixed(CDatumShift& shift, double tx, double ty, double tz, double rx, double ry, double rz, double scale)
{
    // The inverse depends on all the parameters, so it is computed only after the last one is set.
    // It is needed because the shifts are run both ways.
    shift.SetTranslations(tx, ty, tz);
    shift.SetRotations(0, rx, ry, rz);
    shift.SetScale(scale);
    if (!shift.m_nInverseValid)
        shift.ComputeInverse();
}

using legacy_shift_slots::ToCartesian;
using legacy_shift_slots::ToGeographic;

} // namespace

// The arrays hold powers, so x[0] is x and x[3] is x to the fourth. Terms run by total degree, 1 +
// 2 + 3 + 4 + 5 = 15 coefficients, and within a degree from pure x to pure y; c[7], for instance,
// belongs to x²y.
double EvaluatePolynomial2(const double* x, const double* y, const double* c)
{
    return c[0] + c[1] * x[0] + c[2] * y[0] + c[3] * x[1] + c[4] * x[0] * y[0] + c[5] * y[1] + c[6] * x[2] +
           c[7] * x[1] * y[0] + c[8] * x[0] * y[1] + c[9] * y[2] + c[10] * x[3] + c[11] * x[2] * y[0] +
           c[12] * x[1] * y[1] + c[13] * x[0] * y[2] + c[14] * y[3];
}

// The axes are given in metres and divided by the unit factor, so the intermediate figure has the
// same unit as the coordinates it is used with.
CED50WGS84Sea::CED50WGS84Sea()
    : m_Intermediate("International 1924", 6378388 / UnitFactor(), 6356911.946 / UnitFactor(), UnitFactor())
{
    m_nVariant = 0;
    m_nCoordinateForm = 1;
}

int CED50WGS84Sea::SetVariant(int code)
{
    // Zero and negative codes also select the blend; any code above 1 other than 101 selects the
    // switch at 62°.
    if (code <= 1)
        m_nVariant = kBlend;
    else if (code == 101)
        m_nVariant = kPolynomialOnly;
    else
        m_nVariant = kSwitchAt62;
    return m_nVariant;
}

void CED50WGS84Sea::NorthSeaPolynomial(double& latitude, double& longitude, int flag)
{
    // The polynomial is centred on 55° north and 0° east, with radians turned into degrees first.
    // At that centre only c[0] remains, so flag 0 moves the latitude by 5.56098e-6° and the
    // longitude by -1.48944e-5°.
    const double a = latitude / kDegToRad - 55;
    const double b = longitude / kDegToRad;
    const double x[4] = {a, a * a, a * a * a, a * a * a * a};
    const double y[4] = {b, b * b, b * b * b, b * b * b * b};
    const double dPhi = EvaluatePolynomial2(x, y, kNorthSeaLatitudeCoefficients) * kDegToRad;
    const double dLambda = EvaluatePolynomial2(x, y, kNorthSeaLongitudeCoefficients) * kDegToRad;
    // Both directions evaluate the polynomial at the point given; the flag changes only the sign
    // of the shift.
    if (flag == 0) {
        latitude += dPhi;
        longitude += dLambda;
    } else {
        latitude -= dPhi;
        longitude -= dLambda;
    }
}

int CED50WGS84Sea::Prepare()
{
    // The roles are found afresh on each call, so datums changed since the last call do not leave
    // old pointers behind.
    m_pWgs84 = nullptr;
    m_pEd50 = nullptr;
    for (CSpheroid* datum : {m_pFrom, m_pTo}) {
        if (datum == nullptr)
            continue;
        // The two ends may come in either order. The first match takes each role, and
        // International 1924 must answer exactly 2 while any positive WGS 84 answer is enough.
        if (m_pWgs84 == nullptr && datum->IsWGS84() > 0)
            m_pWgs84 = datum;
        else if (m_pEd50 == nullptr && datum->IsInternational1924() == 2)
            m_pEd50 = datum;
    }
    if (!Ready())
        return 0;
    // The main step lives in this object's own parameters (they print), under
    // the record's method kind; a copy carries it between the two datums.
    if (m_pWgs84 == m_pTo)
        SetFixed(*this, -82.981, -99.719, -110.709, -5.076e-7, 1.503e-7, 3.898e-7, 0.9999996857);
    else
        SetFixed(*this, 82.981048, 99.718943, 110.709098, 5.076e-7, -1.503e-7, -3.898e-7, 1.0000003143);
    // The cast copies only the base shift. Its datums are set afterwards because this step ends on
    // the intermediate figure, not on the ED50 end.
    m_Main = static_cast<const CDatumShift&>(*this);
    if (m_pWgs84 == m_pTo)
        m_Main.SetDatums(&m_Intermediate, m_pWgs84);
    else
        m_Main.SetDatums(m_pWgs84, &m_Intermediate);
    // Both northern shifts are defined from ED50 to the intermediate figure: A serves the blend
    // and its upper end, B the switch at 62°.
    m_ShiftA.SetDatums(m_pEd50, &m_Intermediate);
    SetFixed(m_ShiftA, -1.51, -0.84, -3.5, -1.893e-6, -6.87e-7, -2.764e-6, 1.000000609);
    m_ShiftB.SetDatums(m_pEd50, &m_Intermediate);
    SetFixed(m_ShiftB, -33.66, 42.788, 0.15, 4.837e-6, 4.3148e-6, -4.8355e-6, 0.9999967943);
    return 1;
}

void CED50WGS84Sea::IntermediateToEd50(const CGeographicPoint& intermediate, CGeographicPoint& out)
{
    ShiftByVariant(intermediate, out, &m_Intermediate, m_pEd50, 0);
}

void CED50WGS84Sea::Ed50ToIntermediate(const CGeographicPoint& ed50, CGeographicPoint& out)
{
    ShiftByVariant(ed50, out, m_pEd50, &m_Intermediate, 1);
}

// One routine serves both directions: the caller swaps the two datums and passes the matching
// polynomial flag. The latitude of the input point decides the method.
void CED50WGS84Sea::ShiftByVariant(const CGeographicPoint& in, CGeographicPoint& out, CSpheroid* from,
                                   CSpheroid* to, int polynomialFlag)
{
    const double phi = in.GetLatitude();
    const double lambda = in.GetLongitude();
    const double h = in.GetHeight();
    // The latitude is a parameter, here and in the next helper, so that the blend can evaluate at
    // 62° and 65° instead of at the point itself. The polynomial leaves the height unchanged.
    auto polynomialAt = [&](double latitude, CGeographicPoint& result) {
        double p = latitude, l = lambda;
        NorthSeaPolynomial(p, l, polynomialFlag);
        FoldLongitude(result, p, l, h, to);
    };
    auto helmertAt = [&](CDatumShift& shift, double latitude, CGeographicPoint& result) {
        CGeographicPoint start(from);
        start.SetLatitude(latitude);
        start.SetLongitude(lambda);
        start.SetHeight(h);
        CCartesianPoint there, shifted;
        ToCartesian(start, there);
        shift.CartesianToCartesian(there, shifted);
        result.SetDatum(to);
        ToGeographic(shifted, result);
    };
    // The limit of 62° itself belongs to the polynomial in every variant.
    if (phi <= k62Degrees || m_nVariant == kPolynomialOnly) {
        polynomialAt(phi, out);
    } else if (m_nVariant == kSwitchAt62) {
        helmertAt(m_ShiftB, phi, out);
    } else if (m_nVariant == kBlend && phi >= k65Degrees) {
        helmertAt(m_ShiftA, phi, out);
    } else if (m_nVariant == kBlend) {
        // The weights add up to 1. At 63° they are 2/3 and 1/3, and 2/3 · 62 + 1/3 · 65 = 63, so
        // mixing the two shifted edge points restores the point's own latitude plus the weighted
        // shifts. At either limit the result meets the neighbouring method without a step.
        const double w62 = (k65Degrees - phi) / (k65Degrees - k62Degrees);
        const double w65 = (phi - k62Degrees) / (k65Degrees - k62Degrees);
        CGeographicPoint p62(to), p65(to);
        polynomialAt(k62Degrees, p62);
        helmertAt(m_ShiftA, k65Degrees, p65);
        FoldLongitude(out, w62 * p62.GetLatitude() + w65 * p65.GetLatitude(),
                      w62 * p62.GetLongitude() + w65 * p65.GetLongitude(),
                      w62 * p62.GetHeight() + w65 * p65.GetHeight(), to);
    } else {
        // Variant 0 (never prepared through the factory): the polynomial.
        polynomialAt(phi, out);
    }
}

void CED50WGS84Sea::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    // The input must refer to the very datum object found by Prepare; otherwise the output stays
    // as it was.
    if (!Ready() || in.GetDatum() != m_pWgs84)
        return;
    CCartesianPoint intermediate;
    m_Main.CartesianToCartesian(in, intermediate);
    CGeographicPoint geographic(&m_Intermediate);
    ToGeographic(intermediate, geographic);
    IntermediateToEd50(geographic, out);
}

void CED50WGS84Sea::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!Ready() || in.GetDatum() != m_pEd50)
        return;
    // This runs the route of CartesianToGeographic backwards: the ED50 step first, then the main
    // step to WGS 84, with the same m_Main serving both ways.
    CGeographicPoint intermediate(&m_Intermediate);
    Ed50ToIntermediate(in, intermediate);
    CCartesianPoint geocentric;
    ToCartesian(intermediate, geocentric);
    m_Main.CartesianToCartesian(geocentric, out);
}

void CED50WGS84Sea::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    CSpheroid* datum = in.GetDatum();
    if (!Ready() || datum == nullptr)
        return;
    // A datum that is not WGS 84 is tried as ED50, and GeographicToCartesian rejects it if it is
    // another object. A WGS 84 datum other than the prepared one matches neither branch.
    if (datum->IsWGS84() < 1) {
        CGeographicPoint geographic(datum);
        ToGeographic(in, geographic);
        GeographicToCartesian(geographic, out);
    } else if (datum == m_pWgs84) {
        CGeographicPoint ed50(m_pEd50);
        CartesianToGeographic(in, ed50);
        ToCartesian(ed50, out);
    }
}

void CED50WGS84Sea::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    CSpheroid* datum = in.GetDatum();
    if (!Ready() || datum == nullptr)
        return;
    if (datum->IsWGS84() < 1) {
        CCartesianPoint wgs84;
        GeographicToCartesian(in, wgs84);
        // The datum is still null when GeographicToCartesian turned the input away, and the output
        // is then left untouched.
        if (wgs84.GetDatum() != nullptr)
            ToGeographic(wgs84, out);
    } else if (datum == m_pWgs84) {
        // Going through cartesian coordinates lets the input's height take part in the main
        // Helmert step.
        CCartesianPoint geocentric;
        ToCartesian(in, geocentric);
        CartesianToGeographic(geocentric, out);
    }
}
