// The lazily loaded list: look-ups never load, a throwing loader leaves the
// list loaded until clear, records outlive a clear, and readers that come
// during a load wait for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "geo2/base/info_list.h"

namespace Zav::geo2::wkt {
namespace {

// Drives info_list with loaders that count their calls, throw or block. A test builds its list
// around a loader whose lambda returns shared records made by records(), runs it through
// ensure_loaded, and inspects the outcome through find_if, find_all and copy. Counters and flags
// outside the loader show whether and when it ran.
struct record {
    int value = 0;
};

using list = info_list<record>;

list::vector records(std::initializer_list<int> values)
{
    list::vector out;
    for (int v : values)
        out.push_back(std::make_shared<record>(record{v}));
    return out;
}

TEST(InfoList, LookUpsOfANewListCallNoLoader)
{
    int calls = 0;
    list l([&calls] {
        ++calls;
        return records({1, 2});
    });
    EXPECT_EQ(l.find_if([](const record&) { return true; }), nullptr);
    EXPECT_TRUE(l.find_all([](const record&) { return true; }).empty());
    EXPECT_TRUE(l.copy().empty());
    EXPECT_EQ(calls, 0);
    l.ensure_loaded();
    l.ensure_loaded();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(l.copy().size(), 2U);
    EXPECT_EQ(l.find_if([](const record& r) { return r.value == 2; })->value, 2);
    const auto all = l.find_all([](const record& r) { return r.value > 0; });
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[0]->value, 1);
    EXPECT_EQ(all[1]->value, 2);
}

TEST(InfoList, AThrowingLoaderLeavesTheListLoadedUntilClear)
{
    int calls = 0;
    list l([&calls]() -> list::vector {
        // The counter rises before the throw, so it counts attempts, not successes: the first
        // fails and the second returns one record.
        if (++calls == 1)
            throw std::runtime_error("unreadable");
        return records({7});
    });
    EXPECT_THROW(l.ensure_loaded(), std::runtime_error);
    // The failed attempt already counts as the load, so this call returns without running the
    // loader and calls stays at 1.
    EXPECT_NO_THROW(l.ensure_loaded());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(l.copy().empty());
    l.clear();
    l.ensure_loaded();
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(l.copy().size(), 1U);
}

TEST(InfoList, ACopiedRecordSurvivesClear)
{
    list l([] { return records({5}); });
    l.ensure_loaded();
    // The copied vector holds its own shared pointers, so the record stays alive after the list
    // drops its own.
    const auto copy = l.copy();
    l.clear();
    EXPECT_TRUE(l.copy().empty());
    ASSERT_EQ(copy.size(), 1U);
    EXPECT_EQ(copy[0]->value, 5);
}

TEST(InfoList, AReaderDuringASlowLoadWaitsAndSeesItsResult)
{
    std::promise<void> started;
    std::atomic<bool> release{false};
    list l([&] {
        // Signalling from inside the loader proves that the load is under way before the reader
        // starts. A promise can be set once, so a second run of the loader would throw here.
        started.set_value();
        while (!release.load())
            std::this_thread::yield();
        return records({3});
    });
    std::thread loader([&l] { l.ensure_loaded(); });
    started.get_future().wait();
    // The async policy forces a real thread; a deferred task would make wait_for report deferred
    // instead of timeout.
    auto reader = std::async(std::launch::async,
                             [&l] { return l.find_if([](const record& r) { return r.value == 3; }); });
    // The reader cannot finish while the loader holds the list.
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // This must come before get and join, which would otherwise block for good on the spinning
    // loader.
    release = true;
    const auto found = reader.get();
    loader.join();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->value, 3);
}

}  // namespace
}  // namespace Zav::geo2::wkt
