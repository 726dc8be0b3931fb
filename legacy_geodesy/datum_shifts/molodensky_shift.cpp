// The abridged Molodensky shift with the two-pass mean: one evaluation at the
// start on its own figure, one at the first result on the other figure.
#include "legacy_geodesy/datum_shifts/molodensky_shift.h"

#include <cmath>

#include "legacy_geodesy/datum_shifts/geographic_shift_slots.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"

namespace {

// The variant of the two-pass mean.
constexpr int kTwoPassMean = 3;

} // namespace

CMolodensky::CMolodensky()
{
    // Until SetVariant is called, Apply uses its single-pass branch.
    m_nVariant = 0;
    m_nCoordinateForm = 1;
}

int CMolodensky::SetVariant(int)
{
    m_nVariant = kTwoPassMean;
    return 1;
}

int CMolodensky::Prepare()
{
    if (m_pFrom == nullptr || m_pTo == nullptr)
        return 0;
    const double aFrom = m_pFrom->GetSemiMajorAxis(), aTo = m_pTo->GetSemiMajorAxis();
    const double fFrom = m_pFrom->GetFlattening(), fTo = m_pTo->GetFlattening();
    // Both differences are "to minus from". Apply uses the same values in reverse and only changes
    // the sign of the result.
    m_dDa = aTo - aFrom;
    m_dDf = fTo - fFrom;
    // The arc-second factor of the formulas, within 1e-12 of 1.
    m_dB = 1 / (3600 * std::sin(4.84813681109536e-6)) * 0.017453292519943295;
    // One K term for each figure, in metres, to go with the radii of that same figure. From Airy
    // 1830 to GRS 1980, da is 573.604 and df about 1.196e-5, so K on the from side is about 1.92 +
    // 76.28 = 78.2 m.
    m_dKFrom = fFrom * m_dDa + aFrom * m_dDf;
    m_dKTo = fTo * m_dDa + aTo * m_dDf;
    // Nothing is left for a reverse use to compute later.
    if (!m_nInverseValid)
        ComputeInverse();
    return 1;
}

// The result is always in the from-to sense, whichever datum supplies the radii: angles in
// radians, height in metres. The caller applies the sign.
CMolodensky::Pass CMolodensky::Evaluate(double phi, double lambda, const CSpheroid& datum, double k) const
{
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double sl = std::sin(lambda), cl = std::cos(lambda);
    const double m = datum.GetMeridianRadius(sp);
    const double n = datum.GetNormalRadius(sp);
    const double tx = m_dT[0], ty = m_dT[1], tz = m_dT[2];
    // The part of the translation that points outward along the point's meridian plane; height and
    // latitude both use it.
    const double horizontal = tx * cl + ty * sl;
    Pass pass{};
    pass.dlambda = (-tx * sl + ty * cl) / (n * cp);
    pass.dh = horizontal * cp + tz * sp + k * sp * sp - m_dDa;
    pass.dphi = (-horizontal * sp + tz * cp + 2 * k * sp * cp) / m;
    return pass;
}

void CMolodensky::Apply(const CGeographicPoint& in, CGeographicPoint& out) const
{
    // All inputs are read before the output is written, so both may be the same point.
    double phi = in.GetLatitude(), lambda = in.GetLongitude(), h = in.GetHeight();
    CSpheroid* datum = in.GetDatum();
    // The input's datum alone decides the direction. If from and to are the same object, forward
    // wins.
    const bool forward = datum != nullptr && datum == m_pFrom;
    const bool reverse = !forward && datum != nullptr && datum == m_pTo;
    if ((forward || reverse) && m_pFrom != nullptr && m_pTo != nullptr) {
        const CSpheroid& first = forward ? *m_pFrom : *m_pTo;
        const CSpheroid& second = forward ? *m_pTo : *m_pFrom;
        const double kFirst = forward ? m_dKFrom : m_dKTo;
        const double kSecond = forward ? m_dKTo : m_dKFrom;
        const double sign = forward ? 1.0 : -1.0;
        const Pass p0 = Evaluate(phi, lambda, first, kFirst);
        const double phi1 = phi + sign * m_dB * p0.dphi;
        const double lambda1 = lambda + sign * m_dB * p0.dlambda;
        if (m_nVariant == kTwoPassMean) {
            // The second pass needs the complete first result, so phi and lambda must still hold
            // the start values here. With height terms of 50.0 and 50.2 m, forward adds 50.1 m and
            // reverse subtracts it.
            const Pass p1 = Evaluate(phi1, lambda1, second, kSecond);
            lambda += sign * m_dB * (p0.dlambda + p1.dlambda) / 2;
            h += sign * (p0.dh + p1.dh) / 2;
            phi += sign * m_dB * (p0.dphi + p1.dphi) / 2;
        } else {
            phi = phi1;
            lambda = lambda1;
            h += sign * p0.dh;
        }
    }
    // The datum of the output is not set here; the slot helper puts it on the other datum before
    // calling Apply.
    out.SetLatitude(phi);
    out.SetLongitude(lambda);
    out.SetHeight(h);
}

void CMolodensky::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    // The helper passes a copy of the input still on its own datum, which Apply needs to recognise
    // the direction.
    legacy_shift_slots::GeographicToGeographic(*this, in, out,
                                               [this](const auto& i, auto& o) { Apply(i, o); });
}

void CMolodensky::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    legacy_shift_slots::GeographicToCartesian(*this, in, out, [this](const auto& i, auto& o) { Apply(i, o); });
}

void CMolodensky::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    legacy_shift_slots::CartesianToGeographic(*this, in, out, [this](const auto& i, auto& o) { Apply(i, o); });
}

void CMolodensky::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    // The helper goes through geographic form on the input's datum and returns to geocentric on
    // the moved point's datum, so Apply only ever sees latitude, longitude and height.
    legacy_shift_slots::CartesianToCartesian(*this, in, out, [this](const auto& i, auto& o) { Apply(i, o); });
}
