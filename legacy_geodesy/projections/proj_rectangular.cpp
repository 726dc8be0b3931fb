// The plate carrée and the equirectangular projection: linear in latitude
// and longitude on a sphere of its own radius.
#include "legacy_geodesy/projections/proj_rectangular.h"

#include <cmath>
#include <ostream>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

ProjRectangular::ProjRectangular(CSpheroid* spheroid) : CProjection(spheroid) {}

// The cosine stored here reaches Forward and Inverse only through rk0CosPhi1_, so Init has to run
// after this call and after SetRadius.
void ProjRectangular::SetReferenceLatitude(double latitude)
{
    if (latitude == 0 || std::fabs(latitude) >= 90) {
        variant_ = kPlateCarree;
        phi1_ = 0;
        cosPhi1_ = 1.0;
    } else {
        variant_ = kEquirectangular;
        phi1_ = latitude;
        cosPhi1_ = std::cos(latitude);
    }
}

void ProjRectangular::SetRadius(double radius)
{
    if (radius > 0)
        radius_ = radius;
}

void ProjRectangular::Init()
{
    // Forward multiplies by both products and Inverse divides by them, so neither may be zero.
    // With the default radius, a scale factor of 1 and a reference latitude of 60° (cosine 0.5),
    // they are 6371000 and 3185500.
    rk0_ = radius_ * scaleFactor_;
    rk0CosPhi1_ = rk0_ * cosPhi1_;
}

// The literal is split after \xE9 because a hex escape takes in the hex digits that follow it, and
// the next letter, e, is one.
const char* ProjRectangular::GetName() const
{
    // "é" as the single Windows-1252 byte 0xE9.
    return variant_ == kPlateCarree ? "Plate Carr\xE9" "e (Spherical Earth)" : "Equirectangular (Spherical Earth)";
}

CGridPoint& ProjRectangular::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    out.SetEasting(rk0CosPhi1_ * LongitudeDifference(in.GetLongitude()) + falseEasting_);
    out.SetNorthing(rk0_ * (in.GetLatitude() - originLatitude_) + falseNorthing_);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    // The correction comes last because it works on finished grid coordinates, false origin
    // included; Inverse therefore removes it first.
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjRectangular::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    // The correction writes to its argument, so it gets a copy and the caller's point stays
    // unchanged.
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    out.SetLongitude((grid.GetEasting() - falseEasting_) / rk0CosPhi1_ + centralMeridian_);
    out.SetLatitude((grid.GetNorthing() - falseNorthing_) / rk0_ + originLatitude_);
    out.SetHeight(in.GetHeight());
    return out;
}

double ProjRectangular::GetConvergence(const CGeographicPoint&) const
{
    return 0;
}

std::ostream& ProjRectangular::PrintParameters(std::ostream& out) const
{
    CProjection::PrintParameters(out);
    char text[kAngleTextSize];
    out << "Reference latitude:   " << FormatAngleDms(1, phi1_, text, kAngleTextSize) << "\n";
    out << "Radius earth sphere:  " << radius_ << "\n";
    return out;
}
