// Tests of the recorded-event queries over synthetic recorded databases: the
// fix index of blocks 9 and 13, the node-event chain after block 16, the fix
// and heartbeat chains of block 7 with their end rules, and the duration.
#include "survey_config/blockfile/recorded_event_queries.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/time/windows_time.h"
#include "survey_config/header/hdr_list.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::RecordBytes;

// Runs DeleteAll when a test ends, also when an assertion leaves it early, so no test has to clear
// the records it added.
class OwnedHdrList : public CHdrList {
public:
    ~OwnedHdrList() override { DeleteAll(); }
};

// The weekday must be the true one, 0 for Sunday: Same compares whole structures, and some of the
// times compared were converted from a stored value. The 250 ms show that fractions of a second
// survive that conversion.
SYSTEMTIME Time(WORD second)
{
    return SYSTEMTIME{2023, 5, 0, 14, 8, 30, second, 250};
}

// Fix and heartbeat records of block 7 hold this form, while the events of block 13 and the node
// events hold a plain SYSTEMTIME.
sTimeValue Stored(WORD second) { return SystemTimeToTimeValue(Time(second)); }

// Comparing bytes works because SYSTEMTIME is eight 16-bit fields without padding.
bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Records are laid end to end, so a link equals the sum of the sizes before its target. A record
// put in front of others shifts their links.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The link is at 0, the 16 bytes of the time at 4 and the fix number right behind them at 20,
// which fills the 24 bytes.
Bytes FixEvent(std::int32_t next, const SYSTEMTIME& time, std::int32_t number)
{
    return RecordBytes(24).Int32(0, next).Put(4, time).Int32(20, number).bytes();
}

// A 56-byte fix record of layout A (time at 32).
Bytes FixA(std::int32_t next, std::int32_t number, WORD second)
{
    return RecordBytes(56).Int32(0, next).Int32(4, number).Put(32, Stored(second)).bytes();
}

Bytes Heartbeat(std::int32_t next, WORD second) { return RecordBytes(24).Int32(0, next).Put(8, Stored(second)).bytes(); }

void AddOffset(CHdrList& list, int id, std::int32_t offset)
{
    // At least 4 bytes, so that the offset fits even when the record size given for the id is
    // smaller.
    const Bytes data = RecordBytes(static_cast<std::size_t>(std::max(GetHdrRecordSize(id), 4))).Int32(0, offset).bytes();
    list.AddRecord(id, static_cast<int>(data.size()), data.data(), -1);
}

TEST(GetFixRange, FirstRecordWithoutTimeTakesTheNext)
{
    // Block 9 names the first record (0) and the last (48) by offset into block 13. The record at
    // 0 has no time, so its link 24 is followed and fix 2 becomes the first.
    const Bytes fixes = Join({FixEvent(24, SYSTEMTIME{}, 1), FixEvent(48, Time(2), 2), FixEvent(-1, Time(3), 3)});
    auto file = BlockFileBuilder()
                    .Block(9, RecordBytes(12).Int32(0, 0).Int32(4, 48).bytes())
                    .Block(13, fixes)
                    .MemFile();
    int first = 0, last = 0;
    SYSTEMTIME firstTime{}, lastTime{};
    GetFixRange(*file, first, firstTime, last, lastTime);
    EXPECT_EQ(first, 2);
    EXPECT_TRUE(Same(firstTime, Time(2)));
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(Same(lastTime, Time(3)));
}

TEST(GetFixRange, MissingBlocksAndWildOffsetsGiveZeros)
{
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"no block 9", BlockFileBuilder().Block(13, FixEvent(-1, Time(1), 1)).bytes()},
        {"no fixes", BlockFileBuilder().Block(9, RecordBytes(12).Int32(0, -1).bytes()).Block(13, FixEvent(-1, Time(1), 1)).bytes()},
        {"no block 13", BlockFileBuilder().Block(9, RecordBytes(12).bytes()).bytes()},
    };
    for (const Case& c : cases) {
        CMemFile file;
        file.Write(c.file.data(), static_cast<UINT>(c.file.size()));
        // Set to 9 beforehand, so the zeros below show that the query clears its outputs when it
        // finds nothing.
        int first = 9, last = 9;
        SYSTEMTIME firstTime = Time(9), lastTime = Time(9);
        GetFixRange(file, first, firstTime, last, lastTime);
        EXPECT_EQ(first, 0) << c.name;
        EXPECT_EQ(last, 0) << c.name;
        EXPECT_EQ(firstTime.wYear, 0) << c.name;
        EXPECT_EQ(lastTime.wYear, 0) << c.name;
    }

    // Offsets outside the file read as zero records: the first one's zero
    // time sends the read to its zero link, the block's first record.
    auto wild = BlockFileBuilder()
                    .Block(9, RecordBytes(12).Int32(0, 1 << 30).Int32(4, -1000).bytes())
                    .Block(13, FixEvent(-1, Time(1), 1))
                    .MemFile();
    int first = 9, last = 9;
    SYSTEMTIME firstTime{}, lastTime = Time(9);
    GetFixRange(*wild, first, firstTime, last, lastTime);
    EXPECT_EQ(first, 1);
    // The last record gets no second read: following the zero link from -1000 would have given fix
    // 1 here as well.
    EXPECT_EQ(last, 0);
    EXPECT_EQ(lastTime.wYear, 0);
}

TEST(GetNodeEventTimeRange, ChainAfterBlock16)
{
    auto nodeEvent = [](std::int32_t next, const SYSTEMTIME& time) {
        return RecordBytes(152).Int32(0, next).Put(4, time).bytes();
    };
    // The int32 at 8 of block 12 gives the start of the chain, and offsets count from the data of
    // the block behind block 16. The records are 152 bytes long, hence the links 152 and 304. The
    // first has no time, so the range starts with the second.
    const Bytes chain = Join({nodeEvent(152, SYSTEMTIME{}), nodeEvent(304, Time(5)), nodeEvent(-1, Time(6))});
    auto file = BlockFileBuilder()
                    .Block(12, RecordBytes(20).Int32(8, 0).bytes())
                    .Block(16, 8)
                    .Block(0, chain)
                    .MemFile();
    SYSTEMTIME first = Time(9), last = Time(9);
    GetNodeEventTimeRange(*file, first, last);
    EXPECT_TRUE(Same(first, Time(5)));
    EXPECT_TRUE(Same(last, Time(6)));

    // A link back to the start ends the walk.
    const Bytes loop = Join({nodeEvent(152, Time(1)), nodeEvent(0, Time(2))});
    auto looped = BlockFileBuilder().Block(12, RecordBytes(20).bytes()).Block(16, 8).Block(0, loop).MemFile();
    GetNodeEventTimeRange(*looped, first, last);
    EXPECT_TRUE(Same(first, Time(1)));
    EXPECT_TRUE(Same(last, Time(2)));

    // No events: the outputs stay.
    auto none = BlockFileBuilder().Block(12, RecordBytes(20).Int32(8, -1).bytes()).Block(16, 8).MemFile();
    first = Time(9);
    GetNodeEventTimeRange(*none, first, last);
    EXPECT_TRUE(Same(first, Time(9)));
}

TEST(GetFixEventRange, LinkBackEndsWithTheSecondAsLast)
{
    // The chain starts at offset 56: the second record links back to 0.
    const Bytes events = Join({FixA(-1, 99, 9), FixA(112, 1, 1), FixA(0, 2, 2)});
    auto file = BlockFileBuilder().Block(7, events).MemFile();
    OwnedHdrList list;
    AddOffset(list, 215, 56);
    int first = 0, last = 0;
    SYSTEMTIME firstTime{}, lastTime{};
    // Its next is 0: the walk ends without taking it.
    EXPECT_EQ(GetFixEventRange(*file, list, first, firstTime, last, lastTime), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);

    // Here the link back is 56 and not 0. The record at 112 is then taken as the last, but the
    // result is 0 all the same, so a caller may find outputs filled after a 0.
    const Bytes back = Join({FixA(-1, 99, 9), FixA(112, 1, 1), FixA(56, 2, 2)});
    auto backFile = BlockFileBuilder().Block(7, back).MemFile();
    EXPECT_EQ(GetFixEventRange(*backFile, list, first, firstTime, last, lastTime), 0);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(Same(firstTime, Time(1)));
    EXPECT_EQ(last, 2);
    EXPECT_TRUE(Same(lastTime, Time(2)));
}

TEST(GetFixEventRange, SingleRecordAndBadLinks)
{
    OwnedHdrList list;
    int first = 0, last = 0;
    SYSTEMTIME firstTime{}, lastTime{};
    auto file = BlockFileBuilder().Block(7, FixA(-1, 4, 4)).MemFile();
    EXPECT_EQ(GetFixEventRange(*file, list, first, firstTime, last, lastTime), 0);  // no 215 / 125

    AddOffset(list, 215, 0);
    // A single fix is a success, yet only the first outputs are filled; last stays 0 although the
    // result is 1.
    EXPECT_EQ(GetFixEventRange(*file, list, first, firstTime, last, lastTime), 1);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(lastTime.wYear, 0);

    // A next record whose own link is beyond the block: taken as the last, 0.
    auto wild = BlockFileBuilder().Block(7, Join({FixA(56, 1, 1), FixA(100000, 2, 2)})).MemFile();
    EXPECT_EQ(GetFixEventRange(*wild, list, first, firstTime, last, lastTime), 0);
    EXPECT_EQ(last, 2);

    // A link past the end of the file: a short read.
    auto past = BlockFileBuilder().Block(7, FixA(5000, 1, 1)).MemFile();
    EXPECT_EQ(GetFixEventRange(*past, list, first, firstTime, last, lastTime), 0);
    // The first fix was read before the link 5000 failed, and it is kept.
    EXPECT_EQ(first, 1);
}

TEST(GetFixEventRange, OldLayoutFromRecord125)
{
    // The older records are 64 bytes long with the time at 48, against 56 and 32 in layout A. The
    // layout is chosen by which record the list holds, here 125 without a 215.
    const Bytes records = Join({RecordBytes(64).Int32(0, 64).Int32(4, 7).Put(48, Stored(7)).bytes(),
                                RecordBytes(64).Int32(0, -1).Int32(4, 8).Put(48, Stored(8)).bytes()});
    auto file = BlockFileBuilder().Block(7, records).MemFile();
    OwnedHdrList list;
    AddOffset(list, 125, 0);
    int first = 0, last = 0;
    SYSTEMTIME firstTime{}, lastTime{};
    EXPECT_EQ(GetFixEventRange(*file, list, first, firstTime, last, lastTime), 1);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 8);
    EXPECT_TRUE(Same(lastTime, Time(8)));
}

TEST(GetHeartbeatTimeRange, ThreeLinkedForward)
{
    // Record 149 gives the start, and the links 24 and 48 lead to the third beat, whose -1 ends
    // the chain with a result of 1.
    const Bytes beats = Join({Heartbeat(24, 1), Heartbeat(48, 2), Heartbeat(-1, 3)});
    auto file = BlockFileBuilder().Block(7, beats).MemFile();
    OwnedHdrList list;
    AddOffset(list, 149, 0);
    SYSTEMTIME first{}, last{};
    EXPECT_EQ(GetHeartbeatTimeRange(*file, list, first, last), 1);
    EXPECT_TRUE(Same(first, Time(1)));
    EXPECT_TRUE(Same(last, Time(3)));

    // No block 7: zeros.
    auto none = BlockFileBuilder().Block(5, 4).MemFile();
    // first still held a time from the call above, so the zero year shows that it was cleared.
    EXPECT_EQ(GetHeartbeatTimeRange(*none, list, first, last), 0);
    EXPECT_EQ(first.wYear, 0);
}

TEST(GetRecordingDuration, FromTheMetaDataRecord)
{
    OwnedHdrList list;
    EXPECT_EQ(GetRecordingDuration(list), 0.0);
    const std::size_t size = static_cast<std::size_t>(GetHdrRecordSize(233));
    // The start is at 16 and the end at 56; 31 - 1 gives 30 seconds, and the equal 250 ms cancel
    // out.
    Bytes meta = RecordBytes(size).Put(16, Stored(1)).Put(56, Stored(31)).bytes();
    list.AddRecord(233, static_cast<int>(size), meta.data(), -1);
    EXPECT_DOUBLE_EQ(GetRecordingDuration(list), 30.0);

    OwnedHdrList unset;
    // Without an end time the duration is 0, not the large negative number that subtracting the
    // start from zero would give.
    meta = RecordBytes(size).Put(16, Stored(1)).bytes();
    unset.AddRecord(233, static_cast<int>(size), meta.data(), -1);
    EXPECT_EQ(GetRecordingDuration(unset), 0.0);
}

} // namespace
