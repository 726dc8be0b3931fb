// Easting/northing correction grids: a pair of ".bin" files ("E" and "N")
// of float32 corrections in metres behind a 24-byte header, read on demand
// and applied to grid coordinates forward and in reverse. Used as a
// projection's correction grid and by the OSTN shift.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"

// The header of both files (only the "E" file's is read).
#pragma pack(push, 1)
struct sEastNorthHeader {
    float xmin;  // easting of the first column
    float xmax;
    float dx;    // column spacing, > 0
    float ymin;  // northing of the first row
    float ymax;
    float dy;    // row spacing, > 0
};
#pragma pack(pop)
static_assert(sizeof(sEastNorthHeader) == 24, "easting/northing grid header is 24 bytes");

class CEastNorthGrid {
public:
    static constexpr double kNodeTolerance = 1e-4;
    static constexpr double kNullTolerance = 1e-4;
    static constexpr double kInverseTolerance = 0.001;
    static constexpr int kMaxInverseEvaluations = 10;

    // Kind -1, no files open.
    CEastNorthGrid();
    // Opens base+"E" and base+"N" at EastNorthGridPath (read-only, writers
    // denied); when both open and ReadHeader succeeds the kind is `kind`, and
    // kinds 6, 15 and 16 use storage order 0 with row flag 1. Otherwise kind -1.
    CEastNorthGrid(const CString& base, double null_value, int kind);
    // The same from the two file names (each through EastNorthGridPath).
    CEastNorthGrid(const CString& east_name, const CString& north_name, double null_value, int kind);
    ~CEastNorthGrid();
    CEastNorthGrid(const CEastNorthGrid&) = delete;
    CEastNorthGrid& operator=(const CEastNorthGrid&) = delete;

    // Reads the "E" header; false (both files closed) unless 24 bytes came,
    // dx, dy > 0 and finite, the extents finite with max >= min, the counts
    // (rounded (max − min)/d + 1, halves away from zero) at least 1 and
    // within int, and both files at least 24 + 4·count bytes.
    bool ReadHeader();

    // The stored value of a node: file 1 "E", 2 "N"; 0 for other file
    // numbers, NaN when the read fails.
    float ReadValue(int file, int column, int row);

    // The record index of a node by the storage order and row flag; column
    // and row are clamped to the grid first.
    static std::int64_t ValueIndex(int order, int row_flag, int column, int row, int ncols, int nrows);

    // Adds the interpolated corrections to the easting and northing. False,
    // coordinates unchanged, when unusable, outside [min, max], or when a
    // used node holds the null value (within 1e-4).
    bool Apply(double& easting, double& northing);
    // The point that Apply moves onto the given one, within 0.001, in at most
    // 10 evaluations; false (unchanged) otherwise.
    bool ApplyInverse(double& easting, double& northing);

    // Closes both files (the grid becomes unusable).
    void Close();

    void SetStorageOrder(int order, int row_flag)
    {
        m_nOrder = order;
        m_nRowFlag = row_flag;
    }
    int GetKind() const { return m_nKind; }
    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    double GetXMin() const { return m_dXMin; }
    double GetXMax() const { return m_dXMax; }
    double GetYMin() const { return m_dYMin; }
    double GetYMax() const { return m_dYMax; }

private:
    void Open(const CString& east_path, const CString& north_path, int kind);
    bool ReadValues(int file, const int* columns, const int* rows, int count, double* values);

    CFile m_eastFile;
    CFile m_northFile;
    std::mutex m_fileMutex;  // one seek+read at a time: the display's threads share projections
    int m_nKind = -1;
    int m_nCount = 0;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nRowFlag = 0;
    int m_nOrder = 0;
    double m_dNullValue = -999.0;
    double m_dXMin = 0.0;
    double m_dXMax = 0.0;
    double m_dDx = 0.0;
    double m_dYMin = 0.0;
    double m_dYMax = 0.0;
    double m_dDy = 0.0;
    std::int64_t m_nDataOffset = 24;
};
