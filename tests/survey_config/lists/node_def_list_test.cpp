// The node definitions list: blocks 38 and 6, lookups by number, satellite
// and origin, coincidence in two survey units, node links and dredging
// records, sorting, the combo-box fill and borrowed pointers.
#include "survey_config/lists/node_def_list.h"

#include <gtest/gtest.h>

#include "platform/mfc/combo_box.h"
#include "platform/suite/unit_library.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/block_file_builder.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::Ids;
using zav_test::Join;
using zav_test::Node;
using zav_test::Obj;
using zav_test::Owned;
using zav_test::OwnedHdrList;
using zav_test::RecordBytes;

using NodeList = Owned<CNodeDefList>;
using ObjList = Owned<CObjDefList>;

// A 112-byte record of block 6, laid out by offset.
RecordBytes Old6(int id, int number, const std::string& name) {
  // The name field runs from 12 to 72, since the next value sits at 73. A name of 61 characters
  // therefore fills it without leaving room for a terminator.
  RecordBytes rec(112);
  rec.Int32(0, id).Int32(4, number).Text(12, name).Byte(73, 7).Byte(74, 8).Byte(75, 9);
  rec.Int32(76, 2).Int32(80, 1).Int32(84, 55).Double(88, 1.5).Double(104, -2.5);
  return rec;
}

TEST(NodeDefList, Block6UpgradesAndAppliesDefaults) {
  auto file = BlockFileBuilder().Block(eBlockNodeOld6, Join({Old6(1, 11, "a"), Old6(2, 12, std::string(61, 'n'))})).MemFile();
  file->Seek(4, CFile::begin);
  NodeList list;
  ASSERT_EQ(1, list.ReadBlock(*file));
  ASSERT_EQ(2, list.GetCount());
  const sNodeDef* node = list.Find(1);
  // The upgrade sets this to -1, not to the 55 that the old record holds at its own offset 84.
  EXPECT_EQ(-1, node->Setting84);
  // Old records carry no such mark, so reading fills in the defaults, 25 and 2 below, and sets the
  // mark to show that it was done.
  EXPECT_EQ(1, node->DefaultsSet);
  EXPECT_EQ(25, node->QuantityType);
  EXPECT_EQ(2, node->CoordKind);
  EXPECT_EQ(1.5, node->X);
  EXPECT_EQ(-2.5, node->Z);
  EXPECT_EQ(0.0f, node->Value112);
  EXPECT_EQ(60u, strnlen(list.Find(2)->Name, sizeof node->Name));  // terminated inside its field
}

TEST(NodeDefList, Block38RoundTripKeepsSetDefaults) {
  NodeList list;
  sNodeDef node = Node(3, 30, 1);
  // With the mark already set, the zeros below are real values. Reading must not replace them with
  // defaults, as it does for block 6.
  node.DefaultsSet = 1;
  node.QuantityType = 0;
  node.CoordKind = 0;
  list.AppendCopy(node);
  list.AppendCopy(Node(4, 40, 1));
  CMemFile file;
  list.WriteBlock(file);
  file.Seek(0, CFile::begin);
  NodeList back;
  ASSERT_EQ(1, back.ReadBlock(file));
  EXPECT_EQ(0, back.Compare(list));
  EXPECT_EQ(0, back.Find(3)->QuantityType);
}

TEST(NodeDefList, UnknownBlockKeepsEarlierRecordsAndShortBlockFails) {
  NodeList list;
  auto unknown = BlockFileBuilder().Block(eBlockNode12, 128).MemFile();
  unknown->Seek(4, CFile::begin);
  // An unknown block id fails without adding a record.
  EXPECT_EQ(0, list.ReadBlock(*unknown));
  EXPECT_EQ(0, list.GetCount());
  // The head promises two records, the file holds one and a half.
  RecordBytes one(128);
  one.Int32(0, 1);
  // 128 + 64 = 192 bytes against the 256 in the head. The half record is dropped, and the whole
  // one stays although the read returns 0.
  Bytes data = Join({one, Bytes(64, 0)});
  auto torn = BlockFileBuilder().BlockWithSize(eBlockNode, 256, data).MemFile();
  torn->Seek(4, CFile::begin);
  EXPECT_EQ(0, list.ReadBlock(*torn));
  EXPECT_EQ(1, list.GetCount());
}

TEST(NodeDefList, LookupsByNumberSatelliteAndOrigin) {
  NodeList list;
  // Arguments are id, number, object, type and the three coordinates. Type 5 marks the satellite
  // nodes here.
  list.AppendCopy(Node(1, 7, 1, 4, 0, 0, 0));
  list.AppendCopy(Node(2, 8, 1, 5, 1, 0, 0));
  list.Find(2)->SatelliteKey = 0;
  list.AppendCopy(Node(3, 9, 2, 5, 0, 2, 0));
  list.Find(3)->SatelliteKey = 31;
  // Numbers shifted up by 10000 are accepted as well: 10007 finds the node with number 7.
  EXPECT_EQ(1, list.FindIdByNumber(10007));
  EXPECT_EQ(1, list.FindIdByNumber(7));
  EXPECT_EQ(-1, list.FindIdByNumber(0));
  EXPECT_EQ(nullptr, list.FindByNumber(-7));
  // Id 0 answers 0, while an unlisted id and a node that is not a satellite both answer -1.
  // Callers cannot treat these as the same result.
  EXPECT_EQ(0, list.GetSatelliteKey(0));
  EXPECT_EQ(-1, list.GetSatelliteKey(99));
  EXPECT_EQ(-1, list.GetSatelliteKey(1));  // exists, but no satellite
  EXPECT_EQ(31, list.GetSatelliteKey(3));
  // The key alone is not enough: 20 and 33 both lead to node 3, but 30 finds nothing for the same
  // key.
  EXPECT_EQ(3, list.FindSatelliteNode(31, 20));
  EXPECT_EQ(3, list.FindSatelliteNode(31, 33));
  EXPECT_EQ(-1, list.FindSatelliteNode(31, 30));
  // All three coordinates must be zero. Node 2 misses it by X = 1, and the only node of object 2
  // by Y = 2.
  EXPECT_EQ(1, list.IsAtOrigin(1));
  EXPECT_EQ(0, list.IsAtOrigin(2));
  EXPECT_EQ(list.Find(1), list.FindOriginNodeOfObject(1));
  EXPECT_EQ(nullptr, list.FindOriginNodeOfObject(2));
  EXPECT_EQ(2, list.CountOfObject(1));
  // An invalid object id gives -1, so a count of 0 can still mean a valid object without nodes.
  EXPECT_EQ(-1, list.CountOfObject(0));
  EXPECT_EQ(-1, list.GetObjectId(0));
}

class NodeCoincidence : public ::testing::TestWithParam<int> {
 protected:
  // The unit is shared by the whole process. TearDown puts metres back so that later tests do not
  // run in feet.
  void SetUp() override { ASSERT_TRUE(SetUnit(GetParam())); }
  void TearDown() override { SetUnit(kUnitMeter); }
};

TEST_P(NodeCoincidence, WithinAMillimetreInSurveyUnits) {
  // Offsets are given in metres and converted, so the same half and two millimetres are tested in
  // each unit. In feet they are about 0.0016 and 0.0066.
  const double half = MetersToUnits(0.0005);
  const double two = MetersToUnits(0.002);
  NodeList list;
  list.AppendCopy(Node(1, 1, 1, 4, 5.0, 1.0, 2.0));
  list.AppendCopy(Node(2, 2, 1, 4, 9.0, 1.0 + half, 2.0 - half));
  list.AppendCopy(Node(3, 3, 1, 4, 9.0, 1.0 + two, 2.0));
  list.AppendCopy(Node(4, 4, 2, 4, 5.0, 1.0, 2.0));  // another object
  // Axis 0 leaves X out of the comparison: node 2 matches on Y and Z although its X is 9 instead
  // of 5. Node 3 is 2 mm off in Y.
  EXPECT_EQ(list.Find(2), list.FindCoincident(1, 0));
  EXPECT_EQ(1, list.CountCoincident(1, 0));
  EXPECT_EQ(nullptr, list.FindCoincident(1, 1));  // Z and X: X differs
  // Neither the invalid id 0 nor the unlisted id 9 has a node to compare with, giving null and a
  // count of 0.
  EXPECT_EQ(nullptr, list.FindCoincident(0, 0));
  EXPECT_EQ(0, list.CountCoincident(9, 0));
}

INSTANTIATE_TEST_SUITE_P(Units, NodeCoincidence, ::testing::Values(kUnitMeter, kUnitFoot));

TEST(NodeDefList, SortAlongAxisBreaksTiesOnTheNextAxes) {
  NodeList list;
  list.AppendCopy(Node(1, 1, 1, 4, 1.0, 5.0, 0));
  list.AppendCopy(Node(2, 2, 1, 4, 3.0, 0.0, 0));
  list.AppendCopy(Node(3, 3, 1, 4, 1.0004, 2.0, 0));  // ties with 1 on X
  // The second argument 0 sorts downwards and 1 upwards. Nodes 1 and 3 differ by only 0.0004 in X,
  // so Y decides: 5.0 comes before 2.0 going down and after it going up.
  EXPECT_EQ(1, list.SortAlongAxis(0, 0));
  EXPECT_EQ((std::vector<int>{2, 1, 3}), Ids(list));
  EXPECT_EQ(1, list.SortAlongAxis(0, 1));
  EXPECT_EQ((std::vector<int>{3, 1, 2}), Ids(list));
  NodeList single;
  single.AppendCopy(Node(1, 1, 1));
  // A list with a single node has nothing to sort and returns 0.
  EXPECT_EQ(0, single.SortAlongAxis(0, 1));
}

TEST(NodeDefList, SortByObjectsKeepsEveryNode) {
  NodeList list;
  list.AppendCopy(Node(1, 1, 0, 0, 1, 0, 0));   // undefined
  list.AppendCopy(Node(2, 2, 5, 2, 2, 0, 0));   // fixed
  list.AppendCopy(Node(3, 3, 9, 4, 3, 0, 0));   // variable on an unlisted object
  list.AppendCopy(Node(4, 4, 7, 4, 4, 0, 0));
  list.AppendCopy(Node(5, 5, 6, 3, 5, 0, 0));
  list.AppendCopy(Node(6, 6, 5, 1, 6, 0, 0));   // station
  ObjList one;
  one.AppendCopy(Obj(6));
  // With only one object in the list nothing is sorted: the call returns 0 and the order stays as
  // it was.
  EXPECT_EQ(0, list.SortByObjects(&one, 0, 1));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), Ids(list));
  ObjList objects;
  objects.AppendCopy(Obj(7));
  objects.AppendCopy(Obj(6));
  EXPECT_EQ(1, list.SortByObjects(&objects, 0, 1));
  // Nodes of listed objects come first, in the order of the object list: 4 on object 7, then 5 on
  // object 6. Fixed, station and undefined nodes follow, and node 3, whose object is not listed,
  // is kept at the end.
  EXPECT_EQ((std::vector<int>{4, 5, 2, 6, 1, 3}), Ids(list));
}

TEST(NodeDefList, NodeLinks) {
  NodeList list;
  list.AppendCopy(Node(1, 11, 1));
  list.AppendCopy(Node(2, 12, 2));
  list.AppendCopy(Node(3, 13, 1));
  list.AppendCopy(Node(4, 14, 3));
  OwnedHdrList none;
  // -1 means there is no link table at all. The 0 further down means that links exist but none
  // qualifies.
  EXPECT_EQ(-1, list.FindLinkedNodeIdOnObject(1, &none));
  EXPECT_EQ(-1, list.FindLinkedNodeIdOnObject(1, nullptr));
  OwnedHdrList links;
  // A link stores node numbers, not ids, at offsets 0 and 4: number 11 is node 1.
  links.Add(230, 112, {{0, 11}, {4, 13}});  // same object: does not qualify
  links.Add(230, 112, {{0, 99}, {4, 12}});  // a node missing
  EXPECT_EQ(0, list.FindLinkedNodeIdOnObject(1, &links));
  links.Add(230, 112, {{0, 12}, {4, 13}});
  links.Add(230, 112, {{0, 11}, {4, 14}});
  // The first qualifying link in table order decides: 12 to 13 joins objects 2 and 1, and its end
  // on object 1 is node 3. The link from 11 to 14 comes later.
  EXPECT_EQ(3, list.FindLinkedNodeIdOnObject(1, &links));
  EXPECT_EQ(list.Find(3), list.FindLinkedNodeOnObject(1, &links));
  // Only the last two links lead from object 1 to another object, so the first two are not
  // counted.
  EXPECT_EQ(2, list.CountLinksOfObject(1, &links));
  EXPECT_EQ(0, list.FindLinkedNodeIdOnObject(7, &links));

  Owned<CNodeDefList> linked;
  // Here links within one object count too: number 13 is linked to 11 and to 12, which are nodes 1
  // and 2.
  EXPECT_EQ(1, linked.CopyLinkedNodes(13, &list, &links, 0));
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(linked));
  // Without the append flag the target is emptied first, so a number that has no links leaves it
  // empty.
  EXPECT_EQ(0, linked.CopyLinkedNodes(55, &list, &links, 0));
  EXPECT_EQ(0, linked.GetCount());
}

TEST(NodeDefList, DredgingNodes) {
  NodeList list;
  list.AppendCopy(Node(1, 11, 1));
  list.AppendCopy(Node(2, 12, 1));
  list.AppendCopy(Node(3, 13, 1));
  OwnedHdrList header;
  // Node numbers are at 8 and 12 in this record and at 12 in the records of table 217. The first
  // field, 5, is the id that is asked for below.
  header.Add(207, 64, {{0, 5}, {8, 11}, {12, 12}, {44, 1}});
  header.Add(217, 200, {{12, 13}});
  // A node number of 0 means no node, so this record adds nothing to the result.
  header.Add(217, 200, {{12, 0}});
  NodeList out;
  // A leftover node that has to be gone afterwards, since the target is cleared before it is
  // filled.
  out.AppendCopy(Node(9, 9, 9));
  EXPECT_EQ(3, list.GetDredgingNodes(out, 5, &header));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Ids(out));
  // -1 accepts any id. With 6 no record of table 207 matches, and then the node from table 217 is
  // not returned either.
  EXPECT_EQ(3, list.GetDredgingNodes(out, -1, &header));
  EXPECT_EQ(0, list.GetDredgingNodes(out, 6, &header));
  EXPECT_EQ(0, out.GetCount());
}

TEST(NodeDefList, FillComboBoxHeadless) {
  NodeList list;
  list.AppendCopy(Node(1, 1, 1, 4, 0, 0, 0, "Bow"));
  list.AppendCopy(Node(2, 2, 2, 4, 0, 0, 0, "Fish"));
  list.AppendCopy(Node(3, 3, 1, 4, 0, 0, 0, "Stern"));
  CComboBox combo;
  combo.AddString("old");
  // The second argument is the id to select, the third the object to list. Object 1 has nodes 1
  // and 3, so node 3 is selected at index 1.
  EXPECT_EQ(2, list.FillComboBox(combo.GetSafeHwnd(), 3, 1));
  CString text;
  combo.GetLBText(0, text);
  EXPECT_STREQ("Bow", text);
  EXPECT_EQ(1u, combo.GetItemData(0));
  EXPECT_EQ(3u, combo.GetItemData(1));
  EXPECT_EQ(1, combo.GetCurSel());
  // Object 0 lists the nodes of every object. The old entries are replaced, so node 2 is now the
  // one at index 1.
  EXPECT_EQ(3, list.FillComboBox(combo.GetSafeHwnd(), 2, 0));
  EXPECT_EQ(1, combo.GetCurSel());

  CStringArray names;
  CDWordArray ids;
  // Old content must be cleared first. Names and ids are filled side by side, so the same index in
  // both arrays belongs to one node.
  names.Add("stale");
  list.GetNamesOfObject(1, names, ids);
  ASSERT_EQ(2, names.GetSize());
  EXPECT_STREQ("Stern", names[1]);
  EXPECT_EQ(3u, ids[1]);
}

TEST(NodeDefList, CopiesAppendFlagAndTypes) {
  NodeList source;
  source.AppendCopy(Node(1, 1, 1, 2));
  source.AppendCopy(Node(2, 2, 2, 4));
  source.AppendCopy(Node(1, 3, 1, 2));  // same id again
  NodeList target(&source, 0);
  // A plain copy keeps the duplicate id, in contrast to the copy by type below.
  EXPECT_EQ(3, target.GetCount());
  target.CopyFrom(&source, 1);
  EXPECT_EQ(6, target.GetCount());
  // A null source changes nothing: the target is not emptied, even though the append flag is 0.
  target.CopyFrom(nullptr, 0);
  EXPECT_EQ(6, target.GetCount());
  target.CopyOfObject(2, &source, 0);
  EXPECT_EQ((std::vector<int>{2}), Ids(target));
  EXPECT_EQ(1, target.AppendOfType(2, &source, 0));
  EXPECT_EQ((std::vector<int>{1}), Ids(target));  // each id once
  EXPECT_EQ(0, target.AppendOfObject(5, &source, 0));
}

TEST(NodeDefList, BorrowedPointersAreNeverFreedByTheTarget) {
  // On the heap, so that the source can be destroyed before one of its borrowers at the end of the
  // test.
  auto* source = new CNodeDefList;
  source->AppendCopy(Node(1, 1, 1));
  source->AppendCopy(Node(2, 2, 2));
  source->AppendCopy(Node(3, 3, 1));
  {
    CNodeDefList target;
    target.AppendCopy(Node(9, 9, 1));  // one of its own
    EXPECT_EQ(1, target.AppendPointersOfObject(1, source, 1));
    EXPECT_EQ((std::vector<int>{9, 1, 3}), Ids(target));
    // Equal pointers show that the target holds the source's own record and not a copy of it.
    EXPECT_EQ(source->Find(1), target.Find(1));
    EXPECT_TRUE(target.IsBorrowed(target.Find(3)));
    EXPECT_FALSE(target.IsBorrowed(target.Find(9)));
    EXPECT_EQ(1, target.AppendPointersOfObject(1, source, 1));  // already present: still 1
    EXPECT_EQ(3, target.GetCount());
    // Sorting must not lose track of which entries are borrowed, because DeleteAll next frees only
    // the target's own.
    EXPECT_EQ(1, target.SortAlongAxis(0, 1));
    target.DeleteAll();  // frees 9 only
  }
  // A record without a valid id is borrowed once, however often it is asked for.
  source->AppendCopy(Node(0, 4, 3));
  {
    CNodeDefList target;
    EXPECT_EQ(1, target.AppendPointersOfObject(3, source, 1));
    EXPECT_EQ(1, target.AppendPointersOfObject(3, source, 1));
    EXPECT_EQ(1, target.GetCount());
    target.DeleteAll();
  }
  // The other order: the target still borrows when the source goes first.
  CNodeDefList second;
  second.AppendPointersOfObject(2, source, 0);
  second.CopyFrom(source, 0);  // forgets the borrowed record, owns copies
  // Four copies: nodes 1 to 3 and the record with id 0 that was added above.
  EXPECT_EQ(4, second.GetCount());
  source->DeleteAll();
  delete source;
  // Still readable after the source is gone, because second now owns its records.
  EXPECT_EQ(1, second.Find(1)->Number);
  second.DeleteAll();
}

TEST(NodeDefList, ReferenceNodeThroughTheObjects) {
  NodeList nodes;
  nodes.AppendCopy(Node(1, 1, 5, 4, 0, 0, 0));
  nodes.AppendCopy(Node(2, 2, 5, 4, 1, 2, 3));
  nodes.AppendCopy(Node(3, 3, 0, 4, 1, 2, 3));
  ObjList objects;
  // The object list is still empty here, so the object of node 2 cannot be found and the result is
  // null.
  EXPECT_EQ(nullptr, nodes.GetReferenceNode(2, &objects));
  objects.AppendCopy(Obj(5));
  objects.Find(5)->ReferenceNode = 1;
  EXPECT_EQ(nodes.Find(1), nodes.GetReferenceNode(2, &objects));
  // A node that is itself the reference of its object returns itself.
  EXPECT_EQ(nodes.Find(1), nodes.GetReferenceNode(1, &objects));
  // Node 3 has object id 0 and so no object to supply a reference.
  EXPECT_EQ(nullptr, nodes.GetReferenceNode(3, &objects));
  EXPECT_EQ(nullptr, nodes.GetReferenceNode(2, nullptr));
}

}  // namespace
