/*
 * Builds a whole level in memory from loop indices alone, so the same count gives the same level
 * each time. Blocks, NPCs and events refer to layers and events by name, so the name formulas in
 * the separate loops have to agree. The count sets how many layers and events are added, while the
 * other objects keep fixed numbers; the divisors 250 and 252 suit a count of 252.
 */
#pragma once
// A level filled to the game's capacity for the file-format benchmarks:
// 20,000 blocks, 8,000 background objects, 5,000 NPCs, 2,000 warps, and a
// chosen number of layers and events.

#include <cstdint>
#include <string>

#include "lvl_filedata.h"

namespace BenchSupport
{

//! `count` layers and `count` events beside the built-in ones (252 fills the game's 255)
inline LevelData makeCapacityLevel(int count)
{
    LevelData level;
    FileFormats::CreateLevelData(level);
    level.title = "Capacity level";
    level.stars = 3;
    for (LevelSection& s : level.sections)
    {
        // Sections start 20,000 apart and are 8,000 wide: section 1 runs from -180000 to -172000,
        // which is where the warps' exits lie.
        s.size_left = -200000 + s.id * 20000;
        s.size_right = s.size_left + 8000;
        s.size_top = -200600;
        s.size_bottom = -200000;
        s.music_id = static_cast<uint32_t>(1 + s.id % 50);
        s.background = static_cast<uint32_t>(1 + s.id % 60);
    }
    for (uint32_t p = 1; p <= 2; ++p)
    {
        PlayerPoint point = FileFormats::CreateLvlPlayerPoint(p);
        point.x = -199900 + static_cast<int32_t>(p) * 32;
        point.y = -200100;
        level.start_points.push_back(point);
    }
    for (int i = 3; i < 3 + count; ++i)
    {
        LevelLayer layer;
        layer.name = "Layer " + std::to_string(i);
        layer.hidden = i % 7 == 0;
        level.layers.push_back(layer);
    }
    for (int i = 0; i < 20000; ++i)
    {
        LevelBlock b;
        b.id = static_cast<uint32_t>(1 + i % 638);
        b.x = -200000 + (i % 250) * 32;
        b.y = -200600 + (i / 250) * 32;
        b.w = 32;
        b.h = 32;
        if (i % 9 == 0)
            b.layer = "Layer " + std::to_string(3 + i % 250);
        if (i % 25 == 0)
            b.contents = -10;
        if (i % 40 == 0)
            b.event_hit = "Event " + std::to_string(i % 252);
        level.blocks.push_back(b);
    }
    for (int i = 0; i < 8000; ++i)
    {
        LevelBGO g;
        g.id = static_cast<uint32_t>(1 + i % 190);
        g.x = -200000 + (i % 200) * 64;
        g.y = -200600 + (i / 200) * 32;
        if (i % 5 == 0)
            g.z_offset = 0.5;
        level.bgo.push_back(g);
    }
    for (int i = 0; i < 5000; ++i)
    {
        LevelNPC n;
        n.id = static_cast<unsigned long long>(1 + i % 292);
        n.x = -200000 + (i % 100) * 48;
        n.y = -200600 + (i / 100) * 32;
        n.direction = i % 2 ? 1 : -1;
        if (i % 10 == 0)
            n.message = "Hello: \"traveller\"; the door is east.";
        if (i % 13 == 0)
        {
            n.generator = true;
            n.generator_period = 30;
        }
        if (i % 7 == 0)
            n.event_die = "Event " + std::to_string(i % 252);
        level.npc.push_back(n);
    }
    for (int i = 0; i < 2000; ++i)
    {
        LevelDoor d;
        d.entrance_x = -200000 + (i % 100) * 64;
        d.entrance_y = -200300;
        d.exit_x = -180000 + (i % 100) * 64;
        d.exit_y = -180300;
        d.type = 1 + i % 2;
        d.entrance_direction = 3;
        d.exit_direction = 1;
        if (i % 50 == 0)
            d.level_file = "next" + std::to_string(i) + ".lvlx";
        level.doors.push_back(d);
    }
    for (int i = 3; i < 3 + count; ++i)
    {
        LevelRuvo64Event e = FileFormats::CreateLvlEvent();
        // Events are named from 0 while i starts at 3, so a count of 252 gives Event 0 to Event
        // 251, the range that i % 252 yields for blocks and NPCs.
        e.name = "Event " + std::to_string(i - 3);
        e.layers_show = {"Layer " + std::to_string(i)};
        e.layers_hide = {"Layer " + std::to_string(3 + (i + 1) % 252)};
        e.sets[0].music_id = 4;
        e.sets[1].position_left = -2;
        if (i % 3 == 0)
        {
            LevelEvent_MoveLayer m;
            m.name = "Layer " + std::to_string(i);
            m.speed_x = 1.5;
            e.move_layers.push_back(m);
        }
        // Chains each event to the next: i = 3 is Event 0 and triggers Event 1. The last one gets
        // an empty name, so the chain ends without naming an event that was not made.
        e.trigger = i + 1 < 3 + count ? "Event " + std::to_string(i - 2) : "";
        e.trigger_delay = 10;
        level.events.push_back(e);
    }
    return level;
}

} // namespace BenchSupport
