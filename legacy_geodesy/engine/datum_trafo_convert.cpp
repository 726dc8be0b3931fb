// Coordinate conversion through the engine's work points: one basic step
// (place the input on the source side, change the datum once, produce the
// output on the target side), the projection-grid steps that switch the grid
// points to the projection a local grid wraps, the two families of sixteen
// single steps and Convert's dispatch. Nothing here allocates.
#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/longitude_window.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/projections/local_grid.h"

namespace {

// A cartesian input whose values are all smaller than this is taken as the
// point on the equator at the zero meridian (primary family only).
constexpr double kNearCentre = 0.1;

}  // namespace

// Groups pointers to one side's work points and spheroid without owning them. Each basic step
// builds its sides afresh, so the pointers must not be kept beyond the step.
struct CDatumTrafo::sSide {
    CCartesianPoint* cartesian;
    CGeographicPoint* geographic;
    CGridPoint* grid;
    CSpheroid* spheroid;
};

CDatumTrafo::sSide CDatumTrafo::SideOf(bool primary)
{
    // With one datum both sides are the primary datum; BindUnlocked has put
    // the primary spheroid and projection on the secondary points then.
    if (primary) {
        return {&m_PrimaryCartesian, &m_PrimaryGeographic, &m_PrimaryGrid, m_pPrimarySpheroid.get()};
    }
    // The fallback matches a binding with one datum. The side still has its own secondary work
    // points but computes on the primary spheroid, so methods of the secondary family work without
    // a second datum.
    CSpheroid* spheroid = m_pSecondarySpheroid ? m_pSecondarySpheroid.get() : m_pPrimarySpheroid.get();
    return {&m_SecondaryCartesian, &m_SecondaryGeographic, &m_SecondaryGrid, spheroid};
}

// Returns the projection inside the local grid of the given side, or null when that side has no
// local grid. The static_cast is unchecked, so the two local grid members must hold nothing but
// CLocalGrid objects.
CProjection* CDatumTrafo::WrappedProjection(bool primary) const
{
    // Without a secondary spheroid the secondary side asks for the primary local grid, the same
    // fallback that SideOf makes for the spheroid.
    const bool own = primary || m_pSecondarySpheroid != nullptr;
    const CProjection* localGrid = own ? (primary ? m_pPrimaryLocalGrid.get() : m_pSecondaryLocalGrid.get())
                                       : m_pPrimaryLocalGrid.get();
    if (localGrid == nullptr) {
        return nullptr;
    }
    // Projections are immutable after Init; the grid point only calls the
    // const operations of the one it is given.
    return const_cast<CProjection*>(static_cast<const CLocalGrid*>(localGrid)->GetInnerProjection());
}

// The input passes through the source side's work points, and haveGeographic records which form is
// current. Every false return comes before the first write to point, so a refused step leaves the
// caller's values alone and a height change of 0. The radians flag matters only where a geographic
// kind is read or written.
bool CDatumTrafo::BasicStep(double* point, eKind from, eKind to, bool datumChange, bool radians, bool primary,
                            double* heightChange)
{
    *heightChange = 0.0;
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
        return false;
    }
    // The geographic-grid mode takes grid coordinates as geographic ones.
    if ((m_nModeFlags & kGeographicGridMode) != 0) {
        if (from == eKind::Grid) {
            from = eKind::Geographic;
        }
        if (to == eKind::Grid) {
            to = eKind::Geographic;
        }
    }
    // A requested change takes effect only with a second spheroid and two different datum numbers.
    // Otherwise the step runs as a plain conversion within the target side.
    const bool change = datumChange && m_pSecondarySpheroid != nullptr && m_nPrimaryDatum != m_nSecondaryDatum;
    if (change && !m_pDatumShift) {
        return false;  // a shift type without a class
    }
    // The primary flag names the target side. With a datum change the source is the opposite side;
    // without one, source and target point to the same work points, which is why the output code
    // below can read target even when only source was filled.
    const sSide target = SideOf(primary);
    const sSide source = change ? SideOf(!primary) : target;
    // This tests the projection bound at this moment, which Step may have switched to the wrapped
    // one. It comes after the geographic-grid mode has replaced the kinds, so that mode needs no
    // projection.
    if ((from == eKind::Grid && source.grid->GetProjection() == nullptr) ||
        (to == eKind::Grid && target.grid->GetProjection() == nullptr)) {
        return false;
    }

    // Same kind without a datum change: only units and the longitude.
    if (!change && from == to && from != eKind::Geographic) {
        if (from == eKind::Cartesian && primary && std::fabs(point[0]) < kNearCentre &&
            std::fabs(point[1]) < kNearCentre && std::fabs(point[2]) < kNearCentre) {
            // Only x is replaced: 0, 0, 0 becomes the semi-major axis, 0, 0. The reported height
            // change stays 0 because z is not touched.
            point[0] = source.spheroid->GetSemiMajorAxis();
        }
        return true;
    }

    // Saved because point is overwritten with the output before the difference is taken. The
    // result is third output value minus third input value, so it is a difference of heights only
    // if both kinds carry a height there; for cartesian input it is measured against Z.
    const double z = point[2];
    // True while the geographic work point holds the current position, false while the cartesian
    // one does. It describes the source side up to the datum change and the target side after it.
    bool haveGeographic = false;
    switch (from) {
    case eKind::Geographic: {
        const double factor = radians ? 1.0 : kDegToRad;
        double longitude = 0.0;
        // Folding works in radians, so the factor is applied first. It runs before any setter, and
        // a longitude it refuses ends the step with the work points as they were.
        if (!StoreFoldedLongitude(point[1] * factor, &longitude)) {
            return false;
        }
        source.geographic->SetLatitude(point[0] * factor);
        source.geographic->SetLongitude(longitude);
        source.geographic->SetHeight(point[2]);
        haveGeographic = true;
        break;
    }
    case eKind::Grid:
        source.grid->SetEasting(point[0]);
        source.grid->SetNorthing(point[1]);
        source.grid->SetHeight(point[2]);
        source.grid->GetProjection()->Inverse(*source.grid, *source.geographic);
        haveGeographic = true;
        break;
    default:
        source.cartesian->SetX(point[0]);
        source.cartesian->SetY(point[1]);
        source.cartesian->SetZ(point[2]);
        // Only the work point is moved here, so z still holds the caller's value. The flag belongs
        // to the target side: with a datum change to the primary datum, the axis used is that of
        // the secondary spheroid.
        if (primary && std::fabs(point[0]) < kNearCentre && std::fabs(point[1]) < kNearCentre &&
            std::fabs(point[2]) < kNearCentre) {
            source.cartesian->SetX(source.spheroid->GetSemiMajorAxis());
        }
        break;
    }

    if (change) {
        // The form decides which representation the shift works on: 1 and 2 take geographic
        // coordinates, all others cartesian ones. If the input is in the other representation it
        // is converted first, on the source spheroid, because the position still belongs to the
        // source datum.
        const int form = m_pDatumShift->m_nCoordinateForm;
        if (form == 1 || form == 2) {
            if (!haveGeographic) {
                source.spheroid->CartesianToGeographic(*source.cartesian, *source.geographic);
            }
            m_pDatumShift->GeographicToGeographic(*source.geographic, *target.geographic);
            haveGeographic = true;
        } else {
            if (haveGeographic) {
                source.spheroid->GeographicToCartesian(*source.geographic, *source.cartesian);
            }
            m_pDatumShift->CartesianToCartesian(*source.cartesian, *target.cartesian);
            // The shift has filled only the target's cartesian point. Its geographic point is
            // stale until the output code derives it, hence the reset.
            haveGeographic = false;
        }
    }

    switch (to) {
    case eKind::Geographic: {
        if (!haveGeographic) {
            target.spheroid->CartesianToGeographic(*target.cartesian, *target.geographic);
        }
        const double factor = radians ? 1.0 : kRadToDeg;
        point[0] = target.geographic->GetLatitude() * factor;
        point[1] = target.geographic->GetLongitude() * factor;
        point[2] = target.geographic->GetHeight();
        break;
    }
    case eKind::Grid:
        if (!haveGeographic) {
            target.spheroid->CartesianToGeographic(*target.cartesian, *target.geographic);
        }
        target.grid->GetProjection()->Forward(*target.geographic, *target.grid);
        point[0] = target.grid->GetEasting();
        point[1] = target.grid->GetNorthing();
        point[2] = target.grid->GetHeight();
        break;
    default:
        if (haveGeographic) {
            target.spheroid->GeographicToCartesian(*target.geographic, *target.cartesian);
        }
        point[0] = target.cartesian->GetX();
        point[1] = target.cartesian->GetY();
        point[2] = target.cartesian->GetZ();
        break;
    }
    *heightChange = point[2] - z;
    return true;
}

// Runs one conversion under the lock and returns the change of the third value. A result of 0 can
// mean a refused step as well as an unchanged height, so callers cannot detect failure from it.
double CDatumTrafo::Step(double* point, eKind from, eKind to, bool datumChange, bool radians, bool primary)
{
    std::lock_guard lock(m_Mutex);
    if (point == nullptr || !m_pPrimarySpheroid) {
        return 0.0;
    }
    BindUnlocked();
    const bool toProjectionGrid = to == eKind::ProjectionGrid;
    const bool fromProjectionGrid = from == eKind::ProjectionGrid;
    if (!toProjectionGrid && !fromProjectionGrid) {
        double change = 0.0;
        // The success flag can be dropped because BasicStep zeroes the change before its checks,
        // so a refusal yields 0.
        BasicStep(point, from, to, datumChange, radians, primary, &change);
        return change;
    }

    // Must stay the same condition as in BasicStep. If the two differed, the wrapped projection
    // would go onto a different grid point from the one BasicStep reads.
    const bool twoDatums = m_pSecondarySpheroid != nullptr && m_nPrimaryDatum != m_nSecondaryDatum;
    const bool change = datumChange && twoDatums;
    CGridPoint& targetGrid = primary ? m_PrimaryGrid : m_SecondaryGrid;
    CGridPoint& sourceGrid = change ? (primary ? m_SecondaryGrid : m_PrimaryGrid) : targetGrid;
    CProjection* targetWrapped = WrappedProjection(primary);
    CProjection* sourceWrapped = change ? WrappedProjection(!primary) : targetWrapped;
    // A side without a local grid keeps its active projection, so its projection grid is simply
    // its grid.
    const auto wrap = [](CGridPoint& grid, CProjection* wrapped) {
        if (wrapped != nullptr) {
            grid.SetProjection(wrapped);
        }
    };

    // Work on a copy: a composite step that fails half-way leaves the point.
    double work[3] = {point[0], point[1], point[2]};
    double first = 0.0;
    double second = 0.0;
    bool ok = false;
    if (toProjectionGrid && (from == eKind::Geographic || from == eKind::Cartesian)) {
        wrap(targetGrid, targetWrapped);
        ok = BasicStep(work, from, eKind::Grid, datumChange, radians, primary, &first);
    } else if (fromProjectionGrid && (to == eKind::Geographic || to == eKind::Cartesian)) {
        wrap(sourceGrid, sourceWrapped);
        wrap(targetGrid, targetWrapped);
        ok = BasicStep(work, eKind::Grid, to, datumChange, radians, primary, &first);
    } else if (from == eKind::Grid) {  // grid to projection grid
        if (targetWrapped != nullptr) {
            ok = BasicStep(work, eKind::Grid, eKind::Geographic, datumChange, true, primary, &first);
            // The switch must wait until the first leg has run the inverse with the active
            // projection, since without a datum change both legs use the same grid point. The
            // second leg passes false because the position is already on the target datum.
            wrap(targetGrid, targetWrapped);
            ok = ok && BasicStep(work, eKind::Geographic, eKind::Grid, false, true, primary, &second);
        }
    } else if (to == eKind::Grid) {  // projection grid to grid
        if (targetWrapped != nullptr || sourceWrapped != nullptr) {
            wrap(sourceGrid, sourceWrapped);
            wrap(targetGrid, targetWrapped);
            ok = BasicStep(work, eKind::Grid, eKind::Geographic, datumChange, true, primary, &first);
            // Puts the active projection back between the legs, so the inverse uses the wrapped
            // projection and the forward step the active one.
            BindUnlocked();
            ok = ok && BasicStep(work, eKind::Geographic, eKind::Grid, false, true, primary, &second);
        }
    } else if (change) {  // projection grid to projection grid across datums
        // Reached only with a datum change. Within one datum the two kinds are identical, so ok
        // stays false and the point is returned as it came.
        wrap(sourceGrid, sourceWrapped);
        wrap(targetGrid, targetWrapped);
        ok = BasicStep(work, eKind::Grid, eKind::Geographic, true, true, primary, &first) &&
             BasicStep(work, eKind::Geographic, eKind::Grid, false, true, primary, &second);
    }
    BindUnlocked();  // the active projections back on the grid points
    if (!ok) {
        return 0.0;
    }
    point[0] = work[0];
    point[1] = work[1];
    point[2] = work[2];
    // The second leg starts from the height the first one produced, so the parts add up to the
    // total. Heights of 100, 147 and 147 give 47 + 0 = 47.
    return first + second;
}

// The enumerator names are also parts of the method names. Geographic, Grid and Primary produce
// GeographicToGridOnPrimary, which calls Step with those two kinds and true, so renaming an
// enumerator renames methods too.
#define ZAV_DATUM_TRAFO_STEP(Source, Target, Family, IsPrimary)                                             \
    double CDatumTrafo::Source##To##Target##On##Family(double* point, bool datumChange, bool radians)       \
    {                                                                                                      \
        return Step(point, eKind::Source, eKind::Target, datumChange, radians, IsPrimary);                 \
    }
#define ZAV_DATUM_TRAFO_FAMILY(Family, IsPrimary)                                \
    ZAV_DATUM_TRAFO_STEP(Cartesian, Cartesian, Family, IsPrimary)                \
    ZAV_DATUM_TRAFO_STEP(Cartesian, Geographic, Family, IsPrimary)               \
    ZAV_DATUM_TRAFO_STEP(Cartesian, Grid, Family, IsPrimary)                     \
    ZAV_DATUM_TRAFO_STEP(Cartesian, ProjectionGrid, Family, IsPrimary)           \
    ZAV_DATUM_TRAFO_STEP(Geographic, Cartesian, Family, IsPrimary)               \
    ZAV_DATUM_TRAFO_STEP(Geographic, Geographic, Family, IsPrimary)              \
    ZAV_DATUM_TRAFO_STEP(Geographic, Grid, Family, IsPrimary)                    \
    ZAV_DATUM_TRAFO_STEP(Geographic, ProjectionGrid, Family, IsPrimary)          \
    ZAV_DATUM_TRAFO_STEP(Grid, Cartesian, Family, IsPrimary)                     \
    ZAV_DATUM_TRAFO_STEP(Grid, Geographic, Family, IsPrimary)                    \
    ZAV_DATUM_TRAFO_STEP(Grid, Grid, Family, IsPrimary)                          \
    ZAV_DATUM_TRAFO_STEP(Grid, ProjectionGrid, Family, IsPrimary)                \
    ZAV_DATUM_TRAFO_STEP(ProjectionGrid, Cartesian, Family, IsPrimary)           \
    ZAV_DATUM_TRAFO_STEP(ProjectionGrid, Geographic, Family, IsPrimary)          \
    ZAV_DATUM_TRAFO_STEP(ProjectionGrid, Grid, Family, IsPrimary)                \
    ZAV_DATUM_TRAFO_STEP(ProjectionGrid, ProjectionGrid, Family, IsPrimary)
ZAV_DATUM_TRAFO_FAMILY(Primary, true)
ZAV_DATUM_TRAFO_FAMILY(Secondary, false)
#undef ZAV_DATUM_TRAFO_FAMILY
#undef ZAV_DATUM_TRAFO_STEP

double CDatumTrafo::Dispatch(double* point, int fromKind, int toKind, bool datumChange, bool radians,
                             bool primary)
{
    const auto kindOf = [](int kind, eKind* out) {
        switch (kind) {
        case 0: *out = eKind::Geographic; return true;
        case 1: *out = eKind::Grid; return true;
        case 2: *out = eKind::Cartesian; return true;
        case 9: *out = eKind::ProjectionGrid; return true;
        default: return false;
        }
    };
    eKind from{};
    eKind to{};
    // An unknown kind code ends here with 0 and the point untouched.
    if (!kindOf(fromKind, &from) || !kindOf(toKind, &to)) {
        return 0.0;
    }
    return Step(point, from, to, datumChange, radians, primary);
}

double CDatumTrafo::Convert(double* point, int fromKind, int toKind, int fromDatum, int toDatum, bool radians)
{
    // Step locks m_Mutex again on the same thread, and ConvertXYZ already holds it when it calls
    // this method, so the mutex has to be a recursive one.
    std::lock_guard lock(m_Mutex);
    if (point == nullptr || !m_pPrimarySpheroid) {
        return 0.0;
    }
    const int to = ResolveDatum(toDatum);
    const int from = ResolveDatum(fromDatum);
    const bool datumChange = from != to;
    // The target datum selects the family. With primary 4 and secondary 7, converting from 7 to 4
    // runs the primary family with a datum change, so BasicStep reads the secondary side and
    // writes the primary one.
    if (to == m_nPrimaryDatum) {
        return Dispatch(point, fromKind, toKind, datumChange, radians, true);
    }
    if (to == m_nSecondaryDatum) {
        return Dispatch(point, fromKind, toKind, datumChange, radians, false);
    }
    return 0.0;
}

double CDatumTrafo::ConvertXYZ(double* x, double* y, double* z, int fromKind, int toKind, int fromDatum,
                               int toDatum, bool radians)
{
    if (x == nullptr || y == nullptr) {
        return 0.0;
    }
    // Held from filling m_WorkPoint until the results are copied out, because that buffer is
    // shared by all calls on this object.
    std::lock_guard lock(m_Mutex);
    if (!m_pPrimarySpheroid) {
        return 0.0;
    }
    m_WorkPoint[0] = *x;
    m_WorkPoint[1] = *y;
    // Without z the conversion runs at a third value of 0. The new value is then not handed back,
    // but its change is still returned.
    m_WorkPoint[2] = z != nullptr ? *z : 0.0;
    const double change = Convert(m_WorkPoint, fromKind, toKind, fromDatum, toDatum, radians);
    *x = m_WorkPoint[0];
    *y = m_WorkPoint[1];
    if (z != nullptr) {
        *z = m_WorkPoint[2];
    }
    return change;
}

void CDatumTrafo::SwapCoordinatePair(double pair[2])
{
    const double first = pair[0];
    pair[0] = pair[1];
    pair[1] = first;
}

void CDatumTrafo::PairToDegrees(double pair[2])
{
    pair[0] *= kRadToDeg;
    pair[1] *= kRadToDeg;
}

void CDatumTrafo::PairToRadians(double pair[2])
{
    pair[0] *= kDegToRad;
    pair[1] *= kDegToRad;
}

void CDatumTrafo::ScaleValues(double factor, int count, double* values)
{
    // A count of zero or less leaves the array unread.
    for (int i = 0; i < count; ++i) {
        values[i] *= factor;
    }
}
