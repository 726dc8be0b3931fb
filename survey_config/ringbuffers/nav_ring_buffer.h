// CNavRingBuffer: the sensor ring buffer of an observation that delivers one
// value per record (sound velocity, a height, a depth, a bearing). It gives
// the value at any time, interpolated across the wrap of an angular range,
// calibrated and moved by the lever arm, and reads its records from the
// observation's shared-memory buffer.
#pragma once

#include <cstdint>

#include "platform/win32/system_time.h"
#include "survey_config/ringbuffers/ring_storage.h"

struct sObsDef;
struct sNodeDef;
struct sSinglebeamRecord;
struct sPositionRecord;

// One entry: the layout of the generic value records (types 11 and 'V').
#pragma pack(push, 1)
struct sNavBufEntry {
    SYSTEMTIME Time;              // 0: UTC; all zero = unset
    std::int32_t ObsId;           // 16
    std::int32_t SecondId;        // 20
    double Value;                 // 24: raw
    float Quality;                // 32: negative = not valid
    std::uint8_t Carried[20];     // 36
};
#pragma pack(pop)
static_assert(sizeof(sNavBufEntry) == 56, "a navigation buffer entry is 56 bytes");

// Record types the buffer reads.
inline constexpr int kNavRecordTypeValue = 86;      // 'V', whole tables
inline constexpr int kNavRecordTypeGeneric = 11;
inline constexpr int kNavRecordTypePosition = 35;   // '#'
inline constexpr int kNavRecordTypeSinglebeam = 48; // '0'

class CNavRingBuffer : public CRingStorage<sNavBufEntry, kNavRecordTypeValue> {
    DECLARE_DYNCREATE(CNavRingBuffer)

public:
    // Without arrays, capacity 0.
    CNavRingBuffer() = default;
    explicit CNavRingBuffer(int capacity) { Init(capacity); }
    CNavRingBuffer(int capacity, const sObsDef* obs, double maxGap, double maxExtrapolation, const sNodeDef* node)
    {
        Init(capacity);
        Setup(obs, maxGap, maxExtrapolation, node);
    }

    // Finds under the buffer's lock the first record of `recordType` tables
    // that carries the id (type 11: at 16; '#': first, second or third id;
    // '0': at 20) and converts it into `out`. False when the lock cannot be
    // taken or nothing matches. Reads at most 56, 256 or 80 bytes.
    static bool ReadRecord(int observationId, CIpcBuffer& buffer, sNavBufEntry& out,
                           int recordType = kNavRecordTypeGeneric);
    // ReadRecord, then Add: 0 when nothing was found, or when the entry is not
    // valid under option 0x1; else Add's result.
    int AddFromSharedMemory(int observationId, CIpcBuffer& buffer, sNavBufEntry& out,
                            int recordType = kNavRecordTypeGeneric);
    // The first position record (type '#') carrying the id as its first,
    // second or third observation, copied whole. False when the lock cannot be
    // taken or none does.
    static bool ReadPositionRecord(int observationId, CIpcBuffer& buffer, sPositionRecord& out);

    // The value at `t`: bracket, weights, angle unwrap, calibration offsets,
    // wrap into the range, scale, lever-arm move (flag >= 0, with a definition
    // of vertical sense and a lever arm). False, value untouched, when no
    // entry serves the time.
    bool GetValueAt(const CZAVTime& t, const sObsDef* obs, double& value, double a1, double a2, int leverFlag) const;

protected:
    bool IsValidEntry(const sNavBufEntry& entry) const override { return entry.Quality >= 0.0f; }
};

// A depth record as an entry: its time, id, depth and quality (double at 48).
void ConvertSinglebeamToNavEntry(const sSinglebeamRecord& record, sNavBufEntry& out);
// A position record as an entry: time, third id, height, vertical standard
// deviation as quality, record bytes 16..31 at 40.
void ConvertPositionToNavEntry(const sPositionRecord& record, sNavBufEntry& out);
