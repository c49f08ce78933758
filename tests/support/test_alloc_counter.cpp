#include "support/test_alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> s_allocations{0};
} // namespace

long TestSupport::allocationCount()
{
    return s_allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t n)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
