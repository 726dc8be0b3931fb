// The rules of the header upgrade pass beyond single field maps: the inline
// steps, which records count as recorded and what that keeps, the layout-flag
// activation, records per system, dredging splits, layback observations,
// datum-shift companions, object outlines into BLOBs, clamped point counts,
// the survey unit of step 1, and the whole pass over one record of every old
// id, run twice.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/sound_velocity/velocity_profile_records.h"
#include "survey_config/units/quantity_types.h"
#include "tests/survey_config/header/hdr_upgrade_support.h"
#include "tests/survey_config/support/block_file_builder.h"

namespace zav_test {
namespace {

// Checks header upgrades by filling a list with old records, running one upgrade step or the whole
// pass, and reading fields back at fixed offsets. Add serves tests that call a step directly,
// while MemFileOf feeds a template file to ReadBlock, whose last argument sets how far the upgrade
// goes. TextAt, IntAt and RecordData read the n-th record of an id, counted from 1, and Snapshot
// captures a whole list to compare two runs. Event index -1 marks an unrecorded record, and an
// index of 0 or more a recorded one, which several steps treat differently.
void Add(CHdrList& list, int id, const Bytes& data, int eventIndex = -1) {
  list.AddRecord(id, static_cast<int>(data.size()), data.data(), eventIndex);
}

// Sizes the record by the id's own layout, so a test names only the fields it cares about and a
// step still finds the full length it reads.
RecordBytes Rec(int id) { return RecordBytes(static_cast<std::size_t>(GetHdrRecordSize(id))); }

std::string TextAt(const CHdrList& list, int id, int n, std::size_t offset, std::size_t width) {
  const sHdrEntry* entry = list.FindEntry(id, n);
  return entry == nullptr ? "<none>" : entry->DataView().ReadText(offset, width);
}

// Writing leaves the file position at the end, so it is rewound before the file is handed to
// ReadBlock.
std::unique_ptr<CMemFile> MemFileOf(const Bytes& bytes) {
  auto file = std::make_unique<CMemFile>();
  file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file->SeekToBegin();
  return file;
}

// ---- Inline steps ------------------------------------------------------------

TEST(UpgradeInlineSteps, LineNameThroughTheBlockRead) {
  // Reading with an upgrade also sets the survey unit, which lives outside the list, so tests that
  // go through the pass hold this object.
  Zav::suite::ScopedUnitState unit;
  auto file = MemFileOf(TemplateFile({{1, Rec(1).Text(0, "K").Int32(20, 7).bytes(), -1}}, false));
  OwnedHdrList list;
  // Level 1 is enough to turn the unrecorded line name into a 176: the text stays at offset 0 and
  // the number moves from offset 20 to 84.
  ASSERT_TRUE(list.ReadBlock(*file, false, 1));
  EXPECT_EQ(list.CountRecords(1), 0);
  ASSERT_EQ(list.CountRecords(176), 1);
  EXPECT_EQ(TextAt(list, 176, 1, 0, 17), "K");
  EXPECT_EQ(IntAt(list, 176, 1, 84), 7);
}

// One unrecorded 125 is enough to create a 215, and the recorded ones create none. Both 125s go,
// and the single 215 holds four zero bytes instead of the old 9s or 8s, so nothing of the old data
// is carried over.
TEST(UpgradeInlineSteps, FixRecordOnlyWhenUnrecorded) {
  OwnedHdrList list;
  Add(list, 125, Bytes(4, 9));
  Add(list, 125, Bytes(4, 8), 3);
  list.UpgradeFixRecord();
  EXPECT_EQ(list.CountRecords(125), 0);
  ASSERT_EQ(list.CountRecords(215), 1);
  EXPECT_EQ(RecordData(list, 215), Bytes(4, 0));
  EXPECT_EQ(list.FindEntry(215, 1)->EventIndex, -1);

  OwnedHdrList recorded;
  // With only a recorded 125 the old record is still removed, but no 215 takes its place.
  Add(recorded, 125, Bytes(4, 9), 2);
  recorded.UpgradeFixRecord();
  EXPECT_EQ(recorded.CountRecords(125), 0);
  EXPECT_EQ(recorded.CountRecords(215), 0);
}

// A 68 finds its 65 through the number both hold at offset 4 and takes over the value at offset 0:
// key 3 gives 51, key 4 gives 20. At offset 24 only -1 is replaced, by 25, so the 6 of the second
// record stays. Byte 62 goes from 255 to 1 in the first record and to 0 in the second.
TEST(UpgradeInlineSteps, ObservationLinksRepaired) {
  OwnedHdrList list;
  Add(list, 65, Rec(65).Int32(0, 51).Int32(4, 3).bytes());
  Add(list, 65, Rec(65).Int32(0, 20).Int32(4, 4).bytes());
  Add(list, 68, Rec(68).Int32(4, 3).Int32(24, -1).Byte(62, 255).bytes());
  Add(list, 68, Rec(68).Int32(4, 4).Int32(24, 6).Byte(62, 255).bytes());
  Add(list, 68, Rec(68).Int32(4, 3).Int32(24, -1).Byte(62, 255).bytes());  // not the first: untouched
  list.RepairObservationLinks();
  EXPECT_EQ(IntAt(list, 68, 1, 0), 51);
  EXPECT_EQ(IntAt(list, 68, 1, 24), 25);
  EXPECT_EQ(list.FindEntry(68, 1)->Data[62], 1);
  EXPECT_EQ(IntAt(list, 68, 2, 0), 20);
  EXPECT_EQ(IntAt(list, 68, 2, 24), 6);
  EXPECT_EQ(list.FindEntry(68, 2)->Data[62], 0);
  EXPECT_EQ(IntAt(list, 68, 3, 24), -1);
  EXPECT_EQ(list.FindEntry(68, 3)->Data[62], 255);
}

// Only the first record with 33 at offset 4 is handled. Of (1,5), (2,33), (3,33) the second is
// taken out and put at the end as (2,1), which leaves (1,5), (3,33), (2,1). The later 33 keeps its
// value and merely moves up one place.
TEST(UpgradeInlineSteps, QualityBlockOf33MovesToTheEndWithOne) {
  OwnedHdrList list;
  Add(list, 129, RecordBytes(8).Int32(0, 1).Int32(4, 5).bytes());
  Add(list, 129, RecordBytes(8).Int32(0, 2).Int32(4, 33).bytes(), 4);
  Add(list, 129, RecordBytes(8).Int32(0, 3).Int32(4, 33).bytes());
  list.UpgradeQualityRecords();
  ASSERT_EQ(list.CountRecords(129), 3);
  EXPECT_EQ(RecordData(list, 129, 1), RecordBytes(8).Int32(0, 1).Int32(4, 5).bytes());
  EXPECT_EQ(RecordData(list, 129, 2), RecordBytes(8).Int32(0, 3).Int32(4, 33).bytes());
  EXPECT_EQ(RecordData(list, 129, 3), RecordBytes(8).Int32(0, 2).Int32(4, 1).bytes());

  // Without a 33 the step leaves the record as it was.
  OwnedHdrList plain;
  Add(plain, 129, RecordBytes(8).Int32(0, 1).Int32(4, 5).bytes());
  plain.UpgradeQualityRecords();
  EXPECT_EQ(RecordData(plain, 129, 1), RecordBytes(8).Int32(0, 1).Int32(4, 5).bytes());
}

// Bytes of every entry (id, event index and data) in order.
std::vector<std::tuple<int, int, Bytes>> Snapshot(const CHdrList& list) {
  std::vector<std::tuple<int, int, Bytes>> out;
  for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
    // GetNextEntry moves the position on, so the loop has no step of its own.
    const sHdrEntry* entry = list.GetNextEntry(position);
    // Size, not the length of Data, bounds the copy, since the block behind a record can be longer
    // than the bytes it arrived with.
    out.emplace_back(entry->RecId, entry->EventIndex, Bytes(entry->Data.begin(), entry->Data.begin() + entry->Size));
  }
  return out;
}

// The six named operations, called in this order, must give the same list as RunUpgradePass.
// Snapshot compares the order of entries too, and the quality step moves a record to the end, so
// calling them in another order may fail even with equal records.
TEST(UpgradeInlineSteps, NamedOperationsGiveTheBytesOfThePass) {
  Zav::suite::ScopedUnitState unit;
  OwnedHdrList through;
  Add(through, 1, Rec(1).Text(0, "Line 4").Int32(20, 4).bytes());
  Add(through, 125, Bytes(4, 0));
  Add(through, 65, Rec(65).Int32(0, 51).Int32(4, 3).bytes());
  Add(through, 68, Rec(68).Int32(4, 3).Int32(24, -1).Byte(62, 255).bytes());
  Add(through, 129, RecordBytes(8).Int32(0, 2).Int32(4, 33).bytes());
  OwnedHdrList named;
  // Copied before the pass runs, because the pass changes its list in place and both lists must
  // start from the same five records.
  named = through;
  through.RunUpgradePass(true);
  named.UpgradeLineNameRecords();
  named.UpgradeFixRecord();
  named.RepairObservationLinks();
  named.NormalizeDatumEllipsoids();
  named.NormalizeChartDatum();
  named.UpgradeQualityRecords();
  EXPECT_EQ(Snapshot(named), Snapshot(through));
}

// ---- Recorded records and the layout flag ------------------------------------------

TEST(UpgradeRecorded, SinglebeamActivationOnlyWithoutRecordedRecords) {
  // The flag at offset 0 of a 219 is decided for the whole list, not per record. With no recorded
  // input all three get 1; a single recorded 34 gives 0 to all three, including the one made from
  // the 190. The old values 1, 2 and 3 at that offset show that the flag is not copied from there.
  for (const bool oneRecorded : {false, true}) {
    SCOPED_TRACE(oneRecorded);
    OwnedHdrList list;
    Add(list, 34, Rec(34).Int32(0, 1).bytes());
    Add(list, 34, Rec(34).Int32(0, 2).bytes(), oneRecorded ? 7 : -1);
    Add(list, 190, Rec(190).Int32(0, 3).bytes());
    list.UpgradeSinglebeamRecords();
    ASSERT_EQ(list.CountRecords(219), 3);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(IntAt(list, 219, n, 0), oneRecorded ? 0 : 1) << n;
    EXPECT_EQ(list.FindEntry(219, 2)->EventIndex, oneRecorded ? 7 : -1);
  }
}

// Level 1 leaves a recorded 73 as it is, and level 2 converts it as well. The resulting 258 keeps
// event index 5, the old value 21 moves from offset 4 to 12, and no 205 is left behind at either
// level.
TEST(UpgradeRecorded, RecordedGnssPositionWaitsForTheForcedStep) {
  for (const int upgrade : {1, 2}) {
    SCOPED_TRACE(upgrade);
    Zav::suite::ScopedUnitState unit;
    // The true adds block 7 to the file, so the event index 5 of the record comes with an event
    // block.
    auto file = MemFileOf(TemplateFile({{73, Rec(73).Int32(0, 5).Int32(4, 21).bytes(), 5}}, true));
    OwnedHdrList list;
    ASSERT_TRUE(list.ReadBlock(*file, false, upgrade));
    EXPECT_EQ(list.CountRecords(205), 0);
    EXPECT_EQ(list.CountRecords(73), upgrade == 1 ? 1 : 0);
    ASSERT_EQ(list.CountRecords(258), upgrade == 1 ? 0 : 1);
    if (upgrade == 2) {
      EXPECT_EQ(list.FindEntry(258, 1)->EventIndex, 5);
      EXPECT_EQ(IntAt(list, 258, 1, 0), -1);  // recorded: the old layout stays
      EXPECT_EQ(IntAt(list, 258, 1, 12), 21);
    }
  }
}

// System 4 already has a 238, so its 157 adds none and only switches the existing record from 0 to
// 1 at offset 0. System 6 has none at the start, so each of its two 157s becomes a record of its
// own, which makes 1 + 2 = 3.
TEST(UpgradeRecorded, RawDataOfASystemThatHasOneAlready) {
  OwnedHdrList list;
  Add(list, 238, Rec(238).Int32(0, 0).Int32(4, 4).bytes());
  Add(list, 157, RecordBytes(4).Int32(0, 4).bytes());
  Add(list, 157, RecordBytes(4).Int32(0, 6).bytes(), 3);
  Add(list, 157, RecordBytes(4).Int32(0, 6).bytes());
  list.UpgradeRawDataRecords();
  EXPECT_EQ(list.CountRecords(157), 0);
  ASSERT_EQ(list.CountRecords(238), 3);
  EXPECT_EQ(IntAt(list, 238, 1, 0), 1);  // existing, unrecorded: the new layout
  EXPECT_EQ(IntAt(list, 238, 2, 4), 6);
  EXPECT_EQ(IntAt(list, 238, 2, 0), 0);  // recorded old record
  EXPECT_EQ(list.FindEntry(238, 2)->EventIndex, 3);
  EXPECT_EQ(IntAt(list, 238, 3, 4), 6);  // the collected set is not extended
  EXPECT_EQ(IntAt(list, 238, 3, 0), 1);
}

// The 65 names system 11 at offset 32, which leads to the 201 holding 11 at offset 4. When the 65
// is unrecorded, it and the 68 sharing its key 3 change from 60 to 97, and a new 78 collects 100,
// 11 and the name from the 201 and 55 from the 65. A recorded 65 leaves all of this undone, the
// linked 68 included.
TEST(UpgradeRecorded, LaybackObservations) {
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded);
    OwnedHdrList list;
    Add(list, 201, Rec(201).Int32(0, 100).Int32(4, 11).Text(8, "Tow fish").bytes());
    Add(list, 65, Rec(65).Int32(0, 60).Int32(4, 3).Int32(32, 11).Int32(44, 55).bytes(), recorded ? 2 : -1);
    Add(list, 68, Rec(68).Int32(0, 60).Int32(4, 3).bytes());
    list.UpgradeLaybackObservations();
    EXPECT_EQ(IntAt(list, 65, 1, 0), recorded ? 60 : 97);
    EXPECT_EQ(IntAt(list, 68, 1, 0), recorded ? 60 : 97);
    ASSERT_EQ(list.CountRecords(78), recorded ? 0 : 1);
    if (!recorded) {
      EXPECT_EQ(IntAt(list, 78, 1, 4), 100);
      EXPECT_EQ(IntAt(list, 78, 1, 8), 11);
      EXPECT_EQ(IntAt(list, 78, 1, 12), 55);
      EXPECT_EQ(TextAt(list, 78, 1, 24, 58), "Tow fish");
    }
  }
}

// System 7 names reference points 11 and 12, which the 201 records translate to 100 and 101. Each
// 208 or 210 of system 7 is redirected to 100 and gets a copy for 101 at the end, so the 208 of
// system 8 stays between the two. The old name "Cutter" gives way to a generated one.
TEST(UpgradeSteps, DredgingSystemSplitOverTwoReferencePoints) {
  OwnedHdrList list;
  Add(list, 201, Rec(201).Int32(0, 100).Int32(4, 11).bytes());
  Add(list, 201, Rec(201).Int32(0, 101).Int32(4, 12).bytes());
  Add(list, 197, Rec(197).Int32(0, 100).bytes());
  Add(list, 197, Rec(197).Int32(0, 101).bytes());
  Add(list, 207, Rec(207).Int32(0, 7).Int32(8, 11).Int32(12, 12).bytes());
  Add(list, 208, Rec(208).Int32(4, 7).Text(28, "Cutter").bytes(), 4);
  Add(list, 210, Rec(210).Int32(4, 7).bytes());
  Add(list, 208, Rec(208).Int32(4, 8).Text(28, "Other").bytes());
  list.UpgradeDredgingSystems();
  // This 1 marks the system as split, and it is what stops the second run below from splitting it
  // again.
  EXPECT_EQ(IntAt(list, 207, 1, 4), 1);
  EXPECT_EQ(IntAt(list, 197, 1, 4), 12);
  EXPECT_EQ(IntAt(list, 197, 2, 4), 12);
  ASSERT_EQ(list.CountRecords(208), 3);
  EXPECT_EQ(IntAt(list, 208, 1, 4), 100);
  EXPECT_EQ(TextAt(list, 208, 1, 28, 32), "Upgraded System 7");
  EXPECT_EQ(TextAt(list, 208, 2, 28, 32), "Other");
  EXPECT_EQ(IntAt(list, 208, 3, 4), 101);
  EXPECT_EQ(TextAt(list, 208, 3, 28, 32), "Upgraded System 7(2)");
  // The copy is unrecorded even though the 208 it comes from has event index 4.
  EXPECT_EQ(list.FindEntry(208, 3)->EventIndex, -1);
  ASSERT_EQ(list.CountRecords(210), 2);
  EXPECT_EQ(IntAt(list, 210, 1, 4), 100);
  EXPECT_EQ(IntAt(list, 210, 2, 4), 101);
  // A marked system is split only once.
  const auto before = Snapshot(list);
  list.UpgradeDredgingSystems();
  EXPECT_EQ(Snapshot(list), before);
}

// A 206 needs a 188, a 246 and a 247 beside it. The 188 present holds the pair as (2,1) instead of
// (1,2) and still counts, so no second one is added and its 5 stays. The new 246 takes offsets 0,
// 4, 8 and 28 but not the 77 at offset 32, and the new 247 takes just the pair.
TEST(UpgradeSteps, DatumShiftCompanions) {
  OwnedHdrList list;
  Add(list, 206, Rec(206).Int32(0, 1).Int32(4, 2).Int32(8, 1).Int32(28, 9).Int32(32, 77).bytes());
  Add(list, 188, RecordBytes(40).Int32(0, 2).Int32(4, 1).Int32(8, 5).bytes());
  list.CompleteDatumShiftRecords();
  ASSERT_EQ(list.CountRecords(188), 1);
  EXPECT_EQ(IntAt(list, 188, 1, 8), 5);
  ASSERT_EQ(list.CountRecords(246), 1);
  EXPECT_EQ(RecordData(list, 246), Rec(246).Int32(0, 1).Int32(4, 2).Int32(8, 1).Int32(28, 9).bytes());
  ASSERT_EQ(list.CountRecords(247), 1);
  EXPECT_EQ(RecordData(list, 247), RecordBytes(40).Int32(0, 1).Int32(4, 2).bytes());

  // Companions without any 206 are removed, which leaves the list empty.
  OwnedHdrList without;
  Add(without, 188, RecordBytes(40).bytes());
  Add(without, 246, Rec(246).bytes());
  Add(without, 247, RecordBytes(40).bytes());
  without.CompleteDatumShiftRecords();
  EXPECT_EQ(without.GetCount(), 0);
}

// The shape is filed under the value at offset 40, here 9, and not under the 5 at offset 0, and
// the 166 becomes a 267 with the same key.
TEST(UpgradeSteps, ObjectOutlineGoesUnderTheObjectId) {
  OwnedHdrList list;
  RecordBytes object = Rec(166);
  object.Int32(0, 5).Text(4, "Survey vessel").Int32(40, 9).Int32(76, 2);
  // Two points of 28 bytes fill offsets 80 to 135 with 1 to 56, so the last byte of the second
  // point, index 28 + 27 = 55, must read 56.
  for (std::size_t i = 0; i < 56; ++i) object.Byte(80 + i, static_cast<std::uint8_t>(i + 1));
  Add(list, 166, object);
  list.MoveObjectShapesToBlobs();
  EXPECT_EQ(list.CountRecords(166), 0);
  ASSERT_EQ(list.CountRecords(267), 1);
  EXPECT_EQ(IntAt(list, 267, 1, 40), 9);
  std::vector<sShapePoint> points;
  list.GetVesselShape(9, points);
  ASSERT_EQ(points.size(), 2U);
  EXPECT_EQ(points[1].Bytes[27], 56);
}

// A 25 has room for 100 points: 80 + 100 * 28 = 2880 bytes. Counts of 101 and 100000 therefore
// become 100 and -3 becomes 0, and the bytes of the 166 after the kept points must be zero, so no
// pattern bytes of dropped points survive.
TEST(UpgradeSteps, PointCountsClampedToTheLayouts) {
  for (const std::int32_t count : {101, 100000, -3}) {
    SCOPED_TRACE(count);
    OwnedHdrList list;
    Add(list, 25, Ramp(2880));
    list.FindEntry(25, 1)->Data[76] = 0;  // the pattern's count replaced
    std::memcpy(list.FindEntry(25, 1)->Data.data() + 76, &count, 4);
    list.UpgradeObjectRecords();
    const std::int32_t kept = count < 0 ? 0 : 100;
    EXPECT_EQ(IntAt(list, 166, 1, 76), kept);
    const Bytes data = RecordData(list, 166);
    const std::size_t end = 80 + static_cast<std::size_t>(kept) * 28;
    EXPECT_TRUE(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(end), data.end(), [](std::uint8_t b) { return b == 0; }));
  }
  // A 166 is clamped at its own limit of 1000 points, so the stored 5000 cannot make the step read
  // on past it.
  OwnedHdrList shapes;
  Add(shapes, 166, Rec(166).Int32(40, 3).Int32(76, 5000).bytes());
  shapes.MoveObjectShapesToBlobs();
  std::vector<sShapePoint> points;
  shapes.GetVesselShape(3, points);
  EXPECT_EQ(points.size(), 1000U);
}

TEST(UpgradeSteps, UsblSystemValuesScaledByTheirQuantityType) {
  Zav::suite::ScopedUnitState unit(kUnitMeter);
  const double factor = GetQuantityFactor(1) / GetQuantityFactor(0);
  // If both factors were equal, the type 1 case would pass even without any scaling.
  ASSERT_NE(factor, 1.0);
  struct Case {
    std::int32_t type;
    double scale;
  };
  // Type 0, and a type outside the table (factor 0), keep the values.
  for (const Case c : {Case{1, factor}, Case{0, 1.0}, Case{999, 1.0}}) {
    SCOPED_TRACE(c.type);
    OwnedHdrList list;
    // The values at offsets 36 and 40 move to 52 and 56 of the 195 and are scaled by the type at
    // offset 44. The negative one shows that the sign survives.
    Add(list, 38, Rec(38).Float(36, 2.0F).Float(40, -4.0F).Int32(44, c.type).bytes());
    list.UpgradeUsblSystemRecords();
    const sHdrEntry* entry = list.FindEntry(195, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->DataView().ReadOr<float>(52, 0.0F), static_cast<float>(2.0 * c.scale));
    EXPECT_FLOAT_EQ(entry->DataView().ReadOr<float>(56, 0.0F), static_cast<float>(-4.0 * c.scale));
  }
}

// Links the upgrade to its consumer: what the step writes must be readable by the profile reader.
// The two 36 samples belong to the 35 through key 4 and are given deepest first, yet both depths
// must return their own velocity.
TEST(UpgradeSteps, UpgradedSoundVelocityReadsAsAProfile) {
  OwnedHdrList list;
  Add(list, 35, RecordBytes(112).Int32(0, 4).Int32(4, 2020).Int32(8, 6).Int32(12, 1).Text(80, "Cast 1").bytes());
  Add(list, 36, RecordBytes(20).Int32(0, 4).Float(4, 10.0F).Float(8, 1510.0F).bytes());
  Add(list, 36, RecordBytes(20).Int32(0, 4).Float(4, 1.0F).Float(8, 1500.0F).bytes());
  list.UpgradeSoundVelocityRecords();
  Zav::Svp::CVelocityProfile profile;
  ASSERT_TRUE(ReadVelocityProfileFromHeaders(profile, list, true));
  EXPECT_DOUBLE_EQ(profile.GetVelocityAtDepth(1.0), 1500.0);
  EXPECT_DOUBLE_EQ(profile.GetVelocityAtDepth(10.0), 1510.0);
}

// ---- Step 1 and the whole pass --------------------------------------------------------

TEST(UpgradePass, SurveyUnitOfStepOne) {
  // Starting in metres makes the change to feet visible as the work of the pass.
  Zav::suite::ScopedUnitState unit(kUnitMeter);
  OwnedHdrList withUnit;
  Add(withUnit, 153, RecordBytes(48).Text(0, "Feet").Double(40, 0.3048).bytes());
  withUnit.RunUpgradePass(true);
  EXPECT_EQ(GetUnitConstant(), kUnitFoot);
  // The unit is still feet from the first half and the angle unit is now radians, so metres and
  // degrees can only come from the pass over a list without a 153.
  SetAngUnit(kAngRadians);
  OwnedHdrList without;
  without.RunUpgradePass(true);
  EXPECT_EQ(GetUnitConstant(), kUnitMeter);
  EXPECT_EQ(GetAngUnit(), kAngDegrees);
}

TEST(UpgradePass, EveryOldIdUpgradedAndASecondPassChangesNothing) {
  Zav::suite::ScopedUnitState unit;
  auto file = MemFileOf(TemplateFile(EveryOldRecord(), false));
  const Bytes before = FileBytes(*file);
  OwnedHdrList list;
  ASSERT_TRUE(list.ReadBlock(*file, false, 2));
  // ReadBlock upgrades the list in memory only, and the template file must keep its bytes.
  EXPECT_EQ(FileBytes(*file), before);
  // 166 and 205 are not in the input. They are listed because steps can produce them on the way,
  // as with a 25 that becomes a 166 and then a 267, and none may be left at the end.
  for (const int old : {1,   25,  26,  27,  28,  14,  160, 179, 184, 198, 203, 125, 29,  182, 162, 163, 35, 36,
                        63,  142, 180, 64,  76,  37,  38,  128, 73,  164, 181, 199, 34,  183, 190, 40,  41, 154,
                        196, 218, 144, 191, 170, 192, 157, 177, 257, 19,  166, 205}) {
    EXPECT_EQ(list.CountRecords(old), 0) << old;
  }
  // Counts above 1 arise where several old ids end in the same new one, as 34 and 190 both do in
  // 219. An id missing from this map is not checked here.
  const std::map<int, int> expected = {
      {176, 1}, {267, 1}, {268, 1}, {269, 1}, {167, 1}, {168, 1}, {169, 1}, {206, 1}, {188, 1}, {246, 1},
      {247, 1}, {228, 5}, {215, 1}, {197, 2}, {213, 1}, {214, 1}, {193, 1}, {194, 1}, {204, 2}, {201, 1},
      {200, 1}, {202, 1}, {195, 1}, {260, 1}, {258, 4}, {219, 3}, {226, 3}, {220, 2}, {221, 2}, {238, 1},
      {254, 1}, {265, 1}, {21, 1},  {16, 1},
  };
  for (const auto& [id, count] : expected) EXPECT_EQ(list.CountRecords(id), count) << id;

  OwnedHdrList again;
  // The second pass runs on a copy, so the first result stays available for the comparison, which
  // covers order and event indices as well as data.
  again = list;
  again.RunUpgradePass(true);
  EXPECT_EQ(Snapshot(again), Snapshot(list));
}

}  // namespace
}  // namespace zav_test
