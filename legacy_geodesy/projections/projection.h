// CProjection: the legacy map projection interface. Every projection class
// converts geographic points on its spheroid to grid points and back, and
// answers convergence, point and line scale factors and arc-to-chord
// corrections (numerically here, in closed form where a class overrides).
// Objects are made by CreateProjection (projection_factory.h).
#pragma once

#include <iosfwd>
#include <memory>

class CSpheroid;
class CGeographicPoint;
class CGridPoint;
class CEastNorthGrid;

// Request and result bits of ComputeLineCorrections.
inline constexpr unsigned kLineScaleRequest = 0x1;        // line scale factor
inline constexpr unsigned kCrossScaleRequest = 0x2;       // scale across the line
inline constexpr unsigned kConvergence1Request = 0x10;    // convergence at point 1
inline constexpr unsigned kArcToChord1Request = 0x20;     // convergence and arc-to-chord at point 1
inline constexpr unsigned kArcToChord2Request = 0x80;     // convergence and arc-to-chord at point 2
inline constexpr int kConvergence1Result = 0x30;
inline constexpr int kConvergence2Result = 0xC0;
inline constexpr int kLineScaleResult = 0x1;
inline constexpr int kCrossScaleResult = 0x2;

// The value GetUtmZone gives outside the transverse Mercator family.
inline constexpr int kNoUtmZone = -999;

// Angles are radians, lengths in the grid unit (the survey's current unit).
// Nothing throws. A projection is set up once (fields, then Init) and is
// immutable afterwards: Forward, Inverse and every query work on local
// temporaries only, so one object may be shared between threads. The
// spheroid is not owned and must outlive the projection.
class CProjection {
public:
    // Origin (0, 0), false origin (0, 0), scale factor 1.0, on `spheroid`.
    explicit CProjection(CSpheroid* spheroid = nullptr);
    CProjection(const CProjection&) = delete;
    CProjection& operator=(const CProjection&) = delete;

    // Slot 0: every projection is deleted through its base.
    virtual ~CProjection();
    // Slot 1: kept for callers that pass their work point before asking for
    // the convergence; does nothing.
    virtual void Reserved(void* unused);
    // Slot 2: precomputes the class's constants from the fields; run once,
    // after the fields are set. The base does nothing.
    virtual void Init();
    // Slot 3: the projection's constant name (never null).
    virtual const char* GetName() const = 0;
    // Slot 4: the UTM zone of the central meridian; -999 outside the
    // transverse Mercator family.
    virtual int GetUtmZone() const;
    // Slot 5: 1 when the projection is conformal; the base says 0.
    virtual int IsConformal() const;
    // Slot 6: 1 only for a local grid.
    virtual int IsLocalGrid() const;
    // Slot 7: the easting/northing correction grid on `point` in place:
    // CEastNorthGrid::Apply when `forward` is true, ApplyInverse otherwise.
    // Without a read grid, or when the grid refuses the point, the point
    // keeps its coordinates. The grid reads under its own lock, so a
    // projection with a correction grid may still be shared by threads.
    virtual void ApplyCorrectionGrid(CGridPoint& point, bool forward) const;
    // Slot 8: geographic (`in`) to grid: fills the northing, easting and
    // height of `out` and sets its projection to this one; the name and
    // datum of `out` are the caller's. Returns `out`.
    virtual CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const = 0;
    // Slot 9: grid to geographic: fills the latitude, the longitude (folded
    // into the longitude window) and the height of `out` only. Returns `out`.
    virtual CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const = 0;
    // Slot 10: a grid point of the projection's own grid to the local grid,
    // in place; the base returns it unchanged.
    virtual CGridPoint& ToLocalGrid(CGridPoint& point) const;
    // Slot 11: a local grid point back to the projection's grid, in place;
    // the base returns it unchanged.
    virtual CGridPoint& FromLocalGrid(CGridPoint& point) const;
    // Slot 12: the grid convergence at a geographic point: the angle from
    // grid north to true north, by projecting a point 6 m further north.
    virtual double GetConvergence(const CGeographicPoint& point) const;
    // Slot 13: corrections of the line from `p1` to `p2` (grid points whose
    // own projections unproject them) as `flags` requests; see the request
    // and result bits above. Writes only what it computes, so the outputs
    // keep their preset values otherwise. Flags 0 or two identical points
    // give 0 and write nothing. Any output pointer may be null when its
    // request bit is not set.
    virtual int ComputeLineCorrections(unsigned flags, const CGridPoint& p1, const CGridPoint& p2,
                                       double* lineScale, double* crossScale, double* convergence1,
                                       double* arcToChord1, double* convergence2, double* arcToChord2) const;
    // Slot 14: grid distance over geodesic distance of the line (measured on
    // a 200 m line through its midpoint when it is shorter than 198 m); 1.0
    // for identical points.
    virtual double GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const;
    // Slot 15: the point scale factor, from the line 100 m south to 100 m
    // north of the point.
    virtual double GetPointScaleFactor(const CGeographicPoint& point) const;
    // Slot 16: "Projection:", "Ellipsoid:", the origin, the false origin and
    // the scale factor, one labelled line each. Returns `out`.
    virtual std::ostream& PrintParameters(std::ostream& out) const;

    double GetOriginLatitude() const { return originLatitude_; }
    double GetCentralMeridian() const { return centralMeridian_; }
    double GetFalseEasting() const { return falseEasting_; }
    double GetFalseNorthing() const { return falseNorthing_; }
    double GetScaleFactor() const { return scaleFactor_; }
    CSpheroid* GetSpheroid() const { return spheroid_; }
    // The easting/northing correction grid (owned; deleted with the
    // projection), or null.
    CEastNorthGrid* GetCorrectionGrid() const { return correctionGrid_.get(); }
    void SetCorrectionGrid(std::unique_ptr<CEastNorthGrid> grid);
    void SetOriginLatitude(double latitude) { originLatitude_ = latitude; }
    void SetCentralMeridian(double meridian) { centralMeridian_ = meridian; }
    void SetFalseEasting(double easting) { falseEasting_ = easting; }
    void SetFalseNorthing(double northing) { falseNorthing_ = northing; }
    void SetScaleFactor(double scale) { scaleFactor_ = scale; }

protected:
    // λ − central meridian brought into [−π, π] by one turn.
    double LongitudeDifference(double longitude) const;
    // Sets `out`'s projection to this object (the points hold a plain
    // pointer; the projection itself is not changed through it).
    void MarkAsOwnPoint(CGridPoint& out) const;
    // The grid convergence of the step from `from` to `to` (northward): 0
    // or π along grid north (within 0.1 mm), else −atan2(ΔE, ΔN).
    static double ConvergenceOfStep(const CGridPoint& from, const CGridPoint& to);

    double originLatitude_ = 0.0;
    double centralMeridian_ = 0.0;
    double falseEasting_ = 0.0;
    double falseNorthing_ = 0.0;
    double scaleFactor_ = 1.0;
    std::unique_ptr<CEastNorthGrid> correctionGrid_;
    CSpheroid* spheroid_ = nullptr;
};

// Writes the projection's parameters (PrintParameters) and returns `out`.
std::ostream& operator<<(std::ostream& out, const CProjection& projection);
