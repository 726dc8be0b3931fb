// American polyconic: each parallel is the arc of its own tangent cone;
// forward in closed form, inverse by Newton's iteration on the latitude.
#include "legacy_geodesy/projections/proj_polyconic.h"

#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/projection_constants.h"

namespace {

constexpr double kTolerance = 1.5696105811844188e-11;
constexpr int kMaxSteps = 50;
// A reduced northing within this of the origin line inverts to the equator.
constexpr double kEquatorBand = 1e-4;

} // namespace

// The series coefficients depend only on the eccentricity and are fixed here, so MeridianFactor
// works before Init. For a sphere p1_ is 1 and the others 0, which makes the factor φ itself.
ProjPolyconic::ProjPolyconic(CSpheroid* spheroid) : ProjTM(spheroid)
{
    const double e2 = spheroid->GetEccentricitySquared();
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    p1_ = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    p2_ = -(3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024);
    p4_ = 15 * e4 / 256 + 45 * e6 / 1024;
    p6_ = -35 * e6 / 3072;
    // Multipliers of the cosines in the derivative of MeridianFactor, which Newton's iteration
    // needs: p2_·sin 2φ differentiates to 2·p2_·cos 2φ.
    dp2_ = 2 * p2_;
    dp4_ = 4 * p4_;
    dp6_ = 6 * p6_;
}

double ProjPolyconic::MeridianFactor(double phi) const
{
    return p1_ * phi + p2_ * std::sin(2 * phi) + p4_ * std::sin(4 * phi) + p6_ * std::sin(6 * phi);
}

void ProjPolyconic::Init()
{
    const double a = spheroid_->GetSemiMajorAxis();
    // Distance from the equator to the origin latitude, negative in the south; Forward subtracts
    // it and Inverse adds it.
    m0_ = originLatitude_ == 0 ? 0 : a * MeridianFactor(originLatitude_);
    variant_ = originLatitude_ >= 0 ? 1 : 2;
}

const char* ProjPolyconic::GetName() const
{
    return "American Polyconic";
}

int ProjPolyconic::IsConformal() const
{
    return 0;
}

CGridPoint& ProjPolyconic::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    const double a = spheroid_->GetSemiMajorAxis();
    double phi = in.GetLatitude();
    double dLambda = LongitudeDifference(in.GetLongitude());
    double x = 0, y = 0;
    // On the equator the arc radius N·cot φ is infinite, so its limit is used: a straight line
    // with x = 0 and y = a·Δλ.
    if (std::fabs(phi) <= kTolerance) {
        y = a * dLambda;
    } else {
        if (ReflectFarSide(dLambda) && std::fabs(phi) <= kNearPole)
            phi = FarSideOverNorth(phi) ? kPi - phi : -kPi - phi;
        const double m = a * MeridianFactor(phi);
        const double l = dLambda * std::sin(phi);
        // Radius of the arc that represents this parallel. It is negative in the south, which
        // bends the arc the other way.
        const double q = spheroid_->GetNormalRadius(std::sin(phi)) / std::tan(phi);
        y = q * std::sin(l);
        x = m + q * (1 - std::cos(l));
    }
    out.SetNorthing((x - m0_) * scaleFactor_ + falseNorthing_);
    out.SetEasting(y * scaleFactor_ + falseEasting_);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjPolyconic::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    const double a = spheroid_->GetSemiMajorAxis();
    const double e2 = spheroid_->GetEccentricitySquared();
    // Adding m0_ makes x count from the equator whatever the origin latitude is, so the test below
    // finds the equator and not the origin's parallel.
    const double x = (grid.GetNorthing() - falseNorthing_) / scaleFactor_ + m0_;
    const double y = (grid.GetEasting() - falseEasting_) / scaleFactor_;
    double phi = 0;
    double dLambda = 0;
    // The iteration divides by c and sin 2φ, and the longitude by sin φ, all of which vanish at
    // the equator.
    if (std::fabs(x) <= kEquatorBand) {
        dLambda = y / a;
    } else {
        const double bigA = x / a;
        const double bigB = bigA * bigA + (y / a) * (y / a);
        // The meridian distance over a is close to φ, so it serves as the first estimate, exact
        // for a sphere on the central meridian.
        phi = bigA;
        // Gives c a value for the longitude below even when the loop body does not run.
        double c = std::tan(phi) * spheroid_->GetW(std::sin(phi));
        for (int step = 0; step < kMaxSteps && !(std::fabs(phi) < kTolerance); ++step) {
            c = std::tan(phi) * spheroid_->GetW(std::sin(phi));
            const double sin2 = std::sin(2 * phi);
            const double j = MeridianFactor(phi);
            const double h =
                p1_ + dp2_ * std::cos(2 * phi) + dp4_ * std::cos(4 * phi) + dp6_ * std::cos(6 * phi);
            const double den = e2 * sin2 * (j * j + bigB - 2 * bigA * j) / (4 * c) +
                               (bigA - j) * (c * h - 2 / sin2) - h;
            // A slope this small would throw the next estimate far away, so the current latitude
            // is kept.
            if (std::fabs(den) < kTolerance)
                break;
            const double next = phi - (bigA * (c * j + 1) - j - 0.5 * (j * j + bigB) * c) / den;
            const double change = next - phi;
            phi = next;
            if (std::fabs(change) < kTolerance)
                break;
        }
        // c·y/a equals y over the arc radius, the sine of the angle l of Forward; dividing l by
        // sin φ returns Δλ.
        dLambda = std::asin(c * y / a) / std::sin(phi);
        // Beyond the pole: the far side of the central meridian.
        if (std::fabs(phi) > kHalfPi) {
            // Brings a latitude beyond the pole back to its meridian on the far side: φ = 100°
            // with Δλ = 10° becomes 80° and 170°.
            dLambda = (dLambda >= 0 ? kPi : -kPi) - dLambda;
            phi = (phi > 0 ? kPi : -kPi) - phi;
        }
    }
    out.SetLatitude(phi);
    out.SetLongitude(centralMeridian_ + dLambda);
    out.SetHeight(in.GetHeight());
    return out;
}

double ProjPolyconic::GetConvergence(const CGeographicPoint& point) const
{
    // The qualified call goes past ProjTM, whose own formulas would belong to a different
    // projection; the point scale below does the same.
    return CProjection::GetConvergence(point);
}

double ProjPolyconic::GetPointScaleFactor(const CGeographicPoint& point) const
{
    return CProjection::GetPointScaleFactor(point);
}
