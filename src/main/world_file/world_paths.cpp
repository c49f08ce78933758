/*
 * Opens paths, entrances and scenery on the world map, picks the map area a box belongs to, and
 * refreshes the star counts of the entrances. LevelPath starts a reveal at an entrance and hands
 * each closed path beside it to PathPath, which follows the chain tile by tile. Neighbours are
 * found by querying the world tables with a probe box and then testing real overlap, so the tables
 * must be filled first. With skipWait the same state changes happen without camera, sound or
 * waiting.
 */
#include "main/world_file/world_paths.h"

#include <algorithm>
#include <vector>

#include "config/config.h"
#include "gameplay/host.h"
#include "gameplay/sound.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "lvl_filedata.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/level_save_info/level_save_info.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "main/world_file/world_load.h"

WorldRevealHooks_t g_worldRevealHooks;

namespace
{
// the margin of every world query
constexpr double c_margin = 16.0;

// The camera transition starts from where viewport 1 looks now.
void holdCamera()
{
    const vScreen_t& v = vScreen[1];
    qScreen_t& q = qScreenLoc[1];
    q.X = v.X;
    q.Y = v.Y;
    q.Left = v.Left;
    q.Top = v.Top;
    q.Width = v.Width;
    q.Height = v.Height;
    q.ScreenTop = v.ScreenTop;
    q.ScreenLeft = v.ScreenLeft;
}

// One visible step of a reveal: the camera looks at it, it sounds and is seen.
void showRevealed(const Location_t& box)
{
    vScreen_t& v = vScreen[1];
    v.smoothX = box.X + box.Width / 2;
    v.smoothY = box.Y + box.Height / 2;
    v.smoothDelay = 1;
    worldCheckSectionFor(WorldPlayer[1], box);
    // worldCheckSectionFor may just have switched this on for a change of area; a reveal has its
    // own sound.
    g_worldPlayCamSound = false;
    if (g_config.enable_inter_level_fade_effect)
    {
        qScreen = true;
        holdCamera();
    }
    else
        qScreen = false;
    PlaySound(Sfx::PathReveal);
    if (g_worldRevealHooks.pathWait)
        g_worldRevealHooks.pathWait();
}

void hideSceneryOn(const WorldPath_t& path)
{
    const Location_t probe = worldProbe(path.Location, 0);
    for (SceneRef_t r : treeWorldSceneQuery(probe, SORTMODE_ID, c_margin))
    {
        Scene_t& s = Scene[r];
        if (s.Active && CheckCollision(probe, static_cast<Location_t>(s.FullLocation())))
            s.Active = false;
    }
}

// The first closed path tile (by index) next to the path in direction d.
WorldPath_t* closedNeighbour(const WorldPath_t& path, int d)
{
    const Location_t probe = worldProbe(path.Location, d);
    for (WorldPathRef_t r : treeWorldPathQuery(probe, SORTMODE_ID, c_margin))
    {
        WorldPath_t& p = WorldPath[r];
        if (!p.Active && CheckCollision(probe, static_cast<Location_t>(p.Location)))
            return &p;
    }
    return nullptr;
}

// An entrance is only made visible here. The walk does not go through it, so paths on its far side
// stay closed until LevelPath is called for it.
void openEntrancesNext(const WorldPath_t& path, int d, bool skipWait)
{
    const Location_t probe = worldProbe(path.Location, d);
    for (WorldLevelRef_t r : treeWorldLevelQuery(probe, SORTMODE_ID, c_margin))
    {
        WorldLevel_t& l = WorldLevel[r];
        if (l.Active || !CheckCollision(probe, static_cast<Location_t>(l.Location)))
            continue;
        l.Active = true;
        if (!skipWait)
            showRevealed(l.Location);
    }
}

// Active is set before the step is shown, so the tile is already open during the wait. It also
// keeps closedNeighbour from finding this tile again, which is what ends the walk on a loop of
// paths.
void enterPath(WorldPath_t& path, bool skipWait)
{
    hideSceneryOn(path);
    if (!path.Active && !skipWait)
    {
        path.Active = true;
        showRevealed(path.Location);
    }
    path.Active = true;
}

// The stars of an entrance are shown on the map: the level file is worth reading.
bool starsShown(const WorldLevel_t& l)
{
    return l.StarDisplay == 3 || (l.StarDisplay == 0 && WorldStarsShowPolicy == 3);
}
} // namespace

Location_t worldProbe(const Location_t& tile, int dir)
{
    // The box is drawn in by 4 on each side so that it touches only the cell it is moved to. For a
    // 32-unit tile at 64, 32, right gives X 100 to 124, well inside the cell from 96 to 128.
    Location_t p = newLoc(tile.X + 4, tile.Y + 4, tile.Width - 8, tile.Height - 8);
    switch (dir)
    {
    case WORLD_DIR_UP:
        p.Y -= 32;
        break;
    case WORLD_DIR_LEFT:
        p.X -= 32;
        break;
    case WORLD_DIR_DOWN:
        p.Y += 32;
        break;
    case WORLD_DIR_RIGHT:
        p.X += 32;
        break;
    default:
        break;
    }
    return p;
}

void LevelPath(const WorldLevel_t& level, int dir, bool skipWait)
{
    bool opened = false;
    for (int d = WORLD_DIR_UP; d <= WORLD_DIR_RIGHT; d++)
    {
        if (dir != WORLD_DIR_ALL && dir != d)
            continue;
        const Location_t probe = worldProbe(level.Location, d);
        for (WorldPathRef_t r : treeWorldPathQuery(probe, SORTMODE_NONE, c_margin))
        {
            WorldPath_t& p = WorldPath[r];
            // PathPath may have opened later entries of this same result, so Active is tested
            // afresh for each one.
            if (p.Active || !CheckCollision(probe, static_cast<Location_t>(p.Location)))
                continue;
            PathPath(p, skipWait);
            opened = true;
        }
        if (!skipWait)
            g_worldCamSpeed = std::max(g_worldCamSpeed, 4.0);
    }

    // the camera glides back to the marker
    if (opened && !skipWait && g_config.enable_inter_level_fade_effect)
    {
        qScreen = true;
        holdCamera();
        g_worldCamSpeed = std::max(g_worldCamSpeed, 8.0);
    }
}

void PathPath(WorldPath_t& path, bool skipWait)
{
    // The old walk recursed into the first closed neighbour of each
    // direction before opening that direction's entrances; this keeps the
    // same order with a stack of its own, so a chain of any length is safe.
    struct Step
    {
        WorldPath_t* path;
        int dir;
        // the neighbour of `dir` is done: its entrances come next
        bool entrancesNext;
    };
    std::vector<Step> stack;
    enterPath(path, skipWait);
    stack.push_back({&path, WORLD_DIR_UP, false});

    while (!stack.empty())
    {
        Step& top = stack.back();
        if (top.dir > WORLD_DIR_RIGHT)
        {
            stack.pop_back();
            continue;
        }
        if (!top.entrancesNext)
        {
            // Set before the push below, because push_back may move the steps in memory and leave
            // top dangling. On return to this step the flag leads on to its entrances.
            top.entrancesNext = true;
            WorldPath_t* next = closedNeighbour(*top.path, top.dir);
            if (next)
            {
                enterPath(*next, skipWait);
                stack.push_back({next, WORLD_DIR_UP, false});
            }
            continue;
        }
        openEntrancesNext(*top.path, top.dir, skipWait);
        top.dir++;
        top.entrancesNext = false;
    }
}

void worldCheckSectionFor(WorldPlayer_t& player, const Location_t& box)
{
    const double cx = box.X + box.Width / 2;
    const double cy = box.Y + box.Height / 2;
    double best = 0;
    double bestRest = 0;
    int winner = 0;
    for (int a = 1; a <= numWorldAreas && a <= maxWorldAreas; a++)
    {
        const WorldArea_t& area = WorldArea[a];
        const Location_t r = newLoc(area.X, area.Y, area.Width, area.Height);
        if (!CheckCollision(r, box))
            continue;
        // The score is the product of the centre's distances to the nearest edges. A centre at
        // 320, 240 scores 320 * 240 = 76800 in an area of 640 by 480 at 0, 0, and the same in one
        // of 1280 by 960. The tie goes to the smaller area, with a rest of 230400 against 1152000.
        const double dx = std::min(cx - r.X, r.X + r.Width - cx);
        const double dy = std::min(cy - r.Y, r.Y + r.Height - cy);
        const double score = dx * dy;
        const double rest = r.Width * r.Height - score;
        if (score > best || (score == best && rest < bestRest))
        {
            best = score;
            bestRest = rest;
            winner = a;
        }
    }

    if (winner == player.Section)
        return;
    player.Section = winner;
    // A transition already under way keeps its starting view. Section 0 means that no area won.
    if (!qScreen)
    {
        qScreen = true;
        holdCamera();
        g_worldPlayCamSound = true;
        g_worldCamSpeed = std::max(g_worldCamSpeed, 4.0);
    }
}

void worldCheckSection(WorldPlayer_t& player)
{
    worldCheckSectionFor(player, player.Location);
}

void FindWldStars()
{
    LevelData scratch;
    const uint32_t start = static_cast<uint32_t>(gameplayTicksMs());
    LevelServices_t& services = levelServices();

    const int levels = std::min(numWorldLevels, maxWorldLevels);
    for (int i = 1; i <= levels; i++)
    {
        services.indicateProgress(start, static_cast<double>(i) / levels,
                                  g_gameStrings.messageScanningLevels);

        WorldLevel_t& l = WorldLevel[i];
        if (l.FileName.empty())
            continue;

        l.StarsCollected = starsCollectedIn(l.FileName);

        // The suffix is added to a copy, so the entrance keeps its file name as loaded.
        std::string target = l.FileName;
        addMissingLvlSuffix(target);
        linkLevelSaveEntry(target, l.saveInfoIndex, starsShown(l), scratch);
    }
}
