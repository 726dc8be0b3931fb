// The operation base through a test operation holding one counting
// transform per direction and a fake owner: matching, caching of the last
// points, coordinate look-up, numbering gates, resolution through the
// owner's datum operation, owner policies and foreign inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/operation_errors.h"
#include "tests/geo2/engine/operations/fakes.h"

namespace {
using namespace Zav::geo2;
using Zav::geo2::test::counting_shift;
using Zav::geo2::test::fake_owner;
using Zav::geo2::test::transform_operation;

// Both sides get the same kind, so in these tests the names and indices decide which side a point
// belongs to.
constexpr coordinate_kind kKind = 0x1011;

class Operation : public ::testing::Test {
protected:
    // Counts the transform runs of every operation that make() builds in one test, both directions
    // together. A test with several operations has to compare against a remembered count, not
    // against an absolute one.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    // A shift by (10, 20, 30) from system "A" to system "B", both 0x1011.
    std::unique_ptr<transform_operation> make(int type = operation_transformation_matrix,
                                              std::string source = "A", std::string target = "B")
    {
        // The forward transform comes first, then the reverse one, its exact negative: (1,2,3)
        // gives (11,22,33) and that gives (1,2,3) again.
        return std::make_unique<transform_operation>(
            type, kKind, std::move(source), std::move(target),
            std::make_unique<counting_shift>(vertex{10, 20, 30}, calls),
            std::make_unique<counting_shift>(vertex{-10, -20, -30}, calls));
    }
};

TEST_F(Operation, NewOperation)
{
    auto op = make();
    EXPECT_FALSE(op->has_any_result());
    EXPECT_THROW(op->coordinate_named("A", kKind), undefined_result);
    EXPECT_THROW(op->coordinate_named("B", kKind), undefined_result);
    // Both sides have index -1 at the start, so this look-up matches a system, but it still throws
    // because no point has been stored.
    EXPECT_THROW(op->coordinate(-1, kKind), undefined_result);
    EXPECT_THROW(op->source_result(), undefined_result);
    EXPECT_EQ(op->datum_index(), -1);
    EXPECT_EQ(op->source_number(), -1);
    // The source takes the number given and the target the one after it. The return value is the
    // next free number, here 7, ready for the next operation of a chain.
    EXPECT_EQ(op->number_points(5), 7);
    EXPECT_EQ(op->source_number(), 5);
    EXPECT_EQ(op->target_number(), 6);
    EXPECT_EQ(op->system_name(), "A");
    // This tolerance decides when an input counts as the same as the last one, so it sets how far
    // a cached result may be reused.
    EXPECT_EQ(op->source_system().tolerance(), 1e-4);
    EXPECT_EQ(op->input_policy().mode(), 1);
    EXPECT_EQ(op->result_policy().mode(), 1);
    try {
        op->coordinate_named("A", kKind);
    } catch (const undefined_result& e) {
        EXPECT_EQ(e.position(), (vertex{0, 0, 0}));
        EXPECT_STREQ(e.what(), "geo2::error: result not defined");
    }
}

TEST_F(Operation, ForwardIsComputedOnceForTheSamePosition)
{
    auto op = make();
    // The false is no failure: the point is stored on the source side, as the next look-up shows
    // by computing the target from it.
    EXPECT_FALSE(op->set_point(coordinate_point("A", kKind, vertex{1, 2, 3}))) << "a source point";
    EXPECT_EQ(op->coordinate_named("B", kKind), (vertex{11, 22, 33}));
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(op->coordinate_named("B", kKind), (vertex{11, 22, 33}));
    EXPECT_EQ(*calls, 1) << "the target is cached";

    // x differs by 0.00005, less than the tolerance of 0.0001, so the stored (11,22,33) comes back
    // and not 11.00005.
    const coordinate_point again = op->forward(coordinate_point("A", kKind, vertex{1.00005, 2, 3}));
    EXPECT_EQ(*calls, 1) << "within the source tolerance: the cached target";
    EXPECT_EQ(again.position(), (vertex{11, 22, 33}));
    EXPECT_EQ(again.name(), "B");
    EXPECT_EQ(again.validity(), 0x0F);

    op->forward(coordinate_point("A", kKind, vertex{5, 5, 5}));
    EXPECT_EQ(*calls, 2);
    // (15,25,35) is the target that forward just left for (5,5,5). The two sides are held as a
    // pair, so reverse can return the source without running its transform.
    const coordinate_point back = op->reverse(coordinate_point("B", kKind, vertex{15, 25, 35}));
    EXPECT_EQ(*calls, 2) << "the target matches what forward left: the cached source";
    EXPECT_EQ(back.position(), (vertex{5, 5, 5}));
    EXPECT_EQ(op->source_result().position(), (vertex{5, 5, 5}));
    EXPECT_EQ(op->target_result().position(), (vertex{15, 25, 35}));

    op->invalidate();
    EXPECT_FALSE(op->has_any_result());
    op->forward(coordinate_point("A", kKind, vertex{5, 5, 5}));
    EXPECT_EQ(*calls, 3) << "invalidated: computed again";
}

TEST_F(Operation, CoordinateComputesTheMissingSide)
{
    auto op = make();
    // Only the target side is filled. has_result_named just looks and computes nothing, while
    // coordinate_named runs the reverse transform and keeps what it gives.
    op->set_point(coordinate_point("B", kKind, vertex{11, 22, 33}));
    EXPECT_TRUE(op->has_result_named("B", kKind));
    EXPECT_FALSE(op->has_result_named("A", kKind));
    EXPECT_EQ(op->coordinate_named("A", kKind), (vertex{1, 2, 3}));
    EXPECT_TRUE(op->has_result_named("A", kKind));
    EXPECT_EQ(op->result(-1, kKind).name(), "A") << "both sides index -1: the source comes first";
    std::vector<int> numbers;
    op->number_points(0);
    EXPECT_EQ(op->collect_valid_numbers(numbers), 2u);
    // An unknown name and a known index with another kind both throw, although both sides hold
    // valid points.
    EXPECT_THROW(op->coordinate_named("C", kKind), undefined_result);
    EXPECT_THROW(op->result(-1, 0x0112), undefined_result);
}

TEST_F(Operation, PointMatchingBothSidesGoesForward)
{
    auto op = make(operation_transformation_matrix, "A", "A");
    // With equal names the point fits both sides, and set_point stores the same position on each
    // without running a transform.
    EXPECT_TRUE(op->set_point(coordinate_point("A", kKind, vertex{1, 2, 3})));
    EXPECT_EQ(op->source().position(), (vertex{1, 2, 3}));
    EXPECT_EQ(op->target().position(), (vertex{1, 2, 3})) << "stored on both sides";
    // Needed before apply: the target still holds (1,2,3) next to an equal source, and that pair
    // could pass for a cached result.
    op->invalidate();
    EXPECT_EQ(op->apply(coordinate_point("A", kKind, vertex{1, 2, 3})).position(), (vertex{11, 22, 33}))
        << "apply takes the source side first";
}

TEST_F(Operation, ApplyChoosesTheDirection)
{
    auto op = make();
    EXPECT_EQ(op->apply(coordinate_point("A", kKind, vertex{1, 2, 3})).position(), (vertex{11, 22, 33}));
    EXPECT_EQ(op->apply(coordinate_point("B", kKind, vertex{0, 0, 0})).position(), (vertex{-10, -20, -30}));
    // A point of neither side comes back from apply unchanged and unmarked. forward treats the
    // same point differently: it puts it through the input policy and marks it failed.
    const coordinate_point foreign("C", kKind, vertex{7, 8, 9});
    const coordinate_point same = op->apply(foreign);
    EXPECT_EQ(same.name(), "C");
    EXPECT_EQ(same.position(), (vertex{7, 8, 9}));
    EXPECT_EQ(same.validity(), 0x0F) << "no policy on apply";
}

TEST_F(Operation, AdvanceAndRetreatGates)
{
    auto op = make();
    // The source becomes number 0 and the target number 1. advance does nothing if the target
    // number is below the limit, so limit 3 stops it. retreat does nothing if the limit is below
    // the numbers, so limit 3 lets it through and -1 stops it.
    op->number_points(0);
    coordinate_point point("A", kKind, vertex{1, 2, 3});
    EXPECT_FALSE(op->advance_named(point, 3, "B", kKind));
    EXPECT_EQ(point.position(), (vertex{1, 2, 3})) << "untouched below the gate";
    EXPECT_TRUE(op->retreat_named(point, 3, "B", kKind));
    EXPECT_EQ(point.position(), (vertex{11, 22, 33}));
    EXPECT_EQ(point.name(), "B") << "the named form copies the whole point";

    coordinate_point indexed("A", kKind, vertex{1, 2, 3});
    // The point is changed in place, and only when the call returns true. Unlike the named form,
    // this one leaves the point's name alone.
    EXPECT_TRUE(op->advance(indexed, 1, -1, kKind)) << "target number 1 is not below 1";
    EXPECT_EQ(indexed.name(), "A") << "advance keeps the name";
    EXPECT_FALSE(op->retreat(indexed, -1, -1, kKind)) << "-1 is below both numbers";
}

TEST_F(Operation, MatchersAndLinks)
{
    auto op = make();
    // With no index on the source side, the datum index comes from the target.
    op->set_source_index(-1);
    op->set_target_index(4);
    EXPECT_EQ(op->datum_index(), 4);
    EXPECT_EQ(op->match_type_index(operation_transformation_matrix, 4), op.get());
    EXPECT_EQ(op->match_type_index(operation_geodetic_datum, 4), nullptr);
    // 0xFFFF as the wanted kind matches any side, although both sides here are 0x1011; the plain
    // 0x0112 below matches neither.
    EXPECT_EQ(op->match_type_kind_index(operation_transformation_matrix, 0xFFFF, 4), op.get());
    EXPECT_EQ(op->match_kind_index(0x0112, 4), nullptr);
    EXPECT_EQ(op->match_kind_name(kKind, "A"), op.get());
    op->number_points(10);
    EXPECT_EQ(op->match_point_number(11), op.get());
    EXPECT_EQ(op->match_point_number(12), nullptr);
    // The 99 already in the list shows that numbers are appended and that nothing collected
    // earlier is cleared. Only the target has index 4, and its number is 11.
    std::vector<int> list{99};
    EXPECT_EQ(op->collect_numbers(4, kKind, list), 2u);
    EXPECT_EQ(list.back(), 11);

    // The names X and Y match nothing in the first operation, so the link can rest only on index
    // 4, shared by its target and this source.
    auto next = make(operation_transformation_matrix, "X", "Y");
    next->set_source_index(4);
    EXPECT_TRUE(op->is_linked(next.get())) << "its source takes our target";
    EXPECT_FALSE(op->is_linked(nullptr));
    // This one keeps index -1, the same as the source index of the first operation, yet a shared
    // -1 makes no link.
    auto unrelated = make(operation_transformation_matrix, "X", "Y");
    EXPECT_FALSE(op->is_linked(unrelated.get()));
}

TEST_F(Operation, RenamingFollowsIntoCachedPoints)
{
    auto op = make();
    op->forward(coordinate_point("A", kKind, vertex{1, 2, 3}));
    // The new name goes to both sides and into the points already held, which stay valid. A
    // look-up for S therefore fits both sides and returns the source (1,2,3), not the target.
    op->set_name("S");
    EXPECT_EQ(op->target().name(), "S");
    EXPECT_TRUE(op->target().valid()) << "renaming keeps the position";
    EXPECT_EQ(op->coordinate_named("S", kKind), (vertex{1, 2, 3})) << "both sides S: the source first";
}

TEST_F(Operation, ForeignInputGoesThroughThePolicy)
{
    const coordinate_point foreign("C", kKind, vertex{1, 2, 3});
    struct Case {
        int mode;
        bool nan;
    };
    // Modes 1 and 7 keep the input position and mode 2 replaces it with NaN, so a mode number
    // without a meaning of its own acts like mode 1 here.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{7, false}}) {
        auto op = make();
        op->input_policy().set_mode(c.mode);
        const coordinate_point out = op->forward(foreign);
        EXPECT_EQ(out.name(), "B") << "stored as the target side";
        // The validity is the usual 0x0F with 0x0100 added as the failure mark. It is not zero,
        // yet has_result_named still reports no result, so a caller must not take a nonzero
        // validity for success.
        EXPECT_EQ(out.validity(), 0x010F) << "marked failed, mode " << c.mode;
        EXPECT_FALSE(op->has_result_named("B", kKind));
        EXPECT_EQ(std::isnan(out.position().x), c.nan) << c.mode;
        if (!c.nan) {
            EXPECT_EQ(out.position(), (vertex{1, 2, 3})) << c.mode;
        }
        const coordinate_point back = op->reverse(foreign);
        EXPECT_EQ(back.name(), "A") << "reverse stores it on the source side";
        EXPECT_EQ(back.validity(), 0x010F);
        // The policy alone makes the output for a foreign point; neither transform runs in either
        // direction.
        EXPECT_EQ(*calls, 0);
    }

    // The type is chosen for the message only: the exception text names the operation type and
    // prints the refused position.
    auto op = make(operation_geodetic_datum);
    op->input_policy().set_mode(3);
    try {
        op->forward(foreign);
        FAIL() << "mode 3 must throw";
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid Input in operation: operation_geodetic_datum, input: "
                     "(1.000000000000000,2.000000000000000,3.000000000000000), expected: "
                     "(0.000000000000000,0.000000000000000,0.000000000000000)");
    }
    EXPECT_FALSE(op->has_any_result()) << "a throwing policy stores nothing";
}

TEST_F(Operation, AFailedResultIsRecomputedAfterAGoodInput)
{
    auto op = make();
    // The foreign point has the same position as the good one that follows. If position alone
    // decided about reuse, the failed (1,2,3) would be returned in place of (11,22,33).
    op->forward(coordinate_point("C", kKind, vertex{1, 2, 3}));
    const coordinate_point good = op->forward(coordinate_point("A", kKind, vertex{1, 2, 3}));
    EXPECT_EQ(good.validity(), 0x0F) << "the failure mark does not stick";
    EXPECT_EQ(good.position(), (vertex{11, 22, 33}));
}

TEST_F(Operation, OwnerPoliciesOverrideTheOwn)
{
    // Declared before the operation, which keeps a pointer to it, so the owner is destroyed last.
    fake_owner owner;
    auto op = make();
    op->set_owner(&owner);
    op->input_policy().set_mode(1);
    const coordinate_point foreign("C", kKind, vertex{1, 2, 3});
    EXPECT_EQ(op->forward(foreign).position(), (vertex{1, 2, 3})) << "owner mode 0: the own policy";
    // A nonzero owner mode takes the place of the operation's own mode, which stays 1 throughout;
    // mode 0 hands the choice back to the operation.
    owner.set_input_policy_mode(2);
    EXPECT_TRUE(std::isnan(op->forward(foreign).position().y)) << "owner mode 2 wins";
    owner.set_input_policy_mode(3);
    EXPECT_THROW(op->forward(foreign), geo_error);

    vertex out;
    // Mode 2 of the result policy spoils z only and keeps x, whereas mode 2 of the input policy
    // also turns x into NaN.
    op->result_policy().set_mode(2);
    op->apply_result_policy(out, vertex{1, 2, 3}, true);
    EXPECT_TRUE(std::isnan(out.z));
    EXPECT_EQ(out.x, 1.0);
    // The owner's mode 1 overrides the operation's own mode 2, so z keeps its value.
    owner.set_result_policy_mode(1);
    op->apply_result_policy(out, vertex{1, 2, 3}, true);
    EXPECT_EQ(out.z, 3.0) << "owner result policy in mode 1";
}

TEST_F(Operation, MissingTransformThrowsInvalidTransformation)
{
    auto op = make();
    // Leaves the operation without transforms. Both directions then have to throw and must not
    // follow a null pointer.
    op->release();
    EXPECT_THROW(op->forward(coordinate_point("A", kKind, vertex{1, 2, 3})), invalid_transformation);
    // Under the default policy a foreign point would come back marked as failed. The exception
    // shows that the missing transform is noticed before the policy is asked.
    EXPECT_THROW(op->reverse(coordinate_point("C", kKind, vertex{1, 2, 3})), invalid_transformation)
        << "the check comes before the policy";
    EXPECT_FALSE(op->has_any_result());
}

TEST_F(Operation, ClonesAndCopiesKeepConfigurationAndPoints)
{
    auto op = make();
    op->number_points(3);
    op->input_policy().set_mode(2);
    op->forward(coordinate_point("A", kKind, vertex{1, 2, 3}));
    // The clone takes along the numbers, the policy modes and the points this thread holds, not
    // just the transforms.
    const auto copy = op->clone();
    EXPECT_EQ(copy->source_number(), 3);
    EXPECT_EQ(copy->input_policy().mode(), 2);
    EXPECT_EQ(copy->target().position(), (vertex{11, 22, 33}));
    // The original is destroyed before the copy is used, so the copy cannot depend on the
    // original's transforms or points.
    op.reset();
    EXPECT_EQ(copy->forward(coordinate_point("A", kKind, vertex{2, 2, 2})).position(), (vertex{12, 22, 32}));
}

TEST_F(Operation, NaNPassesThroughWithoutAFalseCacheHit)
{
    auto op = make();
    const double nan = std::nan("");
    // The shift touches each axis on its own, so a NaN in x leaves y = 2 + 20 = 22 intact.
    const coordinate_point out = op->forward(coordinate_point("A", kKind, vertex{nan, 2, 3}));
    EXPECT_TRUE(std::isnan(out.position().x));
    EXPECT_EQ(out.position().y, 22.0);
    // Any comparison with NaN is false, so the same input is computed anew each time. That costs a
    // run but never returns a result that belongs to another point.
    op->forward(coordinate_point("A", kKind, vertex{nan, 2, 3}));
    EXPECT_EQ(*calls, 2) << "NaN never equals the cached position";
    EXPECT_EQ(op->forward(coordinate_point("A", kKind, vertex{1, 2, 3})).position(), (vertex{11, 22, 33}));
}

TEST_F(Operation, ManyShortLivedOperationsOnOneThread)
{
    // Each operation leaves a record in this thread's scratch; records of
    // deleted operations are dropped as the scratch grows, and a surviving
    // operation keeps its points through those sweeps.
    auto survivor = make();
    survivor->forward(coordinate_point("A", kKind, vertex{1, 2, 3}));
    for (int i = 0; i < 1000; ++i) {
        auto op = make();
        // Each new operation has to compute its own result. Were one to pick up the record of a
        // deleted operation, for example by landing at the same address, x would not be i + 10.
        EXPECT_EQ(op->forward(coordinate_point("A", kKind, vertex{double(i), 0, 0})).position().x, i + 10.0);
        EXPECT_FALSE(op->has_result_named("A", 0x0112));
    }
    EXPECT_EQ(survivor->target().position(), (vertex{11, 22, 33}));
    // The counter has by now run for the survivor and for all the short-lived operations, so only
    // the difference across the next call tells whether the survivor computed again.
    const int before = *calls;
    survivor->forward(coordinate_point("A", kKind, vertex{1, 2, 3}));
    EXPECT_EQ(*calls, before) << "still cached";
}

// --- the geodetic side through the owner -------------------------------------------

class OperationWithDatum : public Operation {
protected:
    // A datum operation of datum 2: geographic radians ↔ geocentric on WGS 84.
    OperationWithDatum()
        : datum(operation_geodetic_datum, 0xFFFF, "", "",
                std::make_unique<geographic_to_geocentric>(ellipsoid::wgs84()),
                std::make_unique<geocentric_to_geographic>(ellipsoid::wgs84()))
    {
        // The owner finds a datum operation by its index, so this has to match the index of the
        // points in the tests. Its kind 0xFFFF lets it take geographic and geocentric points
        // alike.
        datum.set_index(2);
        owner.operations.push_back(&datum);
    }

    fake_owner owner;
    transform_operation datum;
};

TEST_F(OperationWithDatum, ApplyGeocentricUsesTheDatumsResult)
{
    auto op = make();
    op->set_index(2);
    op->set_owner(&owner);
    // The operation works on geocentric points, so for a geographic one it asks the owner's datum
    // operation for the geocentric result that one already holds. It does not make the datum
    // compute it, hence the exception until a point is set there.
    const coordinate_point geographic("", 2, 0x0112, vertex{0, 0, 0});
    EXPECT_THROW(op->apply(geographic), undefined_result) << "the datum operation holds no geocentric point";

    // Longitude, latitude and height 0 on WGS 84 lie on the x axis at the equatorial radius,
    // 6378137 m. The operation then adds its shift (10,20,30).
    datum.set_point(coordinate_point("", 2, 0x1011, vertex{6378137, 0, 0}));
    const coordinate_point out = op->apply(geographic);
    EXPECT_EQ(out.position(), (vertex{6378137 + 10, 20, 30}));

    auto orphan = make();
    EXPECT_THROW(orphan->apply_geocentric(2), undefined_result) << "no owner";
    op->set_owner(&owner);
    EXPECT_THROW(op->apply_geocentric(5), undefined_result) << "no datum operation for 5";
}

TEST_F(OperationWithDatum, ResolveThroughTheOwner)
{
    auto op = make();
    coordinate_point point("", 2, 0x1011, vertex{6378137, 0, 0});
    // A reference says only which system is wanted, by index, name and kind; it holds no position.
    const coordinate_point geographic_reference("", 2, 0x0112);
    EXPECT_FALSE(op->resolve(point, geographic_reference)) << "no owner";
    op->set_owner(&owner);
    // resolve changes the point in place. The owner finds datum 2 by index, and its reverse turns
    // (6378137,0,0) into longitude, latitude and height 0.
    EXPECT_TRUE(op->resolve(point, geographic_reference));
    EXPECT_EQ(owner.by_index_calls, 1);
    EXPECT_EQ(point.position(), (vertex{0, 0, 0})) << "through the datum's reverse";
    EXPECT_EQ(point.kind(), 0xFFFF) << "the values of the datum's source side";

    coordinate_point geographic("", 2, 0x0112, vertex{0, 0, 0});
    // The opposite way, through the datum's forward transform, back to the same point on the x
    // axis.
    EXPECT_TRUE(op->to_geocentric(geographic, coordinate_point("", 2, 0x1011)));
    EXPECT_EQ(geographic.position(), (vertex{6378137, 0, 0}));

    coordinate_point named("", 2, 0x1011, vertex{1, 2, 3});
    // With index -1 the reference is looked up by name, which the second counter confirms. A
    // failed look-up returns false and does not throw.
    EXPECT_FALSE(op->resolve(named, coordinate_point("nowhere", -1, 0x0112))) << "by name: none";
    EXPECT_EQ(owner.by_name_calls, 1);
    EXPECT_FALSE(op->resolve(named, coordinate_point("", 2, 0x1014))) << "projected references do not resolve";
    // A true result means the point needs no more work, not that it was changed: here it is in the
    // wanted system already.
    EXPECT_TRUE(op->resolve(named, coordinate_point("", 2, 0x1011))) << "already of that system";
    EXPECT_TRUE(op->to_geographic(named, coordinate_point("", 2, 0x1014))) << "not geographic: nothing to do";
}

TEST(NullTransformationOperation, ForwardStoresBothSides)
{
    null_transformation_operation op(0x1011, "", "");
    // The position is copied to both sides unchanged, so source and target are valid after a
    // single forward.
    const coordinate_point out = op.forward(coordinate_point("", 0x1011, vertex{1, 2, 3}));
    EXPECT_EQ(out.position(), (vertex{1, 2, 3}));
    EXPECT_TRUE(op.source().valid());
    EXPECT_TRUE(op.target().valid());
    EXPECT_EQ(op.source().position(), (vertex{1, 2, 3}));
    EXPECT_EQ(op.type(), 0);
    EXPECT_EQ(op.clone()->target().position(), (vertex{1, 2, 3}));
}

TEST(OperationTypeName, Texts)
{
    EXPECT_EQ(operation_type_name(0), "operation_null");
    EXPECT_EQ(operation_type_name(10), "operation_grid_height");
    EXPECT_EQ(operation_type_name(12), "operation_tin_height");
    EXPECT_EQ(operation_type_name(14), "operation_norway_offshore");
    EXPECT_EQ(operation_type_name(15), "??");
    EXPECT_EQ(operation_type_name(-1), "??");
}

}  // namespace
