// Default initialisers of the live records: a caller prepares its buffer with
// them before a record is copied into it, or before it fills a record itself.
#pragma once

#include <cstdint>

#include "survey_config/records/live_records.h"

// All 80 bytes 0; marker 1, words 2 and 10 at 24/26, beam count 1, id -1,
// velocity 1485.0. False for null.
bool InitSinglebeamRecord(sSinglebeamRecord* record);
// All 80 bytes 0; id -1, words 2 and 21, velocity 1485.0, sample rate 1.
// False for null.
bool InitBeamRecordHead(sBeamRecordHead* head);
// As InitBeamRecordHead with both words 0 and the kind at 26 when kind >= 0.
bool InitBeamRecordHeadOfKind(sBeamRecordHead* head, int unused, int kind);
// All 56 bytes 0, both ids, quality -1.0 (null: nothing).
void InitGenericValueRecord(sGenericValueRecord* record, int obsId, int secondId);
// The same keeping both ids.
void ResetGenericValueRecord(sGenericValueRecord* record);
// All 232 bytes 0; size 232, version 2, c at 6, a at 24, b at 28, 2 at 32,
// -1.0 at 48, -1 at 192/196/200 (null: nothing).
void InitSizedResultRecord(sSizedResultRecord* record, int a, int b, std::uint8_t c);
// The same keeping a, b and c.
void ResetSizedResultRecord(sSizedResultRecord* record);

inline constexpr double kDefaultSoundVelocity = 1485.0;
