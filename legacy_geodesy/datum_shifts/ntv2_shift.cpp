// NTv2 grids through the newer geodesy library: the definition gives the
// grid operation, whose innermost covering sub-grid shifts the point.
#include "legacy_geodesy/datum_shifts/ntv2_shift.h"

#include <exception>
#include <string>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/engine/loaders/ntv2_loader.h"
#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "legacy_geodesy/datum_shifts/geographic_shift_slots.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "platform/win32/path_mapping.h"

namespace {

constexpr int kNtv2ShiftType = 12;
constexpr double kNtv2EllipsoidTolerance = 0.001;

// The two failing outcomes stay apart because callers treat them differently: kNotCovered makes
// Forward and Inverse return false, while kOutsideLimits makes them return true with the
// coordinates untouched.
enum ShiftOutcome { kNotCovered = 0, kOutsideLimits = 1, kShifted = 2 };

Zav::geo2::datum_ellipsoid EllipsoidOf(const CSpheroid& spheroid)
{
    const char* name = spheroid.GetName();
    return Zav::geo2::datum_ellipsoid(
        name != nullptr ? name : "",
        Zav::geo2::ellipsoid::from_semi_minor_axis(spheroid.GetSemiMajorAxis(), spheroid.GetSemiMinorAxis()));
}

} // namespace

CNTv2GridFile::CNTv2GridFile() = default;

// The object turns usable only at the last step, once m_pOperation holds an operation with at
// least one shift. Every other way out goes through Release, so kind, definition and operation
// always change together.
CNTv2GridFile::CNTv2GridFile(const char* name)
{
    try {
        // The newer library resolves grid names inside its model folders,
        // which it knows once started.
        EnsureGeo2Library();
        // The registry already holds "ntv2" after start-up; registering keeps
        // the first, so this only makes sure a loader is there.
        Zav::geo2::register_grid_loader("ntv2", Zav::geo2::ntv2_loader());
        const CString path = NTv2GridPath(CString(name != nullptr ? name : ""));
        m_pDefinition = std::make_unique<Zav::geo2::shift_ntv2>();
        // The search hands out the backslash form; the library opens disk paths.
        m_pDefinition->set_x_file(Zav::platform::ToDiskPath(path.GetString()));
        // The definition returns the general operation type, but Shift needs the grid interface.
        // Until the cast and the shift count have both passed, `operation` keeps ownership and
        // deletes the object when the test fails.
        std::unique_ptr<Zav::geo2::operation> operation = m_pDefinition->create_operation();
        auto* position = dynamic_cast<Zav::geo2::grid_position_operation*>(operation.get());
        if (position != nullptr && position->shifts().size() > 0) {
            // Ownership moves between two unique_ptrs of different types; nothing between release
            // and reset can throw, so the operation cannot leak.
            operation.release();
            m_pOperation.reset(position);
            m_nKind = kUsable;
        } else {
            Release();
        }
    } catch (...) {
        Release();
    }
}

CNTv2GridFile::~CNTv2GridFile()
{
    Release();
}

void CNTv2GridFile::Release()
{
    m_nKind = kUnusable;
    // The operation was created by the definition, so it goes first and never outlives it.
    m_pOperation.reset();
    m_pDefinition.reset();
}

// Writes the two output references only when it returns kShifted; with the other outcomes they
// keep what the caller put in them.
int CNTv2GridFile::Shift(double latitude, double longitude, double& shiftedLatitude, double& shiftedLongitude) const
{
    if (m_nKind < 0 || m_pOperation == nullptr)
        return kNotCovered;
    try {
        // Held from the lookup to the end of apply, so calls on this object run one after another.
        // The shift's own cache lock is taken second; keep that order.
        std::lock_guard guard(m_Lock);
        // The library's vertex is x = longitude, y = latitude, the reverse of this method's
        // argument order.
        const Zav::geo2::vertex point{longitude, latitude, 0};
        Zav::geo2::grid_position_shift* shift = m_pOperation->shift_at(point);
        if (shift == nullptr)
            return kNotCovered;
        auto cache = shift->cache_lock();
        // prepare may wrap or snap the point it is given: work on a copy.
        Zav::geo2::vertex prepared = point;
        if (!shift->prepare(prepared, m_pDefinition->coordinate_kind()))
            return kOutsideLimits;
        Zav::geo2::vertex result{};
        shift->apply(result, prepared);
        // The shift of the prepared point, carried back to the point given.
        shiftedLatitude = result.y + (point.y - prepared.y);
        // Only the difference made by the grid is kept. If longitude 3.2 is wrapped to -3.0832 and
        // shifted to -3.0831, adding back 6.2832 gives 3.2001, in the caller's own range.
        shiftedLongitude = result.x + (point.x - prepared.x);
        return kShifted;
    } catch (...) {
        return kNotCovered;
    }
}

bool CNTv2GridFile::Forward(double& latitude, double& longitude) const
{
    double phi = latitude, lambda = longitude;
    const int outcome = Shift(latitude, longitude, phi, lambda);
    if (outcome == kNotCovered)
        return false;
    if (outcome == kShifted) {
        latitude = phi;
        longitude = lambda;
    }
    return true;
}

// Reads the shift at the given target point as if it were the shift at the unknown source point,
// without iterating. Latitude 0.9000 whose forward is 0.9002 becomes 0.8998.
bool CNTv2GridFile::Inverse(double& latitude, double& longitude) const
{
    double phi = latitude, lambda = longitude;
    const int outcome = Shift(latitude, longitude, phi, lambda);
    if (outcome == kNotCovered)
        return false;
    if (outcome == kShifted) {
        latitude -= phi - latitude;
        longitude -= lambda - longitude;
    }
    return true;
}

// A library exception counts as no match, so Prepare goes on to its next test instead of failing.
bool CNTv2GridFile::SourceEllipsoidMatches(const CSpheroid& spheroid) const
{
    if (m_pOperation == nullptr)
        return false;
    try {
        return m_pOperation->from_ellipsoid_matches(EllipsoidOf(spheroid), kNtv2EllipsoidTolerance);
    } catch (...) {
        return false;
    }
}

bool CNTv2GridFile::TargetEllipsoidMatches(const CSpheroid& spheroid) const
{
    if (m_pOperation == nullptr)
        return false;
    try {
        return m_pOperation->to_ellipsoid_matches(EllipsoidOf(spheroid), kNtv2EllipsoidTolerance);
    } catch (...) {
        return false;
    }
}

CNTv2Shift::CNTv2Shift()
{
    m_nVariant = 0;
    m_nCoordinateForm = 1;
}

CNTv2Shift::~CNTv2Shift() = default;

void CNTv2Shift::SetGridFile(CNTv2GridFile* grid)
{
    // The grid source and target datums stay as the last Prepare left them. They depend on the
    // grid's ellipsoids, so Prepare has to run again after a grid is set.
    m_pGridFile.reset(grid);
}

int CNTv2Shift::Prepare()
{
    // Done even without a grid file, because the four conversions then fall back to the base
    // shift.
    if (!m_nInverseValid)
        ComputeInverse();
    if (m_pGridFile == nullptr)
        return 0;
    // Tested first, so from stays the source when both ends of the grid would match it.
    if (m_pFrom != nullptr && m_pGridFile->SourceEllipsoidMatches(*m_pFrom)) {
        m_pGridSource = m_pFrom;
        m_pGridTarget = m_pTo;
    } else if ((m_pFrom != nullptr && m_pGridFile->TargetEllipsoidMatches(*m_pFrom)) ||
               (m_pTo != nullptr && m_pGridFile->SourceEllipsoidMatches(*m_pTo))) {
        // One matching end is enough to turn the grid round; the other datum is not checked.
        m_pGridSource = m_pTo;
        m_pGridTarget = m_pFrom;
    } else {
        // No ellipsoid was recognised, so the grid is taken to run from the first datum to the
        // second. The result is still 1 when both are set: it reports the pointers, not a match.
        m_pGridSource = m_pFrom;
        m_pGridTarget = m_pTo;
    }
    return m_pGridSource != nullptr && m_pGridTarget != nullptr ? 1 : 0;
}

void CNTv2Shift::Apply(const CGeographicPoint& in, CGeographicPoint& out) const
{
    double phi = in.GetLatitude(), lambda = in.GetLongitude();
    CSpheroid* datum = in.GetDatum();
    if (m_pGridFile != nullptr && datum != nullptr) {
        // Datums are compared by address, so another spheroid object with equal axes gets no
        // shift. The results of Forward and Inverse are not needed: when they return false, phi
        // and lambda still hold the input.
        if (datum == m_pGridSource)
            m_pGridFile->Forward(phi, lambda);
        else if (datum == m_pGridTarget)
            m_pGridFile->Inverse(phi, lambda);
    }
    out.SetLatitude(phi);
    out.SetLongitude(lambda);
}

void CNTv2Shift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (m_pGridFile == nullptr)
        return CDatumShift::GeographicToGeographic(in, out);
    // Apply is passed to the shared slot helper as the horizontal step, and the other three
    // conversions do the same, so a change to Apply reaches all four.
    legacy_shift_slots::GeographicToGeographic(*this, in, out, [this](const auto& i, auto& o) { Apply(i, o); });
}

void CNTv2Shift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (m_pGridFile == nullptr)
        return CDatumShift::GeographicToCartesian(in, out);
    legacy_shift_slots::GeographicToCartesian(*this, in, out, [this](const auto& i, auto& o) { Apply(i, o); });
}

void CNTv2Shift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (m_pGridFile == nullptr)
        return CDatumShift::CartesianToGeographic(in, out);
    legacy_shift_slots::CartesianToGeographic(*this, in, out, [this](const auto& i, auto& o) { Apply(i, o); });
}

void CNTv2Shift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (m_pGridFile == nullptr)
        return CDatumShift::CartesianToCartesian(in, out);
    legacy_shift_slots::CartesianToCartesian(*this, in, out, [this](const auto& i, auto& o) { Apply(i, o); });
}

bool AttachNTv2Grid(int code, CNTv2Shift* shift)
{
    CShiftList catalogue;
    catalogue.Load();
    CShiftInfo* entry = catalogue.FindById(code);
    if (entry == nullptr || entry->m_nType != kNtv2ShiftType || shift == nullptr)
        return false;
    // True means that the entry was suitable, not that the file opened: the constructor never
    // throws and leaves kind -1 on failure, which the caller can read through
    // GetGridFile()->GetKind().
    shift->SetGridFile(new CNTv2GridFile(entry->m_strFileName.GetString()));
    return true;
}
