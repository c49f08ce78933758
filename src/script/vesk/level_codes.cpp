/*
 * Picks a built-in script by the loaded level's file name and runs it once a frame. veskLevelsInit
 * finds the table entry, stores its frame function in levelCodeRun and then calls its init if it
 * has one; veskLevelsDo calls the stored function until veskLevelsClear or the next veskLevelsInit
 * drops it. The helpers at the end let the level scripts find and move NPCs and test the player's
 * position.
 */
#include "script/vesk/level_codes.h"

#include <unordered_map>

#include "globals/globals.h"
#include "main/trees/trees.h"
#include "script/vesk/helpers.h"
#include "script/vesk/levels/levels.h"

namespace
{
// Compared exactly, letter case included.
const VeskLevelKey_t c_levelKeys[] = {
    {"script-flying-level.lvl", nullptr, VeskLevels::FlyingLevel::Frame},
    {"script-boss-in-phases.lvl", VeskLevels::BossInPhases::Init, VeskLevels::BossInPhases::Frame},
    {"script-rising-lava.lvl", VeskLevels::RisingLava::Init, VeskLevels::RisingLava::Frame},
    {"script-double-tap-switch.lvl", nullptr, VeskLevels::DoubleTapSwitch::Frame},
    {"script-combo-limit.lvl", VeskLevels::ComboLimit::Init, VeskLevels::ComboLimit::Frame},
    {"script-doughnut-battle.lvl", VeskLevels::DoughnutBattle::Init, VeskLevels::DoughnutBattle::Frame},
    {"script-screen-glow.lvl", VeskLevels::ScreenGlow::Init, VeskLevels::ScreenGlow::Frame},
};

const std::unordered_map<std::string, const VeskLevelKey_t*>& levelInit()
{
    // Built on the first call; its values point into c_levelKeys, which lasts as long as the
    // program.
    static const std::unordered_map<std::string, const VeskLevelKey_t*> s_levelInit = []
    {
        std::unordered_map<std::string, const VeskLevelKey_t*> m;
        for (const VeskLevelKey_t& k : c_levelKeys)
            m.emplace(k.fileName, &k);
        return m;
    }();
    return s_levelInit;
}

void (*levelCodeRun)() = nullptr;
} // namespace

const VeskLevelKey_t* veskLevelKeys(int& count)
{
    count = static_cast<int>(sizeof(c_levelKeys) / sizeof(c_levelKeys[0]));
    return c_levelKeys;
}

void veskLevelsInit()
{
    // Dropped first, so a level without an entry does not keep running the previous level's
    // script.
    levelCodeRun = nullptr;
    const auto it = levelInit().find(FileNameFull);
    if (it == levelInit().end())
        return;
    levelCodeRun = it->second->frame;
    if (it->second->init)
        it->second->init();
}

void veskLevelsDo()
{
    if (levelCodeRun)
        levelCodeRun();
}

void veskLevelsClear()
{
    levelCodeRun = nullptr;
}

namespace VeskLevels
{

NPC_t* FindNPC(int type)
{
    // The null that NpcF::Get returns past the last NPC ends the loop; the lowest index wins.
    for (int i = 0;; ++i)
    {
        NPC_t* n = NpcF::Get(i);
        if (!n)
            return nullptr;
        if (n->Type == type)
            return n;
    }
}

void MoveNPC(NPC_t& n, double x, double y)
{
    n.Location.X = x;
    n.Location.Y = y;
    treeNPCUpdate(static_cast<int>(NPC.index_of(&n)));
}

// All four tests are strict, so touching edges do not count: a player at X 100 with width 24
// misses a box whose x1 is 124.
bool TriggerBox(const Player_t& p, double x1, double y1, double x2, double y2)
{
    const Location_t& l = p.Location;
    return x1 < l.X + l.Width && x2 > l.X && y1 < l.Y + l.Height && y2 > l.Y;
}

} // namespace VeskLevels
