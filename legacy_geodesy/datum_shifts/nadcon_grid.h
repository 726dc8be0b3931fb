// NADCON grid shifts: CNadConGrid reads a ".las"/".los" pair of latitude and
// longitude shift grids (arc-seconds, float32) into memory and moves
// geographic points forward and in reverse; CNadConShift is the datum shift
// between a Clarke 1866 datum and another datum through such a grid; the
// AttachNadConGrid forms hang a grid on a shift or (HARN) on a spheroid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "platform/mfc/mfc_string.h"

class CSpheroid;

// The 96-byte header of both files of a pair (little-endian).
#pragma pack(push, 1)
struct sNadConHeader {
    char text[64];     // identification and program texts, not interpreted
    std::int32_t ncols;
    std::int32_t nrows;
    std::int32_t nz;
    float xmin;        // longitude of the first column, degrees
    float dx;          // column spacing, degrees
    float ymin;        // latitude of the first row, degrees
    float dy;          // row spacing, degrees
    float angle;       // not interpreted
};
#pragma pack(pop)
static_assert(sizeof(sNadConHeader) == 96, "NADCON header is 96 bytes");

class CNadConGrid {
public:
    // Bytes 64..95 of the two headers must be equal.
    static constexpr int kCompareOffset = 64;
    static constexpr int kCompareBytes = 32;
    // Smallest pair: the header shares the row length, so 23 columns.
    static constexpr int kMinColumns = 23;
    static constexpr int kMinRows = 2;
    static constexpr std::int64_t kMaxNodes = 10'000'000;

    // Empty grid, kind -1.
    CNadConGrid();
    ~CNadConGrid();
    CNadConGrid(const CNadConGrid&) = delete;
    CNadConGrid& operator=(const CNadConGrid&) = delete;

    // Reads the pair found at NadConLasPath(name) / NadConLosPath(name).
    // The headers must agree in bytes 64..95 and be usable (ncols >= 23,
    // nrows >= 2, dx and dy finite and non-zero, xmin and ymin finite, at
    // most 10^7 nodes, both files at least (nrows + 1)(ncols + 1)·4 bytes);
    // otherwise, or on a short read, the grid stays unloaded (kind -1, no
    // rows). On success the kind is `kind` (2 NADCON, 3 HARN). Returns
    // whether the grid was loaded.
    bool Load(const CString& name, int kind);
    // The same from two explicit paths (no model-file search).
    bool LoadFiles(const CString& las_path, const CString& los_path, int kind);

    // Shift at a point (degrees). Within 1 % of a cell outside an edge the
    // point is moved 1e-6° inside; farther outside, or in a cell past
    // column ncols − 2 or row nrows − 2, false. New latitude = latitude +
    // dlat/3600, new longitude = longitude − dlon/3600 (from the unclamped
    // input); north and east shifts in metres on GRS 1980.
    bool ShiftAt(double longitude, double latitude, double* new_longitude, double* new_latitude,
                 double* dlat_seconds, double* dlon_seconds, double* north_m, double* east_m) const;
    // Mode 0 ShiftAt; mode 1 the reverse (the point that ShiftAt moves onto
    // the given one, within 1e-10° in at most 10 evaluations); other modes
    // false.
    bool Shift(int mode, double longitude, double latitude, double* new_longitude, double* new_latitude,
               double* dlat_seconds, double* dlon_seconds, double* north_m, double* east_m) const;

    // The grid steps on radians in place, longitudes wrapped into the grid's
    // half-turn first and folded once afterwards. No effect when unloaded or
    // outside the grid.
    void Forward(double& latitude, double& longitude) const;
    void Inverse(double& latitude, double& longitude) const;

    // The cell pieces of ShiftAt.
    bool Locate(double longitude, double latitude, double* fx, double* fy, int* row, int* column) const;
    static void CellCoefficients(double q00, double q01, double q10, double q11, double* a, double* b, double* c,
                                 double* d);
    static double EvaluateCell(double tx, double ty, double a, double b, double c, double d);
    void ShiftInCell(int row, int column, double fx, double fy, double longitude, double latitude,
                     double* new_longitude, double* new_latitude, double* dlat_seconds, double* dlon_seconds) const;
    static void MetricShift(double old_longitude, double old_latitude, double new_longitude, double new_latitude,
                            double* north_m, double* east_m);

    int GetKind() const { return m_nKind; }
    int GetColumns() const { return m_header.ncols; }
    int GetRows() const { return m_header.nrows; }
    const sNadConHeader& GetHeader() const { return m_header; }
    double GetXMin() const { return m_dXMin; }
    double GetXMax() const { return m_dXMax; }
    double GetYMin() const { return m_dYMin; }
    double GetYMax() const { return m_dYMax; }

private:
    void Unload();
    float LatitudeValue(int row, int column) const;
    float LongitudeValue(int row, int column) const;

    sNadConHeader m_header{};
    double m_dXMax = 0.0;
    double m_dYMax = 0.0;
    double m_dXMin = 0.0;
    double m_dYMin = 0.0;
    double m_dWrapLow = 0.0;
    double m_dWrapHigh = 0.0;
    double m_dXTolerance = 0.0;
    double m_dYTolerance = 0.0;
    std::vector<float> m_latitudeRows;   // nrows × ncols, south to north
    std::vector<float> m_longitudeRows;
    int m_nKind = -1;
};

// The NADCON datum shift (type 2): moves geographic points through its grid
// between a Clarke 1866 datum and the other datum. Without a loaded grid it
// is not usable and every slot is the seven-parameter one.
class CNadConShift : public CDatumShift {
public:
    // Variant 0, coordinate form 1, no grid.
    CNadConShift();

    // Slot 3: true when a loaded grid is present.
    int Prepare() override;
    // Slots 7 to 10 through the grid (see Apply); the input is taken off its
    // own datum grid first and the result put onto the output datum's grid.
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    // The grid step between the datums of `in` and `out`: forward when the
    // input's datum is Clarke 1866 (figure and name); otherwise, when the
    // output's datum is not Clarke 1866, reverse when it is WGS 84 by any
    // answer of the test, else forward; otherwise reverse. The output gets
    // the new latitude and the folded longitude; its height is the caller's.
    void Apply(const CGeographicPoint& in, CGeographicPoint& out) const;

    void SetGrid(std::shared_ptr<CNadConGrid> grid) { m_pGrid = std::move(grid); }
    const std::shared_ptr<CNadConGrid>& GetGrid() const { return m_pGrid; }

private:
    bool HasGrid() const { return m_pGrid != nullptr && m_pGrid->GetKind() >= 0; }
    // The other datum of a point's datum (from <-> to); null for neither.
    CSpheroid* OtherDatum(const CSpheroid* datum) const;

    std::shared_ptr<CNadConGrid> m_pGrid;
};

// Finds the code in the catalogue and the figure (a in metres, inverse
// flattening) in the spheroid list. For a type-2 entry with a shift, or a
// type-3 entry with a spheroid, a grid is loaded from the entry's file name
// with the entry's type as kind, provided the figure's spheroid id equals
// the entry's from-spheroid id, and becomes the shift's grid (type 2) or the
// spheroid's datum grid (type 3). True whenever the figure was found; false
// for an unknown code, another type or a figure not in the list.
bool AttachNadConGrid(int code, double a_metres, double inverse_flattening, CNadConShift* shift, CSpheroid* spheroid);
// The forms with a datum record (its figure: a at 48 times the unit factor
// at 56, inverse flattening at 64), with the record's own code (44) or an
// explicit one.
bool AttachNadConGrid(const sDatumEntry& record, CSpheroid* spheroid);
bool AttachNadConGrid(int code, const sDatumEntry& record, CNadConShift* shift);
bool AttachNadConGrid(int code, const sDatumEntry& record, CSpheroid* spheroid);
bool AttachNadConGrid(int code, const sDatumEntry& record, CNadConShift* shift, CSpheroid* spheroid);
bool AttachNadConGrid(int code, double a_metres, double inverse_flattening, CNadConShift* shift);
bool AttachNadConGrid(int code, double a_metres, double inverse_flattening, CSpheroid* spheroid);
