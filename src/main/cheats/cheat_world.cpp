// The world-map list: every path and level shown, walking anywhere, and the
// paths of the level the marker stands on opened.

#include "main/cheats/cheat_handlers.h"
#include "main/cheats/cheats.h"

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "main/cheats/cheat_steps.h"
#include "main/trees/tree_world.h"

CheatWorldHooks_t g_cheatWorldHooks;

void moonWalk()
{
    for (int A = 1; A <= numWorldPaths; A++)
    {
        WorldPath_t& path = WorldPath[A];
        path.Active = true;
        // the path's box shrunk by 4 on each side
        TinyLocation_t inner = path.Location;
        inner.X += 4;
        inner.Y += 4;
        inner.Width -= 8;
        inner.Height -= 8;
        for (int B = 1; B <= numScenes; B++)
        {
            if (CheckCollision(inner, Scene[B].FullLocation()))
                Scene[B].Active = false;
        }
    }
    for (int A = 1; A <= numWorldLevels; A++)
        WorldLevel[A].Active = true;
    PlaySound(Sfx::PathReveal);
}

void illParkWhereIWant()
{
    WalkAnywhere = !WalkAnywhere;
    PlaySound(WalkAnywhere ? Sfx::ToggleOn : Sfx::ToggleOff);
}

void openSesame()
{
    bool found = false;
    const Location_t& marker = WorldPlayer[1].Location;
    for (WorldLevelRef_t ref : treeWorldLevelQuery(marker, 1, 16))
    {
        const WorldLevel_t& lvl = ref;
        if (!CheckCollision(marker, lvl.Location))
            continue;
        found = true;
        // the paths in the four directions, up, left, down and right
        for (int dir = 1; dir <= 4; dir++)
        {
            if (g_cheatWorldHooks.levelPath)
                g_cheatWorldHooks.levelPath(lvl, dir);
        }
    }
    if (!found)
        PlaySound(Sfx::Refused);
}
