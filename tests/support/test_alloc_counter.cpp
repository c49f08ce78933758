#include "support/test_alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> s_allocations{0};

void* allocate(std::size_t n) noexcept
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

void* allocateOrThrow(std::size_t n)
{
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}
} // namespace

long TestSupport::allocationCount()
{
    return s_allocations.load(std::memory_order_relaxed);
}

// Every form of new and delete is replaced, so that what a library allocates
// with one form and frees with another still meets the same allocator.
void* operator new(std::size_t n)
{
    return allocateOrThrow(n);
}

void* operator new[](std::size_t n)
{
    return allocateOrThrow(n);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return allocate(n);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return allocate(n);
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

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
