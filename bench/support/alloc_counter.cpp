/*
 * Replaces the global operator new and delete with malloc and free; both new forms go through one
 * function that counts the request before allocating.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<uint64_t> s_allocations{0};

void* s_allocate(std::size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so an empty request asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

uint64_t bench::allocationCount()
{
    return s_allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    return s_allocate(size);
}

void* operator new[](std::size_t size)
{
    return s_allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
