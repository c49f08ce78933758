/*
 * Answers the gameplay core's questions about screens and viewports, and prepares the camera
 * transition when an event changes a section's bounds. sceneSectionCamera handles one screen per
 * call: it picks the classic or the modern rule, writes the viewports' start cameras to qScreenLoc
 * and notes in two flags whether a transition is wanted. sceneSectionCamerasDone has to follow the
 * last of these calls, since it turns the flags into qScreen and qScreen_canonical. The camera
 * rules work on level[], so old or new bounds are swapped in there around the camera calls.
 */
#include "graphics/scene_logic/gameplay_scene.h"

#include <cmath>

#include "config/config.h"
#include "gameplay/host.h"
#include "globals/globals.h"
#include "globals/sfx.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"

namespace
{

// Transitions collected over the screens of one section change.
bool s_collectVisible = false;
// Kept apart from qScreen until all screens are handled: s_modernOther reads qScreen to learn
// whether a transition was running before this change, and an early write would mislead it for the
// next screen.
bool s_collectCanonical = false;

// Slots count from 1, the index table from 0. The result indexes both vScreen and qScreenLoc.
int s_firstViewport(const Screen_t& s, int slot)
{
    return s.vScreenIdx[slot - 1];
}

// A snapshot by value, so later moves of the viewport leave a stored transition start alone.
qScreen_t s_camera(const vScreen_t& v)
{
    qScreen_t q;
    q.X = v.X;
    q.Y = v.Y;
    q.Left = v.Left;
    q.Top = v.Top;
    q.Width = v.Width;
    q.Height = v.Height;
    q.ScreenTop = v.ScreenTop;
    q.ScreenLeft = v.ScreenLeft;
    return q;
}

// A hidden screen that has a canonical counterpart sets neither flag.
void s_collect(const Screen_t& s)
{
    if (s.Visible)
        s_collectVisible = true;
    else if (s.canonicalScreenIdx == 0)
        s_collectCanonical = true;
}

// Keeps a transition start inside section bounds b for a view of w by h.
void s_clampStart(qScreen_t& q, const SpeedlessLocation_t& b, double w, double h)
{
    // Width and Height of the bounds are their right and bottom edges, not sizes. With bounds from
    // 0 to 2000, w = 800 and X = -1500, the right edge 2300 is too far and X becomes -1200. The
    // right and bottom tests run last, so they win when the view is larger than the bounds.
    if (-q.X < b.X)
        q.X = -b.X;
    if (w - q.X > b.Width)
        q.X = -(b.Width - w);
    if (-q.Y < b.Y)
        q.Y = -b.Y;
    if (h - q.Y > b.Height)
        q.Y = -(b.Height - h);
}

void s_placeCameras(Screen_t& screen)
{
    if (!screen.vScreen(2).Visible)
        GetvScreenAverage(screen.vScreen(1));
    else
    {
        GetvScreen(screen.vScreen(1));
        GetvScreen(screen.vScreen(2));
    }
}

void s_classic(const SectionCamera_t& c, Screen_t& screen)
{
    const int v1 = s_firstViewport(screen, 1);
    if (screen.playerCount == 2 && screen.dynamicSplit != 5)
    {
        // The start camera must be where the shared view would stand under the old bounds, so
        // these stay in level[] until the start is clamped.
        level[c.section] = c.oldBounds;

        // nobody inside: viewport 1 unshifted (the old rule read viewport record 0)
        const bool someone =
            c.lastInside != 0 && (c.lastInside == screen.players[0] || c.lastInside == screen.players[1]);
        // A copy, because the layout and camera calls below work on these same viewports and the
        // view from before the change is needed afterwards.
        const vScreen_t copy =
            (someone && c.lastInside == screen.players[1]) ? screen.vScreen(2) : screen.vScreen(1);

        SoundPause[Sfx::ScreenSplit] = 10;
        DynamicScreen(screen, false);
        GetvScreenAverage(screen.vScreen(1));
        qScreen_t& start = qScreenLoc[v1];
        start = s_camera(screen.vScreen(1));

        if (someone)
        {
            // Left + X is the camera a full-width view would need to show the level where the half
            // view had it. The start moves a quarter screen towards that side, for example by 200
            // when screen.W is 800.
            if (int(copy.Width) == screen.W / 2)
                start.X += (copy.Left + copy.X > start.X) ? screen.W / 4 : -(screen.W / 4);
            if (int(copy.Height) == screen.H / 2)
                start.Y += (copy.Top + copy.Y > start.Y) ? screen.H / 4 : -(screen.H / 4);
        }

        const SpeedlessLocation_t& b = c.oldBounds;
        // The view is cut to the size of the bounds so that both clamps agree in a narrow section:
        // bounds from 0 to 600 on a screen 800 wide give w = 600 and X = 0.
        const double w = std::min(b.Width - b.X, double(screen.W));
        const double h = std::min(b.Height - b.Y, double(screen.H));
        s_clampStart(start, b, w, h);
        level[c.section] = c.newBounds;
    }
    else
        qScreenLoc[v1] = s_camera(screen.vScreen(1));

    s_collect(screen);
}

// A player who is not on this screen gets its first viewport.
int s_viewportOf(const Screen_t& screen, int player)
{
    for (int k = 0; k < screen.playerCount && k < 4; ++k)
    {
        if (screen.players[k] == player)
            return s_firstViewport(screen, k + 1);
    }
    return s_firstViewport(screen, 1);
}

void s_modernDynamic(const SectionCamera_t& c, Screen_t& screen)
{
    // Read before the layout is rebuilt, as the code below needs to know whether the split has
    // closed.
    const bool wasSplit = screen.vScreen(2).Visible;
    double dx = 0, dy = 0;
    const int p1 = screen.players[0], p2 = screen.players[1];
    // Records how far the moved player's view lies from the view of the player last inside. It
    // must be taken now, while both cameras are still those from before the change.
    if (c.moved != 0 && (c.moved == p1 || c.moved == p2))
    {
        const vScreen_t& a = vScreen[s_viewportOf(screen, c.moved)];
        const vScreen_t& b = vScreen[s_viewportOf(screen, p1 == c.lastInside ? p1 : p2)];
        dx = a.X - b.X;
        dy = a.Y - b.Y;
    }

    SoundPause[Sfx::ScreenSplit] = 10;
    SetupScreens(screen, false);
    DynamicScreen(screen, false);
    CenterScreens(screen);
    s_placeCameras(screen);
    SetupScreens(screen, false);
    DynamicScreen(screen, false);
    // The old bounds go in only after the second layout, so the split is decided under the bounds
    // in force on entry while the start cameras are placed under the old ones.
    level[c.section] = c.oldBounds;
    CenterScreens(screen);
    s_placeCameras(screen);

    const int v1 = s_firstViewport(screen, 1);
    qScreenLoc[v1] = s_camera(screen.vScreen(1));
    if (screen.vScreen(2).Visible)
        qScreenLoc[s_firstViewport(screen, 2)] = s_camera(screen.vScreen(2));

    // When the split has just closed, the start is nudged along the recorded offset. The condition
    // also guarantees that d2 is not zero.
    if ((dx != 0 || dy != 0) && wasSplit && !screen.vScreen(2).Visible)
    {
        // Each axis gets its share of the squared distance, and copysign restores the direction
        // lost by squaring. For dx = 300 and dy = 400 the shares are 0.36 and 0.64, so an 800 by
        // 600 view starts 72 and 96 further on.
        const double d2 = dx * dx + dy * dy;
        const double fx = std::copysign(dx * dx / d2, dx);
        const double fy = std::copysign(dy * dy / d2, dy);
        const vScreen_t& v = screen.vScreen(1);
        const double mx = std::min(v.Width * 0.25, 200.0);
        const double my = std::min(v.Height * 0.25, 150.0);
        qScreen_t& start = qScreenLoc[v1];
        start.X += fx * mx;
        start.Y += fy * my;
        s_clampStart(start, c.oldBounds, v.Width, v.Height);
    }

    level[c.section] = c.newBounds;
    s_collect(screen);
}

// Computes a player's camera under other bounds by lending them to level[]; the entry is put back
// before returning. The fixed 800 by 600 view makes two results comparable whatever the viewport's
// real size.
void s_playerScreen(int p, const SpeedlessLocation_t& bounds, int section, double& x, double& y)
{
    const SpeedlessLocation_t keep = level[section];
    level[section] = bounds;
    GetPlayerScreen(800, 600, p, x, y);
    level[section] = keep;
}

void s_modernOther(const SectionCamera_t& c, Screen_t& screen)
{
    // A running transition keeps its present start, so the movement goes on from there. Otherwise
    // the current cameras become the starts, and they must be stored before SetupScreens and
    // GetvScreenAuto change them.
    const bool running = screen.Visible ? qScreen : qScreen_canonical;
    for (int k = screen.active_begin(); k < screen.active_end(); ++k)
    {
        if (!running)
            qScreenLoc[s_firstViewport(screen, k + 1)] = s_camera(screen.vScreen(k + 1));
    }

    SetupScreens(screen, false);
    CenterScreens(screen);

    const SpeedlessLocation_t& nb = c.newBounds;
    for (int k = screen.active_begin(); k < screen.active_end(); ++k)
    {
        const int vi = s_firstViewport(screen, k + 1);
        vScreen_t& v = vScreen[vi];
        const int p = v.player;
        GetvScreenAuto(v);
        qScreen_t& start = qScreenLoc[vi];

        const bool effect9 = p >= 1 && p <= numPlayers && Player[p].Effect == 9;
        // No transition is needed when the start view has the new view's size and already lies
        // within the new bounds.
        bool skip = start.Width == v.Width && start.Height == v.Height && -start.X >= nb.X &&
                    v.Width - start.X <= nb.Width && -start.Y >= nb.Y && v.Height - start.Y <= nb.Height &&
                    !effect9;
        if (skip && c.positionX != -2 && p >= 1 && p <= numPlayers)
        {
            double nx, ny, ox, oy;
            // Even then the change must move the player's camera by no more than 32 on either
            // axis; comparing both bounds for the same player leaves out movement that has other
            // causes.
            s_playerScreen(p, nb, c.section, nx, ny);
            s_playerScreen(p, c.oldBounds, c.section, ox, oy);
            skip = std::fabs(nx - ox) <= 32 && std::fabs(ny - oy) <= 32;
        }

        if (skip)
        {
            // The small jump goes into the smoothing offsets instead of a transition, so this
            // viewport does not call s_collect.
            v.smoothX = v.X - start.X;
            v.smoothY = v.Y - start.Y;
            start = s_camera(v);
            continue;
        }

        s_collect(screen);
        if (effect9)
        {
            const SpeedlessLocation_t& ob = c.oldBounds;
            const double sl = -start.X, st = -start.Y;
            // Tells whether the start view touches the old bounds at all; if not, the transition
            // starts at the new camera and there is no distance to cover.
            const bool overlap =
                sl + start.Width >= ob.X && sl <= ob.Width && st + start.Height >= ob.Y && st <= ob.Height;
            const double ddx = v.X - start.X, ddy = v.Y - start.Y;
            const double dist = std::sqrt(ddx * ddx + ddy * ddy);
            if (!overlap)
                start = s_camera(v);
            else if (dist > 400)
            {
                // Shortens the way to 400: at a distance of 1000, f is 0.6, so the start moves 600
                // towards the new camera.
                const double f = (dist - 400) / dist;
                start.X += ddx * f;
                start.Y += ddy * f;
            }
        }
    }
}

} // namespace

ScreenInfo_t sceneScreenInfo(int index)
{
    ScreenInfo_t info;
    info.index = index;
    // An index out of range yields default values with just the index filled in.
    if (index < 0 || index >= c_screenCount)
        return info;
    const Screen_t& s = Screens[index];
    info.Type = s.Type;
    info.W = s.W;
    info.H = s.H;
    info.playerCount = s.playerCount < 4 ? s.playerCount : 4;
    for (int k = 0; k < info.playerCount; ++k)
        info.players[k] = s.players[k];
    info.firstViewport = s.vScreenIdx[0];
    info.viewportCount = s.active_end() - s.active_begin();
    info.hasCanonical = s.canonicalScreenIdx != 0;
    info.canonicalW = s.canonical_screen().W;
    return info;
}

ScreenInfo_t sceneScreenOfPlayer(int player)
{
    return sceneScreenInfo(ScreenIdxByPlayer(player));
}

// Appends to the list without clearing it. Each entry also tells whether its screen has no
// canonical counterpart.
void sceneThrumViewports(std::vector<ThrumView_t>& out)
{
    for (int i = 0; i < c_screenCount; ++i)
    {
        Screen_t& s = Screens[i];
        if (s.playerCount == 0)
            continue;

        const bool own = s.canonicalScreenIdx == 0;
        if (g_config.allow_multires)
        {
            for (int k = s.active_begin(); k < s.active_end(); ++k)
                out.push_back({s_firstViewport(s, k + 1), own});
            continue;
        }

        // kept: without multi-resolution only the first screen with players counts
        out.push_back({s_firstViewport(s, 1), own});
        if (!LevelEditor)
        {
            if (s.Type == ScreenTypes_TopBottom || s.Type == ScreenTypes_LeftRight)
                out.push_back({s_firstViewport(s, 2), own});
            else if (s.Type == ScreenTypes_Dynamic)
            {
                // The split has to be brought up to date before viewport 2's visibility is read.
                DynamicScreen(s, false);
                if (s.vScreen(2).Visible)
                    out.push_back({s_firstViewport(s, 2), own});
            }
        }
        break;
    }
}

int sceneActivationPlayer(int viewport)
{
    if (viewport < 1 || viewport > c_vScreenCount)
        return 0;
    const vScreen_t& v = vScreen[viewport];
    if (v.screen < c_screenCount)
    {
        const Screen_t& s = Screens[v.screen];
        // Several players sharing one view leave no single player to name, so the answer is 0, as
        // it is for an invalid viewport.
        if (s.playerCount > 1 && s.active_end() - s.active_begin() == 1)
            return 0;
    }
    return v.player;
}

void sceneSectionCamera(const SectionCamera_t& c)
{
    if (c.screen < 0 || c.screen >= c_screenCount || c.section < 0 || c.section > maxSections)
        return;
    Screen_t& screen = Screens[c.screen];

    if (!c.modern)
    {
        s_classic(c, screen);
        return;
    }

    // Without a player inside or moved there is nothing to pan from: the start equals the new
    // camera and no transition is collected.
    if (c.lastInside == 0 && c.moved == 0)
    {
        for (int k = screen.active_begin(); k < screen.active_end(); ++k)
        {
            const int vi = s_firstViewport(screen, k + 1);
            GetvScreenAuto(vScreen[vi]);
            qScreenLoc[vi] = s_camera(vScreen[vi]);
        }
        return;
    }

    if (screen.Type == ScreenTypes_Dynamic)
        s_modernDynamic(c, screen);
    else
        s_modernOther(c, screen);
}

void sceneSectionCamerasDone()
{
    // Combined with the old value so that a transition already running is not cancelled; the flags
    // are then cleared for the next change.
    qScreen = qScreen || s_collectVisible;
    qScreen_canonical = qScreen_canonical || s_collectCanonical;
    s_collectVisible = false;
    s_collectCanonical = false;
}
