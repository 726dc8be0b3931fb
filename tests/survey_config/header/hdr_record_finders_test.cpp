// Record finders by key fields, node links, dredging records and the
// sub-list finders, including records that arrived shorter than their id.
#include <gtest/gtest.h>

#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/header/hdr_sub_list_finders.h"
#include "tests/survey_config/header/hdr_lookup_support.h"

namespace zav_test {
namespace {

// Fills lists with records whose key fields are set at chosen byte offsets and asks the finders
// for them. Adding a record returns the address of its data, and the checks compare that address,
// so they prove which record was found and not merely that one was. The finders share some habits:
// null or -1 for a miss, -1 as an argument for the first or any record, and node and device keys
// taken modulo 10000. The sub-list finders apply similar rules to blocks cut from such records.
TEST(HdrFinders, ObjectRecordsByIdOrFirst) {
  LookupList list;
  const auto* first = list.AddInts(166, {{40, 3}});
  const auto* second = list.AddInts(166, {{40, 8}});
  list.AddInts(229, {{0, 8}});
  EXPECT_EQ(list.FindObjectRecord(-1), first);
  EXPECT_EQ(list.FindObjectRecord(8), second);
  EXPECT_EQ(list.FindObjectRecord(99), nullptr);
  EXPECT_EQ(list.FindStreamerRecord(-1), nullptr);
  EXPECT_NE(list.FindPipeBundleRecord(8), nullptr);
}

TEST(HdrFinders, KeysModulo10000AndAnySecondKey) {
  LookupList list;
  const auto* node = list.AddInts(201, {{4, 7}});
  const auto* gnss = list.AddInts(258, {{12, 5}, {16, 2}});
  const auto* g73 = list.AddInts(73, {{4, 5}, {8, 9}});
  // 10007 modulo 10000 is 7, the key at offset 4.
  EXPECT_EQ(list.FindVariableNode(10007), node);
  EXPECT_EQ(list.FindVariableNode(8), nullptr);
  // A second key of -1 accepts any value, whereas 3 in the call further down must match the 2 at
  // offset 16 and does not.
  EXPECT_EQ(list.FindGnssPosition258(10005, -1), gnss);
  EXPECT_EQ(list.FindGnssPosition258(5, 2), gnss);
  EXPECT_EQ(list.FindGnssPosition258(5, 3), nullptr);
  EXPECT_EQ(list.FindGnssPosition73(5, 9), g73);
}

TEST(HdrFinders, VariableNodesShapesAndLinksByPosition) {
  LookupList list;
  // The kind is at offset 28 and the three coordinates are floats at 32, 36 and 40. A difference
  // of 0.01 in one coordinate is already a miss.
  const auto* node = list.Add(201, RecordBytes(56).Int32(4, 3).Int32(28, 2).Float(32, 1.5F).Float(36, -2.0F).Float(40, 0.25F));
  EXPECT_EQ(list.FindVariableNodeAt(2, 1.5F, -2.0F, 0.25F), node);
  EXPECT_EQ(list.FindVariableNodeAt(2, 1.5F, -2.0F, 0.26F), nullptr);
  list.AddInts(268, {{0, 2}, {4, 2}});
  const auto* outline = list.AddInts(268, {{0, 2}, {4, 1}});
  EXPECT_EQ(list.FindShapeRecord(2, 1), outline);
  // With -1 as first key the second key is ignored as well: the first 268 comes back although it
  // holds 2 at offset 4 and not 1.
  EXPECT_EQ(list.FindShapeRecord(-1, 1), list.FindRecord(268, 1));
  list.AddInts(230, {{0, 4}, {4, 5}});
  const auto* second = list.AddInts(230, {{0, 6}, {4, 4}});
  // Node 4 is at offset 0 in one link and at offset 4 in the other. Both count, so the second link
  // is its number 2.
  EXPECT_EQ(list.FindNodeLink(10004, 2), second);
  EXPECT_EQ(list.FindNodeLink(4, 3), nullptr);
  EXPECT_EQ(list.FindNodeLink(4, -1), list.FindRecord(230, 1));
}

TEST(HdrFinders, NodeLinksEitherWay) {
  struct Case { std::int32_t a, b; int node, n, linked; };
  // The answer is the other end of the link, whichever side the node is on. Number 2 of a single
  // link and a node without links both give -1.
  for (const Case& c : {Case{5, 9, 5, -1, 9}, Case{9, 5, 5, -1, 9}, Case{5, 9, 10005, 1, 9},
                        Case{5, 9, 5, 2, -1}, Case{5, 9, 4, -1, -1}}) {
    LookupList list;
    list.AddInts(230, {{0, c.a}, {4, c.b}});
    EXPECT_EQ(list.GetLinkedNode(c.node, c.n), c.linked) << c.a << "," << c.b << " node " << c.node;
  }
  LookupList list;
  list.AddInts(230, {{0, 5}, {4, 9}});
  // The second argument chooses the side: node 5 at offset 0 passes with 1 and fails with 2, and
  // node 9 at offset 4 passes with 2.
  EXPECT_TRUE(list.HasNodeLink(5, 1, nullptr));
  EXPECT_FALSE(list.HasNodeLink(5, 2, nullptr));
  EXPECT_TRUE(list.HasNodeLink(9, 2, nullptr));
  // A ready sub-list of the 230 records can stand in for null, with the same matching modulo
  // 10000.
  CHdrSubList links(230, list, 112);
  EXPECT_TRUE(list.HasNodeLink(10009, 3, &links));
}

TEST(HdrFinders, DredgingRecords) {
  LookupList list;
  // The latest record is the one with the highest value at offset 44: 5, 9, 9 gives the first of
  // the two nines.
  const auto* a = list.AddInts(207, {{0, 1}, {44, 5}});
  const auto* b = list.AddInts(207, {{0, 2}, {44, 9}});
  list.AddInts(207, {{0, 3}, {44, 9}});
  EXPECT_EQ(list.GetFirstDredgingRecord(), a);
  EXPECT_EQ(list.GetLatestDredgingRecord(), b);  // ties: the first
  EXPECT_EQ(list.FindDredgingRecord(-1), a);
  EXPECT_EQ(list.FindDredgingRecord(2), b);

  list.AddInts(210, {{4, 1}});
  list.AddInts(210, {{4, 2}});
  list.AddInts(210, {{4, 1}});
  CHdrSubList items;
  list.GetDredgingItems(1, items);
  EXPECT_EQ(items.GetCount(), 2);
  EXPECT_EQ(list.FindDredgingRecord9501(3, 4), nullptr);
  // The arguments run against the layout: the first is compared at offset 8 and the second at
  // offset 4.
  const auto* d9501 = list.AddInts(217, {{8, 3}, {4, 4}});
  EXPECT_EQ(list.FindDredgingRecord9501(3, 4), d9501);
}

TEST(HdrFinders, EventIndexOnlyOnAMatch) {
  LookupList list;
  list.AddInts(240, {{4, 6}}, 42);
  // An unusual start value shows that a miss does not write to the event index.
  int eventIndex = -7;
  EXPECT_EQ(list.FindWaterColumnRecord(5, &eventIndex), nullptr);
  EXPECT_EQ(eventIndex, -7);
  EXPECT_NE(list.FindWaterColumnRecord(6, &eventIndex), nullptr);
  EXPECT_EQ(eventIndex, 42);
  EXPECT_NE(list.FindWaterColumnRecord(6, nullptr), nullptr);
}

TEST(HdrFinders, ShortRecordsReadInsideTheirBlock) {
  // A 166 that arrived with 20 bytes: its object id at 40 lies beyond them.
  LookupList list;
  list.Add(166, RecordBytes(20).Int32(0, 1));
  EXPECT_NE(list.FindObjectRecord(-1), nullptr);
  // Offset 40 lies in the zero fill and reads as 0, so it does not match 1. The search for -1
  // compares nothing and still finds the record.
  EXPECT_EQ(list.FindObjectRecord(1), nullptr);
  std::vector<sShapePoint> points;
  list.GetVesselShape(-1, points);  // the count at 76 reads as the zeros past the given bytes
  EXPECT_TRUE(points.empty());
}

TEST(HdrFinders, RawDataAndSinglebeamLike) {
  LookupList list;
  const auto* raw = list.AddInts(234, {{4, 1}, {8, 2}});
  const auto* single = list.AddInts(219, {{4, 1}, {8, 2}});
  // The last two arguments are the keys 1 and 2, which both records hold at offsets 4 and 8.
  const sSysDef system = SystemOf(1, 1, 1, 2);
  EXPECT_EQ(list.FindRawDataHeader(&system), raw);
  EXPECT_EQ(list.FindRawDataHeader(nullptr), nullptr);
  // Takes the data of a record of the other id and looks for equal keys, so each of the two
  // records leads to the other.
  EXPECT_EQ(list.FindRawDataHeaderLike(single), raw);
  EXPECT_EQ(list.FindSinglebeamHeaderLike(raw), single);
}

TEST(HdrSubListFinders, KeysOffsetsAndGuards) {
  LookupList list;
  // The values 1, 2, 3, 4 at offsets 0, 4, 8, 12 all differ, so a finder that read the wrong
  // offset would miss.
  list.AddInts(73, {{0, 1}, {4, 2}, {8, 3}, {12, 4}});
  CHdrSubList blocks(73, list, 72);
  const HdrBlock* block = blocks.GetBlockAt(blocks.GetHeadPosition());
  EXPECT_EQ(FindSubListBlock(1, &blocks), block);
  EXPECT_EQ(FindSubListBlock2(1, 2, &blocks), block);
  // 10003 is reduced to 3 before it is compared, and -1 as third key accepts any value.
  EXPECT_EQ(FindSubListBlock3(1, 2, 10003, &blocks), block);
  EXPECT_EQ(FindSubListBlock3(1, 2, -1, &blocks), block);
  EXPECT_EQ(FindSubListBlock3(1, 2, 4, &blocks), nullptr);
  EXPECT_EQ(FindSubListBlock3At4(2, 3, 4, &blocks), block);
  EXPECT_EQ(FindSubListBlockAt4(2, &blocks), block);
  EXPECT_EQ(FindSubListBlockAt4And8(2, 3, &blocks), block);
  EXPECT_EQ(FindSubListBlockAt12And8(4, -1, &blocks), block);
  EXPECT_EQ(FindSubListBlockAt12And8(4, 2, &blocks), nullptr);
  EXPECT_EQ(FindSubListBlockNumber(1, &blocks), block);
  EXPECT_EQ(FindSubListBlockAt8(3, &blocks), block);
  EXPECT_EQ(FindSubListBlockAt8And4(3, 2, &blocks), block);
  EXPECT_EQ(FindSubListBlockAt8(3, nullptr), nullptr);

  LookupList zeros;
  zeros.AddInts(73, {});
  CHdrSubList zeroBlocks(73, zeros, 72);
  // The block holds 0 in each field, so only the guards on the key can turn these searches into
  // misses. FindSubListBlock has no such guard and finds key 0.
  EXPECT_EQ(FindSubListBlockAt4(0, &zeroBlocks), nullptr);   // key below 1
  EXPECT_EQ(FindSubListBlockNumber(0, &zeroBlocks), nullptr);
  EXPECT_EQ(FindSubListBlockAt8(0, &zeroBlocks), nullptr);   // key 0
  EXPECT_NE(FindSubListBlock(0, &zeroBlocks), nullptr);
  // A block shorter than the field reads it as 0.
  CHdrSubList shortBlocks(73, list, 6);
  // The field at offset 8 starts past the 6 bytes of the block, so the 3 that the full record
  // holds there is not seen.
  EXPECT_EQ(FindSubListBlockAt8(3, &shortBlocks), nullptr);
}

}  // namespace
}  // namespace zav_test
