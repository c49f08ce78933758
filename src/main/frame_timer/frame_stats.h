#pragma once
// Debug aids of the frame loop: per-task CPU time of the main thread and the
// on-screen statistics overlay.

#include <cstdint>
#include <string>

#include "globals/qz_color.h"

struct MicroStats
{
    enum Task : uint8_t
    {
        Script = 0,
        Controls,
        Layers,
        NPCs,
        Blocks,
        Effects,
        Player,
        Camera,
        Graphics,
        Events,
        Sound,
        Sleep, // not timed
        TASK_END = Sleep,
    };

    static const char* const task_names[TASK_END];

    uint8_t m_cur_task = Sleep;
    uint8_t m_cur_frame = 0;
    int64_t m_cur_time = 0;
    uint64_t m_level_time[TASK_END] = {};
    int32_t view_time[TASK_END] = {};
    int32_t view_total = 0;

    void start_task(uint8_t task);
    void start_sleep() { start_task(Sleep); }
    void end_frame();
    void reset();
};

extern MicroStats g_microStats;

// Where the overlay draws: the scene drawing gives its rectangles and legacy font.
class StatsPainter_t
{
public:
    virtual ~StatsPainter_t() = default;
    virtual void rect(int x, int y, int w, int h, QzColor color) = 0;
    virtual void text(const std::string& text, int font, int x, int y, QzColor color) = 0;
};

struct PerformanceStats_t
{
    int32_t renderedBlocks = 0;
    int32_t renderedBGOs = 0;
    int32_t renderedNPCs = 0;
    int32_t renderedEffects = 0;
    int32_t checkedBlocks = 0;
    int32_t checkedBGOs = 0;
    int32_t renderedTiles = 0;
    int32_t renderedScenes = 0;
    int32_t renderedPaths = 0;
    int32_t renderedLevels = 0;
    int32_t checkedTiles = 0;
    int32_t checkedScenes = 0;
    int32_t checkedPaths = 0;
    int32_t checkedLevels = 0;

    int32_t page = 0;
    std::string currentMusic;
    std::string currentMusicFile;

    // the counters; the page and the music texts stay
    void reset();
    // The debug-info hotkey: the next overlay page for the mode and the render target's size.
    void next_page();
    // activeNPCs: the entries of the active NPC queue; menuMode: the main menu's page.
    void print(StatsPainter_t& painter, int activeNPCs, int menuMode) const;
};

extern PerformanceStats_t g_stats;
