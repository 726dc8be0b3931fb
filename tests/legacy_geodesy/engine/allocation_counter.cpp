// Replaced global operator new/delete of the engine test program: plain
// malloc/free, with a per-thread count of the allocations made while an
// AllocationCountScope is open.
#include "tests/legacy_geodesy/engine/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

// Each replaced operator new ends up in Allocate, which adds one to t_count while the calling
// thread has a scope open; the nothrow forms get there through AllocateNoThrow. A scope notes
// t_count when it opens and reports the difference, so the count is never reset and scopes may
// nest. Both variables are per thread, so allocations made by other threads stay out of the count.
thread_local int t_scopes = 0;
thread_local std::size_t t_count = 0;

void* Allocate(std::size_t size)
{
    if (t_scopes > 0) {
        ++t_count;
    }
    // malloc(0) may return null, which the loop below would take for exhausted memory; operator
    // new must give a non-null pointer for size zero.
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
        // A handler that returns may have freed memory, so malloc is tried again.
        handler();
    }
}

void* AllocateNoThrow(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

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

AllocationCountScope::AllocationCountScope() : start_(t_count) { ++t_scopes; }

AllocationCountScope::~AllocationCountScope() { --t_scopes; }

std::size_t AllocationCountScope::Count() const { return t_count - start_; }

}  // namespace zav_test
