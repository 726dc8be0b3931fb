// The worker's guard: whatever an operation throws becomes 0 and a log line,
// also when no memory is left for the line (the guard then throws nothing and
// the next line of the operation counts the one left out), and the worker's
// operations are limited one by one, by the display's one fault table, which
// the tests empty before each case.
#include "display/framework/dsp_worker_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/display/framework/failing_allocations.h"
#include "tests/display/framework/logged_lines.h"

namespace {

constexpr const char* kOperation = "guard test";

struct Thrown {
    void (*raise)();
    const char* detail;
};

TEST(DisplayWorkerGuard, WhatAnOperationThrowsBecomesZeroAndOneLine)
{
    const Thrown cases[] = {
        {[] { throw std::runtime_error("table 3 is short"); }, ": table 3 is short"},
        {[] { throw new CException(); }, ""},
        {[] { throw 7; }, ": an exception of an unknown type"},
    };
    for (const Thrown& thrown : cases) {
        SCOPED_TRACE(thrown.detail);
        zav_test::LoggedLines log;
        for (int pass = 0; pass < 50; ++pass) {
            EXPECT_EQ(0, Zav::display::Guarded(kOperation, [&] {
                          thrown.raise();
                          return 1;
                      }));
        }
        EXPECT_EQ(1, Zav::display::Guarded(kOperation, [] { return 1; }));
        EXPECT_EQ(std::vector<std::string>{"Display worker: " + std::string(kOperation) + " failed" + thrown.detail},
                  log.lines);
    }
}

// Every operation has a limit of its own, however many operations fail: the
// first failure of each is written, its repeats are not, and the operation
// is known by its name, not by where the name is kept.
TEST(DisplayWorkerGuard, EachOfManyOperationsIsLimitedOnItsOwn)
{
    std::vector<std::string> operations;
    for (int i = 0; i < 40; ++i) {
        operations.push_back("guard test " + std::to_string(i));
    }
    zav_test::LoggedLines log;
    std::vector<std::string> expected;
    for (const std::string& operation : operations) {
        expected.push_back("Display worker: " + operation + " failed: short table");
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (const std::string& operation : operations) {
            const std::string copy = operation; // another pointer to the same name
            EXPECT_EQ(0, Zav::display::Guarded(copy.c_str(), []() -> int { throw std::runtime_error("short table"); }));
        }
    }
    EXPECT_EQ(expected, log.lines);
}

// Memory runs out inside the operation and stays out while the guard
// handles it: the guard returns 0 and throws nothing (it is noexcept, so
// anything thrown would end the program); once memory is back, the next
// failure of the operation is written at once and counts the lost line.
TEST(DisplayWorkerGuard, NoMemoryForTheLineLosesNoFaultAndEndsNothing)
{
    static_assert(noexcept(Zav::display::Guarded(kOperation, [] { return 1; })));
    zav_test::LoggedLines log;
    const int refusedBefore = zav_test::FailingAllocations::Refused();
    int result = -1;
    {
        zav_test::FailingAllocations failing;
        result = Zav::display::Guarded(kOperation, []() -> int {
            std::vector<char> table(4096); // the operation's own allocation fails
            return static_cast<int>(table.size());
        });
    }
    EXPECT_EQ(0, result);
    EXPECT_GE(zav_test::FailingAllocations::Refused(), refusedBefore + 2) << "the handler met no memory either";
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(0, Zav::display::Guarded(kOperation, []() -> int { throw std::runtime_error("short table"); }));
    EXPECT_EQ(std::vector<std::string>{"Display worker: " + std::string(kOperation) +
                                       " failed: short table (1 more like it since the last line)"},
              log.lines);
}

} // namespace
