// The type tests and record helpers: one table of (test, input, expected)
// rows for the record and code tests, then the helpers with the fields they
// change.
#include "survey_config/types/definition_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"
#include "survey_config/types/definition_helpers.h"
#include "survey_config/units/quantity_types.h"

namespace {

// The default link of 1 is positive and the second node is 0, so an observation is unpaired and
// has no target node unless a test says otherwise.
sObsDef Obs(int type, int node2 = 0, int link = 1) {
  sObsDef obs{};
  obs.Id = 1;
  obs.Type = type;
  obs.Node2 = node2;
  obs.LinkNumber = link;
  return obs;
}

// The id and type are set after InitObjectDefinition, so that whatever the initialisation writes
// cannot replace them.
sObjDef Obj(int type) {
  sObjDef obj;
  InitObjectDefinition(obj);
  obj.Id = 1;
  obj.Type = type;
  return obj;
}

sSysDef Sys(int type) {
  sSysDef sys{};
  sys.Id = 1;
  sys.Type = type;
  return sys;
}

// The coordinates default to zero, which the position tests below read as a position that is not
// set.
sNodeDef Node(int type, double x = 0, double y = 0, double z = 0) {
  sNodeDef node{};
  node.Id = 1;
  node.Type = type;
  node.X = x;
  node.Y = y;
  node.Z = z;
  return node;
}

// One table row. Wrapping the call in a function without arguments lets tests on records, on plain
// codes and on null pointers share one table, and a result of type bool converts to int for the
// comparison.
struct Row {
  const char* name;
  std::function<int()> test;
  int expected;
};

TEST(DefinitionTypeTests, Table) {
  // The pairs differ only in the second node. For type 8 a node makes it a position observation,
  // while for type 11 a node takes it out of the heading group and makes it a bearing to a node.
  const sObsDef angle8 = Obs(8, 0), angle8To = Obs(8, 5), bearing11 = Obs(11, 0), bearing11To = Obs(11, 3);
  // The negative link of -4 is what makes the first record paired. The draft record keeps the
  // positive default and serves as its counterexample.
  const sObsDef paired = Obs(91, 0, -4), draft = Obs(88), heave = Obs(48), rov = Obs(51), grid = Obs(57);
  const sObsDef sidescan = Obs(74), adcp = Obs(113), tide = Obs(59), pps = Obs(110), groupB = Obs(13, 0, 2);
  const sObsDef rot94 = Obs(94), depth = Obs(50);
  const sObjDef vessel = Obj(0), survey = Obj(10), streamer = Obj(1), bundle = Obj(13), earth = Obj(101);
  const sObjDef fish = Obj(14);
  sObjDef setting = Obj(3);
  setting.Setting312 = 2;
  const sSysDef mb = Sys(20), ss = Sys(27), bundleSys = Sys(38), time = Sys(43), offset = Sys(16);
  // The last node has only Z set, and to a negative value. One nonzero coordinate of either sign
  // must be enough for the position to count as set.
  const sNodeDef station = Node(1), variable = Node(4, 0, 0, 0), placed = Node(3, 0, 0, -1.0);
  // The lambdas hold references to the records above, which is sound because they are run before
  // this scope ends. The groups overlap, so one record may appear in several rows: type 57 is both
  // a horizontal angle and a grid bearing. Null records give 0, and the cast on some null
  // arguments picks the record overload over the one taking a code.
  const Row rows[] = {
      {"position: angle with second node", [&] { return IsPositionObservation(&angle8To); }, 1},
      {"position: angle without", [&] { return IsPositionObservation(&angle8); }, 0},
      {"heading: true bearing without node", [&] { return IsHeadingObservation(&bearing11); }, 1},
      {"heading: bearing to a node", [&] { return IsHeadingObservation(&bearing11To); }, 0},
      {"bearing to node", [&] { return IsBearingToNode(&bearing11To); }, 1},
      {"horizontal angle 57", [&] { return IsHorizontalAngleObservation(&grid); }, 1},
      {"grid bearing 57", [&] { return IsGridBearingOrCourseObservation(&grid); }, 1},
      {"paired", [&] { return IsPairedObservation(&paired); }, 1},
      {"paired null", [&] { return IsPairedObservation(nullptr); }, 0},
      {"paired attitude 91", [&] { return IsPairedAttitudeObservation(&paired); }, 1},
      {"paired attitude, positive link", [&] { return IsPairedAttitudeObservation(&draft); }, 0},
      {"tide or draft", [&] { return IsTideOrDraftObservation(&draft); }, 1},
      {"tide", [&] { return IsTideObservation(&tide); }, 1},
      {"heave or ROV depth", [&] { return IsHeaveOrRovDepthObservation(&rov); }, 1},
      {"heave", [&] { return IsHeaveObservation(&heave); }, 1},
      {"attitude: heave", [&] { return IsAttitudeObservation(&heave); }, 1},
      {"heading or rotation Z", [&] { return IsHeadingOrRotationZObservation(&rot94); }, 1},
      {"sidescan", [&] { return IsSidescanObservation(&sidescan); }, 1},
      {"echosounder or sidescan 113", [&] { return IsEchosounderOrSidescanObservation(&adcp); }, 1},
      {"ADCP", [&] { return IsAdcpObservation(&adcp); }, 1},
      {"PPS", [&] { return IsPpsObservation(&pps); }, 1},
      {"group B: 13, no node, positive link", [&] { return IsObsTypeGroupB(&groupB); }, 1},
      {"group E through B", [&] { return IsObsTypeGroupE(&groupB); }, 1},
      {"group J singlebeam", [&] { return IsObsTypeGroupJ(&depth); }, 1},
      {"group K singlebeam", [&] { return IsObsTypeGroupK(&depth); }, 1},
      {"group A null", [&] { return IsObsTypeGroupA(nullptr); }, 0},
      {"group L 11 excluding bearings", [] { return IsObsTypeGroupL(11, 1); }, 0},
      {"group L 11 with bearings", [] { return IsObsTypeGroupL(11, 0); }, 1},
      {"group L 97", [] { return IsObsTypeGroupL(97, 1); }, 1},
      {"group L 84", [] { return IsObsTypeGroupL(84, 0); }, 0},
      {"multibeam system", [&] { return IsMultibeamSystem(&mb); }, 1},
      {"sidescan system 27", [&] { return IsSidescanSystem(&ss); }, 1},
      {"bundle system", [&] { return IsBundleSystem(&bundleSys); }, 1},
      {"time sync 43", [&] { return IsTimeSyncSystem(&time); }, 1},
      {"system group A 16", [&] { return IsSystemTypeGroupA(&offset); }, 1},
      {"system group F 38", [&] { return IsSystemTypeGroupF(&bundleSys); }, 1},
      {"system null", [&] { return IsSinglebeamSystem(nullptr); }, 0},
      {"fixed node: station", [&] { return IsFixedPositionNode(&station); }, 1},
      {"constrained or variable", [&] { return IsConstrainedOrVariableNode(&variable); }, 1},
      {"position zero", [&] { return IsNodePositionZero(&variable); }, 1},
      {"position set", [&] { return IsNodePositionSet(&placed); }, 1},
      {"position set null", [&] { return IsNodePositionSet(nullptr); }, 0},
      {"vessel record", [&] { return IsVesselObject(&survey); }, 1},
      {"vessel code 0", [] { return IsVesselObject(0); }, 1},
      {"vessel null", [] { return IsVesselObject(static_cast<const sObjDef*>(nullptr)); }, 0},
      {"not streamer or bundle null", [] { return IsNotStreamerOrPipeBundleObject(static_cast<const sObjDef*>(nullptr)); }, 0},
      {"not streamer or bundle vessel", [&] { return IsNotStreamerOrPipeBundleObject(&vessel); }, 1},
      {"streamer or bundle", [&] { return IsStreamerOrPipeBundleObject(&streamer); }, 1},
      {"pipe bundle", [&] { return IsPipeBundleObject(&bundle); }, 1},
      {"earth or space", [&] { return IsEarthOrSpaceObject(&earth); }, 1},
      {"not earth or space", [&] { return IsNotEarthOrSpaceObject(&earth); }, 0},
      {"object group D 14", [&] { return IsObjectTypeGroupD(&fish); }, 1},
      {"object group D 15", [] { return IsObjectTypeGroupD(15); }, 0},
      {"object group E 20", [] { return IsObjectTypeGroupE(20); }, 1},
      {"setting 312", [&] { return HasObjectSetting312(&setting); }, 1},
      {"code group M 14", [] { return IsCodeGroupM(14); }, 1},
      {"code group N 21", [] { return IsCodeGroupN(21); }, 0},
      {"code group O 21", [] { return IsCodeGroupO(21); }, 1},
      {"code 51", [] { return IsCode51(51); }, 1},
      {"code none", [] { return IsCodeGroupNone(51); }, 0},
      {"geodetic 272", [] { return IsGeodeticHeaderRecord(272); }, 1},
      {"geodetic 14", [] { return IsGeodeticHeaderRecord(14); }, 0},
      {"component count 68", [] { const sObsDef o = Obs(68); return GetCombinedComponentCount(&o); }, 2},
      {"component count 43", [] { const sObsDef o = Obs(43); return GetCombinedComponentCount(&o); }, 3},
      {"vertical sense 59", [&] { return GetVerticalSense(&tide); }, 1},
      {"vertical sense 73", [] { const sObsDef o = Obs(73); return GetVerticalSense(&o); }, -1},
      {"vertical sense null", [] { return GetVerticalSense(nullptr); }, 0},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every failing row, each with its name.
  for (const Row& row : rows) EXPECT_EQ(row.expected, row.test()) << row.name;
}

TEST(DefinitionHelpers, VerticalReferences) {
  sVerticalReference ref;
  // Fills the record with nonzero bytes, so a field that the call should clear but does not touch
  // shows up in the checks below.
  std::memset(&ref, 0x5a, sizeof ref);
  // A negative code sets both model numbers to 2. The first value, 1.5, is not kept and reads 0.0,
  // while the second, 2.5, is stored.
  SetVerticalReferenceFromCode(&ref, 3, -5, 1.5, 2.5);
  EXPECT_EQ(3, ref.Number);
  EXPECT_EQ(2, ref.GeoidNumber);
  EXPECT_EQ(2, ref.VomNumber);
  EXPECT_EQ(1000, ref.VomCode);
  EXPECT_EQ(0.0, ref.FirstValue);
  EXPECT_EQ(2.5, ref.SecondValue);
  EXPECT_EQ(0, ref.GeoidFile[0]);
  // A packed code carries the geoid and VOM codes in one number. Here only the second number
  // becomes -2, whereas the pair 900 and 1000 in the next call turns both to -2.
  SetVerticalReferenceFromCode(&ref, 3, PackHeightModelCodes(1, 1005), 1.5, 0);
  EXPECT_EQ(3, ref.GeoidNumber);
  EXPECT_EQ(-2, ref.VomNumber);
  SetVerticalReferenceFromCode(&ref, 3, PackHeightModelCodes(900, 1000), 0, 0);
  EXPECT_EQ(-2, ref.GeoidNumber);
  EXPECT_EQ(-2, ref.VomNumber);
  EXPECT_EQ(900, ref.GeoidCode);
  EXPECT_EQ(1000, ref.VomCode);
  // The class depends on the record as the last call left it, with geoid code 900 and a first
  // value of 0. The same record gives 1 for code 0 and 0 for code 204, so both arguments matter.
  EXPECT_EQ(1, ClassifyVerticalReference(&ref, 0));
  EXPECT_EQ(0, ClassifyVerticalReference(&ref, 204));
  // A nonzero first value changes both answers, to 2 and 5, although the geoid code is still 900.
  ref.FirstValue = 0.5;
  EXPECT_EQ(2, ClassifyVerticalReference(&ref, 0));
  EXPECT_EQ(5, ClassifyVerticalReference(&ref, 204));
  ref.FirstValue = 0.0;
  // With neither a first value nor a geoid code, code 0 gives 0 and code 204 gives 4. The first
  // value has to be reset before this step, or it would decide the class again.
  ref.GeoidCode = 0;
  EXPECT_EQ(0, ClassifyVerticalReference(&ref, 0));
  EXPECT_EQ(4, ClassifyVerticalReference(&ref, 204));
}

// Empties the list when it goes out of scope, so the appended records are released even if a
// failed assertion leaves the test early.
class NodeListOwner : public CNodeDefList {
 public:
  ~NodeListOwner() override { DeleteAll(); }
};
class ObsListOwner : public CObsDefList {
 public:
  ~ObsListOwner() override { DeleteAll(); }
};

// The lookup goes from the system to an observation with its id, on to that observation's first
// node, and from there to the node's object: system 4, node 1, object 8.
TEST(DefinitionHelpers, ObjectIdOfSystemCountsFixedNodes) {
  NodeListOwner nodes;
  sNodeDef fixed = Node(2);
  fixed.ObjectId = 8;
  nodes.AppendCopy(fixed);
  ObsListOwner observations;
  sObsDef obs = Obs(50);
  obs.SystemId = 4;
  obs.Node1 = 1;
  observations.AppendCopy(obs);
  sSysDef sys = Sys(1);
  sys.Id = 4;
  // Without a node list the chain breaks after the observation, and the answer is -1. This differs
  // from the 0 expected below for a system that no observation uses.
  EXPECT_EQ(-1, GetObjectIdOfSystem(&sys, &observations, nullptr));
  EXPECT_EQ(8, GetObjectIdOfSystem(&sys, &observations, &nodes));
  sys.Id = 5;
  EXPECT_EQ(0, GetObjectIdOfSystem(&sys, &observations, &nodes));
}

TEST(DefinitionHelpers, SetObservationDefinitionConvertsOnlyWhenNeeded) {
  sObsDef source = Obs(50);
  source.QuantityType = kQuantityMeters;
  source.Scale = 2.0;
  source.Quadratic = 0.5;
  source.Offset1 = 1.0;
  source.Offset2 = 3.0;
  source.StdDev = 0.25f;
  // The setter takes the record as raw 32-bit words, here 60 of them or 240 bytes. The array is a
  // snapshot, so it must be copied again after each change to the source.
  std::int32_t words[60];
  std::memcpy(words, &source, sizeof words);
  sObsDef record{};
  SetObservationDefinition(&record, words, kQuantityMeters);
  // With equal units the record must come through byte for byte. Even a multiplication by a factor
  // near 1 could disturb the last bits.
  EXPECT_EQ(0, std::memcmp(&record, &source, sizeof record));
  const double k = ConvertQuantityValue(1.0, kQuantityMeters, kQuantityFeet);
  SetObservationDefinition(&record, words, kQuantityFeet);
  EXPECT_EQ(kQuantityFeet, record.QuantityType);
  EXPECT_DOUBLE_EQ(2.0 * k, record.Scale);
  // The quadratic term takes the factor twice and the scale takes it once. One metre is about
  // 3.2808 feet, so 0.5 becomes about 5.382 while the scale of 2 becomes about 6.562.
  EXPECT_DOUBLE_EQ(0.5 * k * k, record.Quadratic);
  EXPECT_DOUBLE_EQ(3.0 * k, record.Offset2);
  EXPECT_FLOAT_EQ(static_cast<float>(0.25 * k), record.StdDev);
  // For type 110 a different target unit changes nothing. The whole record is compared, so its own
  // quantity type must remain metres as well.
  source.Type = 110;
  std::memcpy(words, &source, sizeof words);
  SetObservationDefinition(&record, words, kQuantityFeet);
  EXPECT_EQ(0, std::memcmp(&record, &source, sizeof record));
}

TEST(DefinitionHelpers, SetNodeDefinitionScalesXYOnlyForLinearCoordinates) {
  sNodeDef source = Node(4, 10.0, 20.0, 30.0);
  source.QuantityType = kQuantityMeters;
  source.CoordKind = 0;
  source.Value112 = 1.0f;
  std::int32_t words[32];
  std::memcpy(words, &source, sizeof words);
  sNodeDef record{};
  SetNodeDefinition(&record, words, kQuantityFeet);
  const double k = ConvertQuantityValue(1.0, kQuantityMeters, kQuantityFeet);
  // With coordinate kind 0, X and Y keep their numbers, while Z and Value112 are still lengths and
  // are converted: 30 metres become about 98.43 feet.
  EXPECT_EQ(10.0, record.X);
  EXPECT_EQ(20.0, record.Y);
  EXPECT_DOUBLE_EQ(30.0 * k, record.Z);
  EXPECT_FLOAT_EQ(static_cast<float>(k), record.Value112);
  EXPECT_EQ(kQuantityFeet, record.QuantityType);
  // Kind 2 makes X a length too, so 10 becomes about 32.81. The words have to be copied again for
  // the new kind to reach the setter.
  source.CoordKind = 2;
  std::memcpy(words, &source, sizeof words);
  SetNodeDefinition(&record, words, kQuantityFeet);
  EXPECT_DOUBLE_EQ(10.0 * k, record.X);
}

TEST(DefinitionHelpers, UnitFactorAndPositions) {
  sObsDef range = Obs(1);
  range.QuantityType = kQuantitySeconds;
  range.RatioNumerator = 750.0;
  // For a range in seconds the ratio numerator enters the factor, so 750 multiplies the factor of
  // the unit itself.
  EXPECT_EQ(750.0 * GetQuantityFactor(kQuantitySeconds), GetObsUnitFactor(&range, 1, 1));
  sObsDef angle = Obs(8);
  angle.QuantityType = kQuantityDegrees;
  // The expected value is pi / 180, radians per degree. The same observation gives exactly 1 when
  // the last argument is 0.
  EXPECT_DOUBLE_EQ(0.017453292519943295, GetObsUnitFactor(&angle, 0, 1));
  EXPECT_EQ(1.0, GetObsUnitFactor(&angle, 0, 0));
  // Changes the survey unit for the whole process. The assertion ends the test if that fails,
  // because the expectations that follow count on feet.
  ASSERT_TRUE(SetUnit(kUnitFoot));
  sObsDef length = Obs(50);
  length.QuantityType = kQuantitySurveyUnit;
  EXPECT_DOUBLE_EQ(0.3048, GetObsUnitFactor(&length, 1, 0));
  sNodeDef node = Node(4, 1.0, 2.0, 3.0);
  node.QuantityType = kQuantityMeters;
  double position[3];
  GetNodePositionInSurveyUnits(position, &node);
  // The node is in metres and the survey unit is now the foot, so a Z of 3 becomes about 9.843.
  EXPECT_DOUBLE_EQ(3.0 / 0.3048, position[2]);
  node.CoordKind = 2;
  GetNodePositionInUnit(position, &node, kQuantityFeet, 0);
  EXPECT_DOUBLE_EQ(1.0 / 0.3048, position[0]);
  // When the target is the node's own unit the value must come back exactly, hence EXPECT_EQ
  // instead of a tolerance.
  GetNodePositionInUnit(position, &node, kQuantityMeters, 0);
  EXPECT_EQ(1.0, position[0]);
  // Puts the unit library to metres. The unit is shared state, and the foot would otherwise carry
  // over into tests that run later in the same process.
  SetUnit(kUnitMeter);
}

TEST(DefinitionHelpers, SmallRecordTests) {
  unsigned char record[72] = {};
  EXPECT_EQ(0, IsTimeBetween(record));
  // Writes one time as a day and, 8 bytes on, the seconds. The start is at 0, the end at 32 and
  // the time under test at 56, whose seconds fill the last bytes of the 72.
  const auto put = [&](std::size_t offset, std::int32_t day, double seconds) {
    std::memcpy(record + offset, &day, 4);
    std::memcpy(record + offset + 8, &seconds, 8);
  };
  put(0, 100, 10.0);
  put(32, 100, 30.0);
  put(56, 100, 20.0);
  EXPECT_EQ(1, IsTimeBetween(record));
  // A time equal to the end is outside, so the end of the interval is exclusive.
  put(56, 100, 30.0);
  EXPECT_EQ(0, IsTimeBetween(record));
  put(0, 0, 10.0);
  // Moves the tested time back inside the interval, so that only the start's day of 0 can cause
  // the refusal.
  put(56, 100, 20.0);
  EXPECT_EQ(0, IsTimeBetween(record));  // a start of day 0 is unset
  EXPECT_EQ(0, IsTimeBetween(nullptr));
  std::int32_t minus = -1, five = 5;
  EXPECT_EQ(0, ValueOrZero(&minus));
  EXPECT_EQ(5, ValueOrZero(&five));
  unsigned char floats[44] = {};
  EXPECT_EQ(1, AreThreeFloatsZero(floats));
  EXPECT_EQ(0, AreThreeFloatsSet(floats));
  const float value = 2.0f;
  // Sets the last of the three floats, which ends at byte 44. One nonzero float is enough to turn
  // both answers around.
  std::memcpy(floats + 40, &value, 4);
  EXPECT_EQ(0, AreThreeFloatsZero(floats));
  EXPECT_EQ(1, AreThreeFloatsSet(floats));
  EXPECT_EQ(0, AreThreeFloatsSet(nullptr));
}

TEST(DefinitionHelpers, GroupingAndBundles) {
  CHdrList header;
  header.AddRecord(15, 8, nullptr, -1);
  header.AddRecord(230, 8, nullptr, -1);
  header.AddRecord(15, 8, nullptr, -1);
  const HdrRecordGroups all = GroupHeaderRecordsById(&header);
  // An assertion rather than an expectation, because the lines below index into these groups and
  // must not run if an entry is absent.
  ASSERT_EQ(2u, all.size());
  ASSERT_EQ(2u, all.at(15).size());
  // Within a group the records keep their order in the list. Occurrences are counted from 1 in
  // FindRecord but from 0 in the group, so occurrence 2 is element 1.
  EXPECT_EQ(header.FindRecord(15, 2), all.at(15)[1]);
  const HdrRecordGroups geodetic = GroupGeodeticHeaderRecords(&header);
  EXPECT_EQ(1u, geodetic.size());
  header.DeleteAll();

  NodeListOwner nodes;
  sNodeDef node = Node(4);
  node.ObjectId = 2;
  nodes.AppendCopy(node);
  class ObjListOwner : public CObjDefList {
   public:
    ~ObjListOwner() override { DeleteAll(); }
  } objects;
  objects.AppendCopy(Obj(13));
  // Renumbers the object to 2 to match the node's object id. Node and system both have id 1, so a
  // lookup that used one of those ids for the object would find nothing.
  objects.Find(1)->Id = 2;
  class SysListOwner : public CSysDefList {
   public:
    ~SysListOwner() override { DeleteAll(); }
  } systems;
  systems.AppendCopy(Sys(38));
  sObsDef obs = Obs(50);
  obs.Node1 = 1;
  obs.SystemId = 1;
  // The bundle is found through node 1 and object 2, which has type 13. That path needs no system
  // list, so null is accepted for it.
  EXPECT_EQ(1, IsBundleObservation(&obs, &nodes, &objects, nullptr));
  obs.Node1 = 9;
  // Node 9 does not exist, so the object path gives no answer and the system, of type 38, decides.
  // With system 2, which is also absent, the result falls to 0.
  EXPECT_EQ(1, IsBundleObservation(&obs, &nodes, &objects, &systems));
  obs.SystemId = 2;
  EXPECT_EQ(0, IsBundleObservation(&obs, &nodes, &objects, &systems));
}

}  // namespace
