// CLocalGrid: a site grid derived from a projection's grid by a plane
// similarity (shift, rotation, separate easting and northing scales) plus a
// height offset and scale. Defined by one point and a bearing in both grids
// (point and azimuth) or by two points known in both (two common points).
// It owns its inner projection and answers every projection query through it.
#pragma once

#include <memory>

#include "legacy_geodesy/projections/projection.h"

class CLocalGrid : public CProjection {
public:
    // Kinds of definition.
    static constexpr int kNone = 0;
    static constexpr int kPointAndAzimuth = 1;
    static constexpr int kTwoCommonPoints = 2;

    // Around `inner` (owned; its spheroid becomes this grid's). Kind 0: the
    // identity, all scales 1.0.
    explicit CLocalGrid(std::unique_ptr<CProjection> inner);
    // Without an inner projection: Forward gives zeros, Inverse zeros, the
    // queries the rotation and the mean scale.
    explicit CLocalGrid(CSpheroid* spheroid);
    ~CLocalGrid() override;

    // Point and azimuth, local side: kind 1; the reference point (easting,
    // northing, height) and bearing in the local grid; each non-zero scale
    // replaces the current one (a zero northing scale takes the easting's).
    // Clears the global side.
    void SetLocalOrigin(double easting, double northing, double height, double bearing, double scaleEasting,
                        double scaleNorthing, double scaleHeight);
    // The same with one scale for both axes (when not 0) and height scale 1.
    void SetLocalOrigin(double easting, double northing, double height, double bearing, double scale);
    // Point and azimuth, global side: the same point and bearing in the
    // inner grid; each non-zero divisor divides its scale (a zero northing
    // divisor takes the easting's). The rotation is the global bearing minus
    // the local bearing.
    void SetGlobalOrigin(double easting, double northing, double height, double bearing, double divisorEasting,
                         double divisorNorthing, double divisorHeight);
    void SetGlobalOrigin(double easting, double northing, double height, double bearing, double divisor);
    // Two common points, local side: kind 2. Points closer than 1e-6 leave
    // distance, bearing and scales 0; a height difference of at most 1e-6
    // leaves the height scale 0 (both become 1 on the global side).
    void SetLocalPair(double easting1, double northing1, double height1, double easting2, double northing2,
                      double height2);
    // Two common points, global side: scales local distance over global
    // distance, rotation the difference of the bearings; a global distance of
    // at most 1e-6 (or no local distance) gives scales 1 and rotation 0.
    void SetGlobalPair(double easting1, double northing1, double height1, double easting2, double northing2,
                       double height2);
    // The local definition: point 1, point 2 (point 1 moved by the distance
    // along the bearing), distance, bearing, rotation and the three scales.
    void GetLocalDefinition(double& easting1, double& northing1, double& height1, double& easting2,
                            double& northing2, double& height2, double& distance, double& bearing,
                            double& rotation, double& scaleEasting, double& scaleNorthing,
                            double& scaleHeight) const;
    // The same for the global side, with the second rotation (0) and scales
    // 1.0.
    void GetGlobalDefinition(double& easting1, double& northing1, double& height1, double& easting2,
                             double& northing2, double& height2, double& distance, double& bearing,
                             double& rotation, double& scaleEasting, double& scaleNorthing,
                             double& scaleHeight) const;
    // The transformation on three numbers, in place.
    void GlobalToLocal(double& easting, double& northing, double& height) const;
    void LocalToGlobal(double& easting, double& northing, double& height) const;
    // Back to kind 0 as constructed, then Init.
    void Reset();

    int GetKind() const { return kind_; }
    double GetRotation() const { return rotation_; }
    double GetMeanScale() const { return meanScale_; }
    const CProjection* GetInnerProjection() const { return inner_.get(); }

    // Zero scales become 1.0; the inverse scales, the rotation's sine and
    // cosine and the mean scale are stored. The inner Init is not run again.
    void Init() override;
    // "Local Grid (Point and Azimuth)", "Local Grid (Two Common Points)" or
    // "N/A".
    const char* GetName() const override;
    int IsConformal() const override;
    int IsLocalGrid() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    CGridPoint& ToLocalGrid(CGridPoint& point) const override;
    CGridPoint& FromLocalGrid(CGridPoint& point) const override;
    // The inner convergence plus the rotation.
    double GetConvergence(const CGeographicPoint& point) const override;
    // The inner answer for the two points taken back to the inner grid, with
    // line and cross scale times the mean scale and convergence 1 plus the
    // rotation (the outputs of point 2 as the inner gives them).
    int ComputeLineCorrections(unsigned flags, const CGridPoint& p1, const CGridPoint& p2, double* lineScale,
                               double* crossScale, double* convergence1, double* arcToChord1,
                               double* convergence2, double* arcToChord2) const override;
    // The inner line scale (of the points taken back to the inner grid) and
    // point scale, times the mean scale.
    double GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const override;
    double GetPointScaleFactor(const CGeographicPoint& point) const override;
    // The inner projection's parameters, then the local grid's lines.
    std::ostream& PrintParameters(std::ostream& out) const override;

private:
    void ClearDefinition();
    // A copy of a local grid point in the inner grid, on the inner projection.
    CGridPoint InInnerGrid(const CGridPoint& point) const;

    int kind_ = kNone;
    double localNorthing_ = 0, localEasting_ = 0, localHeight_ = 0;
    double globalNorthing_ = 0, globalEasting_ = 0, globalHeight_ = 0;
    double localDistance_ = 0, localBearing_ = 0;
    double rotation_ = 0;
    double globalDistance_ = 0, globalBearing_ = 0;
    double secondRotation_ = 0;
    double scaleNorthing_ = 1, scaleEasting_ = 1, scaleHeight_ = 1;
    double inverseScaleNorthing_ = 1, inverseScaleEasting_ = 1, inverseScaleHeight_ = 1;
    double sinRotation_ = 0, cosRotation_ = 1;
    double meanScale_ = 1;
    std::unique_ptr<CProjection> inner_;
};
