// Two threads converting through one shared operation, searching one shift
// list and asking one builder for its operation at the same time: results
// equal the single-threaded ones and the builder creates once. Run under the
// sanitizers of the normal test build.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>
#include <vector>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/operation_builder.h"
#include "geo2/engine/operations/shift_list.h"
#include "tests/geo2/engine/operations/fakes.h"

namespace {
using namespace Zav::geo2;
using Zav::geo2::test::name_of;
using Zav::geo2::test::rect_shift;
using Zav::geo2::test::transform_operation;

// It also divides the ramps in input(), so another count changes the spacing of the points but not
// the ranges they cover.
constexpr int kPoints = 2000;

std::unique_ptr<transform_operation> conversion_operation()
{
    // The first transform serves forward() and the second reverse(), so a point can go out and
    // come back through one operation object.
    return std::make_unique<transform_operation>(
        operation_transformation_matrix, kind_any, "WGS 84 geographic", "WGS 84 geocentric",
        std::make_unique<geographic_to_geocentric>(ellipsoid::wgs84()),
        std::make_unique<geocentric_to_geographic>(ellipsoid::wgs84()));
}

// Distinct points per thread: thread t takes latitudes of its own band.
vertex input(int thread, int i)
{
    // For i from 0 to 1999, x runs from -3.0 to just below 3.0. y runs from -1.4 to just below
    // -0.1 for thread 0 and from 0.1 to just below 1.4 for thread 1, so the bands never meet and a
    // result that leaked from the other thread cannot pass as the right one. z cycles through 0 to
    // 490 in steps of 10.
    return vertex{-3.0 + 6.0 * i / kPoints, (thread == 0 ? -1.4 : 0.1) + 1.3 * i / kPoints, 10.0 * (i % 50)};
}

TEST(Concurrency, TwoThreadsConvertThroughOneOperation)
{
    auto op = conversion_operation();
    // Single-threaded expectations: forward of each point, and the reverse of
    // that result (from the cache, so the input itself).
    std::vector<std::vector<vertex>> expected(2, std::vector<vertex>(kPoints));
    // The expectations come from a transform of its own and are complete before the threads start,
    // so nothing that op remembers can influence them.
    const geographic_to_geocentric bare(ellipsoid::wgs84());
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < kPoints; ++i)
            bare.apply(expected[t][i], input(t, i));

    // Each thread writes its own element and the main thread reads only after both joins, so plain
    // ints need no lock.
    std::vector<int> mismatches(2, 0);
    // Holds the first thread until the second has started too; otherwise one could finish its loop
    // before the other begins.
    std::barrier start(2);
    auto worker = [&](int t) {
        start.arrive_and_wait();
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < kPoints; ++i) {
                const coordinate_point geographic("WGS 84 geographic", 0x0112, input(t, i));
                const coordinate_point geocentric = op->forward(geographic);
                // Equality is exact because the same arithmetic on the same input must give the
                // same bits. 0x0F is the validity word of a stored position without a failure
                // mark.
                if (!(geocentric.position() == expected[t][i]) || geocentric.validity() != 0x0F)
                    ++mismatches[t];
                // The same position again: the cached target of this thread.
                if (!(op->forward(geographic).position() == expected[t][i]))
                    ++mismatches[t];
                // Back: the target equals what this thread's forward left.
                const coordinate_point back =
                    op->reverse(coordinate_point("WGS 84 geocentric", 0x1011, geocentric.position()));
                if (!(back.position() == input(t, i)))
                    ++mismatches[t];
            }
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

TEST(Concurrency, EachThreadHasItsOwnCachedPoints)
{
    auto op = conversion_operation();
    op->forward(coordinate_point("WGS 84 geographic", 0x0112, vertex{0, 0, 0}));
    // Starts at the value the test rejects, so the expectation cannot pass unless the other thread
    // really wrote its answer.
    bool seen_by_other = true;
    std::thread other([&] { seen_by_other = op->has_any_result(); });
    other.join();
    EXPECT_FALSE(seen_by_other) << "another thread never sees this thread's points";
    EXPECT_TRUE(op->has_any_result());
}

TEST(Concurrency, AssignmentDropsOtherThreadsPoints)
{
    auto op = conversion_operation();
    auto other = conversion_operation();
    other->forward(coordinate_point("WGS 84 geographic", 0x0112, vertex{0, 0, 0}));
    // Used twice: the first meeting tells the main thread that the worker has its points, the
    // second tells the worker that the assignment is done. The assignment therefore never overlaps
    // a call of the worker on op.
    std::barrier step(2);
    bool before = false;
    bool after = true;
    std::thread worker([&] {
        op->forward(coordinate_point("WGS 84 geographic", 0x0112, vertex{0.1, 0.2, 0}));
        before = op->has_any_result();
        step.arrive_and_wait();  // the main thread assigns
        step.arrive_and_wait();
        after = op->has_any_result();
    });
    step.arrive_and_wait();
    // The unique_ptr members leave transform_operation without a copy assignment, so the cast
    // selects the one of the base; the transforms of op stay in place.
    static_cast<operation&>(*op) = *other;  // the base part: systems, policies, points
    step.arrive_and_wait();
    worker.join();
    EXPECT_TRUE(before);
    EXPECT_FALSE(after) << "positions of the operation as it was are dropped";
    EXPECT_EQ(op->target().position(), other->target().position()) << "the assigning thread takes the other's";
}

TEST(Concurrency, TwoThreadsSearchOneShiftList)
{
    shift_list list;
    // The squares a and b overlap from 5 to 10 on both axes, while a1 lies wholly in a and b1
    // wholly in b.
    list.add(rect_shift("a", 0, 0, 10, 10));
    list.add(rect_shift("b", 5, 5, 20, 20));
    list.add(rect_shift("a1", 1, 1, 4, 4), "a");
    list.add(rect_shift("b1", 15, 15, 18, 18), "b");
    std::vector<std::string> expected;
    std::vector<vertex> points;
    for (int i = 0; i < 500; ++i) {
        // The points walk a diagonal from (0, 0) to about (21.5, 20.5). From i = 466 on, x is
        // above 20 and no rectangle contains the point, so searches that find nothing are compared
        // too.
        points.push_back(vertex{i * 0.043, i * 0.041, 0});
        expected.push_back(name_of(list.find_for(points.back())));
    }
    std::vector<int> mismatches(2, 0);
    std::barrier start(2);
    auto worker = [&](int t) {
        start.arrive_and_wait();
        for (int round = 0; round < 20; ++round)
            for (std::size_t i = 0; i < points.size(); ++i)
                if (name_of(list.find_for(points[i])) != expected[i])
                    ++mismatches[t];
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0] + mismatches[1], 0);
}

class slow_builder final : public operation_builder {
public:
    std::unique_ptr<operation> create_operation() const override
    {
        ++creations;
        // Keeps the creation open long enough for the second thread to ask while the first is
        // still inside; an instant creation would seldom overlap.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::make_unique<null_transformation_operation>(0x1011, "", "");
    }
    int operation_type() const override { return operation_null; }
    // Mutable because create_operation() is const, and atomic so that two simultaneous creations
    // would be counted as 2 rather than lost in a race.
    mutable std::atomic<int> creations{0};
};

TEST(Concurrency, OneBuilderCreatesOnceForTwoThreads)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A fresh builder for each attempt, since only the first request to a builder can show a
        // double creation.
        slow_builder builder;
        operation* got[2] = {nullptr, nullptr};
        std::barrier start(2);
        auto worker = [&](int t) {
            start.arrive_and_wait();
            got[t] = builder.get_operation();
        };
        std::thread first(worker, 0);
        std::thread second(worker, 1);
        first.join();
        second.join();
        // Needed beside the comparison below, which two null pointers would satisfy as well.
        EXPECT_NE(got[0], nullptr);
        EXPECT_EQ(got[0], got[1]);
        EXPECT_EQ(builder.creations, 1);
    }
}

}  // namespace
