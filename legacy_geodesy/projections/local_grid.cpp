// The local grid: a similarity between the inner projection's grid and a
// site grid, set up from one point and a bearing or from two common points,
// with every projection query answered by the inner projection and carried
// over by the rotation and the mean scale.
#include "legacy_geodesy/projections/local_grid.h"

#include <cmath>
#include <ostream>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

namespace {

// Distances and height differences at or below this are treated as none.
constexpr double kSmallest = 1e-6;

} // namespace

// The base class is initialised before inner_, so inner can still be asked for its spheroid there;
// the move empties it afterwards. The grid then owns the projection.
CLocalGrid::CLocalGrid(std::unique_ptr<CProjection> inner)
    : CProjection(inner != nullptr ? inner->GetSpheroid() : nullptr), inner_(std::move(inner))
{
    CLocalGrid::Init();
}

CLocalGrid::CLocalGrid(CSpheroid* spheroid) : CProjection(spheroid)
{
    // With no inner projection the conversions between the two grids still work, while the
    // projection queries fall back to zeros or to the bare rotation and mean scale.
    CLocalGrid::Init();
}

CLocalGrid::~CLocalGrid() = default;

// Resets the definition but not the values derived from it (inverse scales, sine, cosine, mean
// scale); these stay as they were until Init runs, which is why Reset calls both.
void CLocalGrid::ClearDefinition()
{
    kind_ = kNone;
    localNorthing_ = localEasting_ = localHeight_ = 0;
    globalNorthing_ = globalEasting_ = globalHeight_ = 0;
    localDistance_ = localBearing_ = 0;
    rotation_ = 0;
    globalDistance_ = globalBearing_ = 0;
    secondRotation_ = 0;
    scaleNorthing_ = scaleEasting_ = scaleHeight_ = 1;
}

void CLocalGrid::Reset()
{
    ClearDefinition();
    Init();
}

// Starts a point-and-azimuth definition and must come before SetGlobalOrigin: it clears the global
// side and the rotation, and SetGlobalOrigin then divides the scales stored here. Neither of them
// refreshes the derived values; Init has to follow before a conversion.
void CLocalGrid::SetLocalOrigin(double easting, double northing, double height, double bearing,
                                double scaleEasting, double scaleNorthing, double scaleHeight)
{
    kind_ = kPointAndAzimuth;
    localEasting_ = easting;
    localNorthing_ = northing;
    localHeight_ = height;
    localBearing_ = bearing;
    globalEasting_ = globalNorthing_ = globalHeight_ = 0;
    localDistance_ = globalDistance_ = 0;
    rotation_ = globalBearing_ = secondRotation_ = 0;
    // A zero scale means "not given" and leaves the stored value in place, which may come from an
    // earlier definition.
    if (scaleEasting != 0)
        scaleEasting_ = scaleEasting;
    // A missing northing scale takes the easting scale, so one given number makes the scaling
    // uniform.
    if (scaleNorthing != 0)
        scaleNorthing_ = scaleNorthing;
    else if (scaleEasting != 0)
        scaleNorthing_ = scaleEasting;
    if (scaleHeight != 0)
        scaleHeight_ = scaleHeight;
}

void CLocalGrid::SetLocalOrigin(double easting, double northing, double height, double bearing, double scale)
{
    SetLocalOrigin(easting, northing, height, bearing, scale, scale, 0);
    // The 0 passed above would keep an older height scale, so it is set to 1 explicitly here.
    scaleHeight_ = 1.0;
}

void CLocalGrid::SetGlobalOrigin(double easting, double northing, double height, double bearing,
                                 double divisorEasting, double divisorNorthing, double divisorHeight)
{
    globalEasting_ = easting;
    globalNorthing_ = northing;
    globalHeight_ = height;
    globalBearing_ = bearing;
    globalDistance_ = 0;
    secondRotation_ = 0;
    // The final scale is the local scale over this divisor: 3 stored and a divisor of 2 leave 1.5.
    // The division works on the stored value, so a second call without a new SetLocalOrigin would
    // divide again.
    if (divisorEasting != 0)
        scaleEasting_ /= divisorEasting;
    if (divisorNorthing != 0)
        scaleNorthing_ /= divisorNorthing;
    else if (divisorEasting != 0)
        scaleNorthing_ /= divisorEasting;
    if (divisorHeight != 0)
        scaleHeight_ /= divisorHeight;
    // A line of global bearing g gets the local bearing g - rotation_, so the global reference
    // bearing lands on the local one. localBearing_ must already be set.
    rotation_ = globalBearing_ - localBearing_;
}

void CLocalGrid::SetGlobalOrigin(double easting, double northing, double height, double bearing, double divisor)
{
    // The zero height divisor leaves scaleHeight_ as SetLocalOrigin stored it.
    SetGlobalOrigin(easting, northing, height, bearing, divisor, divisor, 0);
}

// First half of the two-point definition. The three scales serve as temporary storage for local
// differences until SetGlobalPair divides them by the global ones, so the two calls belong
// together in this order, with Init after them.
void CLocalGrid::SetLocalPair(double easting1, double northing1, double height1, double easting2,
                              double northing2, double height2)
{
    kind_ = kTwoCommonPoints;
    globalEasting_ = globalNorthing_ = globalHeight_ = 0;
    globalDistance_ = globalBearing_ = 0;
    secondRotation_ = rotation_ = 0;
    localEasting_ = easting1;
    localNorthing_ = northing1;
    localHeight_ = height1;
    const double dE = easting2 - easting1;
    const double dN = northing2 - northing1;
    const double distance = std::sqrt(dE * dE + dN * dN);
    if (std::fabs(distance) > kSmallest) {
        localDistance_ = distance;
        // Easting comes first in atan2 because the bearing counts clockwise from north: dE = 1, dN
        // = 0 gives π/2.
        localBearing_ = std::atan2(dE, dN);
        scaleEasting_ = scaleNorthing_ = distance;  // divided by the global distance later
    } else {
        // Points that coincide have no bearing. The zero scales tell SetGlobalPair that no ratio
        // can be formed.
        localDistance_ = localBearing_ = 0;
        scaleEasting_ = scaleNorthing_ = 0;
    }
    const double dH = height2 - height1;
    scaleHeight_ = std::fabs(dH) > kSmallest ? dH : 0;  // the local height difference, for now
}

void CLocalGrid::SetGlobalPair(double easting1, double northing1, double height1, double easting2,
                               double northing2, double height2)
{
    globalEasting_ = easting1;
    globalNorthing_ = northing1;
    globalHeight_ = height1;
    const double dE = easting2 - easting1;
    const double dN = northing2 - northing1;
    const double distance = std::sqrt(dE * dE + dN * dN);
    // Both pairs need a usable length. A local pair 50 apart and a global pair 100 apart give the
    // scale 0.5 on both axes.
    if (std::fabs(distance) > kSmallest && scaleEasting_ != 0 && scaleNorthing_ != 0) {
        globalDistance_ = distance;
        globalBearing_ = std::atan2(dE, dN);
        scaleEasting_ /= distance;
        scaleNorthing_ /= distance;
        rotation_ = globalBearing_ - localBearing_;
    } else {
        // Without a usable length on either side the grid becomes a pure shift between the two
        // first points, with scale 1 and no rotation.
        globalDistance_ = globalBearing_ = 0;
        scaleEasting_ = scaleNorthing_ = 1.0;
        rotation_ = 0;
    }
    secondRotation_ = 0;
    const double dH = height2 - height1;
    // The height ratio is formed independently of the horizontal one. A zero left by SetLocalPair,
    // or equal global heights, gives 1 instead of a zero scale or a division by zero.
    if (std::fabs(dH) > kSmallest)
        scaleHeight_ = scaleHeight_ == 0 ? 1.0 : scaleHeight_ / dH;
    else
        scaleHeight_ = 1.0;
}

void CLocalGrid::GetLocalDefinition(double& easting1, double& northing1, double& height1, double& easting2,
                                    double& northing2, double& height2, double& distance, double& bearing,
                                    double& rotation, double& scaleEasting, double& scaleNorthing,
                                    double& scaleHeight) const
{
    easting1 = localEasting_;
    northing1 = localNorthing_;
    height1 = localHeight_;
    easting2 = localEasting_;
    northing2 = localNorthing_;
    // Just the first point is stored, so the second is rebuilt from distance and bearing. A
    // point-and-azimuth grid has distance 0, and both points coincide.
    if (localDistance_ != 0) {
        easting2 += localDistance_ * std::sin(localBearing_);
        northing2 += localDistance_ * std::cos(localBearing_);
    }
    // The height difference of a pair survives only within scaleHeight_, so the second height
    // repeats the first.
    height2 = localHeight_;
    distance = localDistance_;
    bearing = localBearing_;
    rotation = rotation_;
    scaleEasting = scaleEasting_;
    scaleNorthing = scaleNorthing_;
    scaleHeight = scaleHeight_;
}

void CLocalGrid::GetGlobalDefinition(double& easting1, double& northing1, double& height1, double& easting2,
                                     double& northing2, double& height2, double& distance, double& bearing,
                                     double& rotation, double& scaleEasting, double& scaleNorthing,
                                     double& scaleHeight) const
{
    easting1 = globalEasting_;
    northing1 = globalNorthing_;
    height1 = globalHeight_;
    easting2 = globalEasting_;
    northing2 = globalNorthing_;
    if (globalDistance_ != 0) {
        easting2 += globalDistance_ * std::sin(globalBearing_);
        northing2 += globalDistance_ * std::cos(globalBearing_);
    }
    height2 = globalHeight_;
    distance = globalDistance_;
    bearing = globalBearing_;
    // Reports secondRotation_, which the setters keep at 0, and unit scales: rotation and scales
    // of the whole grid are returned by GetLocalDefinition.
    rotation = secondRotation_;
    scaleEasting = scaleNorthing = scaleHeight = 1.0;
}

void CLocalGrid::GlobalToLocal(double& easting, double& northing, double& height) const
{
    // Both offsets are taken before any result is stored, because the arguments are input and
    // output at once and each result needs both offsets.
    const double dE = easting - globalEasting_;
    const double dN = northing - globalNorthing_;
    // Rotates first and scales along the local axes afterwards; with unequal scales this order
    // matters. For a rotation of π/2, dE = 1 and dN = 0 give a step of scaleNorthing_ to the local
    // north.
    northing = (sinRotation_ * dE + cosRotation_ * dN) * scaleNorthing_ + localNorthing_;
    easting = (cosRotation_ * dE - sinRotation_ * dN) * scaleEasting_ + localEasting_;
    height = (height - globalHeight_) * scaleHeight_ + localHeight_;
}

void CLocalGrid::LocalToGlobal(double& easting, double& northing, double& height) const
{
    // The exact reverse of GlobalToLocal: shift and scale are undone first, then the transposed
    // rotation is applied. A change to one method must be mirrored in the other.
    const double dN = (northing - localNorthing_) * inverseScaleNorthing_;
    const double dE = (easting - localEasting_) * inverseScaleEasting_;
    northing = cosRotation_ * dN - sinRotation_ * dE + globalNorthing_;
    easting = sinRotation_ * dN + cosRotation_ * dE + globalEasting_;
    height = (height - localHeight_) * inverseScaleHeight_ + globalHeight_;
}

void CLocalGrid::Init()
{
    // SetLocalPair can leave zeros in the scales; replacing them by 1 keeps the inverses below
    // finite.
    if (scaleNorthing_ == 0)
        scaleNorthing_ = 1.0;
    if (scaleEasting_ == 0)
        scaleEasting_ = 1.0;
    if (scaleHeight_ == 0)
        scaleHeight_ = 1.0;
    // Derived from the definition and used by the conversions and queries, so Init must run after
    // any change of scales or rotation.
    inverseScaleNorthing_ = 1 / scaleNorthing_;
    inverseScaleEasting_ = 1 / scaleEasting_;
    inverseScaleHeight_ = 1 / scaleHeight_;
    sinRotation_ = std::sin(rotation_);
    cosRotation_ = std::cos(rotation_);
    // The root mean square of the two axis scales: 1 and 7 give √((1 + 49) / 2) = 5, and equal
    // positive scales give that same scale. The scale queries use this single value whatever the
    // direction of the line.
    meanScale_ = std::sqrt((scaleEasting_ * scaleEasting_ + scaleNorthing_ * scaleNorthing_) / 2);
}

const char* CLocalGrid::GetName() const
{
    switch (kind_) {
    case kPointAndAzimuth:
        return "Local Grid (Point and Azimuth)";
    case kTwoCommonPoints:
        return "Local Grid (Two Common Points)";
    default:
        return "N/A";
    }
}

int CLocalGrid::IsConformal() const
{
    return inner_ != nullptr ? inner_->IsConformal() : 0;
}

int CLocalGrid::IsLocalGrid() const
{
    return 1;
}

// Converts the point in place and returns the same object. The coordinates must be in the inner
// projection's grid on entry; nothing here checks that, and a second call would transform them
// again.
CGridPoint& CLocalGrid::ToLocalGrid(CGridPoint& point) const
{
    double easting = point.GetEasting(), northing = point.GetNorthing(), height = point.GetHeight();
    GlobalToLocal(easting, northing, height);
    point.SetNorthing(northing);
    point.SetEasting(easting);
    point.SetHeight(height);
    MarkAsOwnPoint(point);
    return point;
}

CGridPoint& CLocalGrid::FromLocalGrid(CGridPoint& point) const
{
    double easting = point.GetEasting(), northing = point.GetNorthing(), height = point.GetHeight();
    LocalToGlobal(easting, northing, height);
    point.SetNorthing(northing);
    point.SetEasting(easting);
    point.SetHeight(height);
    MarkAsOwnPoint(point);
    return point;
}

CGridPoint& CLocalGrid::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    // No inner projection means no way from latitude and longitude to a grid, so the result is the
    // zero point, still marked as one of this grid.
    if (inner_ == nullptr) {
        out.SetNorthing(0);
        out.SetEasting(0);
        out.SetHeight(0);
        MarkAsOwnPoint(out);
        return out;
    }
    // out first holds the inner projection's coordinates and is then converted in place, which
    // also marks it as a point of this grid.
    inner_->Forward(in, out);
    return ToLocalGrid(out);
}

CGeographicPoint& CLocalGrid::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    if (inner_ == nullptr) {
        out.SetLatitude(0);
        out.SetLongitude(0);
        out.SetHeight(0);
        return out;
    }
    // Works on a copy, because FromLocalGrid overwrites its argument and in must stay unchanged.
    CGridPoint global(in);
    FromLocalGrid(global);
    return inner_->Inverse(global, out);
}

// Gives the point's counterpart in the inner grid, for queries that take grid points; the argument
// is left alone. The copy holds a plain pointer to the inner projection, which this object owns.
CGridPoint CLocalGrid::InInnerGrid(const CGridPoint& point) const
{
    CGridPoint global(point);
    FromLocalGrid(global);
    // Has to follow FromLocalGrid, which marks the point as belonging to this grid.
    global.SetProjection(inner_.get());
    return global;
}

double CLocalGrid::GetConvergence(const CGeographicPoint& point) const
{
    if (inner_ == nullptr)
        return rotation_;
    // The angles simply add; the sum is not folded back into a range.
    return inner_->GetConvergence(point) + rotation_;
}

int CLocalGrid::ComputeLineCorrections(unsigned flags, const CGridPoint& p1, const CGridPoint& p2,
                                       double* lineScale, double* crossScale, double* convergence1,
                                       double* arcToChord1, double* convergence2, double* arcToChord2) const
{
    // Just the similarity is left: its mean scale for both scale factors and its rotation as
    // convergence. Null outputs are skipped, so a caller can ask for single values.
    if (inner_ == nullptr) {
        if (lineScale != nullptr)
            *lineScale = meanScale_;
        if (crossScale != nullptr)
            *crossScale = meanScale_;
        if (convergence1 != nullptr)
            *convergence1 = rotation_;
        // A similarity maps straight lines to straight lines, so there is no arc-to-chord
        // correction.
        if (arcToChord1 != nullptr)
            *arcToChord1 = 0;
        if (arcToChord2 != nullptr)
            *arcToChord2 = 0;
        return 0;
    }
    // The inner projection measures in its own grid: both points go back to
    // it first, so its grid distances and convergence offsets are its own.
    const int result = inner_->ComputeLineCorrections(flags, InInnerGrid(p1), InInnerGrid(p2), lineScale,
                                                      crossScale, convergence1, arcToChord1, convergence2,
                                                      arcToChord2);
    // Applied after the inner call, which supplies the value to be multiplied: scale factors of
    // successive mappings multiply, angles add.
    if (lineScale != nullptr)
        *lineScale *= meanScale_;
    if (crossScale != nullptr)
        *crossScale *= meanScale_;
    if (convergence1 != nullptr)
        *convergence1 += rotation_;
    return result;
}

double CLocalGrid::GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const
{
    if (inner_ == nullptr)
        return meanScale_;
    // An inner factor of 0.9996 with a mean scale of 2 gives 1.9992.
    return inner_->GetLineScaleFactor(InInnerGrid(p1), InInnerGrid(p2)) * meanScale_;
}

double CLocalGrid::GetPointScaleFactor(const CGeographicPoint& point) const
{
    if (inner_ == nullptr)
        return meanScale_;
    // The point is geographic and independent of either grid, so it goes to the inner projection
    // without conversion.
    return inner_->GetPointScaleFactor(point) * meanScale_;
}

std::ostream& CLocalGrid::PrintParameters(std::ostream& out) const
{
    // The inner projection's parameters come first, then the local grid's own. The scales printed
    // are the stored axis scales, not the mean scale.
    if (inner_ != nullptr)
        inner_->PrintParameters(out);
    char rotation[kAngleTextSize];
    out << "Local Grid:           " << GetName() << "\n";
    out << "Local Easting:        " << localEasting_ << "\n";
    out << "Local Northing:       " << localNorthing_ << "\n";
    out << "Local height:         " << localHeight_ << "\n";
    out << "Global Easting:       " << globalEasting_ << "\n";
    out << "Global Northing:      " << globalNorthing_ << "\n";
    out << "Global height:        " << globalHeight_ << "\n";
    out << "Scale Easting:        " << scaleEasting_ << "\n";
    out << "Scale Northing:       " << scaleNorthing_ << "\n";
    out << "Scale height:         " << scaleHeight_ << "\n";
    // Mode 4 puts a blank or a minus sign in front. The call returns the buffer, so it can be
    // streamed directly, and the size passed is that of the array.
    out << "Rotation angle:       " << FormatAngleDms(4, rotation_, rotation, kAngleTextSize) << "\n";
    return out;
}
