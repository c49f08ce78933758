/*
 * Measures how the main thread's time is split among the frame's tasks and draws the debug
 * overlay. start_task charges the time since the last switch to the task that was running, and
 * end_frame turns the sums into milliseconds once every 66 frames; the CPU panel shows those held
 * values. The drawing counters of g_stats are only zeroed and shown here, so print has to run
 * before reset clears them. next_page and print share the meaning of `page`: 0 hides the overlay,
 * and the mode and the render target's size decide what the other values show.
 */
#include "main/frame_timer/frame_stats.h"

#include "Utils/fmt_format_ne.h"
#include "core/render.h"
#include "main/frame_timer/frame_timer.h"
#include "globals/globals.h"

MicroStats g_microStats;
PerformanceStats_t g_stats;

// Indexed by Task value, so the order must follow the enum; print pairs each name with the
// view_time entry of the same index.
const char* const MicroStats::task_names[MicroStats::TASK_END] = {"Sct", "Ctl", "Lay", "NPC", "Blk", "Eff",
                                                                  "Plr", "Cam", "Gfx", "Evt", "Snd"};

void MicroStats::start_task(uint8_t task)
{
    const int64_t now = static_cast<int64_t>(frameClock().microTicks());
    // Sleep equals TASK_END, so the time spent in it fails this test and is charged to no task;
    // the test also keeps the index inside the array.
    if (m_cur_task < TASK_END)
        m_level_time[m_cur_task] += static_cast<uint64_t>(now - m_cur_time);
    m_cur_time = now;
    m_cur_task = task;
}

void MicroStats::end_frame()
{
    // Closes the task still running, so that its time enters this frame's sums before they may be
    // evaluated below.
    start_task(Sleep);
    m_cur_frame++;
    if (m_cur_frame < 66)
        return;

    m_cur_frame = 0;
    view_total = 0;
    for (int i = 0; i < TASK_END; i++)
    {
        // Microseconds are rounded to the nearest millisecond: 1499 gives 1, 1500 gives 2. At
        // about 15.6 ms a frame, 66 frames last about 1.03 s, so the figures read nearly as
        // milliseconds per second.
        view_time[i] = static_cast<int32_t>((m_level_time[i] + 500) / 1000);
        m_level_time[i] = 0;
        view_total += view_time[i];
    }
}

void MicroStats::reset()
{
    *this = MicroStats();
}

void PerformanceStats_t::reset()
{
    renderedBlocks = renderedBGOs = renderedNPCs = renderedEffects = 0;
    checkedBlocks = checkedBGOs = 0;
    renderedTiles = renderedScenes = renderedPaths = renderedLevels = 0;
    checkedTiles = checkedScenes = checkedPaths = checkedLevels = 0;
}

namespace
{
bool onWorldMap()
{
    return LevelSelect && !GameMenu;
}

bool bigTarget(int w, int h)
{
    return w >= 720 && h >= 360;
}

const char* orNone(const std::string& s)
{
    // The pointer belongs to `s` and holds only while that string is unchanged; print uses it
    // within the same expression.
    return s.empty() ? "<none>" : s.c_str();
}

const QzColor c_panel(0, 0, 0, 76);
const QzColor c_white(255, 255, 255, 255);
const QzColor c_cyan(127, 255, 255, 255);
const QzColor c_pink(255, 127, 255, 255);
const QzColor c_yellow(255, 255, 127, 255);
} // namespace

void PerformanceStats_t::next_page()
{
    if (onWorldMap() || bigTarget(XRender::TargetW, XRender::TargetH))
    {
        // A big target has just on and off. Any non-zero page goes to 0, also one chosen while the
        // target was smaller.
        page = page == 0 ? 1 : 0;
        return;
    }
    // Page 3 has no panel in print and is stepped over: during play the order is 0, 1, 2, 4, 0.
    page = (page + 1) % (GameMenu ? 4 : 5);
    if (page == 3)
        page = 4;
}

void PerformanceStats_t::print(StatsPainter_t& p, int activeNPCs, int menuMode) const
{
    if (page == 0)
        return;

    if (onWorldMap())
    {
        p.rect(6, 6, 745, 96, c_panel);
        p.text(fmt::sprintf_ne("FILE: %s", orNone(FileNameFull)), 3, 10, 8, c_cyan);
        p.text(fmt::sprintf_ne("MUSK: %s", orNone(currentMusic)), 3, 10, 26, c_cyan);
        p.text(fmt::sprintf_ne("MUSF: %s", orNone(currentMusicFile)), 3, 10, 44, c_cyan);
        p.text(fmt::sprintf_ne("DRAW: T=%03d S=%03d P=%03d L=%03d, SUM=%03d", renderedTiles, renderedScenes,
                               renderedPaths, renderedLevels,
                               renderedTiles + renderedScenes + renderedPaths + renderedLevels),
               3, 10, 62, c_white);
        p.text(fmt::sprintf_ne("CHEK: T=%03d S=%03d P=%03d L=%03d, SUM=%03d", checkedTiles, checkedScenes,
                               checkedPaths, checkedLevels,
                               checkedTiles + checkedScenes + checkedPaths + checkedLevels),
               3, 10, 80, c_white);
        return;
    }

    const auto filePanel = [&](int x, int y)
    {
        // Text rows are 18 apart; the menu's fourth row raises the height from 60 to 78.
        p.rect(x, y, 745, GameMenu ? 78 : 60, c_panel);
        p.text(fmt::sprintf_ne("FILE: %s", orNone(FileNameFull)), 3, x + 4, y + 2, c_pink);
        p.text(fmt::sprintf_ne("MUSK: %s", orNone(currentMusic)), 3, x + 4, y + 20, c_pink);
        p.text(fmt::sprintf_ne("MUSF: %s", orNone(currentMusicFile)), 3, x + 4, y + 38, c_pink);
        if (GameMenu)
            p.text(fmt::sprintf_ne("MENU-MODE: %d", menuMode), 3, x + 4, y + 56, c_cyan);
    };
    const auto objectPanel = [&](int x, int y)
    {
        p.rect(x, y, 340, 96, c_panel);
        p.text("   DRAW/ACTV/TOTAL", 3, x + 4, y + 2, c_white);
        p.text(fmt::sprintf_ne("B: %04d/%04d/%05d", renderedBlocks, checkedBlocks, numBlock), 3, x + 4,
               y + 20, c_cyan);
        p.text(fmt::sprintf_ne("G: %04d/%04d/%05d", renderedBGOs, checkedBGOs, numBackground), 3, x + 4,
               y + 38, c_cyan);
        p.text(fmt::sprintf_ne("N: %04d/%04d/%05d", renderedNPCs, activeNPCs, numNPCs), 3, x + 4, y + 56,
               c_cyan);
        p.text(fmt::sprintf_ne("E: %04d/%04d", renderedEffects, numEffects), 3, x + 4, y + 74, c_cyan);
    };
    const auto cpuPanel = [&](int x, int y)
    {
        const MicroStats& m = g_microStats;
        const char* const* n = MicroStats::task_names;
        const int* t = m.view_time;
        p.rect(x, y, 340, 114, c_panel);
        p.text(fmt::sprintf_ne("CPU: %05dms/s", m.view_total), 3, x + 24, y + 2, c_white);
        p.text(fmt::sprintf_ne("%s %04d\n%s %04d\n%s %04d\n%s %04d\n%s %04d", n[0], t[0], n[1], t[1], n[2],
                               t[2], n[3], t[3], n[4], t[4]),
               3, x + 4, y + 20, c_yellow);
        p.text(fmt::sprintf_ne("%s %04d\n%s %04d\n%s %04d\n%s %04d\n%s %04d", n[5], t[5], n[6], t[6], n[7],
                               t[7], n[8], t[8], n[9], t[9]),
               3, x + 164, y + 20, c_yellow);
    };

    if (bigTarget(XRender::TargetW, XRender::TargetH))
    {
        // The panels touch without overlapping: below the file panel is 6 + 78 = 84 in the menu
        // and 6 + 60 = 66 in play, and the object panel starts at 6 + 340 = 346.
        filePanel(6, 6);
        if (GameMenu)
            objectPanel(6, 84);
        else
        {
            cpuPanel(6, 66);
            objectPanel(346, 66);
        }
        return;
    }

    switch (page)
    {
    case 1:
        filePanel(6, 6);
        break;
    case 2:
        objectPanel(6, 6);
        break;
    case 4:
        if (GameMenu)
            objectPanel(6, 6);
        else
            cpuPanel(6, 6);
        break;
    default:
        break;
    }
}
