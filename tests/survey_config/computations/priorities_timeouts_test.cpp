// Priorities (normalising, the ordered array), time-outs (the floor on
// usages and filters, the per-type questions), the reference position and
// the combo fill of the computation list.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/mfc/combo_box.h"
#include "survey_config/tides/tide_model.h"
#include "survey_config/types/observation_type_properties.h"
#include "tests/survey_config/computations/computation_fixture.h"

namespace {

// The list holds the computation from Append() on. Callers keep the returned pointer only for
// their checks and do not delete it.
CAdjustDef* AddComputation(CAdjDefList& list, int id, int priority, int priorityClass)
{
    auto* def = new CAdjustDef(id, "c");
    def->Setup().Priority = priority;
    def->Setup().PriorityClass = priorityClass;
    list.Append(def);
    return def;
}

// Class 0 keeps priority 0, then class 1 follows in list order and class 2 after it. So b gets -1,
// d gets -2 although it stands behind c, and c gets -3. The result 3 is the number of computations
// ranked below the list.
TEST(ComputationPriorities, NormaliseRanksAfterTheList)
{
    CAdjDefList list;
    CAdjustDef* a = AddComputation(list, 1, 0, 0);
    CAdjustDef* b = AddComputation(list, 2, -1, 1);
    CAdjustDef* c = AddComputation(list, 3, -1, 2);
    CAdjustDef* d = AddComputation(list, 4, -1, 1);
    EXPECT_EQ(list.NormalisePriorities(), 3);
    EXPECT_EQ(a->GetPriority(), 0);
    EXPECT_EQ(b->GetPriority(), -1);
    EXPECT_EQ(c->GetPriority(), -3);
    EXPECT_EQ(d->GetPriority(), -2);
    EXPECT_EQ(b->GetPriorityClass(), 1);
    EXPECT_EQ(list.GetVersion(), 5);
}

// With no computation of class 0, the first one is moved there with priority 0 and the next
// follows at -1.
TEST(ComputationPriorities, NormaliseWithoutAListStartsOne)
{
    CAdjDefList list;
    CAdjustDef* a = AddComputation(list, 1, -1, 1);
    CAdjustDef* b = AddComputation(list, 2, -1, 1);
    EXPECT_EQ(list.NormalisePriorities(), 1);
    EXPECT_EQ(a->GetPriority(), 0);
    EXPECT_EQ(a->GetPriorityClass(), 0);
    EXPECT_EQ(b->GetPriority(), -1);
}

// Both a and b claim rank 0 and the later one, b, takes the place. The array still has one element
// for each computation, so the place left over at the end is null and a reader of the array must
// allow for that.
TEST(ComputationPriorities, OrderKeepsTheLaterOfTwoEqualRanks)
{
    CAdjDefList list;
    CAdjustDef* a = AddComputation(list, 1, 0, 0);
    CAdjustDef* b = AddComputation(list, 2, 0, 0);
    CAdjustDef* c = AddComputation(list, 3, -1, 1);
    CObArray order;
    list.BuildPriorityOrder(order);
    ASSERT_EQ(order.GetSize(), 3);
    EXPECT_EQ(order.GetAt(0), b);
    EXPECT_EQ(order.GetAt(1), c);
    EXPECT_EQ(order.GetAt(2), nullptr);
    EXPECT_EQ(b->GetPriority(), 0);
    EXPECT_EQ(c->GetPriority(), -1);
    EXPECT_EQ(c->GetPriorityClass(), 1);
    EXPECT_EQ(a->GetPriority(), 0);  // left out, keeps its priority
    CAdjDefList empty;
    // The array still holds the earlier pointers, and building from an empty list must drop them.
    empty.BuildPriorityOrder(order);
    EXPECT_EQ(order.GetSize(), 0);
}

// The computation has id 7, which is the number the tests give to Filter() so that the filters
// belong to it. Its one usage starts with both limits at 8 seconds, so a change of either is
// visible.
class ComputationTimeouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.Object(1);
        s.Node(11, 1);
        s.Node(90, 9, kNodeTypeFixed);
        def = s.Computation(7);
        usage = ComputationSurvey::Use(*def, s.Observation(100, 1, 5, 90, 11), s.nodes, 0, 8.0f);
        // The second limit is set by hand, since the call above is given only one time-out.
        usage->Record.TimeOut2 = 8.0f;
    }
    ComputationSurvey s;
    std::unique_ptr<CAdjustDef> def;
    sAdjustObs* usage = nullptr;
};

// Values outside 5 to 60 change nothing. An argument of 0 stands for the floor stored in the
// setup, which has no effect in the loop because none has been set yet. Once it is 12, both usage
// limits rise from 8 to 12 and the filter from 5 to 12.
TEST_F(ComputationTimeouts, FloorOnlyWithinFiveToSixty)
{
    sFiltDef* filter = s.Filter(7, 1, 5.0, 30.0);
    for (const float t : {4.0f, 61.0f, 0.0f}) {
        def->SetTimeoutFloor(t);
        EXPECT_EQ(usage->Record.TimeOut, 8.0f) << t;
        EXPECT_EQ(filter->TimeOut, 5.0) << t;
    }
    def->Setup().TimeOutFloor = 12.0f;
    def->SetTimeoutFloor(0.0f);  // the floor
    EXPECT_EQ(usage->Record.TimeOut, 12.0f);
    EXPECT_EQ(usage->Record.TimeOut2, 12.0f);
    EXPECT_EQ(filter->TimeOut, 12.0);
}

TEST_F(ComputationTimeouts, FilterSecondLimitLifted)
{
    struct Case {
        double longTimeOut;
        double wantLong;
    };
    // The filter is raised to 10. A long limit of 30 is still above that and stays. One of 8 would
    // fall below the new time-out and is lifted to 60, not just to 10.
    for (const Case c : {Case{30.0, 30.0}, Case{8.0, 60.0}}) {
        sFiltDef filter{};
        filter.TimeOut = 5.0;
        filter.LongTimeOut = c.longTimeOut;
        def->RaiseFilterTimeout(&filter, 10.0f);
        EXPECT_EQ(filter.TimeOut, 10.0);
        EXPECT_EQ(filter.LongTimeOut, c.wantLong);
    }
}

TEST_F(ComputationTimeouts, MinAndMaxOfType)
{
    // The type now has three usages: 5 seconds used, 0 seconds used, and 10 seconds unused.
    usage->Record.TimeOut = 5.0f;
    ComputationSurvey::Use(*def, s.Observation(101, 1, 5, 90, 11), s.nodes, 0, 0.0f);
    ComputationSurvey::Use(*def, s.Observation(102, 1, 5, 90, 11), s.nodes, 2, 10.0f);
    // The first flag of the minimum decides whether a time-out of 0 counts. Without it the 0 is
    // skipped and 5 is the smallest.
    EXPECT_EQ(def->GetMinTimeoutOfType(1, false, false), 5.0f);
    EXPECT_EQ(def->GetMinTimeoutOfType(1, true, false), 0.0f);
    EXPECT_EQ(def->GetMaxTimeoutOfType(1, false, false), 10.0f);
    // The last flag limits the search to used usages, which drops the 10 of the unused one.
    EXPECT_EQ(def->GetMaxTimeoutOfType(1, false, true), 5.0f);
    // No usage has type 2, so the answer is the default of the type.
    EXPECT_EQ(def->GetMaxTimeoutOfType(2, false, false), GetDefaultTimeout(2));
}

// Object 2 has no usage in the computation, so its filter is removed. Object 1 has one but no
// filter yet, so a filter is created, and it starts at the floor of 20.
TEST_F(ComputationTimeouts, FilterDefinitionsFollowTheObjects)
{
    s.Object(2);
    def->Setup().TimeOutFloor = 20.0f;
    s.Filter(7, 2, 5.0, 30.0);
    def->UpdateFilterDefinitions(&s.filters, &s.objects, &s.nodes);
    EXPECT_EQ(s.filters.Find(7, 2), nullptr);
    const sFiltDef* created = s.filters.Find(7, 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->TimeOut, 20.0);
    EXPECT_EQ(def->GetFilterTimeout(&s.filters, &s.objects, &s.nodes), 5.0);
}

// Two kinds of observation take the object's time-out: those listed in its Group92, and those
// serving as a source in the tide model. Observation 103 has the type, system and node of the
// gauge 102 but is no source, so it keeps 7. Usage 100 also touches node 11, but it is in neither
// group and keeps 8.
TEST_F(ComputationTimeouts, ObjectTimeoutsReachItsObservationsAndTideGauges)
{
    sObjDef* vessel = s.objects.Find(1);
    sAdjustObs* listed = ComputationSurvey::Use(*def, s.Observation(101, 20, 5, 11), s.nodes, 0, 6.0f);
    // The gauge is unused, with state 2, and still gets the new time-out.
    sAdjustObs* gauge = ComputationSurvey::Use(*def, s.Observation(102, 59, 6, 11), s.nodes, 2, 7.0f);
    sAdjustObs* other = ComputationSurvey::Use(*def, s.Observation(103, 59, 6, 11), s.nodes, 0, 7.0f);
    vessel->Group92[3] = 101;
    Zav::Tides::CTideModel tides;
    auto source = Zav::Tides::MakeObservationSource();
    // The id has to be set before the source is moved into the model, because the local pointer is
    // empty afterwards.
    source->set_observation_id(102);
    tides.Sources().Add(std::move(source));
    // The calls below are handed no tide model, so it has to be set here first.
    def->SetContext(&s.objects, &s.systems, &s.observations, &s.nodes, &s.filters, &tides);
    CAdjDefList list;
    def->ApplyObjectTimeouts(&list, 30.0f);  // an empty list: nothing to apply to
    EXPECT_EQ(listed->Record.TimeOut, 6.0f);
    // 61 is above the limit of 60 and is ignored, as it is for the floor.
    def->ApplyObjectTimeoutsTo(vessel, 61.0f);
    EXPECT_EQ(listed->Record.TimeOut, 6.0f);
    def->ApplyObjectTimeoutsTo(vessel, 30.0f);
    EXPECT_EQ(listed->Record.TimeOut, 30.0f);
    EXPECT_EQ(gauge->Record.TimeOut, 30.0f);
    EXPECT_EQ(other->Record.TimeOut, 7.0f);
    EXPECT_EQ(usage->Record.TimeOut, 8.0f);
}

// Only the first computation uses the observation. The result comes from the last computation and
// is null here, although the first one was changed, so null does not mean that nothing was done.
TEST(ComputationList, ObservationTimeoutInEveryComputation)
{
    ComputationSurvey s;
    sObsDef* o = s.Observation(100, 1, 5, 0);
    CAdjDefList list;
    auto first = s.Computation(1);
    auto second = s.Computation(2);
    sAdjustObs* a = ComputationSurvey::Use(*first, o, s.nodes, 0, 3.0f);
    first->Setup().TimeOutFloor = 30.0f;
    // The pointer a stays usable, because release() hands the same computation to the list without
    // destroying it.
    list.Append(first.release());
    list.Append(second.release());
    EXPECT_EQ(list.SetObservationTimeout(100, 10.0f, 3), nullptr);  // the last has none
    EXPECT_EQ(a->Record.TimeOut, 10.0f);
    EXPECT_EQ(a->Record.TimeOut2, 30.0f);
    // The floor of 30 was above the new time-out of 10 and is lowered to it.
    EXPECT_EQ(list.FindById(1)->Setup().TimeOutFloor, 10.0f);
    // A second limit of 0 must stay 0 when the time-out of the type is set.
    a->Record.TimeOut2 = 0.0f;
    list.SetTypeTimeout(&s.observations, 1, 20.0f);
    EXPECT_EQ(a->Record.TimeOut, 20.0f);
    EXPECT_EQ(a->Record.TimeOut2, 0.0f);
}

TEST(ComputationList, ReferencePosition)
{
    CAdjDefList list;
    double latitude = 1.0;
    double longitude = 1.0;
    // Both outputs start at 1, so the 0 shows that an empty list writes to them.
    list.GetReferenceLatLong(&latitude, &longitude, false);
    EXPECT_EQ(latitude, 0.0);
    EXPECT_FALSE(list.SetReferencePositionFrom(nullptr));
    AddComputation(list, 1, 0, 0);
    AddComputation(list, 2, -1, 1);
    // A point on the Y axis at the equator: with X and Z at 0 the latitude is 0 and the longitude
    // 90 degrees.
    const double xyz[3] = {0.0, 6378137.0, 0.0};
    ASSERT_TRUE(list.SetReferencePositionAll(xyz, 4326, 2, 25));
    list.GetReferenceLatLong(&latitude, &longitude, false);
    EXPECT_NEAR(latitude, 0.0, 1e-12);
    EXPECT_NEAR(longitude, 90.0, 1e-12);
    // On the polar axis X and Y are both 0, which counts as no position for the latitude, so it is
    // 0 and not 90. GetReferencePosition still returns the stored Z.
    const double north[3] = {0.0, 0.0, 6356752.0};
    list.SetReferencePosition(north, 1, 2, 0);
    list.GetReferenceLatLong(&latitude, &longitude, true);
    EXPECT_EQ(latitude, 0.0);  // X and Y 0: no computation to take it from
    double got[3] = {};
    int datum = 0;
    int kind = 0;
    int code = 0;
    EXPECT_EQ(list.GetReferencePosition(got, &datum, &kind, &code), 1);
    EXPECT_EQ(got[2], 6356752.0);
    EXPECT_EQ(datum, 1);
}

TEST(ComputationList, FixedNodesComputationOnlyWithFixedNodes)
{
    ComputationSurvey s;
    s.Node(11, 1);
    CAdjDefList list;
    // Without a fixed node no computation is added, not even an empty one.
    list.AddFixedNodesComputation(&s.nodes, &s.observations);
    EXPECT_TRUE(list.IsEmpty());
    s.Node(90, 9, kNodeTypeFixed);
    AddComputation(list, 1, 0, 0);
    list.AddFixedNodesComputation(&s.nodes, &s.observations);
    ASSERT_EQ(list.GetCount(), 2);
    // The new computation goes to the head, before the one already in the list, and its id of -1
    // keeps it apart from the others.
    const CAdjustDef* fixed = static_cast<CAdjustDef*>(list.GetHead());
    EXPECT_EQ(fixed->GetName(), "[Fixed Nodes]");
    EXPECT_EQ(fixed->GetId(), -1);
    // The observation made for a fixed node takes the number of the node as its id. It is also
    // entered in the survey's own observation list, as the last check shows.
    const sAdjustObs* usage = fixed->FindUsage(90);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->Record.State, 0);
    EXPECT_EQ(usage->Record.KindMode, 0x20u);
    EXPECT_EQ(usage->FromNode, s.nodes.Find(90));
    EXPECT_EQ(s.observations.Find(90)->Node1, 90);
}

TEST(ComputationList, ObjectRanksAndThePrimaryComputation)
{
    ComputationSurvey s;
    s.Object(1)->Index = 0;
    s.Object(2)->Index = 1;
    s.objects.Find(1)->Setting252 = 44;
    s.Node(11, 1);
    s.Node(21, 2);
    s.Node(90, 9, kNodeTypeFixed);
    CAdjDefList list;
    auto both = s.Computation(1);
    // Both usages are unused, yet the computation is still ranked for objects 1 and 2.
    ComputationSurvey::Use(*both, s.Observation(100, 1, 5, 90, 11), s.nodes, 2);
    ComputationSurvey::Use(*both, s.Observation(101, 1, 5, 90, 21), s.nodes, 2);
    auto second = s.Computation(2);
    // Observation 101 is shared by both computations, but each has its own usage with its own
    // state.
    ComputationSurvey::Use(*second, s.observations.Find(101), s.nodes, 0);
    // The pointers are taken before release(), which leaves both and second empty.
    CAdjustDef* a = both.get();
    CAdjustDef* b = second.get();
    list.Append(both.release());
    list.Append(second.release());
    list.PrioritiseObjectComputations(&s.objects, &s.observations, &s.nodes);
    EXPECT_EQ(a->GetPriority(), 1);  // two objects: two ranks, the second kept
    EXPECT_EQ(b->GetPriority(), 2);
    EXPECT_EQ(a->GetPriorityClass(), 0);
    int id = 0;
    int value = 0;
    EXPECT_TRUE(list.FindPrimaryComputation(&s.objects, &s.nodes, &id, &value));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(value, 44);
    // Object 1 had Index 0 and supplied the 44 from its Setting252. With 3, no object has Index 0,
    // so the call fails and overwrites both outputs with -1.
    s.objects.Find(1)->Index = 3;
    EXPECT_FALSE(list.FindPrimaryComputation(&s.objects, &s.nodes, &id, &value));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(value, -1);

    CTreeCtrl tree;
    HTREEITEM item = InsertComputationTreeItem(tree, TVI_ROOT, a, 3);
    ASSERT_NE(item, nullptr);
    // The tree item stores the bare pointer, so the computation must outlive the item.
    EXPECT_EQ(tree.GetItemData(item), reinterpret_cast<DWORD_PTR>(a));
    list.InsertSystemObservationItems(tree, item, 5, 0);
    EXPECT_EQ(tree.GetCount(), 1u + 3u);  // 100 and 101 in the first, 101 in the second
}

// The second argument is the id of the computation to select, the third asks for the leading list
// entry. The result is the number of entries: the list entry and two computations make 3.
TEST(ComputationList, PriorityComboHeadless)
{
    CAdjDefList list;
    CComboBox combo;
    EXPECT_EQ(list.FillPriorityCombo(combo, 0, true), 0);  // no list entry for an empty list
    CAdjustDef* a = AddComputation(list, 1, 0, 0);
    CAdjustDef* b = AddComputation(list, 2, -1, 1);
    EXPECT_EQ(list.FillPriorityCombo(combo, 2, true), 3);
    // The list entry carries 0 as its data, where the others carry the pointer to their
    // computation.
    EXPECT_EQ(combo.GetItemData(0), 0u);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, "From Priority List");
    EXPECT_EQ(combo.GetItemDataPtr(1), a);
    EXPECT_EQ(combo.GetItemDataPtr(2), b);
    EXPECT_EQ(combo.GetCurSel(), 2);
    // Redraw has to be on again after the fill, or a real combo box would no longer paint itself.
    EXPECT_TRUE(combo.IsRedrawOn());
    EXPECT_EQ(list.FillPriorityCombo(combo, 0, false), 2);
    // No computation has id 0 and there is no list entry, so nothing is selected.
    EXPECT_EQ(combo.GetCurSel(), -1);
}

} // namespace
