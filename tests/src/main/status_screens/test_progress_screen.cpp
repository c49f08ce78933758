// The progress screen of long loops with a clock the test moves: when it
// draws, what the bar shows, and progress values that are no measure.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/null_platform.h"
#include "gameplay/host.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "main/status_screens/progress_screen.h"

namespace
{
class TestHost : public HostBackend_t
{
public:
    uint64_t ms = 0;
    void doEvents() override {}
    uint64_t ticksMs() override { return ms; }
    void resetFrameTimer() override {}
    void rumble(int, int, float) override {}
    void rumbleAll(int, float) override {}
    void speedRunBossDead() override {}
};

class Progress : public ::testing::Test
{
protected:
    NullPlatform_t platform;
    TestHost host;

    void SetUp() override
    {
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        setHostBackend(&host);
        LoadCoins = 0;
    }
    void TearDown() override { setHostBackend(nullptr); }

    // calls every `step` ms from `from` to `to`; gives the number of frames drawn
    int run(uint32_t start, uint64_t from, uint64_t to, uint64_t step, double progress)
    {
        const int before = platform.render.repaints;
        for (host.ms = from; host.ms <= to; host.ms += step)
            IndicateProgress(start, progress, "Scanning");
        return platform.render.repaints - before;
    }

    const RecordedDraw_t* rectOf(QzColor c)
    {
        for (const RecordedDraw_t& d : platform.render.draws)
        {
            if (d.kind == RecordedDraw_t::Rect && d.color.r == c.r && d.color.g == c.g && d.color.b == c.b)
                return &d;
        }
        return nullptr;
    }
};

TEST_F(Progress, ShortTasksShowNothing)
{
    // done within a second, estimated within a second
    EXPECT_EQ(run(100, 100, 1099, 1, 0.0), 0);
    EXPECT_EQ(run(100, 100, 550, 1, 0.5), 0) << "estimate 900 ms";
    // a task whose estimate passes a second shows itself early
    EXPECT_GT(run(100, 500, 700, 1, 0.2), 0);
}

TEST_F(Progress, AtMostOneFrameAQuarterSecond)
{
    // calls every 5 ms for two seconds after the first
    EXPECT_EQ(run(0, 1000, 3000, 5, 0.5), 8);
    // two calls in the same quarter second draw once
    EXPECT_EQ(run(0, 3260, 3270, 10, 0.5), 1);
}

TEST_F(Progress, TheBarAndTheEstimate)
{
    struct Case
    {
        const char* name;
        double progress;
        int barWidth; // -1: no bar
        uint32_t estimate;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"no measure", 0.0, -1, 0},
        {"half", 0.5, 198, 4000},
        {"over the end", 1.5, 396, 2000},
        {"not a number", std::nan(""), -1, 0},
        {"negative", -0.25, -1, 0},
        {"minus infinity", -inf, -1, 0},
        {"infinity", inf, -1, 0},
        {"a tiny fraction saturates", 1e-12, 0, std::numeric_limits<uint32_t>::max()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t estimate = 1;
        progressFrameDue(2000, c.progress, estimate);
        EXPECT_EQ(estimate, c.estimate);

        LoadCoins = 3; // the phase at 2000 ms is 0: this call draws
        host.ms = 2000;
        IndicateProgress(0, c.progress, "Scanning");
        const RecordedDraw_t* frame = rectOf(QzColor(255, 255, 255));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->x, 200);
        EXPECT_EQ(frame->y, 284);
        EXPECT_EQ(frame->w, 400);
        EXPECT_EQ(frame->h, 32);
        const RecordedDraw_t* bar = rectOf(QzColor(127, 255, 127));
        if (c.barWidth < 0)
        {
            EXPECT_EQ(bar, nullptr);
            continue;
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->w, c.barWidth);
        EXPECT_EQ(bar->x, 202);
    }
}

} // namespace
