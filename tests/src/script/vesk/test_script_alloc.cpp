// The per-frame refresh of the saved variables allocates nothing while no new
// star was collected.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "script/vesk/saved_vars.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_ASAN 1
#endif

static std::atomic<long> s_allocs{0};

// The sanitizer owns the allocator (and the libraries linked here free what
// it handed out), so the count is taken in the plain builds only.
#ifndef VELTRANE_ASAN
void* operator new(std::size_t n)
{
    s_allocs.fetch_add(1, std::memory_order_relaxed);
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
#endif

TEST(ScriptBankAllocations, TheRefreshWithoutANewStarAllocatesNothing)
{
#ifdef VELTRANE_ASAN
    GTEST_SKIP() << "allocations are counted without the address sanitizer";
#endif
    selSave = 1;
    gSavedVarBank.ClearBank();
    for (int i = 0; i < 100; ++i)
        gSavedVarBank.SetVar("var" + std::to_string(i), i);
    numStars = 3;
    gSavedVarBank.SaveIfNeeded();
    ASSERT_EQ(gSavedVarBank.lastStarCount, 3);

    const long before = s_allocs.load();
    for (int frame = 0; frame < 1000; ++frame)
        gSavedVarBank.SaveIfNeeded();
    EXPECT_EQ(s_allocs.load(), before);
    selSave = 0;
}
