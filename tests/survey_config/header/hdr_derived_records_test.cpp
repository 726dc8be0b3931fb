// Tests of the derived header records: the survey summary, the object and
// gun array counters, the correction records, and the object definitions
// built from the object-like records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/types/height_models.h"
#include "tests/survey_config/header/hdr_upgrade_support.h"

namespace {

using zav_test::Bytes;
using zav_test::OwnedHdrList;
using zav_test::RecordBytes;

// Meant for ids with a fixed size. A data record id has none, and a negative size would become a
// huge length in the cast.
RecordBytes Record(int id) { return RecordBytes(static_cast<std::size_t>(GetHdrRecordSize(id))); }

void Add(CHdrList& list, int id, const RecordBytes& record)
{
    list.AddRecord(id, static_cast<int>(record.bytes().size()), record.bytes().data(), -1);
}

// A missing record gives -12345, which fails the comparison with a recognisable value instead of
// dereferencing null. The record number n counts from 1.
int Field(const CHdrList& list, int id, int n, std::size_t offset)
{
    const sHdrEntry* entry = list.FindEntry(id, n);
    return entry == nullptr ? -12345 : Zav::hdr::I32(*entry, offset);
}

// Owns its entries: the destructor deletes each one as an sObjDef, so only objects made with new
// may be added. The base list stores untyped pointers, which is why the cast must come before the
// delete. At needs an index inside the list, so tests assert the count first.
class OwnedObjDefs : public CPtrList {
public:
    ~OwnedObjDefs() override
    {
        while (!IsEmpty()) {
            delete static_cast<sObjDef*>(RemoveHead());
        }
    }
    const sObjDef& At(int index) const { return *static_cast<const sObjDef*>(GetAt(FindIndex(index))); }
};

TEST(HdrDerivedRecords, SummaryIsCreatedOnceAndThenUpdated)
{
    OwnedHdrList list;
    Add(list, 166, Record(166).Int32(40, 9));
    Add(list, 267, Record(267).Int32(40, 10));
    Add(list, 201, Record(201).Int32(28, 10));
    Add(list, 201, Record(201).Int32(28, 100));
    Add(list, 204, Record(204));
    Add(list, 13, Record(13));
    list.UpdateSummary();
    ASSERT_EQ(list.CountRecords(24), 1);
    EXPECT_EQ(Field(list, 24, 1, 0), 1);
    EXPECT_EQ(Field(list, 24, 1, 4), 1);
    EXPECT_EQ(Field(list, 24, 1, 8), 2);
    EXPECT_EQ(Field(list, 24, 1, 12), 1);
    EXPECT_EQ(Field(list, 24, 1, 16), 1);
    EXPECT_EQ(Field(list, 24, 1, 20), 0);
    EXPECT_EQ(Field(list, 24, 1, 24), 0);

    // An existing summary keeps fields 16 and 24.
    std::int32_t kept[2] = {5, 6};
    // Writes into the list's own record. The values 5 and 6 differ from the 1 and 0 of a fresh
    // summary, so a recalculation of either field would show. Field 0 is still recounted, from 1
    // to 2 with the second 166 record.
    auto* data = static_cast<std::uint8_t*>(list.FindRecord(24, 1));
    std::memcpy(data + 16, &kept[0], 4);
    std::memcpy(data + 24, &kept[1], 4);
    Add(list, 166, Record(166).Int32(40, 3));
    list.UpdateSummary();
    ASSERT_EQ(list.CountRecords(24), 1);
    EXPECT_EQ(Field(list, 24, 1, 0), 2);
    EXPECT_EQ(Field(list, 24, 1, 16), 5);
    EXPECT_EQ(Field(list, 24, 1, 24), 6);
}

TEST(HdrDerivedRecords, SurveyUnitCodeFromTheFactor)
{
    struct Case {
        const char* name;
        bool withUnit;
        double factor;
        int code;
    };
    // The factor at offset 40 of record 153 is metres per unit. A missing record and a factor of
    // 1.0 both give code 0, so the code alone cannot tell them apart; a factor matching neither
    // metres nor feet gives 25.
    const Case cases[] = {
        {"no survey unit", false, 0.0, 0},
        {"metres", true, 1.0, 0},
        {"feet", true, 0.3048, 1},
        {"neither", true, 0.5, 25},
    };
    for (const Case& c : cases) {
        OwnedHdrList list;
        if (c.withUnit) {
            Add(list, 153, RecordBytes(48).Double(40, c.factor));
        }
        list.UpdateSummary();
        EXPECT_EQ(Field(list, 24, 1, 20), c.code) << c.name;
    }
}

TEST(HdrDerivedRecords, ObjectCountersCountWhatIsAttached)
{
    OwnedHdrList list;
    // The 99 is a stale counter that has to be overwritten, not added to: the expected value is 1.
    Add(list, 166, Record(166).Int32(40, 1).Int32(44, 99));
    Add(list, 267, Record(267).Int32(40, 2));
    Add(list, 167, Record(167).Int32(44, 1));
    Add(list, 168, Record(168).Int32(44, 1));
    Add(list, 169, Record(169).Int32(44, 2));
    Add(list, 219, Record(219).Int32(4, 1));
    // A 201 record with node 0 on object 1 follows below. If 0 were matched like a real node, this
    // record would raise that object's fourth counter from 2 to 3.
    Add(list, 220, Record(220).Int32(32, 0));   // node 0: no object's
    Add(list, 220, Record(220).Int32(32, 7));
    // Node 7 links two records to object 1 that do not name the object themselves: the 220 record
    // above through offset 32 and the 65 record below through offset 28.
    Add(list, 201, Record(201).Int32(4, 7).Int32(28, 1));
    Add(list, 201, Record(201).Int32(4, 0).Int32(28, 1));
    Add(list, 221, Record(221).Int32(8, 2));
    Add(list, 226, Record(226).Int32(4, 2));
    Add(list, 202, Record(202).Int32(0, 1));
    Add(list, 205, Record(205).Int32(12, 2));
    Add(list, 258, Record(258).Int32(20, 2));
    Add(list, 65, Record(65).Int32(0, 20).Int32(28, 7));
    list.UpdateObjectCounts();
    // Object 1: one streamer, one gun array, singlebeam + multibeam node,
    // USBL system, GNSS observation node, two variable nodes.
    const int object1[8] = {1, 1, 0, 2, 0, 1, 1, 2};
    // Object 2 is named by records 169, 221, 226, 205 and 258, and its counters add up to those
    // five.
    const int object2[8] = {0, 0, 1, 1, 1, 0, 2, 0};
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(Field(list, 166, 1, 44 + 4 * k), object1[k]) << k;
        EXPECT_EQ(Field(list, 267, 1, 44 + 4 * k), object2[k]) << k;
    }
}

TEST(HdrDerivedRecords, GunArrayCounters)
{
    OwnedHdrList list;
    // 300 is the gun array's own id and 9 a stale counter. Records 169, 73, 201 and the first 57
    // name 300 directly, and the 65 record reaches it through node 3. That makes five, the sum of
    // the four counters; the 57 record for 301 stays out.
    Add(list, 168, Record(168).Int32(40, 300).Int32(48, 9));
    Add(list, 169, Record(169).Int32(44, 300));
    Add(list, 73, Record(73).Int32(12, 300));
    Add(list, 201, Record(201).Int32(4, 3).Int32(28, 300));
    Add(list, 65, Record(65).Int32(0, 20).Int32(28, 3));
    Add(list, 57, Record(57).Int32(4, 300));
    Add(list, 57, Record(57).Int32(4, 301));
    list.UpdateGunArrayCounts();
    EXPECT_EQ(Field(list, 168, 1, 48), 1);
    EXPECT_EQ(Field(list, 168, 1, 52), 2);
    EXPECT_EQ(Field(list, 168, 1, 56), 1);
    EXPECT_EQ(Field(list, 168, 1, 60), 1);
}

TEST(HdrDerivedRecords, CorrectionsTakeTheFirstMatches)
{
    OwnedHdrList list;
    // Key 42 is followed through the type 1 record 65 with 42 at offset 44. Its node 5 leads to
    // the first 204 record, whose 1.5 goes to offset 16, and its 77 leads to the first valid 141
    // record, whose 3 and 4 go to offsets 32 and 36. The 9s are old values to be replaced.
    Add(list, 140, Record(140).Int32(0, 42).Float(16, 9.0f).Int32(32, 9).Int32(36, 9));
    Add(list, 140, Record(140).Int32(0, 43).Float(16, 9.0f));
    Add(list, 65, Record(65).Int32(0, 2).Int32(44, 42).Int32(28, 5));   // not type 1
    Add(list, 65, Record(65).Int32(0, 1).Int32(44, 42).Int32(28, 5).Int32(32, 77));
    Add(list, 204, Record(204).Int32(0, 5).Double(672, 1.5));
    Add(list, 204, Record(204).Int32(0, 5).Double(672, 2.5));
    Add(list, 141, Record(141).Int32(0, 0).Int32(4, 77).Int32(8, 100).Int32(12, 101));  // not valid
    Add(list, 141, Record(141).Int32(0, 1).Int32(4, 77).Int32(8, 3).Int32(12, 4));
    list.UpdateCorrections();
    const sHdrEntry* first = list.FindEntry(140, 1);
    EXPECT_EQ(first->DataView().ReadOr<float>(16, 0.0f), 1.5f);
    EXPECT_EQ(Field(list, 140, 1, 32), 3);
    EXPECT_EQ(Field(list, 140, 1, 36), 4);
    // No observation for key 43: the values are cleared.
    EXPECT_EQ(list.FindEntry(140, 2)->DataView().ReadOr<float>(16, 1.0f), 0.0f);
}

TEST(HdrDerivedRecords, CorrectionsWithoutRecordsChangeNothing)
{
    OwnedHdrList list;
    // The observation is of type 1, yet no correction record is created for it: the update only
    // fills records that exist.
    Add(list, 65, Record(65).Int32(0, 1));
    list.UpdateCorrections();
    EXPECT_EQ(list.CountRecords(140), 0);
}

TEST(HdrDerivedRecords, ObjectDefinitionsInIdOrder)
{
    OwnedHdrList list;
    Add(list, 229, Record(229).Int32(0, 500).Text(4, "Bundle"));
    // The id at 40 is written after the name, so the 40-character text cannot overwrite it. The
    // field from 4 to 39 holds 36 bytes, and the definition keeps 35 characters plus the
    // terminator.
    Add(list, 267, Record(267).Text(4, std::string(40, 'N')).Int32(40, 7));
    OwnedObjDefs out;
    // The build replaces what the output list held, so the count below is 2 and not 3. Record 229
    // was added first, yet id 7 comes out ahead of 500.
    out.AddTail(new sObjDef{});
    list.BuildObjectDefinitions(out);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.At(0).Id, 7);
    EXPECT_EQ(std::string(out.At(0).Name), std::string(35, 'N'));
    EXPECT_EQ(out.At(0).Size, 384);
    EXPECT_EQ(out.At(0).Setting212, -1);
    EXPECT_EQ(out.At(1).Id, 500);
    EXPECT_STREQ(out.At(1).Name, "Bundle");
}

TEST(HdrDerivedRecords, CompleteTakesHeightModelAndReferencePoint)
{
    OwnedHdrList list;
    Add(list, 228, Record(228).Int32(600, 3).Int32(872, 0));
    // Offset 0 matches the definition's id 1. The 10 at offset 4 becomes its type, and the float
    // at 12 becomes Value232; 2.5 is exact in both float and double, so plain equality holds.
    Add(list, 197, Record(197).Int32(0, 1).Int32(4, 10).Float(12, 2.5f));
    sObjDef definition{};
    definition.Id = 1;
    std::strcpy(definition.Name, "Vessel");
    // A leftover value that completion must reset to 0, while the id and name set above survive.
    definition.Value240 = 7.0;
    // A null definition is accepted and ignored.
    list.CompleteObjectDefinition(nullptr);
    list.CompleteObjectDefinition(&definition);
    EXPECT_EQ(definition.Id, 1);
    EXPECT_STREQ(definition.Name, "Vessel");
    EXPECT_EQ(definition.Setting224, PackHeightModelCodes(3, 0));
    EXPECT_EQ(definition.Setting256, 0);
    EXPECT_EQ(definition.Value232, 2.5);
    EXPECT_EQ(definition.Value240, 0.0);
    EXPECT_EQ(definition.Type, 10);
}

} // namespace
