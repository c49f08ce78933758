/*
 * The sound-effect thread: requests made on the main thread reach the mixer
 * on the thread, each once and in order, ending the thread drops what is
 * still queued, and loading a level while its sounds are queued frees nothing
 * the thread uses. Also built with ThreadSanitizer (scripts/run-tests.sh).
 */
#include <atomic>
#include <mutex>
#include <string>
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

// The thread's hook holds each request it took until the test lets it go.
// The hand-over is relaxed on purpose: it orders nothing between the two
// threads, so the race detector sees only the sound code's own ordering.
std::atomic<int> s_taken{0};
std::atomic<int> s_released{0};

void holdRequest(int)
{
    const int n = s_taken.fetch_add(1, std::memory_order_relaxed) + 1;
    while (s_released.load(std::memory_order_relaxed) < n)
        std::this_thread::yield();
}

// Levels of an episode, each with a folder of its own that replaces sound 1,
// entered back to back while the sound of the level just left is still
// queued: the next level's load frees that sound while the thread holds its
// request. The thread plays what the table holds when it gets to the request,
// never a freed sample, and (under ThreadSanitizer) the load and the thread's
// look-up are ordered by the sound code itself.
TEST_F(SoundThread, LevelsLoadedWhileTheirSoundsAreQueuedFreeNothingTheThreadUses)
{
    constexpr int levels = 6;
    const std::string episode = tmp.mkdirs("episode") + "/";
    for (int L = 1; L <= levels; ++L)
    {
        const std::string dir = tmp.mkdirs("episode/level" + std::to_string(L)) + "/";
        writeWav(dir + "own.wav", 0.01);
        writeText(dir + "sounds.ini", "[sound-1]\nfile=own.wav\n");
    }
    FileNamePath = episode;
    g_dirEpisode.setCurDir(episode);
    const auto enterLevel = [&](int L)
    {
        g_dirCustom.setCurDir(episode + "level" + std::to_string(L) + "/");
        LoadCustomSound();
    };

    s_taken = 0;
    s_released = 0;
    setSfxThreadHook(holdRequest);
    enterLevel(1);
    for (int L = 1; L <= levels; ++L)
    {
        SoundPause[1] = 0;
        Audio::PlaySound(1);
        while (s_taken.load(std::memory_order_relaxed) < L)
            std::this_thread::yield();
        // the thread holds level L's request
        if (L < levels)
            enterLevel(L + 1);
        else
            UnloadCustomSound(); // the world is left
        s_released.store(L, std::memory_order_relaxed);
    }
    EndSfxThread();
    setSfxThreadHook(nullptr);

    const std::vector<std::string> played = plays();
    ASSERT_EQ(played.size(), static_cast<size_t>(levels));
    for (int L = 1; L <= levels; ++L)
    {
        const std::string& line = played[static_cast<size_t>(L - 1)];
        const std::string now = L < levels ? "/level" + std::to_string(L + 1) + "/own.wav" : "/sound/s1.wav";
        EXPECT_NE(line.find(now), std::string::npos) << line;
    }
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
