// ProjRectangular: the plate carrée and the equirectangular projection on a
// sphere (types 15 and 16): eastings R·k0·cos φ1·Δλ, northings R·k0·(φ − φ0).
// The spheroid names the grid and serves the numeric scale operations only.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjRectangular : public CProjection {
public:
    static constexpr int kPlateCarree = 0;
    static constexpr int kEquirectangular = 1;
    static constexpr double kDefaultRadius = 6371000.0;

    // Works on `spheroid` (not owned, never null); the plate carrée on a
    // sphere of 6371000 until set otherwise.
    explicit ProjRectangular(CSpheroid* spheroid);

    // R·k0 and R·k0·cos φ1.
    void Init() override;
    const char* GetName() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    // Grid north is true north everywhere.
    double GetConvergence(const CGeographicPoint& point) const override;
    // The base lines, then the reference latitude and the sphere's radius.
    std::ostream& PrintParameters(std::ostream& out) const override;

    // 0, or a magnitude of 90 or more (radians), gives the plate carrée;
    // anything else the equirectangular with that reference latitude.
    void SetReferenceLatitude(double latitude);
    // A radius of 0 or less (or not a number) is ignored.
    void SetRadius(double radius);
    int GetVariant() const { return variant_; }
    double GetRadius() const { return radius_; }

private:
    int variant_ = kPlateCarree;
    double radius_ = kDefaultRadius;
    double phi1_ = 0;
    double cosPhi1_ = 1.0;
    double rk0_ = kDefaultRadius;
    double rk0CosPhi1_ = kDefaultRadius;
};
