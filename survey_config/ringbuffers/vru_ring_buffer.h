// CVRURingBuffer: the sensor ring buffer of a motion sensor. Each entry is one
// motion record (pitch, roll, heave, their qualities and presence flags) with
// the running means over a time window that the buffer adds. It answers the
// attitude at any time by interpolation, calibrated, with the heave read at
// its own delay and corrected for the sensor's lever arm.
#pragma once

#include <cstdint>

#include "platform/win32/system_time.h"
#include "survey_config/ringbuffers/ring_storage.h"

struct sObsDef;
struct sNodeDef;

// One entry; bytes 0..71 are the layout of the motion records (types 40, 49).
#pragma pack(push, 1)
struct sVruBufEntry {
    SYSTEMTIME Time;              // 0: UTC; all zero = unset
    std::int32_t PitchObsId;      // 16
    std::uint8_t Carried20[4];    // 20
    double Pitch;                 // 24: raw
    float PitchQuality;           // 32: negative = not valid
    std::int32_t RollObsId;       // 36
    double Roll;                  // 40
    float RollQuality;            // 48
    std::int32_t HeaveObsId;      // 52
    double Heave;                 // 56
    float HeaveQuality;           // 64
    std::uint32_t Flags;          // 68: 0x4 pitch, 0x2 roll, 0x1 heave present
    double MeanPitch;             // 72: over the window
    double MeanRoll;              // 80
    double MeanHeave;             // 88: weighted
    double MeanWindow;            // 96: seconds that produced the means; 0 none
    std::uint8_t Carried104[16];  // 104
};
#pragma pack(pop)
static_assert(sizeof(sVruBufEntry) == 120, "a motion buffer entry is 120 bytes");
static_assert(offsetof(sVruBufEntry, PitchQuality) == 32 && offsetof(sVruBufEntry, Roll) == 40 &&
              offsetof(sVruBufEntry, Heave) == 56 && offsetof(sVruBufEntry, Flags) == 68 &&
              offsetof(sVruBufEntry, MeanPitch) == 72 && offsetof(sVruBufEntry, MeanWindow) == 96);

inline constexpr std::uint32_t kVruPitchPresent = 0x4;
inline constexpr std::uint32_t kVruRollPresent = 0x2;
inline constexpr std::uint32_t kVruHeavePresent = 0x1;

// Record types: single records are taken from type-40 tables ('('), whole
// tables refilled from type 49 ('1').
inline constexpr int kVruRecordTypeSingle = 40;
inline constexpr int kVruRecordTypeTable = 49;

// Validity of an entry's values: present and quality 0 or more.
bool IsVruPitchValid(const sVruBufEntry& entry);
bool IsVruRollValid(const sVruBufEntry& entry);
bool IsVruHeaveValid(const sVruBufEntry& entry);

class CVRURingBuffer : public CRingStorage<sVruBufEntry, kVruRecordTypeTable> {
    DECLARE_DYNCREATE(CVRURingBuffer)

public:
    // Without arrays, capacity 0.
    CVRURingBuffer() = default;
    explicit CVRURingBuffer(int capacity) { Init(capacity); }
    CVRURingBuffer(int capacity, const sObsDef* obs, double maxGap, double maxExtrapolation, const sNodeDef* node)
    {
        Init(capacity);
        Setup(obs, maxGap, maxExtrapolation, node);
    }

    // The storage's Add (1; 0 when refused or not valid under option 0x1),
    // then the window means of the newest entry; afterwards bytes 72..103 of
    // `entry` hold the newest entry's means.
    int Add(sVruBufEntry& entry);

    // Under the buffer's lock, the first record of the type-40 tables (in
    // order, records 1 .. record count) whose int32 at 16 is the id, at most
    // 120 bytes of it (the rest zeroed), into `out`. False when the lock
    // cannot be taken, the id is 0 or less, or nothing matches. The lock is
    // released on every path.
    [[nodiscard]] static bool ReadFromSharedMemory(int pitchObsId, CIpcBuffer& buffer, sVruBufEntry& out);
    // ReadFromSharedMemory, then Add: 0 when nothing was found or the found
    // entry is not valid under option 0x1; else Add's result.
    int AddFromSharedMemory(int pitchObsId, CIpcBuffer& buffer, sVruBufEntry& out);

    // The attitude at `t` from the entries around it: each definition given
    // (pitch, roll, heave) calibrates its value, mean and quality when both
    // bracketing entries hold it valid, and sets its bit in the mask (0x4,
    // 0x2, 0x1). The heave is read at t - heave delay when the buffer has
    // one, and corrected for the lever arm when the buffer has one, the pitch
    // and roll definitions are given and both entries have a valid attitude.
    // Every output may be null; outputs start at 0. False (outputs untouched)
    // when t is unset or no entry serves it.
    bool GetAttitudeAt(const CZAVTime& t, const sObsDef* pitchObs, const sObsDef* rollObs, const sObsDef* heaveObs,
                       double* pitch, double* roll, double* heave, double* meanPitch, double* meanRoll,
                       double* meanHeave, int* rotationOrder, int* mask, double* pitchQuality,
                       double* rollQuality, double* heaveQuality) const;
    // GetAttitudeAt without the means and qualities.
    bool GetAttitude(const CZAVTime& t, const sObsDef* pitchObs, const sObsDef* rollObs, const sObsDef* heaveObs,
                     double* pitch, double* roll, double* heave, int* rotationOrder, int* mask) const;
    // The newest entry's means and window, and the count; with no entries the
    // means are 0, the window is left as it was, and 0 is returned.
    int GetNewestMeans(double& meanPitch, double& meanRoll, double& meanHeave, double& window) const;

protected:
    // Any of the three values valid.
    bool IsValidEntry(const sVruBufEntry& entry) const override;

private:
    void UpdateNewestMeans();
};
