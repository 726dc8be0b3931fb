// The display worker's path through the settings buffer: tables 5, 6, 7 and
// 13 written as the controller publishes them (records laid out by offset),
// read into the lists, then the depth observation of a system found with its
// node, unit, beam count and data buffer, and a raw depth calibrated.
#include <gtest/gtest.h>

#include "survey_config/lists/anchor_def_list.h"
#include "survey_config/lists/template_table.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::Ids;
using zav_test::Owned;
using zav_test::RecordBytes;

TEST(DefinitionTables, WorkerReadsObjectsNodesObservationsAndAnchors) {
  const std::string name = zav_test::ShortBufferName();
  Zav::tools::TableWriter writer(name);
  // Fourteen entries, so that a table's type is also its index here; entry 0 is not used.
  int tables[14] = {};
  // Every type from 1 to 13 is added in order, the unneeded ones with record size 0, so that each
  // table's index equals its type. The reads below pass the eTable constants directly and depend
  // on that.
  for (int t = 1; t <= 13; ++t) {
    const std::uint32_t sizes[14] = {0, 4, 16, 0, 776, 384, 128, 240, 0, 0, 0, 0, 0, 284};
    tables[t] = writer.AddTable(t, 4, sizes[t]);
  }
  RecordBytes object(384);
  object.Int32(0, 384).Byte(4, 5).Int32(8, 1).Text(12, "Vessel").Int32(48, 7).Int32(248, 0).Int32(308, 10);
  RecordBytes node(128);
  node.Int32(0, 7).Int32(4, 70).Text(12, "Transducer").Byte(73, 1).Byte(74, 25).Byte(75, 2).Int32(76, 4);
  node.Int32(80, 1).Double(104, -3.25);
  // Observation 11 of system 5 has type 54 at byte 84 and names node 7 at byte 76, which is the id
  // of the node record above.
  RecordBytes depth(240);
  depth.Int32(0, 11).Int32(8, 5).Text(12, "Depth").Int32(76, 7).Int32(84, 54).Int32(88, 0).Double(104, 256.0);
  depth.Double(128, 0.5).Double(136, 0.25).Double(144, 2.0).Double(152, 0.1).Text(190, "MB_DATA").Float(204, 5.0f);
  // Has the same system and type as the depth but id 10. It goes into slot 1, so the depth is only
  // the second match.
  RecordBytes other(240);
  other.Int32(0, 10).Int32(8, 5).Int32(76, 7).Int32(84, 54);
  RecordBytes anchor(284);
  anchor.Text(0, "Anchor").Int32(76, 3);
  ASSERT_TRUE(writer.WriteRecord(tables[eTableObjects], 1, object.data(), 384));
  ASSERT_TRUE(writer.WriteRecord(tables[eTableNodes], 1, node.data(), 128));
  ASSERT_TRUE(writer.WriteRecord(tables[eTableObservations], 1, other.data(), 240));
  ASSERT_TRUE(writer.WriteRecord(tables[eTableObservations], 2, depth.data(), 240));
  ASSERT_TRUE(writer.WriteRecord(tables[eTableAnchors], 1, anchor.data(), 284));

  CIpcBuffer reader(CString(name.c_str()), 0);
  ASSERT_TRUE(reader.Lock());
  // The lists hold copies of the records, so the lookups further down can run after the lock has
  // been released.
  Owned<CObjDefList> objects;
  Owned<CNodeDefList> nodes;
  Owned<CObsDefList> observations;
  Owned<CAnchorDefList> anchors;
  EXPECT_EQ(1, nodes.ReadFromSharedMemory(reader, eTableNodes));
  EXPECT_EQ(1, observations.ReadFromSharedMemory(reader, eTableObservations));
  EXPECT_EQ(1, objects.ReadFromSharedMemory(reader, eTableObjects));
  EXPECT_EQ(1, anchors.ReadFromSharedMemory(reader, eTableAnchors));
  reader.Unlock();

  EXPECT_EQ((std::vector<int>{1}), Ids(objects));
  EXPECT_EQ(objects.Find(1), objects.GetMainObject());
  EXPECT_EQ((std::vector<int>{3}), Ids(anchors));
  // The position asked for counts from 1 in list order: observation 10 is the first match and 11
  // the second.
  const sObsDef* obs = observations.FindNthOfSystem(5, 54, 2);
  ASSERT_NE(nullptr, obs);
  EXPECT_EQ(11, obs->Id);
  // The observation holds only the id of its node, so the transducer has to be looked up in the
  // node list.
  const sNodeDef* transducer = nodes.Find(obs->Node1);
  ASSERT_NE(nullptr, transducer);
  EXPECT_EQ(-3.25, transducer->Z);
  EXPECT_EQ(0, obs->QuantityType);
  EXPECT_EQ(256.0, obs->Param104);
  EXPECT_STREQ("MB_DATA", obs->BufferName);
  // A tolerance is needed because 0.1 has no exact binary form; -3.25 and 256.0 above have one and
  // are compared exactly.
  EXPECT_NEAR(5.9, ApplyObsCalibration(2.0, obs), 1e-12);
  // An object record is not searched by system alone: the observation and node lists are passed in
  // as well, and system 5 comes out at object 1.
  EXPECT_EQ(objects.Find(1), objects.FindObjectOfSystem(5, &observations, &nodes));
}

}  // namespace
