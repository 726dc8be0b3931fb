// The Lambert conic conformal of one standard parallel: r = C·exp(−n·ψ), the
// cone unrolled about its apex r0 north of the false origin; the
// west-orientated grid mirrors the eastings.
#include "legacy_geodesy/projections/proj_lambert1.h"

#include <cmath>
#include <ostream>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

// Projects conformally onto a cone and back, for the one-parallel grid, its west-orientated form
// and, by inheritance, the two-parallel class. Init takes n_ from the virtual ConeConstant, then
// ComputeRadii derives C and r0 from it; the conversions read these stored values, so Init must
// follow the setters. A negative n makes C and the radii negative as well, and Inverse has to
// restore that sign.
ProjLambert1::ProjLambert1(CSpheroid* spheroid) : CProjection(spheroid)
{
    e_ = std::sqrt(spheroid->GetEccentricitySquared());
}

double ProjLambert1::ConeConstant() const
{
    return std::sin(phi1_);
}

void ProjLambert1::ComputeRadii()
{
    // A standard parallel on the equator gives n = 0; 1 in its place keeps the divisions by n_
    // here and in Inverse finite.
    if (std::fabs(n_) < 1e-8)
        n_ = 1;
    const double psi1 = IsometricLatitude(phi1_, e_);
    const double nu1 = spheroid_->GetNormalRadius(std::sin(phi1_));
    // With one standard parallel at 45° and the origin on it, cos φ1 / n is 1 and r0_ becomes the
    // scale factor times nu1.
    c_ = std::exp(n_ * psi1) * std::cos(phi1_) * scaleFactor_ * nu1 / n_;
    r0_ = c_ / std::exp(n_ * IsometricLatitude(originLatitude_, e_));
}

void ProjLambert1::Init()
{
    // Forward adds the stored value and then negates the sum, so an entered 250000 yields 250000 −
    // r·sin θ. The sign turns on each run: falseEasting_ must hold the entered value on entry.
    if (variant_ == kWestOrientated)
        falseEasting_ = -falseEasting_;
    n_ = ConeConstant();
    ComputeRadii();
}

const char* ProjLambert1::GetName() const
{
    return variant_ == kWestOrientated ? "Lambert Conic Conformal (1SP West Orientated)"
                                       : "Lambert Conic Conformal (One Standard Parallel)";
}

int ProjLambert1::IsConformal() const
{
    return 1;
}

CGridPoint& ProjLambert1::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    const double r = c_ / std::exp(n_ * IsometricLatitude(in.GetLatitude(), e_));
    const double theta = n_ * LongitudeDifference(in.GetLongitude()) - gamma0_;
    double easting = r * std::sin(theta) + falseEasting_;
    if (variant_ == kWestOrientated)
        easting = -easting;
    out.SetEasting(easting);
    out.SetNorthing(falseNorthing_ - r * std::cos(theta) + r0_);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjLambert1::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    double de = (variant_ == kWestOrientated ? -grid.GetEasting() : grid.GetEasting()) - falseEasting_;
    double d = r0_ - (grid.GetNorthing() - falseNorthing_);
    double rho = std::sqrt(d * d + de * de);
    const bool southern = originLatitude_ <= 0 && phi1_ < 0;
    // At the apex the angle has no meaning and c_ / rho would divide by 0.
    if (std::fabs(rho) < 1) {
        out.SetLongitude(centralMeridian_);
        out.SetLatitude(southern ? -kHalfPi : kHalfPi);
    } else {
        // rho must take the sign of c_, which a negative n makes negative, or the logarithm below
        // would get a negative argument.
        if (southern) {
            de = -de;
            d = -d;
            rho = -rho;
        }
        const double theta = std::atan2(de, d);
        out.SetLongitude((theta + gamma0_) / n_ + centralMeridian_);
        out.SetLatitude(LatitudeFromIsometric(std::log(c_ / rho) / n_, e_));
    }
    out.SetHeight(in.GetHeight());
    return out;
}

double ProjLambert1::GetConvergence(const CGeographicPoint& point) const
{
    // With the standard parallel at 30°, n is 0.5, so a point 4° east of the central meridian has
    // a convergence of 2°.
    const double gamma = n_ * LongitudeDifference(point.GetLongitude()) - gamma0_;
    return variant_ == kWestOrientated ? -gamma : gamma;
}

std::ostream& ProjLambert1::PrintParameters(std::ostream& out) const
{
    CProjection::PrintParameters(out);
    char text[kAngleTextSize];
    out << "Standard parallel 1:  " << FormatAngleDms(1, phi1_, text, kAngleTextSize) << "\n";
    return out;
}
