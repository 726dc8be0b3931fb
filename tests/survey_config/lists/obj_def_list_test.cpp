// The object definitions list: record defaults and the type default, block 5
// over the four stored generations, the stored-object converters with their
// tide record, the index, normalising and sharing passes, and the lookups.
#include "survey_config/lists/obj_def_list.h"

#include <gtest/gtest.h>

#include <climits>

#include "survey_config/lists/sys_def.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/block_file_builder.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::Ids;
using zav_test::Join;
using zav_test::Node;
using zav_test::Obj;
using zav_test::Obs;
using zav_test::Owned;
using zav_test::OwnedHdrList;
using zav_test::RecordBytes;

using ObjList = Owned<CObjDefList>;

// A current record as stored, laid out by offset.
RecordBytes CurrentObjRecord(int id, int type, std::uint8_t subVersion = 0) {
  // The first int32 is the record's own size and byte 4 its version. ReadBlock picks the layout
  // from that pair, and a version 5 record with a nonzero sub-version in byte 5 makes the read
  // fail.
  RecordBytes rec(384);
  rec.Int32(0, 384).Byte(4, 5).Byte(5, subVersion).Int32(8, id).Text(12, "current").Int32(248, 2).Int32(308, type);
  // Fields named with a number sit at that offset in the current record, so these two floats must
  // come back as Value320 and Value328.
  rec.Float(320, 1.5f).Float(328, 1000.0f);
  return rec;
}

// A 1424-byte record (version 4).
RecordBytes Stored1424(int id) {
  // Most values equal an offset, so a field copied from the wrong place shows where it came from:
  // the int32 168 belongs in Group132[9], since 132 + 9 * 4 = 168.
  RecordBytes rec(1424);
  // The 36 characters fill the name field from 12 up to the int32 at 48, leaving no room for a
  // terminator.
  rec.Int32(0, 1424).Byte(4, 4).Byte(6, 6).Byte(7, 7).Int32(8, id).Text(12, std::string(36, 'o')).Int32(48, 48);
  rec.Int32(52, 52).Int32(168, 168).Int32(172, 2).Int32(176, 176).Float(180, 1.25f).Int32(184, 184);
  // Four path fields of 261 bytes follow each other from 204. The fourth starts at 987 and ends at
  // 1248, exactly where the next int32 begins.
  rec.Int32(188, 188).Text(204, "tide.txt").Text(204 + 261 * 3, "fourth");
  // The values up to 224 sit 1036 bytes above their current place (1248 becomes 212), the later
  // ones 1032 bytes (1264 becomes 232). A single shift for the whole tail would misplace one of
  // the two parts.
  rec.Int32(1248, 212).Int32(1252, 216).Int32(1256, 220).Int32(1260, 224).Double(1264, 232.5).Double(1272, 240.5);
  rec.Int32(1280, 1).Int32(1284, 252).Int32(1288, 256).Int32(1292, 260).Int32(1296, 264).Int32(1300, 268);
  rec.Int32(1336, 304).Int32(1340, 11).Int32(1344, 312).Int32(1348, 316).Float(1352, 3.5f).Int32(1356, 0x01020304);
  rec.Float(1360, 7.5f).Int32(1364, 332).Int32(1368, 336).Int32(1372, 340).Int32(1376, 344).Int32(1380, 348);
  rec.Float(1384, 2.5f).Int32(1388, 1388).Int32(1392, 1392);
  return rec;
}

// A 29432-byte record (version 3).
RecordBytes Stored29432(int id) {
  RecordBytes rec(29432);
  // Three groups start 40 bytes apart, room for ten int32 each; 28056 goes to Group52 and 28136 to
  // Group132.
  rec.Int32(0, 29432).Byte(4, 3).Int32(8, id).Text(12, "v3").Int32(48, 4).Int32(28056, 28056).Int32(28096, 28096);
  // In this layout the whole tail is shifted by the same 29040 bytes: 29252 becomes 212, 29272
  // becomes 232 and 29348 becomes 308.
  rec.Int32(28136, 28136).Int32(29252, 212).Double(29272, 1.5).Int32(29288, 0).Int32(29348, 12);
  rec.Int32(29364, 0x0203).Float(29368, 9.0f).Int32(29388, 348);
  return rec;
}

// A 29296-byte record (no or another prefix).
RecordBytes Stored29296(int id, std::int32_t size, std::uint8_t version) {
  RecordBytes rec(29296);
  // Size and version are parameters because this layout is also the fallback for pairs the reader
  // does not know. The 66 in byte 6 is there to show that it is not carried over.
  rec.Int32(0, size).Byte(4, version).Byte(6, 66).Int32(8, id).Text(12, "v2").Int32(48, 3);
  rec.Int32(28056, 1).Int32(29256, 212).Int32(29268, 224).Double(29272, 2.5).Int32(29288, 1).Int32(29292, 252);
  return rec;
}

TEST(ObjDefList, NewRecordDefaultsAndTypeFromId) {
  sObjDef obj;
  InitObjectDefinition(obj);
  EXPECT_EQ(384, obj.Size);
  EXPECT_EQ(5, obj.Version);
  // Here -1, not 0, stands for no value; GetMinIndex, for one, passes over an Index of -1.
  for (std::int32_t v : {obj.Setting212, obj.Setting216, obj.Setting220, obj.Setting224, obj.Index, obj.Setting252})
    EXPECT_EQ(-1, v);
  EXPECT_EQ(5, obj.Setting260);
  EXPECT_EQ(1.01325f, obj.Value320);
  EXPECT_EQ(1000.0f, obj.Value328);
  // The cases sit on the edges of the ranges: 200 and 299 both give 1, 499 still gives 3, and 500
  // drops back to 0 as id 1 does. The two negative ids have types of their own.
  const std::pair<int, int> cases[] = {{-2, 101}, {-1, 102}, {1, 0}, {200, 1}, {299, 1}, {350, 2}, {499, 3}, {500, 0}};
  for (const auto& [id, type] : cases) EXPECT_EQ(type, GetObjectTypeOfId(id)) << id;
}

TEST(ObjDefList, Block5ReadsEveryGeneration) {
  // Records of four different lengths lie back to back. The reader has to step by each record's
  // own layout, so one wrong length would spoil all the ids after it.
  const Bytes data = Join({CurrentObjRecord(350, 0), Stored1424(2), Stored29432(3), Stored29296(-2, 0, 0),
                           Stored29296(5, 384, 4)});
  auto file = BlockFileBuilder().Block(eBlockObject, data).MemFile();
  // The built file has four bytes ahead of its first block, and ReadBlock must start on the
  // block's head. Output of WriteBlock has no such lead and is read from 0.
  file->Seek(4, CFile::begin);
  ObjList list;
  ASSERT_EQ(1, list.ReadBlock(*file));
  ASSERT_EQ((std::vector<int>{350, 2, 3, -2, 5}), Ids(list));
  const sObjDef* current = list.Find(350);
  EXPECT_EQ(2, current->Type);  // from its id
  EXPECT_EQ(1.5f, current->Value320);

  const sObjDef* v4 = list.Find(2);
  // Size and version describe the converted record, not the stored one, which said 1424 and 4.
  EXPECT_EQ(384, v4->Size);
  EXPECT_EQ(5, v4->Version);
  EXPECT_EQ(6, v4->Setting6);
  // Compared by length, because a name of 36 characters has no terminator in the record.
  EXPECT_EQ(std::string(36, 'o'), std::string(v4->Name, 36));
  EXPECT_EQ(52, v4->Group52[0]);
  EXPECT_EQ(168, v4->Group132[9]);
  EXPECT_EQ(0, v4->Tide[0]);  // the embedded tide record is dropped
  EXPECT_EQ(216, v4->Setting216);
  EXPECT_EQ(232.5, v4->Value232);
  EXPECT_EQ(240.5, v4->Value240);
  EXPECT_EQ(1, v4->Index);
  EXPECT_EQ(11, v4->Type);
  EXPECT_EQ(3.5f, v4->Value320);
  EXPECT_EQ(4, v4->Setting324);  // one byte of the stored int32
  EXPECT_EQ(7.5f, v4->Value328);
  EXPECT_EQ(348, v4->Setting348);

  const sObjDef* v3 = list.Find(3);
  EXPECT_EQ(28056, v3->Group52[0]);
  EXPECT_EQ(28136, v3->Group132[0]);
  EXPECT_EQ(212, v3->Setting212);
  EXPECT_EQ(1.5, v3->Value232);
  EXPECT_EQ(12, v3->Type);
  // Of the stored 0x0203 only the low byte 3 is kept by the block read, while ConvertStoredObject
  // hands over the full value.
  EXPECT_EQ(3, v3->Setting324);
  EXPECT_EQ(9.0f, v3->Value328);

  // The position is counted from 0, so 3 is the fourth record, the one with id -2.
  POSITION p = list.FindIndex(3);
  const sObjDef* earth = list.GetRecordAt(p);  // Find answers none for ids <= 0
  // The stored record sets no type, so it follows from the id, as in GetObjectTypeOfId(-2).
  EXPECT_EQ(101, earth->Type);
  EXPECT_EQ(0, earth->Setting6);  // not carried from this layout
  EXPECT_EQ(224, earth->Setting224);
  EXPECT_EQ(0, earth->Setting216);  // carried, zero in the stored record
  EXPECT_EQ(5, earth->Setting260);  // not carried: a new record's default
  EXPECT_EQ(1000.0f, earth->Value328);
  EXPECT_EQ(252, earth->Setting252);
  // (4, 384) is no known pair: the 29296-byte layout.
  EXPECT_EQ(3, list.Find(5)->ReferenceNode);
}

TEST(ObjDefList, Block5WithoutPrefixesAndFaults) {
  auto plain = BlockFileBuilder().Block(eBlockObject, Join({Stored29296(7, 384, 5)})).MemFile();
  plain->Seek(4, CFile::begin);
  ObjList list;
  // With 0 as second argument the prefix does not choose the layout. The record claims 384 and 5,
  // the pair of a current record, and is still read as 29296 bytes.
  ASSERT_EQ(1, list.ReadBlock(*plain, 0));
  EXPECT_EQ((std::vector<int>{7}), Ids(list));
  // A sub-version with version 5 fails; the records before stay.
  auto sub = BlockFileBuilder().Block(eBlockObject, Join({CurrentObjRecord(8, 1), CurrentObjRecord(9, 1, 1)})).MemFile();
  sub->Seek(4, CFile::begin);
  EXPECT_EQ(0, list.ReadBlock(*sub));
  // ReadBlock appends: 7 is left from the read before, 8 was added ahead of the failing record 9.
  EXPECT_EQ((std::vector<int>{7, 8}), Ids(list));
  // The head promises more than the file holds.
  auto torn = BlockFileBuilder().BlockWithSize(eBlockObject, 29296, Bytes(1000, 0)).MemFile();
  torn->Seek(4, CFile::begin);
  EXPECT_EQ(0, list.ReadBlock(*torn));
  // Only 1000 of the 29296 bytes are there, and no partly filled record is added.
  EXPECT_EQ(2, list.GetCount());
}

TEST(ObjDefList, WriteBlockSetsSizeAndVersion) {
  ObjList list;
  sObjDef obj = Obj(1);
  // Written out as zeros, size and version would send the reader to the 29296-byte layout and the
  // read of this short block would fail. They have to be stamped during the write.
  obj.Size = 0;
  obj.Version = 0;
  list.AppendCopy(obj);
  CMemFile file;
  list.WriteBlock(file);
  file.Seek(0, CFile::begin);
  ObjList back;
  ASSERT_EQ(1, back.ReadBlock(file));
  EXPECT_EQ(384, back.Find(1)->Size);
  EXPECT_EQ(5, back.Find(1)->Version);
  EXPECT_EQ(0, back.Compare(list));
}

TEST(ObjDefList, ConvertStoredObjectLayout4FieldByField) {
  const RecordBytes stored = Stored1424(2);
  sObjDef obj;
  sTideDef tide;
  // Unlike the block read, this converter takes the layout number from its caller and splits the
  // stored record in two, so the tide part survives in its own structure.
  ASSERT_TRUE(ConvertStoredObject(4, stored.data(), stored.size(), &obj, &tide));
  EXPECT_EQ(384, obj.Size);
  EXPECT_EQ(5, obj.Version);
  EXPECT_EQ(7, obj.Setting7);
  EXPECT_EQ(2, obj.Id);
  EXPECT_EQ(48, obj.ReferenceNode);
  EXPECT_EQ(212, obj.Setting212);
  EXPECT_EQ(0x01020304, obj.Setting324);  // the whole int32 here
  EXPECT_EQ(268, obj.Group268[0]);
  EXPECT_EQ(11, obj.Type);
  // The tide values come from two places in the record: from 172 through the paths, and from 1384
  // to 1392 behind the object's own tail.
  EXPECT_EQ(2, tide.Kind);
  EXPECT_EQ(176, tide.Integer);
  EXPECT_EQ(1.25f, tide.Real);
  EXPECT_EQ(184, tide.Integer2);
  EXPECT_EQ(188, tide.Ids[0]);
  EXPECT_STREQ("tide.txt", tide.Paths[0]);
  EXPECT_STREQ("fourth", tide.Paths[3]);
  EXPECT_EQ(2.5f, tide.Real2);
  EXPECT_EQ(1388, tide.Integer3);
  EXPECT_EQ(1392, tide.Integer4);
}

TEST(ObjDefList, ConvertStoredObjectOtherLayouts) {
  sObjDef obj;
  sTideDef tide;
  RecordBytes l0(28060);
  // Layout 0 has no size and version in front, so id, name and reference node lie 8 bytes lower
  // than in the others: 0, 4 and 40 instead of 8, 12 and 48.
  l0.Int32(0, 9).Text(4, "zero").Int32(40, 4).Int32(28048, 5).Int32(28056, 1000001);
  ASSERT_TRUE(ConvertStoredObject(0, l0.data(), l0.size(), &obj, &tide));
  EXPECT_EQ(9, obj.Id);
  EXPECT_STREQ("zero", obj.Name);
  EXPECT_EQ(5, obj.Group52[0]);
  EXPECT_EQ(1000001, obj.Group92[0]);
  // The record holds no 1000003. It is derived from Group92[0] by adding 2, the same step that
  // Normalize takes.
  EXPECT_EQ(1000003, obj.Group132[0]);
  EXPECT_EQ(0, tide.Kind);

  RecordBytes l2(29296);
  // The tide ids and paths start four bytes later here than in layout 3: 28196 and 28212 against
  // 28192 and 28208.
  l2.Int32(8, 4).Int32(28176, -2).Int32(28184, 8).Int32(28196, 17).Text(28212, "path").Int32(29288, 3);
  l2.Double(29280, 6.5);
  ASSERT_TRUE(ConvertStoredObject(2, l2.data(), l2.size(), &obj, &tide));
  EXPECT_EQ(3, obj.Index);
  EXPECT_EQ(6.5, obj.Value240);
  EXPECT_EQ(-2, tide.Kind);
  EXPECT_EQ(-1, tide.Integer);
  EXPECT_EQ(17, tide.Ids[0]);
  EXPECT_STREQ("path", tide.Paths[0]);
  // The same bytes are passed as layout 1, whose length of 29288 ends just before the index. The 3
  // stored there must not be read, and the 3 left in obj by the previous call must be replaced by
  // the default.
  ASSERT_TRUE(ConvertStoredObject(1, l2.data(), 29288, &obj, &tide));
  EXPECT_EQ(-1, obj.Index);

  EXPECT_FALSE(ConvertStoredObject(3, l2.data(), l2.size(), &obj, &tide));  // too short for 29432
  // The converter knows layouts 0 to 4; the current version 5 is refused.
  EXPECT_FALSE(ConvertStoredObject(5, l2.data(), l2.size(), &obj, &tide));
  EXPECT_FALSE(ConvertStoredObject(2, nullptr, 0, &obj, &tide));
  RecordBytes l3 = Stored29432(3);
  // 300 characters overrun the 261-byte path field, so the field itself contains no terminator and
  // the converter has to set one.
  l3.Int32(28176, 1).Int32(28180, 2).Int32(28192, 33).Text(28208, std::string(300, 'p'));
  ASSERT_TRUE(ConvertStoredObject(3, l3.data(), l3.size(), &obj, &tide));
  EXPECT_EQ(0x0203, obj.Setting324);
  EXPECT_EQ(2, tide.Integer);
  EXPECT_EQ(33, tide.Ids[0]);
  EXPECT_EQ(260u, strnlen(tide.Paths[0], 261));  // terminated inside its field
}

TEST(ObjDefList, IndicesAndMainObject) {
  ObjList list;
  // An empty list has no largest index, and the result INT_MIN must not be used as one.
  EXPECT_EQ(INT_MIN, list.GetMaxIndex());
  EXPECT_EQ(nullptr, list.GetMainObject());
  // The arguments are id, type and index. The object of type 0 stands before the one of type 10,
  // yet the latter, with the lower index, is the main object.
  list.AppendCopy(Obj(5, 2, -1));
  list.AppendCopy(Obj(6, 0, 3));
  list.AppendCopy(Obj(1, 10, 1));
  EXPECT_EQ(1, list.GetMinIndex());
  EXPECT_EQ(3, list.GetMaxIndex());
  EXPECT_EQ(list.Find(1), list.GetMainObject());
  EXPECT_EQ(list.Find(6), list.FindByIndex(3));
  // Object 5 does have index -1, but that means no index and cannot be looked up.
  EXPECT_EQ(nullptr, list.FindByIndex(-1));

  ObjList a;
  a.AppendCopy(Obj(1, 2, 0));
  a.AppendCopy(Obj(2, 2, 0));
  a.AppendCopy(Obj(3, 2, 5));
  // Of the indices 0, 0 and 5 the first 0 stays. The duplicate and the 5 behind the gap both
  // become -1.
  a.RenumberIndices();
  EXPECT_EQ(0, a.Find(1)->Index);
  EXPECT_EQ(-1, a.Find(2)->Index);
  EXPECT_EQ(-1, a.Find(3)->Index);
  EXPECT_EQ(0, a.GetMinIndex());

  ObjList b;
  b.AppendCopy(Obj(4, 2, -1));
  b.AppendCopy(Obj(5, 0, 7));  // the main object
  b.AppendCopy(Obj(6, 2, -1));
  // The main object gets 0 although it stands second and had 7. The others are then numbered in
  // list order, 4 getting 1 and 6 getting 2.
  b.RenumberIndices();
  EXPECT_EQ(1, b.Find(4)->Index);
  EXPECT_EQ(0, b.Find(5)->Index);
  EXPECT_EQ(2, b.Find(6)->Index);
  ObjList none;
  none.AppendCopy(Obj(4, 2, -1));
  none.AppendCopy(Obj(5, 2, -1));
  // With no index set in a list that has records, the smallest is -1.
  EXPECT_EQ(-1, none.GetMinIndex());
}

TEST(ObjDefList, NormalizeFromHeaderRecords) {
  ObjList list;
  sObjDef vessel = Obj(1, 0);
  // The 5 is an ordinary value among two from the range above 1000000; only those two may lead to
  // entries in Group132.
  vessel.Group92[0] = 5;
  vessel.Group92[1] = 1000001;
  vessel.Group92[2] = 1000008;
  vessel.Setting256 = -1;
  vessel.Setting212 = 3;
  vessel.Value328 = 0.0f;
  list.AppendCopy(vessel);
  sObjDef kept = Obj(2, 3);
  // A first entry that is already set keeps Normalize from deriving Group132 out of Group92.
  kept.Group132[0] = 9;
  kept.Group92[0] = 1000001;
  kept.Setting212 = 4;
  list.AppendCopy(kept);
  OwnedHdrList header;
  // Each pair is an offset and an int32 to store there: object id 1 at 0, and at 4 the type 10
  // that replaces the vessel's 0.
  header.Add(197, 64, {{0, 1}, {4, 10}});
  // The float is placed as its little-endian bytes, 0x3fc00000. Normalize widens it into the
  // double Value232, and 1.5 is exact in both, so the test may compare for equality.
  std::memcpy(static_cast<unsigned char*>(header.FindRecord(197, 1)) + 12, "\0\0\xc0\x3f", 4);  // 1.5f
  header.Add(213, 64, {{0, 1}, {28, 77}});
  header.Add(213, 64, {{0, 2}, {28, 88}});
  list.Normalize(&header);
  const sObjDef* v = list.Find(1);
  EXPECT_EQ(10, v->Type);
  EXPECT_EQ(0, v->Setting256);
  EXPECT_EQ(1.5, v->Value232);
  EXPECT_EQ(77, v->Setting212);
  // Adding 2 turns 1000001 into 1000003 and 1000008 into 1000010. The skipped 5 leaves no gap, so
  // the results move to the front.
  EXPECT_EQ(1000003, v->Group132[0]);
  EXPECT_EQ(1000010, v->Group132[1]);
  EXPECT_EQ(0, v->Group132[2]);
  EXPECT_EQ(1000.0f, v->Value328);
  const sObjDef* k = list.Find(2);
  EXPECT_EQ(9, k->Group132[0]);
  EXPECT_EQ(-1, k->Setting256);  // no vessel
  // Neither the object's own 4 nor the 88 in its header record is kept.
  EXPECT_EQ(-1, k->Setting212);
}

TEST(ObjDefList, SharingChoosesItsSource) {
  ObjList empty;
  EXPECT_EQ(0, empty.ShareTideSettings(nullptr));
  EXPECT_EQ(0, empty.ShareEnvironmentSettings(nullptr));
  ObjList list;
  for (int id : {1, 2, 3}) {
    sObjDef obj = Obj(id);
    // A first tide entry of -1 marks the settings as not set, which is how the pass tells a usable
    // source from the rest.
    obj.Tide[0] = -1;
    list.AppendCopy(obj);
  }
  list.Find(2)->Tide[0] = 44;
  list.Find(2)->Tide[9] = 45;
  // Without a given source the pass looks for an object whose Tide[0] is set. It finds object 2
  // and copies its settings to those before and after it.
  EXPECT_EQ(1, list.ShareTideSettings(nullptr));
  EXPECT_EQ(44, list.Find(1)->Tide[0]);
  EXPECT_EQ(45, list.Find(3)->Tide[9]);
  for (int id : {1, 2, 3}) list.Find(id)->Tide[0] = -1;
  list.Find(3)->Tide[1] = 7;
  EXPECT_EQ(1, list.ShareTideSettings(nullptr));  // none set: the last
  EXPECT_EQ(7, list.Find(1)->Tide[1]);

  EXPECT_EQ(0, list.ShareEnvironmentSettings(nullptr));  // all at defaults
  list.Find(3)->Value328 = 1.0f;
  EXPECT_EQ(0, list.ShareEnvironmentSettings(nullptr));  // 1 counts as unset
  list.Find(3)->Value328 = 1025.0f;
  list.Find(3)->Setting316 = 2;
  list.Find(2)->Setting324 = 0;
  // Object 3 becomes the source through its Value328 of 1025, and its other settings go along. The
  // changed Setting324 of object 2 does not make that one the source, though it comes earlier.
  EXPECT_EQ(1, list.ShareEnvironmentSettings(nullptr));
  EXPECT_EQ(1025.0f, list.Find(1)->Value328);
  EXPECT_EQ(2, list.Find(2)->Setting316);
  EXPECT_EQ(1, list.ShareEnvironmentSettings(list.Find(1)));
}

TEST(ObjDefList, ObjectsOfNodesSystemsAndLinks) {
  Owned<CNodeDefList> nodes;
  // The arguments are the node's id, its number, its object and its kind. Id and number differ on
  // purpose, since observations refer to the id and header links to the number.
  nodes.AppendCopy(Node(1, 11, 1, 2));   // fixed, on object 1
  nodes.AppendCopy(Node(2, 12, 2, 4));
  nodes.AppendCopy(Node(3, 13, 3, 3));
  nodes.AppendCopy(Node(4, 14, 2, 4));
  Owned<CObsDefList> observations;
  observations.AppendCopy(Obs(1, 5, 50, 1));
  observations.AppendCopy(Obs(2, 5, 50, 2));
  observations.AppendCopy(Obs(3, 6, 1, 3, 4));  // node 3 (object 3) observes node 4 (object 2)
  ObjList list;
  list.AppendCopy(Obj(1, 0));
  list.AppendCopy(Obj(2, 13));
  list.AppendCopy(Obj(3, 3));
  list.Find(2)->ReferenceNode = 4;
  EXPECT_EQ(list.Find(2), list.FindObjectOfSystem(5, &observations, &nodes));  // passes the fixed node
  EXPECT_EQ(nullptr, list.FindObjectOfSystem(5, nullptr, &nodes));
  sSysDef sys{};
  sys.Id = 5;
  EXPECT_EQ(list.Find(2), list.FindObjectOfSystemDef(&sys, &observations, &nodes));
  EXPECT_EQ(list.Find(3), list.FindObjectOfNode(3, &nodes));
  EXPECT_EQ(nullptr, list.FindObjectOfNode(0, &nodes));
  EXPECT_EQ(nodes.Find(4), list.GetReferenceNode(2, &nodes));
  EXPECT_EQ(4, list.GetReferenceNodeId(2));
  EXPECT_EQ(-1, list.GetReferenceNodeId(0));
  EXPECT_EQ(1, list.HasReferenceNode(4));
  EXPECT_EQ(0, list.HasReferenceNode(-1));
  EXPECT_EQ(13, list.GetObjectType(2));
  EXPECT_EQ(-1, list.GetObjectType(9));
  EXPECT_EQ(list.Find(2), list.FindPipeBundle());
  EXPECT_EQ(1, list.CountOfType(13));

  OwnedHdrList header;
  // By node number, 12 to 13 joins objects 2 and 3, and 14 to 11 joins objects 2 and 1. The third
  // link has object 2 at its second end, so both ends must be examined, and object 3 may count
  // only once.
  header.Add(230, 112, {{0, 12}, {4, 13}});
  header.Add(230, 112, {{0, 14}, {4, 11}});
  header.Add(230, 112, {{0, 13}, {4, 14}});  // object 3 again
  EXPECT_EQ(2, list.CountLinkedObjects(2, &nodes, &header));
  ObjList out;
  // The last argument decides what happens to the target: 0 empties it first, 1 appends, as the
  // CopyOfType call below does.
  EXPECT_EQ(1, CObjDefList::CopyLinkedObjects(out, 2, &list, &nodes, &header, 0));
  EXPECT_EQ((std::vector<int>{3, 1}), Ids(out));
  EXPECT_EQ(0, CObjDefList::CopyLinkedObjects(out, 9, &list, &nodes, &header, 0));
  EXPECT_EQ(1, CObjDefList::CopyPipeBundles(out, &list, &nodes, &header, 0));
  // The bundle itself comes first, followed by the objects linked to it.
  EXPECT_EQ((std::vector<int>{2, 3, 1}), Ids(out));
  EXPECT_EQ(1, CObjDefList::CopyObservingObjects(out, 2, &list, &nodes, &observations, 0));
  EXPECT_EQ((std::vector<int>{3}), Ids(out));
  EXPECT_EQ(1, CObjDefList::CopyOfType(out, 0, &list, 1));
  EXPECT_EQ((std::vector<int>{3, 1}), Ids(out));

  // Observing node: object 4 is not in the list, the observation's second node
  // lies on it.
  nodes.AppendCopy(Node(5, 15, 4, 4));
  observations.AppendCopy(Obs(4, 6, 1, 3, 5));
  EXPECT_EQ(3, list.FindObservingNode(4, 0, &nodes, &observations));
  EXPECT_EQ(3, list.FindObservingNode(4, 3, &nodes, &observations));
  // Failure has two values, -1 here and 0 in the next two calls, so a caller has to check for both
  // before using the result as a node id.
  EXPECT_EQ(-1, list.FindObservingNode(4, 2, &nodes, &observations));
  EXPECT_EQ(0, list.FindObservingNode(1, 0, &nodes, &observations));
  EXPECT_EQ(0, list.FindObservingNode(4, 9, &nodes, &observations));

  CStringArray names;
  CDWordArray ids;
  list.GetNames(names, ids);
  EXPECT_EQ(3, names.GetSize());
}

}  // namespace
