/*
 * Divides each screen into viewports and places them on the render target. SetupScreens picks the
 * layout type and writes the rectangles, DynamicScreen then splits or joins a two-player view from
 * the players' positions, and CenterScreens fits the result to the section's size. That order
 * matters, since each step reads what the one before left in the shared viewport fields.
 * Update_qScreen stands apart: it moves one viewport gradually toward a target set by its caller.
 */
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/render_res.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A screen without players keeps its old type. The overrides at the end are separate ifs, so their
// order is their priority: with both GameMenu and LevelEditor set the result is Single.
void SetScreenType(Screen_t& screen)
{
    if (screen.playerCount == 0)
        return;

    const int oldType = screen.Type;

    if (screen.playerCount == 1)
        screen.Type = ScreenTypes_Single;
    else if (screen.playerCount == 2)
    {
        if (BattleMode)
            screen.Type = ScreenTypes_Dynamic;
        else if (screen.twoScreenMode == 1)
            screen.Type = ScreenTypes_LeftRight;
        else if (screen.twoScreenMode == 2)
            screen.Type = ScreenTypes_SharedScreen;
        else if (screen.twoScreenMode == 3)
            screen.Type = ScreenTypes_TopBottom;
        else
            screen.Type = ScreenTypes_Dynamic;
    }
    else if (g_config.fix_npc_camera_logic && (BattleMode || screen.fourScreenMode == 1))
        screen.Type = ScreenTypes_Quad;
    else
        screen.Type = ScreenTypes_SharedScreen;

    // the last override that holds wins
    if (g_ClonedPlayerMode)
        screen.Type = ScreenTypes_Average;
    if (SingleCoop > 0)
        screen.Type = ScreenTypes_SingleCoop;
    if (GameMenu)
        screen.Type = ScreenTypes_Average;
    if (GameOutro)
        screen.Type = ScreenTypes_Credits;
    if (LevelEditor)
        screen.Type = ScreenTypes_Single;

    // The render size is recomputed here only when l_screen enters or leaves Quad, which is why
    // the old type was saved first.
    if (&screen == l_screen && (oldType == ScreenTypes_Quad) != (screen.Type == ScreenTypes_Quad))
        UpdateInternalRes();
}

static void setRect(vScreen_t& v, double left, double top, double width, double height)
{
    v.Left = left;
    v.Top = top;
    v.Width = width;
    v.Height = height;
}

void SetupScreens(Screen_t& screen, bool reset)
{
    if (screen.playerCount == 0)
        return;

    SetScreenType(screen);

    vScreen_t& vs1 = screen.vScreen(1);
    vScreen_t& vs2 = screen.vScreen(2);
    const int W = screen.W, H = screen.H;

    switch (screen.Type)
    {
    case ScreenTypes_TopBottom:
        setRect(vs1, 0, 0, W, H / 2);
        setRect(vs2, 0, H / 2, W, H / 2);
        break;
    case ScreenTypes_LeftRight:
        setRect(vs1, 0, 0, W / 2, H);
        setRect(vs2, W / 2, 0, W / 2, H);
        break;
    case ScreenTypes_Dynamic:
        setRect(vs1, 0, 0, W, H);
        // Without a reset the second viewport keeps its visibility and rectangle, which
        // DynamicScreen needs to tell a running split from a new one. The first viewport already
        // fills the screen here, so DynamicScreen must run afterwards to halve it again.
        if (!reset)
            return;
        vs2.Visible = false;
        break;
    case ScreenTypes_SingleCoop:
        setRect(vs1, 0, 0, W, H);
        setRect(vs2, 0, 0, W, H);
        break;
    case ScreenTypes_Credits:
    {
        // The bars are 100 pixels, or a sixth of a height up to 600, rounded down to even: H = 500
        // gives 83, then 82, and a viewport 336 high.
        int t = 100;
        if (H <= 600)
        {
            t = H / 6;
            t -= t % 2;
        }
        setRect(vs1, 0, t, W, H - 2 * t);
        vs2.Visible = false;
        break;
    }
    case ScreenTypes_Quad:
        for (int j = 1; j <= 4; j++)
        {
            setRect(screen.vScreen(j), (j == 2 || j == 4) ? W / 2 : 0, (j == 3 || j == 4) ? H / 2 : 0, W / 2,
                    H / 2);
        }
        break;
    default:
        setRect(vs1, 0, 0, W, H);
        vs2.Visible = false;
        break;
    }

    if (reset)
    {
        for (int k = screen.active_begin(); k < screen.active_end(); k++)
        {
            vScreen_t& v = screen.vScreen(k + 1);
            v.smoothX = 0;
            v.smoothY = 0;
            v.smoothDelay = 0;
        }
    }
}

void SetupScreens(bool reset)
{
    for (int i = 0; i < c_screenCount; i++)
        SetupScreens(Screens[i], reset);
}

static double playerCameraY(const Player_t& p)
{
    return p.Effect == 6 ? p.Effect2 : p.Location.Y;
}

static void clearSmoothing(vScreen_t& v)
{
    v.smoothX = 0;
    v.smoothY = 0;
}

static void playSplitSound(bool mute)
{
    if (!mute)
        PlaySound(Sfx::ScreenSplit);
}

// The outcome is kept in dynamicSplit, and the sound plays when it changes to another split: 1 and
// 2 put the first player in the left or right half, 3 and 4 in the lower or upper half, 5 is the
// joined view, 6 means different sections. Side by side is tried before top and bottom.
void DynamicScreen(Screen_t& screen, bool mute)
{
    if (screen.playerCount == 0)
        return;

    vScreen_t& vs1 = screen.vScreen(1);
    vScreen_t& vs2 = screen.vScreen(2);
    const int W = screen.W, H = screen.H;

    GetvScreenAverage(vs1);

    if (!g_config.multiplayer_pause_controls)
    {
        for (int A = 1; A <= numPlayers; A++)
        {
            if (Player[A].Effect == 6)
                return;
        }
    }

    // the flying vehicle counts with height 0 here, whatever way the function ends
    struct VehicleHeights
    {
        // Runs on every return below this object, so a new early exit there needs no restore of
        // its own. The returns above come before the heights are changed.
        ~VehicleHeights()
        {
            for (int A = 1; A <= numPlayers; A++)
                if (Player[A].Mount == 2)
                    Player[A].Location.Height = 128;
        }
    } restoreHeights;
    for (int A = 1; A <= numPlayers; A++)
        if (Player[A].Mount == 2)
            Player[A].Location.Height = 0;

    const int P1 = screen.players[0];
    const int P2 = screen.playerCount > 1 ? screen.players[1] : screen.players[0];
    Player_t& p1 = Player[P1];
    Player_t& p2 = Player[P2];

    if (p1.Dead || p2.Dead)
    {
        if (vs2.Visible)
        {
            vs2.Visible = false;
            setRect(vs1, 0, 0, W, H);
            vs1.Visible = true;
            clearSmoothing(vs1);
            clearSmoothing(vs2);
        }
        return;
    }

    if (p1.Section != p2.Section)
    {
        setRect(vs1, 0, 0, W, H / 2);
        setRect(vs2, 0, H * 0.5, W, H / 2);
        clearSmoothing(vs1);
        clearSmoothing(vs2);
        GetvScreenAverage2(vs1);
        if (screen.dynamicSplit != 6)
            playSplitSound(mute);
        screen.dynamicSplit = 6;
        vs2.Visible = true;
        return;
    }

    const int s = (p1.Section >= 0 && p1.Section <= maxSections) ? p1.Section : 0;
    const SectionBounds_t b = sectionBounds(s);
    double w = W;
    if (g_config.allow_multires && NoTurnBack[s])
        w = screen.canonical_screen().W;
    const double h = H;
    // Without modern_section_change the tests for states 2 and 3 measure from the second
    // viewport's camera while it is showing; those for 1 and 4 use the first viewport either way.
    vScreen_t& ref = g_config.modern_section_change ? vs1 : (vs2.Visible ? vs2 : vs1);

    const double y1 = playerCameraY(p1);
    const double y2 = playerCameraY(p2);

    int state = 0;

    if (b.right - b.left > w)
    {
        // Three quarters of the width is the centre of the right half. For w = 800 the right
        // player's centre must reach 600 in the view, and the left player's must be more than 600
        // from the section's right edge.
        const double d = 0.75 * w;
        if (p2.Location.X + vs1.X >= d - p2.Location.Width / 2 &&
            p1.Location.X < b.right - d - p1.Location.Width / 2)
        {
            setRect(vs1, 0, 0, W / 2, h);
            setRect(vs2, W * 0.5, 0, W / 2, h);
            state = 1;
        }
        else if (p1.Location.X + ref.X >= d - p1.Location.Width / 2 &&
                 p2.Location.X < b.right - d - p2.Location.Width / 2)
        {
            setRect(vs1, W * 0.5, 0, W / 2, h);
            setRect(vs2, 0, 0, W / 2, h);
            state = 2;
        }

        if (state != 0)
        {
            GetvScreenAverage2(vs1);
            if (screen.dynamicSplit != state)
                playSplitSound(mute);
            // the split viewports start from the shared view
            const Player_t* players[2] = {&p1, &p2};
            const double ys[2] = {y1, y2};
            vScreen_t* views[2] = {&vs1, &vs2};
            for (int k = 0; k < 2; k++)
            {
                views[k]->smoothDelay = 200;
                views[k]->smoothX = 0;
                // H * 0.5 - vs1.Y is the level position of the shared view's centre, so this is
                // the way from the player's feet to it: H = 600, vs1.Y = -1000 and feet at 1200
                // give 1300 - 1200 = 100.
                views[k]->smoothY = (H * 0.5 - vs1.Y) - ys[k] - players[k]->Location.Height;
            }
            screen.dynamicSplit = state;
            vs2.Visible = true;
        }
    }

    if (state == 0 && b.bottom - b.top > h)
    {
        // The same test with the players' feet: for h = 600 the lower player's feet must be at 450
        // or further down in the view, and that player gets the lower half.
        const double d = 0.75 * h;
        if (y1 + ref.Y >= d - p1.Location.Height && y2 < b.bottom - d - p2.Location.Height)
        {
            setRect(vs1, 0, h * 0.5, W, H / 2);
            setRect(vs2, 0, 0, W, H / 2);
            state = 3;
        }
        else if (y2 + vs1.Y >= d - p2.Location.Height && y1 < b.bottom - d - p1.Location.Height)
        {
            setRect(vs1, 0, 0, W, H / 2);
            setRect(vs2, 0, h * 0.5, W, H / 2);
            state = 4;
        }

        if (state != 0)
        {
            GetvScreenAverage2(vs1);
            if (screen.dynamicSplit != state)
                playSplitSound(mute);
            const Player_t* players[2] = {&p1, &p2};
            vScreen_t* views[2] = {&vs1, &vs2};
            for (int k = 0; k < 2; k++)
            {
                views[k]->smoothDelay = 200;
                views[k]->smoothY = 0;
                views[k]->smoothX =
                    (w * 0.5 - vs1.X) - players[k]->Location.X - players[k]->Location.Width * 0.5;
            }
            screen.dynamicSplit = state;
            vs2.Visible = true;
        }
    }

    if (state == 0)
    {
        if (vs2.Visible)
        {
            if (screen.dynamicSplit != 5)
                playSplitSound(mute);
            vs2.Visible = false;
            setRect(vs1, 0, 0, W, H);
            clearSmoothing(vs1);
            clearSmoothing(vs2);
        }
        screen.dynamicSplit = 5;
    }

    // Limits the start offset to a quarter of the viewport, so a half 400 wide allows 100 either
    // way.
    for (vScreen_t* v : {&vs1, &vs2})
    {
        v->smoothY = std::clamp(v->smoothY, -v->Height * 0.25, v->Height * 0.25);
        v->smoothX = std::clamp(v->smoothX, -v->Width * 0.25, v->Width * 0.25);
    }
}

void DynamicScreens()
{
    for (int i = 0; i < c_screenCount; i++)
    {
        Screen_t& s = Screens[i];
        if (s.Type == ScreenTypes_Dynamic)
            DynamicScreen(s, !s.Visible);
    }
}

// Shrinks a viewport's extent toward the screen's centre line.
static void shrinkAxis(double& pos, double& size, double minSize, double maxSize, int screenSize)
{
    double target = size;
    if (size < minSize)
        target = minSize;
    else if (size > maxSize)
        target = maxSize;

    if (target == size)
        return;

    // Both sides give way in proportion to their distance from the centre line. A full view of 800
    // cut to 640 moves by 160 * -400 / -800 = 80 and stays centred; a left half of 400 cut to 320
    // moves by 80 and still touches the line; a right half stays put.
    const int half = screenSize / 2;
    const int a = static_cast<int>(pos - half);
    const int c = static_cast<int>(half - (pos + size));
    if (a + c != 0)
        pos += static_cast<int>(size - target) * a / (a + c);
    size = target;
}

// ScreenLeft and ScreenTop restart from the layout, but Width and Height are changed in place. The
// rectangles must be laid out again before each call: otherwise the size already fits, shrinkAxis
// returns early and the centring is lost.
void CenterScreens(Screen_t& screen)
{
    if (screen.playerCount == 0)
        return;

    const Screen_t& K = screen.canonical_screen();
    const Screen_t& V = screen.visible_screen();

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int P1 = screen.players[0];
    const int P2 = screen.playerCount > 1 ? screen.players[1] : P1;
    GetPlayerScreen(K.W, K.H, P1, x1, y1);
    GetPlayerScreen(K.W, K.H, P2, x2, y2);
    const double dx = std::abs(static_cast<int>(x1 - x2));
    const double dy = std::abs(static_cast<int>(y1 - y2));

    for (int j = 1; j <= 4; j++)
    {
        vScreen_t& v = screen.vScreen(j);
        v.ScreenLeft = v.Left;
        v.ScreenTop = v.Top;

        if ((LevelSelect && !GameMenu) || LevelEditor || WorldEditor)
            continue;

        const Player_t& p = Player[v.player];
        const int s = (p.Section >= 0 && p.Section <= maxSections) ? p.Section : 0;
        const SectionBounds_t b = sectionBounds(s);

        double maxW = b.right - b.left;
        double maxH = b.bottom - b.top;
        double minW = 0, minH = 0;

        if (g_config.allow_multires)
        {
            if (NoTurnBack[s])
            {
                maxW = std::min(maxW, static_cast<double>(K.W));
                if (screen.Visible && screen.Type == ScreenTypes_Dynamic && screen.vScreen(2).Visible)
                    maxW = std::min(maxW, static_cast<double>(K.W / 2));
            }
            else if (!screen.Visible)
            {
                // A lower limit lets the viewports of a screen that is not Visible grow. With a
                // Dynamic screen 800 wide, a visible one of 1280 and players 500 apart, minW goes
                // 800, 640, 500, and a half of 400 widens to 500 if the section allows it.
                minW = screen.W;
                minH = screen.H;
                const bool dyn = screen.Type == ScreenTypes_Dynamic;
                minW = std::min(minW, static_cast<double>(dyn ? V.W / 2 : V.W));
                minH = std::min(minH, static_cast<double>(dyn ? V.H / 2 : V.H));
                // Positions in different sections cannot be compared, so state 6 leaves the
                // players' distance out.
                if (dyn && screen.dynamicSplit != 6)
                {
                    minW = std::min(minW, dx);
                    minH = std::min(minH, dy);
                }
                minW = std::min(minW, maxW);
                minH = std::min(minH, maxH);
            }
        }

        shrinkAxis(v.ScreenLeft, v.Width, minW, maxW, screen.W);
        shrinkAxis(v.ScreenTop, v.Height, minH, maxH, screen.H);
    }
}

void CenterScreens()
{
    for (int i = 0; i < c_screenCount; i++)
        CenterScreens(Screens[i]);
}

// Moves `q` toward `v` by at most |v - q| / rate.
static void approach(double& q, double v, double rate)
{
    const double step = std::abs(v - q) / rate;
    if (q < v)
        q = std::min(q + step, v);
    else if (q > v)
        q = std::max(q - step, v);
}

// The target is read from vScreen and then overwritten with the position reached, so the caller
// must set it again before each step. The progress itself lives in qScreenLoc.
bool Update_qScreen(int index, double cameraRate, double resizeRate)
{
    const bool modern = g_config.modern_section_change;
    if (index == 2 && !modern)
        return false;

    vScreen_t& v = vScreen[index];
    qScreen_t& q = qScreenLoc[index];

    double sx = std::abs(v.X - q.X) / cameraRate;
    double sy = std::abs(v.Y - q.Y) / cameraRate;
    if (modern)
    {
        // X - Width is the right edge with its sign turned, and the edge that travels less counts.
        // A viewport that only widens to the left gives sx = 0 and is timed by the resize alone.
        sx = std::min(sx, std::abs((v.X - v.Width) - q.X + q.Width) / cameraRate);
        sy = std::min(sy, std::abs((v.Y - v.Height) - q.Y + q.Height) / cameraRate);
    }

    const double rx = modern ? std::abs(v.Width - q.Width) / resizeRate : 0;
    const double ry = modern ? std::abs(v.Height - q.Height) / resizeRate : 0;
    double ex = std::max(rx, sx);
    double ey = std::max(ry, sy);

    bool going = true;
    // Fewer than 2.5 steps left ends the glide, which is under 5 pixels at a rate of 2. The step
    // below is still made, and q is not snapped to the target.
    if (ex < 2.5 && ey < 2.5)
        going = false;
    if (!modern && ex < 3.5 && ey < 3.5)
        going = false;

    ex = std::max(ex, 1.0);
    ey = std::max(ey, 1.0);

    // One step count per axis makes its fields arrive together: 100 to travel at a rate of 2 gives
    // ex = 50, so X moves by 2 and a width that is 40 off moves by 0.8.
    approach(q.X, v.X, ex);
    approach(q.Width, v.Width, ex);
    approach(q.ScreenLeft, v.ScreenLeft, ex);
    approach(q.Y, v.Y, ey);
    approach(q.Height, v.Height, ey);
    approach(q.ScreenTop, v.ScreenTop, ey);

    v.X = q.X;
    v.Y = q.Y;
    if (modern)
    {
        // The size is rounded down to even, 401.7 becoming 400, while q keeps its fraction for the
        // next step.
        v.Width = 2 * std::floor(q.Width / 2);
        v.Height = 2 * std::floor(q.Height / 2);
        v.ScreenLeft = std::floor(q.ScreenLeft);
        v.ScreenTop = std::floor(q.ScreenTop);
    }

    return going;
}
