// The base behaviour every projection class inherits: the common fields, the
// neutral answers of the optional slots, the longitude difference from the
// central meridian and the parameter listing.
#include "legacy_geodesy/projections/projection.h"

#include <ostream>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

// Holds the fields that map projections share and gives neutral defaults for the optional virtual
// calls, so a derived class overrides just what differs. The spheroid is borrowed, while the
// correction grid is owned and shifts points only after one has been set. Longitudes are reduced
// against the central meridian here, and the parameter listing prints the stored fields under the
// derived class's name.
CProjection::CProjection(CSpheroid* spheroid) : spheroid_(spheroid) {}

CProjection::~CProjection()
{
    // The owned grid is freed here; the borrowed spheroid is merely forgotten, since its owner
    // deletes it.
    correctionGrid_.reset();
    spheroid_ = nullptr;
}

void CProjection::SetCorrectionGrid(std::unique_ptr<CEastNorthGrid> grid)
{
    // Any grid held before is deleted by this move, and passing null leaves the projection without
    // a correction.
    correctionGrid_ = std::move(grid);
}

void CProjection::Reserved(void*) {}

void CProjection::Init() {}

int CProjection::GetUtmZone() const
{
    return kNoUtmZone;
}

int CProjection::IsConformal() const
{
    return 0;
}

int CProjection::IsLocalGrid() const
{
    return 0;
}

void CProjection::ApplyCorrectionGrid(CGridPoint& point, bool forward) const
{
    // A grid with a negative kind counts as no grid.
    if (!correctionGrid_ || correctionGrid_->GetKind() < 0)
        return;
    // The grid works on local copies, so a refusal cannot leave the point with one coordinate
    // shifted.
    double easting = point.GetEasting();
    double northing = point.GetNorthing();
    const bool corrected = forward ? correctionGrid_->Apply(easting, northing)
                                   : correctionGrid_->ApplyInverse(easting, northing);
    if (!corrected)
        return;
    point.SetEasting(easting);
    point.SetNorthing(northing);
}

CGridPoint& CProjection::ToLocalGrid(CGridPoint& point) const
{
    return point;
}

CGridPoint& CProjection::FromLocalGrid(CGridPoint& point) const
{
    return point;
}

std::ostream& CProjection::PrintParameters(std::ostream& out) const
{
    char latitude[kAngleTextSize];
    char longitude[kAngleTextSize];
    // Streaming a null character pointer is undefined, so a missing spheroid or name becomes empty
    // text.
    const char* ellipsoid = spheroid_ != nullptr ? spheroid_->GetName() : nullptr;
    out << "Projection:           " << GetName() << "\n";
    out << "Ellipsoid:            " << (ellipsoid != nullptr ? ellipsoid : "") << "\n";
    out << "Latitude of origin:   " << FormatAngleDms(1, originLatitude_, latitude, kAngleTextSize) << "\n";
    out << "Longitude of origin:  " << FormatAngleDms(2, centralMeridian_, longitude, kAngleTextSize) << "\n";
    out << "False Easting:        " << falseEasting_ << "\n";
    out << "False Northing:       " << falseNorthing_ << "\n";
    out << "Scale factor:         " << scaleFactor_ << "\n";
    return out;
}

double CProjection::LongitudeDifference(double longitude) const
{
    // With longitude 3.1 and meridian -3.1 the raw 6.2 becomes about -0.083, the short way across
    // the antimeridian. Just one turn is applied, so the inputs must differ by at most 3π.
    double difference = longitude - centralMeridian_;
    if (difference > kPi)
        difference -= 2 * kPi;
    else if (difference < -kPi)
        difference += 2 * kPi;
    return difference;
}

void CProjection::MarkAsOwnPoint(CGridPoint& out) const
{
    out.SetProjection(const_cast<CProjection*>(this));
}

std::ostream& operator<<(std::ostream& out, const CProjection& projection)
{
    return projection.PrintParameters(out);
}
