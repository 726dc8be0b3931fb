// The position record's initialiser, the copy of a GNSS header's references
// into it, and the derivation of missing accuracy and quality fields.
#pragma once

#include "survey_config/records/live_records.h"

// Default record: all 0, -1 in the three observation ids, the three
// reference ids, the height-reference kind and the six quality types. With a
// header (the 712-byte data of header record 258): false, the record left
// default, when its key at 12 is below 1; else ApplyGnssHeaderToPositionRecord
// and true. False for a null record; true without a header.
bool InitPositionRecord(sPositionRecord* record, const void* gnssHeader);
// False for a null record or header or a header key at 12 below 1. Else the
// first and third reference ids from the header's int32 at 28 and 24 where the
// record's are -1, the second from the header's 32 unless that is -1, and the
// height-reference kind: 2 when the real at 584 is not 0 or the offset-model
// code at 312 is predefined, else 1 when the geoid code at 40 is, else 0.
bool ApplyGnssHeaderToPositionRecord(sPositionRecord* record, const void* gnssHeader);

// Zero 168..183, the ellipse and overall deviation, the satellites; quality
// pairs (-1, 0).
void ClearPositionQuality(sPositionRecord* record);
// Zero 168..183, the ellipse and the overall deviation.
void ClearPositionAccuracy(sPositionRecord* record);
// Zero the satellite count and list.
void ClearPositionSatellites(sPositionRecord* record);
// The six quality pairs become (-1, 0).
void ResetPositionQualityValues(sPositionRecord* record);

// Derives the missing deviations, overall deviation and ellipse from those
// that are given (horizontal pair first, then overall, then ellipse).
void CompletePositionAccuracy(sPositionRecord* record, bool withEllipse);
// CompletePositionAccuracy, the satellite count from all twelve list entries
// above 0 when it is 0, and all pairs (-1, 0) when the first is (0, 0).
void CompletePositionQuality(sPositionRecord* record, bool withEllipse);
// The stored count when above 0, else the leading list entries above 0.
int GetPositionSatelliteCount(const sPositionRecord* record);
// The value of the first quality pair of type 6, else the correction age.
float GetPositionCorrectionAge(const sPositionRecord* record);
// The value of the first quality pair of that type, else 0.
float GetPositionQualityValue(const sPositionRecord* record, int type);
