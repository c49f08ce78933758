/*
 * Checks the performance overlay's page cycling, the text and panel sizes it draws, and the
 * per-task time totals behind it. The overlay tests set game globals and counters on the shared
 * g_stats, then let print() draw into a painter that records calls instead of showing them. The
 * fixture restores the mode flags, target size and g_stats before each of these tests. The timing
 * test uses its own MicroStats and a hand-moved clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/render.h"
#include "fake_clock.h"
#include "main/frame_timer/frame_stats.h"
#include "globals/globals.h"

namespace
{

// Keeps calls in drawing order, so items[0] is whatever was drawn first. Text is stored under its
// own string with zero width and height; colours and the other text argument are dropped.
class RecordingPainter : public StatsPainter_t
{
public:
    struct Item
    {
        std::string what;
        int x, y, w, h;
    };
    std::vector<Item> items;
    void rect(int x, int y, int w, int h, QzColor) override { items.push_back({"rect", x, y, w, h}); }
    void text(const std::string& t, int, int x, int y, QzColor) override { items.push_back({t, x, y, 0, 0}); }
    bool has(const std::string& t) const
    {
        for (const Item& i : items)
        {
            if (i.what == t)
                return true;
        }
        return false;
    }
};

class FrameStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameMenu = false;
        LevelSelect = false;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        g_stats = PerformanceStats_t();
    }
};

std::vector<int> pages(int presses)
{
    std::vector<int> out;
    for (int i = 0; i < presses; i++)
    {
        g_stats.next_page();
        out.push_back(g_stats.page);
    }
    return out;
}

TEST_F(FrameStatsTest, PagesCycleByModeAndTargetSize)
{
    EXPECT_EQ(pages(3), (std::vector<int>{1, 0, 1}));

    // The three presses above left page at 1, so each sequence restarts from 0 to be independent
    // of the last.
    g_stats.page = 0;
    XRender::TargetW = 640;
    XRender::TargetH = 480;
    EXPECT_EQ(pages(5), (std::vector<int>{1, 2, 4, 0, 1}));

    g_stats.page = 0;
    GameMenu = true;
    EXPECT_EQ(pages(6), (std::vector<int>{1, 2, 4, 1, 2, 4}));

    // on the world map the page only toggles, whatever the size
    g_stats.page = 0;
    GameMenu = false;
    LevelSelect = true;
    EXPECT_EQ(pages(2), (std::vector<int>{1, 0}));
}

TEST_F(FrameStatsTest, BigTargetShowsTheFileCpuAndObjectPanels)
{
    RecordingPainter p;
    g_stats.print(p, 0, 0);
    EXPECT_TRUE(p.items.empty());

    g_stats.page = 1;
    FileNameFull = "a.lvlx";
    g_stats.renderedBlocks = 7;
    numBlock = 12;
    g_stats.print(p, 3, 0);
    EXPECT_TRUE(p.has("FILE: a.lvlx"));
    EXPECT_TRUE(p.has("MUSK: <none>"));
    EXPECT_TRUE(p.has("B: 0007/0000/00012"));
    // The 3 is the second argument of print(), shown as the middle figure.
    EXPECT_TRUE(p.has("N: 0000/0003/00000"));
    EXPECT_TRUE(p.has("CPU: 00000ms/s"));
    ASSERT_FALSE(p.items.empty());
    EXPECT_EQ(p.items[0].w, 745);
    EXPECT_EQ(p.items[0].h, 60);
    // SetUp does not restore numBlock, so it is cleared here for later tests.
    numBlock = 0;

    // the main menu has its mode line and no CPU panel
    p.items.clear();
    GameMenu = true;
    g_stats.print(p, 0, 5);
    EXPECT_TRUE(p.has("MENU-MODE: 5"));
    EXPECT_FALSE(p.has("CPU: 00000ms/s"));
    EXPECT_EQ(p.items[0].h, 78);
}

TEST_F(FrameStatsTest, WorldMapPanelSumsTheMapObjects)
{
    LevelSelect = true;
    g_stats.page = 1;
    g_stats.renderedTiles = 1;
    g_stats.renderedScenes = 2;
    g_stats.renderedPaths = 3;
    g_stats.renderedLevels = 4;
    RecordingPainter p;
    g_stats.print(p, 0, 0);
    EXPECT_TRUE(p.has("DRAW: T=001 S=002 P=003 L=004, SUM=010"));
    EXPECT_TRUE(p.has("CHEK: T=000 S=000 P=000 L=000, SUM=000"));

    // reset() clears the counters but keeps the chosen page.
    g_stats.reset();
    EXPECT_EQ(g_stats.renderedLevels, 0);
    EXPECT_EQ(g_stats.page, 1);
}

TEST(MicroStatsTest, TaskTimesAreShownPerSixtySixFrames)
{
    FakeFrameClock clock;
    setFrameClock(&clock);
    MicroStats m;
    for (int f = 0; f < 66; f++)
    {
        m.start_task(MicroStats::NPCs);
        clock.us += 1000; // 1 ms of NPCs
        m.start_task(MicroStats::Graphics);
        clock.us += 2500;
        m.end_frame();
        clock.us += 10000; // sleeping is not counted
    }
    // 66 frames of 1 ms give 66, and 66 of 2.5 ms give 165, together 231.
    EXPECT_EQ(m.view_time[MicroStats::NPCs], 66);
    EXPECT_EQ(m.view_time[MicroStats::Graphics], 165);
    EXPECT_EQ(m.view_total, 231);
    // The 66th end_frame() publishes the view figures and starts a new window with zeroed sums.
    EXPECT_EQ(m.m_cur_frame, 0);
    EXPECT_EQ(m.m_level_time[MicroStats::NPCs], 0u);
    m.reset();
    EXPECT_EQ(m.m_cur_task, MicroStats::Sleep);
    EXPECT_EQ(m.view_total, 0);
    // The clock is a local object, so it must be uninstalled before it is destroyed.
    setFrameClock(nullptr);
}

} // namespace
