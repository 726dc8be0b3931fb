// The numeric answers of the projection base: convergence, point and line
// scale factors and arc-to-chord corrections, found by projecting nearby
// points through the class's own Forward and Inverse and solving geodesics on
// its spheroid. Classes with closed formulas override some of them.
#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/geodesics.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "legacy_geodesy/projections/projection.h"
#include "platform/suite/unit_library.h"

namespace {

// 6 m northwards on a sphere of radius 6 371 007 m: the convergence step.
constexpr double kConvergenceStep = 9.417663487106513e-7;
// 100 m on that sphere: half the line of the point scale factor.
constexpr double kPointScaleStep = 1.5696105811844187e-5;
// 0.1 µm: the tolerance of the geodesics measured here.
constexpr double kLineGeodesicTolerance = 1.5696105811844187e-14;

double Normalized(double angle)
{
    return *NormalizeAngleMinusPiToPi(&angle);
}

// A temporary grid point carrying `point`'s name and datum.
CGridPoint GridPointFor(const CGeographicPoint& point, CProjection* projection)
{
    CGridPoint grid(projection);
    grid.SetName(point.GetName());
    grid.SetDatum(point.GetDatum());
    return grid;
}

// The geographic point of a grid point through that point's own projection.
CGeographicPoint GeographicOf(const CGridPoint& point)
{
    return CGeographicPoint(point);
}

// The geodesic distance and azimuths between two geographic points on
// `spheroid`; a distance of 0 without a spheroid.
struct LineGeodesic {
    double distance = 0;
    double azimuth1 = 0;
    double azimuth2 = 0;
};

LineGeodesic SolveLine(const CSpheroid* spheroid, const CGeographicPoint& a, const CGeographicPoint& b)
{
    LineGeodesic line;
    if (spheroid == nullptr)
        return line;
    GeodesicInverse(*spheroid, a.GetLatitude(), a.GetLongitude(), b.GetLatitude(), b.GetLongitude(),
                    kLineGeodesicTolerance, line.distance, line.azimuth1, line.azimuth2);
    return line;
}

double ScaleOf(double gridLength, double geodesicLength)
{
    return geodesicLength == 0 ? 1.0 : gridLength / geodesicLength;
}

} // namespace

double CProjection::ConvergenceOfStep(const CGridPoint& from, const CGridPoint& to)
{
    const double tolerance = MetersToUnits(0.0001);
    const double dE = to.GetEasting() - from.GetEasting();
    const double dN = to.GetNorthing() - from.GetNorthing();
    // atan2(0, ΔN): grid north along true north gives 0, grid south gives π
    // (never −π).
    if (std::fabs(dE) < tolerance)
        return std::atan2(0.0, dN);
    if (std::fabs(dN) < tolerance)
        return -std::atan2(dE, 0.0);
    return -std::atan2(dE, dN);
}

double CProjection::GetConvergence(const CGeographicPoint& point) const
{
    CProjection* self = const_cast<CProjection*>(this);
    CGridPoint here = GridPointFor(point, self);
    CGridPoint north = GridPointFor(point, self);
    CGeographicPoint moved(point);
    moved.SetLatitude(point.GetLatitude() + kConvergenceStep);
    Forward(point, here);
    Forward(moved, north);
    return ConvergenceOfStep(here, north);
}

double CProjection::GetPointScaleFactor(const CGeographicPoint& point) const
{
    CProjection* self = const_cast<CProjection*>(this);
    CGeographicPoint south(point);
    CGeographicPoint north(point);
    south.SetLatitude(point.GetLatitude() - kPointScaleStep);
    north.SetLatitude(point.GetLatitude() + kPointScaleStep);
    CGridPoint gridSouth = GridPointFor(south, self);
    CGridPoint gridNorth = GridPointFor(north, self);
    Forward(south, gridSouth);
    Forward(north, gridNorth);
    return CProjection::GetLineScaleFactor(gridSouth, gridNorth);
}

double CProjection::GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const
{
    double lineScale = 1.0, crossScale = 1.0;
    double convergence1 = 0, arcToChord1 = 0, convergence2 = 0, arcToChord2 = 0;
    ComputeLineCorrections(kLineScaleRequest, p1, p2, &lineScale, &crossScale, &convergence1, &arcToChord1,
                           &convergence2, &arcToChord2);
    return lineScale;
}

int CProjection::ComputeLineCorrections(unsigned flags, const CGridPoint& p1, const CGridPoint& p2,
                                        double* lineScale, double* crossScale, double* convergence1,
                                        double* arcToChord1, double* convergence2, double* arcToChord2) const
{
    // 1. Thresholds in the survey unit.
    const double halfLine = MetersToUnits(100);
    if (flags == 0)
        return 0;

    // 2-3. The grid line.
    const double dE = p2.GetEasting() - p1.GetEasting();
    const double dN = p2.GetNorthing() - p1.GetNorthing();
    if (dE == 0 && dN == 0)
        return 0;
    const double gridDistance = std::sqrt(dN * dN + dE * dE);
    const double bearing = std::atan2(dE, dN);

    // 4. A line shorter than 198 m is measured on 200 m through its middle.
    const bool wantLine = (flags & kLineScaleRequest) != 0;
    const bool shortLine = wantLine && 2 * halfLine - MetersToUnits(2) > gridDistance;
    const bool wantConvergence1 = (flags & (kConvergence1Request | kArcToChord1Request)) != 0;
    const bool wantArc1 = (flags & kArcToChord1Request) != 0;
    const bool wantArc2 = (flags & kArcToChord2Request) != 0;

    int result = 0;
    double gamma1 = 0, gamma2 = 0;
    CGeographicPoint geo1, geo2;
    bool haveGeo1 = false, haveGeo2 = false;

    // 5-6. Convergences at the ends, each through its point's projection.
    auto convergenceAt = [&](const CGridPoint& grid, CGeographicPoint& geo) {
        geo = GeographicOf(grid);
        CGeographicPoint moved(geo);
        moved.SetLatitude(geo.GetLatitude() + kConvergenceStep);
        CGridPoint offset(grid);
        Forward(moved, offset);
        return ConvergenceOfStep(grid, offset);
    };
    if (wantConvergence1) {
        gamma1 = convergenceAt(p1, geo1);
        haveGeo1 = true;
        if (convergence1 != nullptr)
            *convergence1 = gamma1;
        result = kConvergence1Result;
    }
    if (wantArc2) {
        gamma2 = convergenceAt(p2, geo2);
        haveGeo2 = true;
        if (convergence2 != nullptr)
            *convergence2 = gamma2;
        result |= kConvergence2Result;
    }

    // 7. The line end to end.
    if ((wantLine && !shortLine) || wantArc1 || wantArc2) {
        if (!haveGeo1)
            geo1 = GeographicOf(p1);
        if (!haveGeo2)
            geo2 = GeographicOf(p2);
        const LineGeodesic line = SolveLine(spheroid_, geo1, geo2);
        if (lineScale != nullptr)
            *lineScale = ScaleOf(gridDistance, line.distance);
        result |= kLineScaleResult;
        if (wantArc1 && arcToChord1 != nullptr)
            *arcToChord1 = Normalized(bearing - line.azimuth1 + gamma1);
        if (wantArc2 && arcToChord2 != nullptr)
            *arcToChord2 = Normalized(bearing - line.azimuth2 - kPi + gamma2);
    }

    // 8. Lines of 2L through the grid midpoint, along and across the line.
    const bool wantCross = (flags & kCrossScaleRequest) != 0;
    if ((wantLine && shortLine) || wantCross) {
        CGridPoint middle(p1);
        middle.SetEasting(p1.GetEasting() + dE / 2);
        middle.SetNorthing(p1.GetNorthing() + dN / 2);
        auto scaleAlong = [&](double direction) {
            CGridPoint from(middle), to(middle);
            from.SetEasting(middle.GetEasting() - halfLine * std::sin(direction));
            from.SetNorthing(middle.GetNorthing() - halfLine * std::cos(direction));
            to.SetEasting(middle.GetEasting() + halfLine * std::sin(direction));
            to.SetNorthing(middle.GetNorthing() + halfLine * std::cos(direction));
            const LineGeodesic line = SolveLine(spheroid_, GeographicOf(from), GeographicOf(to));
            return ScaleOf(2 * halfLine, line.distance);
        };
        if (wantLine && shortLine) {
            const double scale = scaleAlong(bearing);
            if (lineScale != nullptr)
                *lineScale = scale;
            result |= kLineScaleResult;
        }
        if (wantCross) {
            const double scale = scaleAlong(bearing + kPi / 2);
            if (crossScale != nullptr)
                *crossScale = scale;
            result |= kCrossScaleResult;
        }
    }
    return result;
}
