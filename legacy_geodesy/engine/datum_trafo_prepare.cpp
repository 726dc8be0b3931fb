// Preparing the datum transformation engine: the setup and configuration
// constructors, assignment, the ways a setup gets in (ApplySetup, Setup,
// Rebuild, LoadConfiguration), Prepare with its datum-shift slot choice, the
// binding of the work points and the local-grid switches.
#include <cstring>

#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/projections/local_grid.h"
#include "legacy_geodesy/projections/projection_factory.h"
#include "survey_config/types/ellipsoid_tests.h"

namespace {

// The projection a local grid wraps; the projection itself for any other.
CProjection* InnerOf(CProjection* projection)
{
    // The static_cast is valid only because IsLocalGrid has already confirmed the type. One level
    // is unwrapped, and a null projection falls through and is returned as null.
    if (projection != nullptr && projection->IsLocalGrid() != 0) {
        // Projections are immutable after Init: the engine only hands the
        // inner one to its grid points, which call its const operations.
        return const_cast<CProjection*>(static_cast<CLocalGrid*>(projection)->GetInnerProjection());
    }
    return projection;
}

}  // namespace

// The lock is held while ApplySetup and Prepare take the same mutex again, so m_Mutex has to stay
// recursive. BindPoints comes last because ApplySetup rebuilds the spheroids and projections but
// does not pass them to the work points.
CDatumTrafo::CDatumTrafo(const sGeodeticSetup* setup, int primary, int secondary) : CDatumTrafo()
{
    std::lock_guard lock(m_Mutex);
    ApplySetup(setup, primary, secondary);
    BindPoints();
}

CDatumTrafo::CDatumTrafo(CHdrList* headers, CSysDefList* systems, int primary, int secondary, unsigned report)
    : CDatumTrafo()
{
    LoadConfiguration(headers, systems, primary, secondary, report);
}

// Copies the setup block and not the prepared objects: spheroids, projections and shift are built
// anew from the copied bytes. The datum choice of the other engine is not taken over, since
// SelectDefaultAndPrepare picks the pair again.
CDatumTrafo& CDatumTrafo::operator=(const CDatumTrafo& other)
{
    // Self-assignment has to leave here, because Clear would otherwise run on the very setup that
    // is about to be copied.
    if (this == &other) {
        return *this;
    }
    // Both mutexes are taken in one step, so two threads assigning a = b and b = a cannot
    // deadlock.
    std::scoped_lock lock(m_Mutex, other.m_Mutex);
    Clear();
    Reset();
    std::memcpy(&m_WorkingSetup, &other.m_WorkingSetup, sizeof m_WorkingSetup);
    SelectDefaultAndPrepare();
    return *this;
}

// With a null setup the working block stays as it is and only the datum choice and the prepared
// objects are renewed. The work points are not rebound here; the callers do that afterwards.
void CDatumTrafo::ApplySetup(const sGeodeticSetup* setup, int primary, int secondary)
{
    std::lock_guard lock(m_Mutex);
    if (setup != nullptr) {
        sGeodeticSetup copy;  // the block may be this engine's own
        std::memcpy(&copy, setup, sizeof copy);
        std::memcpy(&m_WorkingSetup, &copy, sizeof copy);
        std::memcpy(&m_SavedSetup, &copy, sizeof copy);
    }
    SelectDatums(primary, secondary);
    Prepare();
}

void CDatumTrafo::Setup(const sGeodeticSetup* setup, int primary, int secondary)
{
    std::lock_guard lock(m_Mutex);
    sGeodeticSetup copy;
    if (setup != nullptr) {
        std::memcpy(&copy, setup, sizeof copy);  // survives the Clear below when it is ours
    }
    if (GetState() != 0) {
        Clear();
        Reset();
    }
    ApplySetup(setup != nullptr ? &copy : nullptr, primary, secondary);
    BindPoints();
}

// Swaps the setup block but keeps the selected pair. Both indices are read before Setup runs,
// because Setup may reset the engine on its way.
void CDatumTrafo::SetSetup(const sGeodeticSetup* setup)
{
    std::lock_guard lock(m_Mutex);
    const int primary = m_nPrimaryDatum;
    const int secondary = m_nSecondaryDatum;
    Setup(setup, primary, secondary);
}

// Chooses the pair without being asked. A WGS 84 index of 2 gives primary 0 and secondary 2. An
// index of 0 or below gives secondary 1 when the setup has more than one datum, else 0, which
// Prepare treats as a single-datum engine. It takes no lock of its own for the index writes;
// Rebuild and the assignment already hold it.
void CDatumTrafo::SelectDefaultAndPrepare()
{
    m_nPrimaryDatum = 0;
    const int wgs84 = SetupWgs84Index();
    if (wgs84 >= 1) {
        m_nSecondaryDatum = wgs84;
    } else {
        m_nSecondaryDatum = CountSetupDatums(&m_WorkingSetup) > 1 ? 1 : 0;
    }
    Prepare();
    BindPoints();
}

void CDatumTrafo::Rebuild()
{
    std::lock_guard lock(m_Mutex);
    if (GetState() != 0) {
        Clear();
        Reset();
    }
    SelectDefaultAndPrepare();
}

void CDatumTrafo::LoadConfiguration(CHdrList* headers, CSysDefList* systems, int primary, int secondary,
                                    unsigned report)
{
    std::lock_guard lock(m_Mutex);
    if (GetState() != 0) {
        Clear();
        Reset();
    }
    InitFromConfiguration(headers, systems, primary, secondary, report);
    BindPoints();
}

// Both setup blocks are zeroed first, so when the database yields no setup the saved block stays
// zero, no datums are selected and Prepare does not run. The saved block is filled only after
// success.
void CDatumTrafo::InitFromConfiguration(CHdrList* headers, CSysDefList* systems, int primary, int secondary,
                                        unsigned report)
{
    std::lock_guard lock(m_Mutex);
    std::memset(&m_WorkingSetup, 0, sizeof m_WorkingSetup);
    std::memset(&m_SavedSetup, 0, sizeof m_SavedSetup);
    Reset();
    if (SetupFromDatabase(&m_WorkingSetup, headers, systems, report)) {
        std::memcpy(&m_SavedSetup, &m_WorkingSetup, sizeof m_SavedSetup);
        SelectDatums(primary, secondary);
        Prepare();
    }
}

std::unique_ptr<CSpheroid> CDatumTrafo::MakeDatumSpheroid(int index)
{
    const sDatumEntry& entry = m_WorkingSetup.DatumEntries[index];
    auto spheroid = std::make_unique<CSpheroid>(entry);
    // ITRF and WGS 84 entries share one index field, and GRS 80 is tested only when neither
    // matches. Prepare makes the primary before the secondary, so if both match the same field,
    // the secondary's index remains.
    if (TestItrfDatum(entry.Bytes) == 2 || TestWgs84Datum(entry.Bytes) == 2) {
        m_nWgs84Datum = index;
    } else if (TestGrs80Datum(entry.Bytes) == 2) {
        m_nGrs80Datum = index;
    }
    const int type = ReadRecordField<std::int16_t>(entry.Bytes, kDatumEntryTransformationType);
    if (type == 3) {
        AttachNadConGrid(entry, spheroid.get());
    } else if (type == 8900) {
        AttachPrimeMeridian(entry, spheroid.get());
    }
    return spheroid;
}

// Ownership goes to exactly one of two holders, the local grid or the plain one, while the
// projection pointer set at the end is a non-owning alias. That alias is what the local-grid
// switches redirect later, without touching ownership.
void CDatumTrafo::MakeDatumProjection(CSpheroid* spheroid, bool primary)
{
    CProjection* projection = CreateProjectionFromSetup(&m_WorkingSetup, spheroid);
    std::unique_ptr<CProjection>& localGrid = primary ? m_pPrimaryLocalGrid : m_pSecondaryLocalGrid;
    std::unique_ptr<CProjection>& plain = primary ? m_pPrimaryPlainProjection : m_pSecondaryPlainProjection;
    if (projection != nullptr && projection->IsLocalGrid() != 0) {
        localGrid.reset(projection);
    } else {
        plain.reset(projection);
    }
    (primary ? m_pPrimaryProjection : m_pSecondaryProjection) = projection;
}

void CDatumTrafo::Prepare()
{
    std::lock_guard lock(m_Mutex);
    // Re-preparing releases what an earlier preparation made.
    m_pDatumShift.reset();
    // The aliases are cleared before their owners are released, so they never point at a destroyed
    // projection. The shift and the projections were built from raw spheroid pointers, which is
    // why the spheroids go last.
    m_pSecondaryProjection = m_pPrimaryProjection = nullptr;
    m_pSecondaryLocalGrid.reset();
    m_pPrimaryLocalGrid.reset();
    m_pSecondaryPlainProjection.reset();
    m_pPrimaryPlainProjection.reset();
    m_pSecondarySpheroid.reset();
    m_pPrimarySpheroid.reset();

    // An unusable primary falls back to entry 0, which is then used without a further test. An
    // unusable secondary falls back to the primary.
    if (!IsUsedDatumIndex(m_nPrimaryDatum) || !IsUsableDatumEntry(&m_WorkingSetup, m_nPrimaryDatum)) {
        m_nPrimaryDatum = 0;
    }
    m_pPrimarySpheroid = MakeDatumSpheroid(m_nPrimaryDatum);
    if (m_WorkingSetup.ProjectionType == 1000) {
        m_nModeFlags |= kGeographicGridMode;
    } else {
        m_nModeFlags &= ~kGeographicGridMode;
    }
    MakeDatumProjection(m_pPrimarySpheroid.get(), true);

    if (!IsUsedDatumIndex(m_nSecondaryDatum) || !IsUsableDatumEntry(&m_WorkingSetup, m_nSecondaryDatum)) {
        m_nSecondaryDatum = m_nPrimaryDatum;
    }
    // With one datum there is no secondary spheroid, no secondary projection and no shift.
    // BindUnlocked recognises this by the null secondary spheroid and gives the secondary points
    // the primary objects.
    if (m_nSecondaryDatum == m_nPrimaryDatum) {
        return;
    }
    m_pSecondarySpheroid = MakeDatumSpheroid(m_nSecondaryDatum);
    MakeDatumProjection(m_pSecondarySpheroid.get(), false);

    // The slot that links the two selected datum numbers: running from the
    // secondary to the primary as stored, or the other way round and then
    // reversed here. Slot positions say nothing about the datums.
    const std::int32_t primaryNumber = m_nPrimaryDatum + 1;
    // Shift records hold datum numbers counted from 1, the engine holds indices from 0. Primary
    // index 0 and secondary index 2 therefore search for a slot from 3 to 1, then for one from 1
    // to 3.
    const std::int32_t secondaryNumber = m_nSecondaryDatum + 1;
    int slot = -1;
    for (int k = 0; k < kSetupShiftSlotCount && slot < 0; ++k) {
        const unsigned char* r = m_WorkingSetup.ShiftRecords[k].Bytes;
        if (ReadRecordField<std::int32_t>(r, kShiftFromDatum) == secondaryNumber &&
            ReadRecordField<std::int32_t>(r, kShiftToDatum) == primaryNumber) {
            slot = k;
        }
    }
    // Runs only when no slot has the wanted direction, as the slot test in the loop condition ends
    // it at once otherwise. The reversal must come before CreateShiftFromSlot, which reads the
    // slot's records.
    for (int k = 0; k < kSetupShiftSlotCount && slot < 0; ++k) {
        const unsigned char* r = m_WorkingSetup.ShiftRecords[k].Bytes;
        if (ReadRecordField<std::int32_t>(r, kShiftFromDatum) == primaryNumber &&
            ReadRecordField<std::int32_t>(r, kShiftToDatum) == secondaryNumber) {
            ReverseShiftSlot(k);
            slot = k;
        }
    }
    if (slot >= 0) {
        m_pDatumShift.reset(CreateShiftFromSlot(&m_WorkingSetup, slot, m_pSecondarySpheroid.get(),
                                                m_pPrimarySpheroid.get()));
    } else {
        // No slot links the pair, so the shift is made from zeroed records with code 0 and type 0;
        // the two datum entries and spheroids are still the real ones.
        const sDatumShiftRecord shift{};
        const sDatumShiftRecord rates{};
        const sRotationPointRecord rotationPoint{};
        const sDatumEpochRecord epoch{};
        m_pDatumShift.reset(CreateDatumShiftFromSetup(
            0, 0, &shift, &rotationPoint, &rates, &epoch, &m_WorkingSetup.DatumEntries[m_nSecondaryDatum],
            &m_WorkingSetup.DatumEntries[m_nPrimaryDatum], m_pSecondarySpheroid.get(), m_pPrimarySpheroid.get(),
            m_WorkingSetup.ProjectionParameters));
    }
}

// The records come from the given setup, but the datum entries are picked by the engine's own
// selected indices. The caller owns the result; a null setup or a slot out of range gives null.
CDatumShift* CDatumTrafo::CreateShiftFromSlot(const sGeodeticSetup* setup, int slot, CSpheroid* secondary,
                                              CSpheroid* primary)
{
    if (setup == nullptr || slot < 0 || slot >= kSetupShiftSlotCount) {
        return nullptr;
    }
    std::lock_guard lock(m_Mutex);
    const int s = IsUsedDatumIndex(m_nSecondaryDatum) ? m_nSecondaryDatum : 0;
    const int p = IsUsedDatumIndex(m_nPrimaryDatum) ? m_nPrimaryDatum : 0;
    const sDatumShiftRecord& shift = setup->ShiftRecords[slot];
    return CreateDatumShiftFromSetup(ReadRecordField<std::int32_t>(shift.Bytes, kShiftTransformationCode),
                                     ReadRecordField<std::int32_t>(shift.Bytes, kShiftTransformationType), &shift,
                                     &setup->RotationPointRecords[slot], &setup->EpochRateRecords[slot],
                                     &setup->EpochRecords[slot], &setup->DatumEntries[s], &setup->DatumEntries[p],
                                     secondary, primary, setup->ProjectionParameters);
}

// Besides creating the projection, this switches the engine's geographic-grid mode to match the
// given setup, which need not be the working one.
CProjection* CDatumTrafo::CreateProjectionFor(const sGeodeticSetup* setup, CSpheroid* spheroid)
{
    if (setup == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(m_Mutex);
    SetGeographicGrid(setup->ProjectionType == 1000);
    return CreateProjectionFromSetup(setup, spheroid);
}

// Hands raw pointers to the work points, so it has to run after each Prepare, which destroys the
// objects bound before. The caller must hold the lock.
void CDatumTrafo::BindUnlocked()
{
    CSpheroid* primary = m_pPrimarySpheroid.get();
    const bool twoDatums = m_pSecondarySpheroid != nullptr;
    CSpheroid* secondary = twoDatums ? m_pSecondarySpheroid.get() : primary;
    CProjection* secondaryProjection = twoDatums ? m_pSecondaryProjection : m_pPrimaryProjection;

    m_PrimaryCartesian.SetDatum(primary);
    m_PrimaryGeographic.SetDatum(primary);
    m_PrimaryGrid.SetDatum(primary);
    m_PrimaryGrid.SetProjection(m_pPrimaryProjection);
    m_SecondaryCartesian.SetDatum(secondary);
    m_SecondaryGeographic.SetDatum(secondary);
    m_SecondaryGrid.SetDatum(secondary);
    m_SecondaryGrid.SetProjection(secondaryProjection);
}

void CDatumTrafo::BindPoints()
{
    std::lock_guard lock(m_Mutex);
    BindUnlocked();
}

// Does nothing unless the primary projection is a local grid. Switching off selects the wrapped
// projection while the grid stays owned, so it can be switched on again; a new Prepare starts with
// the grid on. With a single datum the secondary grid point follows this switch too.
void CDatumTrafo::UsePrimaryLocalGrid(bool on)
{
    std::lock_guard lock(m_Mutex);
    if (m_pPrimaryLocalGrid) {
        m_pPrimaryProjection = on ? m_pPrimaryLocalGrid.get() : InnerOf(m_pPrimaryLocalGrid.get());
        BindUnlocked();
    }
}

void CDatumTrafo::UseSecondaryLocalGrid(bool on)
{
    std::lock_guard lock(m_Mutex);
    if (m_pSecondaryLocalGrid) {
        m_pSecondaryProjection = on ? m_pSecondaryLocalGrid.get() : InnerOf(m_pSecondaryLocalGrid.get());
        BindUnlocked();
    }
}

void CDatumTrafo::UseLocalGrids(bool on)
{
    std::lock_guard lock(m_Mutex);
    UsePrimaryLocalGrid(on);
    UseSecondaryLocalGrid(on);
}
