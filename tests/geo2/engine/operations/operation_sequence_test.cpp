// Datum conversion walks, datum transformation walks, linking with owned
// bridges, the tables, and two threads walking one chain.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/operation_sequence.h"
#include "tests/geo2/engine/operations/fakes.h"

namespace Zav::geo2 {
namespace {

using test::counting_shift;

// An operation between two kinds that adds an offset going forward.
class step final : public operation {
public:
    // Both shifts count into one shared counter, so calls() adds up forward and reverse runs. The
    // reverse shift is the negated offset, so a walk back undoes a walk forward exactly. The names
    // are left empty, so index and kind are what tell the systems apart here.
    step(int type, coordinate_kind source, coordinate_kind target, int source_index, int target_index,
         vertex offset)
        : operation(source, target, "", "", type),
          calls_(std::make_shared<std::atomic<int>>(0)),
          forward_(offset, calls_),
          reverse_(vertex{-offset.x, -offset.y, -offset.z}, calls_)
    {
        set_source_index(source_index);
        set_target_index(target_index);
    }
    std::unique_ptr<operation> clone() const override { return std::make_unique<step>(*this); }
    coordinate_point forward(const coordinate_point& point) override { return run_forward(point, &forward_); }
    coordinate_point reverse(const coordinate_point& point) override { return run_reverse(point, &reverse_); }
    int calls() const { return *calls_; }

private:
    // Must stay declared before the two shifts: members are initialised in declaration order, and
    // both shifts take this pointer in their constructors. A clone copies the pointer, so it
    // shares the count.
    std::shared_ptr<std::atomic<int>> calls_;
    counting_shift forward_;
    counting_shift reverse_;
};

coordinate_point point(int index, coordinate_kind kind, const vertex& v)
{
    return coordinate_point("", index, kind, v);
}

TEST(KindSteps, DirectionOfTheWalk)
{
    // The sign alone matters: positive means the wanted kind is reached by walking forward,
    // negative by walking backward.
    EXPECT_GT(kind_step(0x112, 0x1014), 0);
    EXPECT_LT(kind_step(0x1018, 0x1014), 0);
    EXPECT_GT(kind_step(0x1014, 0x1024), 0);
    step projection(8, 0x112, 0x1014, 0, 0, {});
    EXPECT_TRUE(can_walk_forward(0x112, 0x1014, &projection));
    // The projection starts at 0x112, so a point already at 0x1014 cannot enter it going forward.
    // A null step gives false too, so callers may pass one.
    EXPECT_FALSE(can_walk_forward(0x1014, 0x1014, &projection));
    EXPECT_FALSE(can_walk_forward(0x112, 0x1014, nullptr));
    EXPECT_TRUE(can_walk_backward(0x1014, 0x112, &projection));
}

class ConversionWalk : public ::testing::Test {
protected:
    // The two steps move different axes, so the final position shows which of them ran: x for the
    // projection, z for the vertical step.
    step projection{8, 0x112, 0x1014, 0, 0, {1, 0, 0}};
    step vertical{9, 0x1014, 0x1024, 0, 0, {0, 0, 10}};
    // The conversion keeps pointers to the steps added to it, so the steps have to outlive it.
    // Declared last, it is destroyed first.
    datum_conversion conversion{0};

    void SetUp() override
    {
        conversion.add(&projection);
        conversion.add(&vertical);
    }
};

TEST_F(ConversionWalk, GeocentricOrUnitOnlyPointsStay)
{
    coordinate_point geocentric = point(0, 0x1011, {1, 2, 3});
    conversion.convert(geocentric, 0x1024);
    EXPECT_EQ(geocentric.kind(), 0x1011);
    coordinate_point degrees = point(0, 0x112, {1, 2, 3});
    // 0x112 and 0x212 differ in the unit only, and convert does not take that on: the kind stays
    // and no step runs.
    conversion.convert(degrees, 0x212);
    EXPECT_EQ(degrees.kind(), 0x112);
    EXPECT_EQ(projection.calls() + vertical.calls(), 0);
    datum_conversion empty(0);
    coordinate_point p = point(0, 0x112, {});
    empty.convert(p, 0x1024);
    EXPECT_EQ(p.kind(), 0x112);
}

TEST_F(ConversionWalk, ForwardThroughBothOrStopAfterTheFirst)
{
    // The projection turns (0,0,0) into (1,0,0), then the vertical step adds 10 to z.
    const coordinate_point both = conversion.convert({0, 0, 0}, 0, 0x112, 0x1024);
    EXPECT_EQ(both.kind(), 0x1024);
    EXPECT_EQ(both.position(), (vertex{1, 0, 10}));
    conversion.invalidate();
    // invalidate drops the held points but not the counters, so the count is remembered here and
    // compared after the second walk.
    const int vertical_calls = vertical.calls();
    // The projection already yields the wanted 0x1014, with x = 5 + 1 = 6, so the walk ends before
    // the vertical step.
    const coordinate_point first = conversion.convert({5, 0, 0}, 0, 0x112, 0x1014);
    EXPECT_EQ(first.kind(), 0x1014);
    EXPECT_EQ(first.position(), (vertex{6, 0, 0}));
    EXPECT_EQ(vertical.calls(), vertical_calls);
}

TEST_F(ConversionWalk, BackwardPass)
{
    // The steps run last to first, each reversed: the vertical step takes (1,0,10) to (1,0,0),
    // then the projection takes that to the origin.
    const coordinate_point back = conversion.convert({1, 0, 10}, 0, 0x1024, 0x112);
    EXPECT_EQ(back.kind(), 0x112);
    EXPECT_EQ(back.position(), (vertex{0, 0, 0}));
    // A point of another datum is not set.
    conversion.invalidate();
    conversion.set_point({7, 7, 7}, 3, 0x112);
    EXPECT_FALSE(projection.has_any_result());
}

class TransformationWalk : public ::testing::Test {
protected:
    // The chain leads from datum 0 to datum 1: geographic to geocentric, the shift between the
    // datums, then the target datum's own step, which has to be walked in reverse. Each of these
    // three moves its own axis by 100, so a position tells which steps ran and in which direction.
    step source_datum{1, 0x112, 0x1011, 0, 0, {100, 0, 0}};
    step shift{4, 0x1011, 0x1011, 0, 1, {0, 100, 0}};
    step target_datum{1, 0x112, 0x1011, 1, 1, {0, 0, 100}};
    step target_projection{8, 0x112, 0x1014, 1, 1, {1, 1, 1}};
    datum_transformation chain{0, 1};

    void SetUp() override
    {
        for (step* s : {&source_datum, &shift, &target_datum, &target_projection})
            chain.add(s);
    }
};

TEST_F(TransformationWalk, ProjectedWantedStopsAtTheGeographicPoint)
{
    // The position goes (100,0,0), (100,100,0), and then (100,100,-100), because the target datum
    // step is reversed. The projected kind asked for is not reached: the result is 0x112, and the
    // projection is left to a later conversion.
    const coordinate_point p = chain.apply({0, 0, 0}, 0x112, 1, 0x1014);
    EXPECT_EQ(p.kind(), 0x112);
    EXPECT_EQ(p.index(), 1);
    EXPECT_EQ(p.position(), (vertex{100, 100, -100}));
    EXPECT_EQ(target_projection.calls(), 0);
}

TEST_F(TransformationWalk, GeocentricWantedStopsAtTheGeocentricPoint)
{
    // The shift already ends at 0x1011 of datum 1, so the target datum step is not needed and z
    // stays 0.
    const coordinate_point p = chain.apply({0, 0, 0}, 0x112, 1, 0x1011);
    EXPECT_EQ(p.kind(), 0x1011);
    EXPECT_EQ(p.position(), (vertex{100, 100, 0}));
    EXPECT_EQ(target_datum.calls(), 0);
}

TEST_F(TransformationWalk, EmptySequenceThrowsWithTheVertex)
{
    // With no step to run there is no result to return. The exception carries the input position,
    // so a caller can tell which point failed.
    const datum_transformation empty(0, 1);
    try {
        (void)empty.apply({1, 2, 3}, 0x112, 1, 0x1011);
        FAIL() << "no error";
    } catch (const undefined_result& e) {
        EXPECT_EQ(e.position(), (vertex{1, 2, 3}));
    }
}

TEST_F(TransformationWalk, TwoThreadsGetTheSingleThreadedResults)
{
    constexpr int kPoints = 2000;
    // For i = 3 the input (3,6,0) has to give (103,106,-100). Whole numbers of this size are exact
    // in a double, so the comparison needs no tolerance.
    auto expected = [](int i) { return vertex{100.0 + i, 100.0 + 2 * i, -100.0}; };
    std::atomic<int> failures{0};
    // One thread takes the even points and the other the odd ones, through the same chain and the
    // same steps. A step that let one thread see the other's last points would return a
    // neighbour's result and raise the failure count.
    auto walk = [&](int first) {
        for (int i = first; i < kPoints; i += 2) {
            const coordinate_point p = chain.apply({double(i), 2.0 * i, 0}, 0x112, 1, 0x1014);
            if (!(p.position() == expected(i)) || p.kind() != 0x112)
                ++failures;
        }
    };
    std::thread a(walk, 0), b(walk, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
}

TEST(ConversionLink, BridgeIsAClonedProjectionOwnedByTheConversion)
{
    step projection(8, 0x112, 0x1014, 0, 0, {});
    // This step ends at 0x1014 while the next one starts at 0x112. link closes that gap with a
    // copy of the projection, which joins the two kinds, so three added steps become four.
    step odd(7, 0x1024, 0x1014, 0, 0, {});
    step next(6, 0x112, 0x1011, 0, 0, {});
    datum_conversion conversion(0);
    for (step* s : {&projection, &odd, &next})
        conversion.add(s);
    conversion.link();
    ASSERT_EQ(conversion.size(), 4);
    operation* bridge = conversion.at(2);
    EXPECT_EQ(bridge->type(), 8);
    // The bridge has to be a separate object, because the conversion owns it; the steps added by
    // the caller are only pointed to.
    EXPECT_NE(bridge, &projection);
    EXPECT_EQ(conversion.at(3), &next);
    EXPECT_EQ(conversion.at(-1), nullptr);
    EXPECT_EQ(conversion.at(4), nullptr);

    const datum_conversion copy(conversion);
    ASSERT_EQ(copy.size(), 4);
    // A copied conversion needs a bridge of its own, or it would point to one that the original
    // deletes when it links again or is cleared. The caller's steps are shared by both.
    EXPECT_NE(copy.at(2), bridge);
    EXPECT_EQ(copy.at(2)->type(), 8);
    EXPECT_EQ(copy.at(0), &projection);

    conversion.link();  // the old bridge goes, a new one comes
    EXPECT_EQ(conversion.size(), 4);
    EXPECT_TRUE(conversion.link_and_number());
    conversion.clear();
    EXPECT_EQ(conversion.size(), 0);
}

TEST(ConversionLink, UnjoinablePairsThrow)
{
    // The same gap as in the test above, but with no projection in the sequence to clone for a
    // bridge, so link has to throw.
    step odd(7, 0x1024, 0x1014, 0, 0, {});
    step next(6, 0x112, 0x1011, 0, 0, {});
    datum_conversion conversion(0);
    conversion.add(&odd);
    conversion.add(&next);
    try {
        conversion.link();
        FAIL() << "no error";
    } catch (const invalid_sequence& e) {
        EXPECT_STREQ(e.what(), "geo2::error: Cannot link two unrelated operations");
    }
    // A null after an operation breaks the link, while a null in front of the first operation is
    // passed over.
    datum_conversion with_null(0);
    with_null.add(nullptr);
    with_null.add(&odd);
    with_null.add(nullptr);
    EXPECT_THROW(with_null.link(), invalid_sequence);
    datum_conversion leading_null(0);
    leading_null.add(nullptr);
    leading_null.add(&odd);
    EXPECT_NO_THROW(leading_null.link());
}

TEST(ConversionTables, LookupsAndLinking)
{
    datum_conversion_table empty;
    EXPECT_TRUE(empty.link_all());

    step projection(8, 0x112, 0x1014, 2, 2, {});
    datum_conversion_table table;
    // A negative index or a null operation is ignored without an error, and no entry is made for
    // it.
    table.add_operation(-1, &projection);
    table.add_operation(2, nullptr);
    EXPECT_EQ(table.size(), 0u);
    table.add_operation(2, &projection);
    EXPECT_EQ(table.find_operation_by_type(8, 2), &projection);
    EXPECT_EQ(table.find_operation_by_type(8, 3), nullptr);
    // The kind may be that of either side: 0x1014 is the projection's target, and 0x112 below is
    // its source.
    EXPECT_EQ(table.find_operation(0x1014, 2), &projection);
    EXPECT_EQ(table.find_operation_by_type_and_kind(8, 0x112, 2), &projection);
    EXPECT_EQ(table.find_operation_by_type_and_kind(1, 0x112, 2), nullptr);
    EXPECT_TRUE(table.link_all());
    // The point's index 2 selects the conversion to run; the table then changes the point in
    // place.
    coordinate_point p = point(2, 0x112, {1, 1, 1});
    table.convert(p, 0x1014);
    EXPECT_EQ(p.kind(), 0x1014);
    table.clear();
    EXPECT_EQ(table.size(), 0u);

    datum_transformation_table transformations;
    step a(4, 0x1011, 0x1011, 0, 1, {}), b(4, 0x1011, 0x1011, 0, 1, {});
    datum_transformation first_added(0, 1), second_added(0, 1);
    first_added.add(&a);
    second_added.add(&b);
    // Both transformations lead from datum 0 to datum 1. find returns the one added first, which
    // the step pointer &a proves.
    transformations.add(0, first_added);
    transformations.add(0, second_added);
    // A transformation with a negative source index is not kept, so the look-up for -1 below finds
    // nothing.
    transformations.add(-1, datum_transformation(-1, 1));
    const datum_transformation* first = transformations.find(0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->at(0), &a);
    EXPECT_EQ(transformations.find(0, 2), nullptr);
    EXPECT_EQ(transformations.find(-1, 1), nullptr);
    EXPECT_EQ(transformations.find(0, 1), first);
}

}  // namespace
}  // namespace Zav::geo2
