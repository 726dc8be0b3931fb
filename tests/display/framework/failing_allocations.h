// While a FailingAllocations scope is open on a thread, every global
// operator new on that thread throws std::bad_alloc (the nothrow forms
// answer null). This test program replaces the global operator new and
// delete with plain malloc and free for that.
#pragma once

namespace zav_test {

class FailingAllocations {
public:
    FailingAllocations();
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    // The allocations refused on this thread while scopes were open.
    static int Refused();
};

} // namespace zav_test
