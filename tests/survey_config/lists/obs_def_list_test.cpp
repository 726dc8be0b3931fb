// The observation definitions list and the calibration: the calibration
// values and their inverse, the finders and counters, blocks 40, 37 and 4,
// the cleared flag byte, the defaults, tags and the two kinds of sub-list.
#include "survey_config/lists/obs_def_list.h"

#include <gtest/gtest.h>

#include <cmath>

#include "survey_config/types/observation_type_properties.h"
#include "survey_config/units/quantity_types.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::Ids;
using zav_test::Join;
using zav_test::Node;
using zav_test::Obs;
using zav_test::Owned;
using zav_test::RecordBytes;

using ObsList = Owned<CObsDefList>;

// The calibration is y = a (x + b) + c x², with b the sum of both offsets, a the scale and c the
// quadratic term. For x = 2 and the values 0.5, 0.25, 2 and 0.1 this gives 2 * 2.75 + 0.4 = 5.9.
sObsDef Calibrated(double off1, double off2, double scale, double quadratic) {
  sObsDef obs = Obs(1, 1, 50);
  obs.Offset1 = off1;
  obs.Offset2 = off2;
  obs.Scale = scale;
  obs.Quadratic = quadratic;
  return obs;
}

TEST(ObsCalibration, AppliesAndRemoves) {
  const sObsDef obs = Calibrated(0.5, 0.25, 2.0, 0.1);
  EXPECT_NEAR(5.9, ApplyObsCalibration(2.0, &obs), 1e-12);
  // The inverse solves 0.1 x² + 2 x - 4.4 = 0. The discriminant is 4 + 1.76 = 5.76 with root 2.4,
  // and (-2 + 2.4) / 0.2 = 2 is the solution wanted, not the negative one.
  EXPECT_NEAR(2.0, RemoveObsCalibration(5.9, &obs), 1e-12);
  // A scale of 0 means not scaled, and the quadratic term is then left out too: only the offset
  // sum 0.75 is added or taken away.
  const sObsDef unscaled = Calibrated(0.5, 0.25, 0.0, 0.1);
  EXPECT_EQ(2.75, ApplyObsCalibration(2.0, &unscaled));
  EXPECT_EQ(5.25, RemoveObsCalibration(6.0, &unscaled));  // y - b
  // Without a quadratic term the root formula would divide by zero, so the inverse needs this
  // separate path.
  const sObsDef linear = Calibrated(0.5, 0.25, 2.0, 0.0);
  EXPECT_EQ(5.5, ApplyObsCalibration(2.0, &linear));
  EXPECT_EQ(2.0, RemoveObsCalibration(5.5, &linear));  // y / a - b
  EXPECT_EQ(2.0, ApplyObsCalibration(2.0, nullptr));
  EXPECT_EQ(2.0, RemoveObsCalibration(2.0, nullptr));
  // These variants take the offset already summed, 0.75 instead of 0.5 and 0.25.
  EXPECT_NEAR(5.9, ApplyCalibrationValues(2.0, 0.75, 2.0, 0.1), 1e-12);
  EXPECT_NEAR(2.0, RemoveCalibrationValues(5.9, 0.75, 2.0, 0.1), 1e-12);
}

TEST(ObsCalibration, NegativeDiscriminantIsNotANumber) {
  // c x² + a x + a b = y has no real root for y far below the vertex.
  const sObsDef obs = Calibrated(0.0, 0.0, 2.0, 1.0);
  // Here x² + 2 x + 10 = 0 has the discriminant 4 - 40 = -36. The result is NaN, not an error
  // code, so callers have to test for it.
  EXPECT_TRUE(std::isnan(RemoveObsCalibration(-10.0, &obs)));
}

TEST(ObsCalibration, ScaleAndRatio) {
  sObsDef obs = Calibrated(0, 0, 3.0, 0);
  EXPECT_EQ(6.0, ApplyObsScale(2.0, &obs));
  // A scale of 0 leaves the value as it is instead of wiping it out.
  EXPECT_EQ(2.0, ApplyScaleValue(2.0, 0.0));
  obs.RatioDenominator = 4.0;
  obs.RatioNumerator = 2.0;
  // The value is multiplied by numerator over denominator, 2 * 2 / 4 = 1, and the inverse gives 2
  // * 4 / 2 = 4. If either part is 0, the value comes back unchanged.
  EXPECT_EQ(1.0, ScaleByObsRatio(2.0, &obs));
  EXPECT_EQ(4.0, ScaleByInverseObsRatio(2.0, &obs));
  obs.RatioDenominator = 0.0;
  EXPECT_EQ(2.0, ScaleByObsRatio(2.0, &obs));
  EXPECT_EQ(2.0, ScaleByInverseObsRatio(2.0, &obs));
  obs.RatioDenominator = 4.0;
  obs.RatioNumerator = 0.0;
  EXPECT_EQ(2.0, ScaleByObsRatio(2.0, &obs));
  EXPECT_EQ(2.0, ScaleByObsRatio(2.0, nullptr));
  ObsList list;
  list.AppendCopy(Calibrated(0.5, 0.25, 2.0, 0.1));
  EXPECT_NEAR(5.9, list.ApplyCalibration(2.0, 1), 1e-12);
  // An id that is not in the list is no error: the value passes through uncalibrated.
  EXPECT_EQ(2.0, list.ApplyCalibration(2.0, 0));
  EXPECT_EQ(2.0, list.ApplyCalibration(2.0, 9));
  EXPECT_EQ(4.0, list.ApplyScale(2.0, 1));
}

TEST(ObsDefList, FindersAndCounters) {
  ObsList list;
  // The arguments are id, system, type, first node, second node and link number. Partners carry
  // the same link number with opposite signs, such as 12 and -12.
  list.AppendCopy(Obs(1, 5, 50, 7, 0, 12));
  list.AppendCopy(Obs(2, 5, 51, 7, 8));
  list.AppendCopy(Obs(3, 5, 50, 9, 0, -13));
  list.AppendCopy(Obs(4, 6, 88, 9, 0, -12));
  list.AppendCopy(Obs(5, 6, 91, 9, 0, 12));
  list.AppendCopy(Obs(6, 6, 11, 7, 0, -20));
  list.AppendCopy(Obs(7, 6, 97, 7, 0, 20));
  // Counting starts at 1, so 2 skips observation 1 and asking for number 0 finds nothing.
  EXPECT_EQ(list.Find(3), list.FindNthOfSystem(5, 50, 2));
  EXPECT_EQ(nullptr, list.FindNthOfSystem(5, 50, 0));
  EXPECT_EQ(list.Find(2), list.FindNthOfSystem(5, 0, 2));  // any type
  EXPECT_EQ(nullptr, list.FindNthOfSystem(0, 50, 1));
  EXPECT_EQ(list.Find(3), list.FindNthOfType(50, 2));
  // A first node of 0 is invalid and gives -1, while a second node of 0 matches any, hence the 4
  // below.
  EXPECT_EQ(-1, list.CountByNodes(0, 7));
  EXPECT_EQ(4, list.CountByNodes(7, 0));
  EXPECT_EQ(1, list.CountByNodes(7, 8));
  EXPECT_EQ(2, list.CountOfType(50));
  EXPECT_EQ(-1, list.CountOfType(-1));
  EXPECT_EQ(3, list.CountOfSystem(5));
  EXPECT_EQ(-1, list.CountOfSystem(0));
  EXPECT_EQ(list.Find(4), list.FindPairedOfKind(list.Find(5)));  // -12, not -13
  EXPECT_EQ(list.Find(6), list.FindPairedOfKind(list.Find(7)));
  // Observation 1 has link number 12 like observation 5, but its type 50 has no partner kind.
  // FindPaired looks at the link number alone and does find observation 4.
  EXPECT_EQ(nullptr, list.FindPairedOfKind(list.Find(1)));
  EXPECT_EQ(list.Find(4), list.FindPaired(list.Find(1)));
  EXPECT_EQ(list.Find(1), list.FindByLinkNumber(12));
  EXPECT_EQ(nullptr, list.FindByLinkNumber(0));
  EXPECT_EQ(list.Find(2), list.FindBySystemAndNodes(5, 0, 7, 8));
  // Observation 1 fits system and type as well but is passed over, since its link number is
  // positive; the paired finders want the negative side.
  EXPECT_EQ(list.Find(3), list.FindPairedBySystemAndNodes(5, 50, 0, 0));
  EXPECT_EQ(list.Find(4), list.FindPairedByTypeAndNodes(88, 9, 0));
  EXPECT_EQ(list.Find(2), list.FindByTypeAndNodes(51, 0, 8));
  const int node = 8;
  // The two flags choose whether the first and the second node are compared. Node 8 occurs only as
  // a second node.
  EXPECT_EQ(list.Find(2), list.FindByNode(&node, 0, 1));
  EXPECT_EQ(nullptr, list.FindByNode(&node, 1, 0));
  EXPECT_EQ(nullptr, list.FindByNode(nullptr, 1, 1));
  EXPECT_EQ(list.Find(3), list.FindNthEchoSounderObs(5, 2));
}

// A 200-byte (block 37) or 192-byte (block 4) record, laid out by offset.
RecordBytes Old(std::size_t size, int id, int type) {
  // Both layouts agree up to 156. The longer one then has an extra float, which moves the tags and
  // the buffer name up by 4, and ends with a timeout.
  const bool b37 = size == 200;
  RecordBytes rec(size);
  rec.Int32(0, id).Int32(4, -3).Int32(8, 5).Text(12, std::string(60, 'n')).Byte(73, 1).Byte(74, 2).Byte(75, 3);
  rec.Int32(76, 7).Int32(80, 8).Int32(84, type).Int32(88, 0).Int32(92, 4).Int32(96, 6);
  rec.Double(104, 1.0).Double(112, 2.0).Double(120, 3.0).Double(128, 0.5).Double(136, 0.25).Double(144, 2.0);
  rec.Float(152, 0.3f);
  if (b37) {
    rec.Float(156, 9.0f).Text(160, "tagone").Text(171, std::string(11, 't')).Text(182, "BUFFER37").Float(196, 42.0f);
  } else {
    // The 14 characters reach from 178 to the record's end at 192, so the reader must cut the name
    // to 13 to terminate it.
    rec.Text(156, "tagfour").Text(167, "t2").Text(178, std::string(14, 'b'));
  }
  return rec;
}

TEST(ObsDefList, OldBlocks) {
  auto file = BlockFileBuilder().Block(eBlockObservationOld37, Join({Old(200, 1, 50)}))
                  .Block(eBlockObservationOld4, Join({Old(192, 2, 54)})).MemFile();
  ObsList list;
  file->Seek(4, CFile::begin);
  ASSERT_EQ(1, list.ReadBlock(*file));
  // The first read leaves the file at the next block's head, and the second appends to the same
  // list.
  ASSERT_EQ(1, list.ReadBlock(*file));
  const sObsDef* a = list.Find(1);
  const sObsDef* b = list.Find(2);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  // Byte 73 was stored as 1; the flag is dropped on reading.
  EXPECT_EQ(0, a->Transient);
  EXPECT_EQ(2, a->Setting74);
  EXPECT_EQ(6, a->Setting96);
  EXPECT_EQ(2.0, a->Scale);
  EXPECT_EQ(0.0, a->Quadratic);
  EXPECT_EQ(0.3f, a->StdDev);
  EXPECT_EQ(9.0f, a->Value164);
  EXPECT_STREQ("tagone", a->Tag1);
  EXPECT_EQ(std::string(10, 't'), a->Tag2);
  EXPECT_STREQ("BUFFER37", a->BufferName);
  EXPECT_EQ(42.0f, a->Timeout);
  EXPECT_EQ(std::string(60, 'n'), a->Name);
  // The block 4 record does hold 2 and 6 at these offsets, but they are not taken from this older
  // layout.
  EXPECT_EQ(0, b->Setting74);
  EXPECT_EQ(0, b->Setting96);
  EXPECT_EQ(0.0f, b->Value164);
  EXPECT_EQ(0.0, b->Quadratic);
  EXPECT_EQ(0.5, b->Offset1);
  EXPECT_STREQ("tagfour", b->Tag1);
  EXPECT_EQ(std::string(13, 'b'), b->BufferName);
  // Block 4 stores no timeout, so it is filled in from the observation's type.
  EXPECT_EQ(GetDefaultTimeout(54), b->Timeout);
  // An unknown id: 0, the records before stay.
  auto other = BlockFileBuilder().Block(eBlockObservation11, 240).MemFile();
  other->Seek(4, CFile::begin);
  EXPECT_EQ(0, list.ReadBlock(*other));
  EXPECT_EQ(2, list.GetCount());
}

TEST(ObsDefList, WritesClearTheFlagByte) {
  ObsList list;
  sObsDef obs = Obs(1, 1, 50);
  obs.Transient = 1;
  list.AppendCopy(obs);
  CMemFile file;
  list.WriteBlock(file);
  const Bytes bytes = zav_test::FileBytes(file);
  ASSERT_EQ(8u + 240u, bytes.size());
  // The block head takes 8 bytes, and the flag is byte 73 of the record behind it.
  EXPECT_EQ(0, bytes[8 + 73]);
  EXPECT_EQ(40, bytes[0]);

  // Set once more so that the shared memory path is tested by itself, whatever the block write did
  // to the list's record.
  list.Find(1)->Transient = 1;
  const std::string name = zav_test::ShortBufferName();
  Zav::tools::TableWriter writer(name);
  const int table = writer.AddTable(7, 2, 240);
  ASSERT_TRUE(writer.Lock());
  EXPECT_EQ(1, list.WriteToSharedMemory(writer.Buffer(), table));
  // The writer's lock is released before the reader takes its own on the same buffer.
  writer.Unlock();
  CIpcBuffer reader(CString(name.c_str()), 0);
  ASSERT_TRUE(reader.Lock());
  ObsList back;
  EXPECT_EQ(1, back.ReadFromSharedMemory(reader, table));
  reader.Unlock();
  ASSERT_EQ(1, back.GetCount());
  EXPECT_EQ(0, back.Find(1)->Transient);
}

TEST(ObsDefList, DefaultsFillOnlyUnsetValues) {
  sObsDef set = Obs(1, 1, 50, 7);
  set.QuantityType = kQuantityMeters;
  set.StdDev = 0.7f;
  set.Scale = 3.0;
  set.Setting96 = 4;
  // The second argument switches the standard deviation default on; with 0, as for the range
  // below, it stays 0.
  EXPECT_EQ(1, ApplyObservationDefaults(&set, 1));
  EXPECT_EQ(0.7f, set.StdDev);
  EXPECT_EQ(3.0, set.Scale);
  EXPECT_EQ(4, set.Setting96);
  sObsDef unset = Obs(2, 1, 50, 7);
  unset.QuantityType = kQuantityMeters;
  EXPECT_EQ(1, ApplyObservationDefaults(&unset, 1));
  EXPECT_EQ(GetDefaultStdDevInUnit(50, kQuantityMeters, 0.0f), unset.StdDev);
  EXPECT_EQ(GetQuantityFactor(kQuantityMeters), unset.Scale);
  // An empty Setting96 takes the observation's first node, 7.
  EXPECT_EQ(7, unset.Setting96);
  sObsDef range = Obs(3, 1, 1, 7);
  range.QuantityType = kQuantitySeconds;
  range.RatioNumerator = 1500.0;
  ApplyObservationDefaults(&range, 0);
  EXPECT_EQ(0.0f, range.StdDev);
  // For this range in seconds the numerator 1500 enters the scale together with the unit factor.
  EXPECT_EQ(1500.0 * GetQuantityFactor(kQuantitySeconds), range.Scale);
  EXPECT_EQ(0, ApplyObservationDefaults(nullptr, 1));
}

TEST(ObsDefList, TagsAndSystems) {
  ObsList list;
  sObsDef a = Obs(1, 5, 50);
  std::strcpy(a.Tag1, "Depth");
  std::strcpy(a.Tag2, "DEPTH");
  sObsDef b = Obs(2, 5, 50);
  std::strcpy(b.Tag1, "depth");
  sObsDef c = Obs(3, 4, 50);
  std::strcpy(c.Tag1, "depth");
  list.AppendCopy(a);
  list.AppendCopy(b);
  list.AppendCopy(c);
  list.AppendCopy(Obs(4, 5, 51));
  // Both tag fields count and case is ignored: two uses in observation 1 and one in observation 2.
  // Observation 3 belongs to system 4.
  EXPECT_EQ(3, list.CountTagUses(5, "dEpTh", 0, 0, 0));
  EXPECT_EQ(1, list.CountTagUses(5, "depth", 1, 0, 0));
  EXPECT_EQ(-1, list.CountTagUses(0, "depth", 0, 0, 0));
  EXPECT_EQ(-1, list.CountTagUses(5, "", 0, 0, 0));
  // Clearing also ignores case and covers both fields, but stays within the given system.
  list.ClearTag(5, "DEPTH");
  EXPECT_EQ(0, list.CountTagUses(5, "depth", 0, 0, 0));
  EXPECT_EQ(1, list.CountTagUses(4, "depth", 0, 0, 0));
  CUIntArray ids;
  // The 4 put in beforehand must be neither removed nor repeated; system 5 is added once for its
  // three observations.
  ids.Add(4);
  list.CollectSystemIds(ids);
  ASSERT_EQ(2, ids.GetSize());
  EXPECT_EQ(4u, ids[0]);
  EXPECT_EQ(5u, ids[1]);
}

TEST(ObsDefList, CopiesAndBorrowedSubLists) {
  Owned<CNodeDefList> nodes;
  nodes.AppendCopy(Node(7, 7, 1, 4));
  nodes.AppendCopy(Node(8, 8, 2, 4));
  ObsList list;
  list.AppendCopy(Obs(1, 5, 50, 7, 8));
  list.AppendCopy(Obs(2, 5, 51, 8, 7));
  list.AppendCopy(Obs(3, 6, 50, 7, 0));
  std::strcpy(list.Find(3)->BufferName, "BUF");
  ObsList out;
  // A leftover record shows that the copy functions empty their target first.
  out.AppendCopy(Obs(9, 9, 9));
  list.CopyOfSystem(&out, 5);
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(out));
  EXPECT_NE(list.Find(1), out.Find(1));
  list.CopyOfType(&out, 50);
  EXPECT_EQ((std::vector<int>{1, 3}), Ids(out));
  list.CopyByBufferName(&out, "BUF");
  EXPECT_EQ((std::vector<int>{3}), Ids(out));
  // Unlike tags, buffer names are compared with case. With no match the target still ends up
  // empty.
  list.CopyByBufferName(&out, "buf");
  EXPECT_EQ(0, out.GetCount());
  list.CopyOfTypeOnObject(&out, &nodes, 50, 1);
  EXPECT_EQ((std::vector<int>{1, 3}), Ids(out));
  // Observation 3 also starts on object 1, but it has no second node and so leads to no other
  // object.
  list.CopyFromObject(&out, &nodes, 1);
  EXPECT_EQ((std::vector<int>{1}), Ids(out));
  list.CopyToObject(&out, &nodes, 1);
  EXPECT_EQ((std::vector<int>{2}), Ids(out));
  list.CopyOfSystem(nullptr, 5);

  CObsDefRefList refs;
  const int seven = 7;
  const int eight = 8;
  // The order of the nodes matters: observation 2 runs from 8 to 7 and is not listed. The list
  // holds pointers to the original records, not copies.
  list.ListByNodes(&refs, &seven, &eight);
  ASSERT_EQ(1, refs.GetCount());
  EXPECT_EQ(list.Find(1), refs.GetHead());
  list.ListByNode(&refs, &seven, 1, 1);
  // The count is 3 and not 4, so the reference from the call before was dropped first.
  EXPECT_EQ(3, refs.GetCount());
  refs.DeleteAll();  // forgets; the list still owns and frees them
  EXPECT_EQ(3, list.GetCount());
  list.ListByNode(&refs, &seven, 1, 0);
  EXPECT_EQ(2, refs.GetCount());
}

}  // namespace
