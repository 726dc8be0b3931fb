// ProjTangent: the tangent plane (type 12), the local east/north/up frame of
// the origin (raised by its height above sea level), turned by the grid
// orientation and scaled; the grid height is the height above the plane.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjTangent : public CProjection {
public:
    // Works on `spheroid` (not owned, never null).
    explicit ProjTangent(CSpheroid* spheroid);

    // The frame's unit vectors and the origin's geocentric position.
    void Init() override;
    const char* GetName() const override;
    // The point's height times k0 goes through the geocentric step on the
    // point's own datum (the projection's spheroid when it has none); the
    // plane coordinates and the height are divided by k0. No correction grid.
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // Back through the projection's spheroid; `out` gets the spheroid as its
    // datum and loses its name. No correction grid.
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    // The grid orientation θ everywhere.
    double GetConvergence(const CGeographicPoint& point) const override;
    // k0 everywhere.
    double GetPointScaleFactor(const CGeographicPoint& point) const override;
    double GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const override;
    // Whatever the flags: scales k0, convergences θ, arc-to-chord 0; returns
    // 0xF3.
    int ComputeLineCorrections(unsigned flags, const CGridPoint& p1, const CGridPoint& p2, double* lineScale,
                               double* crossScale, double* convergence1, double* arcToChord1,
                               double* convergence2, double* arcToChord2) const override;
    // The base lines, then the origin's height and the grid orientation.
    std::ostream& PrintParameters(std::ostream& out) const override;

    void SetOriginHeight(double height) { h0_ = height; }
    void SetOrientation(double theta) { theta_ = theta; }

private:
    double h0_ = 0;
    double theta_ = 0;
    double sinTheta_ = 0, cosTheta_ = 1;
    double east_[3] = {};
    double north_[3] = {};
    double up_[3] = {};
    double x0_ = 0, y0_ = 0, z0_ = 0;
};
