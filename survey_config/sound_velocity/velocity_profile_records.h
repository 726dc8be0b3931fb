// The sound-velocity profile in the survey's header records: the 136-byte
// head (record 193) and the 32-byte items (record 194), read from sub-lists or
// a header list into a profile and written back from one.
#pragma once

#include <cstdint>

#include "foundation/text/dms_angle.h"
#include "survey_config/sound_velocity/velocity_profile.h"

class CHdrList;
class CHdrSubList;

inline constexpr int kHdrSvpHead = 193;
inline constexpr int kHdrSvpItem = 194;

#pragma pack(push, 1)
struct sSvpHeadRecord {
    std::int32_t ProfileId;
    std::int32_t Year;
    std::int32_t Month;
    std::int32_t Day;
    std::int32_t Hour;
    std::int32_t Minute;
    double Seconds;               // whole seconds when written
    sDmsAngle Latitude;
    sDmsAngle Longitude;
    std::int32_t IndexA;
    std::int32_t IndexB;
    std::int32_t Present[5];      // fields 4..64: 0 present, -1 absent
    float ValueA;
    float ValueB;
    char Name[36];                // written with at most 27 characters
};

struct sSvpItemRecord {
    std::int32_t ProfileId;
    float Depth;
    float Velocity;
    float Values[5];              // fields 4..64, 0 when absent
};
#pragma pack(pop)
static_assert(sizeof(sSvpHeadRecord) == 136 && offsetof(sSvpHeadRecord, Seconds) == 24 &&
              offsetof(sSvpHeadRecord, Latitude) == 32 && offsetof(sSvpHeadRecord, IndexA) == 64 &&
              offsetof(sSvpHeadRecord, Present) == 72 && offsetof(sSvpHeadRecord, ValueA) == 92 &&
              offsetof(sSvpHeadRecord, Name) == 100);
static_assert(sizeof(sSvpItemRecord) == 32 && offsetof(sSvpItemRecord, Values) == 12);

// The most characters of a name written into a head record.
inline constexpr std::size_t kSvpNameWritten = 27;

// False, the profile unchanged, without a head block. Else the profile is
// cleared and filled from the first head block (blocks shorter than 136 or 32
// bytes are read zero-padded) and the item blocks of its profile id, each
// with present bits 3; sorted by depth with `sort`. True.
bool ReadVelocityProfileRecords(Zav::Svp::CVelocityProfile& profile, const CHdrSubList& heads,
                                const CHdrSubList& items, bool sort);
// Clears the profile, then reads it from the header list's records 193/194.
bool ReadVelocityProfileFromHeaders(Zav::Svp::CVelocityProfile& profile, const CHdrList& headers, bool sort);
// Replaces every record 193 and 194 of the list with the profile (sorted by
// depth first): one head, then one item record per item that holds depth and
// velocity, a record equal to the one appended last being skipped.
void WriteVelocityProfileRecords(CHdrList& headers, Zav::Svp::CVelocityProfile& profile);
