// The tangent plane: geocentric differences from the origin projected on the
// origin's east, north and up axes.
#include "legacy_geodesy/projections/proj_tangent.h"

#include <cmath>
#include <ostream>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

namespace {

constexpr int kAllLineCorrections = 0xF3;

// With a unit axis, this is the length of the difference vector along that axis.
double Dot(const double (&axis)[3], double dx, double dy, double dz)
{
    return axis[0] * dx + axis[1] * dy + axis[2] * dz;
}

} // namespace

ProjTangent::ProjTangent(CSpheroid* spheroid) : CProjection(spheroid) {}

void ProjTangent::Init()
{
    // Forward and Inverse use these stored values while GetConvergence reads theta_ directly, so
    // Init must follow SetOrientation and SetOriginHeight for them to agree.
    sinTheta_ = std::sin(theta_);
    cosTheta_ = std::cos(theta_);
    const double a = spheroid_->GetSemiMajorAxis();
    const double e2 = spheroid_->GetEccentricitySquared();
    const double sp = std::sin(originLatitude_), cp = std::cos(originLatitude_);
    const double sl = std::sin(centralMeridian_), cl = std::cos(centralMeridian_);
    const double nu0 = a / std::sqrt(1 - e2 * sp * sp);
    // The three axes are perpendicular unit vectors, which lets Inverse reuse them without
    // inverting a matrix. At latitude 0 and longitude 0, east is (0, 1, 0), north (0, 0, 1) and up
    // (1, 0, 0).
    east_[0] = -sl;
    east_[1] = cl;
    east_[2] = 0;
    north_[0] = -sp * cl;
    north_[1] = -sp * sl;
    north_[2] = cp;
    up_[0] = cp * cl;
    up_[1] = cp * sl;
    up_[2] = sp;
    x0_ = (nu0 + h0_) * cp * cl;
    y0_ = (nu0 + h0_) * cp * sl;
    // The factor 1 − e2 applies to the normal radius only, not to the height, because of the
    // ellipsoid's flattening along the polar axis.
    z0_ = ((1 - e2) * nu0 + h0_) * sp;
}

const char* ProjTangent::GetName() const
{
    return "Tangent Plane";
}

CGridPoint& ProjTangent::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    // A copy takes the scaled height, since the input must not change.
    CGeographicPoint scaled(in);
    scaled.SetHeight(in.GetHeight() * scaleFactor_);
    const CSpheroid* datum = in.GetDatum() != nullptr ? in.GetDatum() : spheroid_;
    CCartesianPoint cartesian;
    datum->GeographicToCartesian(scaled, cartesian);
    const double dx = cartesian.GetX() - x0_, dy = cartesian.GetY() - y0_, dz = cartesian.GetZ() - z0_;
    // The false origin is subtracted, and before the rotation and scaling, so it is measured along
    // the true east and north axes in unscaled lengths. With theta_ 0 and k0 1, an east component
    // of 100 and a false easting of 30 give 70.
    const double e = Dot(east_, dx, dy, dz) - falseEasting_;
    const double n = Dot(north_, dx, dy, dz) - falseNorthing_;
    // Turns the axes by theta_: at 90° the easting becomes −n and the northing e.
    out.SetEasting((cosTheta_ * e - sinTheta_ * n) / scaleFactor_);
    out.SetNorthing((cosTheta_ * n + sinTheta_ * e) / scaleFactor_);
    out.SetHeight(Dot(up_, dx, dy, dz) / scaleFactor_);
    MarkAsOwnPoint(out);
    return out;
}

CGeographicPoint& ProjTangent::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    const double e1 = scaleFactor_ * in.GetEasting();
    const double n1 = scaleFactor_ * in.GetNorthing();
    const double h1 = scaleFactor_ * in.GetHeight();
    // Forward's steps in reverse order: the scale is already undone above, then the opposite
    // rotation, then the false origin is added back.
    const double e = cosTheta_ * e1 + sinTheta_ * n1 + falseEasting_;
    const double n = cosTheta_ * n1 - sinTheta_ * e1 + falseNorthing_;
    // The origin plus each component times its axis, which is the transpose of the three dot
    // products in Forward.
    CCartesianPoint cartesian(x0_ + e * east_[0] + n * north_[0] + h1 * up_[0],
                              y0_ + e * east_[1] + n * north_[1] + h1 * up_[1],
                              z0_ + e * east_[2] + n * north_[2] + h1 * up_[2]);
    spheroid_->CartesianToGeographic(cartesian, out);
    out.SetDatum(spheroid_);
    out.SetName(nullptr);
    // Must follow the conversion, which writes the height into `out`; it undoes the multiplication
    // by k0 at the start of Forward.
    out.SetHeight(out.GetHeight() / scaleFactor_);
    return out;
}

double ProjTangent::GetConvergence(const CGeographicPoint&) const
{
    return theta_;
}

double ProjTangent::GetPointScaleFactor(const CGeographicPoint&) const
{
    return scaleFactor_;
}

double ProjTangent::GetLineScaleFactor(const CGridPoint&, const CGridPoint&) const
{
    return scaleFactor_;
}

// The flags and both points are ignored because the scale and the convergence are the same
// everywhere on the plane. A null output is skipped and the others are still written, and the
// returned mask does not depend on which were given.
int ProjTangent::ComputeLineCorrections(unsigned, const CGridPoint&, const CGridPoint&, double* lineScale,
                                        double* crossScale, double* convergence1, double* arcToChord1,
                                        double* convergence2, double* arcToChord2) const
{
    // Every output is written whatever was asked, so none may be null.
    if (lineScale != nullptr)
        *lineScale = scaleFactor_;
    if (crossScale != nullptr)
        *crossScale = scaleFactor_;
    if (convergence1 != nullptr)
        *convergence1 = theta_;
    if (arcToChord1 != nullptr)
        *arcToChord1 = 0;
    if (convergence2 != nullptr)
        *convergence2 = theta_;
    if (arcToChord2 != nullptr)
        *arcToChord2 = 0;
    return kAllLineCorrections;
}

std::ostream& ProjTangent::PrintParameters(std::ostream& out) const
{
    CProjection::PrintParameters(out);
    char text[kAngleTextSize];
    out << "MeanSeaLevel height:  " << h0_ << "\n";
    out << "Grid orientation:     " << FormatAngleDms(4, theta_, text, kAngleTextSize) << "\n";
    return out;
}
