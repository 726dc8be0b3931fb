// Tests of the observation header lookup: a table of observations against a
// header list, each naming the record (by id and position) it must find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "survey_config/header/observation_header_lookup.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/sys_def_list.h"
#include "tests/survey_config/header/hdr_upgrade_support.h"

namespace {

using zav_test::OwnedHdrList;
using zav_test::RecordBytes;

// Looks up observations in a header list and compares the entry returned by address, so two
// records with equal bytes still count as different answers. The fixture supplies what the lookup
// translates through: system definitions turn a system id into header keys, and node definitions
// turn a node id into a number or satellite key. A test adds records, describes an observation by
// type, link number, system and nodes, and calls Find. The order of the Add calls matters, because
// the first matching record wins.
class OwnedSysDefs : public CSysDefList {
public:
    ~OwnedSysDefs() override { DeleteAll(); }
};
class OwnedNodeDefs : public CNodeDefList {
public:
    ~OwnedNodeDefs() override { DeleteAll(); }
};

RecordBytes BlankRecord(int id) { return RecordBytes(static_cast<std::size_t>(GetHdrRecordSize(id))); }

// A node left at 0 means that the observation has no such node, which differs from an id that no
// definition carries.
sObsDef Observation(int type, int link, int system, int node1 = 0, int node2 = 0)
{
    sObsDef observation{};
    observation.Type = type;
    observation.LinkNumber = link;
    observation.SystemId = system;
    observation.Node1 = node1;
    observation.Node2 = node2;
    return observation;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty header list and the
// same two systems and two nodes.
class ObservationHeaderLookup : public ::testing::Test {
protected:
    ObservationHeaderLookup()
    {
        sSysDef gnss{};
        gnss.Type = 12;
        gnss.Id = 4;
        // A GNSS record matches on all three keys together: at offsets 0, 4 and 8 in a 205, and at
        // 8, 12 and 16 in a 258.
        gnss.HdrKey1 = 41;
        gnss.HdrKey2 = 101;  // key 2 is also the antenna's node number
        gnss.HdrKey3 = 43;
        systems_.AppendCopy(gnss);
        sSysDef singlebeam{};
        singlebeam.Type = 35;
        singlebeam.Id = 6;
        singlebeam.HdrKey1 = 61;
        singlebeam.HdrKey2 = 62;
        systems_.AppendCopy(singlebeam);
        sNodeDef node{};
        node.Id = 1;
        node.Number = 101;
        nodes_.AppendCopy(node);
        // Node 2 is the satellite. Its key 17, not its number 102, is what the 129 and 134 records
        // below hold.
        sNodeDef satellite{};
        satellite.Id = 2;
        satellite.Number = 102;
        satellite.Type = 5;
        satellite.SatelliteKey = 17;
        nodes_.AppendCopy(satellite);
    }

    // Appends a record and returns its entry.
    const sHdrEntry* Add(int id, const RecordBytes& record)
    {
        list_.AddRecord(id, static_cast<int>(record.bytes().size()), record.bytes().data(), -1);
        // AddRecord appends, so the count of the id is also the position of the new record.
        return list_.FindEntry(id, list_.CountRecords(id));
    }

    const sHdrEntry* Find(const sObsDef& observation)
    {
        return FindObservationHeader(&observation, &list_, &systems_, &nodes_);
    }

    OwnedHdrList list_;
    OwnedSysDefs systems_;
    OwnedNodeDefs nodes_;
};

TEST_F(ObservationHeaderLookup, EachRuleFindsItsRecordOrNothing)
{
    const sHdrEntry* obs1 = Add(65, BlankRecord(65).Int32(4, 9));
    Add(65, BlankRecord(65).Int32(4, 9));
    // This 143 holds -1 as well, so type 53 finding nothing for system -1 comes from its rule and
    // not from a missing record. Type 55 does accept the -1 of the 147.
    Add(143, BlankRecord(143).Int32(0, -1));
    const sHdrEntry* gun = Add(147, BlankRecord(147).Int32(0, -1));
    const sHdrEntry* sss = Add(173, BlankRecord(173).Int32(0, 8));
    // The two 129 records share link 5 and differ in the satellite key at offset 4. Node 2 = 0
    // asks for key 0 and node 2 = 2 for key 17, while the undefined node 9 finds nothing instead
    // of falling back to key 0.
    const sHdrEntry* quality = Add(129, BlankRecord(129).Int32(0, 5).Int32(4, 0));
    const sHdrEntry* qualitySv = Add(129, BlankRecord(129).Int32(0, 5).Int32(4, 17));
    // A 258 whose keys name no system comes before the 205 that matches.
    Add(258, BlankRecord(258).Int32(8, 41).Int32(12, 42).Int32(16, 43));
    Add(205, BlankRecord(205).Int32(0, 41).Int32(4, 101).Int32(8, 43));
    const sHdrEntry* singlebeam = Add(219, BlankRecord(219).Int32(4, 61).Int32(8, 62));
    // Offset 0 holds 101, the number of node 1, and offset 8 the satellite key 17. An observation
    // with the undefined node 7 has no number to compare and finds nothing.
    const sHdrEntry* dgps = Add(134, BlankRecord(134).Int32(0, 101).Int32(8, 17));
    // System 3 has no definition in the fixture, so this record is matched by the system id itself
    // and not through header keys.
    const sHdrEntry* multibeam = Add(220, BlankRecord(220).Int32(4, 3));

    struct Case {
        const char* name;
        sObsDef observation;
        const sHdrEntry* expected;
    };
    const sHdrEntry* gnss205 = list_.FindEntry(205, 1);
    const std::vector<Case> cases = {
        {"course has no header", Observation(57, 9, 4), nullptr},
        {"type 114 has no rule", Observation(114, 9, 4), nullptr},
        {"type 0", Observation(0, 9, 4), nullptr},
        {"negative link number", Observation(1, -9, 4), nullptr},
        {"first of two observations", Observation(1, 9, 4), obs1},
        {"53 never matches -1", Observation(53, 9, -1), nullptr},
        {"55 matches -1", Observation(55, 9, -1), gun},
        {"74 needs link 173", Observation(74, 9, 8), nullptr},
        {"74 with link 173", Observation(74, 173, 8), sss},
        {"20 without node 2", Observation(20, 5, 4, 1, 0), quality},
        {"20 with a satellite node", Observation(20, 5, 4, 1, 2), qualitySv},
        {"20 with an undefined node 2", Observation(20, 5, 4, 1, 9), nullptr},
        {"33 with node 1 undefined", Observation(33, 0, 4, 7, 2), nullptr},
        {"33 with node 1 defined", Observation(33, 0, 4, 1, 2), dgps},
        {"GNSS by keys and node", Observation(30, 0, 4, 1), gnss205},
        {"GNSS of another system", Observation(30, 0, 5, 1), nullptr},
        {"singlebeam of type 35 by keys", Observation(50, 0, 6), singlebeam},
        {"multibeam", Observation(54, 0, 3), multibeam},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.observation), c.expected) << c.name;
    }
    EXPECT_EQ(FindObservationHeader(nullptr, &list_, &systems_, &nodes_), nullptr);
}

// Both records match system 4 and node 1, and the 258 is returned because it was added first. In
// the table test above the 258 also comes first but has 42 in place of 101, so the search goes on
// to the 205.
TEST_F(ObservationHeaderLookup, EarlierRecordWinsWhateverItsId)
{
    const sHdrEntry* gnss258 = Add(258, BlankRecord(258).Int32(8, 41).Int32(12, 101).Int32(16, 43));
    Add(205, BlankRecord(205).Int32(0, 41).Int32(4, 101).Int32(8, 43));
    EXPECT_EQ(Find(Observation(31, 0, 4, 1)), gnss258);
}

TEST_F(ObservationHeaderLookup, ShortRecordReadsZeros)
{
    // A record that arrived with fewer bytes than its id's size still has a
    // block of that size: the fields beyond read as zero.
    const std::vector<std::uint8_t> two = {5, 0};
    // The two bytes are the low half of the little-endian link number 5. The satellite key at
    // offset 4 then reads as 0, which fits an observation without node 2 but not one that needs
    // key 17.
    list_.AddRecord(129, 2, two.data(), -1);
    const sHdrEntry* entry = list_.FindEntry(129, 1);
    EXPECT_EQ(Find(Observation(20, 5, 4, 1, 0)), entry);
    EXPECT_EQ(Find(Observation(20, 5, 4, 1, 2)), nullptr);
}

} // namespace
