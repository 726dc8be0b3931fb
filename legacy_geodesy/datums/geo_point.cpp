// The legacy points: construction from and conversion between the three
// flavours, their text output, and the two process-wide default slots.
#include "legacy_geodesy/datums/geo_point.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <mutex>
#include <ostream>

#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/longitude_window.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/projection.h"

// ---- Library defaults -----------------------------------------------------

namespace {

// One slot of a shared default under its own small lock. An object leaves
// the slot by value, so its deletion (when no point holds it) runs outside
// the lock.
template <typename T>
class DefaultSlot {
public:
    // Takes ownership of `object` when it returns true; on false, which needs `onlyIfNone` and a
    // filled slot, the caller still owns it. A null object empties the slot. Points that hold the
    // replaced default keep it alive.
    bool Set(T* object, bool onlyIfNone)
    {
        std::shared_ptr<T> previous;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (onlyIfNone && current_)
                return false;
            if (object != nullptr && object == current_.get())
                return true;  // already the default: it keeps its one owner
            previous = std::move(current_);
            // This starts a new ownership count from the raw pointer, so the object must be
            // heap-allocated and have no other owner, or it would be deleted twice.
            current_ = std::shared_ptr<T>(object);
        }
        return true;
    }

    void Clear()
    {
        // Declared before the lock guard on purpose: locals are destroyed in reverse order, so the
        // mutex is released first and the old object is deleted after that.
        std::shared_ptr<T> previous;
        std::lock_guard<std::mutex> lock(mutex_);
        previous.swap(current_);
    }

    std::shared_ptr<T> Get() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copy is made under the lock, so the caller's share is counted before another thread
        // can clear or replace the slot.
        return current_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> current_;
};

DefaultSlot<CSpheroid>& SpheroidSlot()
{
    // A function-local static is built on first use, and thread-safely, so defaults can be set or
    // read even while other static objects are still being constructed.
    static DefaultSlot<CSpheroid> slot;
    return slot;
}

DefaultSlot<CProjection>& ProjectionSlot()
{
    static DefaultSlot<CProjection> slot;
    return slot;
}

}  // namespace

bool SetDefaultSpheroid(CSpheroid* spheroid) { return SpheroidSlot().Set(spheroid, false); }
bool SetDefaultSpheroidIfNone(CSpheroid* spheroid) { return SpheroidSlot().Set(spheroid, true); }
void DeleteDefaultSpheroid() { SpheroidSlot().Clear(); }
std::shared_ptr<CSpheroid> GetDefaultSpheroid() { return SpheroidSlot().Get(); }

bool SetDefaultProjection(CProjection* projection) { return ProjectionSlot().Set(projection, false); }
bool SetDefaultProjectionIfNone(CProjection* projection) { return ProjectionSlot().Set(projection, true); }
void DeleteDefaultProjection() { ProjectionSlot().Clear(); }
std::shared_ptr<CProjection> GetDefaultProjection() { return ProjectionSlot().Get(); }

// ---- CGeoPoint ------------------------------------------------------------

CGeoPoint::CGeoPoint() : datumHold_(GetDefaultSpheroid()) { datum_ = datumHold_.get(); }

// The spheroid is only borrowed: datumHold_ stays empty, so the caller must keep it alive as long
// as this point and its copies use it.
CGeoPoint::CGeoPoint(CSpheroid* datum) : datum_(datum) {}

CGeoPoint::CGeoPoint(const CGeoPoint& other) = default;

CGeoPoint& CGeoPoint::operator=(const CGeoPoint& other)
{
    if (this != &other)
        CopyNameAndDatum(other);
    return *this;
}

CGeoPoint::~CGeoPoint() = default;

// Null and "" differ: null clears hasName_ and so makes IsValid false, while "" counts as a name.
void CGeoPoint::SetName(const char* name)
{
    hasName_ = name != nullptr;
    name_ = name != nullptr ? name : "";
}

void CGeoPoint::SetDatum(CSpheroid* datum)
{
    // Setting the datum the point already has must not reach the reset below, which would drop the
    // share that may be keeping that spheroid alive.
    if (datum == datum_)
        return;
    datum_ = datum;
    datumHold_.reset();
}

bool CGeoPoint::IsValid() const { return hasName_ && datum_ != nullptr; }

void CGeoPoint::CopyNameAndDatum(const CGeoPoint& other)
{
    CopyName(other);
    CopyDatum(other);
}

void CGeoPoint::CopyDatum(const CGeoPoint& other)
{
    if (this == &other)
        return;
    // Pointer and hold go together: with the pointer alone, a copy could outlast a shared default
    // and point at a deleted spheroid.
    datum_ = other.datum_;
    datumHold_ = other.datumHold_;
}

void CGeoPoint::CopyName(const CGeoPoint& other)
{
    if (this == &other)
        return;
    name_ = other.name_;
    hasName_ = other.hasName_;
}

void CGeoPoint::PrintBase(std::ostream& out) const
{
    // GetName may give null, and streaming a null character pointer is undefined, so both cases
    // fall back to an empty text.
    const char* datumName = datum_ != nullptr ? datum_->GetName() : nullptr;
    out << "Point: " << (hasName_ ? name_.c_str() : "") << "\n";
    out << "Datum: " << (datumName != nullptr ? datumName : "");
}

std::ostream& operator<<(std::ostream& out, const CGeoPoint& point)
{
    point.PrintBase(out);
    return out;
}

// ---- CCartesianPoint ------------------------------------------------------

CCartesianPoint::CCartesianPoint() = default;

CCartesianPoint::CCartesianPoint(double x, double y, double z) : x_(x), y_(y), z_(z) {}

CCartesianPoint::CCartesianPoint(CSpheroid* datum) : CGeoPoint(datum) {}

CCartesianPoint::CCartesianPoint(const CGeographicPoint& point) : CGeoPoint(point) { FromGeographic(point); }

CCartesianPoint& CCartesianPoint::operator=(const CGeographicPoint& point)
{
    CopyNameAndDatum(point);
    FromGeographic(point);
    return *this;
}

void CCartesianPoint::FromGeographic(const CGeographicPoint& point)
{
    // Without a datum there is no figure to convert on, so x, y and z keep their values; in an
    // assignment these are the earlier coordinates.
    if (CSpheroid* datum = point.GetDatum())
        datum->GeographicToCartesian(point, *this);
}

std::ostream& operator<<(std::ostream& out, const CCartesianPoint& point)
{
    point.PrintBase(out);
    out << "\n";
    out << "X: " << point.x_ << "\n";
    out << "Y: " << point.y_ << "\n";
    out << "Z: " << point.z_ << "\n";
    return out;
}

// ---- CGeographicPoint -----------------------------------------------------

namespace {

// An angle as "D:MM:SS.SSSS" and its hemisphere letter, rounded to 1e-4
// arc-second (1/3.6e7 degree). The rounding is done in whole units of
// 1e-4", so minutes and seconds never show 60.
std::string AngleText(double radians, bool latitude)
{
    // The sign is taken before rounding, so a tiny negative latitude prints as 0:00:00.0000 with
    // S, while exact zero gets N or E.
    const char letter = latitude ? (radians < 0.0 ? 'S' : 'N') : (radians < 0.0 ? 'W' : 'E');
    const double degrees = std::fabs(radians * 180.0 / M_PI);
    char text[64];
    const char* degreeFormat = latitude ? "%2.0f:%02.0f:%07.4f%c" : "%3.0f:%02.0f:%07.4f%c";
    // Such values skip the integer split, because converting them could overflow the 64-bit type.
    // At the limit, 1e9 degrees make 3.6e16 units, which still fits.
    if (!std::isfinite(degrees) || degrees > 1e9) {
        std::snprintf(text, sizeof text, degreeFormat, degrees, 0.0, 0.0, letter);
        return text;
    }
    // One degree is 36000000 units and one minute 600000. For example, 0.9999999999 degrees gives
    // 35999999.9964, rounds to 36000000 and prints as 1:00:00.0000; 12.5 degrees gives 450000000,
    // that is 12 whole degrees and a rest of 18000000, or 30 minutes.
    const auto units = static_cast<std::int64_t>(std::floor(degrees * 3.6e7 + 0.5));
    const std::int64_t wholeDegrees = units / 36000000;
    const std::int64_t rest = units % 36000000;
    const std::int64_t minutes = rest / 600000;
    const double seconds = static_cast<double>(rest % 600000) / 10000.0;
    std::snprintf(text, sizeof text, degreeFormat, static_cast<double>(wholeDegrees), static_cast<double>(minutes),
                  seconds, letter);
    return text;
}

}  // namespace

CGeographicPoint::CGeographicPoint() = default;

CGeographicPoint::CGeographicPoint(double latitude, double longitude, double height)
    : latitude_(latitude), height_(height)
{
    // Beyond ±3π nothing is stored and the longitude stays 0.
    StoreFoldedLongitude(longitude, &longitude_);
}

CGeographicPoint::CGeographicPoint(CSpheroid* datum) : CGeoPoint(datum) {}

CGeographicPoint::CGeographicPoint(const CCartesianPoint& point) : CGeoPoint(point) { FromCartesian(point); }

CGeographicPoint::CGeographicPoint(const CGridPoint& point) : CGeoPoint(point) { FromGrid(point); }

CGeographicPoint& CGeographicPoint::operator=(const CCartesianPoint& point)
{
    CopyNameAndDatum(point);
    FromCartesian(point);
    return *this;
}

CGeographicPoint& CGeographicPoint::operator=(const CGridPoint& point)
{
    CopyNameAndDatum(point);
    FromGrid(point);
    return *this;
}

bool CGeographicPoint::SetLongitude(double longitude) { return StoreFoldedLongitude(longitude, &longitude_); }

void CGeographicPoint::ApplyDatumGrid(int forward)
{
    if (CSpheroid* datum = GetDatum())
        datum->ApplyDatumGrid(*this, forward);
}

// Turns x and y in place about the z axis by the datum's meridian longitude; z is untouched. A
// meridian at 90 degrees takes (1, 0) to (0, 1). Longitude 0 is skipped since the rotation would
// change nothing.
void CCartesianPoint::RotateByPrimeMeridian()
{
    const CSpheroid* datum = GetDatum();
    if (datum != nullptr && datum->GetPrimeMeridian() && datum->GetPrimeMeridian()->m_dLongitude != 0.0)
        datum->GetPrimeMeridian()->Rotate(x_, y_);
}

// Undoes RotateByPrimeMeridian up to rounding, provided the datum and its meridian are the same in
// both calls: at 90 degrees, (0, 1) goes back to (1, 0).
void CCartesianPoint::RotateBackByPrimeMeridian()
{
    const CSpheroid* datum = GetDatum();
    if (datum != nullptr && datum->GetPrimeMeridian() && datum->GetPrimeMeridian()->m_dLongitude != 0.0)
        datum->GetPrimeMeridian()->RotateBack(x_, y_);
}

void CGeographicPoint::FromCartesian(const CCartesianPoint& point)
{
    if (CSpheroid* datum = point.GetDatum())
        datum->CartesianToGeographic(point, *this);
}

void CGeographicPoint::FromGrid(const CGridPoint& point)
{
    if (CProjection* projection = point.GetProjection())
        projection->Inverse(point, *this);
    // Copied after Inverse, and also without a projection, so the result ends up with the grid
    // point's datum whatever the conversion did to it.
    CopyDatum(point);
}

std::ostream& operator<<(std::ostream& out, const CGeographicPoint& point)
{
    point.PrintBase(out);
    out << "\n";
    out << "Latitude:  " << AngleText(point.latitude_, true) << "\n";
    out << "Longitude: " << AngleText(point.longitude_, false) << "\n";
    out << "Height:    " << point.height_ << "\n";
    return out;
}

// ---- CGridPoint -----------------------------------------------------------

CGridPoint::CGridPoint() : projectionHold_(GetDefaultProjection()) { projection_ = projectionHold_.get(); }

CGridPoint::CGridPoint(double easting, double northing, double height)
    : northing_(northing), easting_(easting), height_(height), projectionHold_(GetDefaultProjection())
{
    projection_ = projectionHold_.get();
}

CGridPoint::CGridPoint(CSpheroid* datum) : CGeoPoint(datum), projectionHold_(GetDefaultProjection())
{
    projection_ = projectionHold_.get();
}

// The projection is borrowed and must outlive its use here, while the datum still comes from the
// shared default through the base constructor.
CGridPoint::CGridPoint(CProjection* projection) : projection_(projection) {}

CGridPoint::CGridPoint(const CGeographicPoint& point)
    : CGeoPoint(point), projectionHold_(GetDefaultProjection())
{
    // Must be set before FromGeographic, which projects through projection_ and would otherwise
    // leave northing and easting unconverted.
    projection_ = projectionHold_.get();
    FromGeographic(point);
}

CGridPoint& CGridPoint::operator=(const CGeographicPoint& point)
{
    // Only the name is copied here, because FromGeographic copies the datum itself after
    // projecting. The point keeps its own projection.
    CopyName(point);
    FromGeographic(point);
    return *this;
}

void CGridPoint::FromGeographic(const CGeographicPoint& point)
{
    if (projection_ != nullptr)
        projection_->Forward(point, *this);
    // The height passes through unprojected. Height and datum are written after Forward, so they
    // replace anything it stored in them.
    height_ = point.GetHeight();
    CopyDatum(point);
}

CProjection* CGridPoint::SetProjection(CProjection* projection)
{
    // As with SetDatum, passing the current projection keeps the share in a default. Another one,
    // or null, drops that share and is merely borrowed.
    if (projection != projection_) {
        projection_ = projection;
        projectionHold_.reset();
    }
    return projection_;
}

void CGridPoint::ApplyCorrectionGrid(bool forward)
{
    if (projection_ != nullptr)
        projection_->ApplyCorrectionGrid(*this, forward);
}

std::ostream& operator<<(std::ostream& out, const CGridPoint& point)
{
    // Default stream formatting keeps six significant digits and would show 4321000.5 as
    // 4.321e+06; fixed notation gives 4321000.5000.
    out << std::fixed << std::setprecision(4);
    point.PrintBase(out);
    out << "\n";
    out << "Projection: " << (point.projection_ != nullptr ? point.projection_->GetName() : "") << "\n";
    out << "Northing:   " << point.northing_ << "\n";
    out << "Easting:    " << point.easting_ << "\n";
    out << "Height:     " << point.height_ << "\n";
    return out;
}
