// Counts the calls of the global operator new on the current thread while a
// counting scope is open. This test program replaces the global operator new
// and delete (allocation_counter.cpp) to do so.
#pragma once

#include <cstddef>

namespace zav_test {

class AllocationCountScope {
public:
    AllocationCountScope();
    ~AllocationCountScope();
    AllocationCountScope(const AllocationCountScope&) = delete;
    AllocationCountScope& operator=(const AllocationCountScope&) = delete;

    // Allocations on this thread since the scope opened.
    std::size_t Count() const;

private:
    std::size_t start_;
};

}  // namespace zav_test
