// The stored forms of the computation list: every file layout version with
// its converted usage records, the unit upgrade of version 5, refused and
// unknown usages, a file cut short, and the shared-memory table pairs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/mem_file.h"
#include "survey_config/types/observation_type_properties.h"
#include "survey_config/units/quantity_types.h"
#include "tests/survey_config/computations/computation_fixture.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

// Little-endian bytes of a stored list.
struct Bytes {
    std::vector<unsigned char> data;
    // Appends the value's bytes as they lie in memory, so the argument's type sets the field
    // width. Callers therefore spell out std::int32_t{..} or std::uint8_t{..}; a plain literal of
    // another type would shift everything after it.
    template <class T>
    Bytes& Put(const T& value)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        data.insert(data.end(), p, p + sizeof value);
        return *this;
    }
    Bytes& Zeros(std::size_t n)
    {
        data.insert(data.end(), n, 0);
        return *this;
    }
    // Stores the first size bytes of a setup: 168 in the version 0 and 1 layouts here, 176 from
    // version 2 on, and fewer to end a file inside a setup. The size must not exceed
    // sizeof(sAdjustSetup).
    Bytes& Setup(int id, std::size_t size)
    {
        sAdjustSetup setup{};
        setup.Init(id, "stored");
        const auto* p = reinterpret_cast<const unsigned char*>(&setup);
        data.insert(data.end(), p, p + size);
        return *this;
    }
};

// Reads the bytes as a file; the result of Read.
bool ReadList(CAdjDefList& list, const Bytes& bytes, ComputationSurvey* s, bool readVersion = true)
{
    // CMemFile works on the buffer it is given and wants it writable, so it gets a copy that is
    // declared first and outlives it.
    std::vector<unsigned char> copy = bytes.data;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    // Without a survey both lists are null, and Read then has nothing to look observation ids up
    // in.
    return list.Read(file, s != nullptr ? &s->nodes : nullptr, s != nullptr ? &s->observations : nullptr,
                     readVersion);
}

std::vector<unsigned char> WriteList(CAdjDefList& list)
{
    CMemFile file;
    list.Write(file);
    // The length has to be taken before Detach, which hands the buffer over and leaves the file
    // empty. The buffer then belongs to this function, which copies it and frees it.
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* raw = file.Detach();
    std::vector<unsigned char> bytes(raw, raw + length);
    std::free(raw);
    return bytes;
}

// A 48-byte usage of versions 0..2.
Bytes& OldUsage(Bytes& b, int observationId, std::uint32_t timeOut)
{
    // Eleven fields make the 48 bytes: the time-out is a whole number at offset 24, the float 0.25
    // is at 32 and the observation id at 36.
    return b.Put(std::int32_t{0}).Put(std::int32_t{1}).Put(1.0f).Put(std::int32_t{0}).Put(5.0f).Put(std::int32_t{1})
        .Put(timeOut).Zeros(4).Put(0.25f).Put(observationId).Zeros(8);
}

// An 80-byte usage of version 3.
Bytes& Version3Usage(Bytes& b, int observationId, float timeOut)
{
    // This part fills bytes 0 to 55, with the observation id at offset 32 and the time-out, here a
    // float, at 52.
    b.Put(std::int32_t{0}).Put(std::int32_t{0}).Put(2.0f).Put(std::int32_t{1}).Put(3.0f).Put(std::int32_t{0})
        .Put(std::uint32_t{0x41}).Put(0.5f).Put(observationId).Zeros(16).Put(timeOut);
    // Bytes 56 to 79. The last two floats have fractions on purpose: they are read back as whole
    // numbers, which shows the direction of rounding.
    b.Put(std::uint8_t{1}).Zeros(7).Put(7.5f).Put(std::uint8_t{0}).Zeros(3).Put(12.9f).Put(-3.7f);
    return b;
}

// Gives each test a small survey and an empty list. The three observations share node 11, so a
// usage that finds its observation can also be checked for its node.
class ComputationStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.Node(11, 1);
        s.Observation(100, 1, 5, 11);  // a Range
        // The one observation created with an explicit unit, feet; the version 5 upgrade is
        // checked on it.
        s.Observation(101, 32, 5, 11, 0, kQuantityFeet);
        s.Observation(102, 30, 5, 11);
    }
    ComputationSurvey s;
    CAdjDefList list;
};

// The two setups differ in their id alone, so the differing priorities and classes expected below
// come from the read and not from the bytes.
TEST_F(ComputationStorage, Version1RanksAfterNormalising)
{
    Bytes b;
    b.Put(std::uint8_t{1}).Put(std::int32_t{2});
    b.Setup(1, 168).Put(std::int32_t{0}).Setup(2, 168).Put(std::int32_t{0});
    ASSERT_TRUE(ReadList(list, b, &s));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetPriority(), 0);
    EXPECT_EQ(list.GetAt(0)->GetPriorityClass(), 0);
    EXPECT_EQ(list.GetAt(1)->GetPriority(), -1);
    EXPECT_EQ(list.GetAt(1)->GetPriorityClass(), 1);
    // The list reports the current version after the read, not the 1 it was read from.
    EXPECT_EQ(list.GetVersion(), 6);
}

TEST_F(ComputationStorage, Version0WithoutVersionByte)
{
    Bytes b;
    // The file starts directly with the count. This layout has 148 more bytes between the setup
    // and its usage count, which the version 1 file above does not have.
    b.Put(std::int32_t{1}).Setup(3, 168).Zeros(4 + 144).Put(std::int32_t{1});
    OldUsage(b, 100, 9);
    ASSERT_TRUE(ReadList(list, b, &s, false));
    ASSERT_EQ(list.GetCount(), 1);
    const sAdjustObs* usage = list.GetAt(0)->FindUsage(100);
    ASSERT_NE(usage, nullptr);
    // The stored whole number 9 becomes the float 9.0.
    EXPECT_EQ(usage->Record.TimeOut, 9.0f);
    EXPECT_EQ(usage->Record.AprioriSd, 0.25f);
    EXPECT_EQ(usage->Record.Flags, 0x3u);  // 0x1 and 0x2 set, 0x4 cleared
    // None of the stored fields holds 0x20; the conversion supplies it.
    EXPECT_EQ(usage->Record.KindMode, 0x20u);
    // The stored usage has zeros after its observation id and names no node, so the node is found
    // through observation 100.
    EXPECT_EQ(usage->FromNode, s.nodes.Find(11));
}

// A stored time-out of zero depends on the version: version 3 replaces it with the default for the
// observation's type, here 1, while version 2 keeps it as 0.
TEST_F(ComputationStorage, OldTimeOutsOfZero)
{
    Bytes v3;
    v3.Put(std::uint8_t{3}).Put(std::int32_t{1}).Setup(1, 176).Put(std::int32_t{1});
    Version3Usage(v3, 100, 0.0f);
    ASSERT_TRUE(ReadList(list, v3, &s));
    const sAdjustObs* usage = list.GetAt(0)->FindUsage(100);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->Record.TimeOut, GetDefaultTimeout(1));
    EXPECT_EQ(usage->Record.Factor1, 2.0f);
    EXPECT_EQ(usage->Record.Factor2, 3.0f);
    EXPECT_EQ(usage->Record.Flags, 0x14u);  // 0x4 and 0x10
    EXPECT_EQ(usage->Record.KindMode, 0x41u);
    EXPECT_EQ(usage->Record.Scaled2, 7.5f);
    // Converted by dropping the fraction: 12.9 gives 12, and -3.7 gives -3 where rounding down
    // would give -4.
    EXPECT_EQ(usage->Record.Setting60, 12);
    EXPECT_EQ(usage->Record.Setting64, -3);

    CAdjDefList v2list;
    Bytes v2;
    v2.Put(std::uint8_t{2}).Put(std::int32_t{1}).Setup(1, 176).Put(std::int32_t{1});
    OldUsage(v2, 100, 0);
    ASSERT_TRUE(ReadList(v2list, v2, &s));
    EXPECT_EQ(v2list.GetAt(0)->FindUsage(100)->Record.TimeOut, 0.0f);
}

// Of the stored ids 100, 999 and 100, one usage remains: 999 is not in the survey and the second
// 100 repeats the first. Dropping usages does not make the read fail, not even when there are no
// lists and every usage goes.
TEST_F(ComputationStorage, UnknownAndDuplicateObservations)
{
    Bytes b;
    b.Put(std::uint8_t{6}).Put(std::int32_t{1}).Setup(1, 176).Put(std::int32_t{3});
    for (const int id : {100, 999, 100}) {
        sAdjustObs usage;
        usage.Init();
        usage.Record.ObservationId = id;
        b.Put(usage.Record);
    }
    ASSERT_TRUE(ReadList(list, b, &s));
    EXPECT_EQ(list.GetAt(0)->GetUsageCount(), 1);
    CAdjDefList bare;
    ASSERT_TRUE(ReadList(bare, b, nullptr));
    ASSERT_EQ(bare.GetCount(), 1);
    EXPECT_EQ(bare.GetAt(0)->GetUsageCount(), 0);
}

TEST_F(ComputationStorage, Version5ConvertsPositionUnits)
{
    const double factor = GetQuantityConversionFactor(kQuantitySurveyUnit, kQuantityFeet);
    // With a factor of 1 the two versions would give equal numbers and the test could not tell
    // them apart.
    ASSERT_NE(factor, 1.0);
    // The same bytes are read under both version numbers, so a difference in the result comes from
    // the upgrade alone.
    for (const std::uint8_t version : {std::uint8_t{5}, std::uint8_t{6}}) {
        Bytes b;
        b.Put(version).Put(std::int32_t{1}).Setup(1, 176).Put(std::int32_t{2});
        for (const int id : {101, 100}) {
            sAdjustObs usage;
            usage.Init();
            usage.Record.ObservationId = id;
            usage.Record.AprioriSd = 2.0f;
            usage.Record.Scaled1 = 3.0f;
            usage.Record.Scaled2 = 4.0f;
            b.Put(usage.Record);
        }
        CAdjDefList read;
        ASSERT_TRUE(ReadList(read, b, &s));
        const sAdjustObsRecord& height = read.GetAt(0)->FindUsage(101)->Record;
        // Version 5 values are multiplied by the factor, so a stored 2.0 becomes 2.0 * factor;
        // version 6 values are taken as stored.
        const double want = version == 5 ? factor : 1.0;
        EXPECT_FLOAT_EQ(height.AprioriSd, static_cast<float>(2.0 * want)) << int{version};
        EXPECT_FLOAT_EQ(height.Scaled1, static_cast<float>(3.0 * want));
        EXPECT_FLOAT_EQ(height.Scaled2, static_cast<float>(4.0 * want));
        EXPECT_EQ(read.GetAt(0)->FindUsage(100)->Record.AprioriSd, 2.0f);  // a Range is no position unit
    }
}

TEST_F(ComputationStorage, WriteReadWriteGivesTheSameBytes)
{
    auto def = s.Computation(4);
    // Both usages go to the first computation. The second computation has none, which covers an
    // empty usage list in the file.
    ComputationSurvey::Use(*def, s.observations.Find(100), s.nodes, 0, 7.0f);
    ComputationSurvey::Use(*def, s.observations.Find(102), s.nodes, 1);
    list.Append(def.release());
    list.Append(new CAdjustDef(5, "second"));
    // As a list read before: the setups repaired and the ranks in order.
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        list.GetNextDef(p)->Setup().Validate();
    }
    // Reading ranks the computations too, so an unranked list could differ from its own copy in
    // the second write.
    list.NormalisePriorities();
    const std::vector<unsigned char> first = WriteList(list);
    // Version byte, count, then for each computation a setup and a usage count, plus two usages: 1
    // + 4 + 360 + 160 = 525 bytes.
    ASSERT_EQ(first.size(), 1u + 4u + 2u * (176u + 4u) + 2u * 80u);
    EXPECT_EQ(first[0], 6);
    std::int32_t nodeId = -1;
    // Skips the version, the count, the first setup and its usage count, then 36 bytes into the
    // first usage record. Starting from -1 shows that the 0 was really read.
    std::memcpy(&nodeId, first.data() + 1 + 4 + 176 + 4 + 36, sizeof nodeId);
    EXPECT_EQ(nodeId, 0);  // files carry no node ids
    CAdjDefList again;
    ASSERT_TRUE(ReadList(again, Bytes{first}, &s));
    const std::vector<unsigned char> second = WriteList(again);
    ASSERT_EQ(second.size(), first.size());
    // Compared byte by byte so that a failure names the first offset that differs.
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(second[i], first[i]) << i;
    }
    EXPECT_EQ(again.Compare(list), 0);
}

// The count promises a million computations, but the third setup ends after 100 of its 176 bytes.
// Read reports failure and the two complete computations stay in the list. A negative count is no
// failure and gives an empty list.
TEST_F(ComputationStorage, HugeCountInAShortFileStops)
{
    Bytes b;
    b.Put(std::uint8_t{6}).Put(std::int32_t{1000000});
    b.Setup(1, 176).Put(std::int32_t{0}).Setup(2, 176).Put(std::int32_t{0});
    b.Setup(3, 100);  // cut short
    EXPECT_FALSE(ReadList(list, b, &s));
    EXPECT_EQ(list.GetCount(), 2);
    CAdjDefList negative;
    Bytes n;
    n.Put(std::uint8_t{6}).Put(std::int32_t{-5});
    EXPECT_TRUE(ReadList(negative, n, &s));
    EXPECT_TRUE(negative.IsEmpty());
}

TEST_F(ComputationStorage, ReferencesToIdsAndBack)
{
    auto def = s.Computation(4);
    ComputationSurvey::Use(*def, s.observations.Find(100), s.nodes, 0);
    ComputationSurvey::Use(*def, s.observations.Find(102), s.nodes, 0);
    list.Append(def.release());
    // Refused with these arguments; the call with both set to true does the replacement.
    EXPECT_FALSE(list.ReplaceReferencesByIds(true, false));
    ASSERT_TRUE(list.ReplaceReferencesByIds(true, true));
    CAdjustDef* read = list.GetAt(0);
    POSITION p = read->GetFirstUsagePosition();
    const sAdjustObs* first = read->GetNextUsage(p);
    EXPECT_EQ(first->Observation, nullptr);
    EXPECT_EQ(first->Record.ObservationId, 100);
    // In memory the node id is filled in, unlike in a written file, where it is 0.
    EXPECT_EQ(first->Record.FromNodeId, 11);
    s.observations.Find(102)->Id = 202;  // no longer there
    // Refused without a node list. The usages keep their ids, so the complete call that follows
    // still succeeds.
    EXPECT_FALSE(list.ResolveIds(nullptr, &s.observations));
    ASSERT_TRUE(list.ResolveIds(&s.nodes, &s.observations));
    // The usage of 102 was dropped because no observation has that id any more; resolving still
    // reports success.
    ASSERT_EQ(read->GetUsageCount(), 1);
    EXPECT_EQ(read->FindUsage(100)->FromNode, s.nodes.Find(11));
    read->FindUsage(100)->FromNode = nullptr;
    ASSERT_TRUE(list.ResolveReferences(&s.nodes, &s.observations));
    EXPECT_EQ(read->FindUsage(100)->FromNode, s.nodes.Find(11));
}

// ---- Shared memory -------------------------------------------------------------

class ComputationTables : public ComputationStorage {
protected:
    ComputationTables() : name_(zav_test::ShortBufferName()), writer_(name_) {}
    // Reads the pairs from table number first on, under the reader's lock, and returns how many
    // computations the list then holds, or -1 if the lock was not obtained.
    int Tables(CAdjDefList& out, int first)
    {
        CIpcBuffer reader(CString(name_.c_str()), 0);
        if (!reader.Lock()) {
            return -1;
        }
        // EXPECT rather than ASSERT: an ASSERT cannot be used in a function that returns a value,
        // and leaving here would skip the Unlock.
        EXPECT_TRUE(out.ReadFromSharedMemory(reader, first, &s.observations, &s.nodes));
        reader.Unlock();
        return static_cast<int>(out.GetCount());
    }
    // Must stay declared before writer_, which is constructed from it.
    std::string name_;
    Zav::tools::TableWriter writer_;
};

TEST_F(ComputationTables, PairsFromTheFirstTable)
{
    // Twenty filler tables, so that the first pair starts at table 21. With nothing behind them
    // the read succeeds and gives no computations.
    for (int t = 1; t <= 20; ++t) {
        writer_.AddTable(t, 1, 8);
    }
    CAdjDefList none;
    EXPECT_EQ(Tables(none, 21), 0);
    sAdjustSetup setup{};
    setup.Init(9, "from tables");
    writer_.WriteRecord(writer_.AddTable(16, 1, 176), 1, &setup, 176);
    const int usages = writer_.AddTable(18, 3, 80);
    sAdjustObs usage;
    usage.Init();
    usage.Record.ObservationId = 100;
    usage.Record.FromNodeId = 11;
    writer_.WriteRecord(usages, 1, &usage.Record, 80);
    writer_.WriteRecord(usages, 2, &usage.Record, 80);  // a duplicate
    // Record 1 gives the one usage, record 2 repeats it, slot 3 was not written, and records 4 to
    // 7 have no slot at all. The read must still succeed.
    writer_.SetRecordCount(usages, 7);                 // more than its slots
    CAdjDefList one;
    ASSERT_EQ(Tables(one, 21), 1);
    EXPECT_EQ(one.GetAt(0)->GetId(), 9);
    ASSERT_EQ(one.GetAt(0)->GetUsageCount(), 1);
    EXPECT_EQ(one.GetAt(0)->FindUsage(100)->FromNode, s.nodes.Find(11));
    // Now 23 tables: the three from 21 on make one whole pair, and the setup left without a usage
    // table is ignored.
    writer_.AddTable(16, 1, 176);  // an odd last table
    CAdjDefList stillOne;
    EXPECT_EQ(Tables(stillOne, 21), 1);
    EXPECT_EQ(stillOne.GetVersion(), 6);
}

TEST_F(ComputationTables, WrittenTablesReadBack)
{
    auto def = s.Computation(4);
    ComputationSurvey::Use(*def, s.observations.Find(100), s.nodes, 0, 7.0f);
    list.Append(def.release());
    list.Append(new CAdjustDef(5, "without usages"));
    // The writer stays open while the tables are read: the tables it made
    // live as long as someone holds them.
    CIpcBuffer writer(CString(name_.c_str()), CIpcBuffer::kWriterMode);
    ASSERT_TRUE(writer.Lock());
    EXPECT_TRUE(list.WriteToSharedMemory(writer));
    // The lock has to be given up before Tables takes its own on the same buffer.
    writer.Unlock();
    CAdjDefList back;
    // This buffer has no filler tables, so the pairs start at table 1. The computation without
    // usages comes back as well.
    ASSERT_EQ(Tables(back, 1), 2);
    EXPECT_EQ(back.Compare(list), 0);
    EXPECT_EQ(back.GetAt(0)->FindUsage(100)->FromNode, s.nodes.Find(11));
}

// ---- Seeds of the stored_computations fuzz target ------------------------------
// Run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The usages name
// the fuzz target's observations 1..6.

void WriteSeed(const std::string& folder, const std::string& name, const std::vector<unsigned char>& bytes)
{
    // Binary mode keeps bytes that look like line ends unchanged. The stream creates no folders,
    // so the folder must exist.
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One computation with a usage per id, in the record layout that versions 5 and 6 share.
Bytes CurrentUsages(std::uint8_t version, std::initializer_list<int> ids)
{
    Bytes b;
    b.Put(version).Put(std::int32_t{1}).Setup(1, 176).Put(static_cast<std::int32_t>(ids.size()));
    for (const int id : ids) {
        sAdjustObs usage;
        usage.Init();
        usage.Record.ObservationId = id;
        usage.Record.TimeOut = 6.0f;
        usage.Record.AprioriSd = 0.5f;
        b.Put(usage.Record);
    }
    return b;
}

TEST(FuzzSeeds, DISABLED_WriteStoredComputationSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    // Checked first, because building a std::string from a null pointer is undefined.
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/stored_computations";

    // The repeated 1 puts a duplicate usage into the corpus.
    WriteSeed(folder, "v6_usages.bin", CurrentUsages(6, {1, 2, 5, 6, 1}).data);
    WriteSeed(folder, "v5_height.bin", CurrentUsages(5, {3, 4, 2}).data);
    Bytes v3;
    v3.Put(std::uint8_t{3}).Put(std::int32_t{1}).Setup(2, 176).Put(std::int32_t{2});
    // A zero and a non-zero time-out, so that both ways of treating it in version 3 are covered.
    Version3Usage(v3, 1, 0.0f);
    Version3Usage(v3, 3, 4.0f);
    WriteSeed(folder, "v3_usages.bin", v3.data);
    Bytes v2;
    v2.Put(std::uint8_t{2}).Put(std::int32_t{1}).Setup(3, 176).Put(std::int32_t{2});
    OldUsage(v2, 2, 0);
    // 9 lies outside the target's observations and stands for an unknown one.
    OldUsage(v2, 9, 4);
    WriteSeed(folder, "v2_usages.bin", v2.data);
    Bytes v1;
    v1.Put(std::uint8_t{1}).Put(std::int32_t{2}).Setup(1, 168).Put(std::int32_t{0}).Setup(2, 168);
    v1.Put(std::int32_t{1});
    OldUsage(v1, 4, 12);
    WriteSeed(folder, "v1_two.bin", v1.data);
    Bytes v0;
    v0.Put(std::int32_t{1}).Setup(3, 168).Zeros(4 + 144).Put(std::int32_t{1});
    OldUsage(v0, 1, 9);
    WriteSeed(folder, "v0_no_version.bin", v0.data);
    Bytes cut;
    // A huge count, one complete computation, then a setup that ends after 90 of its 176 bytes.
    cut.Put(std::uint8_t{6}).Put(std::int32_t{1000000}).Setup(1, 176).Put(std::int32_t{0}).Setup(2, 90);
    WriteSeed(folder, "cut_short.bin", cut.data);
}

} // namespace
