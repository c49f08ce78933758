// The per-frame refresh of the saved variables allocates nothing while no new
// star was collected.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "script/vesk/saved_vars.h"

static std::atomic<long> s_allocs{0};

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

TEST(ScriptBankAllocations, TheRefreshWithoutANewStarAllocatesNothing)
{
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
