// NTv2 grid shifts (type 12): CNTv2GridFile opens a ".gsb" file through the
// newer geodesy library's NTv2 definition and grid operation and shifts
// latitude and longitude forward, or back by one step; CNTv2Shift is the
// datum shift over it, oriented by the ellipsoids of the file's header.
#pragma once

#include <memory>
#include <mutex>

#include "legacy_geodesy/datum_shifts/datum_shift.h"

namespace Zav::geo2 {
class shift_ntv2;
class grid_position_operation;
} // namespace Zav::geo2

class CNTv2GridFile {
public:
    static constexpr int kUsable = 12;
    static constexpr int kUnusable = -1;

    // Unusable (kind -1).
    CNTv2GridFile();
    // Opens the grid `name` as found in the model folders ("Shift"), starting
    // the newer geodesy library when it is not running; any failure (absent,
    // unreadable, malformed, outside the model folders) leaves kind -1.
    // Never throws.
    explicit CNTv2GridFile(const char* name);
    CNTv2GridFile(const CNTv2GridFile&) = delete;
    CNTv2GridFile& operator=(const CNTv2GridFile&) = delete;
    ~CNTv2GridFile();

    // Kind -1 and the definition and operation deleted.
    void Release();
    int GetKind() const { return m_nKind; }

    // Shifts (latitude, longitude) in radians in place. False (point
    // unchanged) when unusable, when no sub-grid covers the point or on a
    // library failure; true with the point unchanged when a sub-grid covers
    // it but it lies outside the grid's limits. Thread-safe: one call's
    // lookup, cell preparation and shift see one cell window.
    bool Forward(double& latitude, double& longitude) const;
    // The one-step reverse: φ − (φ' − φ), λ − (λ' − λ) with (φ', λ') the
    // forward of the given point. Same answers as Forward.
    bool Inverse(double& latitude, double& longitude) const;
    // Whether the source (target) ellipsoid of the first sub-grid has both
    // axes within 0.001 of the spheroid's (in the grid's unit, metres).
    bool SourceEllipsoidMatches(const CSpheroid& spheroid) const;
    bool TargetEllipsoidMatches(const CSpheroid& spheroid) const;

private:
    // The forward of the point into (shiftedLatitude, shiftedLongitude);
    // 0 no sub-grid or failure, 1 outside the limits, 2 shifted.
    int Shift(double latitude, double longitude, double& shiftedLatitude, double& shiftedLongitude) const;

    int m_nKind = kUnusable;
    std::unique_ptr<Zav::geo2::shift_ntv2> m_pDefinition;
    std::unique_ptr<Zav::geo2::grid_position_operation> m_pOperation;
    mutable std::mutex m_Lock;
};

class CNTv2Shift : public CDatumShift {
public:
    // Variant 0, geographic points, no grid file.
    CNTv2Shift();
    CNTv2Shift(const CNTv2Shift&) = delete;
    CNTv2Shift& operator=(const CNTv2Shift&) = delete;
    ~CNTv2Shift() override;

    // The grid's source datum: from when the grid's source ellipsoid matches
    // it; else to when the grid's target matches from or its source matches
    // to; else from. 1 when a grid file and both datums are set.
    int Prepare() override;
    // Forward on the grid's source datum, one-step reverse on its target,
    // nothing on any other; `out` gets the latitude and the folded
    // longitude. An unusable grid passes the position through.
    void Apply(const CGeographicPoint& in, CGeographicPoint& out) const;

    // With a grid file, through Apply onto the other datum; without one the
    // base shift's. The datums' own grids are not applied.
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    // Takes ownership of `grid` (replacing any held before).
    void SetGridFile(CNTv2GridFile* grid);
    CNTv2GridFile* GetGridFile() const { return m_pGridFile.get(); }
    CSpheroid* GetGridSource() const { return m_pGridSource; }
    CSpheroid* GetGridTarget() const { return m_pGridTarget; }

private:
    CSpheroid* m_pGridSource = nullptr;
    CSpheroid* m_pGridTarget = nullptr;
    std::unique_ptr<CNTv2GridFile> m_pGridFile;
};

// When catalogue entry `code` is an NTv2 grid (type 12) and `shift` is given,
// a grid file opened from the entry's file name becomes the shift's; true.
// Otherwise false and nothing changes.
bool AttachNTv2Grid(int code, CNTv2Shift* shift);
