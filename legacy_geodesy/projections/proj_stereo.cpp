// The stereographic projection: oblique on the Gauss conformal sphere of the
// origin, polar on the ellipsoid with the polar t.
#include "legacy_geodesy/projections/proj_stereo.h"

#include <cmath>
#include <ostream>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/geodesics.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

ProjStereo::ProjStereo(CSpheroid* spheroid) : CProjection(spheroid)
{
    e_ = std::sqrt(spheroid->GetEccentricitySquared());
}

// Defined here because the header only forward-declares CConformalSphere, and the unique_ptr needs
// the complete type to delete it.
ProjStereo::~ProjStereo() = default;

void ProjStereo::SetStandardParallel(double phi)
{
    // Zero returns before anything is written, so it does not turn an object that is already polar
    // back into an oblique one.
    if (phi == 0)
        return;
    phiC_ = phi;
    // The sine and cosine of the pole's latitude, set directly because Init computes these two for
    // the oblique form only.
    cosChi0_ = 0;
    if (phi > 0) {
        variant_ = kNorthPolar;
        sinChi0_ = 1;
    } else {
        variant_ = kSouthPolar;
        sinChi0_ = -1;
    }
}

void ProjStereo::Init()
{
    // The polar forms need the sphere too, for its normal radius in Init and GetPointScaleFactor.
    // The projecting methods use it or c0_ without a check, so Init must come before them.
    sphere_ = std::make_unique<CConformalSphere>(spheroid_, originLatitude_, 0.0);
    if (variant_ == kOblique) {
        double lambda = 0;
        // Only chi0_ is kept and the longitude result is dropped: the other methods pass ToSphere
        // the difference from the central meridian, not the longitude itself.
        sphere_->ToSphere(originLatitude_, centralMeridian_, chi0_, lambda);
        sinChi0_ = std::sin(chi0_);
        cosChi0_ = std::cos(chi0_);
        return;
    }
    // On a sphere e_ is 0 and this is just the semi-major axis.
    c0_ = spheroid_->GetSemiMajorAxis() / std::sqrt(std::pow(1 - e_, 1 - e_) * std::pow(1 + e_, 1 + e_));
    // Near a pole both the cosine and t run towards zero and their quotient loses its meaning, so
    // the given scale factor stands. Otherwise the factor is chosen so that 2·c0·k0·tc equals cos
    // φc·ν, the radius of the standard parallel itself. It depends only on phiC_ and the spheroid,
    // so running Init again gives the same value.
    if (std::fabs(phiC_) < kHalfPi - 2e-5) {
        const double tc = PolarT(phiC_, e_);
        const double nuC = sphere_->GetNormalRadius(phiC_);
        scaleFactor_ = std::cos(phiC_) * nuC / (2 * tc * c0_);
    }
}

double ProjStereo::PolarSideT(double phi) const
{
    // tan(π/4 − φ/2)·((1 + e sin φ)/(1 − e sin φ))^(e/2) of the latitude
    // measured towards the projection's pole, sign kept.
    const double towardsPole = variant_ == kSouthPolar ? -phi : phi;
    // The latitude is negated for the south polar form, so one formula serves both poles. With e_
    // = 0, latitude 60° gives tan 15° = 0.268 in the north form and tan 75° = 3.732 in the south
    // form.
    const double s = e_ * std::sin(towardsPole);
    return std::tan(kPi / 4 - towardsPole / 2) * std::pow((1 + s) / (1 - s), e_ / 2);
}

const char* ProjStereo::GetName() const
{
    switch (variant_) {
    case kNorthPolar:
        return "North Polar Stereographic";
    case kSouthPolar:
        return "South Polar Stereographic";
    default:
        return "Oblique Stereographic";
    }
}

int ProjStereo::IsConformal() const
{
    return 1;
}

CGridPoint& ProjStereo::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    ProjectPlain(in, out);
    ApplyCorrectionGrid(out, true);
    return out;
}

void ProjStereo::ProjectPlain(const CGeographicPoint& in, CGridPoint& out) const
{
    const double dLambda = LongitudeDifference(in.GetLongitude());
    if (variant_ == kOblique) {
        double chi = 0, lambda = 0;
        sphere_->ToSphere(in.GetLatitude(), dLambda, chi, lambda);
        // The bracket is 1 + cos c, with c the angular distance from the origin on the sphere. It
        // is 2 at the origin, where b is R·k0, and falls to 0 at the opposite point, which has no
        // image.
        const double b = 2 * sphere_->GetRadius() * scaleFactor_ /
                         (1 + sinChi0_ * std::sin(chi) + cosChi0_ * std::cos(chi) * std::cos(lambda));
        out.SetEasting(falseEasting_ + b * std::cos(chi) * std::sin(lambda));
        out.SetNorthing(falseNorthing_ +
                        b * (std::sin(chi) * cosChi0_ - std::cos(chi) * sinChi0_ * std::cos(lambda)));
    } else {
        const double rho = 2 * c0_ * scaleFactor_ * PolarSideT(in.GetLatitude());
        out.SetEasting(falseEasting_ + rho * std::sin(dLambda));
        // Seen from the north pole the central meridian runs down the grid, from the south pole up
        // it. A point with dLambda 0 thus lies rho below or rho above the false origin.
        if (variant_ == kNorthPolar)
            out.SetNorthing(falseNorthing_ - rho * std::cos(dLambda));
        else
            out.SetNorthing(falseNorthing_ + rho * std::cos(dLambda));
    }
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
}

CGeographicPoint& ProjStereo::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    UnprojectPlain(grid, out);
    return out;
}

void ProjStereo::UnprojectPlain(const CGridPoint& grid, CGeographicPoint& out) const
{
    const double x = grid.GetNorthing() - falseNorthing_;
    const double y = grid.GetEasting() - falseEasting_;
    const double rho = std::sqrt(x * x + y * y);
    out.SetHeight(grid.GetHeight());
    // The oblique branch divides by rho, so rho = 0 would give NaN. The longitude is undefined at
    // a pole in any case, and the central meridian stands in for it.
    if (rho <= 1e-4) {
        out.SetLatitude(originLatitude_);
        out.SetLongitude(centralMeridian_);
        return;
    }
    double phi = 0, dLambda = 0;
    if (variant_ == kNorthPolar) {
        // originLatitude_ serves as the pole's own latitude here, so a polar projection needs its
        // origin at ±π/2. For example, rho = 2·c0·k0 makes the arctangent 45° and chi 90° − 90° =
        // 0, the equator.
        const double chi = originLatitude_ - 2 * std::atan(rho / (2 * c0_ * scaleFactor_));
        phi = LatitudeFromConformal(chi, e_);
        // The minus sign undoes the one ProjectPlain puts on the northing of the north polar form.
        dLambda = std::atan2(y, -x);
    } else if (variant_ == kSouthPolar) {
        const double chi = originLatitude_ + 2 * std::atan(rho / (2 * c0_ * scaleFactor_));
        phi = LatitudeFromConformal(chi, e_);
        dLambda = std::atan2(y, x);
    } else {
        // Inverts rho = 2·R·k0·tan(c/2), the distance that ProjectPlain's b amounts to.
        const double c = 2 * std::atan(rho / (2 * sphere_->GetRadius() * scaleFactor_));
        const double chi = std::asin(std::cos(c) * sinChi0_ + x * std::sin(c) * cosChi0_ / rho);
        // Both arguments are scaled by rho instead of dividing by it, and atan2 keeps the
        // quadrant, so points beyond the pole get the right longitude.
        const double lambda =
            std::atan2(y * std::sin(c), rho * cosChi0_ * std::cos(c) - x * sinChi0_ * std::sin(c));
        sphere_->FromSphere(chi, lambda, phi, dLambda);
    }
    out.SetLatitude(phi);
    out.SetLongitude(centralMeridian_ + dLambda);
}

double ProjStereo::GetConvergence(const CGeographicPoint& point) const
{
    const double dLambda = LongitudeDifference(point.GetLongitude());
    // Polar meridians are straight lines through the pole, so the angle to grid north is the
    // longitude difference itself, with its sign turned in the south.
    if (variant_ == kNorthPolar)
        return dLambda;
    if (variant_ == kSouthPolar)
        return -dLambda;
    double chi = 0, lambda = 0;
    sphere_->ToSphere(point.GetLatitude(), dLambda, chi, lambda);
    return std::atan2(std::sin(lambda) * (sinChi0_ + std::sin(chi)),
                      std::cos(lambda) * (1 + sinChi0_ * std::sin(chi)) + std::cos(chi) * cosChi0_);
}

double ProjStereo::GetPointScaleFactor(const CGeographicPoint& point) const
{
    const double phi = point.GetLatitude();
    const double nu = sphere_->GetNormalRadius(phi);
    // The radius of the projected parallel divided by the parallel's radius on the ellipsoid, cos
    // φ·ν.
    if (variant_ != kOblique)
        return 2 * c0_ * scaleFactor_ * PolarSideT(phi) / (std::cos(phi) * nu);
    double chi = 0, lambda = 0;
    sphere_->ToSphere(phi, LongitudeDifference(point.GetLongitude()), chi, lambda);
    // Two scales multiplied: ellipsoid to sphere, n·R·cos χ/(ν·cos φ), and sphere to plane,
    // 2·k0/(1 + cos c), which is k0 at the origin.
    return 2 * sphere_->GetExponent() * sphere_->GetRadius() * scaleFactor_ * std::cos(chi) /
           ((1 + sinChi0_ * std::sin(chi) + cosChi0_ * std::cos(chi) * std::cos(lambda)) * std::cos(phi) * nu);
}

std::ostream& ProjStereo::PrintParameters(std::ostream& out) const
{
    CProjection::PrintParameters(out);
    char text[kAngleTextSize];
    out << "Standard parallel:    " << FormatAngleDms(1, phiC_, text, kAngleTextSize) << "\n";
    return out;
}
