// Geodesic problems of the legacy library on a CSpheroid: the direct and
// inverse problems on the unit sphere and on the ellipsoid (through the
// auxiliary sphere of reduced latitudes and binomial series), the
// intersection of two geodesics, and the Gauss conformal sphere of the
// oblique stereographic projections.
#pragma once

class CSpheroid;

// Angles are radians, distances in the spheroid's unit, azimuths clockwise
// from north in [0, 2π). Nothing allocates or throws; every loop has a fixed
// bound (25 iterations for the problems and the intersection, 20 series
// terms, 50 for the conformal latitude), so NaN input ends with NaN output.

/// Pole, meridian and intersection tolerance.
inline constexpr double kGeodesicTolerance = 1.5696105811844188e-11;
/// Latitudes at least this far from the equator are kept as they are
/// (π/2 − 2e-5): the reduced latitude and tangent formulas stop there.
inline constexpr double kGeodesicPoleLatitude = 1.5707763267948966;
inline constexpr int kGeodesicMaxIterations = 25;
inline constexpr int kGeodesicMaxSeriesTerms = 20;

/// The direct problem on the unit sphere from (φ1, λ1) along azimuth α for
/// the arc σ: the end point and the reverse azimuth α21. A start that
/// reaches a pole along a meridian ends exactly on it (π/2, λ1, π) or
/// (−π/2, λ1, 0).
void SphericalDirect(double phi1, double lambda1, double azimuth, double arc, double& phi2, double& lambda2,
                     double& azimuth21);

/// The inverse problem on the unit sphere: the arc σ and the azimuths at
/// both ends. Points on one meridian give 0 or π.
void SphericalInverse(double phi1, double lambda1, double phi2, double lambda2, double& arc, double& azimuth12,
                      double& azimuth21);

/// The binomial series along a great circle of the auxiliary sphere from σ1
/// to σ2 (cosAlpha0 the cosine of the equatorial azimuth): kind 0 the arc
/// length divided by b, kind 1 the longitude correction; 0 for any other
/// kind. Term n carries cos^(2n) α0, the factor of the binomial series of
/// √(1 + e'²·cos²α0·sin²σ). Stops after the first term not above the
/// tolerance, at most 20 terms.
double GeodesicArcSeries(int kind, double secondEccentricity2, double aOverB, double cosAlpha0, double sigma1,
                         double sigma2, double tolerance);

/// The direct problem on the spheroid: from (φ1, λ1) with azimuth α12 for
/// the distance s, the end point (λ2 in [−π, π]) and the reverse azimuth.
void GeodesicDirect(const CSpheroid& spheroid, double phi1, double lambda1, double azimuth12, double distance,
                    double tolerance, double& phi2, double& lambda2, double& azimuth21);

/// The inverse problem on the spheroid: the distance between two points and
/// the azimuths at both ends (α21 the azimuth at point 2 towards point 1).
/// Identical points give 0 and azimuths 0.
void GeodesicInverse(const CSpheroid& spheroid, double phi1, double lambda1, double phi2, double lambda2,
                     double tolerance, double& distance, double& azimuth12, double& azimuth21);

/// The intersection of geodesic A (points A1, A2) with geodesic B (B1, B2),
/// refined from the estimate (φ, λ) by Newton steps on the azimuths seen
/// from each line's start (A1 when directionA > 0, else A2; the same for B).
/// The estimate is updated in place; a determinant at or below 1e-10
/// (parallel lines) keeps it. Always returns 0.
int GeodesicIntersection(const CSpheroid& spheroid, double phiA1, double lambdaA1, double phiA2, double lambdaA2,
                         double phiB1, double lambdaB1, double phiB2, double lambdaB2, double& phi, double& lambda,
                         int directionA, int directionB);

/// The Gauss conformal sphere of a spheroid at an origin latitude: radius
/// R = √(M·N), exponent n, the isometric constant K. Immutable after
/// construction; the spheroid is not owned and must outlive the sphere.
class CConformalSphere {
public:
    CConformalSphere(const CSpheroid* spheroid, double originLatitude, double originLongitude);

    /// The spheroid's prime-vertical radius at a latitude.
    double GetNormalRadius(double latitude) const;
    /// Geodetic (φ, λ) to the sphere: conformal latitude χ and n·λ.
    void ToSphere(double phi, double lambda, double& chi, double& sphereLongitude) const;
    /// The sphere (χ, Λ) back to geodetic (φ, Λ/n).
    void FromSphere(double chi, double sphereLongitude, double& phi, double& lambda) const;

    const CSpheroid* GetSpheroid() const { return spheroid_; }
    double GetRadius() const { return radius_; }
    double GetExponent() const { return exponent_; }
    double GetConstant() const { return constant_; }
    /// (1 − n)·λ0, kept for callers that work in sphere longitudes; the two
    /// conversions above do not add it.
    double GetLongitudeOffset() const { return longitudeOffset_; }

private:
    const CSpheroid* spheroid_;
    double radius_ = 0;
    double exponent_ = 1;
    double constant_ = 0;
    double longitudeOffset_ = 0;
};
