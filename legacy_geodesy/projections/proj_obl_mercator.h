// ProjOblMercator: the Hotine oblique Mercator with the natural origin as
// grid origin (variant A, type 13) or the projection centre (variant B,
// type 9). The origin latitude and central meridian are the projection
// centre, the scale factor the scale on the initial line.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjOblMercator : public CProjection {
public:
    static constexpr int kVariantA = 0;
    static constexpr int kVariantB = 1;

    // Works on `spheroid` (not owned, never null); variant A until set.
    explicit ProjOblMercator(CSpheroid* spheroid);

    // The constants of the centre; a centre at or beyond a pole is moved to
    // ±(π/2 − 2e-5) and stored so.
    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    // The base lines, then the azimuth of the central line and the rectified
    // skew angle.
    std::ostream& PrintParameters(std::ostream& out) const override;

    int GetVariant() const { return variant_; }
    void SetVariant(int variant) { variant_ = variant; }
    // Azimuth of the central line αc and rectified skew angle γc (radians).
    void SetAzimuth(double azimuth) { azimuth_ = azimuth; }
    void SetSkewAngle(double skew) { skew_ = skew; }
    double GetCentreOffset() const { return uc_; }
    double GetAPrime() const { return aPrime_; }

private:
    int variant_ = kVariantA;
    double azimuth_ = 0;
    double skew_ = 0;
    double e_ = 0;
    double b_ = 0, aPrime_ = 0, a_ = 0, d_ = 0, f_ = 0, h_ = 0;
    double lambda0_ = 0;
    double sinGamma0_ = 0, cosGamma0_ = 1, sinSkew_ = 0, cosSkew_ = 1;
    double uc_ = 0;
};
