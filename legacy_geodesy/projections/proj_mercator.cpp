// The normal Mercator: easting C·Δλ, northing C·ψ (isometric latitude), with
// the false origin rewritten once in Init so that both variants share one
// forward and inverse.
#include "legacy_geodesy/projections/proj_mercator.h"

#include <cmath>
#include <ostream>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/longitude_window.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"

ProjMercator::ProjMercator(CSpheroid* spheroid) : CProjection(spheroid)
{
    e_ = std::sqrt(spheroid->GetEccentricitySquared());
}

// Run once for each set of parameters: it overwrites the origin latitude and the false origin it
// reads, so a second run would start from values already converted.
void ProjMercator::Init()
{
    const double a = spheroid_->GetSemiMajorAxis();
    if (originLatitude_ != 0 && scaleFactor_ == 1.0) {
        // Latitude of true scale: the cone of the equator is scaled so that
        // this parallel keeps its length; the northings start at the equator.
        const double k1 = std::cos(originLatitude_) / spheroid_->GetW(std::sin(originLatitude_));
        // k1 is the radius of the true-scale parallel over a. On a sphere at 60° it is 0.5, so c_
        // is half the radius.
        c_ = a * scaleFactor_ * k1;
        // Clearing the latitude makes ψ of the origin 0, so the false northing keeps its value in
        // the steps below.
        originLatitude_ = 0;
    } else {
        c_ = scaleFactor_ * a;
    }
    CGeographicPoint origin(spheroid_);
    origin.SetLatitude(originLatitude_);
    double folded = centralMeridian_;
    StoreFoldedLongitude(centralMeridian_, &folded);
    origin.SetLongitude(folded);
    origin.SetHeight(0);
    CGridPoint projected(spheroid_);
    // c_ must be final by now, since Forward uses it together with the false origin as given.
    Forward(origin, projected);
    falseEasting_ = 2 * falseEasting_ - projected.GetEasting();
    // Subtracts the origin's own offset. With a false northing of 1000 and C·ψ0 = 300, Forward
    // gives 1300 and the stored value becomes 2000 − 1300 = 700, so the origin then maps to 700 +
    // 300 = 1000.
    falseNorthing_ = 2 * falseNorthing_ - projected.GetNorthing();
}

const char* ProjMercator::GetName() const
{
    return "Mercator";
}

int ProjMercator::IsConformal() const
{
    return 1;
}

CGridPoint& ProjMercator::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    const double psi = IsometricLatitude(in.GetLatitude(), e_);
    out.SetEasting(c_ * LongitudeDifference(in.GetLongitude()) + falseEasting_);
    out.SetNorthing(c_ * psi + falseNorthing_);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjMercator::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    // Forward corrects last, so the correction comes off before the false origin, which Init has
    // already shifted, is subtracted.
    ApplyCorrectionGrid(grid, false);
    out.SetLongitude((grid.GetEasting() - falseEasting_) / c_ + centralMeridian_);
    out.SetLatitude(LatitudeFromIsometric((grid.GetNorthing() - falseNorthing_) / c_, e_));
    out.SetHeight(in.GetHeight());
    return out;
}

double ProjMercator::GetConvergence(const CGeographicPoint&) const
{
    // Meridians map to parallel vertical lines, so the point does not matter.
    return 0;
}

double ProjMercator::GetPointScaleFactor(const CGeographicPoint& point) const
{
    const double phi = point.GetLatitude();
    return scaleFactor_ * spheroid_->GetW(std::sin(phi)) / std::cos(phi);
}

std::ostream& ProjMercator::PrintParameters(std::ostream& out) const
{
    CProjection::PrintParameters(out);
    out << "Scale:                " << c_ << "\n";
    return out;
}
