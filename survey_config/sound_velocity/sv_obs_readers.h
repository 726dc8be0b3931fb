// CSvObsReaders: the sound-velocity observation readers of a document, by
// observation id. A first request only makes a detached reader; the next
// SetObsDefinitions attaches it, the one after fills it.
#pragma once

#include <map>
#include <memory>

#include "survey_config/sound_velocity/sound_velocity_obs.h"

class CObsDefList;

class CSvObsReaders {
public:
    CSvObsReaders() = default;
    virtual ~CSvObsReaders() = default;
    CSvObsReaders(const CSvObsReaders&) = delete;
    CSvObsReaders& operator=(const CSvObsReaders&) = delete;

    // In id order: a valid reader refreshes its samples; another is attached
    // to the list's definition of its id (or reset when there is none) with
    // the metres per unit of the definition's quantity type (25 without one).
    void SetObsDefinitions(const CObsDefList& observations);
    // id <= 0: 0. A valid reader moves its bracket to `t` and answers the
    // later bracketing sample's velocity; an invalid one 0; an unknown id
    // gets a detached reader and 0.
    double GetSoundVelocity(int observationId, const CZAVTime& t);

    // The reader of an id, null when none.
    CSoundVelocityObs* Find(int observationId) const;

private:
    std::map<int, std::unique_ptr<CSoundVelocityObs>> m_readers;
};
