// The record types of a system's data buffer (eIpcRecordType) and the
// operations keyed by them: record size, record time, owner ids, ping number,
// the observation type a record carries and the sensor-group test. Records
// are read by offset with memcpy; the caller holds at least the table's
// record size of bytes at `record`, and checks a computed size against it.
#pragma once

#include <cstdint>
#include <set>

#include "foundation/time/zav_time.h"

enum eIpcRecordType : int {
    eIpcEphemerides = 6,
    eIpcIonosphere = 7,
    eIpcMeteo = 8,
    eIpcPseudoRange = 9,
    eIpcDifferential = 10,
    eIpcGeneric = 11,
    eIpcFixNumber = 23,
    eIpcType24 = 24,
    eIpcType25 = 25,
    eIpcCycleTime = 26,
    eIpcPosition = '#',          // 35
    eIpcUsbl = '\'',             // 39
    eIpcMotion = '(',            // 40
    eIpcType41 = ')',            // 41
    eIpcSinglebeam = '0',        // 48
    eIpcMotion2 = '1',           // 49
    eIpcP594 = '6',              // 54
    eIpcMultibeam = '7',         // 55
    eIpcGunControl = ';',        // 59
    eIpcType64 = 64,
    eIpcType68 = 'D',
    eIpcLaybackOld = 'E',
    eIpcRawData = 'I',           // 73
    eIpcMultiTransducer = 'S',   // 83
    eIpcSidescan = 'T',
    eIpcSoundVelocity = 'V',     // 86
    eIpcGenericEvent = 'W',      // 87
    eIpcTarget = 'Y',
    eIpcDredging = '[',
    eIpcType99 = 'c',
    eIpcRawSamples = 'd',        // 100
    eIpcWaterColumn = 'n',       // 110
    eIpcPpsTimetag = 's',
    eIpcPpsPulse = 't',
    eIpcType117 = 'u',
    eIpcAdcp = '{',              // 123
};

// The record size by the type's rule, counts read from the record, computed in
// 64-bit. 0 for a type without a size, a null record, a negative count (the
// 'd' sample type counts by its absolute value) or a size above INT32_MAX.
int GetRecordSize(int type, const void* record);

// The record time: a SYSTEMTIME at the type's offset (all-zero date: unset),
// the sTimeValue at 16 for type 87; unset for other types and a null record.
// Returns `out`.
CZAVTime& GetRecordTime(CZAVTime& out, int type, const void* record);

// The int32 owner field of the type, or its special id (type 6: -1000000 - n);
// 0 for other types, type 64 and a null record.
int GetRecordOwnerId(int type, const void* record, int n);

// Inserts every owner id of the record (three for types 35, 39, 40 and 49).
void CollectRecordOwnerIds(std::set<int>& ids, int type, const void* record, int n);

// The special owner id without a record: -10001..-10006 as GetRecordOwnerId,
// -10007 for type 64, -a for type 26, -1000000 - b for type 6; 0 otherwise.
int GetSpecialOwnerId(int type, int a, int b);

// The record type carrying an observation type; 0 for none.
int RecordTypeOfObservationType(int observationType);

// int32 at 72 ('0', '7', 'S'), 36 ('I', 'n'), 28 ('d'), 56 ('{'); else 0.
int GetRecordPingNumber(int type, const void* record);

// The sensor group of the type; 'I' only with flag bit 5 at 20.
bool IsSensorRecord(int type, const void* record);
// Only an 'I' record with flag bit 5.
bool IsSensorRawDataRecord(int type, const void* record);
