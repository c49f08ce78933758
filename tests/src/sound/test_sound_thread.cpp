/*
 * The sound-effect thread: requests made on the main thread reach the mixer
 * on the thread, each once and in order, and ending the thread drops what is
 * still queued. Also built with ThreadSanitizer (scripts/run-tests.sh).
 */
#include <atomic>
#include <mutex>
#include <thread>

#include "sound/dsp/param_swap.h"

#include "sound_fixture.h"

using namespace SoundTest;

namespace
{

class SoundThread : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        writeNumberedSounds(60, 0.01);
        open(true);
        InitSound();
        rec.clearCalls();
    }
};

TEST_F(SoundThread, RequestsReachTheMixerOnceAndInOrder)
{
    ASSERT_TRUE(SfxThreadRunning());
    std::vector<int> asked;
    for (int frame = 0; frame < 200; ++frame)
    {
        const int A = 1 + frame % 60;
        Audio::PlaySound(A, 0, 100);
        asked.push_back(A);
        // frames run as fast as they can; the delays are cleared so every
        // request goes through
        for (int i = 1; i <= 60; ++i)
            SoundPause[i] = 0;
    }
    // a stop request waits behind every request queued before it only when
    // the thread has taken them; ending the thread joins it
    EndSfxThread();
    const std::vector<int> played = started();
    // whatever the thread took before the end played in order, nothing twice
    ASSERT_LE(played.size(), asked.size());
    EXPECT_TRUE(std::equal(played.begin(), played.end(), asked.begin()));

    // without the thread a request plays at once
    rec.clearCalls();
    Audio::PlaySound(5);
    EXPECT_EQ(rec.callsOf("play").size(), 1u);
}

TEST_F(SoundThread, RestartingTheThreadKeepsPlaying)
{
    for (int round = 0; round < 20; ++round)
    {
        StartSfxThread();
        Audio::PlaySound(1 + round, 0, 100);
    }
    EndSfxThread();
    EXPECT_LE(rec.callsOf("play").size(), 20u);
    StartSfxThread();
    EXPECT_TRUE(SfxThreadRunning());
}

// The effects' parameter hand-over, with the audio thread's side on a thread
// of its own: every block it reads is whole and they never go back in time.
TEST(SoundParamSwapThreads, BlocksArriveWholeAndInOrder)
{
    struct Block
    {
        int64_t a = 0, b = 0;
    };
    ParamSwap<Block> swap;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, backwards{0};
    std::thread reader(
        [&]
        {
            int64_t last = 0;
            while (!done.load())
            {
                const Block& blk = swap.current();
                if (blk.a != blk.b)
                    torn++;
                if (blk.a < last)
                    backwards++;
                last = blk.a;
            }
        });
    for (int64_t i = 1; i <= 200000; ++i)
        swap.publish({i, i});
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(backwards.load(), 0);
    EXPECT_EQ(swap.current().a, 200000);
}

} // namespace
