// Grid factors, geodesics and local frames of the engine, with the stateless
// helpers they use (scale factor combination, authalic radius, covariance
// propagation and rotation matrices).
#include "legacy_geodesy/engine/datum_trafo_factors.h"

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/numeric/geodesics.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "platform/suite/unit_library.h"

namespace {

// Computes grid scale factors, convergence, line corrections, geodesics and covariance rotations
// for the two datum sides of the engine, primary and secondary. A typical request takes the lock,
// resolves the datum to a side, converts a copy of the point and then asks that side's projection
// or spheroid. The factor computations leave their results in per-side members, and the GetLast
// functions read them back, so a computation has to come first. Covariances go a separate way: a
// rotation matrix is built and then applied to a packed triangle.
void SetIdentity(double* A, int n)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) A[i * n + j] = i == j ? 1.0 : 0.0;
    }
}

// Exchanging the columns reorders the input axes of a rotation, so A then expects its vector as
// (second, first, ...). For n = 3 the exchanged pairs are A[0]/A[1], A[3]/A[4] and A[6]/A[7]; n
// must be at least 2.
void SwapColumns01(double* A, int n)
{
    for (int i = 0; i < n; ++i) std::swap(A[i * n], A[i * n + 1]);
}

// Exchanging the rows reorders the output axes instead. For n = 3 the pairs are A[0]/A[3],
// A[1]/A[4] and A[2]/A[5].
void SwapRows01(double* A, int n)
{
    for (int j = 0; j < n; ++j) std::swap(A[j], A[n + j]);
}

}  // namespace

double CombineScaleFactors(double k1, double k2)
{
    // A power mean with exponent 1.5: equal factors come back unchanged apart from rounding, and
    // unequal ones give a value between them. For 1 and 4 it is ((1 + 8) / 2)^(2/3), about 2.726.
    // Negative factors give NaN, because their 1.5 power is not real.
    return std::pow((std::pow(k1, 1.5) + std::pow(k2, 1.5)) / 2.0, 2.0 / 3.0);
}

double AuthalicRadius(double a, double b)
{
    // A sphere's authalic radius is its radius; the formula divides by zero
    // there and has no real value for a prolate figure.
    if (!(b < a)) return a;
    // The guard above makes c positive for a positive b. With a = 5 and b = 3, c is 4, the
    // logarithm is ln(9 / 3) = 1.0986 and the radius is sqrt((25 + 11.25 * 1.0986) / 2), about
    // 4.32, which lies between b and a.
    const double c = std::sqrt(a * a - b * b);
    return std::sqrt((a * a + (a * b * b / c) * std::log((c + a) / b)) / 2.0);
}

void PropagateCovariance(int n, const double* A, const double* C, double* out)
{
    if (n <= 0 || A == nullptr || C == nullptr || out == nullptr) return;
    PropagatePackedCovariance(n, A, C, out);
}

double DotProductN(int n, const double* a, const double* b)
{
    if (n <= 0 || a == nullptr || b == nullptr) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

void BuildPlaneRotation(double angle, double* A, int n, bool swapColumns, bool swapRows, bool radians)
{
    if (A == nullptr || n < 2) return;
    const double t = radians ? angle : angle * kDegToRad;
    // Four elements are overwritten below, so the identity has to come first; it lets the axes
    // from the third on pass through unchanged.
    SetIdentity(A, n);
    A[0] = std::cos(t);
    A[1] = -std::sin(t);
    A[n] = std::sin(t);
    A[n + 1] = std::cos(t);
    // With both flags set the block becomes [[cos, sin], [-sin, cos]], which is the rotation by
    // the opposite angle. One flag alone gives a matrix with determinant -1, which also exchanges
    // the two axes.
    if (swapColumns) SwapColumns01(A, n);
    if (swapRows) SwapRows01(A, n);
}

void BuildLocalRotation(double latitude, double longitude, double* A, int n, bool swapColumns, bool northFirst,
                        bool radians)
{
    if (A == nullptr || n < 3) return;
    const double p = radians ? latitude : latitude * kDegToRad;
    const double l = radians ? longitude : longitude * kDegToRad;
    const double sp = std::sin(p), cp = std::cos(p), sl = std::sin(l), cl = std::cos(l);
    SetIdentity(A, n);
    // The three rows are orthogonal unit vectors in geocentric axes, so the transpose of the block
    // turns local vectors back. At latitude 0 and longitude 0 they are east (0, 1, 0), north (0,
    // 0, 1) and up (1, 0, 0).
    const double east[3] = {-sl, cl, 0.0};
    const double north[3] = {-sp * cl, -sp * sl, cp};
    const double up[3] = {cp * cl, cp * sl, sp};
    const double* rows[3] = {northFirst ? north : east, northFirst ? east : north, up};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) A[i * n + j] = rows[i][j];
    }
    // This exchanges the geocentric x and y inputs, not the local outputs; the order of the
    // outputs is the business of `northFirst`. It has to follow the loop, which would otherwise
    // overwrite the exchange.
    if (swapColumns) SwapColumns01(A, n);
}

// ---- Engine members -------------------------------------------------------------

namespace {

constexpr double kEarthRotationRate = 7.2921151467e-5;  // radians per second
// Shared by the direct and inverse solvers for both geographic and grid input, so the two ways of
// asking run with the same limit.
constexpr double kEngineGeodesicTolerance = 1.5696105811844187e-14;
constexpr double kSmallestFactor = 0.001;
constexpr int kGeographicKind = 0;
constexpr int kGridKind = 1;
// Selects the side's wrapped projection where there is one; the coordinates are still easting,
// northing and height.
constexpr int kProjectionGridKind = 9;

// Takes radians and gives the caller's unit: with `radians` set the value passes through
// unchanged, in spite of the name. ToRadians is the opposite step, from the caller's unit to
// radians.
double ToDegrees(double value, bool radians) { return radians ? value : value * kRadToDeg; }
double ToRadians(double value, bool radians) { return radians ? value : value * kDegToRad; }

void Copy3(const double* from, double* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Replaces a factor near zero with the neutral 1.0, so later multiplications or divisions by it
// keep a sensible size: 0.0005 becomes 1.0, while 0.9996 stays. NaN passes through, because the
// comparison is false for it.
double UsableFactor(double factor) { return std::fabs(factor) < kSmallestFactor ? 1.0 : factor; }

// The point converted to its side's grid kind and set on a grid point of the
// side's projection, for the projection's own line operations.
CGridPoint OnSideGrid(CDatumTrafo& engine, CProjection* projection, const double* point, int kind, int datum,
                      bool radians)
{
    // Kinds other than the projection grid, geographic input included, end on the plain grid kind.
    // Source and target datum are the same in the conversion, so the point changes its kind but
    // not its datum.
    const int gridKind = kind == kProjectionGridKind ? kProjectionGridKind : kGridKind;
    double grid[3];
    Copy3(point, grid);
    engine.Convert(grid, kind, gridKind, datum, datum, radians);
    CGridPoint onGrid(projection);
    onGrid.SetEasting(grid[0]);
    onGrid.SetNorthing(grid[1]);
    onGrid.SetHeight(grid[2]);
    return onGrid;
}

}  // namespace

// Expects an index that ResolveDatum has already handled, not a selector. Once a secondary
// spheroid exists, an index other than the primary one counts as secondary; without it everything
// falls to the primary side.
bool CDatumTrafo::IsPrimarySide(int resolvedDatum) const
{
    return resolvedDatum == m_nPrimaryDatum || !m_pSecondarySpheroid;
}

CProjection* CDatumTrafo::SideProjection(bool primary, int gridKind) const
{
    if (gridKind == kProjectionGridKind) {
        // A side without a wrapped projection falls through to its ordinary one. The final result
        // can still be null, and the callers in this code test for that before they use it.
        if (CProjection* wrapped = WrappedProjection(primary)) return wrapped;
    }
    if (primary || !m_pSecondarySpheroid) return m_pPrimaryProjection;
    return m_pSecondaryProjection;
}

// The engine keeps ownership of the spheroid. The result is null when the primary spheroid is not
// set, so callers check m_pPrimarySpheroid first.
const CSpheroid* CDatumTrafo::SideSpheroid(bool primary) const
{
    if (primary || !m_pSecondarySpheroid) return m_pPrimarySpheroid.get();
    return m_pSecondarySpheroid.get();
}

// Works on the side's work points, which the caller must have set to the same position beforehand,
// the geographic one in radians. The results go straight to the side's members through the
// references below.
bool CDatumTrafo::FactorsAtWorkPoints(bool primary, int gridKind, bool* conformal)
{
    CProjection* projection = SideProjection(primary, gridKind);
    if (projection == nullptr) return false;
    CGeographicPoint& geographic = primary ? m_PrimaryGeographic : m_SecondaryGeographic;
    CGridPoint& grid = primary ? m_PrimaryGrid : m_SecondaryGrid;
    double& eastWest = primary ? m_dPrimaryScaleEastWest : m_dSecondaryScaleEastWest;
    double& northSouth = primary ? m_dPrimaryScaleNorthSouth : m_dSecondaryScaleNorthSouth;
    double& convergence = primary ? m_dPrimaryConvergence : m_dSecondaryConvergence;
    // The projection receives the work point before it is asked for factors; GetConvergence and
    // ComputeConvergence keep the same order.
    projection->Reserved(&geographic);
    *conformal = projection->IsConformal() != 0;
    if (*conformal) {
        // A conformal projection has the same scale in all directions at a point, so one value
        // serves both axes.
        eastWest = northSouth = projection->GetPointScaleFactor(geographic);
    } else {
        // Without conformality the two axes are measured separately, on short grid lines of 200 m
        // centred on the point. With metres as the unit and an easting of 500000, the east-west
        // line runs from 499900 to 500100.
        const double half = MetersToUnits(100.0);
        const double e = grid.GetEasting();
        const double n = grid.GetNorthing();
        CGridPoint west(projection), east(projection), south(projection), north(projection);
        west.SetEasting(e - half);
        west.SetNorthing(n);
        east.SetEasting(e + half);
        east.SetNorthing(n);
        south.SetEasting(e);
        south.SetNorthing(n - half);
        north.SetEasting(e);
        north.SetNorthing(n + half);
        eastWest = projection->GetLineScaleFactor(west, east);
        northSouth = projection->GetLineScaleFactor(south, north);
    }
    convergence = projection->GetConvergence(geographic);
    // Both factors are checked here, after either branch, so a projection that reports zero cannot
    // leave a zero scale in the members.
    eastWest = UsableFactor(eastWest);
    northSouth = UsableFactor(northSouth);
    return true;
}

double CDatumTrafo::GetConvergence(const double* point, int kind, int gridKind, int fromDatum, int toDatum,
                                   bool radians)
{
    std::lock_guard lock(m_Mutex);
    // Both sides are reset before the first exit, so a failed call leaves no angle of an earlier
    // point behind. The scale members are not reset here and may still belong to another point.
    m_dPrimaryConvergence = m_dSecondaryConvergence = 0.0;
    if (point == nullptr || !m_pPrimarySpheroid) return 0.0;
    double work[3];
    Copy3(point, work);
    Convert(work, kind, kGeographicKind, fromDatum, toDatum, radians);
    // Convert leaves the angles in the caller's unit, while the work point and the projection take
    // radians. ToRadians changes nothing when the caller already uses them.
    work[0] = ToRadians(work[0], radians);
    work[1] = ToRadians(work[1], radians);
    // After the conversion the point is in `toDatum`, so that datum, not the source, decides which
    // side's projection answers.
    const bool primary = IsPrimarySide(ResolveDatum(toDatum));
    CGeographicPoint& geographic = primary ? m_PrimaryGeographic : m_SecondaryGeographic;
    geographic.SetLatitude(work[0]);
    geographic.SetLongitude(work[1]);
    geographic.SetHeight(work[2]);
    CProjection* projection = SideProjection(primary, gridKind);
    if (projection == nullptr) return 0.0;
    projection->Reserved(&geographic);
    double& convergence = primary ? m_dPrimaryConvergence : m_dSecondaryConvergence;
    // The member keeps radians whatever the caller's unit is; only the returned value is
    // converted. GetLastConvergence relies on this.
    convergence = projection->GetConvergence(geographic);
    return ToDegrees(convergence, radians);
}

double CDatumTrafo::GetConvergenceAt(const double* point, int kind, int datum, bool radians)
{
    return GetConvergence(point, kind, kGridKind, datum, datum, radians);
}

double CDatumTrafo::GetLastConvergence(int datum, bool radians) const
{
    std::lock_guard lock(m_Mutex);
    // The datum is compared as given, without ResolveDatum, so callers pass an actual index. A
    // selector that matches neither side's index gets 0.0, the same as a true zero convergence.
    if (datum == m_nPrimaryDatum) return ToDegrees(m_dPrimaryConvergence, radians);
    if (datum == m_nSecondaryDatum) return ToDegrees(m_dSecondaryConvergence, radians);
    return 0.0;
}

// Recomputes the convergence at the geographic work point left by an earlier call, without taking
// a new position. The result is read with GetLastConvergence; a return of 0 leaves the previous
// value in place.
int CDatumTrafo::ComputeConvergence(int datum, int gridKind)
{
    std::lock_guard lock(m_Mutex);
    if (!m_pPrimarySpheroid) return 0;
    const bool primary = IsPrimarySide(ResolveDatum(datum));
    CProjection* projection = SideProjection(primary, gridKind);
    if (projection == nullptr) return 0;
    CGeographicPoint& geographic = primary ? m_PrimaryGeographic : m_SecondaryGeographic;
    projection->Reserved(&geographic);
    (primary ? m_dPrimaryConvergence : m_dSecondaryConvergence) = projection->GetConvergence(geographic);
    return 1;
}

bool CDatumTrafo::ComputeGridFactors(const double* point, int kind, int gridKind, int fromDatum, int toDatum,
                                     bool radians)
{
    std::lock_guard lock(m_Mutex);
    // Neutral values go to both sides first, so the GetLast functions give 1.0 and 0.0 after a
    // failure instead of the factors of an earlier point.
    m_dPrimaryScaleEastWest = m_dPrimaryScaleNorthSouth = 1.0;
    m_dSecondaryScaleEastWest = m_dSecondaryScaleNorthSouth = 1.0;
    m_dPrimaryConvergence = m_dSecondaryConvergence = 0.0;
    if (point == nullptr || !m_pPrimarySpheroid) return false;
    const int target = ResolveDatum(toDatum);
    const bool primary = IsPrimarySide(target);
    double geographic[3];
    Copy3(point, geographic);
    Convert(geographic, kind, kGeographicKind, fromDatum, toDatum, radians);
    geographic[0] = ToRadians(geographic[0], radians);
    geographic[1] = ToRadians(geographic[1], radians);
    double grid[3];
    // The grid point is derived from the converted geographic point rather than from the input, so
    // both work points describe one position in the target datum. The angles are already radians
    // here, hence the fixed `true` in the conversion.
    Copy3(geographic, grid);
    Convert(grid, kGeographicKind, gridKind == kProjectionGridKind ? kProjectionGridKind : kGridKind, target, target,
            true);
    CGeographicPoint& geo = primary ? m_PrimaryGeographic : m_SecondaryGeographic;
    geo.SetLatitude(geographic[0]);
    geo.SetLongitude(geographic[1]);
    geo.SetHeight(geographic[2]);
    CGridPoint& gridPoint = primary ? m_PrimaryGrid : m_SecondaryGrid;
    gridPoint.SetEasting(grid[0]);
    gridPoint.SetNorthing(grid[1]);
    gridPoint.SetHeight(grid[2]);
    bool conformal = false;
    return FactorsAtWorkPoints(primary, gridKind, &conformal);
}

bool CDatumTrafo::ComputeGridFactorsAt(const double* point, int kind, int datum, bool radians)
{
    return ComputeGridFactors(point, kind, kGridKind, datum, datum, radians);
}

double CDatumTrafo::GetScaleFactor(const double* point, int kind, int gridKind, int fromDatum, int toDatum,
                                   bool radians)
{
    // ComputeGridFactors takes the same mutex again while this lock is held, so m_Mutex has to be
    // recursive. Holding it throughout keeps another thread from replacing the side members before
    // they are read.
    std::lock_guard lock(m_Mutex);
    if (!ComputeGridFactors(point, kind, gridKind, fromDatum, toDatum, radians)) return 1.0;
    const bool primary = IsPrimarySide(ResolveDatum(toDatum));
    const CProjection* projection = SideProjection(primary, gridKind);
    const double eastWest = primary ? m_dPrimaryScaleEastWest : m_dSecondaryScaleEastWest;
    const double northSouth = primary ? m_dPrimaryScaleNorthSouth : m_dSecondaryScaleNorthSouth;
    // The two factors are equal for a conformal projection, so the mean would add nothing but
    // rounding.
    if (projection != nullptr && projection->IsConformal() != 0) return eastWest;
    return CombineScaleFactors(eastWest, northSouth);
}

double CDatumTrafo::GetScaleFactorAt(const double* point, int kind, int datum, bool radians)
{
    return GetScaleFactor(point, kind, kGridKind, datum, datum, radians);
}

double CDatumTrafo::GetLastScaleFactor(int datum) const
{
    // The lock spans both reads, so the pair comes from one computation. A datum on neither side
    // gives 1.0 twice and therefore 1.0.
    std::lock_guard lock(m_Mutex);
    return CombineScaleFactors(GetLastEastScaleFactor(datum), GetLastNorthScaleFactor(datum));
}

double CDatumTrafo::GetLastEastScaleFactor(int datum) const
{
    std::lock_guard lock(m_Mutex);
    if (datum == m_nPrimaryDatum) return m_dPrimaryScaleEastWest;
    if (datum == m_nSecondaryDatum) return m_dSecondaryScaleEastWest;
    return 1.0;
}

double CDatumTrafo::GetLastNorthScaleFactor(int datum) const
{
    std::lock_guard lock(m_Mutex);
    if (datum == m_nPrimaryDatum) return m_dPrimaryScaleNorthSouth;
    if (datum == m_nSecondaryDatum) return m_dSecondaryScaleNorthSouth;
    return 1.0;
}

double CDatumTrafo::GetLineScaleFactor(const double* point1, const double* point2, int kind, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    // Missing input gives 0.0, whereas a missing projection gives the neutral 1.0 below; callers
    // can tell the two cases apart.
    if (point1 == nullptr || point2 == nullptr || !m_pPrimarySpheroid) return 0.0;
    const int target = ResolveDatum(datum);
    const bool primary = IsPrimarySide(target);
    // The kind of the input points also selects the projection: kind 9 asks for the wrapped one,
    // and OnSideGrid then puts both points on that same grid.
    CProjection* projection = SideProjection(primary, kind);
    if (projection == nullptr) return 1.0;
    const CGridPoint g1 = OnSideGrid(*this, projection, point1, kind, datum, radians);
    const CGridPoint g2 = OnSideGrid(*this, projection, point2, kind, datum, radians);
    return projection->GetLineScaleFactor(g1, g2);
}

int CDatumTrafo::ComputeLineCorrections(const double* point1, const double* point2, double* lineScale,
                                        double* crossScale, double* convergence1, double* arcToChord1,
                                        double* convergence2, double* arcToChord2, unsigned flags, int kind,
                                        int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (point1 == nullptr || point2 == nullptr) return 0;
    // Fills the outputs the caller asked for with values that correct nothing and reports 0. Null
    // points return before this, with the outputs untouched.
    const auto neutral = [&] {
        for (double* one : {lineScale, crossScale}) {
            if (one != nullptr) *one = 1.0;
        }
        for (double* angle : {convergence1, arcToChord1, convergence2, arcToChord2}) {
            if (angle != nullptr) *angle = 0.0;
        }
        return 0;
    };
    if (!m_pPrimarySpheroid) return neutral();
    const bool primary = IsPrimarySide(ResolveDatum(datum));
    CProjection* projection = SideProjection(primary, kind);
    if (projection == nullptr) return neutral();
    const CGridPoint g1 = OnSideGrid(*this, projection, point1, kind, datum, radians);
    const CGridPoint g2 = OnSideGrid(*this, projection, point2, kind, datum, radians);
    const int result = projection->ComputeLineCorrections(flags, g1, g2, lineScale, crossScale, convergence1,
                                                          arcToChord1, convergence2, arcToChord2);
    // The projection delivers radians. An angle pair is scaled when its bit in the result says it
    // was computed, 0x10 for the first point and 0x40 for the second, so values that were not
    // computed stay as they are. An angle of 0.01 radians becomes about 0.573 degrees.
    if (!radians) {
        if ((result & 0x10) != 0) {
            if (convergence1 != nullptr) *convergence1 *= kRadToDeg;
            if (arcToChord1 != nullptr) *arcToChord1 *= kRadToDeg;
        }
        if ((result & 0x40) != 0) {
            if (convergence2 != nullptr) *convergence2 *= kRadToDeg;
            if (arcToChord2 != nullptr) *arcToChord2 *= kRadToDeg;
        }
    }
    // The bit mask stays inside this function; callers just learn whether something was computed.
    return result != 0 ? 1 : 0;
}

int CDatumTrafo::GetLineCorrections(const double* point1, const double* point2, double* lineScale, int kind,
                                    int datum, bool radians)
{
    // The flag must match the pointers passed: 0x1 asks for the line scale, and the other outputs
    // are null.
    return ComputeLineCorrections(point1, point2, lineScale, nullptr, nullptr, nullptr, nullptr, nullptr, 0x1, kind,
                                  datum, radians);
}

int CDatumTrafo::GetLineCorrections(const double* point1, const double* point2, double* convergence1,
                                    double* arcToChord1, int kind, int datum, bool radians)
{
    return ComputeLineCorrections(point1, point2, nullptr, nullptr, convergence1, arcToChord1, nullptr, nullptr, 0x30,
                                  kind, datum, radians);
}

int CDatumTrafo::GetLineCorrections(const double* point1, const double* point2, double* lineScale,
                                    double* convergence1, double* arcToChord1, int kind, int datum, bool radians)
{
    // 0x31 joins 0x1 for the line scale with 0x30 for the two angles at the first point.
    return ComputeLineCorrections(point1, point2, lineScale, nullptr, convergence1, arcToChord1, nullptr, nullptr,
                                  0x31, kind, datum, radians);
}

int CDatumTrafo::GetLineCorrections(const double* point1, const double* point2, double* lineScale, double* crossScale,
                                    double* convergence1, double* arcToChord1, double* convergence2,
                                    double* arcToChord2, int kind, int datum, bool radians)
{
    // 0xF3 adds 0xC2 to the 0x31 of the overload above, which brings in the cross scale and the
    // angles at the second point.
    return ComputeLineCorrections(point1, point2, lineScale, crossScale, convergence1, arcToChord1, convergence2,
                                  arcToChord2, 0xF3, kind, datum, radians);
}

double CDatumTrafo::GetHeightDifference(const double* point, int kind, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (point == nullptr) return 0.0;
    double work[3];
    Copy3(point, work);
    // The kind stays the same and just the datum changes; the shifted coordinates in `work` are
    // dropped and the return value of Convert is the result.
    return Convert(work, kind, kind, datum, kWgs84DatumSelector, radians);
}

double CDatumTrafo::GetVerticalEarthRate(const double* point, int kind, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (point == nullptr || !m_pPrimarySpheroid) return 0.0;
    double work[3];
    Copy3(point, work);
    Convert(work, kind, kGeographicKind, datum, datum, radians);
    // The part of the earth's rotation about the local vertical is proportional to the sine of the
    // latitude. At 30 degrees it is half the full rate, about 3.646e-5 radians per second; it is
    // zero on the equator and negative south of it.
    const double rate = std::sin(ToRadians(work[0], radians)) * kEarthRotationRate;
    return ToDegrees(rate, radians);
}

int CDatumTrafo::ToLocalFrame(const double* point1, double* point2, int kind, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (point1 == nullptr || point2 == nullptr || !m_pPrimarySpheroid) return 0;
    double origin[3];
    Copy3(point1, origin);
    // The origin is converted to geographic coordinates just to get the directions of the local
    // axes; the difference itself is taken from the unconverted points.
    Convert(origin, kind, kGeographicKind, kGnssDatumSelector, datum, radians);
    origin[0] = ToRadians(origin[0], radians);
    origin[1] = ToRadians(origin[1], radians);
    const double sp = std::sin(origin[0]), cp = std::cos(origin[0]);
    const double sl = std::sin(origin[1]), cl = std::cos(origin[1]);
    // The differences are rotated as geocentric ones, so both points must be cartesian and in the
    // same frame. They are taken before point2 is overwritten with east, north and up. At latitude
    // 0 and longitude 0, (1, 2, 3) becomes (2, 3, 1).
    const double dx = point2[0] - point1[0];
    const double dy = point2[1] - point1[1];
    const double dz = point2[2] - point1[2];
    point2[0] = -sl * dx + cl * dy;
    point2[1] = -sp * cl * dx - sp * sl * dy + cp * dz;
    point2[2] = cp * cl * dx + cp * sl * dy + sp * dz;
    return 1;
}

int CDatumTrafo::GridDifference(const double* point1, double* point2, int kind, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (point1 == nullptr || point2 == nullptr || !m_pPrimarySpheroid) return 0;
    double first[3];
    Copy3(point1, first);
    Convert(first, kind, kGridKind, kGnssDatumSelector, datum, radians);
    // point2 is converted in place and then reduced by the first point, so it ends as easting,
    // northing and height of point2 relative to point1. point1 is converted in a copy and stays
    // unchanged.
    Convert(point2, kind, kGridKind, kGnssDatumSelector, datum, radians);
    point2[0] -= first[0];
    point2[1] -= first[1];
    point2[2] -= first[2];
    return 1;
}

void CDatumTrafo::GeodesicDirect(double latitude, double longitude, double azimuth, double distance,
                                 double* latitude2, double* longitude2, double* azimuth2, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (latitude2 == nullptr || longitude2 == nullptr || azimuth2 == nullptr) return;
    if (m_pPrimarySpheroid) {
        // The datum just selects the ellipsoid; the coordinates are not shifted. The leading :: on
        // the call picks the free solver, since the plain name would find this member.
        const CSpheroid* spheroid = SideSpheroid(IsPrimarySide(ResolveDatum(datum)));
        ::GeodesicDirect(*spheroid, ToRadians(latitude, radians), ToRadians(longitude, radians),
                         ToRadians(azimuth, radians), distance, kEngineGeodesicTolerance, *latitude2, *longitude2,
                         *azimuth2);
    }
    *latitude2 = ToDegrees(*latitude2, radians);
    *longitude2 = ToDegrees(*longitude2, radians);
    *azimuth2 = ToDegrees(*azimuth2, radians);
}

void CDatumTrafo::GeodesicInverse(double latitude1, double longitude1, double latitude2, double longitude2,
                                  double* distance, double* azimuth12, double* azimuth21, int datum, bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (distance == nullptr || azimuth12 == nullptr || azimuth21 == nullptr) return;
    if (m_pPrimarySpheroid) {
        // As in the direct case, both points must already be in the datum whose ellipsoid is
        // chosen here. The distance is a length and is not converted with the azimuths.
        const CSpheroid* spheroid = SideSpheroid(IsPrimarySide(ResolveDatum(datum)));
        ::GeodesicInverse(*spheroid, ToRadians(latitude1, radians), ToRadians(longitude1, radians),
                          ToRadians(latitude2, radians), ToRadians(longitude2, radians), kEngineGeodesicTolerance,
                          *distance, *azimuth12, *azimuth21);
    }
    *azimuth12 = ToDegrees(*azimuth12, radians);
    *azimuth21 = ToDegrees(*azimuth21, radians);
}

void CDatumTrafo::GridGeodesicDirect(double easting, double northing, double height, double azimuth,
                                     double distance, double* easting2, double* northing2, double* height2, int datum,
                                     bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (easting2 == nullptr || northing2 == nullptr || height2 == nullptr || !m_pPrimarySpheroid) return;
    double start[3] = {easting, northing, height};
    // The fixed `true` keeps the angles in radians for the solver and for the way back. The
    // caller's `radians` concerns the azimuth alone, which is used as a geodetic azimuth with no
    // convergence applied.
    Convert(start, kGridKind, kGeographicKind, datum, datum, true);
    // The end point takes the ellipsoidal height of the start, so height2 is the grid height that
    // belongs to it at the new position.
    double end[3] = {0.0, 0.0, start[2]};
    double reverse = 0.0;
    const CSpheroid* spheroid = SideSpheroid(IsPrimarySide(ResolveDatum(datum)));
    ::GeodesicDirect(*spheroid, start[0], start[1], ToRadians(azimuth, radians), distance, kEngineGeodesicTolerance,
                     end[0], end[1], reverse);
    Convert(end, kGeographicKind, kGridKind, datum, datum, true);
    *easting2 = end[0];
    *northing2 = end[1];
    *height2 = end[2];
}

void CDatumTrafo::GridGeodesicInverse(double easting1, double northing1, double height1, double easting2,
                                      double northing2, double height2, double* distance, double* azimuth, int datum,
                                      bool radians)
{
    std::lock_guard lock(m_Mutex);
    if (distance == nullptr || azimuth == nullptr) return;
    if (m_pPrimarySpheroid) {
        double first[3] = {easting1, northing1, height1};
        double second[3] = {easting2, northing2, height2};
        // The heights matter for the conversion but are not passed to the solver, so the distance
        // runs along the ellipsoid and is not a slope distance.
        Convert(first, kGridKind, kGeographicKind, datum, datum, true);
        Convert(second, kGridKind, kGeographicKind, datum, datum, true);
        double reverse = 0.0;
        const CSpheroid* spheroid = SideSpheroid(IsPrimarySide(ResolveDatum(datum)));
        ::GeodesicInverse(*spheroid, first[0], first[1], second[0], second[1], kEngineGeodesicTolerance, *distance,
                          *azimuth, reverse);
    }
    *azimuth = ToDegrees(*azimuth, radians);
}

void CDatumTrafo::CovarianceToLocal(const double* point, const double* C, double* out, int n)
{
    if (point == nullptr) return;
    // Fixes the order north, east, up and angles in radians; CovarianceToGrid and ResultFromGnss
    // build their second rotation for this order.
    CovarianceToLocalAt(point[0], point[1], C, out, n, false, true, true);
}

void CDatumTrafo::CovarianceToLocalAt(double latitude, double longitude, const double* C, double* out, int n,
                                      bool swapColumns, bool northFirst, bool radians)
{
    if (C == nullptr || out == nullptr || n < 3) return;
    // The matrix is full while the covariances are packed: for n = 4 it has 16 elements against
    // 10. The factors are widened before the product, so it is not formed in int.
    std::vector<double> A(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    BuildLocalRotation(latitude, longitude, A.data(), n, swapColumns, northFirst, radians);
    PropagateCovariance(n, A.data(), C, out);
}

void CDatumTrafo::RotateCovariance(double angle, const double* C, double* out, int n, bool swapColumns, bool swapRows,
                                   bool radians)
{
    if (C == nullptr || out == nullptr || n < 2) return;
    std::vector<double> A(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    BuildPlaneRotation(angle, A.data(), n, swapColumns, swapRows, radians);
    PropagateCovariance(n, A.data(), C, out);
}

void CDatumTrafo::CovarianceToRotatedLocal(double latitude, double longitude, double angle, const double* C,
                                           double* out, int n, bool swapColumns, bool swapRows, bool radians)
{
    if (C == nullptr || out == nullptr || n < 3) return;
    // The first rotation needs a buffer of its own, because the propagation must not write over
    // its input. For n = 4 it holds 4 * 5 / 2 = 10 values.
    std::vector<double> local(static_cast<std::size_t>(n * (n + 1) / 2));
    CovarianceToLocalAt(latitude, longitude, C, local.data(), n, false, true, radians);
    // The plane rotation acts on the first two axes, which are north and east in that order after
    // the step above.
    RotateCovariance(angle, local.data(), out, n, swapColumns, swapRows, radians);
}

void CDatumTrafo::CovarianceToGrid(const double* point, const CProjection* projection, const double* C, double* out,
                                   int n)
{
    if (point == nullptr || projection == nullptr || C == nullptr || out == nullptr || n < 3) return;
    const CGeographicPoint geographic(point[0], point[1], point[2]);
    const double gamma = projection->GetConvergence(geographic);
    std::vector<double> local(static_cast<std::size_t>(n * (n + 1) / 2));
    CovarianceToLocalAt(point[0], point[1], C, local.data(), n, false, true, true);
    std::vector<double> A(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // The angle 0 just fills in an identity; its leading block is replaced below, and the up axis
    // and further ones stay as they are.
    BuildPlaneRotation(0.0, A.data(), n, false, false, true);
    // Maps (north, east) to (easting, northing): easting = -sin(gamma) north + cos(gamma) east,
    // and northing = cos(gamma) north + sin(gamma) east. With a zero convergence it simply
    // exchanges the two axes. The signs depend on the north-first order requested above.
    A[0] = -std::sin(gamma);
    A[1] = std::cos(gamma);
    A[static_cast<std::size_t>(n)] = std::cos(gamma);
    A[static_cast<std::size_t>(n) + 1] = std::sin(gamma);
    PropagateCovariance(n, A.data(), local.data(), out);
}
