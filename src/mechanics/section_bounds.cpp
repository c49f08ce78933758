/*
 * Gives a section new bounds, then goes through the screens, assigning their players to the
 * section and handing each camera the old and new bounds. The overlaps are updated before players
 * are tested, and the backend is told once at the end that all cameras are done.
 */
#include "mechanics/section_bounds.h"

#include <vector>

#include "config/config.h"
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "globals/globals.h"
#include "layers/events.h"
#include "mechanics/events.h"
#include "main/trees/section_overlap.h"

namespace
{

// The bounds keep their right and bottom edges in Width and Height, so these are compared
// directly, while the player's size is added to its position. Touching an edge counts as inside.
bool s_inside(const Location_t& p, const SpeedlessLocation_t& b)
{
    return p.X + p.Width >= b.X && p.X <= b.Width && p.Y + p.Height >= b.Y && p.Y <= b.Height;
}

// Puts player p next to a partner already inside the section; false when none is.
bool s_joinPartner(int p, int section)
{
    const SpeedlessLocation_t& bounds = level[section];
    for (int q = 1; q <= numPlayers; ++q)
    {
        if (q == p || Player[q].Section != section || !s_inside(Player[q].Location, bounds))
            continue;
        Player_t& pl = Player[p];
        const Location_t& ql = Player[q].Location;
        pl.Section = section;
        // Centres the player on the partner and lines up their feet. A partner at X 100 and 24
        // wide gives a player 20 wide X 100 + 12 - 10 = 102.
        pl.Location.X = ql.X + ql.Width / 2 - pl.Location.Width / 2;
        pl.Location.Y = ql.Y + ql.Height - pl.Location.Height;
        pl.Effect = 9;
        pl.Effect2 = q;
        return true;
    }
    return false;
}

} // namespace

void ChangeSectionBounds(int i, int e, int context, int x)
{
    // Copied before the overwrite, since the camera needs both bounds.
    const SpeedlessLocation_t old = level[i];
    level[i] = x == -2 ? LevelREAL[i] : Events[e].Section[i].Position;
    UpdateSectionOverlaps(i, false);

    const bool modern = g_config.modern_section_change;
    // Event 0 and a restore (-2) never relocate anyone. Otherwise the modern rule goes by the
    // context, the classic one by the event's AutoStart.
    const bool relocate =
        e != 0 && x != -2 && (modern ? context != EVENT_CONTEXT_LEVEL_START : !Events[e].AutoStart);
    const bool cameras = e != 0 && (!modern || context != EVENT_CONTEXT_LEVEL_START);

    static std::vector<int> s_players;
    for (int screen = 0; screen < 16; ++screen)
    {
        const ScreenInfo_t info = sceneBackend().screenInfo(screen);
        if (info.playerCount <= 0)
            continue;
        s_players.clear();
        // With cloned players each screen handles all of them, not just its own list.
        if (g_ClonedPlayerMode)
        {
            for (int p = 1; p <= numPlayers; ++p)
                s_players.push_back(p);
        }
        else
        {
            for (int k = 0; k < info.playerCount && k < 4; ++k)
                s_players.push_back(info.players[k]);
        }

        int lastInside = 0, moved = 0;
        for (int p : s_players)
        {
            if (p < 1 || p > numPlayers)
                continue;
            Player_t& pl = Player[p];
            // The classic rule assigns the section even to players outside the bounds; the modern
            // one needs them inside or joined to a partner.
            if (relocate && !modern)
                pl.Section = i;
            if (s_inside(pl.Location, level[i]))
            {
                lastInside = p;
                if (relocate)
                    pl.Section = i;
            }
            else if (relocate && s_joinPartner(p, i))
                moved = p;
        }

        if (!cameras)
            continue;
        SectionCamera_t c;
        c.screen = screen;
        c.section = i;
        c.oldBounds = old;
        c.newBounds = level[i];
        c.positionX = x;
        c.event = e;
        c.context = context;
        c.lastInside = lastInside;
        c.moved = moved;
        c.modern = modern;
        sceneBackend().sectionCamera(c);
        // the camera code may put the old bounds back for a moment; the new ones hold after it
        level[i] = c.newBounds;
    }

    sceneBackend().sectionCamerasDone();
    resetFrameTimer();
}
