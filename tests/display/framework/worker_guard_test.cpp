// The worker's guard: whatever an operation throws becomes 0 and a log line,
// also when no memory is left for the line (the guard then throws nothing and
// the next line of the operation counts the one left out), and the worker's
// operations are limited one by one.
#include "display/framework/dsp_worker_guard.h"

#include <gtest/gtest.h>

#include <deque>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/display/framework/failing_allocations.h"
#include "tests/display/framework/logged_lines.h"

namespace {

// An operation name of its own for each use, kept for the program's life
// (the guard keeps the pointer), so repeated runs are not limited by earlier
// ones.
const char* OperationName(const char* base)
{
    static std::deque<std::string> names;
    names.push_back(std::string(base) + " " + std::to_string(names.size()));
    return names.back().c_str();
}

struct Thrown {
    const char* operation; // made unique per case, so the cases do not limit each other
    void (*raise)();
    const char* detail;
};

TEST(DisplayWorkerGuard, WhatAnOperationThrowsBecomesZeroAndOneLine)
{
    const Thrown cases[] = {
        {"guard test", [] { throw std::runtime_error("table 3 is short"); }, ": table 3 is short"},
        {"guard test", [] { throw new CException(); }, ""},
        {"guard test", [] { throw 7; }, ": an exception of an unknown type"},
    };
    for (const Thrown& thrown : cases) {
        const char* operation = OperationName(thrown.operation);
        zav_test::LoggedLines log;
        for (int pass = 0; pass < 50; ++pass) {
            EXPECT_EQ(0, Zav::display::Guarded(operation, [&] {
                          thrown.raise();
                          return 1;
                      }));
        }
        EXPECT_EQ(1, Zav::display::Guarded(operation, [] { return 1; }));
        EXPECT_EQ(std::vector<std::string>{"Display worker: " + std::string(operation) + " failed" + thrown.detail},
                  log.lines);
    }
}

// Memory runs out inside the operation and stays out while the guard
// handles it: the guard returns 0 and throws nothing (it is noexcept, so
// anything thrown would end the program); once memory is back, the next
// failure of the operation is written at once and counts the lost line.
TEST(DisplayWorkerGuard, NoMemoryForTheLineLosesNoFaultAndEndsNothing)
{
    static_assert(noexcept(Zav::display::Guarded("guard test", [] { return 1; })));
    const char* operation = OperationName("guard test");
    zav_test::LoggedLines log;
    const int refusedBefore = zav_test::FailingAllocations::Refused();
    int result = -1;
    {
        zav_test::FailingAllocations failing;
        result = Zav::display::Guarded(operation, []() -> int {
            std::vector<char> table(4096); // the operation's own allocation fails
            return static_cast<int>(table.size());
        });
    }
    EXPECT_EQ(0, result);
    EXPECT_GE(zav_test::FailingAllocations::Refused(), refusedBefore + 2) << "the handler met no memory either";
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(0, Zav::display::Guarded(operation, []() -> int { throw std::runtime_error("short table"); }));
    EXPECT_EQ(std::vector<std::string>{"Display worker: " + std::string(operation) +
                                       " failed: short table (1 more like it since the last line)"},
              log.lines);
}

} // namespace
