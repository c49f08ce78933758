/*
 * Drives a pool through Init, Allocate, Free and Reset and checks its chunk layout, its counters
 * and the boxes it shows before aborting. The fixture points the global g_msgBox at a box that
 * prints to standard error, where the death tests match the text. Each test builds its own pool
 * and calls Init before the first Allocate.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Allocator/pool_allocator.h"
#include "CrashHandler/msgbox.h"

namespace
{

// Prints what the pool shows, so that death tests can match it.
struct PrintingBox : AbstractMsgBox_t
{
    void close() override {}
    int simpleMsgBox(unsigned, const std::string&, const std::string&) override { return 0; }
    int errorMsgBox(const std::string& title, const std::string& message) override
    {
        std::fprintf(stderr, "BOX[%s]{%s}\n", title.c_str(), message.c_str());
        // Flushed at once, because the process is expected to abort soon after the box is shown.
        std::fflush(stderr);
        return 0;
    }
};

PrintingBox s_box;

class Pool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The "threadsafe" style starts the test binary afresh for the dying child, so SetUp runs
        // there too and the child has its own g_msgBox.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        g_msgBox = &s_box;
    }
    void TearDown() override { g_msgBox = nullptr; }
};

} // namespace

TEST_F(Pool, HandsOutEveryChunkOnceFromTheLastSlotDown)
{
    // 96000 / 96 gives 1000 chunks. The size counts chunk bytes only: with a stride of 112 the
    // slots span 112000 bytes.
    PoolAllocator pool(96000, 96);
    pool.Init();
    EXPECT_EQ(pool.count(), 1000u);

    std::vector<char*> chunks;
    std::set<char*> seen;
    for (int i = 0; i < 1000; ++i)
    {
        char* p = static_cast<char*>(pool.Allocate(96, 8));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(seen.insert(p).second);
        std::memset(p, 0xAB, 96); // the whole chunk is usable and touches no node
        chunks.push_back(p);
    }

    // Slot stride is chunk + 16-byte node; the last slot comes first.
    for (size_t i = 1; i < chunks.size(); ++i)
        EXPECT_EQ(chunks[i - 1] - chunks[i], 96 + 16);

    EXPECT_EQ(pool.maximum(), 1000u);
    for (char* p : chunks)
        pool.Free(p);
    EXPECT_EQ(pool.allocCount(), 0u);

    // A freed chunk is the next one handed out.
    void* again = pool.Allocate();
    // Chunks come back last in, first out: the loop above freed chunks.back() last, so it is on
    // top of the free list.
    EXPECT_EQ(again, chunks.back());
    pool.Free(again);
    pool.Free(nullptr);
}

TEST_F(Pool, MaximumIsKeptAcrossOneReset)
{
    PoolAllocator pool(960, 96);
    pool.Init();
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    pool.Free(b);
    (void)a;
    (void)c;
    // The peak stays at 3 although freeing b leaves two chunks taken.
    EXPECT_EQ(pool.maximum(), 3u);
    EXPECT_EQ(pool.prevMaximum(), 0u);

    pool.Reset();
    EXPECT_EQ(pool.maximum(), 0u);
    // Reset moves the peak of 3 here and starts the current one again from 0.
    EXPECT_EQ(pool.prevMaximum(), 3u);
    EXPECT_EQ(pool.allocCount(), 0u);

    // After a reset all ten chunks are free again.
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.maximum(), 10u);
}

TEST_F(Pool, OddChunkSizesWork)
{
    // 35 / 5 gives seven chunks whose size is no multiple of a usual alignment.
    PoolAllocator pool(35, 5);
    pool.Init();
    std::vector<void*> got;
    for (int i = 0; i < 7; ++i)
        got.push_back(pool.Allocate());
    for (void* p : got)
        pool.Free(p);
    EXPECT_EQ(pool.allocCount(), 0u);
}

using PoolDeathTest = Pool;

TEST_F(PoolDeathTest, FullPoolShowsTheBoxAndAborts)
{
    // The pool holds 96000 / 96 = 1000 chunks, so the 1001st Allocate finds the free list empty.
    EXPECT_DEATH(
        {
            PoolAllocator pool(96000, 96);
            pool.Init();
            for (int i = 0; i < 1001; ++i)
                pool.Allocate();
        },
        "BOX\\[Fatal error\\]\\{The pool allocator is full:\n- Total capacity: 1000 items\n- Current number "
        "of "
        "free list: 0\n- Maximum number of taken items: 1000\n\nGame will be closed. Please check logs for "
        "details.\\}");
}

TEST_F(PoolDeathTest, FreeingANonChunkShowsTheWrongBlockBox)
{
    // p + 8 lies inside a taken chunk, so the address reported by the node differs from the one
    // asked for.
    EXPECT_DEATH(
        {
            PoolAllocator pool(960, 96);
            pool.Init();
            char* p = static_cast<char*>(pool.Allocate());
            pool.Free(p + 8);
        },
        "BOX\\[Fatal error\\]\\{Attempt to free wrong memory block at the pool allocator:\n- Desired "
        "address: "
        "0x[0-9A-F]+\n- Reported in the node address: 0x[0-9A-F]+\n\nGame will be closed");

    EXPECT_DEATH(
        {
            PoolAllocator pool(960, 96);
            pool.Init();
            int outside = 0;
            pool.Free(&outside);
        },
        "Attempt to free wrong memory block");
}

TEST_F(PoolDeathTest, DoubleFreeIsCaught)
{
    EXPECT_DEATH(
        {
            PoolAllocator pool(960, 96);
            pool.Init();
            void* p = pool.Allocate();
            pool.Free(p);
            pool.Free(p);
        },
        "BOX\\[Fatal error\\]\\{Attempt to free a memory block twice at the pool allocator:\n- Address: "
        "0x[0-9A-F]+\n\nGame will be closed");

    // Never handed out since the last reset: also a second free.
    EXPECT_DEATH(
        {
            PoolAllocator pool(960, 96);
            pool.Init();
            void* p = pool.Allocate();
            pool.Reset();
            pool.Free(p);
        },
        "twice");
}
