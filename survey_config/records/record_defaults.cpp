// The default records.
#include "survey_config/records/record_defaults.h"

#include <cstring>

// Puts caller-owned records into a known default state. Each initialiser refuses null, zeroes the
// record and then sets its non-zero defaults, so nothing of the old contents survives. The two
// Reset functions rerun an initialiser with the identifying fields the record already holds.
bool InitSinglebeamRecord(sSinglebeamRecord* record)
{
    if (record == nullptr) {
        return false;
    }
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->Marker = 1;
    record->Word24 = 2;
    record->Word26 = 10;
    record->BeamCount = 1;
    record->ObsId = -1;
    record->SoundVelocity = kDefaultSoundVelocity;
    return true;
}

bool InitBeamRecordHead(sBeamRecordHead* head)
{
    // The && stops at a null head, so Word24 is written only after the call has zeroed the head.
    return InitBeamRecordHeadOfKind(head, 0, 21) && ((head->Word24 = 2), true);
}

bool InitBeamRecordHeadOfKind(sBeamRecordHead* head, int, int kind)
{
    if (head == nullptr) {
        return false;
    }
    std::memset(static_cast<void*>(head), 0, sizeof *head);
    head->ObsId = -1;
    head->SoundVelocity = kDefaultSoundVelocity;
    head->SampleRate = 1;
    // A negative kind leaves ValueKind at the 0 from the memset.
    if (kind >= 0) {
        head->ValueKind = static_cast<std::uint16_t>(kind);
    }
    return true;
}

void InitGenericValueRecord(sGenericValueRecord* record, int obsId, int secondId)
{
    if (record == nullptr) {
        return;
    }
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->ObsId = obsId;
    record->SecondId = secondId;
    record->Quality = -1.0f;
}

void ResetGenericValueRecord(sGenericValueRecord* record)
{
    if (record != nullptr) {
        // The ids are passed by value, so they are read before the memset clears them and can be
        // written back.
        InitGenericValueRecord(record, record->ObsId, record->SecondId);
    }
}

void InitSizedResultRecord(sSizedResultRecord* record, int a, int b, std::uint8_t c)
{
    if (record == nullptr) {
        return;
    }
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->Size = 232;
    record->Version = 2;
    record->Kind = c;
    record->A = a;
    record->B = b;
    record->Word32 = 2;
    record->Value48 = -1.0;
    for (int i = 0; i < 3; ++i) {
        record->Ids192[i] = -1;
    }
}

void ResetSizedResultRecord(sSizedResultRecord* record)
{
    if (record != nullptr) {
        // A, B and Kind outlive the zeroing as by-value arguments.
        InitSizedResultRecord(record, record->A, record->B, record->Kind);
    }
}
