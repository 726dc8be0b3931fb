// The recorded-event queries: reads of the fix index and chains of a recorded
// database at offsets taken from the file, each read checked for a short
// count and each chain step required to move forward.
#include "survey_config/blockfile/recorded_event_queries.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/time/time_value.h"
#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "survey_config/blockfile/block_file.h"
#include "survey_config/blockfile/block_walk.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"

namespace {

using Zav::BoundedBytes;

constexpr int kFixDefinitionBlock = 9;
constexpr int kNodeStartBlock = 12;
constexpr int kFixEventsBlock = 13;
constexpr int kNodeEventsBlock = 16;
constexpr int kObservationEventsBlock = 7;
// A fix record is a 4-byte link, a 16-byte SYSTEMTIME at 4 and the 4-byte fix number at 20.
constexpr UINT kFixRecordSize = 24;
constexpr UINT kNodeEventSize = 152;

// Reads `size` bytes at absolute position `position` into `record`: true when
// all came; false (and zeros) for a short read or a position outside the
// file's range of offsets.
bool ReadAt(CFile& file, LONGLONG position, std::vector<std::uint8_t>& record, UINT size)
{
    // The buffer is sized and cleared in one step, so callers can reuse one vector for records of
    // different sizes and still find zeros after a failure.
    record.assign(size, 0);
    if (position < 0) {
        return false;
    }
    file.Seek(position, CFile::begin);
    if (file.Read(record.data(), size) < size) {
        // Clears the part that did arrive, so that half a record is not taken for a whole one.
        record.assign(size, 0);
        return false;
    }
    return true;
}

// A field that does not fit inside the record comes back as T{} instead of being read past the
// end.
template <class T>
T Field(const std::vector<std::uint8_t>& record, std::size_t offset)
{
    return BoundedBytes(record.data(), record.size()).ReadOr<T>(offset, T{});
}

// Only the date counts, not the time of day. A record that ReadAt zeroed therefore also counts as
// unset.
bool IsDateUnset(const SYSTEMTIME& time)
{
    return time.wYear == 0 && time.wMonth == 0 && time.wDay == 0;
}

// Positioned at a block's head: reads it; the data offset and size when it is
// whole and sound.
bool ReadBlockHead(CFile& file, sBlockHead& head, LONGLONG& base)
{
    if (!Zav::blockfile::ReadHead(file, head) || !Zav::blockfile::IsSoundHead(file, head)) {
        return false;
    }
    // Record links count from the first data byte, so the position is taken right after the head
    // and before any other read.
    base = static_cast<LONGLONG>(file.GetPosition());
    return true;
}

// Records of the block 7 chains hold an sTimeValue, which needs this conversion. The records of
// the fix and node event blocks hold a SYSTEMTIME that is read directly.
SYSTEMTIME StoredTime(const std::vector<std::uint8_t>& record, std::size_t offset)
{
    return TimeToSystemTime(CZAVTime(Field<sTimeValue>(record, offset)));
}

// Describes how the two kinds of chain in block 7 differ. Both keep the link at offset 0; a fix
// number at offset 4 is read only when HasFixNumber is set.
struct sChainLayout {
    UINT Size;
    std::size_t TimeOffset;
    bool HasFixNumber;  // fix chains also take a record with a bad link as the last
};

struct sChainEnds {
    int FirstNumber = 0;
    SYSTEMTIME FirstTime{};
    int LastNumber = 0;
    SYSTEMTIME LastTime{};
};

// Fills ends as it goes, so a result of 0 can still come with the times and numbers gathered
// before the walk stopped. For 56-byte records at offsets 0 and 56, the first gives the first
// values and its link 56 leads to the second. That one gives the last values, and its link of -1
// returns 1 on the next pass.
int WalkChain(CFile& file, std::int32_t offset, const sChainLayout& layout, sChainEnds& ends)
{
    if (offset == -1 || FindBlock(file, kObservationEventsBlock) == 0) {
        return 0;
    }
    sBlockHead head{};
    LONGLONG base = 0;
    if (!ReadBlockHead(file, head, base)) {
        return 0;
    }
    const std::int32_t blockSize = head.Size;
    std::vector<std::uint8_t> record;
    LONGLONG position = base + offset;
    if (!ReadAt(file, position, record, layout.Size)) {
        return 0;
    }
    ends.FirstTime = StoredTime(record, layout.TimeOffset);
    ends.FirstNumber = layout.HasFixNumber ? Field<std::int32_t>(record, 4) : 0;
    for (;;) {
        const std::int32_t next = Field<std::int32_t>(record, 0);
        if (next == -1) {
            return 1;
        }
        const LONGLONG nextPosition = base + next;
        // Each step must move forward, which is what ends the loop: at offset 112 a link of 56 or
        // 112 stops the walk.
        if (nextPosition <= position) {
            return 0;
        }
        position = nextPosition;
        if (!ReadAt(file, position, record, layout.Size)) {
            return 0;
        }
        // This is the link of the record just read, checked before the record is accepted as the
        // last. With a link of 0 the record is dropped and the previous last values stay.
        const std::int32_t n = Field<std::int32_t>(record, 0);
        const bool bad = n > blockSize || n < -1;
        if (n == 0) {
            return 0;
        }
        if (bad && !layout.HasFixNumber) {
            return 0;
        }
        // A fix record with a link above blockSize or below -1 still gets here and supplies the
        // last values, but its link is not followed.
        ends.LastTime = StoredTime(record, layout.TimeOffset);
        ends.LastNumber = layout.HasFixNumber ? Field<std::int32_t>(record, 4) : 0;
        if (bad) {
            return 0;
        }
    }
}

} // namespace

void GetFixRange(CFile& file, int& firstFix, SYSTEMTIME& firstTime, int& lastFix, SYSTEMTIME& lastTime)
{
    firstFix = 0;
    lastFix = 0;
    firstTime = SYSTEMTIME{};
    lastTime = SYSTEMTIME{};
    if (FindBlock(file, kFixDefinitionBlock) == 0) {
        return;
    }
    sBlockHead head{};
    std::int32_t definition[3] = {};
    // Of the three values only the first two are used: the offsets of the first and the last fix
    // record within the fix events block.
    if (!Zav::blockfile::ReadHead(file, head) || file.Read(definition, sizeof definition) < sizeof definition ||
        definition[0] == -1) {
        return;
    }
    LONGLONG base = 0;
    if (FindBlock(file, kFixEventsBlock) == 0 || !ReadBlockHead(file, head, base)) {
        return;
    }
    std::vector<std::uint8_t> record;
    ReadAt(file, base + definition[0], record, kFixRecordSize);
    // Follows the link one step only. If the record at offset 48 has no date and links to 72, the
    // first fix is taken from 72, whatever date that one has.
    if (IsDateUnset(Field<SYSTEMTIME>(record, 4))) {
        ReadAt(file, base + Field<std::int32_t>(record, 0), record, kFixRecordSize);
    }
    firstTime = Field<SYSTEMTIME>(record, 4);
    firstFix = Field<std::int32_t>(record, 20);
    ReadAt(file, base + definition[1], record, kFixRecordSize);
    lastTime = Field<SYSTEMTIME>(record, 4);
    lastFix = Field<std::int32_t>(record, 20);
}

void GetNodeEventTimeRange(CFile& file, SYSTEMTIME& firstTime, SYSTEMTIME& lastTime)
{
    if (FindBlock(file, kNodeStartBlock) == 0) {
        return;
    }
    sBlockHead head{};
    std::int32_t start[5] = {};
    if (!Zav::blockfile::ReadHead(file, head) || file.Read(start, sizeof start) < sizeof start || start[2] == -1) {
        return;
    }
    if (FindBlock(file, kNodeEventsBlock) == 0) {
        return;
    }
    // The outputs are cleared only from here on, so the returns above leave the caller's values
    // alone while those below leave zeros.
    firstTime = SYSTEMTIME{};
    lastTime = SYSTEMTIME{};
    LONGLONG base = 0;
    // FindBlock stopped at the head of block 16. SkipBlock passes that block, and the head read
    // next belongs to the block whose data hold the events.
    if (SkipBlock(file) == 0 || !ReadBlockHead(file, head, base)) {
        return;
    }
    bool haveFirst = false;
    std::vector<std::uint8_t> record;
    LONGLONG position = base + start[2];
    while (ReadAt(file, position, record, kNodeEventSize)) {
        const SYSTEMTIME time = Field<SYSTEMTIME>(record, 4);
        if (!haveFirst && !IsDateUnset(time)) {
            firstTime = time;
            haveFirst = true;
        }
        // Taken from every record read, even one without a date, whereas firstTime waits for the
        // first record that has one.
        lastTime = time;
        const std::int32_t next = Field<std::int32_t>(record, 0);
        // The next record must start at least one whole record further on. From offset 0 a link of
        // 152 is followed, while 100 ends the walk.
        if (next == -1 || base + next < position + static_cast<LONGLONG>(kNodeEventSize)) {
            break;
        }
        position = base + next;
    }
}

int GetFixEventRange(CFile& file, const CHdrList& header, int& firstFix, SYSTEMTIME& firstTime, int& lastFix,
                     SYSTEMTIME& lastTime)
{
    const sHdrEntry* entry = header.FindEntry(215, 1);
    sChainLayout layout{56, 32, true};
    if (entry == nullptr) {
        entry = header.FindEntry(125, 1);
        // The layout has to change together with the entry, because the two header records lead to
        // chains with different record sizes and time offsets.
        layout = sChainLayout{64, 48, true};
    }
    if (entry == nullptr) {
        return 0;
    }
    sChainEnds ends;
    const int result = WalkChain(file, Zav::hdr::I32(*entry, 0), layout, ends);
    // Copied whatever the result is, so a chain that broke off still reports what was read up to
    // there.
    firstFix = ends.FirstNumber;
    firstTime = ends.FirstTime;
    lastFix = ends.LastNumber;
    lastTime = ends.LastTime;
    return result;
}

int GetHeartbeatTimeRange(CFile& file, const CHdrList& header, SYSTEMTIME& firstTime, SYSTEMTIME& lastTime)
{
    const sHdrEntry* entry = header.FindEntry(149, 1);
    if (entry == nullptr) {
        return 0;
    }
    sChainEnds ends;
    // With HasFixNumber false the numbers in ends stay 0, and a record with a bad link is dropped
    // instead of becoming the last.
    const int result = WalkChain(file, Zav::hdr::I32(*entry, 0), sChainLayout{24, 8, false}, ends);
    firstTime = ends.FirstTime;
    lastTime = ends.LastTime;
    return result;
}

double GetRecordingDuration(const CHdrList& header)
{
    const sHdrEntry* entry = header.FindEntry(233, 1);
    if (entry == nullptr) {
        return 0.0;
    }
    const BoundedBytes data = entry->DataView();
    const sTimeValue start = data.ReadOr<sTimeValue>(16, sTimeValue{});
    const sTimeValue end = data.ReadOr<sTimeValue>(56, sTimeValue{});
    // Both days are tested because a difference with just one time set would not be a duration.
    if (start.day == 0 || end.day == 0) {
        return 0.0;
    }
    return CZAVTime(end) - CZAVTime(start);
}
