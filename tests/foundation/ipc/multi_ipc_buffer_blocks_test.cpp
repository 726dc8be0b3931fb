// Block operations of the multi-block shared-memory buffer inside one
// process: resizing with its slot-copy rule, ring records and ring growth,
// block and latest times, the block index check, write accesses and the dirty
// unlock, and a failed new generation that must leave everything as it was.
#include "foundation/ipc/multi_ipc_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer_errors.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/foundation/ipc/ipc_buffer_test_support.h"
#include "tests/support/unique_name.h"

namespace {

using namespace ipcbuf_test;
using Zav::MultiIPCBuffer;

// A buffer of this process held exclusive for the whole test.
class BlockTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without the lock.
    void SetUp() override { ASSERT_TRUE(buffer_.LockExclusive(INFINITE)); }
    void TearDown() override
    {
        // A test may have unlocked the buffer itself, as the one on the latest time does, and
        // SetUp may have failed to get the lock.
        if (buffer_.IsLocked())
            buffer_.Unlock();
    }

    // Gives the whole block as hex text, the form Hex and HexRun produce, so a test can compare it
    // with an expected run of bytes.
    std::string Block(std::uint32_t i) const
    {
        return ipcbuf_test::BlockHex(buffer_, i);
    }

    // Must stay declared before buffer_: members are initialised in declaration order, and buffer_
    // is built from this name.
    const std::string name_ = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer_{name_};
};

// ---- ResizeBlock -------------------------------------------------------------

struct ResizeCase {
    const char* what;
    bool ring;
    // Passed on to ResizeBlock. In the table it changes the resulting record size for plain blocks
    // only; a ring block keeps its slot count either way.
    bool keepRecordSize;
    // Record count set before the resize. With 0 the block is expected to come back all zeros,
    // although its slots were filled.
    std::uint32_t records;
    std::uint32_t newSize;
    // Expected record size after the resize. The test divides by it, so it must not be 0.
    std::uint32_t newRecordSize;
};

// Googletest finds this by argument-dependent lookup and prints the text with a failure, which
// helps because the generated test names carry only a number.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.what; }

// Block 0: 10 slots of 10 bytes, slot j filled with j + 1 (every slot, also
// beyond the record count); block 1 after it, 16 bytes of 0x5A.
class ResizeBlockTest : public BlockTest, public ::testing::WithParamInterface<ResizeCase> {};

// Fills both blocks, resizes block 0 once, then checks the header figures, the descriptors and the
// bytes against an image built from the slot rule.
TEST_P(ResizeBlockTest, KeepsSlotsAndMovesLaterBlocks)
{
    const ResizeCase& c = GetParam();
    if (c.ring)
        buffer_.AddRingBlock(1, 100, 10);
    else
        buffer_.AddBlock(1, 100, 10);
    buffer_.AddBlock(2, 16);
    // All ten slots are filled though at most three are counted as records, so the later
    // comparison shows that the copy goes by slots and not by the record count.
    for (std::uint32_t j = 0; j < 10; ++j)
        ASSERT_TRUE(ipcbuf_test::FillRecord(buffer_, 0, j, static_cast<unsigned char>(j + 1), 10));
    ASSERT_TRUE(buffer_.FillBlock(1, 0x5A));
    buffer_.SetRecordCount(0, c.records);
    // Plants a write index in the descriptor, for plain blocks too, to see that the resize carries
    // it over unchanged.
    ASSERT_TRUE(ipcbuf_test::StoreDescriptorU32(buffer_, 0, Off::kWriteIndex, 3));
    const std::uint32_t generation = buffer_.GetGeneration();
    // The counters are taken after the whole set-up, so the steps checked below come from the
    // resize alone.
    const std::uint32_t counter0 = buffer_.GetBlockChangeCounter(0);
    const std::uint32_t counter1 = buffer_.GetBlockChangeCounter(1);

    buffer_.ResizeBlock(0, c.newSize, c.keepRecordSize);

    // One resize makes exactly one new generation.
    EXPECT_EQ(generation + 1, buffer_.GetGeneration());
    // Header of 24 bytes, two descriptors of 56, then the data of both blocks: a new size of 150
    // gives 24 + 112 + 150 + 16 = 302.
    EXPECT_EQ(24u + 2 * 56 + c.newSize + 16, buffer_.GetSize());
    EXPECT_EQ(c.newSize, buffer_.GetBlockSize(0));
    EXPECT_EQ(c.newRecordSize, buffer_.GetRecordSize(0));
    EXPECT_EQ(c.records, buffer_.GetRecordCount(0));
    EXPECT_EQ(3u, std::as_const(buffer_).GetDescriptor(0)->writeIndex);
    EXPECT_EQ(c.ring, buffer_.IsRingBlock(0));
    EXPECT_EQ(counter0 + 1, buffer_.GetBlockChangeCounter(0));

    std::vector<unsigned char> expected(c.newSize, 0);
    // Without records the expected image stays all zeros: the old slot bytes must not come back.
    if (c.records > 0) {
        // Only whole slots that fit are kept: 55 bytes with records of 10 hold 5 slots and leave a
        // tail of 5 zero bytes, while 150 bytes have room for 15 but only the 10 old ones exist.
        const std::uint32_t kept = std::min(10u, c.newSize / c.newRecordSize);
        // Slot j moves to j times the new record size. Widened from 10 to 20 bytes, it has its 10
        // old bytes followed by 10 zeros; narrowed to 5, it keeps its first 5 bytes.
        for (std::uint32_t j = 0; j < kept; ++j)
            std::fill_n(expected.begin() + j * c.newRecordSize, std::min(10u, c.newRecordSize),
                        static_cast<unsigned char>(j + 1));
    }
    EXPECT_EQ(Hex(expected.data(), expected.size()), Block(0));
    // Data offsets count from the start of the data area, so the block behind block 0 starts at
    // block 0's new size.
    EXPECT_EQ(c.newSize, std::as_const(buffer_).GetDescriptor(1)->dataOffset);
    // The later block counts as changed too, although only its place moved and its bytes stay the
    // same.
    EXPECT_EQ(counter1 + 1, buffer_.GetBlockChangeCounter(1));
    EXPECT_EQ(HexRun(0x5A, 16), Block(1));
}

// A plain block that keeps its record size has it lowered only when the block becomes smaller than
// one record (6 bytes give 6). In the other cases the new size is divided by the 10 old slots: 200
// gives 20, 50 gives 5. Names are built from the index because the texts hold spaces and commas,
// which googletest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, ResizeBlockTest,
    ::testing::Values(
        ResizeCase{"plain, keep, grow: record size stays, the old slots come back", false, true, 3, 150, 10},
        ResizeCase{"plain, keep, shrink: the slots that remain come back", false, true, 3, 55, 10},
        ResizeCase{"plain, keep, below the record size: record size lowered", false, true, 3, 6, 6},
        ResizeCase{"plain, no keep, grow: slot count stays, slots widen", false, false, 3, 200, 20},
        ResizeCase{"plain, no keep, shrink: slots narrow, their heads come back", false, false, 3, 50, 5},
        ResizeCase{"plain, keep, no records: cleared", false, true, 0, 150, 10},
        ResizeCase{"plain, no keep, no records: cleared", false, false, 0, 200, 20},
        ResizeCase{"ring, keep: slot count stays", true, true, 3, 200, 20},
        ResizeCase{"ring, no keep, shrink: slot count stays", true, false, 3, 50, 5},
        ResizeCase{"ring, no records: cleared", true, true, 0, 200, 20}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(BlockTest, ResizeToTheSameSizeIsAWriteAccessButNoNewGeneration)
{
    buffer_.AddBlock(1, 40, 10);
    const std::uint32_t generation = buffer_.GetGeneration();
    const std::uint32_t counter = buffer_.GetBlockChangeCounter(0);
    // Size and slots already fit (4 slots of 10 bytes), so there is nothing to copy into a new
    // segment, yet the call still steps the block's change counter.
    buffer_.ResizeBlock(0, 40, false);
    EXPECT_EQ(generation, buffer_.GetGeneration());
    EXPECT_EQ(counter + 1, buffer_.GetBlockChangeCounter(0));
}

// ---- Ring records ---------------------------------------------------------------

struct RingCase {
    // For 10 slots, count is the smaller of pushed and 10, writeIndex is pushed modulo 10, and
    // latest is the slot before writeIndex. 25 records give 10, 5 and 4. An empty ring answers the
    // slot count, 10, as its latest index.
    std::uint32_t pushed, count, writeIndex, latest;
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.pushed << " records"; }

class RingTest : public BlockTest, public ::testing::WithParamInterface<RingCase> {};

// Pushes numbered records and checks where the ring stands afterwards, both in its descriptor and
// in the bytes of the newest slot.
TEST_P(RingTest, CountWriteIndexAndLatestRecord)
{
    const RingCase& c = GetParam();
    buffer_.AddRingBlock(3, 80, 8); // 10 slots
    std::uint32_t returned = 0;
    // Each record is its own number and exactly one slot long, so no push widens the slots and the
    // slot contents tell which push wrote them last.
    for (std::uint64_t k = 0; k < c.pushed; ++k)
        returned = buffer_.AddRingRecord(0, &k, sizeof k);
    // With nothing pushed there is no return value to check.
    if (c.pushed > 0) {
        EXPECT_EQ(c.count, returned);
    }
    EXPECT_EQ(c.count, buffer_.GetRecordCount(0));
    EXPECT_EQ(c.writeIndex, std::as_const(buffer_).GetDescriptor(0)->writeIndex);
    EXPECT_EQ(c.latest, buffer_.GetLatestRecordIndex(0));
    // Passing the end overwrites the oldest slots; it does not enlarge the block.
    EXPECT_EQ(80u, buffer_.GetBlockSize(0));
    // The latest index of an empty ring is 10, one past the last slot, so it must not be used for
    // reading.
    if (c.pushed > 0) {
        // Records are numbered from 0, so the newest holds pushed - 1: after 25 pushes slot 4
        // holds 24.
        EXPECT_EQ(c.pushed - 1, Read<std::uint64_t>(ipcbuf_test::RecordText(buffer_, 0, c.latest, 8).data(), 0));
    }
}

// The cases surround the wrap: 9 leaves one slot free, 10 fills the ring and brings the write
// index back to 0, and 11 overwrites slot 0.
INSTANTIATE_TEST_SUITE_P(Table, RingTest,
                         ::testing::Values(RingCase{0, 0, 0, 10}, RingCase{1, 1, 1, 0}, RingCase{9, 9, 9, 8},
                                           RingCase{10, 10, 0, 9}, RingCase{11, 10, 1, 0},
                                           RingCase{12, 10, 2, 1}, RingCase{25, 10, 5, 4}));

struct GrowCase {
    const char* what;
    // Lengths of the two parts handed to AddRingRecord. They must add up to 95, since the expected
    // sizes below are fixed for that length.
    std::uint32_t first, second;
};

void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.what; }

class RingGrowthTest : public BlockTest, public ::testing::WithParamInterface<GrowCase> {};

// A 95-byte record on 10 slots of 80 bytes: every slot grows to 95 + 9 = 104
// bytes (block 1040) and keeps its record.
TEST_P(RingGrowthTest, ALongRecordWidensEverySlotByATenth)
{
    const GrowCase& c = GetParam();
    buffer_.AddRingBlock(3, 800, 80);
    // A block behind the ring, to show that its data moves along when the ring grows.
    buffer_.AddBlock(4, 8);
    ASSERT_TRUE(buffer_.FillBlock(1, 0x44));
    // Three records that fill their slots exactly, so the widening happens only at the fourth.
    for (int k = 0; k < 3; ++k) {
        const std::vector<unsigned char> record(80, static_cast<unsigned char>(k + 1));
        ASSERT_EQ(static_cast<std::uint32_t>(k + 1), buffer_.AddRingRecord(0, record.data(), 80));
    }
    const std::vector<unsigned char> head(c.first, 0x77);
    const std::vector<unsigned char> tail(c.second, 0x78);
    // The two parts form one record, and their joint length decides about growth: 60 + 35 needs as
    // much room as 95 alone. The answer is the new record count.
    EXPECT_EQ(4u, buffer_.AddRingRecord(0, head.data(), c.first, tail.empty() ? nullptr : tail.data(), c.second));

    EXPECT_EQ(104u, buffer_.GetRecordSize(0));
    EXPECT_EQ(1040u, buffer_.GetBlockSize(0));
    // The growth goes into the slots, not into more of them: 10 slots of 104 bytes make 1040.
    EXPECT_EQ(10u, buffer_.GetSlotCount(0));
    EXPECT_EQ(4u, std::as_const(buffer_).GetDescriptor(0)->writeIndex);
    // Each old record is found at its slot's new place, with zeros in the 24 bytes the slot gained
    // (104 - 80).
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(HexRun(static_cast<unsigned char>(k + 1), 80) + HexRun(0, 24),
                  ipcbuf_test::RecordHex(buffer_, 0, k, 104));
    // The second part follows the first without a gap, and the 9 spare bytes behind them are
    // zeros.
    EXPECT_EQ(HexRun(0x77, c.first) + HexRun(0x78, c.second) + HexRun(0, 9),
              ipcbuf_test::RecordHex(buffer_, 0, 3, 104));
    EXPECT_EQ(1040u, std::as_const(buffer_).GetDescriptor(1)->dataOffset);
    EXPECT_EQ(HexRun(0x44, 8), Block(1));
}

INSTANTIATE_TEST_SUITE_P(Table, RingGrowthTest,
                         ::testing::Values(GrowCase{"a record alone", 95, 0}, GrowCase{"a record with its extra bytes", 60, 35}));

TEST_F(BlockTest, AnEmptyOrAbsentRingRecordChangesNothing)
{
    buffer_.AddRingBlock(3, 80, 8);
    const std::uint32_t counter = buffer_.GetBlockChangeCounter(0);
    // A valid pointer with length 0, then a null pointer with a length: both are passed over
    // without an exception and without counting as a write access.
    buffer_.AddRingRecord(0, "abc", 0);
    buffer_.AddRingRecord(0, nullptr, 3);
    EXPECT_EQ(0u, buffer_.GetRecordCount(0));
    EXPECT_EQ(counter, buffer_.GetBlockChangeCounter(0));
}

// A ring block shrunk below its slot count has record size 0, and a peer may
// claim records larger than the block: no slot to write, so no division by
// zero and no write outside the block; the refusal says what the block holds.
TEST_F(BlockTest, ARingRecordIntoABlockWithoutSlotsIsRefused)
{
    struct Case {
        const char* what;
        std::int32_t id;
        std::uint32_t size;
        std::uint32_t recordSize;  // 0: as the resize leaves it
        // Part of the expected message. It names the block by index and id, so the cases must run
        // in this order on the same buffer.
        const char* told;
    } cases[] = {{"shrunk below one slot", 3, 5, 0, "block 0 (id 3) of 5 bytes holds no record of 0 bytes"},
                 {"records of 4 GiB claimed", 4, 80, 4294967295u,
                  "block 1 (id 4) of 80 bytes holds no record of 4294967295 bytes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The blocks of earlier cases stay, so the index returned here is 0 for the first case and
        // 1 for the second.
        const std::uint32_t i = buffer_.AddRingBlock(c.id, 80, 8);
        // In the first case 5 bytes shared by 10 slots give a record size of 0. In the second the
        // size does not change, and the 8-byte records stay until the claim below.
        buffer_.ResizeBlock(i, c.size, false);
        if (c.recordSize != 0)
            buffer_.SetRecordSize(i, c.recordSize);
        // Zero slots come about in two ways: a record size of 0, which must not be used as a
        // divisor, and a record size larger than the block.
        EXPECT_EQ(0u, buffer_.GetSlotCount(i));
        try {
            buffer_.AddRingRecord(i, "abc", 3);
            ADD_FAILURE() << "a record went into a block without slots";
        } catch (const Zav::IpcBuffer::AddError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.told)) << e.what();
        }
        // The refusal comes before the record is counted.
        EXPECT_EQ(0u, buffer_.GetRecordCount(i));
    }
}

// A peer's ring block without slots may carry any write index (the lock only
// checks blocks with slots); resizing gives it slots, and a record written at
// that index would land far outside the block: refused, nothing written.
TEST_F(BlockTest, ARingRecordAtAWriteIndexBeyondTheSlotsIsRefused)
{
    buffer_.AddRingBlock(3, 80, 8);
    buffer_.ResizeBlock(0, 5, false);  // no slot
    // Stored straight into the descriptor, because no sequence of ring writes could bring the
    // index there in a block without slots.
    ASSERT_TRUE(ipcbuf_test::StoreDescriptorU32(buffer_, 0, Off::kWriteIndex, 524288));  // as a peer left it
    // The resize keeps the planted index while giving the block a slot. With records of even one
    // byte, slot 524288 would begin far past the 208 bytes.
    buffer_.ResizeBlock(0, 208, false);
    ASSERT_EQ(1u, buffer_.GetSlotCount(0));
    // Taken after the resize, so the comparison below covers only what the refused record might
    // have written.
    const std::string before = Block(0);
    EXPECT_THROW(buffer_.AddRingRecord(0, "abc", 3), Zav::IpcBuffer::AddError);
    EXPECT_EQ(before, Block(0));
    EXPECT_EQ(0u, buffer_.GetRecordCount(0));
}

// ---- Times ---------------------------------------------------------------------

TEST_F(BlockTest, TheLatestTimeOnlyMovesForward)
{
    buffer_.AddBlock(1, 8);
    buffer_.AddBlock(2, 8);
    const CZAVTime later(2021, 7, 2, 10, 0, 1.5);
    const CZAVTime earlier(2021, 7, 2, 9, 0, 0.0);
    sTimeValue laterValue;
    later.GetTimeValue(laterValue);

    // The order matters: the earlier time comes second and an unset time last, so a latest time
    // that simply followed the last call would end up wrong. The unset time clears block 0's own
    // time but leaves the latest one.
    buffer_.SetBlockTime(0, later);
    buffer_.SetBlockTime(1, earlier);
    buffer_.SetBlockTime(0, CZAVTime());
    // Unlocked before the segment is looked at from outside; TearDown copes with a buffer that is
    // no longer locked.
    ASSERT_TRUE(buffer_.Unlock());

    // Data segments are named by the buffer's name, an underscore and the generation number, so
    // the current generation leads to the segment in use.
    RawSegment data(name_ + "_" + std::to_string(buffer_.GetGeneration()));
    EXPECT_EQ(laterValue.day, data.I32(Off::kLatestDay));
    EXPECT_EQ(laterValue.seconds, data.F64(Off::kLatestSeconds));
    EXPECT_EQ(HexRun(0, 16), Hex(data.Bytes() + DescriptorAt(0) + Off::kTimeDay, 16)); // unset: zeros
    CZAVTime block1(Read<sTimeValue>(buffer_.GetBlockTime(1), 0));
    EXPECT_EQ(earlier, block1);
    // The later time is still reported as the latest, although block 0, which brought it, no
    // longer has a time.
    EXPECT_EQ(later, CZAVTime(Read<sTimeValue>(buffer_.GetLatestTime(), 0)));
}

// ---- Block index ------------------------------------------------------------------

TEST_F(BlockTest, ABlockIndexAtTheCountIsRefusedBeforeAnythingChanges)
{
    buffer_.AddBlock(1, 16);
    buffer_.AddRingBlock(2, 16, 8);
    // The count itself, 2, is the first index out of range, which catches a check that lets one
    // too many through.
    const std::uint32_t i = buffer_.GetBlockCount();
    unsigned char byte = 0;
    // Readers, writers and layout changes run through one list, so the same check is asked of
    // each. Results are discarded because only the exception matters.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"GetBlockId", [&] { buffer_.GetBlockId(i); }},
        {"GetBlockSize", [&] { buffer_.GetBlockSize(i); }},
        {"GetBlockTime", [&] { buffer_.GetBlockTime(i); }},
        {"GetSlotCount", [&] { buffer_.GetSlotCount(i); }},
        {"GetLatestRecordIndex", [&] { buffer_.GetLatestRecordIndex(i); }},
        {"GetDescriptor", [&] { buffer_.GetDescriptor(i); }},
        {"ReadBlock", [&] { static_cast<void>(buffer_.ReadBlock(i, 0, &byte, 1)); }},
        {"ReadRecord", [&] { static_cast<void>(buffer_.ReadRecord(i, 0, &byte, 1)); }},
        {"WriteBlock", [&] { static_cast<void>(buffer_.WriteBlock(i, 0, &byte, 1)); }},
        {"WriteRecord", [&] { static_cast<void>(buffer_.WriteRecord(i, 0, &byte, 1)); }},
        {"FillBlock", [&] { static_cast<void>(buffer_.FillBlock(i, 0)); }},
        {"StoreDescriptor", [&] { static_cast<void>(buffer_.StoreDescriptor(i, IpcBlockDescriptor{})); }},
        {"SetRecordCount", [&] { buffer_.SetRecordCount(i, 1); }},
        {"SetRecordSize", [&] { buffer_.SetRecordSize(i, 1); }},
        {"SetBlockTime", [&] { buffer_.SetBlockTime(i, CZAVTime(2021, 1, 1, 0, 0, 0.0)); }},
        {"RemoveBlock", [&] { buffer_.RemoveBlock(i); }},
        {"ResizeBlock", [&] { buffer_.ResizeBlock(i, 64, true); }},
        {"AddRingRecord", [&] { buffer_.AddRingRecord(i, "abc", 3); }},
        {"huge index", [&] { static_cast<void>(buffer_.ReadBlock(0xFFFFFFFFu, 0, &byte, 1)); }},
    };
    const std::uint32_t generation = buffer_.GetGeneration();
    const std::uint32_t counter = buffer_.GetChangeCounter();
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        try {
            operation();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            // The text is compared in full, so changing the message in the buffer means changing
            // it here.
            EXPECT_STREQ("IPCBuffer: Invalid block index", e.what());
        }
    }
    // Neither a new generation nor a counted write may be left behind by the refused calls, the
    // layout changes among them.
    EXPECT_EQ(generation, buffer_.GetGeneration());
    EXPECT_EQ(counter, buffer_.GetChangeCounter());
    EXPECT_EQ(0u, std::as_const(buffer_).GetDescriptor(0)->changeCounter);
    EXPECT_EQ(1u, std::as_const(buffer_).GetDescriptor(1)->changeCounter);
    // An id that no block has is answered with the block count, not with an exception, so callers
    // must compare the result with the count before using it as an index.
    EXPECT_EQ(2u, buffer_.FindBlock(77));
    EXPECT_EQ(1u, buffer_.FindBlock(2));
}

// ---- Write accesses and the dirty unlock ----------------------------------------------

TEST(MultiIPCBufferWriteAccess, OnlyAWritingAccessUnderTheExclusiveLockCounts)
{
    struct Case {
        const char* what;
        bool exclusive;
        bool writing;
        // Expected increase of the block's and of the buffer's change counter over one lock,
        // access and unlock.
        std::uint32_t blockStep, headerStep;
    };
    const Case cases[] = {
        {"exclusive, writing accessor", true, true, 1, 1},
        {"exclusive, read-only accessor", true, false, 0, 0},
        {"shared, writing accessor", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = zav_test::UniqueName("buf");
        // A new buffer for each case, so that no counter carries over from the case before.
        MultiIPCBuffer buffer(name);
        ASSERT_TRUE(buffer.LockExclusive(INFINITE));
        buffer.AddBlock(1, 16);
        ASSERT_TRUE(buffer.Unlock());
        // Read after the set-up's unlock, so whatever adding the block counted is already in the
        // starting values.
        const std::uint32_t header = buffer.GetChangeCounter();
        const std::uint32_t block = buffer.GetBlockChangeCounter(0);

        ASSERT_TRUE(c.exclusive ? buffer.LockExclusive(INFINITE) : buffer.LockShared(INFINITE));
        unsigned char byte = 0;
        if (c.writing) {
            // The write succeeds under the shared lock as well; what differs is that it steps no
            // counter.
            EXPECT_TRUE(buffer.WriteRecord(0, 0, &byte, 1));
        } else {
            EXPECT_TRUE(std::as_const(buffer).ReadRecord(0, 0, &byte, 1));
        }
        ASSERT_TRUE(buffer.Unlock());

        // The counters are read under a new lock after the unlock, so a step made by the unlock
        // itself is included.
        ASSERT_TRUE(buffer.LockShared(INFINITE));
        EXPECT_EQ(block + c.blockStep, buffer.GetBlockChangeCounter(0));
        EXPECT_EQ(header + c.headerStep, buffer.GetChangeCounter());
        ASSERT_TRUE(buffer.Unlock());
    }
}

// ---- A new generation that cannot be made ---------------------------------------------

// The next generation's name is taken: by an object of another kind, or by a
// segment smaller than the buffer needs (the platform maps whole pages, so the
// sizes here pass one page). Every structural operation must fail with its
// error and leave the management segment and the current data segment as they
// were.
TEST(MultiIPCBufferFailedGeneration, NothingChangesWhenTheNextSegmentCannotBeMade)
{
    // Both ways of blocking the next generation go through the same operations, with the same
    // errors and sizes expected.
    for (const bool byMutex : {true, false}) {
        SCOPED_TRACE(byMutex ? "name held by a mutex" : "names held by smaller segments");
        const std::string name = zav_test::UniqueName("buf");
        MultiIPCBuffer buffer(name);
        ASSERT_TRUE(buffer.LockExclusive(INFINITE));
        buffer.AddRingBlock(9, 8000, 8);
        buffer.AddBlock(5, 8000); // generation 3: 24 + 112 + 16000 = 16136 bytes
        buffer.AddRingRecord(0, "abc", 3);

        // The buffer stands at generation 3, so its next data segment would carry the number 4.
        const std::string next = name + "_4";
        HANDLE blocker = nullptr;
        // A smaller segment of the next number is passed over (a leftover
        // of a writer killed during its change); sixteen in a row are not.
        std::vector<std::unique_ptr<Zav::SharedMemorySegment>> small;
        if (byMutex) {
            // Named mutexes and file mappings share one namespace on Windows, so no mapping can be
            // created under this name while the mutex exists.
            blocker = CreateMutexA(nullptr, FALSE, next.c_str());
        } else {
            // Numbers 4 to 19 are the sixteen names. The vector keeps the segments open, and with
            // them the names taken, until it is cleared below.
            for (int generation = 4; generation < 20; ++generation)
                small.push_back(
                    std::make_unique<Zav::SharedMemorySegment>(name + "_" + std::to_string(generation), 8, nullptr));
        }

        // Run after each failure. It compares the management segment, opened afresh by name with
        // the size at byte 0 and the generation at byte 4, and what the buffer itself reports,
        // down to the one stored record.
        const auto expectUnchanged = [&] {
            RawSegment management(name + "_MNGT");
            EXPECT_EQ(16136u, management.U32(0));
            EXPECT_EQ(3u, management.U32(4));
            EXPECT_EQ(3u, buffer.GetGeneration());
            EXPECT_EQ(2u, buffer.GetBlockCount());
            EXPECT_EQ(8000u, buffer.GetBlockSize(0));
            EXPECT_EQ(1u, buffer.GetRecordCount(0));
            EXPECT_EQ("abc", ipcbuf_test::RecordText(buffer, 0, 0, 3));
        };
        // Checks the fixed beginning of a message and that something follows it; the cause itself
        // differs between the two ways of blocking.
        const auto expectText = [](const std::string& prefix, const std::exception& e) {
            EXPECT_EQ(prefix, std::string(e.what()).substr(0, prefix.size()));
            EXPECT_LT(prefix.size(), std::string(e.what()).size()); // the cause follows
        };
        const std::string resizeText = "Failed to create shared memory with size ";
        try {
            // One more descriptor and 20 bytes of data: 16136 + 56 + 20 = 16212.
            buffer.AddBlock(1, 20);
            ADD_FAILURE() << "AddBlock";
        } catch (const Zav::IpcBuffer::ResizeError& e) {
            expectText(resizeText + "16212: ", e);
        }
        expectUnchanged();
        try {
            // Needs the same size as the plain block, but the ring calls wrap the resize failure
            // in an AddError whose text contains the inner message.
            buffer.AddRingBlock(1, 20, 4);
            ADD_FAILURE() << "AddRingBlock";
        } catch (const Zav::IpcBuffer::AddError& e) {
            expectText("Failed to add ring block because resizing of the block failed: " + resizeText + "16212: ", e);
        }
        expectUnchanged();
        try {
            const std::vector<char> record(20, 'x'); // slots of 22: 16136 - 8000 + 22000
            // A record longer than the 8-byte slots would widen all 1000 of them, so even a single
            // record needs a new generation here.
            buffer.AddRingRecord(0, record.data(), 20);
            ADD_FAILURE() << "AddRingRecord";
        } catch (const Zav::IpcBuffer::AddError& e) {
            expectText("Failed to add ring record because resizing of the block failed: " + resizeText + "30136: ", e);
        }
        expectUnchanged();
        try {
            // Removing takes away the descriptor along with the data: 16136 - 56 - 8000 = 8080.
            // Shrinking needs a new segment just as growing does.
            buffer.RemoveBlock(1);
            ADD_FAILURE() << "RemoveBlock";
        } catch (const Zav::IpcBuffer::ResizeError& e) {
            expectText(resizeText + "8080: ", e);
        }
        expectUnchanged();
        try {
            // Only the data shrinks, by 4000 bytes: 16136 - 4000 = 12136.
            buffer.ResizeBlock(0, 4000, true);
            ADD_FAILURE() << "ResizeBlock";
        } catch (const Zav::IpcBuffer::ResizeError& e) {
            expectText(resizeText + "12136: ", e);
        }
        expectUnchanged();
        ASSERT_TRUE(buffer.Unlock());

        // Set only in the mutex round. Closing the last handle frees the name for the retry below.
        if (blocker != nullptr)
            CloseHandle(blocker);
        small.clear();
        ASSERT_TRUE(buffer.LockExclusive(INFINITE));
        // The same buffer object works on once the names are free. It gets generation 4, so the
        // failed attempts used up no number.
        EXPECT_EQ(2u, buffer.AddBlock(1, 20));
        EXPECT_EQ(4u, buffer.GetGeneration());
        ASSERT_TRUE(buffer.Unlock());
    }
}

TEST(MultiIPCBufferFailedGeneration, ASizeBeyondThe32BitFieldIsAResizeError)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    try {
        // With the header and one descriptor this makes 4294967360 bytes, 65 more than a 32-bit
        // field can hold; cut to 32 bits it would pass as 64.
        buffer.AddBlock(1, 0xFFFFFFF0u);
        ADD_FAILURE() << "no exception";
    } catch (const Zav::IpcBuffer::ResizeError& e) {
        // The ull suffix makes the sum 64 bits wide, so the expected text shows the full size and
        // not a wrapped one.
        EXPECT_EQ(std::string("Failed to create shared memory with size ") + std::to_string(24ull + 0xFFFFFFF0u + 56) +
                      ": the size does not fit the buffer's 32-bit size field",
                  e.what());
    }
    // A new buffer starts at generation 1 without blocks, and the refused call leaves it there.
    EXPECT_EQ(1u, buffer.GetGeneration());
    EXPECT_EQ(0u, buffer.GetBlockCount());
    ASSERT_TRUE(buffer.Unlock());
}

}  // namespace
