/*
 * Runs the scene logic of a frame and implements the gameplay core's scene back end.
 * UpdateGraphicsLogic settles the screen layout first, then goes through the shown viewports:
 * camera, section transition, no-turn-back bound, cloned players and NPC screen rules, in that
 * order because each step uses the view left by those before it. Animation frames, the shake for
 * unseen transitions and the counter limits follow once per frame. The back end class mostly
 * checks an index and forwards the call. Both work on the global viewports and transition flags.
 */
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/scene_logic/frame_counters.h"
#include "graphics/scene_logic/gameplay_scene.h"
#include "graphics/scene_logic/npc_draw_queue.h"
#include "graphics/scene_logic/npc_screen_logic.h"
#include "graphics/scene_logic/npc_present.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/scene_logic/screen_shake.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "main/frame_timer/frame_stats.h"
#include "main/trees/section_overlap.h"
#include "mechanics/collision.h"
#include "npc/npc_queues.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"

#include <cmath>
#include <cstdlib>
#include <vector>

NPCPresentSet_t g_NPC_present;
// True while the running shake is the one UpdateGraphicsLogic started for an unseen transition, so
// that it ends that shake and no other.
static bool s_forcedShakeScreen = false;

namespace
{
// The viewports as the gameplay core sees them.
class SceneLogicBackend_t : public SceneBackend_t
{
public:
    void shakeScreen(int forceX, int forceY, int type, int duration, double decay) override
    {
        screenShake().setup(forceX, forceY, type, duration, decay);
    }
    void invalidateDrawBlocks() override { clearDrawBlocksCache(); }
    void invalidateDrawBGOs() override { clearDrawBGOsCache(); }
    void requestClearBuffer() override
    {
        // The hook is optional; without one the request has no effect.
        if (g_sceneHooks.requestClearBuffer)
            g_sceneHooks.requestClearBuffer();
    }
    void assignPlayer(int player, int screen) override
    {
        if (screen >= 0 && screen < c_screenCount)
            Screens_AssignPlayer(player, Screens[screen]);
    }
    void dropPlayer(int player) override { Screens_DropPlayer(player); }

    ViewportBox_t viewport(int v) const override
    {
        ViewportBox_t box;
        // Index 0 is accepted here, while the camera and fader calls start at 1. The viewport
        // array has c_vScreenCount + 1 entries. A bad index returns a default box.
        if (v < 0 || v > c_vScreenCount)
            return box;
        const vScreen_t& vs = vScreen[v];
        box.X = vs.X;
        box.Y = vs.Y;
        box.Width = vs.Width;
        box.Height = vs.Height;
        return box;
    }

    void logicViewports(std::vector<int>& out) const override
    {
        for (int i = 0; i < c_screenCount; i++)
        {
            const Screen_t& s = Screens[i];
            // A screen with a canonical counterpart is passed over because that counterpart is
            // itself an entry of Screens and supplies the viewports. This keeps one view from
            // being listed in two sizes.
            if (s.playerCount == 0 || s.canonicalScreenIdx != 0)
                continue;
            for (int k = s.active_begin(); k < s.active_end(); k++)
                out.push_back(s.vScreenIdx[k]);
        }
    }

    ScreenInfo_t screenInfo(int screen) const override { return sceneScreenInfo(screen); }
    ScreenInfo_t screenOfPlayer(int player) const override { return sceneScreenOfPlayer(player); }
    int viewportOfPlayer(int player) const override { return vScreenIdxByPlayer(player); }
    int canonicalViewportOfPlayer(int player) const override { return vScreenIdxByPlayer_canonical(player); }
    void setupScreens(bool reset) override { SetupScreens(reset); }
    void autoCamera(int viewport) override
    {
        if (viewport >= 1 && viewport <= c_vScreenCount)
            GetvScreenAuto(vScreen[viewport]);
    }
    void sharedScreenAvoidJumpPre(int screen) override
    {
        if (screen >= 0 && screen < c_screenCount)
            SharedScreenAvoidJump_Pre(Screens[screen]);
    }
    void sharedScreenAvoidJumpPost(int screen, int delay) override
    {
        if (screen >= 0 && screen < c_screenCount)
            SharedScreenAvoidJump_Post(Screens[screen], delay);
    }
    void sharedScreenResetTemp(int screen) override
    {
        if (screen >= 0 && screen < c_screenCount)
            SharedScreenResetTemp(Screens[screen]);
    }
    void viewportFade(int viewport, const ViewportFade_t& f) override
    {
        if (viewport >= 1 && viewport <= c_vScreenCount)
            g_levelVScreenFader[viewport].setupFader(f.step, f.start, f.target, f.shape, f.useFocus, f.focusX,
                                                     f.focusY, viewport);
    }
    bool viewportFaderVisible(int viewport) const override
    {
        // The range test must stay first, as it guards the array access.
        return viewport >= 1 && viewport <= c_vScreenCount && g_levelVScreenFader[viewport].isVisible();
    }
    void thrumViewports(std::vector<ThrumView_t>& out) override { sceneThrumViewports(out); }
    int activationPlayer(int viewport) const override { return sceneActivationPlayer(viewport); }
    void sectionCamera(const SectionCamera_t& change) override { sceneSectionCamera(change); }
    void sectionCamerasDone() override { sceneSectionCamerasDone(); }
};

SceneLogicBackend_t s_backend;
} // namespace

SceneBackend_t& sceneLogicBackend()
{
    return s_backend;
}

void resetSceneViewports()
{
    // Runs up to and including c_vScreenCount, because viewport numbers start at 1 and record 0
    // exists as well.
    for (int i = 0; i <= c_vScreenCount; i++)
    {
        vScreen[i] = vScreen_t();
        qScreenLoc[i] = qScreen_t();
    }
    qScreen = false;
    qScreen_canonical = false;
    resetNPCScreenLogic();
}

void resetSceneScreens()
{
    // The screens must be set up before players can be assigned to them; all four then start on
    // l_screen.
    InitScreens();
    for (int p = 1; p <= 4; p++)
        Screens_AssignPlayer(p, *l_screen);
}

// Maps an invalid section to 0, so the result can index level[] and NoTurnBack[] directly.
static int sectionOf(int player)
{
    const int s = Player[player].Section;
    return (s >= 0 && s <= maxSections) ? s : 0;
}

// Moves a section's left bound right to the view's left edge, never left.
static void pushLeftBound(int section, const vScreen_t& v)
{
    // With the bound at 0 and v.X = -500 the view's left edge is 500: the bound moves there and
    // LevelChop grows by 500. A second call with the same view changes nothing, so LevelChop adds
    // up exactly the distance moved.
    if (level[section].X < -v.X)
    {
        LevelChop[section] += static_cast<float>(-v.X - level[section].X);
        level[section].X = -v.X;
        UpdateSectionOverlaps(section, true);
    }
}

// With multiple resolutions, the views of every screen on this section are compared and a single
// viewport applies the result. Otherwise only this screen's own views count.
static void noTurnBack(int screenIdx, int slot, int section)
{
    Screen_t& screen = Screens[screenIdx];

    if (g_config.allow_multires)
    {
        bool mayAct = true;
        const vScreen_t* best = nullptr;

        for (int j = 0; j < c_screenCount; j++)
        {
            const Screen_t& other = Screens[j];
            for (int k = other.active_begin(); k < other.active_end(); k++)
            {
                const vScreen_t& v = other.vScreen(k + 1);
                if (sectionOf(v.player) != section)
                    continue;

                // a later screen or viewport showing the section acts instead
                if ((j > screenIdx && other.Visible) || (j == screenIdx && k > slot))
                    mayAct = false;

                // Such a screen offers no view for comparison; its canonical counterpart does so
                // when the loop reaches it.
                if (other.canonicalScreenIdx != 0)
                    break;

                // X is negated, so the largest X is the view furthest left: of -300 and -500 the
                // first wins. Taking it keeps the bound from cutting into another view of the
                // section.
                if (!best || v.X > best->X)
                    best = &v;
            }
        }

        if (best && mayAct)
            pushLeftBound(section, *best);
        return;
    }

    const vScreen_t* chosen = &screen.vScreen(slot + 1);
    // Two views of the same section must agree on the bound, so the one further left is used for
    // both slots.
    if (screen.active_end() - screen.active_begin() == 2 && screen.playerCount >= 2 &&
        sectionOf(screen.players[0]) == sectionOf(screen.players[1]))
    {
        vScreen_t& v1 = screen.vScreen(1);
        vScreen_t& v2 = screen.vScreen(2);
        // At slot 0 the caller has not yet placed the second camera for this frame, so it is done
        // here before the comparison.
        if (slot == 0)
            GetvScreen(v2);
        chosen = v1.X >= v2.X ? &v1 : &v2;
    }

    pushLeftBound(section, *chosen);
}

static double centreX(const Player_t& p)
{
    return p.Location.X + p.Location.Width / 2;
}

// In cloned-player mode a player the view lost is put back on the nearest one.
static void clonedPlayerCatchUp(int Z)
{
    for (int j = 1; j <= numPlayers; j++)
    {
        Player_t& pj = Player[j];
        // Players still in view are left alone, and nobody is moved while a level macro runs.
        if (vScreenCollision(Z, pj.Location) || LevelMacro != 0)
            continue;

        const int s = sectionOf(j);
        // Height is the section's bottom edge. A player wholly above or below the section is not
        // brought back, so one falling out at the bottom keeps falling.
        const bool inSectionRows =
            pj.Location.Y < level[s].Height && pj.Location.Y + pj.Location.Height > level[s].Y;
        if (!inSectionRows || pj.TimeToLive != 0 || pj.Dead)
            continue;

        int nearest = 0;
        int nearestDist = 0;
        // The first pass accepts only players inside the view; the second, run if none was found,
        // takes any living player of the same section.
        for (int pass = 0; pass < 2 && nearest == 0; pass++)
        {
            for (int k = 1; k <= numPlayers; k++)
            {
                const Player_t& pk = Player[k];
                if (k == j || pk.Dead || pk.TimeToLive != 0 || pk.Section != pj.Section)
                    continue;
                if (pass == 0 && !vScreenCollision(Z, pk.Location))
                    continue;
                // Only the horizontal distance counts, in whole units, and on a tie the lower
                // player number stays chosen.
                const int dist = std::abs(static_cast<int>(centreX(pk) - centreX(pj)));
                if (nearest == 0 || dist < nearestDist)
                {
                    nearest = k;
                    nearestDist = dist;
                }
            }
        }

        if (nearest == 0)
            continue;

        const Player_t& pk = Player[nearest];
        // Lines up the centres and the feet, so players of different heights stand on the same
        // level: a target at Y 500 with height 60 puts a player of height 30 at Y 530.
        pj.Location.X = pk.Location.X + pk.Location.Width / 2 - pj.Location.Width / 2;
        pj.Location.Y = pk.Location.Y + pk.Location.Height - pj.Location.Height;
        pj.Section = pk.Section;
        pj.Location.SpeedX = pk.Location.SpeedX;
        pj.Location.SpeedY = 12 * dRand() - 6;
        pj.AirJumpReady = true;
    }
}

// With skipRepaint the logic runs in full, but the draw queues are neither cleared nor filled.
void UpdateGraphicsLogic(bool skipRepaint)
{
    // the frame's statistics count what this frame shows (the NPC screen
    // rules and the drawing's view objects)
    g_stats.reset();

    // Comes before the loop because it relies on the settled number and size of the viewports.
    SetupScreens(false);
    DynamicScreens();
    CenterScreens();

    const bool modernNPCLogic = g_config.fix_npc_camera_logic;
    NPCScreenLogicBeginFrame();

    const bool modernSection = g_config.modern_section_change;
    // Gathered apart from the global flags, so that every viewport in the loop sees the same
    // qScreen value.
    bool mainTransition = false;
    bool canonicalTransition = false;
    bool drawnTransition = false;

    for (int screenIdx = 0; screenIdx < c_screenCount; screenIdx++)
    {
        Screen_t& screen = Screens[screenIdx];
        // In the editor every screen is processed, hidden or without players.
        if (!((screen.Visible && screen.playerCount > 0) || LevelEditor))
            continue;

        if (screen.canonicalScreenIdx)
        {
            // The canonical cameras are placed together with the shown screen that points to them.
            Screen_t& K = Screens[screen.canonicalScreenIdx];
            for (int k = K.active_begin(); k < K.active_end(); k++)
                GetvScreenAuto(K.vScreen(k + 1));

            if (qScreen_canonical)
            {
                for (int k = K.active_begin(); k < K.active_end(); k++)
                {
                    const bool r = Update_qScreen(K.vScreenIdx[k], 2, 2);
                    // Under the modern rule one viewport still moving keeps the transition going.
                    // Under the classic rule a second viewport clears the result, so a split
                    // canonical screen ends its transition after this step.
                    if (k == 0 || modernSection)
                        canonicalTransition = canonicalTransition || r;
                    else
                        canonicalTransition = false;
                }
            }
        }

        const int activeCount = screen.active_end() - screen.active_begin();
        for (int i = screen.active_begin(); i < screen.active_end() && i < 4; i++)
        {
            const int Z = screen.vScreenIdx[i];
            const int p = screen.players[i];

            int section;
            // The editor's camera is left as it is; just the section is asked for, and it is 0
            // without a hook.
            if (LevelEditor)
                section = g_sceneHooks.editorSection ? g_sceneHooks.editorSection() : 0;
            else
            {
                section = sectionOf(p);
                GetvScreenAuto(vScreen[Z]);
            }
            if (section < 0 || section > maxSections)
                section = 0;

            if (qScreen)
            {
                const bool r = Update_qScreen(Z, 2, 2);
                mainTransition = mainTransition || r;
                // Noted separately because the shake below depends on whether the drawn screen
                // itself shows a transition.
                if (&screen == l_screen)
                    drawnTransition = drawnTransition || r;
                if (Z == 2 && !modernSection)
                    mainTransition = false;
            }

            // Runs after the camera and transition steps, so the bound follows the view of this
            // frame.
            if (!LevelEditor && NoTurnBack[section])
                noTurnBack(screenIdx, i, section);

            if (g_ClonedPlayerMode && !GameMenu && !LevelEditor)
                clonedPlayerCatchUp(Z);

            // Only the screen being drawn fills the queues. Each slot's queue is emptied first, or
            // the NPCs of the frame before would be listed again.
            const bool fill = !skipRepaint && &screen == l_screen;
            if (fill)
                drawQueueOfSlot(i).reset();

            if (LevelEditor)
            {
                // the editor wakes nothing
                if (fill)
                    EditorNPCScreenQueue(Z, drawQueueOfSlot(i));
            }
            else if (modernNPCLogic || Z <= 2)
            {
                // A hook replaces the built-in rule entirely, with the same arguments.
                if (g_sceneHooks.npcScreenLogic)
                    g_sceneHooks.npcScreenLogic(screenIdx, i, Z, activeCount, fill);
                else
                    NPCScreenLogic(screenIdx, i, Z, activeCount, fill);
            }

            // Sits inside the viewport loop, so the shake advances one step per viewport handled,
            // not per frame.
            if (screenShake().active && !GameMenu)
                screenShake().update();
        }
    }

    if (!FreezeNPCs)
    {
        LevelFramesNotFrozen();
        SpecialFrames();
    }
    CommonFrame++;
    // Counts on the world map even while NPCs are frozen.
    if (LevelSelect || !FreezeNPCs)
        CommonFrame_NotFrozen++;
    LevelFramesAlways();

    UpdateIntroNPCs();
    NPCScreenLogicEndFrame();

    if (g_config.allow_multires)
    {
        const bool anyTransition = mainTransition || canonicalTransition;
        if (anyTransition && !drawnTransition)
        {
            // A shake already running is not replaced, and the flag then stays false, so this code
            // will not end it either.
            if (!screenShake().active)
            {
                doShakeScreen(1, 1, 0, 0, 0);
                s_forcedShakeScreen = true;
            }
        }
        else if (!anyTransition && s_forcedShakeScreen)
        {
            // Ends the forced shake by starting it anew with a decay of 0.1 in place of 0.
            doShakeScreen(1, 1, 0, 0, 0.1);
            s_forcedShakeScreen = false;
        }
    }

    // Limits are applied here once per frame, so a value may exceed them until this point: a Score
    // of 10000000 becomes 9999990.
    if (Score > 9999990)
        Score = 9999990;
    if (Lives > 99)
        Lives = 99;
    if (g_100s > 9999)
        g_100s = 9999;
    else if (g_100s < -9999)
        g_100s = -9999;

    // Written last, since the loop above tests these flags for each viewport; with no transition
    // left both become false.
    qScreen = mainTransition;
    qScreen_canonical = canonicalTransition;
}
