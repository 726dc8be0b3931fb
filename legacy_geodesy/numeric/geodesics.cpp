// The geodesic problems on the auxiliary sphere: reduced latitudes, the
// spherical solution, and binomial series for the arc length and the
// longitude; the intersection by Newton steps on azimuths; the conformal
// sphere of Gauss.
#include "legacy_geodesy/numeric/geodesics.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"

namespace {

// |cos α0| at or below this is a line along the equator.
constexpr double kEquatorialCosine = 1e-8;
// A determinant at or below this keeps the intersection estimate.
constexpr double kParallelDeterminant = 1e-10;

// The figure constants the problems read from the spheroid.
struct Figure {
    double a = 0;
    double b = 0;
    // Used with cos²α0 as the small quantity of the arc series; it is 0 on a sphere, where the
    // series reduces to its first term.
    double secondEccentricity2 = 0;
};

Figure FigureOf(const CSpheroid& spheroid)
{
    // The values are matched to the fields by position, so this order must follow the declaration
    // of Figure.
    return {spheroid.GetSemiMajorAxis(), spheroid.GetSemiMinorAxis(), spheroid.GetSecondEccentricitySquared()};
}

// One turn at most into [0, 2π).
double FoldAzimuth(double angle)
{
    if (angle < 0)
        angle += kTwoPi;
    // Also needed after the addition above: a tiny negative angle plus 2π rounds to 2π itself,
    // which must become 0 to stay inside the half-open range.
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

// Whole turns into [−π, π]; a non-finite value is returned as it is.
double FoldLongitude(double angle)
{
    if (!std::isfinite(angle))
        return angle;
    // std::remainder subtracts the nearest whole number of turns, so 3.5π becomes −0.5π. Values
    // already in range skip it and keep their exact bits.
    if (angle > kPi || angle < -kPi)
        angle = std::remainder(angle, kTwoPi);
    return angle;
}

// One turn at most into (−π, π].
double FoldDifference(double angle)
{
    // The difference of two azimuths from [0, 2π) is less than one turn either way, so a single
    // correction is enough; −π itself becomes π.
    if (angle <= -kPi)
        angle += kTwoPi;
    if (angle > kPi)
        angle -= kTwoPi;
    return angle;
}

// Uses tan β = (b/a)·tan φ, which puts the point on the auxiliary sphere. Close to a pole the
// tangent grows without bound, and the angle is passed through instead.
double ReducedLatitude(const Figure& f, double phi)
{
    if (std::fabs(phi) >= kGeodesicPoleLatitude)
        return phi;
    return std::atan((f.b / f.a) * std::tan(phi));
}

double GeodeticFromReduced(const Figure& f, double beta)
{
    if (std::fabs(beta) >= kGeodesicPoleLatitude)
        return beta;
    return std::atan((f.a / f.b) * std::tan(beta));
}

// The arc parameter σ1 of a start at reduced latitude β1 on the great
// circle with cos α0; unchanged along the equator.
double StartArc(double beta1, double cosAlpha0, double fallback)
{
    // On the equator the quotient below tends to 0/0. Any origin serves there, because the powers
    // of cos α0 remove the terms that depend on σ1 itself and leave only the difference σ2 − σ1.
    if (std::fabs(cosAlpha0) <= kEquatorialCosine)
        return fallback;
    // Rounding can push the quotient just past 1 at the northernmost point of the circle, where
    // asin would return NaN. The result lies on the northward branch, [−π/2, π/2], so southward
    // lines count σ downwards from it.
    return std::asin(std::clamp(std::sin(beta1) / cosAlpha0, -1.0, 1.0));
}

// Azimuths strictly between π/2 and 3π/2 run towards decreasing σ.
bool Southward(double azimuth)
{
    return azimuth > kHalfPi && azimuth < 3 * kHalfPi;
}

} // namespace

void SphericalDirect(double phi1, double lambda1, double azimuth, double arc, double& phi2, double& lambda2,
                     double& azimuth21)
{
    // At the pole the general formulas would take longitude and reverse azimuth from atan2 of two
    // values near zero, so the results are set directly.
    if (std::fabs(azimuth) < kGeodesicTolerance && phi1 + arc >= kGeodesicPoleLatitude) {
        phi2 = kHalfPi;
        lambda2 = lambda1;
        azimuth21 = kPi;
        return;
    }
    if (std::fabs(azimuth - kPi) < kGeodesicTolerance && phi1 - arc <= -kGeodesicPoleLatitude) {
        phi2 = -kHalfPi;
        lambda2 = lambda1;
        azimuth21 = 0;
        return;
    }
    const double sinS = std::sin(arc), cosS = std::cos(arc);
    const double sinP = std::sin(phi1), cosP = std::cos(phi1);
    const double sinA = std::sin(azimuth), cosA = std::cos(azimuth);
    const double end = std::asin(std::clamp(sinS * cosP * cosA + cosS * sinP, -1.0, 1.0));
    // atan2 keeps the quadrant for arcs beyond a quarter turn. From the equator due east with arc
    // 2, the end latitude is 0 and dLambda is atan2(sin 2, cos 2) = 2.
    const double dLambda = std::atan2(sinA * sinS, cosP * cosS - sinS * sinP * cosA);
    phi2 = end;
    // The longitude is not folded here; GeodesicDirect folds it after its correction.
    lambda2 = lambda1 + dLambda;
    // This is the azimuth from the end point back to the start. In the due-east case from the
    // equator atan2 gives −π/2, which folds to 3π/2, due west.
    azimuth21 = FoldAzimuth(
        std::atan2(-std::sin(dLambda) * cosP, std::cos(end) * sinP - std::cos(dLambda) * std::sin(end) * cosP));
}

void SphericalInverse(double phi1, double lambda1, double phi2, double lambda2, double& arc, double& azimuth12,
                      double& azimuth21)
{
    const double dLambda = lambda2 - lambda1;
    const double dPhi = phi2 - phi1;
    if (std::fabs(dLambda) < kGeodesicTolerance) {
        arc = std::fabs(dPhi);
        // Coincident points satisfy both comparisons and get azimuth 0 at both ends. A second
        // point to the north gives 0 here and π for the way back.
        azimuth12 = dPhi >= 0 ? 0 : kPi;
        azimuth21 = dPhi <= 0 ? 0 : kPi;
        return;
    }
    const double sinL = std::sin(dLambda), cosL = std::cos(dLambda);
    const double sin1 = std::sin(phi1), cos1 = std::cos(phi1);
    const double sin2 = std::sin(phi2), cos2 = std::cos(phi2);
    azimuth12 = FoldAzimuth(std::atan2(sinL * cos2, sin2 * cos1 - sin1 * cos2 * cosL));
    azimuth21 = FoldAzimuth(std::atan2(-sinL * cos1, sin1 * cos2 - sin2 * cos1 * cosL));
    const double halfPhi = std::sin(dPhi / 2);
    const double halfLambda = std::sin(dLambda / 2);
    // The half-angle form keeps its digits for short arcs, where the arc cosine of a value near 1
    // would lose them. The minimum guards asin against rounding for nearly opposite points.
    arc = 2 * std::asin(std::min(1.0, std::sqrt(halfPhi * halfPhi + cos1 * cos2 * halfLambda * halfLambda)));
}

double GeodesicArcSeries(int kind, double secondEccentricity2, double aOverB, double cosAlpha0, double sigma1,
                         double sigma2, double tolerance)
{
    if (kind != 0 && kind != 1)
        return 0;
    const double delta = sigma2 - sigma1;
    const double k1 = cosAlpha0 * cosAlpha0;
    const double sin1 = std::sin(sigma1), cos1 = std::cos(sigma1);
    const double sin2 = std::sin(sigma2), cos2 = std::cos(sigma2);

    double integral = delta;          // I(n−1), the integral of sin^(2n−2) σ
    double sinPower1 = sin1;          // sin^(2n−1) σ1
    double sinPower2 = sin2;          // sin^(2n−1) σ2
    double binomial = 0.5;            // c(n) of √(1 + x)
    double eccentricityPower = 1;     // e'2^n
    double factor = 1;                // K(n) = cos^(2n) α0
    double partial = 1 - aOverB;      // F(n) of the longitude series
    // This is the term for n = 0, which the loop does not produce.
    double value = kind == 0 ? delta : delta * (1 - aOverB);
    for (int n = 1; n <= kGeodesicMaxSeriesTerms; ++n) {
        // Integration by parts gives each integral from the one before, using the sine powers of
        // the current n; they may be advanced only after this line. For n = 1, σ1 = 0 and σ2 = π/2
        // the result is (π/2)/2 = π/4.
        integral = ((2 * n - 1) * integral - cos2 * sinPower2 + cos1 * sinPower1) / (2 * n);
        eccentricityPower *= secondEccentricity2;
        factor *= k1;
        // F(n) is raised inside the expression, so its sum grows only for kind 1. As a/b equals
        // √(1 + e'²), the binomial terms cancel 1 − a/b step by step and F(n) tends to 0.
        const double term = kind == 0 ? integral * binomial * eccentricityPower * factor
                                      : integral * (partial += binomial * eccentricityPower) * factor;
        value += term;
        // Written as a negated comparison so that a NaN term also ends the loop. The last small
        // term has already been added.
        if (!(std::fabs(term) > tolerance))
            break;
        sinPower1 *= sin1 * sin1;
        sinPower2 *= sin2 * sin2;
        // Gives c(n+1) from c(n): after n = 1 the value is 0.5·(−0.5)/2 = −1/8.
        binomial *= (0.5 - n) / (n + 1);
    }
    return value;
}

void GeodesicDirect(const CSpheroid& spheroid, double phi1, double lambda1, double azimuth12, double distance,
                    double tolerance, double& phi2, double& lambda2, double& azimuth21)
{
    const Figure f = FigureOf(spheroid);
    const double aOverB = f.a / f.b;
    const double beta1 = ReducedLatitude(f, phi1);
    // Clairaut's relation: sin α · cos β is constant along a geodesic, so the start fixes the
    // azimuth α0 at the equator for the whole line. The sign of sin α0 tells east from west.
    const double sinAlpha0 = std::sin(azimuth12) * std::cos(beta1);
    const double cosAlpha0 = std::sqrt(1 - sinAlpha0 * sinAlpha0);
    const double sigma1 = StartArc(beta1, cosAlpha0, lambda1);

    const double azimuth = FoldAzimuth(azimuth12);
    // Distances are measured in units of b, the unit in which the kind 0 series returns its arc.
    double sigmaS = distance / f.b;
    // On a southward line σ falls, so the target length is negative, as the series is when sigma2
    // lies below sigma1.
    if (Southward(azimuth))
        sigmaS = -sigmaS;

    // The first guess treats the figure as a sphere of radius b.
    double sigma2 = sigma1 + sigmaS;
    for (int i = 0; i < kGeodesicMaxIterations; ++i) {
        const double u =
            GeodesicArcSeries(0, f.secondEccentricity2, aOverB, cosAlpha0, sigma1, sigma2, tolerance);
        // Subtracting the whole residual works because the arc length grows with σ2 at a rate of
        // √(1 + e'²·cos²α0·sin²σ), close to 1 for a small e'. Along the equator the residual is
        // already 0 on the first pass.
        sigma2 -= u - sigmaS;
        if (!(std::fabs(u - sigmaS) > tolerance))
            break;
    }

    double beta2 = 0, omega2 = 0;
    // The azimuth already carries the direction, so the arc is passed without its sign. Azimuths
    // on the auxiliary sphere equal those on the spheroid, and azimuth21 needs no conversion.
    SphericalDirect(beta1, lambda1, azimuth, std::fabs(sigma2 - sigma1), beta2, omega2, azimuth21);
    phi2 = GeodeticFromReduced(f, beta2);
    const double correction =
        std::fabs(GeodesicArcSeries(1, f.secondEccentricity2, aOverB, cosAlpha0, sigma1, sigma2, tolerance));
    // The correction is taken by magnitude and gets its direction from sinAlpha0. Due east on the
    // equator the spherical longitude grows by s/b, the correction takes off (s/b)(a/b − 1)/(a/b),
    // and s/a remains, as it must on a circle of radius a.
    lambda2 = FoldLongitude(omega2 - correction * sinAlpha0 / aOverB);
}

void GeodesicInverse(const CSpheroid& spheroid, double phi1, double lambda1, double phi2, double lambda2,
                     double tolerance, double& distance, double& azimuth12, double& azimuth21)
{
    const Figure f = FigureOf(spheroid);
    const double aOverB = f.a / f.b;
    const double beta1 = ReducedLatitude(f, phi1);
    const double beta2 = ReducedLatitude(f, phi2);
    // The longitude on the auxiliary sphere is not known in advance, so the loop starts from the
    // geodetic one and adjusts it until the correction explains the difference.
    double omega = lambda2;
    double sigma1 = lambda1;
    double sigma2 = lambda1;
    double cosAlpha0 = 1;
    for (int i = 0; i < kGeodesicMaxIterations; ++i) {
        double sigma = 0;
        SphericalInverse(beta1, lambda1, beta2, omega, sigma, azimuth12, azimuth21);
        const double sinAlpha0 = std::sin(azimuth12) * std::cos(beta1);
        cosAlpha0 = std::sqrt(1 - sinAlpha0 * sinAlpha0);
        sigma1 = StartArc(beta1, cosAlpha0, sigma1);
        azimuth12 = FoldAzimuth(azimuth12);
        // StartArc returns the northward branch, so a southward line has to run down from sigma1
        // for the series to cover the right stretch.
        sigma2 = Southward(azimuth12) ? sigma1 - sigma : sigma1 + sigma;
        const double correction =
            GeodesicArcSeries(1, f.secondEccentricity2, aOverB, cosAlpha0, sigma1, sigma2, tolerance);
        // The residual of ω = λ2 + correction, the reverse of the step in GeodesicDirect. On the
        // equator from longitude 0 it settles at ω = λ2·a/b, and the distance b·ω becomes a·λ2.
        const double delta = omega - lambda2 - std::fabs(correction) * sinAlpha0 / aOverB;
        if (!(std::fabs(delta) > tolerance))
            break;
        omega -= delta;
    }
    // Uses the arc limits of the last pass. The absolute value is needed because a southward line
    // integrates towards smaller σ.
    distance = f.b * std::fabs(GeodesicArcSeries(0, f.secondEccentricity2, aOverB, cosAlpha0, sigma1, sigma2,
                                                 tolerance));
    azimuth12 = FoldAzimuth(azimuth12);
    azimuth21 = FoldAzimuth(azimuth21);
}

int GeodesicIntersection(const CSpheroid& spheroid, double phiA1, double lambdaA1, double phiA2, double lambdaA2,
                         double phiB1, double lambdaB1, double phiB2, double lambdaB2, double& phi, double& lambda,
                         int directionA, int directionB)
{
    const bool fromA1 = directionA > 0;
    const bool fromB1 = directionB > 0;
    const double startPhiA = fromA1 ? phiA1 : phiA2, startLambdaA = fromA1 ? lambdaA1 : lambdaA2;
    const double endPhiA = fromA1 ? phiA2 : phiA1, endLambdaA = fromA1 ? lambdaA2 : lambdaA1;
    const double startPhiB = fromB1 ? phiB1 : phiB2, startLambdaB = fromB1 ? lambdaB1 : lambdaB2;
    const double endPhiB = fromB1 ? phiB2 : phiB1, endLambdaB = fromB1 ? lambdaB2 : lambdaB1;

    double s = 0, back = 0, azimuthA = 0, azimuthB = 0;
    // The azimuths of the two lines at their starts are the fixed targets of the iteration; the
    // distances and back azimuths are not used.
    GeodesicInverse(spheroid, startPhiA, startLambdaA, endPhiA, endLambdaA, kGeodesicTolerance, s, azimuthA, back);
    GeodesicInverse(spheroid, startPhiB, startLambdaB, endPhiB, endLambdaB, kGeodesicTolerance, s, azimuthB, back);

    for (int i = 0; i < kGeodesicMaxIterations; ++i) {
        double sA = 0, sB = 0, toA = 0, toB = 0;
        // phi and lambda are read before they are written, so the caller must set an estimate.
        GeodesicInverse(spheroid, startPhiA, startLambdaA, phi, lambda, kGeodesicTolerance, sA, toA, back);
        GeodesicInverse(spheroid, startPhiB, startLambdaB, phi, lambda, kGeodesicTolerance, sB, toB, back);
        // Azimuth differences taken the short way round: a line heading due
        // north sees the estimate at 2π − ε as well as at +ε.
        const double dA = FoldDifference(toA - azimuthA);
        const double dB = FoldDifference(toB - azimuthB);

        const double sinPhi = std::sin(phi);
        const double m = spheroid.GetMeridianRadius(sinPhi);
        const double n = spheroid.GetNormalRadius(sinPhi);
        // pA and qA are the negated rates at which the azimuth from A's start changes with the
        // latitude and longitude of the estimate, taken from plane geometry. They steer only the
        // steps; the solution is where dA and dB vanish. An estimate exactly on a start has sA =
        // 0, which makes the determinant NaN and ends the loop with the estimate unchanged.
        const double pA = m * std::sin(toA) / sA;
        const double qA = -n * std::cos(phi) * std::cos(toA) / sA;
        const double pB = m * std::sin(toB) / sB;
        const double qB = -n * std::cos(phi) * std::cos(toB) / sB;
        // Proportional to the sine of the angle between the two directions to the estimate, so it
        // vanishes when the lines run together.
        const double det = qB * pA - pB * qA;
        double stepPhi = 0, stepLambda = 0;
        if (std::fabs(det) > kParallelDeterminant) {
            // Cramer's rule for p·stepPhi + q·stepLambda = d on both lines. If A heads due east
            // and the estimate lies south of it, toA is larger than azimuthA, dA is positive and
            // the step goes north.
            stepPhi = (qB * dA - qA * dB) / det;
            stepLambda = (pA * dB - pB * dA) / det;
            phi += stepPhi;
            lambda += stepLambda;
        }
        if (!(std::fabs(det) > kGeodesicTolerance))
            break;
        // Zero steps pass this test too, so a determinant too small for an update also ends the
        // loop here.
        if (std::fabs(stepPhi) <= kGeodesicTolerance && std::fabs(stepLambda) <= kGeodesicTolerance)
            break;
    }
    return 0;
}

// The spheroid is read at once and again by the conversions, so the pointer must not be null.
CConformalSphere::CConformalSphere(const CSpheroid* spheroid, double originLatitude, double originLongitude)
    : spheroid_(spheroid)
{
    const double s0 = std::sin(originLatitude);
    const double ep2 = spheroid->GetSecondEccentricitySquared();
    const double e = std::sqrt(spheroid->GetEccentricitySquared());
    radius_ = std::sqrt(spheroid->GetMeridianRadius(s0) * spheroid->GetNormalRadius(s0));
    const double c2 = 1 - s0 * s0;
    // c2 is cos²φ0, so this is n = √(1 + e'²·cos⁴φ0): 1 on a sphere or at a pole.
    exponent_ = std::sqrt(1 + ep2 * c2 * c2);
    const double chi0 = std::asin(s0 / exponent_);
    // The isometric latitude is unbounded at a pole, so the plain angle takes its place. At an
    // origin of exactly π/2 both angles agree, n is 1 and the constant comes out as 0.
    const double psi0 = std::fabs(chi0) < kGeodesicPoleLatitude ? IsometricLatitudeSphere(chi0) : chi0;
    const double q0 = std::fabs(originLatitude) < kGeodesicPoleLatitude ? IsometricLatitude(originLatitude, e)
                                                                        : originLatitude;
    // Chosen so that ToSphere takes the origin latitude to chi0.
    constant_ = psi0 - exponent_ * q0;
    longitudeOffset_ = (1 - exponent_) * originLongitude;
}

double CConformalSphere::GetNormalRadius(double latitude) const
{
    // The spheroid's radius functions take the sine of the latitude, not the angle.
    return spheroid_->GetNormalRadius(std::sin(latitude));
}

void CConformalSphere::ToSphere(double phi, double lambda, double& chi, double& sphereLongitude) const
{
    const double e = std::sqrt(spheroid_->GetEccentricitySquared());
    // Latitudes near a pole pass through unchanged here and in FromSphere, so that the logarithm
    // never meets an infinite value.
    if (std::fabs(phi) < kGeodesicPoleLatitude)
        chi = LatitudeFromIsometricSphere(exponent_ * IsometricLatitude(phi, e) + constant_);
    else
        chi = phi;
    sphereLongitude = exponent_ * lambda;
}

void CConformalSphere::FromSphere(double chi, double sphereLongitude, double& phi, double& lambda) const
{
    const double e = std::sqrt(spheroid_->GetEccentricitySquared());
    // Undoes ToSphere in reverse order: the constant is removed before the division by the
    // exponent.
    if (std::fabs(chi) < kGeodesicPoleLatitude)
        phi = LatitudeFromIsometric((IsometricLatitudeSphere(chi) - constant_) / exponent_, e);
    else
        phi = chi;
    lambda = sphereLongitude / exponent_;
}
