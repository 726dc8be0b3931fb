// The object graph of a computation: objects tied by Node Links and by used
// observations between free nodes, heights on an object and reached through
// link observations (also in a cycle), and the participation tests.
#include <gtest/gtest.h>

#include "platform/mfc/map.h"
#include "tests/survey_config/computations/computation_fixture.h"

namespace {

// Observation type numbers passed as the second argument of Observation(). The type decides which
// rule a usage falls under here: 49 ties two objects, 32 is a height by itself, and 20 gives a
// height only when there are enough of them on the object.
constexpr int kTypeRange = 1;
constexpr int kTypeGps = 20;
constexpr int kTypeHeight = 32;
constexpr int kTypeLinkRange = 49;

// A missing key and a stored 0 both come back as 0, so an expected 0 cannot tell them apart. Where
// that matters the tests check GetCount() as well.
int MarkOf(const CObjectMarkMap& map, int id)
{
    int mark = 0;
    return map.Lookup(id, mark) ? mark : 0;
}

// Objects 1 and 2 with nodes 11/12 and 21/22 and a used position
// observation on each (a range to a fixed node 90 on object 9).
class ObjectGraph : public ::testing::Test {
protected:
    // The computation starts without usages, so each test adds what it needs. Node 90 is fixed and
    // belongs to object 9, so a range to it gives an object a position without tying it to another
    // object by free nodes.
    void SetUp() override
    {
        s.Object(1);
        s.Object(2);
        s.Object(3);
        s.Object(9);
        s.Node(11, 1);
        s.Node(12, 1);
        s.Node(21, 2);
        s.Node(22, 2);
        s.Node(31, 3);
        s.Node(90, 9, kNodeTypeFixed);
        s.System(5, 10);
        def = s.Computation();
    }
    // The fixed node goes first and the object's free node second, and the usage keeps the default
    // state of Use(), which counts as used.
    void PositionOn(int id, int node) { ComputationSurvey::Use(*def, s.Observation(id, kTypeRange, 5, 90, node), s.nodes); }

    ComputationSurvey s;
    std::unique_ptr<CAdjustDef> def;
};

// The positions sit on nodes 11 and 21 while the link joins 12 and 22, so use is judged for the
// whole object and not for the linked node. The result is the same from either end.
TEST_F(ObjectGraph, NodeLinkBetweenUsedObjectsMarksTheOtherOnly)
{
    PositionOn(100, 11);
    PositionOn(101, 21);
    s.NodeLink(12, 22);
    CObjectMarkMap map;
    // The first flag asks for recursion along further links, the second admits every object type.
    // With both off, a directly linked object is marked -1.
    ASSERT_TRUE(def->GetLinkedObjects(map, 1, &s.objects, &s.nodes, &s.headers, false, false));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(MarkOf(map, 2), -1);
    EXPECT_EQ(MarkOf(map, 1), 0);  // the start is removed
    ASSERT_TRUE(def->GetLinkedObjects(map, 2, &s.objects, &s.nodes, &s.headers, false, false));
    EXPECT_EQ(MarkOf(map, 1), -1);
}

// Object 2 has no usage at first, so the Node Link alone finds nothing, although object 1 is used.
TEST_F(ObjectGraph, UntouchedObjectNeedsAnObservationBetweenFreeNodes)
{
    PositionOn(100, 11);
    s.NodeLink(12, 22);
    CObjectMarkMap map;
    EXPECT_FALSE(def->GetLinkedObjects(map, 1, &s.objects, &s.nodes, &s.headers, false, false));
    EXPECT_FALSE(def->GetConnectedObjects(map, 1, &s.objects, &s.nodes, &s.headers, false, false));
    // Both ends, 12 and 22, are free nodes, which makes this usage a tie. The Node Link between
    // the same nodes still exists, yet the mark is -2 and not the -1 that GetLinkedObjects gives.
    ComputationSurvey::Use(*def, s.Observation(102, kTypeLinkRange, 5, 12, 22), s.nodes);
    ASSERT_TRUE(def->GetConnectedObjects(map, 1, &s.objects, &s.nodes, &s.headers, false, false));
    EXPECT_EQ(MarkOf(map, 2), -2);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST_F(ObjectGraph, PipeBundleStartOnlyWithAllTypes)
{
    s.Object(13, kObjTypePipeBundle);
    s.Node(131, 13);
    PositionOn(100, 11);
    PositionOn(101, 131);
    s.NodeLink(131, 12);
    CObjectMarkMap map;
    // Object 13 is used and linked to the used object 1, so only its type makes this call fail;
    // the same call with the last flag set succeeds.
    EXPECT_FALSE(def->GetLinkedObjects(map, 13, &s.objects, &s.nodes, &s.headers, false, false));
    EXPECT_TRUE(def->GetLinkedObjects(map, 13, &s.objects, &s.nodes, &s.headers, false, true));
    // A negative start id or a null object list gives false even when all types are admitted.
    EXPECT_FALSE(def->GetLinkedObjects(map, -1, &s.objects, &s.nodes, &s.headers, false, true));
    EXPECT_FALSE(def->GetLinkedObjects(map, 1, nullptr, &s.nodes, &s.headers, false, true));
}

// The chain is 1 to 2 by nodes 12 and 21, then 2 to 3 by nodes 22 and 31. All three objects have a
// position, so only the recursion flag decides how far the search goes.
TEST_F(ObjectGraph, ChainOfLinksRecursively)
{
    PositionOn(100, 11);
    PositionOn(101, 21);
    PositionOn(102, 31);
    s.NodeLink(12, 21);
    s.NodeLink(22, 31);
    CObjectMarkMap map;
    ASSERT_TRUE(def->GetLinkedObjects(map, 1, &s.objects, &s.nodes, &s.headers, false, false));
    // Object 3 is two links away and is not reached without recursion.
    EXPECT_EQ(map.GetCount(), 1);
    ASSERT_TRUE(def->GetLinkedObjects(map, 1, &s.objects, &s.nodes, &s.headers, true, false));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(MarkOf(map, 2), 1);   // expanded
    EXPECT_EQ(MarkOf(map, 3), 1);   // found from object 2, then expanded too
    EXPECT_TRUE(def->IsObjectConnectedUsed(3, &s.objects, &s.nodes, &s.headers, true));
}

TEST_F(ObjectGraph, PseudoRangesCountAsOneHeightAboveThree)
{
    // Three ranges give count 0 and false, four give count 1 and true. A fresh survey for each
    // round keeps the ranges of the first from adding to the second.
    for (const int ranges : {3, 4}) {
        ComputationSurvey fresh;
        fresh.Object(1);
        fresh.Node(11, 1);
        fresh.System(5, 10);
        auto computation = fresh.Computation();
        for (int i = 0; i < ranges; ++i) {
            ComputationSurvey::Use(*computation, fresh.Observation(100 + i, kTypeGps, 5, 11), fresh.nodes);
        }
        int count = -1;
        int first = -1;
        EXPECT_EQ(computation->CountHeights(1, &fresh.nodes, -1, &count, &first), ranges == 4) << ranges;
        EXPECT_EQ(count, ranges == 4 ? 1 : 0) << ranges;
        // The first id is reported even with three ranges, where the result is false. A caller
        // must therefore go by the result or the count, not by this id.
        EXPECT_EQ(first, 100) << ranges;
    }
}

TEST_F(ObjectGraph, HeightObservationsAndFixedNodesCount)
{
    ComputationSurvey::Use(*def, s.Observation(100, kTypeHeight, 5, 11), s.nodes);
    ComputationSurvey::Use(*def, s.Observation(101, kTypeHeight, 6, 11), s.nodes);
    int count = 0;
    int first = 0;
    // An excluded system of -1 leaves none out, so the heights of systems 5 and 6 both count.
    EXPECT_TRUE(def->CountHeights(1, &s.nodes, -1, &count, &first));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 100);
    EXPECT_TRUE(def->CountHeights(1, &s.nodes, 5, &count, &first));  // system 5 excluded
    EXPECT_EQ(first, 101);
    EXPECT_FALSE(def->CountHeights(2, &s.nodes, -1, &count, &first));
}

// The way leads from object 1 over 100 to object 2, over 101 to object 3, and there to the height
// 102.
TEST_F(ObjectGraph, HeightReachedThroughLinkObservations)
{
    ComputationSurvey::Use(*def, s.Observation(100, kTypeLinkRange, 5, 11, 21), s.nodes);
    ComputationSurvey::Use(*def, s.Observation(101, kTypeLinkRange, 5, 22, 31), s.nodes);
    ComputationSurvey::Use(*def, s.Observation(102, kTypeHeight, 5, 31), s.nodes);
    int first = 0;
    EXPECT_TRUE(def->HasHeight(1, &s.objects, &s.nodes, nullptr, -1, 0, nullptr, &first));
    // The id is that of the observation by which the way leaves object 1, not that of the height
    // 102 found at its end.
    EXPECT_EQ(first, 100);
    // Coming from object 2, object 1 has no other way.
    EXPECT_FALSE(def->HasHeight(1, &s.objects, &s.nodes, nullptr, -1, 2, nullptr, nullptr));
}

// The links form a ring from 1 to 2 to 3 and back to 1. Leaving out only the object just come from
// would not end the search, since 3 returns to 1 while its predecessor is 2. The search has to
// stop at objects already visited, or this test would not finish.
TEST_F(ObjectGraph, LinkObservationCycleWithoutHeightEnds)
{
    ComputationSurvey::Use(*def, s.Observation(100, kTypeLinkRange, 5, 11, 21), s.nodes);
    ComputationSurvey::Use(*def, s.Observation(101, kTypeLinkRange, 5, 22, 31), s.nodes);
    ComputationSurvey::Use(*def, s.Observation(102, kTypeLinkRange, 5, 31, 12), s.nodes);
    EXPECT_FALSE(def->HasHeight(1, &s.objects, &s.nodes, &s.headers, -1, 0, nullptr, nullptr));
    EXPECT_FALSE(def->HasHeightAiding(1, &s.objects, &s.nodes, &s.headers, -1, 0, nullptr, nullptr));
}

TEST_F(ObjectGraph, ParticipationTests)
{
    sObsDef* range = s.Observation(100, kTypeRange, 5, 90, 11);
    // State 2 keeps the usage in the computation without using it, which separates the observed
    // questions from the used ones.
    ComputationSurvey::Use(*def, range, s.nodes, 2);
    EXPECT_TRUE(def->IsObjectObserved(1, &s.nodes));
    EXPECT_FALSE(def->IsObjectUsed(1, &s.nodes, false));
    EXPECT_FALSE(def->IsObjectObserved(9, &s.nodes));  // only through its fixed node
    EXPECT_TRUE(def->IsNodeObserved(90, false));
    EXPECT_TRUE(def->IsSystemObserved(5, 1));
    EXPECT_FALSE(def->IsSystemObserved(5, 2));
    EXPECT_FALSE(def->IsSystemUsed(5, 0, false));
    // The same usage becomes used by its state alone; nothing is added.
    def->FindUsage(100)->SetState(0);
    EXPECT_TRUE(def->IsObjectUsed(1, &s.nodes, true));
    EXPECT_TRUE(def->IsSystemUsed(5, 0, true));
    EXPECT_EQ(def->GetSystemHeightRole(5), -1);
    EXPECT_EQ(def->FindFirstTakingPart(&s.observations), range);
    // Node 90 is the first node of the observation but is passed over because it is fixed.
    EXPECT_EQ(def->FindFirstObservedFreeNode(&s.nodes), s.nodes.Find(11));
    EXPECT_TRUE(def->HasHeightReference(&s.nodes));  // a fixed node
    // Object 1 is in use by now, so the false comes from the null node list.
    EXPECT_FALSE(def->IsObjectUsed(1, nullptr, false));
}

} // namespace
