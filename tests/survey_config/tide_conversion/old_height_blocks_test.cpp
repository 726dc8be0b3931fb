// Old height blocks spread over the height list, the objects of their
// systems and, for block 30, the tide model: the record sizes of each block,
// the two object slots, the tide definition and its settings, objects not
// found, blocks of other ids and blocks cut short by the file's end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "survey_config/lists/anchor_def_list.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/tide_conversion/tide_survey.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::RecordBytes;

// Old height blocks are laid out by byte offset, converted, and checked in the height list, the
// object of the record's system and the tide model. SetUp ties system 6 to object 1, so a record
// of system 6 reaches that object and one of system 7 reaches none. Convert leaves the file at the
// block's head, because the converter reads the head itself. The table test builds a survey for
// each case, so that strategies and settings of one case cannot affect the next.
class OldHeightBlockTest : public ::testing::Test {
protected:
    TideSurvey s;
    CHeightDefList heights;
    // Points into the survey's list and is not owned here.
    sObjDef* object = nullptr;

    void SetUp() override
    {
        s.TideObservation(101, 6);  // system 6 is carried by object 1 through node 11
        object = s.objects.Find(1);
    }
    // Also called inside a test to empty the list between cases.
    void TearDown() override { heights.DeleteAll(); }

    // Converts the block built from `builder`, the file at the block head.
    int Convert(const BlockFileBuilder& builder, int blockId)
    {
        auto file = builder.MemFile();
        // Skips the 4-byte count, so the file stands at the block's head.
        file->Seek(4, CFile::begin);
        return heights.ConvertOldHeightBlock(*file, blockId, &s.objects, &s.observations, &s.nodes, &s.computations,
                                             &s.model);
    }
    // Walks from the head and returns a copy. The index counts from 0 and must be below the list's
    // count, which the tests assert first.
    sHeightDef HeightAt(int index) const
    {
        POSITION position = heights.GetHeadPosition();
        for (int i = 0; i < index; ++i) {
            heights.GetNextRecord(position);
        }
        return *heights.GetNextRecord(position);
    }
};

// An old record of block 30 for system `systemId` with a gauge definition
// of observation 101 and both object slots set.
RecordBytes Block30Record(int systemId)
{
    RecordBytes r(3456);
    // Offset 0 holds the system, 4 the setting, 16 and 24 the two slot values; their flags are at
    // 320 and 328. Offset 324 switches the tide on, 8 selects its kind and 336 starts the ids.
    r.Int32(0, systemId).Int32(4, 77).Int32(8, 2).Int32(12, 55).Int32(16, 16).Int32(20, 9).Int32(24, 24);
    r.Double(32, 1.5).Int32(320, 1).Int32(324, 1).Int32(328, 1).Int32(336, 101);
    r.Int32(1408, 33);
    return r;
}

TEST_F(OldHeightBlockTest, Block30RecordOfAFoundObject)
{
    // Starting from 8 makes the two resets below visible, as the record leaves offsets 1396 and
    // 1400 at 0.
    object->Setting212 = 8;
    object->Setting216 = 8;
    ASSERT_EQ(1, Convert(BlockFileBuilder().Block(30, Block30Record(6)), 30));
    ASSERT_EQ(1, heights.GetCount());
    const sHeightDef height = HeightAt(0);
    EXPECT_EQ(16, height.Size);
    EXPECT_EQ(1, height.Version);
    EXPECT_EQ(6, height.SystemId);
    EXPECT_EQ(77, height.Setting);
    // With both flags set, the value of offset 24 goes to the first slot and that of 16 to the
    // second.
    EXPECT_EQ(24, object->Group132[0]);
    EXPECT_EQ(16, object->Group132[1]);
    EXPECT_EQ(-1, object->Setting212);  // old 1396 is 0
    EXPECT_EQ(0, object->Setting216);   // old 1400 is 0
    EXPECT_EQ(33, object->Setting220);
    EXPECT_EQ(55, object->Setting224);
    ASSERT_GT(object->Tide[0], 0);
    const auto* gauge = dynamic_cast<Zav::Tides::CTideStrategyGauge*>(StrategyOf(s.model, object->Tide[0]));
    ASSERT_NE(nullptr, gauge);
    EXPECT_EQ(-1, gauge->settings().integer_setting);
    // Stored as a double in the old record and as a float in the settings; 1.5 is exact in both.
    EXPECT_EQ(1.5f, gauge->settings().real_setting);
    EXPECT_EQ(1u, gauge->source_count());
    EXPECT_NE(nullptr, s.model.Sources().FindObservationSource(101));
}

TEST_F(OldHeightBlockTest, SlotsSettingsAndTideKindsOfBlock30)
{
    struct Case {
        const char* name;
        std::int32_t flag328, flag320, tideOn, mode, on1396, on1400;
        std::int32_t slot132, slot136, setting212, setting216, kind;
    };
    // With only flag 320 set, the value 16 moves up into the first slot and the second becomes 0.
    // A set 1396 keeps Setting212 at 8, a cleared one gives -1; a set 1400 takes 44 from offset
    // 1404, a cleared one gives 0. Mode 1 makes a file strategy (-2). The tide switched off, or
    // mode 3, makes a disabled one (-1).
    const Case cases[] = {
        {"only 320", 0, 1, 1, 1, 1, 1, 16, 0, 8, 44, -2},
        {"only 328", 1, 0, 0, 2, 0, 1, 24, 0, -1, 44, -1},
        {"neither, other mode", 0, 0, 1, 3, 1, 0, 0, 0, 8, 0, -1},
    };
    for (const Case& c : cases) {
        TideSurvey survey;
        survey.TideObservation(101, 6);
        survey.Node(21, 1);
        sObjDef* target = survey.objects.Find(1);
        // Neither slot may keep the 5: even a slot without a flag is written, with 0.
        target->Group132[0] = 5;
        target->Group132[1] = 5;
        target->Setting212 = 8;
        RecordBytes r = Block30Record(6);
        r.Int32(328, c.flag328).Int32(320, c.flag320).Int32(324, c.tideOn).Int32(8, c.mode);
        // Replaces the observation id with node 21, since a file definition names nodes.
        r.Int32(1396, c.on1396).Int32(1400, c.on1400).Int32(1404, 44).Int32(336, 21).Text(352, "tides/a.txt");
        auto file = BlockFileBuilder().Block(30, r).MemFile();
        file->Seek(4, CFile::begin);
        CHeightDefList list;
        ASSERT_EQ(1, list.ConvertOldHeightBlock(*file, 30, &survey.objects, &survey.observations, &survey.nodes,
                                                &survey.computations, &survey.model))
            << c.name;
        list.DeleteAll();
        EXPECT_EQ(c.slot132, target->Group132[0]) << c.name;
        EXPECT_EQ(c.slot136, target->Group132[1]) << c.name;
        EXPECT_EQ(c.setting212, target->Setting212) << c.name;
        EXPECT_EQ(c.setting216, target->Setting216) << c.name;
        const auto* strategy = StrategyOf(survey.model, target->Tide[0]);
        ASSERT_NE(nullptr, strategy) << c.name;
        EXPECT_EQ(c.kind, strategy->kind()) << c.name;
        if (c.kind == -2) {
            const auto* source = survey.model.Sources().FindFileSource(21);
            ASSERT_NE(nullptr, source);
            EXPECT_EQ("tides/a.txt", source->get_file_path());
        }
    }
}

// No object belongs to system 7, so the height record is still added but the slot keeps its 3 and
// no strategy is made.
TEST_F(OldHeightBlockTest, ObjectNotFoundGivesTheHeightRecordOnly)
{
    object->Group132[0] = 3;
    ASSERT_EQ(1, Convert(BlockFileBuilder().Block(30, Block30Record(7)), 30));
    EXPECT_EQ(1, heights.GetCount());
    EXPECT_EQ(7, HeightAt(0).SystemId);
    EXPECT_EQ(3, object->Group132[0]);
    EXPECT_EQ(0u, s.model.Strategies().GetCount());
}

// Two records per block prove the record size: the second starts one size further on, so with a
// wrong size its system 7 and setting 2 would not be found.
TEST_F(OldHeightBlockTest, RecordSizesOfTheOlderBlocks)
{
    struct Case {
        int block;
        std::size_t size;
    };
    for (const Case c : {Case{24, 336}, Case{25, 400}, Case{28, 2368}}) {
        // Empties the list, or the count of 2 would only hold for the first block.
        TearDown();
        RecordBytes a(c.size);
        a.Int32(0, 6).Int32(4, 1).Int32(24, 24).Int32(328, 1);
        RecordBytes b(c.size);
        b.Int32(0, 7).Int32(4, 2);
        Bytes data = a.bytes();
        data.insert(data.end(), b.bytes().begin(), b.bytes().end());
        ASSERT_EQ(1, Convert(BlockFileBuilder().Block(c.block, data), c.block)) << c.block;
        ASSERT_EQ(2, heights.GetCount()) << c.block;
        EXPECT_EQ(7, HeightAt(1).SystemId) << c.block;
        EXPECT_EQ(2, HeightAt(1).Setting) << c.block;
        EXPECT_EQ(24, object->Group132[0]) << c.block;
        EXPECT_EQ(0, object->Tide[0]) << c.block;  // no tide before block 30
    }
    EXPECT_EQ(0u, s.model.Strategies().GetCount());
}

TEST_F(OldHeightBlockTest, Block31IsAppendedAsRead)
{
    RecordBytes r(32);
    // Two new records of 16 bytes each: size, version, system and setting. The second is for
    // system 6, yet object 1 stays untouched, as this block carries height records only.
    r.Int32(0, 16).Int32(4, 1).Int32(8, 5).Int32(12, 3).Int32(16, 16).Int32(20, 2).Int32(24, 6).Int32(28, 4);
    ASSERT_EQ(1, Convert(BlockFileBuilder().Block(31, r), 31));
    ASSERT_EQ(2, heights.GetCount());
    EXPECT_EQ(5, HeightAt(0).SystemId);
    EXPECT_EQ(3, HeightAt(0).Setting);
    EXPECT_EQ(2, HeightAt(1).Version);
    EXPECT_EQ(0, object->Group132[0]);
}

TEST_F(OldHeightBlockTest, OtherBlocksAndBadSizes)
{
    {
        auto file = BlockFileBuilder().Block(26, Block30Record(6)).MemFile();
        file->Seek(4, CFile::begin);
        EXPECT_EQ(0, heights.ConvertOldHeightBlock(*file, 26, &s.objects, &s.observations, &s.nodes,
                                                   &s.computations, &s.model));
        // An id the converter does not handle leaves the file at the block's head.
        EXPECT_EQ(4u, file->GetPosition());  // nothing read
    }
    // A negative size, like the empty block below, counts as a block without records: success, and
    // nothing added.
    EXPECT_EQ(1, Convert(BlockFileBuilder().BlockWithSize(24, -336, RecordBytes(336)), 24));
    EXPECT_EQ(1, Convert(BlockFileBuilder().Block(30, Bytes{}), 30));
    EXPECT_EQ(0, heights.GetCount());

    // Three records claimed, one and a half present: the whole one stays.
    Bytes data = Block30Record(6).bytes();
    // 4456 bytes stand against the 10368 the head claims, so the second record breaks off.
    data.resize(data.size() + 1000, 0);
    EXPECT_EQ(0, Convert(BlockFileBuilder().BlockWithSize(30, 3 * 3456, data), 30));
    EXPECT_EQ(1, heights.GetCount());

    // A head cut short.
    EXPECT_EQ(0, Convert(BlockFileBuilder().Raw(Bytes{30, 0, 0}), 30));
}

} // namespace
