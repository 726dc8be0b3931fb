// The depth-record converter: configuration from the settings buffer and
// the depth of one record with its system's definition.
#include "survey_config/sound_velocity/es_rec_convertor.h"

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/time/windows_time.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/echo_sounder_depth.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/records/live_records.h"
#include "survey_config/sound_velocity/velocity_profile_records.h"
#include "survey_config/units/quantity_types.h"

namespace {

// Turns one depth record into calibration values that are written back into its observation. The
// settings buffer first supplies the echo-sounder definitions and the velocity profile; each
// observation then picks its definition by system id, and that definition's velocity mode decides
// which inputs join the computation. In mode 3 the velocity comes from readers that lag behind the
// request: applying a record raises the refresh flag, and RefreshReaders must run between records
// before a velocity can appear.
constexpr int kSurveyLengthQuantity = 25;

// Table numbers start at 1. With 19 tables in the buffer, table 20 is refused and its list stays
// empty.
bool HasTable(CIpcBuffer& buffer, int table)
{
    return table >= 1 && static_cast<std::uint32_t>(table) <= buffer.GetTableCount();
}

} // namespace

CEsRecConvertor::~CEsRecConvertor()
{
    m_definitions.DeleteAll();
    m_profile.Clear();
}

void CEsRecConvertor::ReadConfiguration(CIpcBuffer* settings)
{
    // Without the lock nothing is touched, so the configuration read earlier stays in force.
    if (settings == nullptr || !settings->IsLocked()) {
        return;
    }
    // A copy that was not whole ends its list where it was met; the answer
    // is the buffer's CopyBroken(), for the caller that holds the lock.
    m_definitions.DeleteAll();
    if (HasTable(*settings, kEchoSounderTable)) {
        static_cast<void>(m_definitions.ReadFromSharedMemory(*settings, kEchoSounderTable));
    }
    CHdrSubList heads;
    CHdrSubList items;
    if (HasTable(*settings, kProfileHeadTable)) {
        static_cast<void>(heads.ReadFromSharedMemory(*settings, kProfileHeadTable));
    }
    if (HasTable(*settings, kProfileItemTable)) {
        static_cast<void>(items.ReadFromSharedMemory(*settings, kProfileItemTable));
    }
    // Heads and items are useful only together; if either list is empty the old profile is
    // dropped, not kept beside new definitions.
    if (!heads.IsEmpty() && !items.IsEmpty()) {
        ReadVelocityProfileRecords(m_profile, heads, items, true);
    } else {
        m_profile.Clear();
    }
}

CEsRecConvertor& CEsRecConvertor::RefreshReaders(const CObsDefList& observations)
{
    // Any number of mode 3 records since the last call cost one refresh.
    if (m_needsRefresh) {
        m_readers.SetObsDefinitions(observations);
        m_needsRefresh = false;
    }
    return *this;
}

void CEsRecConvertor::ApplyToObservation(sObsDef* observation, const sSinglebeamRecord* record, double* rawDepth,
                                         double* draft)
{
    if (observation == nullptr) {
        return;
    }
    const sEsDtmDef* definition = m_definitions.Find(observation->SystemId);
    // Leaves here with the observation and both outputs unchanged.
    if (definition == nullptr) {
        return;
    }
    double factor = 1.0;
    if (definition->VelocityMode == 2 && !m_profile.m_items.empty()) {
        factor = GetQuantityConversionFactor(kSurveyLengthQuantity, observation->QuantityType);
    }
    double given = 0.0;
    if (definition->VelocityMode == 3) {
        // Raised even when a reader already answers, because its samples must keep up with the
        // data buffer. A new reader needs two rounds: the first refresh attaches it, the second
        // fills it, and until then `given` is 0.
        m_needsRefresh = true;
        if (definition->VelocityObsId > 0 && record != nullptr) {
            const CZAVTime t(SystemTimeToTimeValue(record->Time));
            given = m_readers.GetSoundVelocity(definition->VelocityObsId, t) *
                    GetQuantityConversionFactor(kSurveyLengthQuantity, observation->QuantityType);
        }
    }
    double raw = 0.0;
    double used = 0.0;
    double corrected = 0.0;
    double draftOut = 0.0;
    const bool ok = ComputeEchoSounderDepth(record, definition, given, &m_profile, factor, &raw, nullptr, nullptr,
                                            nullptr, &used, &corrected, &draftOut);
    // The outputs are written even when the computation fails; only the observation's fields below
    // depend on `ok`.
    if (rawDepth != nullptr) {
        *rawDepth = raw;
    }
    if (draft != nullptr) {
        *draft = draftOut;
    }
    observation->Offset1 = 0.0;
    observation->Offset2 = ok ? draftOut : 0.0;
    // Corrected over used velocity: 1485 over 1500 gives 0.99. The test on `used` keeps a zero
    // velocity out of the division.
    observation->Scale = ok && used != 0.0 ? corrected / used : 0.0;
}
