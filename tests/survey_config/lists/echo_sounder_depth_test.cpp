// The echo-sounder depth computation: record or definition draft and
// velocity, the four velocity modes, and the failures (no velocity, no
// profile item, an unknown mode) with what they leave in the outputs.
#include "survey_config/lists/echo_sounder_depth.h"

#include <gtest/gtest.h>

#include "survey_config/lists/es_dtm_def_list.h"
#include "survey_config/records/record_defaults.h"
#include "survey_config/sound_velocity/velocity_profile.h"

namespace {

// Checks ComputeEchoSounderDepth against hand-worked depths. Each test builds a record and a
// definition on top of their init functions, overrides the fields that matter, and calls the
// computation through one wrapper. That wrapper presets the outputs with marker values, so a test
// can tell an output that was written from one left alone. Record flags 3 take draft and velocity
// from the record, flags 0 from the definition.
sSinglebeamRecord Record(std::uint8_t flags, double depth, double velocity, float draft) {
  sSinglebeamRecord record;
  InitSinglebeamRecord(&record);
  record.Flags = flags;
  record.Depth = depth;
  record.SoundVelocity = velocity;
  record.Draft = draft;
  return record;
}

// The default draft of 0.8 differs from the 0.5 the tests put in the record, so the draft that
// comes out shows which source was used.
sEsDtmDef Definition(std::uint16_t mode, float fixed, float velocity = 1500.0f, float draft = 0.8f) {
  sEsDtmDef definition;
  InitEsDtmDef(&definition);
  definition.VelocityMode = mode;
  definition.FixedVelocity = fixed;
  definition.SoundVelocity = velocity;
  definition.Draft = draft;
  return definition;
}

struct Outputs {
  // Markers rather than zeros: a failing computation writes real zeros, and these must not look
  // like untouched outputs.
  double raw = -9, below = -9, corrected = -9, correctedBelow = -9, used = -9, correctedVelocity = 123.0,
         draft = -9;
  bool result = false;
};

Outputs Compute(const sSinglebeamRecord& record, const sEsDtmDef* definition, double given = 0.0,
                const Zav::Svp::CVelocityProfile* profile = nullptr, double factor = 1.0) {
  Outputs o;
  o.result = ComputeEchoSounderDepth(&record, definition, given, profile, factor, &o.raw, &o.below, &o.corrected,
                                     &o.correctedBelow, &o.used, &o.correctedVelocity, &o.draft);
  return o;
}

TEST(EchoSounderDepth, RecordDraftAndVelocityWithFixedVelocity) {
  const sEsDtmDef definition = Definition(1, 1485.0f);
  const Outputs o = Compute(Record(3, 12.0, 1500.0, 0.5f), &definition);
  EXPECT_TRUE(o.result);
  EXPECT_DOUBLE_EQ(12.0, o.raw);
  EXPECT_DOUBLE_EQ(12.5, o.below);
  // Mode 1 scales by fixed over used velocity: 1485 / 1500 = 0.99, so 12.0 becomes 11.88. The
  // draft is added after scaling and is not scaled itself: 11.88 + 0.5 = 12.38.
  EXPECT_DOUBLE_EQ(0.99, o.correctedVelocity / o.used);
  EXPECT_DOUBLE_EQ(11.88, o.corrected);
  EXPECT_DOUBLE_EQ(12.38, o.correctedBelow);
  EXPECT_DOUBLE_EQ(0.5, o.draft);
}

TEST(EchoSounderDepth, DefinitionDraftAndVelocity) {
  const sEsDtmDef definition = Definition(0, 0.0f, 1500.0f, 0.8f);
  // With flags 0 the record's 1400 and 0.5 are ignored and its depth already includes the draft,
  // so raw is 12.0 - 0.8 = 11.2. The draft is a float, hence the tolerance.
  const Outputs o = Compute(Record(0, 12.0, 1400.0, 0.5f), &definition);
  EXPECT_TRUE(o.result);
  EXPECT_NEAR(11.2, o.raw, 1e-6);
  EXPECT_NEAR(12.0, o.below, 1e-6);
  EXPECT_EQ(1500.0, o.used);
  EXPECT_EQ(1500.0, o.correctedVelocity);  // mode 0: ratio 1
  EXPECT_NEAR(11.2, o.corrected, 1e-6);
}

TEST(EchoSounderDepth, ProfileAndGivenVelocityModes) {
  const sSinglebeamRecord record = Record(3, 12.0, 1500.0, 0.5f);
  const sEsDtmDef profileMode = Definition(2, 0.0f);
  Zav::Svp::CVelocityProfile empty;
  // An empty profile fails, yet it overwrites the corrected velocity with 0. The corrected depth
  // is then 0 and the depth below the surface is the bare draft, 0.5.
  Outputs o = Compute(record, &profileMode, 0.0, &empty, 2.0);
  EXPECT_FALSE(o.result);
  EXPECT_EQ(0.0, o.correctedVelocity);
  EXPECT_EQ(0.0, o.corrected);
  EXPECT_EQ(0.5, o.correctedBelow);
  EXPECT_FALSE(Compute(record, &profileMode).result);

  Zav::Svp::CVelocityProfile profile;
  Zav::Svp::CVelocityProfileItem item;
  item.m_velocity = 1470.0;
  // Two items give their mean: (1470 + 1490) / 2 = 1480.
  profile.m_items = {item};
  item.m_velocity = 1490.0;
  profile.m_items.push_back(item);
  o = Compute(record, &profileMode, 0.0, &profile, 1.0);
  EXPECT_TRUE(o.result);
  EXPECT_EQ(1480.0, o.correctedVelocity);

  const sEsDtmDef given = Definition(3, 0.0f);
  // Mode 3 takes the velocity from the caller: 12.0 * 1520 / 1500 = 12.16. A given velocity of 0
  // counts as missing and fails.
  o = Compute(record, &given, 1520.0);
  EXPECT_TRUE(o.result);
  EXPECT_DOUBLE_EQ(1520.0 / 1500.0, o.correctedVelocity / o.used);
  EXPECT_DOUBLE_EQ(12.0 * 1520.0 / 1500.0, o.corrected);
  EXPECT_FALSE(Compute(record, &given, 0.0).result);  // no observation data yet
  const sEsDtmDef noFixed = Definition(1, 0.0f);
  EXPECT_FALSE(Compute(record, &noFixed).result);
}

TEST(EchoSounderDepth, FailuresLeaveTheCorrectedVelocity) {
  const sEsDtmDef fixed = Definition(1, 1485.0f);
  // The record's own velocity is 0, which fails before the corrected velocity is touched. The raw
  // depth needs no velocity and is still written.
  Outputs o = Compute(Record(3, 12.0, 0.0, 0.5f), &fixed);
  EXPECT_FALSE(o.result);
  EXPECT_EQ(123.0, o.correctedVelocity);
  EXPECT_EQ(0.0, o.corrected);
  EXPECT_EQ(0.5, o.correctedBelow);
  EXPECT_EQ(12.0, o.raw);

  // Mode 7 lies outside the four modes 0 to 3. The uncorrected depths do not depend on the mode,
  // so below is still 12.0 + 0.5.
  const sEsDtmDef unknown = Definition(7, 1485.0f);
  o = Compute(Record(3, 12.0, 1500.0, 0.5f), &unknown);
  EXPECT_FALSE(o.result);
  EXPECT_EQ(123.0, o.correctedVelocity);
  EXPECT_EQ(0.0, o.corrected);
  EXPECT_EQ(12.5, o.below);

  o = Compute(Record(3, 12.0, 1500.0, 0.5f), nullptr);
  EXPECT_FALSE(o.result);
  EXPECT_EQ(-9.0, o.raw);  // nothing written
}

}  // namespace
