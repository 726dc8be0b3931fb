// The Lambert conic conformal of two standard parallels: the cone constant
// from both parallels, the rest shared with the one-parallel class.
#include "legacy_geodesy/projections/proj_lambert2.h"

#include <cmath>
#include <ostream>

#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

namespace {

// 29.2985 arc seconds: the rotation of the Belgian 1972 grid.
constexpr double kBelgianRotation = 0.0001420431363598774;
// Replaces whatever scale factor was set, for the Michigan variant alone.
constexpr double kMichiganScale = 1.0000382;

} // namespace

ProjLambert2::ProjLambert2(CSpheroid* spheroid) : ProjLambert1(spheroid)
{
    variant_ = kTwoParallels;
}

// Chooses n so that both parallels get the same scale, which lets ComputeRadii work from the first
// one alone. On a sphere with 30° and 60° the logarithm is 0.549 and the isometric latitudes
// differ by 0.768, so n = 0.716.
double ProjLambert2::ConeConstant() const
{
    // Nearly equal parallels would give 0/0; sin φ1 is the limit of that quotient.
    if (std::fabs(phi1_ - phi2_) < 1e-8)
        return std::sin(phi1_);
    const double nu1 = spheroid_->GetNormalRadius(std::sin(phi1_));
    const double nu2 = spheroid_->GetNormalRadius(std::sin(phi2_));
    return std::log(std::cos(phi1_) * nu1 / (std::cos(phi2_) * nu2)) /
           (IsometricLatitude(phi2_, e_) - IsometricLatitude(phi1_, e_));
}

// ProjLambert1::Init is not called, so the false easting keeps its sign. The scale must be set
// before ComputeRadii, which multiplies it into C.
void ProjLambert2::Init()
{
    if (variant_ == kBelgium)
        gamma0_ = kBelgianRotation;
    else if (variant_ == kMichigan)
        scaleFactor_ = kMichiganScale;
    n_ = ConeConstant();
    ComputeRadii();
}

const char* ProjLambert2::GetName() const
{
    switch (variant_) {
    case kBelgium:
        return "Lambert Conic Conformal (2SP Belgium)";
    case kMichigan:
        return "Lambert Conic Conformal (2SP Michigan)";
    default:
        return "Lambert Conic Conformal (Two Standard Parallels)";
    }
}

std::ostream& ProjLambert2::PrintParameters(std::ostream& out) const
{
    // Goes straight to CProjection, since the ProjLambert1 version would already print standard
    // parallel 1 and the line would appear twice.
    CProjection::PrintParameters(out);
    char text[kAngleTextSize];
    out << "Standard parallel 1:  " << FormatAngleDms(1, phi1_, text, kAngleTextSize) << "\n";
    out << "Standard parallel 2:  " << FormatAngleDms(1, phi2_, text, kAngleTextSize) << "\n";
    return out;
}
