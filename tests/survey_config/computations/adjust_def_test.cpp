// Computation definitions: the rules a usage gets on the way in, the setup
// repairs, copying, and the comparisons, including a usage whose
// observation is unknown.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/mfc/exception.h"
#include "survey_config/computations/adjust_def.h"
#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obs_def.h"

namespace {

sObsDef Observation(int id, int type, float sd = 0.0f, float timeOut = 0.0f) {
  sObsDef o{};
  o.Id = id;
  o.Type = type;
  o.StdDev = sd;
  o.Timeout = timeOut;
  return o;
}

// Init runs first and would overwrite the fields set after it. The observation is only pointed to,
// so it has to outlive the use made of the usage.
std::unique_ptr<sAdjustObs> Usage(sObsDef* observation, std::uint32_t kindMode = 0x20, float sd = 0.0f) {
  auto usage = std::make_unique<sAdjustObs>();
  usage->Init();
  usage->Observation = observation;
  usage->Record.KindMode = kindMode;
  usage->Record.AprioriSd = sd;
  return usage;
}

// Adds the usage; returns it (owned by the definition) or null when refused.
sAdjustObs* Add(CAdjustDef& def, std::unique_ptr<sAdjustObs> usage) {
  // AddObservation takes ownership only when it returns true. Releasing before the call would leak
  // a refused usage, and not releasing after success would delete it twice.
  if (!def.AddObservation(usage.get())) return nullptr;
  return usage.release();
}

TEST(AdjustSetup, DefaultsAndName) {
  sAdjustSetup setup{};
  setup.Init(4, "a name that is far longer than the forty-nine characters of the field");
  // The name is cut to 49 characters and still terminated, or strlen would run on into the next
  // field.
  EXPECT_EQ(std::strlen(setup.Name), 49u);
  EXPECT_EQ(setup.Id, 4);
  EXPECT_EQ(setup.Options, 0x11u);
  EXPECT_EQ(setup.Setting72, 10);
  EXPECT_EQ(setup.Setting76, 1);
  EXPECT_EQ(setup.Setting80, 80.0f);
  EXPECT_EQ(setup.Setting84, 1.0f);
  EXPECT_EQ(setup.PriorityClass, 2);
  EXPECT_EQ(setup.Priority, -1);
  EXPECT_EQ(setup.PrimarySystem, -1);
  sAdjustObs usage;
  usage.Init();
  EXPECT_EQ(usage.Record.State, 2);
  EXPECT_EQ(usage.Record.Flags, 7u);
  EXPECT_EQ(usage.Record.Factor2, 5.0f);
  EXPECT_EQ(usage.Record.KindMode, 0x20u);
  EXPECT_EQ(usage.Record.Setting76, -1);
  EXPECT_EQ(usage.Observation, nullptr);
}

TEST(AdjustSetup, ValidateRepairs) {
  struct Case {
    float floor;
    float want;
  };
  // The limits 5 and 60 are themselves valid. A value outside them is not moved to the nearest
  // limit but set to 0: 4.9 becomes 0, not 5.
  for (const Case c : {Case{4.9f, 0.0f}, Case{60.5f, 0.0f}, Case{5.0f, 5.0f}, Case{60.0f, 60.0f}}) {
    sAdjustSetup s{};
    s.SetDefaults();
    s.TimeOutFloor = c.floor;
    s.FilterTimeOut = c.floor;
    s.Validate();
    EXPECT_EQ(s.TimeOutFloor, c.want) << c.floor;
    EXPECT_EQ(s.FilterTimeOut, c.want) << c.floor;
  }
  sAdjustSetup s{};
  s.SetDefaults();
  // Priority and class are kept consistent. A priority of 0 or more, here 3, forces class 0; with
  // priority -1 class 0 is not allowed and becomes 1, while class 2 is left alone.
  s.Priority = 3;
  s.Validate();
  EXPECT_EQ(s.PriorityClass, 0);
  s.Priority = -1;
  s.PriorityClass = 0;
  s.Validate();
  EXPECT_EQ(s.PriorityClass, 1);
  s.PriorityClass = 2;
  s.Validate();
  EXPECT_EQ(s.PriorityClass, 2);

  // Reference block: first set, setting repaired, ECEF near the surface.
  s.SetDefaults();
  s.Validate();
  EXPECT_EQ(s.Reference.Present, 1);
  EXPECT_EQ(s.Reference.Code, 25);
  EXPECT_EQ(s.Reference.Kind, 2);
  EXPECT_EQ(s.Reference.Setting, 10000);
  EXPECT_EQ(s.Reference.Selector, -2);
  // A position near the earth's surface turns code 25 into 0. With X back at 0 the position is far
  // from the surface, and the same code is kept.
  s.Reference.X = 6378137.0;
  s.Validate();
  EXPECT_EQ(s.Reference.Code, 0);
  s.Reference.Code = 25;
  s.Reference.X = 0.0;
  s.Validate();
  EXPECT_EQ(s.Reference.Code, 25);
}

TEST(AdjustDefUsages, DuplicateRefusedAndUnknownAccepted) {
  sObsDef gps = Observation(3, 20);
  CAdjustDef def(1, "one");
  ASSERT_NE(Add(def, Usage(&gps)), nullptr);
  // Not passed through Add, so that this pointer clearly keeps the refused usage and frees it at
  // the end of the test.
  auto duplicate = Usage(&gps);
  EXPECT_FALSE(def.AddObservation(duplicate.get()));
  EXPECT_EQ(def.GetUsageCount(), 1);
  // An observation id nobody knows: accepted without an observation, counts
  // for nothing in the flags.
  sAdjustObs* unknown = Add(def, Usage(nullptr, 0x20));
  ASSERT_NE(unknown, nullptr);
  // State 0 is the state that counts as used. Without an observation there is no type to derive a
  // flag from, so the bit stays clear even so.
  unknown->Record.State = 0;
  def.UpdateObservationFlags();
  EXPECT_EQ(def.Setup().ObsFlags & 0x1u, 0u);
  EXPECT_EQ(def.GetUsageCount(), 2);
  // Taking part only needs a usage in the list, whatever its state; being used also needs a
  // fitting state. The usage still has state 2 from Init, so the two answers differ.
  EXPECT_TRUE(def.TakesPart(&gps));
  EXPECT_FALSE(def.IsUsed(&gps));
  def.FindUsage(3)->SetState(0);
  // Setting the state directly on the usage does not reach the definition's flags, hence the
  // explicit update. Removing the observation below refreshes them without one.
  def.UpdateObservationFlags();
  EXPECT_EQ(def.Setup().ObsFlags & 0x1u, 0x1u);
  EXPECT_TRUE(def.IsUsed(3));
  def.RemoveObservation(&gps);
  EXPECT_EQ(def.GetUsageCount(), 1);
  EXPECT_EQ(def.Setup().ObsFlags & 0x1u, 0u);
  bool threw = false;
  try {
    def.RemoveObservationAt(nullptr);
  } catch (CInvalidArgException* e) {
    threw = true;
    // MFC exceptions are thrown as pointers, so the handler has to release them with Delete.
    e->Delete();
  }
  EXPECT_TRUE(threw);
}

TEST(AdjustDefUsages, KindAndModeRules) {
  struct Case {
    int type;
    std::uint32_t kindMode;
    float sd;
    std::uint32_t want;
  };
  // The upper digit holds the kind, of which exactly one bit may be set, and the lower digit the
  // mode. The general repair comes before the rules of the type: for type 30, 0x23 first loses its
  // invalid mode and gives 0x20, then gets mode 1 and ends as 0x21.
  const Case cases[] = {
      {99, 0x30, 0.0f, 0x20},  // two kinds: the default kind
      {99, 0x00, 0.0f, 0x20},  // no kind
      {99, 0x40, 0.0f, 0x40},
      {99, 0x23, 0.0f, 0x20},  // mode 3 is no mode
      {30, 0x23, 0.0f, 0x21},  // then a Latitude gets mode 1
      {40, 0x20, 0.0f, 0x21},  // Height Aiding, sd exactly 0
      {40, 0x20, 0.5f, 0x20},
      {40, 0x24, 0.5f, 0x21},
  };
  int id = 1;
  for (const Case& c : cases) {
    CAdjustDef def;
    sObsDef obs = Observation(id++, c.type);
    sAdjustObs* usage = Add(def, Usage(&obs, c.kindMode, c.sd));
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->Record.KindMode, c.want) << c.type << " " << c.kindMode;
  }
}

TEST(AdjustDefUsages, TimeOutFloor) {
  CAdjustDef def;
  def.Setup().TimeOutFloor = 10.0f;
  struct Case {
    float timeOut, timeOut2, want, want2;
  };
  int id = 1;
  // The floor of 10 applies to a first time-out that is set but too short, and only then to the
  // second one: 5 and 3 become 10 and 10, but 20 and 3 stay. Zero means not set and is never
  // raised, so 5 and 0 become 10 and 0.
  for (const Case c : {Case{5, 0, 10, 0}, Case{5, 3, 10, 10}, Case{0, 3, 0, 3}, Case{20, 3, 20, 3}}) {
    sObsDef* obs = new sObsDef(Observation(id++, 99));
    auto usage = Usage(obs);
    usage->Record.TimeOut = c.timeOut;
    usage->Record.TimeOut2 = c.timeOut2;
    sAdjustObs* added = Add(def, std::move(usage));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Record.TimeOut, c.want);
    EXPECT_EQ(added->Record.TimeOut2, c.want2);
    // The definition outlives the observation made in this pass, so its usage must let go of the
    // pointer before the delete; later passes add to the same definition.
    added->Observation = nullptr;
    delete obs;
  }
}

TEST(AdjustDefUsages, CreateUsageFromObservationAndTemplate) {
  sObsDef obs = Observation(7, 99, 0.25f, 12.0f);
  CAdjustDef def;
  ASSERT_TRUE(def.CreateUsage(&obs, nullptr));
  // The observation already has a usage, so the second call is refused.
  EXPECT_FALSE(def.CreateUsage(&obs, nullptr));
  const sAdjustObs* usage = def.FindUsage(7);
  ASSERT_NE(usage, nullptr);
  EXPECT_EQ(usage->Record.AprioriSd, 0.25f);
  EXPECT_EQ(usage->Record.TimeOut, 12.0f);
  sObsDef other = Observation(8, 99);
  sNodeDef node{};
  node.Id = 4;
  sAdjustObs templ;
  templ.Init();
  // Differs from the default on purpose: the new usage must start in state 2, which shows that the
  // template's state is not taken over, while its from-node is.
  templ.Record.State = 0;
  templ.Observation = &other;
  templ.FromNode = &node;
  CAdjustDef second;
  // With no observation given, the one of the template is used.
  ASSERT_TRUE(second.CreateUsage(nullptr, &templ));
  const sAdjustObs* copied = second.FindUsage(8);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Record.State, 2);
  EXPECT_EQ(copied->FromNode, &node);
  // The argument decides whether the node ids go into the record. Without them the field is 0, but
  // the observation id is written all the same.
  EXPECT_EQ(copied->ToRecord(true).FromNodeId, 4);
  EXPECT_EQ(copied->ToRecord(false).FromNodeId, 0);
  EXPECT_EQ(copied->ToRecord(false).ObservationId, 8);
}

TEST(AdjustDefCompare, CopyAndSetupOrder) {
  sObsDef obs = Observation(3, 20);
  sNodeDef node{};
  node.Id = 9;
  CAdjustDef def(1, "beta");
  // The cast only yields a non-null pointer to look for after the copy. It points to no tide model
  // and must never be dereferenced.
  def.SetContext(nullptr, nullptr, nullptr, nullptr, nullptr, reinterpret_cast<Zav::Tides::CTideModel*>(&node));
  auto usage = Usage(&obs);
  usage->FromNode = &node;
  Add(def, std::move(usage));
  CAdjustDef copy;
  // Assignment copies the setup and the usages, which go on pointing to the same observation, but
  // not the context. Compare still gives 0, so the context does not take part in it.
  copy = def;
  EXPECT_EQ(copy.Tides(), nullptr);
  EXPECT_EQ(copy.Objects(), nullptr);
  EXPECT_EQ(copy.FindUsage(3)->Observation, &obs);
  EXPECT_EQ(copy.Compare(def), 0);

  // From here on differences pile up, and each new one outranks those before it: reference values
  // (888), reference text (sign of the text comparison), settings (999), and the name first of
  // all, where "alpha" before "beta" gives -1.
  copy.Setup().Reference.X = 1.0;
  EXPECT_EQ(copy.CompareSetup(def), 888);
  std::strcpy(copy.Setup().Reference.Text, "b");
  EXPECT_EQ(copy.CompareSetup(def), 1);
  copy.Setup().Setting172 = 5;
  EXPECT_EQ(copy.CompareSetup(def), 999);
  std::strcpy(copy.Setup().Name, "alpha");
  EXPECT_EQ(copy.CompareSetup(def), -1);

  def.Clear();
  EXPECT_EQ(def.GetUsageCount(), 0);
  EXPECT_EQ(def.Setup().Id, 0);
  EXPECT_EQ(def.Tides(), nullptr);
}

TEST(AdjustDefCompare, UsagesMatchedByObservation) {
  sObsDef a = Observation(3, 20);
  sObsDef b = Observation(4, 20);
  sNodeDef node{};
  node.Id = 9;
  CAdjustDef one;
  CAdjustDef two;
  Add(one, Usage(&a));
  Add(two, Usage(&b));
  // Both hold one usage, but of different observations, so no partner is found and the result is
  // 999. With two against one the count decides first and gives 1.
  EXPECT_EQ(one.CompareUsages(two), 999);
  Add(one, Usage(&b));
  EXPECT_EQ(one.CompareUsages(two), 1);

  // A one-sided from-node ends that usage: the tail bytes are not compared.
  CAdjustDef left;
  CAdjustDef right;
  auto withNode = Usage(&a);
  withNode->FromNode = &node;
  // Differs from the other side's 0, yet must go unnoticed as long as only one side has a
  // from-node.
  withNode->Record.TimeOut = 3.0f;
  Add(left, std::move(withNode));
  Add(right, Usage(&a));
  EXPECT_EQ(left.CompareUsages(right), 0);
  EXPECT_EQ(CAdjustDef::CompareUsage(*left.FindUsage(3), *right.FindUsage(3)), 0);
  // With the same node on both sides the comparison runs on to the time-outs, and 3 against 0 now
  // gives 1.
  right.FindUsage(3)->FromNode = &node;
  EXPECT_EQ(left.CompareUsages(right), 1);

  // A usage without its observation compares as different, never read.
  CAdjustDef unknownLeft;
  CAdjustDef unknownRight;
  Add(unknownLeft, Usage(nullptr));
  Add(unknownRight, Usage(nullptr));
  EXPECT_EQ(unknownLeft.CompareUsages(unknownRight), 999);
  EXPECT_EQ(unknownLeft.Compare(unknownRight), 999);
}

}  // namespace
