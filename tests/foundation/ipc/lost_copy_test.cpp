// Copies that meet a peer's shrink of the data segment (cut to 0 with
// ftruncate while this side holds the lock): a write is reported as failed,
// naming the segment, never as done; a layout change publishes nothing of a
// view the shrink turned to zeros; a read hands none of its zeros to the
// caller's memory and says the buffer is broken.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_buffer_errors.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/time/zav_time.h"
#include "tests/foundation/ipc/ipc_buffer_test_support.h"
#include "tests/support/unique_name.h"

namespace {

using Zav::MultiIPCBuffer;

// What an operation did: "done", or "failed: " and what it said.
using Operation = std::function<std::string(MultiIPCBuffer&)>;

std::string Done(bool whole, const MultiIPCBuffer& buffer)
{
    return whole ? std::string("done") : "failed: " + buffer.GetLostCopy();
}

// Runs `operation` and tells what it did, an exception as a failure.
std::string Outcome(MultiIPCBuffer& buffer, const Operation& operation)
{
    try {
        return operation(buffer);
    } catch (const std::exception& error) {
        return std::string("failed: ") + error.what();
    }
}

// ---- Writes ------------------------------------------------------------------

struct WriteCase {
    const char* what;
    Operation operation;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.what; }

// A plain block of four 16-byte records and a ring block with one record,
// written and unlocked, then taken exclusive again with the data segment cut
// to 0 under the hold.
class LostWrite : public ::testing::TestWithParam<WriteCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writer_.LockExclusive(5000));
        writer_.AddBlock(1, 64, 16);
        writer_.AddRingBlock(2, 64, 16);
        writer_.AddRingRecord(1, "first", 5);
        ASSERT_TRUE(writer_.Unlock());
        ASSERT_TRUE(writer_.LockExclusive(5000));
        segment_ = writer_.MappedSegmentName();
        ASSERT_TRUE(ipcbuf_test::ShrinkObject(segment_, 0)) << segment_;
    }
    void TearDown() override
    {
        if (writer_.IsLocked())
            writer_.Unlock();
    }

    const std::string name_ = zav_test::UniqueName("lost");
    MultiIPCBuffer writer_{name_};
    std::string segment_;
};

TEST_P(LostWrite, IsReportedAsFailedNamingTheSegment)
{
    const std::string outcome = Outcome(writer_, GetParam().operation);
    EXPECT_EQ(0u, outcome.rfind("failed: ", 0)) << "a lost write was reported as " << outcome;
    EXPECT_NE(std::string::npos, outcome.find(segment_)) << outcome;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LostWrite,
    ::testing::Values(
        WriteCase{"AddRingRecord",
                  [](MultiIPCBuffer& b) {
                      return "done, count " + std::to_string(b.AddRingRecord(1, "second", 6));
                  }},
        WriteCase{"SetRecordCount",
                  [](MultiIPCBuffer& b) {
                      b.SetRecordCount(0, 3);
                      return std::string("done");
                  }},
        WriteCase{"SetRecordSize",
                  [](MultiIPCBuffer& b) {
                      b.SetRecordSize(0, 8);
                      return std::string("done");
                  }},
        WriteCase{"SetBlockTime",
                  [](MultiIPCBuffer& b) {
                      b.SetBlockTime(0, CZAVTime(2024, 5, 6, 7, 8, 9.0));
                      return std::string("done");
                  }},
        WriteCase{"WriteRecord", [](MultiIPCBuffer& b) { return Done(b.WriteRecord(0, 2, "record", 6), b); }},
        WriteCase{"WriteBlock", [](MultiIPCBuffer& b) { return Done(b.WriteBlock(0, 60, "abcd", 4), b); }},
        WriteCase{"FillBlock", [](MultiIPCBuffer& b) { return Done(b.FillBlock(0, 0x11), b); }},
        WriteCase{"StoreDescriptor",
                  [](MultiIPCBuffer& b) { return Done(b.StoreDescriptor(0, *std::as_const(b).GetDescriptor(0)), b); }},
        WriteCase{"AddBlock",
                  [](MultiIPCBuffer& b) {
                      b.AddBlock(3, 32);
                      return std::string("done");
                  }},
        WriteCase{"RemoveBlock",
                  [](MultiIPCBuffer& b) {
                      b.RemoveBlock(0);
                      return std::string("done");
                  }},
        WriteCase{"ResizeBlock",
                  [](MultiIPCBuffer& b) {
                      b.ResizeBlock(0, 128, true);
                      return std::string("done");
                  }}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- Layout changes ----------------------------------------------------------

struct ChangeCase {
    const char* what;
    std::function<void(MultiIPCBuffer&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }

// Three blocks of 0x5A bytes; a reader has mapped their generation. The
// writer takes the lock, the old generation is cut to 0 under its hold, and
// the writer changes the layout, which copies the old generation into a new
// one.
class ChangeOverAShrunkGeneration : public ::testing::TestWithParam<ChangeCase> {
protected:
    static constexpr std::uint32_t kBlock1Size = 8192;

    void SetUp() override
    {
        ASSERT_TRUE(writer_.LockExclusive(5000));
        const std::uint32_t sizes[] = {4096, kBlock1Size, 4096};
        for (std::uint32_t i = 0; i < 3; ++i) {
            writer_.AddBlock(static_cast<std::int32_t>(i + 1), sizes[i]);
            ASSERT_TRUE(writer_.FillBlock(i, 0x5A));
        }
        ASSERT_TRUE(writer_.Unlock());
        ASSERT_TRUE(reader_.LockShared(5000));
        ASSERT_EQ(std::string(kBlock1Size, '\x5A'), ipcbuf_test::BlockText(reader_, 1));
        ASSERT_TRUE(reader_.Unlock());
    }
    void TearDown() override
    {
        if (writer_.IsLocked())
            writer_.Unlock();
        if (reader_.IsLocked())
            reader_.Unlock();
    }

    const std::string name_ = zav_test::UniqueName("shrunkgen");
    MultiIPCBuffer writer_{name_};
    MultiIPCBuffer reader_{name_};
};

TEST_P(ChangeOverAShrunkGeneration, PublishesNothingAndNoReaderCopiesZerosAsData)
{
    ASSERT_TRUE(writer_.LockExclusive(5000));
    const std::string old = writer_.MappedSegmentName();
    const std::uint32_t generation = writer_.GetGeneration();
    ASSERT_TRUE(ipcbuf_test::ShrinkObject(old, 0)) << old;
    try {
        GetParam().change(writer_);
        ADD_FAILURE() << "the change over a shrunk generation was made";
    } catch (const Zav::IpcBuffer::LostWriteError& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(old)) << error.what();
    }
    EXPECT_EQ(generation, writer_.GetGeneration()) << "a generation copied from zeros was published";
    EXPECT_EQ(old, writer_.MappedSegmentName());
    ASSERT_TRUE(writer_.Unlock());

    // Neither the reader that mapped the old generation nor one that opens
    // the buffer now gets block 1 as whole data of zeros (the opening may
    // refuse the shrunk segment at once: an error, no data).
    std::optional<MultiIPCBuffer> late;
    try {
        late.emplace(name_);
    } catch (const std::exception& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(old)) << error.what();
    }
    std::vector<MultiIPCBuffer*> readers = {&reader_};
    if (late)
        readers.push_back(&*late);
    for (MultiIPCBuffer* reader : readers) {
        SCOPED_TRACE(reader == &reader_ ? "the reader of the old generation" : "a reader opened afterwards");
        if (!reader->LockShared(1000)) {
            // The layout refused, or the segment refused as broken once the
            // reopen bound passed with its file still short (as still being
            // reopened when the lock's time-out ends first).
            EXPECT_TRUE(reader->ContentsLost() || reader->GetLockRefusal() == MultiIPCBuffer::LockRefusal::kBroken ||
                        reader->GetLockRefusal() == MultiIPCBuffer::LockRefusal::kReopening)
                << static_cast<int>(reader->GetLockRefusal());
            continue;
        }
        if (reader->GetBlockCount() > 1) {
            std::vector<unsigned char> block(reader->GetBlockSize(1), 0xEE);
            if (reader->ReadBlock(1, 0, block.data(), block.size())) {
                EXPECT_NE(std::vector<unsigned char>(block.size(), 0), block) << "zeros were read as whole data";
            } else {
                EXPECT_EQ(std::vector<unsigned char>(block.size(), 0xEE), block) << "a refused copy was handed over";
            }
        }
        reader->Unlock();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeOverAShrunkGeneration,
    ::testing::Values(ChangeCase{"AddBlock", [](MultiIPCBuffer& b) { b.AddBlock(4, 4096); }},
                      ChangeCase{"ResizeBlock", [](MultiIPCBuffer& b) { b.ResizeBlock(0, 8192, true); }},
                      ChangeCase{"RemoveBlock", [](MultiIPCBuffer& b) { b.RemoveBlock(2); }},
                      ChangeCase{"Resize", [](MultiIPCBuffer& b) { b.Resize(b.GetSize() + 4096); }}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- The handle's copies ---------------------------------------------------------

// Gives the writer's new buffer one table of one 8192-byte record of 0x5A
// bytes.
void FillTable(CIpcBuffer& writer)
{
    ASSERT_TRUE(writer.Lock());
    const int id = 1;
    const UINT size = 8192;
    EXPECT_EQ(1, writer.CreateTables(1, &id, &size, &size));
    const std::vector<unsigned char> record(size, 0x5A);
    EXPECT_EQ(1, writer.WriteRecord(1, 1, record.data(), size));
    writer.SetRecordCount(1, 1);
    writer.Unlock();
}

CString NewName() { return CString(zav_test::UniqueName("handle").c_str()); }

// A reader holding the shared lock meets the cut at its copies: each answers
// 0, leaves the caller's memory as it was and makes the buffer broken, with
// the segment named.
TEST(HandleCopyOverAShrunkSegment, AReadHandsNothingOverAndTellsTheBufferBroken)
{
    CIpcBuffer writer(NewName(), CIpcBuffer::kWriterMode);
    FillTable(writer);
    CIpcBuffer reader(writer.GetName(), 0);
    ASSERT_TRUE(reader.Lock());
    EXPECT_FALSE(reader.CopyBroken());
    const std::string segment = reader.MappedSegmentName();
    ASSERT_TRUE(ipcbuf_test::ShrinkObject(segment, 0)) << segment;
    const std::vector<unsigned char> untouched(8192, 0xEE);
    std::vector<unsigned char> area = untouched;
    EXPECT_EQ(CIpcBuffer::RecordCopy::NotWhole, reader.ReadRecord(1, 1, area.data(), 8192));
    EXPECT_EQ(untouched, area) << "the zeros of a refused record reached the caller";
    EXPECT_EQ(CIpcBuffer::RecordCopy::NotWhole, reader.ReadTable(1, area.data(), 8192));
    EXPECT_EQ(untouched, area) << "the zeros of a refused table reached the caller";
    EXPECT_TRUE(reader.CopyBroken());
    const std::string said(reader.DescribeBrokenObject().GetString());
    EXPECT_NE(std::string::npos, said.find(segment)) << said;
    reader.Unlock();
}

// The writer's copies under its hold answer their loss the same way.
TEST(HandleCopyOverAShrunkSegment, AWriteIsReportedLost)
{
    struct Case {
        const char* what;
        std::function<int(CIpcBuffer&)> write;
        int failed;
    };
    const std::vector<unsigned char> record(8192, 0x33);
    const Case cases[] = {
        {"WriteRecord", [&](CIpcBuffer& b) { return b.WriteRecord(1, 1, record.data(), 8192); }, 0},
        {"WriteRecordResize", [&](CIpcBuffer& b) { return b.WriteRecordResize(1, 1, record.data(), 8192); }, 0},
        {"WriteTable", [&](CIpcBuffer& b) { return b.WriteTable(1, record.data(), 8192); }, 0},
        {"WriteTableAt", [&](CIpcBuffer& b) { return b.WriteTableAt(1, 8, record.data(), 8); }, 0},
        {"ClearTables", [](CIpcBuffer& b) { return b.ClearTables(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CIpcBuffer writer(NewName(), CIpcBuffer::kWriterMode);
        FillTable(writer);
        ASSERT_TRUE(writer.Lock());
        const std::string segment = writer.MappedSegmentName();
        ASSERT_TRUE(ipcbuf_test::ShrinkObject(segment, 0)) << segment;
        EXPECT_EQ(c.failed, c.write(writer));
        EXPECT_TRUE(writer.CopyBroken());
        const std::string said(writer.DescribeBrokenObject().GetString());
        EXPECT_NE(std::string::npos, said.find(segment)) << said;
        writer.Unlock();
    }
}

}  // namespace
