/*
 * Works out where a viewport looks. Its X and Y hold the negated world position of its top-left
 * corner, so adding them to a world position gives a place on screen. GetvScreenAuto picks a
 * camera by screen type; the camera aims at one player or at several and clamps to the section.
 * Smooth offsets, pans and the look lock live in the viewport and advance as a camera runs, so an
 * extra call moves them an extra step. SharedScreenAvoidJump_Pre belongs before a change of
 * players and SharedScreenAvoidJump_Post after it. DrawSmallScreenCam shows the look state that
 * ProcessSmallScreenCam left.
 */
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/scene_hooks.h"

#include "config/config.h"
#include "core/picture.h"
#include "core/render.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "main/game_info/game_info.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SceneLogicHooks_t g_sceneHooks;

SectionBounds_t sectionBounds(int section)
{
    // A bad index falls back to section 0, so callers get usable bounds without checking.
    if (section < 0 || section > maxSections)
        section = 0;
    const SpeedlessLocation_t& l = level[section];
    return {l.X, l.Y, l.Width, l.Height};
}

static int playerSection(const Player_t& p)
{
    return (p.Section >= 0 && p.Section <= maxSections) ? p.Section : 0;
}

static double cameraY(const Player_t& p)
{
    return p.Effect == 6 ? p.Effect2 : p.Location.Y;
}

// The flying vehicle counts with height 0 while a camera is computed and is
// given its height of 128 afterwards.
class VehicleHeightGuard
{
    Player_t* m_p;

public:
    // The mount is tested once, here; with another mount the pointer stays null and the destructor
    // leaves the height alone.
    explicit VehicleHeightGuard(Player_t& p) : m_p(p.Mount == 2 ? &p : nullptr)
    {
        if (m_p)
            m_p->Location.Height = 0;
    }
    ~VehicleHeightGuard()
    {
        if (m_p)
            m_p->Location.Height = 128;
    }
};

// Moves the view back inside the section. The right and bottom tests come last and win when the
// view is larger than the section: with a section from 0 to 600, a view 800 wide and X = 0, X
// becomes 200 and the gap lies on the left. The averaging cameras pass a size already cut to the
// section, which leaves no such gap.
static void clampToSection(vScreen_t& vs, int section, double w, double h)
{
    const SectionBounds_t b = sectionBounds(section);
    if (-vs.X < b.left)
        vs.X = -b.left;
    if (w - vs.X > b.right)
        vs.X = -(b.right - w);
    if (-vs.Y < b.top)
        vs.Y = -b.top;
    if (h - vs.Y > b.bottom)
        vs.Y = -(b.bottom - h);
}

static Screen_t& owningScreen(const vScreen_t& vs)
{
    return Screens[vs.screen];
}

void GetvScreenAuto(vScreen_t& vs)
{
    const Screen_t& s = owningScreen(vs);
    // A dynamic screen shares one averaged view while its second viewport is hidden; once that is
    // visible, each viewport follows its own player.
    if (s.Type == ScreenTypes_SharedScreen)
        GetvScreenAverage3(vs);
    else if (s.Type == ScreenTypes_Average || (s.Type == ScreenTypes_Dynamic && !s.vScreen(2).Visible))
        GetvScreenAverage(vs);
    else if (s.Type == ScreenTypes_Credits)
        GetvScreenCredits(vs);
    else
        GetvScreen(vs);
}

void GetvScreen(vScreen_t& vs)
{
    Player_t& p = Player[vs.player];
    VehicleHeightGuard guard(p);

    // Puts the player's middle at the view's middle and the feet at half height. With Width 800
    // and a player 24 wide at 1000, X is 400 - 1000 - 12 = -612, so the centre at 1012 lands on
    // 400.
    vs.X = vs.Width * 0.5 - p.Location.X - p.Location.Width * 0.5;
    vs.Y = vs.Height * 0.5 - cameraY(p) - p.Location.Height;

    // Must precede the clamp, or the pan could show space outside the section.
    ProcessSmallScreenCam(vs);

    vs.X -= vs.smoothX;
    vs.Y -= vs.smoothY;

    clampToSection(vs, playerSection(p), vs.Width, vs.Height);

    // The offset holds still until the delay has run out, then shrinks with each call.
    if (vs.smoothDelay > 0)
        vs.smoothDelay--;
    else
    {
        // kept: a positive offset loses 1, then a negative one gains 1, so a
        // fraction below 1 swings once and stays
        if (vs.smoothX > 0)
            vs.smoothX -= 1;
        if (vs.smoothX < 0)
            vs.smoothX += 1;
        if (vs.smoothY > 0)
            vs.smoothY -= 1;
        if (vs.smoothY < 0)
            vs.smoothY += 1;
    }
}

void GetvScreenAverage(vScreen_t& vs, bool menuLimits)
{
    // Kept for two uses: staying put when no player counts, and limiting the menu's scroll per
    // call.
    const double oldX = vs.X;
    const double oldY = vs.Y;
    vs.X = 0;
    vs.Y = 0;

    int n = 0;
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        if (p.Dead || (!g_config.multiplayer_pause_controls && p.Effect == 6))
            continue;
        vs.X += -p.Location.X - 0.5 * p.Location.Width;
        vs.Y -= cameraY(p);
        if (p.Mount != 2)
            vs.Y -= p.Location.Height;
        n++;
    }

    // Avoids dividing by zero. In play the last view stays; in the menu the left edge of section 0
    // stands in as a single target.
    if (n == 0)
    {
        if (!GameMenu)
        {
            vs.X = oldX;
            vs.Y = oldY;
            return;
        }
        vs.X = -level[0].X;
        n = 1;
    }

    const int s = playerSection(Player[1]);
    const SectionBounds_t b = sectionBounds(s);
    const Screen_t& screen = owningScreen(vs);
    // A section smaller than the screen is centred on and clamped by its own size.
    const double a = std::min(b.right - b.left, static_cast<double>(screen.W));
    const double c = std::min(b.bottom - b.top, static_cast<double>(screen.H));
    vs.X = vs.X / n + a * 0.5;
    vs.Y = vs.Y / n + c * 0.5;
    clampToSection(vs, s, a, c);

    if (GameMenu && menuLimits)
    {
        // the menu's intro scrolls right slowly and left only back into view
        if (vs.X > oldX)
            vs.X = (level[0].X >= -vs.X) ? oldX + 20 : oldX;
        else if (vs.X <= oldX - 10)
            vs.X = oldX - 10;
        vs.Y = -(b.bottom - vs.Height);
    }
}

// Unlike GetvScreenAverage this neither clamps nor skips players with Effect 6, and with nobody
// alive it leaves the view at 0, 0 instead of the former place.
void GetvScreenAverage2(vScreen_t& vs)
{
    vs.X = 0;
    vs.Y = 0;

    int n = 0;
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        if (p.Dead)
            continue;
        vs.X += -p.Location.X - 0.5 * p.Location.Width;
        vs.Y -= p.Location.Y + (p.Mount != 2 ? p.Location.Height : 0.0);
        n++;
    }

    if (n == 0)
        return;

    const SectionBounds_t b = sectionBounds(playerSection(Player[1]));
    const Screen_t& screen = owningScreen(vs);
    vs.X = vs.X / n + std::min(b.right - b.left, static_cast<double>(screen.W)) * 0.5;
    vs.Y = vs.Y / n + std::min(b.bottom - b.top, static_cast<double>(screen.H)) * 0.5;
}

void GetvScreenAverage3(vScreen_t& vs)
{
    Screen_t& screen = owningScreen(vs);
    const double oldX = vs.X;
    const double oldY = vs.Y;
    vs.Y = 0;

    int s = playerSection(Player[1]);
    bool first = true;
    double minL = 0, maxR = 0, minB = 0, maxB = 0, sumW = 0;
    int n = 0, m = 0;

    // The list is read up to four entries even if playerCount is larger.
    for (int k = 0; k < screen.playerCount && k < 4; k++)
    {
        const int A = screen.players[k];
        const Player_t& p = Player[A];
        if (p.Dead)
            continue;

        const double l = p.Location.X;
        const double r = p.Location.X + p.Location.Width;
        const double bottom = cameraY(p) + p.Location.Height;
        if (first)
        {
            // The first living player in the screen's list decides the section, not player 1.
            s = playerSection(p);
            minL = l;
            maxR = r;
            minB = maxB = bottom;
            first = false;
        }
        else
        {
            minL = std::min(minL, l);
            maxR = std::max(maxR, r);
            minB = std::min(minB, bottom);
            maxB = std::max(maxB, bottom);
        }

        vs.Y -= bottom;
        n++;

        // Without the hook nobody counts as waiting. Waiting players still widen the view and
        // weigh in Yc; they are left out of the average that limits it.
        const bool waiting = g_sceneHooks.playerWaitingInWarp && g_sceneHooks.playerWaitingInWarp(A);
        if (!waiting)
        {
            m++;
            sumW += bottom;
        }
    }

    if (n == 0)
    {
        vs.X = oldX;
        vs.Y = oldY;
        return;
    }

    // the highest player counts twice
    double Yc = (vs.Y - minB) / (n + 1);
    // never more than 100 pixels above the players that are not in a warp
    if (m > 0)
        Yc = std::min(Yc, -(sumW / m) + 100);

    // Yc is now the negated height to centre on. Feet at 0 and 900 give (-900 - 0) / 3 = -300; the
    // average of 450 less 100 limits it to -350, so the view centres on 350.
    const SectionBounds_t b = sectionBounds(s);
    double w = screen.W;
    double h = screen.H;

    if (g_config.allow_multires && !screen.Visible)
    {
        const int W = screen.W, H = screen.H;
        // Grows the view to keep a quarter screen beyond the outermost players. With W = 800 and
        // players spanning 1000 to 2000, it runs from 800 to 2200 and asks for 1400 pixels, cut to
        // the visible screen's width.
        const double left = std::max(b.left, minL - W / 4);
        const double right = std::min(b.right, maxR + W / 4);
        // The range also takes in the ordinary view around Yc, so it does not shrink to a tight
        // fit when the players stand together.
        const double top = std::max(b.top, std::min(minB - H / 4, -Yc - H / 2));
        const double bottom = std::min(b.bottom, std::max(H / 2 - Yc, maxB + H / 4));
        w = std::min(std::max(w, right - left), static_cast<double>(screen.visible_screen().W));
        h = std::max(h, bottom - top);
        vs.Width = w;
        vs.Height = h;
        // When the range is taller than the screen, its middle replaces Yc so that both ends fit.
        if (h > screen.H)
            Yc = -(top + bottom) * 0.5;
    }

    if (g_config.allow_multires && NoTurnBack[s])
        w = std::min(w, static_cast<double>(screen.canonical_screen().W));

    const double uw = std::min(w, b.right - b.left);
    const double uh = std::min(h, b.bottom - b.top);
    // Horizontally the middle between the outermost players counts, not their average, so a crowd
    // on one side does not pull the view.
    vs.X = -(minL + maxR) * 0.5 + uw * 0.5;
    vs.Y = uh * 0.5 + Yc;
    clampToSection(vs, s, uw, uh);

    if (vs.smoothX != 0 || vs.smoothY != 0 || vs.smoothDelay != 0)
    {
        // The offset was measured between clamped positions, so it is taken from the clamped
        // position and the result is clamped again.
        vs.X -= vs.smoothX;
        vs.Y -= vs.smoothY;

        if (vs.smoothDelay > 0)
            vs.smoothDelay--;
        else
        {
            // Steps by 2 and snaps to zero within that distance, so it cannot swing past: 5, 3, 1,
            // 0.
            auto toward = [](double& v)
            {
                if (v > 2)
                    v -= 2;
                else if (v < -2)
                    v += 2;
                else
                    v = 0;
            };
            toward(vs.smoothX);
            toward(vs.smoothY);
        }

        clampToSection(vs, s, uw, uh);
    }
}

void GetvScreenCredits(vScreen_t& vs)
{
    vs.X = 0;
    vs.Y = 0;

    // When no player may act in the credits, dead ones count too, so the view still has something
    // to follow.
    const bool noActivePlayers = !g_gameInfo.outroEnableActivity || g_gameInfo.outroMaxPlayersCount <= 0;

    int n = 0;
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        if ((p.Dead && !noActivePlayers) || p.Effect == 6)
            continue;
        vs.X += -p.Location.X - 0.5 * p.Location.Width;
        vs.Y -= p.Location.Y + (p.Mount != 2 ? p.Location.Height : 0.0);
        n++;
    }

    if (n == 0)
        return;

    const int s = playerSection(Player[1]);
    const SectionBounds_t b = sectionBounds(s);
    const double d = std::min(vs.Width, b.right - b.left);
    const double h = std::min(vs.Height, b.bottom - b.top);
    vs.X = vs.X / n + d * 0.5;
    vs.Y = vs.Y / n + h * 0.5;
    clampToSection(vs, s, d, h);
}

// Answers where a view of w by h would look for player A without touching a viewport, so pans and
// smoothing neither affect it nor advance.
void GetPlayerScreen(double w, double h, int A, double& x, double& y)
{
    const Player_t& p = Player[A];
    const double height = p.Mount == 2 ? 0.0 : p.Location.Height;
    x = w * 0.5 - p.Location.X - p.Location.Width * 0.5;
    y = h * 0.5 - p.Location.Y - height;

    // here the left and top edges win over the right and bottom ones
    const SectionBounds_t b = sectionBounds(playerSection(p));
    if (-x < b.left)
        x = -b.left;
    else if (w - x > b.right)
        x = -(b.right - w);
    if (-y < b.top)
        y = -b.top;
    else if (h - y > b.bottom)
        y = -(b.bottom - h);
}

// Runs `f` on the screen and, while it is a shared screen, on its canonical one.
template <class F> static void forSharedScreens(Screen_t& screen, F f)
{
    // A canonical index of 0 ends the walk, so entry 0 is not reached through it. The links must
    // not form a loop of shared screens.
    Screen_t* s = &screen;
    while (s && s->Type == ScreenTypes_SharedScreen)
    {
        f(*s);
        s = s->canonicalScreenIdx ? &Screens[s->canonicalScreenIdx] : nullptr;
    }
}

// Brings the views up to date with the present players, giving SharedScreenAvoidJump_Post its
// starting point.
void SharedScreenAvoidJump_Pre(Screen_t& screen)
{
    forSharedScreens(screen, [](Screen_t& s) { GetvScreenAverage3(s.vScreen(1)); });
}

// Hides a jump by storing it as an offset. If the view was at -1000 and the new target is -1300,
// smoothX becomes -300, and the next camera call yields -1300 + 300 = -1000 again. After the delay
// the offset shrinks by 2 per call and is gone after 150.
void SharedScreenAvoidJump_Post(Screen_t& screen, int delay)
{
    forSharedScreens(screen,
                     [delay](Screen_t& s)
                     {
                         vScreen_t& vs = s.vScreen(1);
                         const double oldX = vs.X;
                         const double oldY = vs.Y;
                         // Cleared first, so that the camera returns the bare target and not one
                         // shifted by an earlier slide.
                         vs.smoothX = 0;
                         vs.smoothY = 0;
                         GetvScreenAverage3(vs);
                         vs.smoothX = vs.X - oldX;
                         vs.smoothY = vs.Y - oldY;
                         vs.smoothDelay = delay;
                         // The old place is put back because the slide starts with the next camera
                         // call.
                         vs.X = oldX;
                         vs.Y = oldY;
                     });
}

void SharedScreenResetTemp(Screen_t& screen)
{
    forSharedScreens(screen,
                     [](Screen_t& s)
                     {
                         vScreen_t& vs = s.vScreen(1);
                         vs.smoothX = 0;
                         vs.smoothY = 0;
                         vs.smoothDelay = 0;
                     });
}

static int gamePaused()
{
    return g_sceneHooks.gamePaused ? g_sceneHooks.gamePaused() : 0;
}

// The pan weight of a dynamic screen: it fades in as its two cameras separate.
static double panWeight(const vScreen_t& vs)
{
    const Screen_t& S = owningScreen(vs);
    const Screen_t& K = S.canonical_screen();
    if (S.Type != ScreenTypes_Dynamic || (S.W >= K.W && S.H >= K.H))
        return 1.0;

    const vScreen_t& v1 = S.vScreen(1);
    const vScreen_t& v2 = S.vScreen(2);
    // For a screen of 400 by 600, d is 500: cameras 500 apart in total weigh 0, 750 apart 0.5, and
    // 1000 or more 1. The pan thus does not jump in when the views split.
    const int d = (S.H + S.W) / 2;
    if (d == 0)
        return 1.0;
    const double a = (std::abs(v1.X - v2.X) + std::abs(v1.Y - v2.Y) - d) / d;
    return std::clamp(a, 0.0, 1.0);
}

// Player states in which a locked look still follows the keys: while it is
// being crushed or pressed by moving ground.
static bool lookOverride(const Player_t& p)
{
    return p.Pinched.Side1 != 0 || p.Pinched.Side2 != 0 || p.Pinched.Side3 != 0 || p.Pinched.Side4 != 0 ||
           p.Pinched.Moving != 0;
}

static bool lookExempt(const Player_t& p)
{
    // climbing, and being held in a mount's mouth
    return p.ClimbNPC != 0 || p.ClimbBGO != 0 || p.MouthPlayer != 0;
}

void ProcessSmallScreenCam(vScreen_t& vs)
{
    const Screen_t& S = owningScreen(vs);
    const Screen_t& K = S.canonical_screen();
    Player_t& p = Player[vs.player];

    const double a = panWeight(vs);

    if (!g_config.small_screen_cam)
        return;

    if (S.W < K.W && !NoTurnBack[playerSection(p)])
    {
        // With a view 800 wide, a player 24 wide and a canonical width of 1280, the limits are
        // 704, 480 and 360, so lim is 360. A very narrow view can make it negative, hence the
        // absolute values in the clamp below, which needs ordered bounds.
        int lim = std::min(360, static_cast<int>(vs.Width - 4 * p.Location.Width));
        lim = std::min(lim, K.W - S.W);

        const double runSpeed = Physics.RunSpeedLimit != 0 ? Physics.RunSpeedLimit : 6.0;
        // The pan is full at two thirds of the run speed: with lim 360 and a limit of 6, speed 3
        // gives 270 and speed 4 gives 360.
        int target = static_cast<int>(lim * p.Location.SpeedX * 1.5 / runSpeed);
        target = std::clamp(target, -std::abs(lim), std::abs(lim));

        int step;
        if (LevelMacro == 0 && !ForcedControls)
        {
            target -= target % 2;
            // A pan on the wrong side returns by 3, one growing outward moves by 2 and one easing
            // back moves by 1.
            if (vs.panX != 0 && ((target > 0) != (vs.panX > 0)) && target != 0)
                step = 3;
            else
                step = ((vs.panX > 0) == (vs.panX < target)) ? 2 : 1;
        }
        else
        {
            // While a macro or forced controls run, the pan eases back to the centre.
            target = 0;
            step = ((vs.panX > 0) == (vs.panX < target)) ? 2 : 1;
        }

        if (!gamePaused() && !qScreen && p.Effect == 0)
        {
            if (vs.panX < target)
                vs.panX = static_cast<int16_t>(std::min(vs.panX + step, target));
            else if (vs.panX > target)
                vs.panX = static_cast<int16_t>(std::max(vs.panX - step, target));
        }

        // Half the pan reaches the view, so 360 shows 180 pixels more ahead of the player.
        vs.X -= static_cast<int>(vs.panX * a * 0.5);
    }

    if (S.H < K.H)
    {
        const int diff = K.H - S.H;
        // Both forms meet at 150: a difference of 100 gives 150, and from 150 on it stays 200.
        // lookRange repeats this formula, so change them together.
        const int range = diff >= 150 ? 200 : K.H + 50 - S.H;
        const bool up = p.Controls.Up;
        const bool down = p.Controls.Down;

        int target = 0;
        bool fromKeys = false;
        if (vs.lookLock == 0)
        {
            if (down && !up)
                target = -range;
            else if (up && !down)
                target = range;
            fromKeys = target != 0;
        }
        else
        {
            // A locked look keeps its side without a key held; the exceptions below let a single
            // held direction replace it.
            target = vs.lookLock;
            fromKeys = true;
            if (lookOverride(p) && !lookExempt(p) && (up != down))
                target = down ? -range : range;
        }

        // Within 49 of the centre the pan has no visible effect, so flipping its sign skips that
        // stretch unseen: 40 becomes -40 and saves 20 steps of 4.
        if (fromKeys && target != 0 && ((target > 0) != (vs.panY > 0)) && vs.panY > -50 && vs.panY < 50)
            vs.panY = static_cast<int16_t>(-vs.panY);

        if (!qScreen && !ForcedControls && LevelMacro == 0 && !gamePaused() && p.Effect == 0)
        {
            if (vs.panY < target)
                vs.panY = static_cast<int16_t>(std::min(vs.panY + 4, target));
            else if (vs.panY > target)
                vs.panY = static_cast<int16_t>(std::max(vs.panY - 4, target));

            const bool upBefore = (vs.lookKeys & 2) != 0;
            const bool downBefore = (vs.lookKeys & 1) != 0;
            if (vs.lookLock == 0)
            {
                // Locking takes a new press near the end of the range, not a held key. With range
                // 200 the pan must be at 161 or beyond on either side, so release the key and
                // press again before it drifts back.
                if (vs.panY < 40 - range && !downBefore && down)
                {
                    vs.lookLock = static_cast<int16_t>(-range);
                    PlaySoundSpatial(Sfx::ScreenSplit, p.Location);
                }
                else if (vs.panY >= range - 39 && !upBefore && up)
                {
                    vs.lookLock = static_cast<int16_t>(range);
                    PlaySoundSpatial(Sfx::ScreenSplit, p.Location);
                }
            }
            else if (vs.panY > -60 && vs.panY < 60)
            {
                // A locked target lies at the far end, so the pan gets this near the centre after
                // the opposite key has replaced that target.
                vs.lookLock = 0;
                PlaySoundSpatial(Sfx::ScreenSplit, p.Location);
            }
        }

        // Recorded even while paused, so a key already held when play resumes is not taken for a
        // new press.
        vs.lookKeys = static_cast<uint8_t>((up ? 2 : 0) | (down ? 1 : 0));

        int v = 0;
        if (std::abs(vs.panY) > 49)
            v = (vs.panY > 0 ? vs.panY - 50 : vs.panY + 50) / 2;
        // At rest the view sits m pixels higher, and this lift fades as v grows. With diff 100,
        // rest gives 32; a full look up has panY 150, v = 50 and 32 * 0 / 100 + 50 = 50, half the
        // missing height. A full look down gives -50.
        const int m = diff < 64 ? diff / 2 : 32;
        if (diff != 0)
            vs.Y += static_cast<int>((m * (diff - 2 * std::abs(v)) / diff + v) * a);
    }
}

void ResetCameraPanning()
{
    // Resets pans and look state but not the smooth offsets, so a running slide goes on.
    for (int i = 0; i <= 1; i++)
    {
        vScreen[i].panX = 0;
        vScreen[i].panY = 0;
        vScreen[i].lookLock = 0;
        vScreen[i].lookKeys = 0;
    }
}

// The look range of a screen lower than its canonical one.
static int lookRange(const Screen_t& S, const Screen_t& K)
{
    const int diff = K.H - S.H;
    return diff >= 150 ? 200 : K.H + 50 - S.H;
}

// Treats a null and an unloaded picture alike, so callers need one test before drawing.
static StdPicture* loadedPicture(StdPicture* p)
{
    return (p && p->inited) ? p : nullptr;
}

void DrawSmallScreenCam(vScreen_t& vs)
{
    if (!g_render)
        return;

    const Screen_t& S = owningScreen(vs);
    const Screen_t& K = S.canonical_screen();

    // Leaves the 24 by 16 icon 30 pixels from the right edge and 26 from the bottom.
    const int x = static_cast<int>(vs.Width) - 54;
    int y = static_cast<int>(vs.Height) - 42;
    // the right-hand viewport of a split dynamic screen
    if (S.Type == ScreenTypes_Dynamic && S.vScreen(2).Visible && vs.Left > 0)
        y -= 24;

    const double a = panWeight(vs);
    const int range = lookRange(S, K);

    int arrow = 0;
    int arrowY = 0;
    double arrowAlpha = a;
    QzColor icon(255, 255, 255, 127);

    // Red means locked and green nearly at the end; with range 200 green starts above 160, where a
    // new press locks. Up to 47 the icon is dark, and between these it keeps the half-clear white.
    if (vs.lookLock > 0 || vs.lookLock < 0)
    {
        arrow = vs.lookLock > 0 ? 1 : 2;
        icon = QzColor(255, 51, 51, 255);
    }
    else if (std::abs(vs.panY) > range * 4 / 5)
    {
        arrow = vs.panY > 0 ? 1 : 2;
        arrowAlpha = 0.7 * a;
        icon = QzColor(127, 255, 127, 178);
    }
    else if (std::abs(vs.panY) <= 47)
        icon = QzColor(0, 0, 0, 76);

    if (arrow)
    {
        // Arrow 1 stands above the icon for looking up, arrow 2 below it for looking down.
        arrowY = arrow == 1 ? y - 18 : y + 18;
        StdPicture* pic =
            g_sceneHooks.menuCursorPicture ? loadedPicture(g_sceneHooks.menuCursorPicture(arrow)) : nullptr;
        if (pic)
            XRender::renderTexture(static_cast<float>(x + 4), static_cast<float>(arrowY), *pic,
                                   QzAlphaF(static_cast<float>(arrowAlpha)));
    }

    // Fades the icon with the pan weight, so it appears as the split views separate: 178 at weight
    // 0.5 becomes 89.
    icon.a = static_cast<uint8_t>(icon.a * a);
    StdPicture* cam = g_sceneHooks.cameraPicture ? loadedPicture(g_sceneHooks.cameraPicture()) : nullptr;
    if (cam)
        XRender::renderTexture(static_cast<float>(x), static_cast<float>(y), *cam, icon);
    else
        XRender::renderRect(x, y, 24, 16, icon, true);
}
