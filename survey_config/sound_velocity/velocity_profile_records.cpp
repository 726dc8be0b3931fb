// Reading and writing the sound-velocity profile as header records 193/194.
#include "survey_config/sound_velocity/velocity_profile_records.h"

#include <cmath>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/bounded_bytes.h"

namespace {

// Seconds from day 0 to 1970-01-01.
constexpr double kUnixEpochSeconds = 40587.0 * 86400.0;
// Ordered like the Values and Present arrays of the records: index f stands for field 4 << f, so
// index 2 is field 16. The reader below assigns Values[0] to Values[4] in the same order, so a
// change here must be made there too.
constexpr int kFurtherFields[5] = {4, 8, 16, 32, 64};

template <class Record>
Record ReadBlock(const CHdrSubList::Block& block)
{
    // The record is left uninitialised here because CopyPadded fills all of its bytes. A 20-byte
    // item block, for example, supplies the id, depth, velocity and Values[0] and [1], and
    // Values[2] to [4] become 0.
    Record record;
    Zav::BoundedBytes(block.data(), block.size()).CopyPadded(0, &record, sizeof record);
    return record;
}

} // namespace

bool ReadVelocityProfileRecords(Zav::Svp::CVelocityProfile& profile, const CHdrSubList& heads,
                                const CHdrSubList& items, bool sort)
{
    // This test comes before profile.Clear(), so a call without a head leaves the caller's profile
    // as it was.
    POSITION position = heads.GetHeadPosition();
    if (position == nullptr) {
        return false;
    }
    // Only the first head block counts; further heads in the list are ignored.
    const sSvpHeadRecord head = ReadBlock<sSvpHeadRecord>(*heads.GetNextBlock(position));
    const CZAVTime time(head.Year, head.Month, head.Day, head.Hour, head.Minute, head.Seconds);
    profile.Clear();
    // A head without a date has no time: the profile keeps 0.
    profile.m_id = head.ProfileId;
    // The name may fill all 36 bytes of the record without a terminator, so the buffer has one
    // more byte that stays zero and ends the text.
    char name[sizeof head.Name + 1] = {};
    std::memcpy(name, head.Name, sizeof head.Name);
    profile.m_name = name;
    const bool unset = head.Year == 0 && head.Month == 0 && head.Day == 0;
    // The profile counts its time from 1970, the header time from day 0. Midnight of 1970-01-02 is
    // 40588 * 86400 seconds, which leaves 86400 after the subtraction.
    profile.SetTime(unset ? 0.0 : time.GetTotalSeconds() - kUnixEpochSeconds);
    // The head is packed to one byte, so its angles are copied into properly aligned locals before
    // they are passed on.
    const sDmsAngle latitude = head.Latitude;
    const sDmsAngle longitude = head.Longitude;
    profile.m_latitude = DmsToDegrees(latitude);
    profile.m_longitude = DmsToDegrees(longitude);
    profile.m_extra1 = profile.m_extra2 = 0.0;
    profile.m_valueA = head.ValueA;
    profile.m_valueB = head.ValueB;
    profile.m_indexA = head.IndexA;
    profile.m_indexB = head.IndexB;
    for (POSITION p = items.GetHeadPosition(); p != nullptr;) {
        const sSvpItemRecord record = ReadBlock<sSvpItemRecord>(*items.GetNextBlock(p));
        // Items are tied to their head by the profile id alone, so the items of several profiles
        // may stand mixed in one list.
        if (record.ProfileId != head.ProfileId) {
            continue;
        }
        Zav::Svp::CVelocityProfileItem item;
        // The bits mark depth and velocity only. The five further values are copied below without
        // setting their bits, and the head's Present array is not consulted.
        item.m_present = 3;
        item.m_depth = record.Depth;
        item.m_velocity = record.Velocity;
        item.m_value4 = record.Values[0];
        item.m_value8 = record.Values[1];
        item.m_value16 = record.Values[2];
        item.m_value32 = record.Values[3];
        item.m_value64 = record.Values[4];
        profile.m_items.push_back(item);
    }
    if (sort) {
        profile.Sort(Zav::Svp::kFieldDepth);
    }
    return true;
}

bool ReadVelocityProfileFromHeaders(Zav::Svp::CVelocityProfile& profile, const CHdrList& headers, bool sort)
{
    // Cleared here as well because ReadVelocityProfileRecords returns early without a head; a list
    // with no record 193 thus gives false and an empty profile.
    profile.Clear();
    const CHdrSubList heads(kHdrSvpHead, headers, static_cast<int>(sizeof(sSvpHeadRecord)));
    const CHdrSubList items(kHdrSvpItem, headers, static_cast<int>(sizeof(sSvpItemRecord)));
    return ReadVelocityProfileRecords(profile, heads, items, sort);
}

void WriteVelocityProfileRecords(CHdrList& headers, Zav::Svp::CVelocityProfile& profile)
{
    // Each loop runs until RemoveRecord reports false. Both kinds must be gone before anything is
    // added, or old items with the same profile id would be read back together with the new ones.
    while (headers.RemoveRecord(kHdrSvpHead, 1)) {
    }
    while (headers.RemoveRecord(kHdrSvpItem, 1)) {
    }
    // Sorting brings equal items next to each other, which the comparison with the last record
    // below relies on. It reorders the caller's profile itself.
    profile.Sort(Zav::Svp::kFieldDepth);

    sSvpHeadRecord head;
    // Zeroing the whole record also gives the name its terminator: at most 27 of the 36 bytes are
    // written later.
    std::memset(&head, 0, sizeof head);
    head.ProfileId = profile.m_id;
    const SYSTEMTIME time = TimeToSystemTime(CZAVTime(profile.m_time));
    head.Year = time.wYear;
    head.Month = time.wMonth;
    head.Day = time.wDay;
    head.Hour = time.wHour;
    head.Minute = time.wMinute;
    head.Seconds = time.wSecond;
    sDmsAngle angle;
    // The same local serves both angles, so each result must be copied into the head before the
    // next call overwrites it.
    DegreesToDms(profile.m_latitude, TRUE, angle, kDmsSecondsCarryLimit);
    head.Latitude = angle;
    DegreesToDms(profile.m_longitude, FALSE, angle, kDmsSecondsCarryLimit);
    head.Longitude = angle;
    head.IndexA = profile.m_indexA;
    head.IndexB = profile.m_indexB;
    head.ValueA = static_cast<float>(profile.m_valueA);
    head.ValueB = static_cast<float>(profile.m_valueB);
    std::memcpy(head.Name, profile.m_name.data(), std::min(profile.m_name.size(), kSvpNameWritten));
    bool present[5] = {};
    for (int f = 0; f < 5; ++f) {
        // Presence is decided once per field for the whole profile: a statistic of 0.0 makes the
        // field absent. The result sets the flag in the head and decides whether the items below
        // carry the value.
        present[f] = profile.GetFieldStatistic(kFurtherFields[f], 3) != 0.0;
        head.Present[f] = present[f] ? 0 : -1;
    }
    headers.AddRecord(kHdrSvpHead, static_cast<int>(sizeof head), &head, -1);

    sSvpItemRecord last;
    std::memset(&last, 0, sizeof last);
    for (const Zav::Svp::CVelocityProfileItem& item : profile.m_items) {
        if ((item.m_present & 3) != 3) {
            continue;
        }
        sSvpItemRecord record;
        std::memset(&record, 0, sizeof record);
        record.ProfileId = profile.m_id;
        record.Depth = static_cast<float>(item.m_depth);
        record.Velocity = static_cast<float>(item.m_velocity);
        for (int f = 0; f < 5; ++f) {
            if (present[f]) {
                record.Values[f] = static_cast<float>(item.GetField(kFurtherFields[f]));
            }
        }
        // The records are compared after narrowing to float, so depths of 10.0 and 10.00000001
        // count as equal. Values of absent fields were left at 0 and cannot make two records
        // differ. The bytewise comparison works because the packed record has no padding.
        if (std::memcmp(&record, &last, sizeof record) == 0) {
            continue;
        }
        headers.AddRecord(kHdrSvpItem, static_cast<int>(sizeof record), &record, -1);
        last = record;
    }
}
