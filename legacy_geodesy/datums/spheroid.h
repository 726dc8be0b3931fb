// CSpheroid: the legacy figure of the earth, an ellipsoid with its axes in
// the survey's length unit, with an optional latitude/longitude datum grid
// and prime meridian. Points refer to it as their datum; it converts between
// geographic and geocentric coordinates and recognises well-known figures.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

class CNadConGrid;
class CPrimeMeridian;
class CCartesianPoint;
class CGeographicPoint;
struct sDatumEntry;

class CSpheroid {
public:
    // The axes a, b are in a unit of `unitFactor` metres; they are scaled to
    // the current survey unit c (GetConvToMeters; 1.0 when it reports 0):
    // by 1 when CompareConvToMeters(c, unitFactor), else unitFactor/c.
    CSpheroid(const char* name, double a, double b, double unitFactor);
    // a and the inverse flattening `invF` in a unit of `unitFactor` metres,
    // scaled to the unit of `targetFactor` metres (0: the current unit): by 1
    // when the two factors compare equal, else unitFactor/targetFactor.
    // invF 0 gives a sphere (b = a, f = 0); `b` is not used.
    CSpheroid(const char* name, double a, double b, double invF, double unitFactor, double targetFactor);
    // From a 72-byte datum entry of the geodetic setup: the ellipsoid name
    // (bytes 23..43, at most 20 characters, trailing blanks removed but never
    // the first character), a (48), the axis unit factor (56) and invF (64),
    // in the current unit.
    explicit CSpheroid(const sDatumEntry& entry);
    // Copies share the datum grid and the prime meridian.
    CSpheroid(const CSpheroid& other);
    CSpheroid& operator=(const CSpheroid& other);
    ~CSpheroid();

    // Copies the figure, the unit factor and the name, and shares the other's
    // datum grid and prime meridian (safe on itself).
    void Assign(const CSpheroid& other);
    // A copy of `name`; null leaves the spheroid without a name.
    void SetName(const char* name);

    // The name, or null when there is none.
    const char* GetName() const { return hasName_ ? name_.c_str() : nullptr; }
    double GetSemiMajorAxis() const { return a_; }
    double GetSemiMinorAxis() const { return b_; }
    // e2 = (a² - b²)/a² and e'2 = (a² - b²)/b².
    double GetEccentricitySquared() const { return e2_; }
    double GetSecondEccentricitySquared() const { return ep2_; }
    double GetFlattening() const { return f_; }
    // 1/f; 0 for a sphere (f = 0).
    double GetInverseFlattening() const { return f_ == 0.0 ? 0.0 : 1.0 / f_; }
    // Metres per unit of the axes.
    double GetUnitFactor() const { return unitFactor_; }

    // The datum grid and prime meridian, shared by every copy; null when
    // there is none (Greenwich for the meridian).
    const std::shared_ptr<CNadConGrid>& GetDatumGrid() const { return datumGrid_; }
    void SetDatumGrid(std::shared_ptr<CNadConGrid> grid) { datumGrid_ = std::move(grid); }
    const std::shared_ptr<CPrimeMeridian>& GetPrimeMeridian() const { return primeMeridian_; }
    void SetPrimeMeridian(std::shared_ptr<CPrimeMeridian> meridian) { primeMeridian_ = std::move(meridian); }

    // "Datum ellipsoid: <name>\nSemi-major axis: <a>\nSemi-minor axis: <b>\n".
    std::ostream& Print(std::ostream& out) const;
    // Writes one line to standard output for each failed check (name, a > 0,
    // b > 0, e2 > 0, e'2 > 0); false when any failed. A sphere fails.
    bool IsValid() const;

    // Figure tests: -1 when a, 1/f or the reference is 0; 0 when a (in
    // metres) or 1/f differs by more than 1e-6 relative; 2 when the figure
    // matches and the name begins with the first word and contains the
    // second; 1 otherwise.
    int IsWGS84() const;
    int IsGRS80() const;
    int IsNAD83() const;
    int IsETRS89() const;
    int IsInternational1924() const;
    int IsClarke1866() const;
    int IsBessel1841() const;
    int IsAiry1830() const;
    int IsAiry1849() const;

    // Radii and auxiliary quantities of a latitude φ.
    double GetMeridianRadius(double sinPhi) const;  // a(1 - e2)/(1 - e2 sin²φ)^1.5
    double GetNormalRadius(double sinPhi) const;    // a/√(1 - e2 sin²φ)
    double GetW(double sinPhi) const;               // √(1 - e2 sin²φ)
    double GetV(double cosPhi) const;               // √(1 + e'2 cos²φ)

    // Geographic (radians, height in the spheroid's unit) to geocentric X, Y,
    // Z; the output's datum becomes this spheroid. The longitude counts from
    // the prime meridian: its longitude is added before the conversion.
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) const;
    // Geocentric to geographic by iteration (at most 50 steps, until the
    // latitude moves less than 2e-11 rad and the height less than 1e-4); a
    // point within 0.001 of the polar axis (p² < 0.001) converts directly.
    // The output's datum becomes this spheroid; off the polar axis the prime
    // meridian's longitude is subtracted (and the result folded).
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) const;

    // Passes the point's latitude and longitude through the datum grid when
    // it is a HARN grid (kind 3): forward when `forward` is non-zero, else in
    // reverse; the longitude folded into the window. Nothing otherwise.
    void ApplyDatumGrid(CGeographicPoint& point, int forward) const;
    // The same for a datum grid of any kind.
    void ApplyDatumGridAnyKind(CGeographicPoint& point, int forward) const;
    // Adds (non-zero `add`) or subtracts the prime meridian's longitude and
    // folds the result; nothing without a prime meridian.
    void ApplyPrimeMeridian(CGeographicPoint& point, int add) const;

private:
    int CompareFigure(double aRef, double invFRef, const char* first, const char* second) const;
    void SetAxes(double a, double b);

    std::string name_;
    bool hasName_ = false;
    double a_ = 0.0;
    double b_ = 0.0;
    double e2_ = 0.0;
    double ep2_ = 0.0;
    double f_ = 0.0;
    double unitFactor_ = 1.0;
    std::shared_ptr<CNadConGrid> datumGrid_;
    std::shared_ptr<CPrimeMeridian> primeMeridian_;
};
