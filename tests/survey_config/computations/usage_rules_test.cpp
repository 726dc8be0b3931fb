// The rules that follow switching a usage: the offset counterpart of a USBL
// observation, an object's offsets, the primary system, disabling systems,
// the height source of a system, and the usages of a new computation.
#include <gtest/gtest.h>

#include "tests/survey_config/computations/computation_fixture.h"

namespace {

constexpr int kObsRange = 1;
constexpr int kObsHeight = 32;
constexpr int kObsOffsetX = 37;
constexpr int kObsOffsetY = 38;
constexpr int kObsHeightAiding = 40;
constexpr int kTypeUsblX = 43;

// State 0 is used, 1 is set aside and 2 is not used. The -1 means that the computation has no
// usage at all, which is different from an unused one.
int StateOf(const CAdjustDef& def, int observationId)
{
    const sAdjustObs* usage = def.FindUsage(observationId);
    return usage != nullptr ? usage->Record.State : -1;
}

// A vessel (object 1, nodes 11 and 12) and a fixed node 90; system 5 a
// positioning system (type 10), 6 a Surface Navigation System (type 11),
// 7 a USBL System (type 2), 8 an Offset System (type 16).
class UsageRules : public ::testing::Test {
protected:
    // The system types matter here, because the rules treat positioning, USBL and offset systems
    // differently. The computation starts without usages.
    void SetUp() override
    {
        s.Object(1);
        s.Node(11, 1);
        s.Node(12, 1);
        s.Node(90, 9, kNodeTypeFixed);
        s.System(5, 10);
        s.System(6, 11);
        s.System(7, 2);
        s.System(8, 16);
        def = s.Computation();
    }
    // Adds the observation to the survey and its usage to the computation in the given state. The
    // pointer returned is the observation, which is what the switching methods take.
    sObsDef* WithUsage(int id, int type, int system, int node1, int node2, int state)
    {
        sObsDef* o = s.Observation(id, type, system, node1, node2);
        ComputationSurvey::Use(*def, o, s.nodes, state);
        return o;
    }
    ComputationSurvey s;
    std::unique_ptr<CAdjustDef> def;
};

// The offset counterpart measures the same axis between the same nodes, 11 and 12. Using the USBL
// moves the offset from 0 to 1, and disabling the USBL again does not bring it back.
TEST_F(UsageRules, UsedOffsetOfAUsblIsSetAsideAndStaysAside)
{
    sObsDef* usbl = WithUsage(100, kTypeUsblX, 7, 11, 12, 2);
    WithUsage(101, kObsOffsetX, 8, 11, 12, 0);
    def->UseObservation(usbl);
    EXPECT_EQ(StateOf(*def, 100), 0);
    EXPECT_EQ(StateOf(*def, 101), 1);
    def->DisableObservation(usbl);
    EXPECT_EQ(StateOf(*def, 100), 2);
    EXPECT_EQ(StateOf(*def, 101), 1);
}

// Here the offset is at 2 and not at 1, so with neither of the pair in use it is switched on,
// while the USBL itself stays unused.
TEST_F(UsageRules, NeitherUsedPropagatingUsesTheOffset)
{
    sObsDef* usbl = WithUsage(100, kTypeUsblX, 7, 11, 12, 2);
    WithUsage(101, kObsOffsetX, 8, 11, 12, 2);
    def->Propagate(usbl);
    EXPECT_EQ(StateOf(*def, 100), 2);
    EXPECT_EQ(StateOf(*def, 101), 0);
}

// The range ends on node 11 of the vessel, so using it gives the vessel a position. The offset at
// 2 is then switched on, but the one at 1 was set aside and must stay so.
TEST_F(UsageRules, PositionOnAVesselEnablesItsUnusedOffsets)
{
    sObsDef* range = WithUsage(100, kObsRange, 5, 90, 11, 2);
    WithUsage(101, kObsOffsetX, 8, 11, 12, 2);
    WithUsage(102, kObsOffsetY, 8, 11, 12, 1);
    def->UseObservation(range);
    EXPECT_EQ(StateOf(*def, 100), 0);
    EXPECT_EQ(StateOf(*def, 101), 0);
    EXPECT_EQ(StateOf(*def, 102), 1);
}

TEST_F(UsageRules, PrimarySystemFollowsUsedPositions)
{
    sObsDef* first = WithUsage(100, kObsRange, 5, 90, 11, 2);
    sObsDef* surface = WithUsage(101, kObsRange, 6, 90, 12, 2);
    def->UseObservation(first);
    EXPECT_EQ(def->Setup().PrimarySystem, 5);
    def->UseObservation(surface);
    EXPECT_EQ(def->Setup().PrimarySystem, 5);  // still has a used position
    def->DisableObservation(first);
    // System 5 has lost its only used position and just system 6 still has one. With false the
    // call does not settle on system 6; with true it does.
    EXPECT_FALSE(def->EnsurePrimarySystem(false));
    EXPECT_TRUE(def->EnsurePrimarySystem(true));
    EXPECT_EQ(def->Setup().PrimarySystem, 6);
}

TEST_F(UsageRules, DisablingSystems)
{
    WithUsage(100, kObsOffsetX, 8, 11, 12, 0);
    WithUsage(101, kObsRange, 5, 90, 11, 0);
    def->DisableSystem(s.systems.Find(8));  // an Offset System: auxiliary
    EXPECT_EQ(StateOf(*def, 100), 0);
    def->DisableSystem(s.systems.Find(5));
    EXPECT_EQ(StateOf(*def, 101), 2);
    // These ranges end on different nodes of object 1, so disabling the object must reach the
    // usages of all its nodes.
    WithUsage(102, kObsRange, 6, 90, 11, 0);
    WithUsage(103, kObsRange, 6, 90, 12, 0);
    def->DisableObject(1);
    EXPECT_EQ(StateOf(*def, 102), 2);
    EXPECT_EQ(StateOf(*def, 103), 2);
}

TEST_F(UsageRules, HeightSourceChoice)
{
    WithUsage(100, kObsRange, 5, 90, 11, 0);
    WithUsage(101, kObsHeight, 5, 11, 0, 0);
    // Only the observation exists, without a usage. Selecting the aiding source therefore has to
    // create the usage as well as use it.
    s.Observation(102, kObsHeightAiding, 5, 11);
    def->SelectHeightSource(5, 1);
    EXPECT_EQ(StateOf(*def, 101), 2);
    EXPECT_EQ(StateOf(*def, 102), 0);
    // Going back swaps the two states: the height returns to 0 and the aiding usage stays in the
    // computation at 2.
    def->SelectHeightSource(5, 0);
    EXPECT_EQ(StateOf(*def, 101), 0);
    EXPECT_EQ(StateOf(*def, 102), 2);
    def->SelectHeightSource(6, 1);  // no used positions: nothing
    EXPECT_EQ(StateOf(*def, 101), 0);
}

// None of the observations has a usage beforehand, so the call creates all four. The type that is
// not usable gets one too, but in state 2.
TEST_F(UsageRules, SelectingASystemsObservations)
{
    s.Observation(100, kObsRange, 5, 90, 11);
    s.Observation(101, kObsHeight, 5, 11);
    s.Observation(102, 50, 5, 11);   // a single-beam echo sounder
    s.Observation(103, 99, 5, 11);   // not usable
    def->SelectSystemObservations(s.systems.Find(5));
    EXPECT_EQ(StateOf(*def, 100), 0);
    EXPECT_EQ(StateOf(*def, 101), 2);  // role -1 before any change
    EXPECT_EQ(StateOf(*def, 102), 0);
    EXPECT_EQ(StateOf(*def, 103), 2);
}

// A new computation gets its usages switched off. Type 99 gets none at all, unlike in
// SelectSystemObservations, where it is added as unused.
TEST_F(UsageRules, DefaultsOfANewComputation)
{
    s.Observation(100, kObsRange, 5, 90, 11);
    s.Observation(101, kObsOffsetX, 8, 11, 12);
    s.Observation(102, kObsOffsetY, 8, 11, 12);
    s.Observation(103, 39, 8, 11, 12);
    s.Observation(104, 88, 5, 11);  // Draft
    s.Observation(105, 99, 5, 11);  // nothing
    def->ApplyDefaults(nullptr);
    for (const int id : {100, 101, 102, 103, 104}) {
        EXPECT_EQ(StateOf(*def, id), 2) << id;
    }
    EXPECT_EQ(StateOf(*def, 105), -1);
}

} // namespace
