// Replaced global operator new/delete of the display framework test program:
// plain malloc/free, refused on a thread while a FailingAllocations scope is
// open there.
#include "tests/display/framework/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

// The forms of operator new here end in Allocate, which looks at this thread's count of open
// scopes before it tries malloc. The deletes go straight to free, so memory can be released inside
// a scope. Being a count, it lets scopes nest: with two open, closing one still refuses.
thread_local int t_failing = 0;
// Never reset, so the refusals of one scope are the difference between two readings.
thread_local int t_refused = 0;

void* Allocate(std::size_t size)
{
    if (t_failing > 0) {
        ++t_refused;
        throw std::bad_alloc();
    }
    // malloc(0) may answer null, which would pass for exhausted memory below.
    if (size == 0) {
        size = 1;
    }
    for (;;) {
        if (void* p = std::malloc(size)) {
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        // A handler that returns leads to another malloc; it ends the loop by throwing or removing
        // itself.
        handler();
    }
}

void* AllocateNoThrow(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        // An exception leaving this noexcept function would end the program.
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace zav_test {

FailingAllocations::FailingAllocations() { ++t_failing; }

FailingAllocations::~FailingAllocations() { --t_failing; }

int FailingAllocations::Refused() { return t_refused; }

} // namespace zav_test
