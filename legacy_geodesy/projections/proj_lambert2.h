// ProjLambert2: the Lambert conic conformal with two standard parallels
// (type 6) and its Belgian (type 21, grid rotated by 29.2985") and Michigan
// (type 22, scale 1.0000382) forms.
#pragma once

#include "legacy_geodesy/projections/proj_lambert1.h"

class ProjLambert2 : public ProjLambert1 {
public:
    static constexpr int kTwoParallels = 0;
    static constexpr int kBelgium = 4;
    static constexpr int kMichigan = 5;

    // Works on `spheroid` (not owned, never null); variant 0 until set.
    explicit ProjLambert2(CSpheroid* spheroid);

    // Belgium sets the rotation γ0; Michigan replaces the stored scale
    // factor by 1.0000382 whatever was given; then n, C and r0.
    void Init() override;
    const char* GetName() const override;
    // The base lines, then both standard parallels.
    std::ostream& PrintParameters(std::ostream& out) const override;

    void SetStandardParallel2(double phi) { phi2_ = phi; }

protected:
    // From both parallels; sin φ1 when they are within 1e-8 of each other.
    double ConeConstant() const override;

private:
    double phi2_ = 0;
};
