// CNadConGrid: loading of a ".las"/".los" pair with its header checks, the
// cell interpolation and the forward and reverse grid steps.
#include "legacy_geodesy/datum_shifts/nadcon_grid.h"

#include <cmath>
#include <cstring>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "platform/mfc/file.h"

namespace {

// A point exactly on the upper edge would fall in a cell with no neighbour beyond it; this small
// step puts it in the last real cell.
constexpr double kEdgeNudge = 1e-6;         // degrees inside an edge
constexpr double kEdgeTolerance = 0.01;     // of a cell
// About 0.01 mm on the ground.
constexpr double kReverseTolerance = 1e-10; // degrees
// Includes the evaluation made before the reverse loop starts, so the loop itself adds at most
// nine.
constexpr int kMaxEvaluations = 10;
constexpr double kSecondsPerDegree = 3600.0;

// GRS 1980 constants of the metric shift.
constexpr double kRho = 206264.806247;  // seconds per radian
constexpr double kE2 = 0.0066943800229;
// The semi-major axis times (1 − e²), the numerator of the meridian radius of curvature.
constexpr double kMeridianNumerator = 6335439.327083881;
constexpr double kSemiMajor = 6378137.0;

// A short read and a thrown file error both come back as false. The caught MFC exception has to be
// released with Delete.
bool ReadExactly(CFile& file, void* buffer, UINT count)
{
    try {
        return file.Read(buffer, count) == count;
    } catch (CException* error) {
        error->Delete();
        return false;
    }
}

bool HeaderUsable(const sNadConHeader& h)
{
    if (h.ncols < CNadConGrid::kMinColumns || h.nrows < CNadConGrid::kMinRows)
        return false;
    // A zero spacing would be divided by in Locate. A negative one is accepted here, and LoadFiles
    // stores its absolute value.
    if (!std::isfinite(h.dx) || !std::isfinite(h.dy) || h.dx == 0.0f || h.dy == 0.0f)
        return false;
    if (!std::isfinite(h.xmin) || !std::isfinite(h.ymin))
        return false;
    // The product is formed in 64 bits, since two large int counts could overflow before the
    // comparison.
    return static_cast<std::int64_t>(h.ncols) * h.nrows <= CNadConGrid::kMaxNodes;
}

// Reads every row (a skipped word, then ncols values) from the open file.
bool ReadRows(CFile& file, const sNadConHeader& h, std::vector<float>& rows)
{
    // The header fills one record of the same length as a row record, so rows start one record in.
    // With 100 columns a record is 404 bytes, and the values of row r begin at byte 404·(r + 1) +
    // 4.
    const std::int64_t record = (static_cast<std::int64_t>(h.ncols) + 1) * 4;
    rows.assign(static_cast<std::size_t>(h.ncols) * static_cast<std::size_t>(h.nrows), 0.0f);
    try {
        file.Seek(record, CFile::begin);
    } catch (CException* error) {
        error->Delete();
        return false;
    }
    // Reading is strictly sequential: the leading word must be consumed even though it is unused,
    // or the values of the row would be shifted by one column.
    for (int r = 0; r < h.nrows; ++r) {
        std::int32_t skipped = 0;
        if (!ReadExactly(file, &skipped, sizeof skipped))
            return false;
        if (!ReadExactly(file, rows.data() + static_cast<std::size_t>(r) * h.ncols,
                         static_cast<UINT>(h.ncols) * sizeof(float)))
            return false;
    }
    return true;
}

// Moves a coordinate just inside an edge when it lies within the tolerance
// outside it; false when it lies farther outside.
bool ClampToEdge(double& value, double low, double high, double tolerance)
{
    // The edge itself counts as outside and is moved too. With high = −60 and a tolerance of
    // 0.0025, −59.999 becomes −60.000001 while −59.99 is refused. A NaN fails both comparisons and
    // passes through; Locate rejects it afterwards.
    if (value >= high) {
        if (!(value < high + tolerance))
            return false;
        value = high - kEdgeNudge;
    } else if (value <= low) {
        if (!(value > low - tolerance))
            return false;
        value = low + kEdgeNudge;
    }
    return true;
}

// Takes off or adds a single turn, so 190 becomes −170. The input is expected to be within one
// turn of the normal range.
double FoldDegrees(double longitude)
{
    if (longitude >= 180.0)
        return longitude - 360.0;
    if (longitude <= -180.0)
        return longitude + 360.0;
    return longitude;
}

}  // namespace

CNadConGrid::CNadConGrid() { Unload(); }

CNadConGrid::~CNadConGrid() { Unload(); }

void CNadConGrid::Unload()
{
    // The extents and wrap limits are left as they are; the kind of −1 set below keeps the lookups
    // from using them.
    std::memset(&m_header, 0, sizeof m_header);
    m_latitudeRows.clear();
    m_latitudeRows.shrink_to_fit();
    m_longitudeRows.clear();
    m_longitudeRows.shrink_to_fit();
    m_nKind = -1;
}

bool CNadConGrid::Load(const CString& name, int kind)
{
    return LoadFiles(NadConLasPath(name), NadConLosPath(name), kind);
}

bool CNadConGrid::LoadFiles(const CString& las_path, const CString& los_path, int kind)
{
    // The old grid is dropped before anything is opened, so a failed load leaves an empty grid and
    // not the previous one.
    Unload();
    CFile las;
    CFile los;
    const UINT mode = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;
    if (!las.Open(las_path, mode) || !los.Open(los_path, mode))
        return false;
    sNadConHeader las_header{};
    sNadConHeader los_header{};
    if (!ReadExactly(las, &las_header, sizeof las_header) || !ReadExactly(los, &los_header, sizeof los_header))
        return false;
    // Only the latitude file's header is used from here on, so this part of both headers must
    // match byte for byte for one set of rows and columns to fit both files.
    const auto* a = reinterpret_cast<const unsigned char*>(&las_header) + kCompareOffset;
    const auto* b = reinterpret_cast<const unsigned char*>(&los_header) + kCompareOffset;
    if (std::memcmp(a, b, kCompareBytes) != 0 || !HeaderUsable(las_header))
        return false;
    // One header record plus one record per row, at four bytes a word. For 100 columns and 50 rows
    // that is 51 · 101 · 4 = 20604 bytes. Checking this first avoids allocating rows for a file
    // that is too short.
    const ULONGLONG needed = (static_cast<ULONGLONG>(las_header.nrows) + 1) *
                             (static_cast<ULONGLONG>(las_header.ncols) + 1) * 4;
    if (las.GetLength() < needed || los.GetLength() < needed)
        return false;

    // Both sets are read into locals, so the members change only when the whole pair has been
    // read.
    std::vector<float> latitude_rows;
    std::vector<float> longitude_rows;
    if (!ReadRows(las, las_header, latitude_rows) || !ReadRows(los, las_header, longitude_rows))
        return false;
    // Abort closes the file without throwing, unlike Close.
    las.Abort();
    los.Abort();

    m_header = las_header;
    const double dx = m_header.dx;
    const double dy = m_header.dy;
    m_dXMin = m_header.xmin;
    m_dYMin = m_header.ymin;
    m_dXMax = m_dXMin + (m_header.ncols - 1) * dx;
    m_dYMax = m_dYMin + (m_header.nrows - 1) * dy;
    // Limits for bringing a longitude given a full turn away back to the grid. For a grid from
    // −131 to −63 they are −423 and 229, so 230 is taken as −130.
    m_dWrapLow = m_dXMax - 360.0;
    m_dWrapHigh = m_dXMin + 360.0;
    m_dXTolerance = kEdgeTolerance * std::fabs(dx);
    m_dYTolerance = kEdgeTolerance * std::fabs(dy);
    m_header.dx = std::fabs(m_header.dx);
    m_header.dy = std::fabs(m_header.dy);
    m_latitudeRows = std::move(latitude_rows);
    m_longitudeRows = std::move(longitude_rows);
    // Set last, because a non-negative kind is what marks the grid as usable.
    m_nKind = kind;
    return true;
}

// Rows are stored one after another. There is no range check: the caller must pass a cell accepted
// by Locate, whose upper neighbours also exist.
float CNadConGrid::LatitudeValue(int row, int column) const
{
    return m_latitudeRows[static_cast<std::size_t>(row) * m_header.ncols + column];
}

float CNadConGrid::LongitudeValue(int row, int column) const
{
    return m_longitudeRows[static_cast<std::size_t>(row) * m_header.ncols + column];
}

bool CNadConGrid::Locate(double longitude, double latitude, double* fx, double* fy, int* row, int* column) const
{
    if (m_nKind < 0)
        return false;
    // The clamping changes local copies only. The shift is looked up at the nudged place but added
    // to the caller's original coordinates.
    if (!ClampToEdge(longitude, m_dXMin, m_dXMax, m_dXTolerance) ||
        !ClampToEdge(latitude, m_dYMin, m_dYMax, m_dYTolerance))
        return false;
    *fx = (longitude - m_dXMin) / m_header.dx;
    *fy = (latitude - m_dYMin) / m_header.dy;
    const double c = std::floor(*fx);
    const double r = std::floor(*fy);
    // The last usable cell is two below the count, because the next row and column are read as
    // well: with 5 columns, cells 0 to 3. The negated test also refuses NaN, and it precedes the
    // casts to int, which need a value in range.
    if (!(c >= 0.0 && c <= m_header.ncols - 2 && r >= 0.0 && r <= m_header.nrows - 2))
        return false;
    *column = static_cast<int>(c);
    *row = static_cast<int>(r);
    return true;
}

// Here q01 is the neighbour in the next column and q10 the one in the next row. Corners 1, 2, 3
// and 5 give a = 1, b = 1, c = 2, d = 1, and the cell centre evaluates to 1 + 0.5 + 1 + 0.25 =
// 2.75, the mean of the corners.
void CNadConGrid::CellCoefficients(double q00, double q01, double q10, double q11, double* a, double* b, double* c,
                                   double* d)
{
    *a = q00;
    *b = q01 - q00;
    *c = q10 - q00;
    *d = q11 - q01 - q10 + q00;
}

double CNadConGrid::EvaluateCell(double tx, double ty, double a, double b, double c, double d)
{
    return a + b * tx + c * ty + d * tx * ty;
}

void CNadConGrid::ShiftInCell(int row, int column, double fx, double fy, double longitude, double latitude,
                              double* new_longitude, double* new_latitude, double* dlat_seconds,
                              double* dlon_seconds) const
{
    // Locate's positions count cells from the grid origin; taking off the cell's indices leaves
    // fractions from 0 to 1.
    const double tx = fx - column;
    const double ty = fy - row;
    double a = 0, b = 0, c = 0, d = 0;
    CellCoefficients(LatitudeValue(row, column), LatitudeValue(row, column + 1), LatitudeValue(row + 1, column),
                     LatitudeValue(row + 1, column + 1), &a, &b, &c, &d);
    *dlat_seconds = EvaluateCell(tx, ty, a, b, c, d);
    // Longitude corrections count positive to the west, hence the subtraction below: 3.6 seconds
    // lower the longitude by 0.001 degrees. Latitude corrections are added.
    CellCoefficients(LongitudeValue(row, column), LongitudeValue(row, column + 1), LongitudeValue(row + 1, column),
                     LongitudeValue(row + 1, column + 1), &a, &b, &c, &d);
    *dlon_seconds = EvaluateCell(tx, ty, a, b, c, d);
    *new_latitude = latitude + *dlat_seconds / kSecondsPerDegree;
    *new_longitude = longitude - *dlon_seconds / kSecondsPerDegree;
}

void CNadConGrid::MetricShift(double old_longitude, double old_latitude, double new_longitude, double new_latitude,
                              double* north_m, double* east_m)
{
    const double phi0 = old_latitude * kDegToRad;
    const double phi1 = new_latitude * kDegToRad;
    // The radii are taken at the middle latitude, so swapping the two points changes only the
    // signs. At 45° a latitude change of 0.001 degrees gives about 111.13 m. The east value is
    // formed from old minus new, so like the longitude seconds it is positive for a move west.
    const double phim = 0.5 * (phi0 + phi1);
    const double s = std::sin(phim);
    const double w = std::sqrt(1.0 - kE2 * s * s);
    *north_m = kMeridianNumerator / (w * w * w * kRho) * ((phi1 - phi0) * kRho);
    *east_m = std::cos(phim) * kSemiMajor / (w * kRho) * ((old_longitude - new_longitude) * kSecondsPerDegree);
}

bool CNadConGrid::ShiftAt(double longitude, double latitude, double* new_longitude, double* new_latitude,
                          double* dlat_seconds, double* dlon_seconds, double* north_m, double* east_m) const
{
    double fx = 0, fy = 0;
    int row = 0, column = 0;
    // Outside the grid none of the outputs are written.
    if (!Locate(longitude, latitude, &fx, &fy, &row, &column))
        return false;
    ShiftInCell(row, column, fx, fy, longitude, latitude, new_longitude, new_latitude, dlat_seconds, dlon_seconds);
    MetricShift(longitude, latitude, *new_longitude, *new_latitude, north_m, east_m);
    return true;
}

bool CNadConGrid::Shift(int mode, double longitude, double latitude, double* new_longitude, double* new_latitude,
                        double* dlat_seconds, double* dlon_seconds, double* north_m, double* east_m) const
{
    if (mode == 0)
        return ShiftAt(longitude, latitude, new_longitude, new_latitude, dlat_seconds, dlon_seconds, north_m, east_m);
    if (mode != 1)
        return false;

    // x and y hold the forward image of the current estimate. The reverse is solved by finding the
    // point whose image is the given one.
    double x = 0, y = 0;
    if (!ShiftAt(longitude, latitude, &x, &y, dlat_seconds, dlon_seconds, north_m, east_m))
        return false;
    auto converged = [&] {
        return std::fabs(x - longitude) <= kReverseTolerance && std::fabs(y - latitude) <= kReverseTolerance;
    };
    double estimate_lon = longitude;
    double estimate_lat = latitude;
    // If the shift at the given point is already below the tolerance, the point is its own answer.
    if (!converged()) {
        // The first estimate takes the shift found at the given point with its signs reversed,
        // mirroring ShiftInCell.
        estimate_lat = latitude - *dlat_seconds / kSecondsPerDegree;
        estimate_lon = longitude + *dlon_seconds / kSecondsPerDegree;
        bool done = false;
        for (int evaluations = 1; evaluations < kMaxEvaluations && !done; ++evaluations) {
            // An estimate that leaves the grid ends the search, even when the given point itself
            // lies inside.
            if (!ShiftAt(estimate_lon, estimate_lat, &x, &y, dlat_seconds, dlon_seconds, north_m, east_m))
                return false;
            if (converged()) {
                done = true;
                break;
            }
            // Moves the estimate by the remaining misfit. If the target latitude is 50 and the
            // estimate 49.9990 lands on 50.0001, the next estimate is 49.9989.
            estimate_lon -= x - longitude;
            estimate_lat -= y - latitude;
        }
        // The correction made after the last evaluation was never tested, so it is not returned as
        // a result.
        if (!done)
            return false;
    }
    *new_longitude = estimate_lon;
    *new_latitude = estimate_lat;
    // Recomputed from the given point to the answer, so the metres describe the reverse move,
    // while the seconds keep the sign of the forward shift.
    MetricShift(longitude, latitude, estimate_lon, estimate_lat, north_m, east_m);
    return true;
}

void CNadConGrid::Forward(double& latitude, double& longitude) const
{
    if (m_nKind < 0)
        return;
    // Callers pass radians with latitude first; the grid methods take degrees with longitude
    // first.
    double lon = longitude / kDegToRad;
    const double lat = latitude / kDegToRad;
    if (lon >= m_dWrapHigh)
        lon -= 360.0;
    else if (lon <= m_dWrapLow)
        lon += 360.0;
    double new_lon = 0, new_lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
    // A point off the grid stays exactly as it was, and nothing tells the caller so.
    if (!ShiftAt(lon, lat, &new_lon, &new_lat, &dlat, &dlon, &north, &east))
        return;
    latitude = new_lat * kDegToRad;
    // The result may still be in the grid's own longitude range, beyond ±180, so it is folded
    // before going back to radians.
    longitude = FoldDegrees(new_lon) * kDegToRad;
}

void CNadConGrid::Inverse(double& latitude, double& longitude) const
{
    if (m_nKind < 0)
        return;
    double lon = longitude / kDegToRad;
    const double lat = latitude / kDegToRad;
    if (lon >= m_dWrapHigh)
        lon -= 360.0;
    else if (lon <= m_dWrapLow)
        lon += 360.0;
    double new_lon = 0, new_lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
    // Fails when the point or an estimate is off the grid or the search does not converge; the
    // coordinates are then left unchanged.
    if (!Shift(1, lon, lat, &new_lon, &new_lat, &dlat, &dlon, &north, &east))
        return;
    latitude = new_lat * kDegToRad;
    longitude = FoldDegrees(new_lon) * kDegToRad;
}
