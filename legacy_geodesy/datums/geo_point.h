// The legacy point value classes: a named point on a datum (CGeoPoint) in
// three flavours, geocentric (CCartesianPoint), geographic (CGeographicPoint)
// and projected (CGridPoint), converting into each other through their datum
// (CSpheroid) or projection (CProjection) and printing themselves; and the
// library's process-wide default spheroid and default projection.
//
// Defaults are shared: a point built from a default keeps a reference to it,
// so replacing or deleting the default never frees an object a point still
// uses. The slots have their own lock; points themselves are plain values
// used by one thread at a time.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

class CSpheroid;
class CProjection;
class CGeographicPoint;
class CGridPoint;

// ---- Library defaults -----------------------------------------------------
// Each setter takes ownership of the object it accepts (delete it yourself
// when IfNone refuses). A default still referenced by points lives until the
// last of them goes.
// Replaces the default spheroid by `spheroid` (may be null); true.
bool SetDefaultSpheroid(CSpheroid* spheroid);
// False, nothing taken, when a default spheroid exists; otherwise as above.
bool SetDefaultSpheroidIfNone(CSpheroid* spheroid);
// Empties the default spheroid slot.
void DeleteDefaultSpheroid();
// The current default spheroid (null when none).
std::shared_ptr<CSpheroid> GetDefaultSpheroid();

bool SetDefaultProjection(CProjection* projection);
bool SetDefaultProjectionIfNone(CProjection* projection);
void DeleteDefaultProjection();
std::shared_ptr<CProjection> GetDefaultProjection();

// ---- Points ----------------------------------------------------------------
class CGeoPoint {
public:
    // No name; the default spheroid as it is now (kept alive by the point).
    CGeoPoint();
    // No name, on `datum` (not owned; may be null).
    explicit CGeoPoint(CSpheroid* datum);
    CGeoPoint(const CGeoPoint& other);
    CGeoPoint& operator=(const CGeoPoint& other);
    ~CGeoPoint();

    // A copy of `name`; null removes it.
    void SetName(const char* name);
    // The name, or null.
    const char* GetName() const { return hasName_ ? name_.c_str() : nullptr; }
    // The datum (not owned).
    void SetDatum(CSpheroid* datum);
    CSpheroid* GetDatum() const { return datum_; }
    // True when the point has both a name and a datum.
    bool IsValid() const;

    // "Point: <name>\nDatum: <datum name>" without a line end (empty texts for
    // what is missing); the flavours continue the text.
    friend std::ostream& operator<<(std::ostream& out, const CGeoPoint& point);

protected:
    // Name and datum (with its keep-alive reference) of `other`.
    void CopyNameAndDatum(const CGeoPoint& other);
    void CopyDatum(const CGeoPoint& other);
    void CopyName(const CGeoPoint& other);
    // "Point: <name>\nDatum: <datum name>" (empty texts for what is missing).
    void PrintBase(std::ostream& out) const;

private:
    std::string name_;
    bool hasName_ = false;
    CSpheroid* datum_ = nullptr;
    std::shared_ptr<CSpheroid> datumHold_;
};

class CCartesianPoint : public CGeoPoint {
public:
    CCartesianPoint();
    CCartesianPoint(double x, double y, double z);
    explicit CCartesianPoint(CSpheroid* datum);
    CCartesianPoint(const CCartesianPoint& other) = default;
    // The source's name and datum; X, Y, Z by the datum's conversion (0
    // without a datum).
    explicit CCartesianPoint(const CGeographicPoint& point);
    CCartesianPoint& operator=(const CCartesianPoint& other) = default;
    CCartesianPoint& operator=(const CGeographicPoint& point);

    double GetX() const { return x_; }
    double GetY() const { return y_; }
    double GetZ() const { return z_; }
    void SetX(double x) { x_ = x; }
    void SetY(double y) { y_ = y; }
    void SetZ(double z) { z_ = z; }

    // Rotate (X, Y) about the Z axis by the datum's prime-meridian longitude ω
    // (+ω: X' = X cosω − Y sinω, Y' = Y cosω + X sinω) or back by −ω; nothing
    // without a datum, a prime meridian or for ω = 0.
    void RotateByPrimeMeridian();
    void RotateBackByPrimeMeridian();

    // The base text, then "X: ", "Y: ", "Z: " lines (default number format).
    friend std::ostream& operator<<(std::ostream& out, const CCartesianPoint& point);

private:
    void FromGeographic(const CGeographicPoint& point);

    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
};

class CGeographicPoint : public CGeoPoint {
public:
    CGeographicPoint();
    // Radians and the height in the datum's unit; the longitude folded into
    // the longitude window (0 when it lies beyond ±3π).
    CGeographicPoint(double latitude, double longitude, double height);
    explicit CGeographicPoint(CSpheroid* datum);
    CGeographicPoint(const CGeographicPoint& other) = default;
    // The source's name and datum; coordinates by the datum's conversion.
    explicit CGeographicPoint(const CCartesianPoint& point);
    // The source's name and datum; coordinates by its projection's inverse.
    explicit CGeographicPoint(const CGridPoint& point);
    CGeographicPoint& operator=(const CGeographicPoint& other) = default;
    CGeographicPoint& operator=(const CCartesianPoint& point);
    CGeographicPoint& operator=(const CGridPoint& point);

    double GetLatitude() const { return latitude_; }
    double GetLongitude() const { return longitude_; }
    double GetHeight() const { return height_; }
    void SetLatitude(double latitude) { latitude_ = latitude; }
    // Folded into the window; beyond ±3π the longitude stays as it was.
    // Returns whether it was stored.
    bool SetLongitude(double longitude);
    // The datum's CSpheroid::ApplyDatumGrid on this point (nothing without a
    // datum).
    void ApplyDatumGrid(int forward);
    void SetHeight(double height) { height_ = height; }

    // The base text, then the latitude and longitude as D:MM:SS.SSSS with
    // their hemisphere letter, and the height.
    friend std::ostream& operator<<(std::ostream& out, const CGeographicPoint& point);

private:
    void FromCartesian(const CCartesianPoint& point);
    void FromGrid(const CGridPoint& point);

    double latitude_ = 0.0;
    double longitude_ = 0.0;
    double height_ = 0.0;
};

class CGridPoint : public CGeoPoint {
public:
    // Default datum and default projection as they are now.
    CGridPoint();
    // Easting, northing, height in this argument order (stored northing
    // first).
    CGridPoint(double easting, double northing, double height);
    explicit CGridPoint(CSpheroid* datum);
    explicit CGridPoint(CProjection* projection);
    CGridPoint(const CGridPoint& other) = default;
    // Name, datum and height of the source; the default projection computes
    // the northing and easting.
    explicit CGridPoint(const CGeographicPoint& point);
    CGridPoint& operator=(const CGridPoint& other) = default;
    // As the constructor, but through this point's own projection.
    CGridPoint& operator=(const CGeographicPoint& point);

    double GetNorthing() const { return northing_; }
    double GetEasting() const { return easting_; }
    double GetHeight() const { return height_; }
    void SetNorthing(double northing) { northing_ = northing; }
    void SetEasting(double easting) { easting_ = easting; }
    void SetHeight(double height) { height_ = height; }

    // Sets the projection (not owned) and returns it.
    CProjection* SetProjection(CProjection* projection);
    CProjection* GetProjection() const { return projection_; }
    // The projection's correction grid on this point (nothing without one).
    void ApplyCorrectionGrid(bool forward);

    // Switches the stream to fixed notation with 4 decimals (left so), then
    // the base text, the projection's name, northing, easting and height.
    friend std::ostream& operator<<(std::ostream& out, const CGridPoint& point);

private:
    void FromGeographic(const CGeographicPoint& point);

    double northing_ = 0.0;
    double easting_ = 0.0;
    double height_ = 0.0;
    CProjection* projection_ = nullptr;
    std::shared_ptr<CProjection> projectionHold_;
};
