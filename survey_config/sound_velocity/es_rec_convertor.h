// CEsRecConvertor: turns depth records of an echo-sounder observation into
// depths with the echo-sounder definitions and the sound-velocity profile of
// the settings buffer, and with sound-velocity observations for mode 3.
#pragma once

#include "survey_config/lists/es_dtm_def_list.h"
#include "survey_config/sound_velocity/sv_obs_readers.h"
#include "survey_config/sound_velocity/velocity_profile.h"

class CIpcBuffer;
class CObsDefList;
struct sObsDef;
struct sSinglebeamRecord;

class CEsRecConvertor {
public:
    // Settings tables read: the echo-sounder definitions and the profile's
    // head and item records.
    static constexpr int kEchoSounderTable = 15;
    static constexpr int kProfileHeadTable = 19;
    static constexpr int kProfileItemTable = 20;

    CEsRecConvertor() = default;
    virtual ~CEsRecConvertor();
    CEsRecConvertor(const CEsRecConvertor&) = delete;
    CEsRecConvertor& operator=(const CEsRecConvertor&) = delete;

    // Only while the caller holds the settings buffer's lock: the echo-sounder
    // definitions anew from table 15, and the profile from tables 19 and 20
    // (cleared unless both hold records). Tables the buffer lacks read as
    // empty. The lock stays with the caller.
    void ReadConfiguration(CIpcBuffer* settings);
    // With the refresh flag set: attaches and refills the readers, then clears
    // the flag.
    CEsRecConvertor& RefreshReaders(const CObsDefList& observations);
    // The depth of `record` with the definition of the observation's system:
    // writes the observation's first offset 0, second offset the draft and
    // scale the velocity ratio (both 0 when the computation fails). Mode 3
    // raises the refresh flag and takes the velocity of the definition's
    // sound-velocity observation at the record's time. Outputs may be null.
    void ApplyToObservation(sObsDef* observation, const sSinglebeamRecord* record, double* rawDepth, double* draft);

    bool NeedsRefresh() const { return m_needsRefresh; }
    const CEsDtmDefList& Definitions() const { return m_definitions; }
    const Zav::Svp::CVelocityProfile& Profile() const { return m_profile; }

private:
    CSvObsReaders m_readers;
    Zav::Svp::CVelocityProfile m_profile;
    CEsDtmDefList m_definitions;
    bool m_needsRefresh = false;
};
