// ProjLambert: the Lambert azimuthal equal-area projection (type 18), oblique
// or polar; the factory chooses the aspect from the origin latitude. The
// scale factor is not used.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjLambert : public CProjection {
public:
    static constexpr int kOblique = 0;
    static constexpr int kNorthPolar = 1;
    static constexpr int kSouthPolar = 2;
    // |φ0| at or above this (π/2 − 2e-5) makes the aspect polar.
    static constexpr double kPolarFrom = 1.5707763267948966;

    // Works on `spheroid` (not owned, never null); oblique until set.
    explicit ProjLambert(CSpheroid* spheroid);

    void Init() override;
    const char* GetName() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // A point within 1e-4 of the false origin gives the origin.
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;

    int GetVariant() const { return variant_; }
    void SetVariant(int variant) { variant_ = variant; }

private:
    int variant_ = kOblique;
    double e_ = 0;
    double qp_ = 0;
    double rq_ = 0;
    double halfInverseRq_ = 0;
    double d_ = 0;
    double sinBeta0_ = 0;
    double cosBeta0_ = 1;
};
