// The projection operation and the projection definition: direction and
// order with a grid correction, the cache, the input policy, non-finite
// results, threads, ownership and deep copies.
#include "geo2/engine/operations/projection_operation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/projection.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/engine/operations/fakes.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;

transverse_mercator utm31() { return transverse_mercator(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996); }

// The transverse Mercator counting its forward applications.
class counting_tm : public transverse_mercator {
public:
    // The counter is shared, so clones and copies add to the same number as the object the test
    // made.
    explicit counting_tm(std::shared_ptr<std::atomic<int>> calls) : transverse_mercator(utm31()), calls_(std::move(calls)) {}
    vertex& apply(vertex& out, const vertex& in) const override
    {
        // Forward applications alone are counted; the inverse is not overridden here and leaves
        // the number unchanged.
        ++*calls_;
        return transverse_mercator::apply(out, in);
    }
    // Has to return the derived type. An inherited clone would give a plain transverse Mercator,
    // and its calls would go uncounted.
    std::unique_ptr<transform> clone() const override { return std::make_unique<counting_tm>(*this); }

private:
    std::shared_ptr<std::atomic<int>> calls_;
};

// A projection answering NaN for every input.
class nan_projection : public transverse_mercator {
public:
    vertex& apply(vertex& out, const vertex&) const override
    {
        // One NaN is enough for the case: y and z stay finite, so a check that needed all
        // coordinates to be bad would miss it.
        out = {std::nan(""), 0, 0};
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<nan_projection>(*this); }
};

// A grid correction adding a fixed offset to projected coordinates.
std::unique_ptr<test::transform_operation> fake_grid(vertex offset, std::shared_ptr<std::atomic<int>> calls)
{
    auto shift = std::make_unique<test::counting_shift>(offset, calls);
    // The inverse has to be taken before the shift is moved into the operation, because the
    // pointer is empty after the move.
    auto back = shift->inverse();
    return std::make_unique<test::transform_operation>(operation_transformation_grid, kind_projected_metres, "", "",
                                                       std::move(shift), std::move(back));
}

coordinate_point geographic(double lon, double lat) { return {"", kind_geographic_radians, {lon, lat, 0}}; }
coordinate_point projected(const vertex& v) { return {"", kind_projected_metres, v}; }

TEST(projection_operation, null_projection_is_an_invalid_transformation)
{
    // Construction accepts the null pointer; the failure comes at the first conversion, in either
    // direction, and leaves no stored result.
    projection_operation op(nullptr);
    EXPECT_THROW(op.forward(geographic(0.1, 0.2)), invalid_transformation);
    EXPECT_THROW(op.reverse(projected({1, 2, 0})), invalid_transformation);
    EXPECT_FALSE(op.has_any_result());
}

TEST(projection_operation, forward_then_reverse_and_the_cache)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    const counting_tm tm(calls);
    projection_operation op(&tm);
    EXPECT_EQ(op.type(), operation_map_projection);
    const coordinate_point grid = op.forward(geographic(4 * kDeg, 52 * kDeg));
    ASSERT_TRUE(grid.valid());
    EXPECT_EQ(grid.kind(), kind_projected_metres);
    EXPECT_EQ(*calls, 1);
    op.forward(geographic(4 * kDeg, 52 * kDeg));
    // The same point again is answered from the stored result, so the projection is not applied a
    // second time.
    EXPECT_EQ(*calls, 1);

    // A second operation has nothing stored. On the first one, the reverse could be answered from
    // the pair it already holds without testing the inverse.
    projection_operation other(&tm);
    const coordinate_point back = other.reverse(grid);
    EXPECT_NEAR(back.position().x, 4 * kDeg, 1e-12);
    EXPECT_NEAR(back.position().y, 52 * kDeg, 1e-12);
}

TEST(projection_operation, grid_correction_order_and_reach)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    const transverse_mercator tm = utm31();
    const auto grid = fake_grid({10, 20, 0}, calls);
    projection_operation op(&tm, grid.get());
    const vertex plain = [&] {
        vertex out;
        // The lambda returns by value, so the vertex is copied out before its local goes away,
        // although apply itself returns a reference.
        return tm.apply(out, {4 * kDeg, 52 * kDeg, 0});
    }();
    const coordinate_point corrected = op.forward(geographic(4 * kDeg, 52 * kDeg));
    // The offset is in metres and is added after the projection. Added before it, 10 would be
    // taken as radians of longitude.
    EXPECT_NEAR(corrected.position().x, plain.x + 10, 1e-9);
    EXPECT_NEAR(corrected.position().y, plain.y + 20, 1e-9);
    EXPECT_EQ(*calls, 1);

    // Uses a fresh operation so that the reverse is computed: the offset has to come off first,
    // and only then can the metres be turned back into angles.
    projection_operation reverse_op(&tm, grid.get());
    const coordinate_point back = reverse_op.reverse(corrected);
    EXPECT_NEAR(back.position().x, 4 * kDeg, 1e-12);
    EXPECT_NEAR(back.position().y, 52 * kDeg, 1e-12);

    op.set_name("WGS 84");
    op.set_index(7);
    test::fake_owner owner;
    op.set_owner(&owner);
    const operation* held = op.grid_operation();
    // Name, index and owner set on the outer operation also reach the grid operation it holds, for
    // both the source and the target system.
    EXPECT_EQ(held->source_system().name(), "WGS 84");
    EXPECT_EQ(held->target_system().index(), 7);
    EXPECT_EQ(held->owner(), &owner);
    // Renamed, the operation still runs its grid step.
    coordinate_point named("WGS 84", 7, kind_geographic_radians, {5 * kDeg, 50 * kDeg, 0});
    EXPECT_TRUE(op.forward(named).valid());
}

TEST(projection_operation, foreign_point_follows_the_input_policy)
{
    const transverse_mercator tm = utm31();
    projection_operation op(&tm);
    op.input_policy().set_mode(2);
    // Reverse expects projected metres, so a geographic point is the wrong kind. Mode 2 answers it
    // with NaN, and mode 3 below throws.
    const coordinate_point result = op.reverse(geographic(0.1, 0.2));
    EXPECT_TRUE(std::isnan(result.position().x));
    op.input_policy().set_mode(3);
    EXPECT_THROW(op.reverse(geographic(0.1, 0.2)), geo_error);
}

TEST(projection_operation, non_finite_results_are_undefined)
{
    const nan_projection bad;
    projection_operation op(&bad);
    try {
        op.forward(geographic(0.1, 0.2));
        ADD_FAILURE();
    } catch (const undefined_result& e) {
        // The exception carries the input position, not the NaN result, so the caller can tell
        // which point failed.
        EXPECT_EQ(e.position(), (vertex{0.1, 0.2, 0}));
    }
    // The transverse Mercator's own domain error passes through.
    const transverse_mercator tm = utm31();
    projection_operation tm_op(&tm);
    // Longitude 93 degrees on the equator lies 90 degrees from the central meridian, where the
    // transverse Mercator has no finite image.
    EXPECT_THROW(tm_op.forward(geographic(3 * kDeg + std::numbers::pi / 2, 0)), undefined_result);
}

// A step that throws leaves neither side valid: the earlier point converted
// again is computed, not answered by what the failed step had stored.
TEST(projection_operation, a_throw_leaves_no_side_behind)
{
    const transverse_mercator tm = utm31();
    projection_operation op(&tm);
    const coordinate_point on_land = geographic(3 * kDeg, 50 * kDeg);
    const coordinate_point first = op.forward(on_land);
    ASSERT_TRUE(first.valid());
    const double inf = std::numeric_limits<double>::infinity();
    // Covers positions far outside the usable area, a single infinite coordinate, and huge values
    // of opposite sign.
    for (const vertex& bad : {vertex{1e8, 1e8, 0}, vertex{inf, 5e6, 0}, vertex{-1e15, 1e15, 0}}) {
        EXPECT_THROW(op.reverse(projected(bad)), undefined_result);
        // Both sides have to be dropped. If the input side survived the throw, the next call could
        // pair it with a result from another point.
        EXPECT_FALSE(op.has_any_result());
        const coordinate_point again = op.forward(on_land);
        EXPECT_TRUE(again.valid());
        // Compared exactly, since the same input through the same steps has to give the same bits.
        EXPECT_EQ(again.position(), first.position());
    }
    // The same the other way: after a forward that throws, the earlier grid
    // point's reverse is what a fresh operation gives.
    projection_operation fresh(&tm);
    // Reference value from an operation that has never failed.
    const vertex back = fresh.reverse(first).position();
    EXPECT_THROW(op.forward(geographic(3 * kDeg + std::numbers::pi / 2, 0)), undefined_result);
    EXPECT_EQ(op.reverse(first).position(), back);
}

TEST(projection_operation, threads_get_their_single_threaded_answers)
{
    const transverse_mercator tm = utm31();
    projection_operation op(&tm);
    auto run = [&](double base, std::vector<vertex>& out) {
        // Longitudes run from base to base + 0.499 degrees and latitudes from 40 to 44.99. With
        // bases 1 and 5 the threads share no point, so an answer that belongs to the other thread
        // shows up as a mismatch.
        for (int i = 0; i < 500; ++i)
            out.push_back(op.forward(geographic((base + i * 0.001) * kDeg, (40 + i * 0.01) * kDeg)).position());
    };
    std::vector<vertex> first, second, expected_first, expected_second;
    // std::thread copies its arguments, so std::ref is needed for the results to land in this
    // vector. Each thread has its own, which leaves the operation as the shared object.
    std::thread a(run, 1.0, std::ref(first));
    std::thread b(run, 5.0, std::ref(second));
    a.join();
    b.join();
    // The expected values are computed after both joins, on one thread and with the same
    // operation.
    run(1.0, expected_first);
    run(5.0, expected_second);
    EXPECT_EQ(first.size(), expected_first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], expected_first[i]);
        EXPECT_EQ(second[i], expected_second[i]);
    }
}

TEST(projection_definition, empty_owned_cloned_and_copied)
{
    projection empty;
    EXPECT_EQ(empty.operation_type(), 0);
    // Without a map projection there is nothing to build: the type is 0 and both ways of asking
    // give null.
    EXPECT_EQ(empty.create_operation(), nullptr);
    EXPECT_EQ(empty.get_operation(), nullptr);

    projection owned("UTM 31N");
    owned.set_map_projection(std::make_unique<transverse_mercator>(utm31()));
    EXPECT_EQ(owned.operation_type(), 8);
    const transverse_mercator outside = utm31();
    projection cloned;
    cloned.set_map_projection(outside);
    // Passing by reference stores a clone, so the definition does not depend on the lifetime of
    // the caller's object.
    EXPECT_NE(cloned.get_map_projection(), &outside);
    // Replacing the held projection by a copy of itself.
    cloned.set_map_projection(*cloned.get_map_projection());
    // The argument referred to the very projection being replaced, so the clone has to be made
    // before the old one is released.
    ASSERT_NE(cloned.get_map_projection(), nullptr);

    const std::unique_ptr<operation> op = owned.create_operation();
    ASSERT_NE(op, nullptr);
    // Both systems carry this name without being given one, and the input point below is labelled
    // to match.
    EXPECT_EQ(op->source_system().name(), "WGS 84");
    EXPECT_EQ(op->target_system().name(), "WGS 84");

    const projection copy(owned);
    EXPECT_NE(copy.get_map_projection(), owned.get_map_projection());
    projection assigned;
    assigned = owned;
    const coordinate_point in("WGS 84", kind_geographic_radians, {4 * kDeg, 52 * kDeg, 0});
    const vertex expected = owned.get_operation()->forward(in).position();
    EXPECT_EQ(const_cast<projection&>(copy).get_operation()->forward(in).position(), expected);
    EXPECT_EQ(assigned.get_operation()->forward(in).position(), expected);

    projection moved(std::move(assigned));
    EXPECT_EQ(assigned.get_map_projection(), nullptr);
    EXPECT_NE(moved.get_map_projection(), nullptr);
    // Swaps a filled definition with an empty one, so the types 8 and 0 have to change places
    // before clear brings the filled one back to 0.
    moved.swap(empty);
    EXPECT_EQ(moved.operation_type(), 0);
    EXPECT_EQ(empty.operation_type(), 8);
    empty.clear();
    EXPECT_EQ(empty.operation_type(), 0);
}

}  // namespace
}  // namespace Zav::geo2
