// A counting heap for the benchmarks that report allocations: the global
// operator new (every form, aligned ones included) counts each call before
// it takes memory from malloc. Include this header from exactly one source
// file of a benchmark program; it defines the replacements.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Zav::bench {

inline std::atomic<uint64_t> g_allocations{0};

// Calls of operator new so far in this program.
inline uint64_t allocation_count() { return g_allocations.load(std::memory_order_relaxed); }

inline void* counted_allocate(std::size_t size, std::size_t alignment)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
    else if (posix_memalign(&p, alignment, size) != 0)
        p = nullptr;
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace Zav::bench

void* operator new(std::size_t size) { return Zav::bench::counted_allocate(size, 0); }
void* operator new[](std::size_t size) { return Zav::bench::counted_allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a)
{
    return Zav::bench::counted_allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return Zav::bench::counted_allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Zav::bench::counted_allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Zav::bench::counted_allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
