// The map of sound-velocity observation readers.
#include "survey_config/sound_velocity/sv_obs_readers.h"

#include "platform/suite/unit_library.h"
#include "survey_config/lists/obs_def_list.h"

namespace {

// Creates velocity readers on demand, keyed by observation id. GetSoundVelocity has no definition
// list at hand, so it only registers an unknown id; SetObsDefinitions later attaches that reader
// and, on following calls, refills it.
constexpr int kDefaultQuantityType = 25;

} // namespace

void CSvObsReaders::SetObsDefinitions(const CObsDefList& observations)
{
    for (auto& [id, reader] : m_readers) {
        if (!reader) {
            continue;
        }
        // One pass either refills or attaches a reader, so a newly attached one stays empty until
        // the next pass.
        if (reader->IsValid()) {
            reader->Refresh();
            continue;
        }
        const sObsDef* definition = observations.Find(id);
        const int code = definition != nullptr ? definition->QuantityType : kDefaultQuantityType;
        reader->Attach(definition, GetConvToMeters(code));
    }
}

double CSvObsReaders::GetSoundVelocity(int observationId, const CZAVTime& t)
{
    if (observationId <= 0) {
        return 0.0;
    }
    auto found = m_readers.find(observationId);
    if (found != m_readers.end() && found->second) {
        CSoundVelocityObs& reader = *found->second;
        if (!reader.IsValid()) {
            return 0.0;
        }
        // Called for its effect on the bracket; the interpolated result is dropped. With 1480 at
        // 10 s and 1490 at 20 s, a request for 15 s answers 1490, not 1485.
        reader.GetVelocityAt(t);
        return reader.GetLaterVelocity();
    }
    m_readers[observationId] = std::make_unique<CSoundVelocityObs>();
    return 0.0;
}

CSoundVelocityObs* CSvObsReaders::Find(int observationId) const
{
    // The map keeps ownership of the reader returned.
    const auto found = m_readers.find(observationId);
    return found != m_readers.end() ? found->second.get() : nullptr;
}
