// The selected-systems set: entries from the definitions (observations,
// beams, transducer offset, names), reconciling with later definitions
// without losing user colours, focus rules, display texts, and the settings
// in both stored layouts against a registry of the test's own.
#include "display/app/selected_system_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "foundation/settings/zav_registry.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"
#include "tests/platform/win32/registry_test_folder.h"

namespace {

// The four definition lists the set reads; they own their records.
class Definitions {
 public:
  // The helpers below append copies to four separate lists, so each list is emptied on its own
  // here. Tests that build a Definitions per loop pass rely on this for their cleanup.
  ~Definitions() {
    systems.DeleteAll();
    observations.DeleteAll();
    nodes.DeleteAll();
    headers.DeleteAll();
  }
  // A system whose header records name it by its id.
  void System(int id, int type, const char* name) {
    // Zeroing the record keeps every field the helper doesn't set at 0, and it also supplies the
    // zero after Name, because strncpy pads only within the field. HdrKey1 must equal the id that
    // SinglebeamHeader writes at offset 4, or the system's header record isn't found.
    sSysDef def{};
    def.Id = id;
    def.Type = type;
    def.HdrKey1 = id;
    std::strncpy(def.Name, name, sizeof def.Name);
    systems.AppendCopy(def);
  }
  // The beam count travels in Param104 as a double, so tests can store fractions, NaN or infinity
  // there. Node1 names the node whose height may become the transducer offset; the default 0
  // matches no node these tests add.
  void Observation(int id, int systemId, int type, double beams = 0, int node = 0) {
    sObsDef def{};
    def.Id = id;
    def.SystemId = systemId;
    def.Type = type;
    def.Param104 = beams;
    def.Node1 = node;
    observations.AppendCopy(def);
  }
  void Node(int id, double height) {
    sNodeDef def{};
    def.Id = id;
    def.Z = height;
    nodes.AppendCopy(def);
  }
  // The single-beam header record of a system: kind at 28, depth at 188.
  void SinglebeamHeader(int systemId, std::int32_t kind, float depth) {
    // Bytes outside the three written fields stay zero. The fields are copied with memcpy because
    // a byte array gives no alignment guarantee for reading or writing an int or a float in place.
    BYTE data[352] = {};
    std::memcpy(data + 4, &systemId, 4);
    std::memcpy(data + 28, &kind, 4);
    std::memcpy(data + 188, &depth, 4);
    headers.AddRecord(219, sizeof data, data, -1);
  }
  void Update(SelectedSystemSet& set) { set.UpdateFromDefinitions(systems, observations, headers, nodes); }
  // Fills an entry straight from the index-th system in append order, bypassing the set and its
  // reconciling. The index starts at 0 and must lie below the number of systems: GetNextRecord
  // advances the position, so index 2 means one read for the head and two more steps, with no
  // check for the end.
  SelectedSystem Fill(int index) {
    POSITION position = systems.GetHeadPosition();
    const sSysDef* def = systems.GetNextRecord(position);
    while (index-- > 0) def = systems.GetNextRecord(position);
    SelectedSystem entry;
    FillFromDefinition(entry, *def, observations, headers, nodes);
    return entry;
  }

  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CHdrList headers;
};

// Systems 7 (single-beam), 3 (multibeam with 11 beams) and 12 (type 5).
void SurveyOfThree(Definitions& defs) {
  // Appended as 7, 3, 12, so the order by id seen in the tests is the set's own and not that of
  // the list.
  defs.System(7, 1, "SB");
  defs.System(3, 20, "MB");
  defs.System(12, 5, "Other");
  defs.Observation(70, 7, 50);
  defs.Observation(71, 7, 90);
  defs.Observation(30, 3, 54, 11);
  defs.Observation(120, 12, 50);
}

TEST(SelectedSystemSet, EntriesFromTheDefinitions) {
  Definitions defs;
  SurveyOfThree(defs);
  SelectedSystemSet set;
  defs.Update(set);
  // Three systems are defined but only two become entries: system 12, of type 5, gets none. The
  // assertion is fatal because the iterators below are dereferenced without a check.
  ASSERT_EQ(set.size(), 2u);
  auto it = set.begin();
  const SelectedSystem& mb = it->second;
  const SelectedSystem& sb = (++it)->second;
  EXPECT_EQ(mb.systemId, 3);
  EXPECT_EQ(sb.systemId, 7);
  // Default colours go by position in id order, not by system type: the first entry gets 4 and the
  // second 2.
  EXPECT_EQ(mb.monoColor, 4);
  EXPECT_EQ(sb.monoColor, 2);
  // The set was empty and had no focus, so its first entry receives it and is shown as well; the
  // other entry starts hidden.
  EXPECT_EQ(mb.focus, 1);
  EXPECT_EQ(mb.show, 1);
  EXPECT_EQ(sb.focus, 0);
  EXPECT_EQ(sb.show, 0);
  EXPECT_EQ(mb.beamCount, 11);
  // The default is the middle beam, (count + 1) / 2 in whole numbers: 11 beams give 12 / 2 = 6.
  EXPECT_EQ(mb.selectedBeam, 6);
  EXPECT_EQ(mb.multibeam, 1);
  EXPECT_EQ(mb.observationId, 30);
  // System 7 has two observations, and their types keep them apart: type 50 supplies
  // observationId, type 90 the water-column id.
  EXPECT_EQ(sb.observationId, 70);
  EXPECT_EQ(sb.wcdObservationId, 71);
  EXPECT_EQ(sb.beamCount, 1);
  EXPECT_EQ(sb.multibeam, 0);
  EXPECT_EQ(std::string(SelectedSystemSet::GetDisplayText(mb)), "MB (Beam 6)");
  EXPECT_EQ(std::string(SelectedSystemSet::GetDisplayText(sb)), "SB");
}

TEST(SelectedSystemSet, SelectedBeamIsMovedOnlyWhenOutOfRange) {
  struct Case {
    int stored;
    int expected;
  };
  // With 11 beams, 1 and 10 survive an update, while 0, 11 and 12 return to the middle beam 6. A
  // kept beam therefore lies above 0 and below the beam count.
  const Case cases[] = {{0, 6}, {11, 6}, {12, 6}, {10, 10}, {1, 1}};
  for (const Case& c : cases) {
    Definitions defs;
    defs.System(3, 20, "MB");
    defs.Observation(30, 3, 54, 11);
    SelectedSystemSet set;
    defs.Update(set);
    // The first update has to create the entry before a beam can be planted in it. The second then
    // takes the path for an entry that already exists, which is where the beam is checked.
    set.begin()->second.selectedBeam = c.stored;
    defs.Update(set);
    EXPECT_EQ(set.begin()->second.selectedBeam, c.expected) << "stored " << c.stored;
  }
}

TEST(SelectedSystemSet, LaterSystemsKeepTheColoursOfEarlierOnes) {
  Definitions defs;
  SurveyOfThree(defs);
  SelectedSystemSet set;
  defs.Update(set);
  set.Find(7)->second.monoColor = 13;  // the user's choice
  set.Find(3)->second.show = 0;
  // Appended after 12 but sorted by id behind 3 and 7, so it's the third entry and takes the third
  // default colour without shifting the other two.
  defs.System(9, 26, "MT");
  defs.Observation(90, 9, 73, 4);
  defs.Update(set);
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(set.Find(3)->second.monoColor, 4);
  EXPECT_EQ(set.Find(7)->second.monoColor, 13);
  EXPECT_EQ(set.Find(9)->second.monoColor, 14) << "third in system-id order";
  // An even count takes the lower of the two middle beams: (4 + 1) / 2 = 2.
  EXPECT_EQ(set.Find(9)->second.selectedBeam, 2);
  EXPECT_EQ(set.Find(9)->second.observationId, 90);
  EXPECT_EQ(set.Find(3)->second.show, 0) << "the focus entry keeps the user's show flag";
  EXPECT_EQ(set.FindFocus()->first, 3);
  // Positions beyond the fifth take the last colour.
  for (int id = 20; id < 24; ++id) defs.System(id, 1, "more");
  // The entries are now 3, 7, 9, 20, 21, 22, 23. System 20 is fourth and gets 11, 21 is fifth and
  // gets 1, and 22 and 23 share 6.
  defs.Update(set);
  EXPECT_EQ(set.Find(20)->second.monoColor, 11);
  EXPECT_EQ(set.Find(21)->second.monoColor, 1);
  EXPECT_EQ(set.Find(22)->second.monoColor, 6);
  EXPECT_EQ(set.Find(23)->second.monoColor, 6);
}

TEST(SelectedSystemSet, SystemsThatLeaveTheDefinitionsGo) {
  Definitions defs;
  defs.System(3, 20, "MB");
  defs.Observation(30, 3, 54, 11);
  SelectedSystemSet set;
  defs.Update(set);
  ASSERT_EQ(set.size(), 1u);
  // The entry whose system is gone is removed; the new one gets the focus.
  Definitions later;
  later.System(5, 1, "old");
  later.System(5, 20, "new");  // a later definition of an id replaces the earlier
  later.Observation(50, 5, 54, 3);
  // System 3 held the focus and leaves with this update, so the set has to hand the focus to the
  // remaining entry. That entry is also shown, as in a newly filled set.
  later.Update(set);
  ASSERT_EQ(set.size(), 1u);
  const SelectedSystem& entry = set.begin()->second;
  EXPECT_EQ(entry.systemId, 5);
  EXPECT_EQ(std::string(entry.name), "new");
  // The type comes from the later definition along with the name: 20 makes the entry multibeam,
  // where the earlier type 1 would not.
  EXPECT_EQ(entry.multibeam, 1);
  EXPECT_EQ(entry.focus, 1);
  EXPECT_EQ(entry.show, 1);
}

TEST(FillFromDefinition, TransducerOffsetOfSinglebeamSystems) {
  struct Case {
    const char* name;
    bool header;
    bool node;
    std::int32_t kind;
    double expected;
  };
  // The offset needs both the header record and the node. Kind 3 takes its value from the header
  // depth alone, yet without the node it still yields 0. The depth 0.75 is exact in a float, so
  // the comparison with -0.75 in double holds.
  const Case cases[] = {
      {"kind 1: node height", true, true, 1, 2.5},   {"kind 2: node height", true, true, 2, 2.5},
      {"kind 3: minus the depth", true, true, 3, -0.75}, {"other kinds", true, true, 4, 0.0},
      {"no header record", false, true, 1, 0.0},     {"no node", true, false, 3, 0.0},
  };
  for (const Case& c : cases) {
    Definitions defs;
    defs.System(7, 1, "SB");
    defs.Observation(70, 7, 50, 0, 40);
    if (c.node) defs.Node(40, 2.5);
    if (c.header) defs.SinglebeamHeader(7, c.kind, 0.75f);
    EXPECT_DOUBLE_EQ(defs.Fill(0).transducerOffset, c.expected) << c.name;
  }
}

TEST(FillFromDefinition, BeamCountsOutsideTheRangeCountAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double stored;
    int count;
    int beam;
  };
  // Converting NaN, infinity or a value too large for the integer type is undefined in C++, so the
  // range has to be tested before the cast. 65535 is still accepted, and its middle beam, 65536 /
  // 2 = 32768, needs arithmetic wider than 16 bits. A fraction is cut off: 11.9 counts as 11.
  const Case cases[] = {{nan, 0, 0}, {inf, 0, 0}, {-1, 0, 0}, {70000, 0, 0}, {1e300, 0, 0}, {65535, 65535, 32768},
                        {11.9, 11, 6}};
  for (const Case& c : cases) {
    Definitions defs;
    defs.System(3, 20, "MB");
    defs.Observation(30, 3, 54, c.stored);
    const SelectedSystem entry = defs.Fill(0);
    EXPECT_EQ(entry.beamCount, c.count) << c.stored;
    EXPECT_EQ(entry.selectedBeam, c.beam) << c.stored;
  }
  // No observation of type 54: no beams, none selected.
  Definitions bare;
  bare.System(3, 20, "MB");
  const SelectedSystem entry = bare.Fill(0);
  EXPECT_EQ(entry.observationId, 0);
  EXPECT_EQ(entry.beamCount, 0);
  EXPECT_EQ(entry.selectedBeam, 0);
}

TEST(FillFromDefinition, NameIsCopiedWithinTheField) {
  Definitions defs;
  sSysDef def{};
  def.Id = 4;
  def.Type = 1;
  // With the field full, reading Name up to a zero would run past its end, so the copy must be
  // limited by the field size. An X in the result would reveal such an overrun.
  std::memset(def.Name, 'N', sizeof def.Name);  // no terminating zero
  def.Text156[0] = 'X';
  defs.systems.AppendCopy(def);
  // The entry's own name needs room for the whole field plus a terminating zero, since it is read
  // here as a C string.
  EXPECT_EQ(std::string(defs.Fill(0).name), std::string(sizeof def.Name, 'N'));
}

TEST(SelectedSystemSet, FocusAndWaterColumnFlags) {
  Definitions defs;
  SurveyOfThree(defs);
  SelectedSystemSet set;
  defs.Update(set);
  // An unknown id is refused before anything changes, so the old focus on 3 survives.
  EXPECT_FALSE(set.SetFocus(99));
  EXPECT_EQ(set.FindFocus()->first, 3);
  EXPECT_TRUE(set.SetFocus(7));
  EXPECT_EQ(set.FindFocus()->first, 7);
  EXPECT_EQ(set.Find(3)->second.focus, 0);
  EXPECT_EQ(set.FindShowWcd(), set.end());
  set.Find(3)->second.showWcd = 1;
  set.Find(7)->second.showWcd = 1;
  // Nothing stops two entries from carrying the flag when it is set directly; the search then
  // returns the one with the lower id. ClearShowWcdExcept restores the rule of a single water
  // column.
  EXPECT_EQ(set.FindShowWcd()->first, 3);
  set.ClearShowWcdExcept(7);
  EXPECT_EQ(set.FindShowWcd()->first, 7);
  // The copy holds its own entries, so clearing the original leaves both of them in place.
  SelectedSystemSet copy = set;
  set.Clear();
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(copy.size(), 2u);
}

class SelectedSystemSettings : public zav_test::RegistryFolderTest {
 protected:
  // Created on the first call, which comes from a test body and thus after the fixture's SetUp has
  // run. Later calls in the same test share the object.
  CZAVRegistry& Store() {
    if (!store_) store_ = std::make_unique<CZAVRegistry>("Marivane", 2, 2, HKEY_CURRENT_USER, 0);
    return *store_;
  }
  // A 108-byte entry of the older layout, cut to `size` bytes.
  void PutOld(int n, std::int32_t id, std::int32_t beam, std::int32_t show, std::int32_t focus, std::int32_t colour,
              UINT size = 108) {
    // Id, beam, show, focus and colour sit at 0, 8, 16, 20 and 100; everything else stays zero. A
    // size of 24 keeps the fields up to the focus (20 + 4) and loses the colour.
    BYTE block[108] = {};
    std::memcpy(block + 0, &id, 4);
    std::memcpy(block + 8, &beam, 4);
    std::memcpy(block + 16, &show, 4);
    std::memcpy(block + 20, &focus, 4);
    std::memcpy(block + 100, &colour, 4);
    CString key;
    key.Format("Settings System %d", n);
    // A fatal assertion leaves only this helper, so the calling test would carry on after a failed
    // write.
    ASSERT_TRUE(Store().WriteBinary(key, block, size));
  }

 private:
  std::unique_ptr<CZAVRegistry> store_;
};

TEST_F(SelectedSystemSettings, RoundTripOfTheTenKeys) {
  SelectedSystemSet set;
  Definitions defs;
  SurveyOfThree(defs);
  defs.Update(set);
  SelectedSystem& mb = set.Find(3)->second;
  // Each water-column value differs from its loading default (mode 1, palette 17, range -128 to
  // 127), so a key that was not saved or not read shows up in the comparison.
  mb.showWcd = 1, mb.wcdPaletteMode = 2, mb.wcdPalette = 5, mb.wcdMinIntensity = -60, mb.wcdMaxIntensity = 20;
  set.Find(7)->second.monoColor = 11;
  set.SaveSettings(Store());
  int value = 0;
  ASSERT_TRUE(Store().ReadInt("Number of Systems", value));
  EXPECT_EQ(value, 2);
  // Key numbers start at 1 and follow the id order: System 1 is id 3 and System 2 is id 7.
  ASSERT_TRUE(Store().ReadInt("System 1 - WCD Min Intensity", value));
  EXPECT_EQ(value, -60);
  ASSERT_TRUE(Store().ReadInt("System 2 - Mono Color", value));
  EXPECT_EQ(value, 11);
  // Both versions read the ten keys; 1001, used further down, still reads the binary layout.
  for (const int version : {1002, 1003}) {
    SelectedSystemSet loaded;
    loaded.LoadSettings(Store(), version);
    ASSERT_EQ(loaded.size(), 2u);
    for (const auto& [id, entry] : set) {
      const SelectedSystem& back = loaded.Find(id)->second;
      EXPECT_EQ(back.selectedBeam, entry.selectedBeam);
      EXPECT_EQ(back.show, entry.show);
      EXPECT_EQ(back.focus, entry.focus);
      EXPECT_EQ(back.showWcd, entry.showWcd);
      EXPECT_EQ(back.monoColor, entry.monoColor);
      EXPECT_EQ(back.wcdPaletteMode, entry.wcdPaletteMode);
      EXPECT_EQ(back.wcdPalette, entry.wcdPalette);
      EXPECT_EQ(back.wcdMinIntensity, entry.wcdMinIntensity);
      EXPECT_EQ(back.wcdMaxIntensity, entry.wcdMaxIntensity);
    }
  }
}

TEST_F(SelectedSystemSettings, KeysMissingTakeDefaultsAndAnEntryNeedsItsId) {
  ASSERT_TRUE(Store().WriteInt("Number of Systems", 3));
  ASSERT_TRUE(Store().WriteInt("System 1 - ID", 4));
  ASSERT_TRUE(Store().WriteInt("System 1 - BeamNr", 2));
  ASSERT_TRUE(Store().WriteInt("System 2 - BeamNr", 9));  // no ID: not an entry
  ASSERT_TRUE(Store().WriteInt("System 3 - ID", 4));      // the same id again: the later wins
  ASSERT_TRUE(Store().WriteInt("System 3 - Show", 1));
  SelectedSystemSet set;
  set.LoadSettings(Store(), 1003);
  ASSERT_EQ(set.size(), 1u);
  const SelectedSystem& entry = set.Find(4)->second;
  EXPECT_EQ(entry.show, 1);
  // The later entry replaces the earlier one as a whole instead of merging with it: beam 2 from
  // System 1 is gone, and the missing BeamNr of System 3 gives 0.
  EXPECT_EQ(entry.selectedBeam, 0);
  EXPECT_EQ(entry.monoColor, 2);
  EXPECT_EQ(entry.wcdPalette, 17);
  EXPECT_EQ(entry.wcdMinIntensity, -128);
}

TEST_F(SelectedSystemSettings, OlderVersionsReadTheBinaryLayout) {
  ASSERT_TRUE(Store().WriteInt("Number of Systems", 4));
  PutOld(1, 5, 3, 1, 1, 9);
  PutOld(2, 6, 1, 1, 0, 12, 24);  // short: the colour at 100 is missing
  // 3 is missing altogether
  PutOld(4, 5, 7, 0, 0, 10);      // the same id as entry 1: the later wins
  SelectedSystemSet set;
  set.LoadSettings(Store(), 1001);
  // Of the four announced entries, number 3 has no block, and 1 and 4 share id 5, which leaves ids
  // 5 and 6.
  ASSERT_EQ(set.size(), 2u);
  const SelectedSystem& five = set.Find(5)->second;
  EXPECT_EQ(five.selectedBeam, 7);
  EXPECT_EQ(five.monoColor, 10);
  // The old blocks hold zeros outside the five written fields, so 1, 17, -128 and 127 are defaults
  // and not stored values.
  EXPECT_EQ(five.wcdPaletteMode, 1);
  EXPECT_EQ(five.wcdPalette, 17);
  EXPECT_EQ(five.wcdMinIntensity, -128);
  EXPECT_EQ(five.wcdMaxIntensity, 127);
  const SelectedSystem& six = set.Find(6)->second;
  // A short block is not rejected: the fields it still contains are used, and only the colour
  // beyond its end takes the default 2.
  EXPECT_EQ(six.selectedBeam, 1);
  EXPECT_EQ(six.show, 1);
  EXPECT_EQ(six.monoColor, 2);
  // The current keys are not read for an older version.
  SelectedSystemSet keys;
  keys.LoadSettings(Store(), 1002);
  EXPECT_TRUE(keys.empty());
}

TEST_F(SelectedSystemSettings, StoredCountIsBounded) {
  PutOld(1, 5, 0, 1, 1, 4);
  // Only block 1 exists, so the huge count finds one entry and then nothing for the remaining
  // passes. A negative count makes no pass at all.
  for (const int count : {0x7FFFFFFF, -5}) {
    ASSERT_TRUE(Store().WriteInt("Number of Systems", count));
    SelectedSystemSet set;
    set.LoadSettings(Store(), 0);  // returns promptly: at most 1024 passes
    EXPECT_EQ(set.size(), count > 0 ? 1u : 0u);
  }
  SelectedSystemSet set;
  ASSERT_TRUE(Store().WriteInt("Number of Systems", 1));
  set.LoadSettings(Store(), 1003);
  // The count says 1, but the entry exists only as a binary block, which version 1003 does not
  // look at.
  EXPECT_TRUE(set.empty());
}

}  // namespace
