// CProjection: the legacy map projection interface through which grid points
// (datums/geo_point.h) convert to and from geographic points. Only the slots
// that the points call are declared yet; the projection classes complete it.
#pragma once

class CGeographicPoint;
class CGridPoint;

class CProjection {
public:
    CProjection() = default;
    CProjection(const CProjection&) = default;
    CProjection& operator=(const CProjection&) = default;
    // Slot 0: every projection is deleted through its base.
    virtual ~CProjection() = default;

    // Slot 3: the projection's constant name text (never null).
    virtual const char* GetName() const = 0;
    // Slot 7: applies the projection's easting/northing correction grid to
    // `point` in place, forward when `forward` is true, reverse otherwise.
    virtual void ApplyCorrectionGrid(CGridPoint& point, bool forward) = 0;
    // Slot 8: geographic (`in`, radians) to grid: fills the northing, easting
    // and height of `out` and sets its projection to this one; the name and
    // datum of `out` are the caller's. Returns `out`.
    virtual CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) = 0;
    // Slot 9: grid to geographic: fills the latitude, longitude (folded into
    // the longitude window) and height of `out` only. Returns `out`.
    virtual CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) = 0;
};
