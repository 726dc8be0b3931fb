// CEastNorthGrid: header checks, the record index table, and the forward and
// reverse corrections interpolated from values read from the files.
#include "legacy_geodesy/datum_shifts/east_north_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"

namespace {

// Corrects eastings and northings with two grid files, one per component, whose values stay on
// disk and are read on request. Opening checks the east file's header and the size of both files;
// m_nKind is negative until that has succeeded, and reads are refused while it is. Apply finds the
// cell, reads its nodes and interpolates, and ApplyInverse repeats Apply until the forward result
// meets the target. One mutex covers closing and reading values, since the reads share each file's
// position.
constexpr UINT kOpenMode = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

// Nearest integer, halves away from zero, as a 64-bit count.
double RoundHalfAway(double value) { return value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5); }

bool NearInteger(double value, double tolerance) { return std::fabs(value - RoundHalfAway(value)) <= tolerance; }

}  // namespace

CEastNorthGrid::CEastNorthGrid() = default;

CEastNorthGrid::CEastNorthGrid(const CString& base, double null_value, int kind) : m_dNullValue(null_value)
{
    Open(EastNorthGridPath(base + "E"), EastNorthGridPath(base + "N"), kind);
}

CEastNorthGrid::CEastNorthGrid(const CString& east_name, const CString& north_name, double null_value, int kind)
    : m_dNullValue(null_value)
{
    Open(EastNorthGridPath(east_name), EastNorthGridPath(north_name), kind);
}

CEastNorthGrid::~CEastNorthGrid() { Close(); }

void CEastNorthGrid::Open(const CString& east_path, const CString& north_path, int kind)
{
    m_nKind = -1;
    // If only the east file opens, Close releases it again, so the pair is either open together or
    // not at all.
    if (!m_eastFile.Open(east_path, kOpenMode) || !m_northFile.Open(north_path, kOpenMode)) {
        Close();
        return;
    }
    if (!ReadHeader())
        return;
    m_nKind = kind;
    // These kinds store the row at ymax first and each row from xmin upward, which is order 0 with
    // row flag 1 in ValueIndex.
    if (kind == 6 || kind == 15 || kind == 16) {
        m_nOrder = 0;
        m_nRowFlag = 1;
    }
}

void CEastNorthGrid::Close()
{
    std::lock_guard lock(m_fileMutex);
    m_eastFile.Abort();
    m_northFile.Abort();
    m_nKind = -1;
}

bool CEastNorthGrid::ReadHeader()
{
    sEastNorthHeader header{};
    bool ok = false;
    try {
        m_eastFile.SeekToBegin();
        m_northFile.SeekToBegin();
        ok = m_eastFile.Read(&header, sizeof header) == sizeof header;
    } catch (CException* error) {
        // MFC throws its exceptions by pointer, so the handler has to release them with Delete.
        error->Delete();
    }
    const double values[6] = {header.xmin, header.xmax, header.dx, header.ymin, header.ymax, header.dy};
    ok = ok && std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
    ok = ok && header.dx > 0.0f && header.dy > 0.0f && header.xmax >= header.xmin && header.ymax >= header.ymin;
    double columns = 0.0;
    double rows = 0.0;
    if (ok) {
        // The header values are floats, so the quotient is rounded instead of truncated; the added
        // 1 counts the node at the far end. From 0 to 1000 in steps of 100 gives 11 columns.
        columns = RoundHalfAway((static_cast<double>(header.xmax) - header.xmin) / header.dx) + 1.0;
        rows = RoundHalfAway((static_cast<double>(header.ymax) - header.ymin) / header.dy) + 1.0;
        // Checked in double, so the product cannot overflow here and the later int product of
        // columns and rows fits.
        ok = columns >= 1.0 && rows >= 1.0 && columns * rows <= static_cast<double>(INT_MAX);
    }
    if (ok) {
        const std::int64_t count = static_cast<std::int64_t>(columns) * static_cast<std::int64_t>(rows);
        // 24 header bytes plus a 4-byte float per node: 11 × 6 nodes need 288 bytes. A longer file
        // passes.
        const ULONGLONG needed = 24 + 4 * static_cast<ULONGLONG>(count);
        try {
            ok = m_eastFile.GetLength() >= needed && m_northFile.GetLength() >= needed;
        } catch (CException* error) {
            error->Delete();
            ok = false;
        }
    }
    if (!ok) {
        m_eastFile.Abort();
        m_northFile.Abort();
        return false;
    }
    m_dXMin = header.xmin;
    m_dXMax = header.xmax;
    m_dDx = header.dx;
    m_dYMin = header.ymin;
    m_dYMax = header.ymax;
    m_dDy = header.dy;
    m_nColumns = static_cast<int>(columns);
    m_nRows = static_cast<int>(rows);
    m_nCount = m_nColumns * m_nRows;
    m_nDataOffset = 24;
    return true;
}

// Maps a node, its row counted from ymin upward, to its position in the file. With 4 columns, 3
// rows, row flag 1 and the node at column 1, row 0, order 0 gives 1 + 4 · 2 = 9, order 1 gives 1,
// order 2 gives 3 · 1 + 2 = 5 and order 3 gives 3. Columns and rows outside the grid are clamped
// to its edge.
std::int64_t CEastNorthGrid::ValueIndex(int order, int row_flag, int column, int row, int ncols, int nrows)
{
    const std::int64_t c = std::clamp(column, 0, std::max(ncols - 1, 0));
    const std::int64_t r = std::clamp(row, 0, std::max(nrows - 1, 0));
    const std::int64_t nc = ncols;
    const std::int64_t nr = nrows;
    if (row_flag != 0 && row_flag != 1)
        return 0;
    const bool rows_first = row_flag == 1;
    switch (order) {
    case 0:
        return rows_first ? c + nc * (nr - 1 - r) : r + nr * (nc - 1 - c);
    case 1:
        return rows_first ? c + nc * r : r + nr * c;
    case 2:
        return rows_first ? nr * c + (nr - 1 - r) : nc * r + (nc - 1 - c);
    case 3:
        return rows_first ? nr * c + r : nc * r + c;
    default:
        return 0;
    }
}

bool CEastNorthGrid::ReadValues(int file, const int* columns, const int* rows, int count, double* values)
{
    // Held over the whole batch, because Seek and Read depend on one file position and a Close in
    // between would take the handle away.
    std::lock_guard lock(m_fileMutex);
    CFile& source = file == 1 ? m_eastFile : m_northFile;
    if (m_nKind < 0 || source.m_hFile == CFile::hFileNull)
        return false;
    for (int i = 0; i < count; ++i) {
        const std::int64_t index = ValueIndex(m_nOrder, m_nRowFlag, columns[i], rows[i], m_nColumns, m_nRows);
        if (index < 0 || index >= m_nCount)
            return false;
        float value = 0.0f;
        try {
            source.Seek(m_nDataOffset + 4 * index, CFile::begin);
            if (source.Read(&value, sizeof value) != sizeof value)
                return false;
        } catch (CException* error) {
            error->Delete();
            return false;
        }
        values[i] = value;
    }
    return true;
}

float CEastNorthGrid::ReadValue(int file, int column, int row)
{
    if (file != 1 && file != 2)
        return 0.0f;
    double value = 0.0;
    if (!ReadValues(file, &column, &row, 1, &value))
        return std::nanf("");
    return static_cast<float>(value);
}

bool CEastNorthGrid::Apply(double& easting, double& northing)
{
    const double x = easting;
    const double y = northing;
    // The negated range tests also refuse NaN, for which each comparison is false.
    if (m_nKind < 0 || !(x >= m_dXMin && x <= m_dXMax) || !(y >= m_dYMin && y <= m_dYMax))
        return false;
    const double fx = (x - m_dXMin) / m_dDx;
    const double fy = (y - m_dYMin) / m_dDy;
    auto is_null = [this](double v) { return !std::isfinite(v) || std::fabs(v - m_dNullValue) <= kNullTolerance; };

    double corrections[2] = {};
    // On a node, within tolerance, one value per file is enough, so a null neighbour does not
    // spoil the result.
    if (NearInteger(fx, kNodeTolerance) && NearInteger(fy, kNodeTolerance)) {
        const int column = static_cast<int>(RoundHalfAway(fx));
        const int row = static_cast<int>(RoundHalfAway(fy));
        for (int file = 1; file <= 2; ++file) {
            double value = 0.0;
            if (!ReadValues(file, &column, &row, 1, &value) || is_null(value))
                return false;
            corrections[file - 1] = value;
        }
    } else {
        const int c0 = static_cast<int>(std::floor(fx));
        const int c1 = static_cast<int>(std::ceil(fx));
        const int r0 = static_cast<int>(std::floor(fy));
        const int r1 = static_cast<int>(std::ceil(fy));
        // Distance from the lower-left node in grid units: a point 250 past xmin with dx = 100 has
        // c0 = 2, c1 = 3 and ex = 50. Exactly on a column line c0 equals c1 and ex is 0.
        const double ex = (x - m_dXMin) - c0 * m_dDx;
        const double ey = (y - m_dYMin) - r0 * m_dDy;
        const int columns[4] = {c0, c1, c0, c1};
        const int rows[4] = {r0, r0, r1, r1};
        for (int file = 1; file <= 2; ++file) {
            double z[4] = {};
            if (!ReadValues(file, columns, rows, 4, z) || std::any_of(std::begin(z), std::end(z), is_null))
                return false;
            const double value = InterpolateBilinear(z[0], z[1], z[2], z[3], ex, m_dDx, ey, m_dDy);
            if (value == kNoValue)
                return false;
            corrections[file - 1] = value;
        }
    }
    // Written only after both components succeeded, so a failed call leaves the arguments as they
    // were.
    easting = x + corrections[0];
    northing = y + corrections[1];
    return true;
}

bool CEastNorthGrid::ApplyInverse(double& easting, double& northing)
{
    const double target_x = easting;
    const double target_y = northing;
    double estimate_x = target_x;
    double estimate_y = target_y;
    for (int evaluation = 0; evaluation < kMaxInverseEvaluations; ++evaluation) {
        double x = estimate_x;
        double y = estimate_y;
        // An estimate can step off the grid or into a cell with a null node even when the target
        // lies inside, and the reverse then fails.
        if (!Apply(x, y))
            return false;
        if (std::fabs(x - target_x) <= kInverseTolerance && std::fabs(y - target_y) <= kInverseTolerance) {
            easting = estimate_x;
            northing = estimate_y;
            return true;
        }
        // Subtracts the miss of the forward result. With a constant correction of 3 and a target
        // of 100, the first try gives 103, the estimate drops to 97, and the second try gives 100
        // and is accepted.
        estimate_x -= x - target_x;
        estimate_y -= y - target_y;
    }
    return false;
}
