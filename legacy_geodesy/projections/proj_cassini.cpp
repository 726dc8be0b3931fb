// Cassini-Soldner: northing from the meridian arc plus the offset along the
// great ellipse, easting along it; the inverse from the foot-point latitude.
#include "legacy_geodesy/projections/proj_cassini.h"

#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/projection_constants.h"

// Places points by their distance along and away from the central meridian, using truncated series
// both ways. The constructor fixes the series coefficients from the spheroid, and Init adds the
// arc of the origin latitude, so it must follow a change of that latitude. Forward and Inverse
// combine these with the scale and false origin read at each call. For points beyond a pole
// Forward lets the latitude run on past 90°, and Inverse folds it back.
ProjCassini::ProjCassini(CSpheroid* spheroid) : ProjTM(spheroid)
{
    const double a = spheroid->GetSemiMajorAxis();
    const double e2 = spheroid->GetEccentricitySquared();
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    m1_ = a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256);
    m2_ = a * (-3 * e2 / 8 - 3 * e4 / 32 - 45 * e6 / 1024);
    m4_ = a * (15 * e4 / 256 + 45 * e6 / 1024);
    m6_ = -35 * a * e6 / 3072;
    const double root = std::sqrt(1 - e2);
    // The foot-point series runs in powers of e1. On a sphere e2 and e1 are 0, so m1_ is a, the
    // other coefficients vanish and Inverse finds the foot latitude as arc / a.
    const double e1 = (1 - root) / (1 + root);
    const double e1_2 = e1 * e1;
    const double e1_3 = e1_2 * e1;
    const double e1_4 = e1_3 * e1;
    const double e1_5 = e1_4 * e1;
    f2_ = 3 * e1 / 2 - 27 * e1_3 / 32 + 269 * e1_5 / 512;
    f4_ = 21 * e1_2 / 16 - 55 * e1_4 / 32;
    f6_ = 151 * e1_3 / 96 - 417 * e1_5 / 128;
    f8_ = 1097 * e1_4 / 512;
}

double ProjCassini::MeridianArc(double phi) const
{
    return m1_ * phi + m2_ * std::sin(2 * phi) + m4_ * std::sin(4 * phi) + m6_ * std::sin(6 * phi);
}

void ProjCassini::Init()
{
    m0_ = originLatitude_ == 0 ? 0 : MeridianArc(originLatitude_);
    variant_ = originLatitude_ >= 0 ? 1 : 2;
}

const char* ProjCassini::GetName() const
{
    return "Cassini-Soldner";
}

int ProjCassini::IsConformal() const
{
    return 0;
}

CGridPoint& ProjCassini::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    double phi = in.GetLatitude();
    double dLambda = LongitudeDifference(in.GetLongitude());
    // ReflectFarSide stands first so that it runs for every point, whatever its latitude. A
    // far-side latitude of 80° then becomes 100° over the north pole or −260° over the south, and
    // MeridianArc measures on past the pole.
    if (ReflectFarSide(dLambda) && std::fabs(phi) <= kNearPole)
        phi = FarSideOverNorth(phi) ? kPi - phi : -kPi - phi;
    const double ep2 = spheroid_->GetSecondEccentricitySquared();
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double m = MeridianArc(phi);
    const double a1 = cosPhi * dLambda;
    const double a2 = a1 * a1;
    const double t = tanPhi * tanPhi;
    const double c = ep2 * cosPhi * cosPhi;
    const double nu = spheroid_->GetNormalRadius(std::sin(phi));
    const double northing = (m - m0_ + nu * tanPhi * (a2 / 2 + (5 - t + 6 * c) * a2 * a2 / 24)) * scaleFactor_ +
                            falseNorthing_;
    const double easting =
        nu * (a1 - t * a2 * a1 / 6 - (8 - t + 8 * c) * t * a2 * a2 * a1 / 120) * scaleFactor_ + falseEasting_;
    out.SetNorthing(northing);
    out.SetEasting(easting);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjCassini::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    // The scale is divided out before m0_ is added back, because Forward subtracts the unscaled
    // m0_ and only then multiplies.
    const double arc = (grid.GetNorthing() - falseNorthing_) / scaleFactor_ + m0_;
    const double east = (grid.GetEasting() - falseEasting_) / scaleFactor_;
    const double mu = arc / m1_;
    double phi1 = mu + f2_ * std::sin(2 * mu) + f4_ * std::sin(4 * mu) + f6_ * std::sin(6 * mu) +
                  f8_ * std::sin(8 * mu);
    // A foot point beyond the pole lies on the far side: mirror it back, and
    // the longitude with it below.
    const bool far = std::fabs(phi1) > kHalfPi;
    // A foot point at 100° becomes 80° and one at −100° becomes −80°, before the tangent and the
    // radii are taken.
    if (far)
        phi1 = (phi1 > 0 ? kPi : -kPi) - phi1;
    const double sin1 = std::sin(phi1);
    const double tan1 = std::tan(phi1);
    const double nu1 = spheroid_->GetNormalRadius(sin1);
    const double rho1 = spheroid_->GetMeridianRadius(sin1);
    const double d = east / nu1;
    const double d2 = d * d;
    const double t1 = tan1 * tan1;
    double dLambda = (d - t1 * d2 * d / 3 + (1 + 3 * t1) * t1 * d2 * d2 * d / 15) / std::cos(phi1);
    // A difference of 10° becomes 170° and one of −10° becomes −170°, so the point stays on its
    // side of the central meridian.
    if (far)
        dLambda = (dLambda >= 0 ? kPi : -kPi) - dLambda;
    out.SetLatitude(phi1 - (nu1 * tan1 / rho1) * (d2 / 2 - (1 + 3 * t1) * d2 * d2 / 24));
    out.SetLongitude(centralMeridian_ + dLambda);
    out.SetHeight(in.GetHeight());
    return out;
}

double ProjCassini::GetConvergence(const CGeographicPoint& point) const
{
    // The call must be qualified: without the class name it would be this same method again,
    // without end.
    return CProjection::GetConvergence(point);
}

double ProjCassini::GetPointScaleFactor(const CGeographicPoint& point) const
{
    return CProjection::GetPointScaleFactor(point);
}
