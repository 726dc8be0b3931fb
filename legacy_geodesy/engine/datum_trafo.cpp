// The datum transformation engine's life cycle, datum selection and the
// small queries and switches on its setups. Blocks come from the survey
// configuration or from shared memory written by another process, so every
// datum index taken from one is bounded before it addresses an entry.
#include "legacy_geodesy/engine/datum_trafo.h"

#include <cstring>

#include "legacy_geodesy/engine/geo2_guards.h"
#include "survey_config/types/datum_shift_reversal.h"

namespace {

void ZeroSetup(sGeodeticSetup& setup)
{
    std::memset(&setup, 0, sizeof setup);
}

}  // namespace

CDatumTrafo::CDatumTrafo()
{
    ZeroSetup(m_WorkingSetup);
    ZeroSetup(m_SavedSetup);
    Reset();
}

CDatumTrafo::~CDatumTrafo()
{
    // Releasing frees only what nobody else holds: the defaults are shared,
    // and the guard stops the newer library only when the legacy side
    // started it (and catches what that throws).
    Clear();
    DeleteDefaultSpheroid();
    DeleteDefaultProjection();
    StopGeo2Library();
}

bool CDatumTrafo::operator==(const CDatumTrafo& other) const
{
    if (this == &other) {
        return true;
    }
    std::scoped_lock lock(m_Mutex, other.m_Mutex);
    return std::memcmp(&m_WorkingSetup, &other.m_WorkingSetup, sizeof m_WorkingSetup) == 0 &&
           m_nPrimaryDatum == other.m_nPrimaryDatum && m_nSecondaryDatum == other.m_nSecondaryDatum;
}

void CDatumTrafo::Reset()
{
    std::lock_guard lock(m_Mutex);
    // Clear has freed the objects (or none were made), so normally only the
    // pointers are dropped here. Each pointer is the one owner of its object:
    // what Clear has not freed goes now rather than leaking, and the work
    // points are detached from it.
    const bool freed = m_pPrimarySpheroid || m_pSecondarySpheroid || m_pSecondaryLocalGrid || m_pPrimaryLocalGrid ||
                       m_pSecondaryPlainProjection || m_pPrimaryPlainProjection;
    m_pSecondarySpheroid.reset();
    m_pPrimarySpheroid.reset();
    m_pDatumShift.reset();
    m_pSecondaryProjection = nullptr;
    m_pPrimaryProjection = nullptr;
    m_pSecondaryLocalGrid.reset();
    m_pPrimaryLocalGrid.reset();
    m_pSecondaryPlainProjection.reset();
    m_pPrimaryPlainProjection.reset();
    if (freed) {
        BindUnlocked();
    }

    std::memcpy(&m_WorkingSetup, &m_SavedSetup, sizeof m_WorkingSetup);
    m_nSecondaryDatum = 0;
    m_nPrimaryDatum = 0;
    m_nWgs84Datum = -1;
    m_nGrs80Datum = -1;
    m_nModeFlags = 0;
    m_dSecondaryConvergence = 0.0;
    m_dPrimaryConvergence = 0.0;
    m_dSecondaryScaleEastWest = 1.0;
    m_dSecondaryScaleNorthSouth = 1.0;
    m_dPrimaryScaleEastWest = 1.0;
    m_dPrimaryScaleNorthSouth = 1.0;
    m_WorkPoint[0] = m_WorkPoint[1] = m_WorkPoint[2] = 0.0;
}

void CDatumTrafo::Clear()
{
    std::lock_guard lock(m_Mutex);
    ZeroSetup(m_WorkingSetup);
    m_pSecondarySpheroid.reset();
    m_pPrimarySpheroid.reset();
    m_pDatumShift.reset();
    // A local grid owns the projection it wraps; otherwise the plain
    // projection is the owned one. The active pointers point into these.
    m_pSecondaryLocalGrid.reset();
    m_pPrimaryLocalGrid.reset();
    m_pSecondaryPlainProjection.reset();
    m_pPrimaryPlainProjection.reset();
    m_pSecondaryProjection = nullptr;
    m_pPrimaryProjection = nullptr;
    // The work points keep no pointer to what was freed.
    BindUnlocked();
}

void CDatumTrafo::Release()
{
    std::lock_guard lock(m_Mutex);
    Clear();
    Reset();
}

void CDatumTrafo::ClearAll()
{
    std::lock_guard lock(m_Mutex);
    ZeroSetup(m_WorkingSetup);
    ZeroSetup(m_SavedSetup);
    Reset();
}

int CDatumTrafo::SetupWgs84Index() const
{
    return IsUsedDatumIndex(m_WorkingSetup.Wgs84DatumIndex) ? m_WorkingSetup.Wgs84DatumIndex : -1;
}

void CDatumTrafo::SelectDatums(int primary, int secondary)
{
    std::lock_guard lock(m_Mutex);
    const int n = CountSetupDatums(&m_WorkingSetup);
    // Only an index that names an entry counts as positive; a larger value
    // from a damaged block takes the fallback.
    const int wgs84 = SetupWgs84Index();
    const bool wgs84Positive = wgs84 >= 1;

    if (primary >= 0 && primary < n) {
        m_nPrimaryDatum = primary;
    } else if (primary == kWgs84DatumSelector && wgs84Positive) {
        m_nPrimaryDatum = wgs84;
    } else {
        m_nPrimaryDatum = 0;
    }

    if (secondary >= 0 && secondary < n) {
        m_nSecondaryDatum = secondary;
    } else if (secondary == kWgs84DatumSelector || wgs84Positive) {
        m_nSecondaryDatum = wgs84Positive ? wgs84 : 0;
    } else {
        m_nSecondaryDatum = n >= 2 ? 1 : 0;
    }
}

int CDatumTrafo::ResolveDatum(int datum) const
{
    std::lock_guard lock(m_Mutex);
    const int p = m_nPrimaryDatum;
    const int s = m_nSecondaryDatum;
    const auto selected = [p, s](int index) { return index >= 0 && (index == p || index == s); };

    if (datum >= 0) {
        return selected(datum) ? datum : p;
    }
    const int wgs84 = SetupWgs84Index();
    switch (datum) {
    case kGnssDatumSelector:
        return (m_WorkingSetup.Flags & 1) != 0 && selected(wgs84) ? wgs84 : p;
    case kWgs84DatumSelector:
        if (selected(m_nWgs84Datum)) {
            return m_nWgs84Datum;
        }
        return selected(wgs84) ? wgs84 : p;
    case kGrs80DatumSelector:
        if (selected(m_nGrs80Datum)) {
            return m_nGrs80Datum;
        }
        return selected(wgs84) ? wgs84 : p;
    default:
        return p;
    }
}

int CDatumTrafo::GetState() const
{
    std::lock_guard lock(m_Mutex);
    if (!m_pPrimarySpheroid) {
        return 0;
    }
    return m_pSecondarySpheroid ? 2 : 1;
}

std::int32_t CDatumTrafo::SetGeographicGrid(bool on)
{
    std::lock_guard lock(m_Mutex);
    if (on) {
        m_nModeFlags |= kGeographicGridMode;
    } else {
        m_nModeFlags &= ~kGeographicGridMode;
    }
    return m_nModeFlags;
}

void CDatumTrafo::SetGnssDatumFlag(bool on)
{
    std::lock_guard lock(m_Mutex);
    if (on) {
        m_WorkingSetup.Flags |= 1;
    } else {
        m_WorkingSetup.Flags &= ~std::int32_t{1};
    }
}

void CDatumTrafo::SetWorkingSetup(const sGeodeticSetup* setup)
{
    if (setup == nullptr) {
        return;
    }
    std::lock_guard lock(m_Mutex);
    if (setup != &m_WorkingSetup) {
        std::memcpy(&m_WorkingSetup, setup, sizeof m_WorkingSetup);
    }
}

bool CDatumTrafo::IsWorkingSetup(const sGeodeticSetup* setup) const
{
    if (setup == nullptr) {
        return false;
    }
    std::lock_guard lock(m_Mutex);
    return std::memcmp(&m_WorkingSetup, setup, sizeof m_WorkingSetup) == 0;
}

void CDatumTrafo::ReverseShiftSlot(int slot)
{
    if (slot < 0 || slot >= kSetupShiftSlotCount) {
        return;
    }
    std::lock_guard lock(m_Mutex);
    // The epoch record's datum pair is handed over as two int32: work on a
    // copy and store it back, the record being a byte image.
    unsigned char* epoch = m_WorkingSetup.EpochRecords[slot].Bytes;
    std::int32_t pair[2] = {ReadRecordField<std::int32_t>(epoch, kEpochFromDatum),
                            ReadRecordField<std::int32_t>(epoch, kEpochToDatum)};
    ReverseDatumShiftRecords(m_WorkingSetup.ShiftRecords[slot].Bytes, m_WorkingSetup.RotationPointRecords[slot].Bytes,
                             m_WorkingSetup.EpochRateRecords[slot].Bytes, pair);
    WriteRecordField(epoch, kEpochFromDatum, pair[0]);
    WriteRecordField(epoch, kEpochToDatum, pair[1]);
}
