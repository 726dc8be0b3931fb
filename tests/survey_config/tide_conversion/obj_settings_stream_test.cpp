// The object settings stream: version 5 written and read back, entries of
// unknown objects, the tide records embedded by versions 1 to 4, entries of
// later versions, empty streams and counts beyond the data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/mem_file.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/tide_conversion/tide_survey.h"

namespace {

using zav_test::Bytes;

// A stream built value by value, little-endian.
struct StreamBytes {
    Bytes bytes;
    // The width on the stream is the size of T, so callers name the type wherever a literal would
    // deduce another one: Put<std::uint8_t>(2) adds one byte, Put(2) would add four.
    template <class T>
    StreamBytes& Put(T value)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
        return *this;
    }
    StreamBytes& Fill(std::size_t count, std::uint8_t value)
    {
        bytes.insert(bytes.end(), count, value);
        return *this;
    }
    // Gives a new file on each call, positioned at 0. A stream without bytes skips the write and
    // yields a file of length 0, which stands for a missing version byte.
    std::unique_ptr<CMemFile> File() const
    {
        auto file = std::make_unique<CMemFile>();
        if (!bytes.empty()) {
            file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
        }
        file->SeekToBegin();
        return file;
    }
};

// The embedded tide record of versions 1 to 4: up to its paths.
void PutTide(StreamBytes& s, std::int32_t kind, std::int32_t integer, float real, std::int32_t firstId)
{
    // Eight values of 4 bytes and 1044 zeros make 1076 bytes. The last four values are the ids, of
    // which only the first is set.
    s.Put(kind).Put(integer).Put(real).Put<std::int32_t>(0);
    s.Put(firstId).Put<std::int32_t>(0).Put<std::int32_t>(0).Put<std::int32_t>(0);
    s.Fill(1044, 0);
}

// Streams are read into the lists of one survey, so every test first adds the objects its entries
// should reach. An entry is then checked in two places: the fields of the object found by its id,
// and the strategy in the model that the object's Tide[0] names.
class ObjSettingsStreamTest : public ::testing::Test {
protected:
    TideSurvey s;

    // Returns the reader's own result, 1 or 0. The file is dropped on return, so tests that check
    // the final position build the file themselves.
    int Read(const StreamBytes& stream, int withVersion = 1)
    {
        auto file = stream.File();
        return s.objects.ReadSettingsStream(*file, &s.nodes, &s.observations, &s.computations, &s.model,
                                            withVersion);
    }
};

// Each object's bytes from 8 on filled with a pattern of its own.
void Pattern(sObjDef& object, std::uint8_t seed)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(&object);
    // Bytes 0 to 11 keep what the caller set, the id among them, since the objects are looked up
    // by id afterwards. The value wraps at 256: seed 31 gives 31 + 84 = 115 at byte 12.
    for (std::size_t i = 12; i < sizeof object; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
}

// Tells which bytes of sObjDef the version 5 reader is expected to replace. The ranges are half
// open: byte 51 is kept, 52 to 223 are read, 224 to 239 are kept again. A change of the
// structure's layout has to be carried over to these numbers.
bool ReadByVersion5(std::size_t offset)
{
    return (offset >= 52 && offset < 224) || (offset >= 240 && offset < 308) || (offset >= 316 && offset < 332) ||
           offset >= 352;
}

// Writes two patterned objects, reads them over two objects with the same ids and other patterns,
// and then compares object 2 byte by byte, taking the expected value from the source or from the
// copy made before the read.
TEST_F(ObjSettingsStreamTest, Version5WrittenAndReadBack)
{
    CObjDefList written;
    for (int id : {1, 2}) {
        sObjDef object{};
        InitObjectDefinition(object);
        object.Id = id;
        Pattern(object, static_cast<std::uint8_t>(id * 31));
        written.AppendCopy(object);
    }
    CMemFile file;
    EXPECT_EQ(1, written.WriteSettingsStream(file));
    // Version byte, count, and 332 bytes for each of the two entries: 669 bytes.
    EXPECT_EQ(1u + 4u + 2u * (4u + 176u + 152u), file.GetLength());

    for (int id : {1, 2}) {
        sObjDef object{};
        object.Id = id;
        // The seeds differ by 100 from those of the written objects, so every patterned byte
        // differs between the two lists, and a byte copied or skipped wrongly shows up.
        Pattern(object, static_cast<std::uint8_t>(id * 31 + 100));
        s.objects.AppendCopy(object);
    }
    // A copy by value, because the read changes the object in place.
    const sObjDef before = *s.objects.Find(2);
    file.SeekToBegin();
    EXPECT_EQ(1, s.objects.ReadSettingsStream(file, &s.nodes, &s.observations, &s.computations, &s.model, 1));
    // The reader has to stop exactly at the end, with no byte of the last entry left over.
    EXPECT_EQ(file.GetLength(), file.GetPosition());
    const auto* after = reinterpret_cast<const std::uint8_t*>(s.objects.Find(2));
    const auto* source = reinterpret_cast<const std::uint8_t*>(written.Find(2));
    const auto* kept = reinterpret_cast<const std::uint8_t*>(&before);
    for (std::size_t i = 0; i < sizeof(sObjDef); ++i) {
        EXPECT_EQ(ReadByVersion5(i) ? source[i] : kept[i], after[i]) << "byte " << i;
    }
    EXPECT_EQ(0u, s.model.Strategies().GetCount());
    written.DeleteAll();
}

// Id 99 has no object. Its entry must still be consumed in full, or the entry of object 2 behind
// it would be read from the wrong offset.
TEST_F(ObjSettingsStreamTest, UnknownIdKeepsTheStreamAligned)
{
    s.Object(1);
    s.Object(2);
    StreamBytes stream;
    stream.Put<std::uint8_t>(2).Put<std::int32_t>(3);
    for (std::int32_t id : {1, 99, 2}) {
        // The 120 bytes repeat the id, so for object 2 the first integer of Group52 becomes
        // 0x02020202.
        stream.Put(id).Fill(120, static_cast<std::uint8_t>(id));
        PutTide(stream, -1, -1, 0.0f, 0);
        // Setting212, two more integers, 12 bytes and Value240; the next line adds Index and
        // Setting252. With the id, the 120 bytes and the tide record, an entry takes 1240 bytes.
        stream.Put<std::int32_t>(id * 10).Put<std::int32_t>(0).Put<std::int32_t>(0).Fill(12, 0).Put<double>(id);
        stream.Put<std::int32_t>(id).Put<std::int32_t>(id + 1);
    }
    EXPECT_EQ(1, Read(stream));
    EXPECT_EQ(10, s.objects.Find(1)->Setting212);
    EXPECT_EQ(20, s.objects.Find(2)->Setting212);
    EXPECT_EQ(2.0, s.objects.Find(2)->Value240);
    EXPECT_EQ(3, s.objects.Find(2)->Setting252);
    EXPECT_EQ(0x02020202, s.objects.Find(2)->Group52[0]);
    // The unknown entry does not add an object.
    EXPECT_EQ(2, s.objects.GetCount());
    // Disabled definitions share one strategy, the scratch entry's included.
    EXPECT_EQ(1u, s.model.Strategies().GetCount());
    EXPECT_EQ(s.objects.Find(1)->Tide[0], s.objects.Find(2)->Tide[0]);
}

// Both entries carry the same gauge record, so the conversion has to give both objects the same
// strategy id.
TEST_F(ObjSettingsStreamTest, Version2TideRecordsShareAStrategy)
{
    s.TideObservation(101);
    s.Object(2);
    StreamBytes stream;
    stream.Put<std::uint8_t>(2).Put<std::int32_t>(2);
    for (std::int32_t id : {1, 2}) {
        stream.Put(id).Fill(120, 0);
        PutTide(stream, 1, 4, 0.5f, 101);
        // If the reader took a wrong number of bytes around this gap, Index and Setting252 would
        // not come out as 11 and 12.
        stream.Put<std::int32_t>(7).Put<std::int32_t>(8).Put<std::int32_t>(9).Fill(12, 0xEE).Put<double>(1.0);
        stream.Put<std::int32_t>(11).Put<std::int32_t>(12);
    }
    EXPECT_EQ(1, Read(stream));
    const int strategyId = s.objects.Find(1)->Tide[0];
    // An id of 0 means that no strategy was made, and the lookup below needs a real one.
    ASSERT_GT(strategyId, 0);
    EXPECT_EQ(strategyId, s.objects.Find(2)->Tide[0]);
    // The cast gives null for a strategy of another class, so the next check covers the kind too.
    const auto* gauge = dynamic_cast<Zav::Tides::CTideStrategyGauge*>(StrategyOf(s.model, strategyId));
    ASSERT_NE(nullptr, gauge);
    EXPECT_EQ(4, gauge->settings().integer_setting);
    EXPECT_EQ(0.5f, gauge->settings().real_setting);
    // Only the first of the record's four ids is set, hence one source.
    EXPECT_EQ(1u, gauge->source_count());
    EXPECT_EQ(9, s.objects.Find(2)->Setting220);
    EXPECT_EQ(11, s.objects.Find(2)->Index);
    EXPECT_EQ(12, s.objects.Find(2)->Setting252);
}

// In version 4 three tide values (2.5, 3 and 5) come near the end of the entry, far behind the
// rest of the tide record. The strategy can only be complete if they are joined to it before the
// conversion.
TEST_F(ObjSettingsStreamTest, Version4CompletesTheTideRecordAfterTheEnvironment)
{
    s.Object(1);
    StreamBytes stream;
    stream.Put<std::uint8_t>(4).Put<std::int32_t>(1);
    stream.Put<std::int32_t>(1).Fill(120, 0);
    PutTide(stream, -3, 6, 1.25f, 0);
    stream.Put<std::int32_t>(7).Put<std::int32_t>(8).Put<std::int32_t>(9).Fill(12, 0).Put<double>(1.0);
    // 11 and 12 end a version 2 entry; what follows is read for version 4 here, with 15 landing in
    // Setting264.
    stream.Put<std::int32_t>(11).Put<std::int32_t>(12).Put<std::int32_t>(13).Put<std::int32_t>(14);
    stream.Put<std::int32_t>(15).Fill(40, 0).Fill(8, 0);
    stream.Put<std::int32_t>(16).Put<float>(1.5f).Put<std::uint8_t>(17).Put<float>(900.0f).Fill(20, 0);
    stream.Put<float>(2.5f).Put<std::int32_t>(3).Put<std::int32_t>(5).Fill(27, 0);
    stream.Put<std::uint8_t>(0xAB);  // past the stream
    auto file = stream.File();
    EXPECT_EQ(1, s.objects.ReadSettingsStream(*file, &s.nodes, &s.observations, &s.computations, &s.model, 1));
    // The extra byte stays unread; a reader that takes one byte too many would end at the file's
    // length.
    EXPECT_EQ(file->GetLength() - 1, file->GetPosition());
    const sObjDef* object = s.objects.Find(1);
    EXPECT_EQ(15, object->Setting264);
    EXPECT_EQ(16, object->Setting316);
    EXPECT_EQ(1.5f, object->Value320);
    // The stream holds one byte for this field, so only the low byte is compared.
    EXPECT_EQ(17, object->Setting324 & 0xFF);
    EXPECT_EQ(900.0f, object->Value328);
    const auto* computed = dynamic_cast<Zav::Tides::CTideStrategyComputed*>(StrategyOf(s.model, object->Tide[0]));
    ASSERT_NE(nullptr, computed);
    EXPECT_EQ(6, computed->settings().integer_setting);
    EXPECT_EQ(2.5f, computed->settings().second_real_setting);
    EXPECT_EQ(3, computed->settings().second_integer_setting);
    EXPECT_EQ(5, computed->settings().third_integer_setting);
}

// One survey serves all the cases: Setting212 is set to 4 once and has to survive each stream that
// carries nothing for it.
TEST_F(ObjSettingsStreamTest, LaterVersionsEmptyAndShortStreams)
{
    s.Object(1)->Setting212 = 4;
    s.Object(2);
    {
        // Version 6: the entries hold their ids only.
        StreamBytes stream;
        stream.Put<std::uint8_t>(6).Put<std::int32_t>(2).Put<std::int32_t>(1).Put<std::int32_t>(2);
        EXPECT_EQ(1, Read(stream));
        EXPECT_EQ(4, s.objects.Find(1)->Setting212);
    }
    {
        // Version 0 (no version byte): twelve bytes per entry, dropped.
        StreamBytes stream;
        // The first value is the count and the second the id, as no version byte is present.
        stream.Put<std::int32_t>(1).Put<std::int32_t>(1).Fill(12, 0x55);
        auto file = stream.File();
        EXPECT_EQ(1, s.objects.ReadSettingsStream(*file, &s.nodes, &s.observations, &s.computations, &s.model, 0));
        EXPECT_EQ(file->GetLength(), file->GetPosition());
        EXPECT_EQ(4, s.objects.Find(1)->Setting212);
    }
    // A count of zero or less ends the read with success after the version byte and the count, 5
    // bytes, and leaves the 40 bytes behind them alone.
    for (std::int32_t count : {0, -3}) {
        StreamBytes stream;
        stream.Put<std::uint8_t>(5).Put(count).Fill(40, 0x11);
        auto file = stream.File();
        EXPECT_EQ(1, s.objects.ReadSettingsStream(*file, &s.nodes, &s.observations, &s.computations, &s.model, 1));
        EXPECT_EQ(5u, file->GetPosition());
    }
    // Without even a version byte the read fails.
    EXPECT_EQ(0, Read(StreamBytes{}));
    EXPECT_EQ(0u, s.model.Strategies().GetCount());
}

// The count claims a million entries while two and a part of a third exist. The read has to fail
// at the end of the data, yet the entries completed before that stay applied.
TEST_F(ObjSettingsStreamTest, HugeCountWithTwoEntriesPresent)
{
    s.Object(1);
    s.Object(2);
    CObjDefList source;
    for (int id : {1, 2}) {
        sObjDef object{};
        InitObjectDefinition(object);
        object.Id = id;
        object.Setting212 = id * 100;
        source.AppendCopy(object);
    }
    CMemFile file;
    source.WriteSettingsStream(file);
    const std::int32_t huge = 1000000;
    // The count starts at offset 1, right behind the version byte.
    file.Seek(1, CFile::begin);
    file.Write(&huge, sizeof huge);
    // Half of a third entry.
    file.SeekToEnd();
    // A version 5 entry takes 332 bytes, so 100 cannot complete one.
    const std::uint8_t half[100] = {};
    file.Write(half, sizeof half);
    file.SeekToBegin();
    EXPECT_EQ(0, s.objects.ReadSettingsStream(file, &s.nodes, &s.observations, &s.computations, &s.model, 1));
    EXPECT_EQ(100, s.objects.Find(1)->Setting212);
    EXPECT_EQ(200, s.objects.Find(2)->Setting212);
    EXPECT_EQ(file.GetLength(), file.GetPosition());
    source.DeleteAll();
}

// Writes the fuzz seeds of the old object and height readers: a selector
// byte (0..5: a settings stream read with its version byte; 7..11: an old
// height block of id 24, 25, 28, 30, 31) and the bytes.
TEST(FuzzSeeds, DISABLED_WriteOldObjectSettingsSeeds)
{
    // The DISABLED_ prefix keeps the test out of normal runs; it runs only when disabled tests are
    // asked for. An output stream creates files but no folders, so old_object_settings must
    // already exist under the root.
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/old_object_settings";
    auto write = [&](const std::string& name, std::uint8_t selector, const Bytes& bytes) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.put(static_cast<char>(selector));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (std::uint8_t version : {1, 4}) {
        StreamBytes stream;
        stream.Put<std::uint8_t>(version).Put<std::int32_t>(2);
        for (std::int32_t id : {1, 2}) {
            stream.Put(id).Fill(120, 0);
            // Object 1 gets a gauge definition of observation 101, object 2 a file definition of
            // node 21.
            PutTide(stream, id == 1 ? 1 : -2, 4, 0.5f, id == 1 ? 101 : 21);
            stream.Put<std::int32_t>(7).Put<std::int32_t>(8).Put<std::int32_t>(9).Fill(12, 0).Put<double>(1.0);
            if (version == 4) {
                // The first 68 bytes cover five integers and the 40 and 8 bytes behind them, as in
                // the version 4 test above. A version 1 entry ends with the double before.
                stream.Fill(5 * 4 + 40 + 8, 0).Put<std::int32_t>(1).Put<float>(1.0f).Put<std::uint8_t>(1);
                stream.Put<float>(1000.0f).Fill(20, 0).Put<float>(1.0f).Put<std::int32_t>(2).Put<std::int32_t>(3);
                stream.Fill(27, 0);
            }
        }
        write("stream_v" + std::to_string(version) + ".bin", version, stream.bytes);
    }
    CObjDefList objects;
    for (int id : {1, 2}) {
        sObjDef object{};
        InitObjectDefinition(object);
        object.Id = id;
        objects.AppendCopy(object);
    }
    CMemFile file;
    objects.WriteSettingsStream(file);
    objects.DeleteAll();
    // FileBytes takes the whole content whatever the position, so no seek is needed after the
    // write.
    write("stream_v5.bin", 5, zav_test::FileBytes(file));

    zav_test::RecordBytes old(3456);
    old.Int32(0, 6).Int32(4, 77).Int32(8, 2).Int32(16, 16).Int32(24, 24).Double(32, 1.5);
    old.Int32(320, 1).Int32(324, 1).Int32(328, 1).Int32(336, 101).Text(352, "tides/a.txt").Int32(1408, 3);
    Bytes block30;
    // The seed starts at the block's head, without the count that precedes blocks in a template
    // file.
    const std::int32_t head[2] = {30, 3456};
    block30.insert(block30.end(), reinterpret_cast<const std::uint8_t*>(head),
                   reinterpret_cast<const std::uint8_t*>(head) + sizeof head);
    block30.insert(block30.end(), old.bytes().begin(), old.bytes().end());
    write("height_block30.bin", 10, block30);
    Bytes block24;
    const std::int32_t head24[2] = {24, 336};
    block24.insert(block24.end(), reinterpret_cast<const std::uint8_t*>(head24),
                   reinterpret_cast<const std::uint8_t*>(head24) + sizeof head24);
    // The first 336 bytes make one block 24 record; the id at 336 and the path fall outside it.
    block24.insert(block24.end(), old.bytes().begin(), old.bytes().begin() + 336);
    write("height_block24.bin", 7, block24);
}

} // namespace
