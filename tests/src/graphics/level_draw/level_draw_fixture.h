/*
 * Sets up a small level and records what the level screen draws, as a base for tests of the level
 * drawing. A test places its objects, gives the pictures it needs a texture, aims the camera, then
 * draws a frame and looks up the draws of one picture. NPCs can also be put in the draw queue
 * directly; this tests them against viewport 1, so the camera must be set before. Nearly all the
 * state is global, which is why the set-up writes so much of it again.
 */
#pragma once
// A clean level drawn through the recording renderer: one screen of 800x600,
// one viewport, the pictures the tests name given textures of their size.

#include "src/mechanics/mechanics_fixture.h"

#include "support/null_platform.h"
#include "core/render.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "gameplay/scene.h"
#include "mechanics/collision.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "main/program/seams.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/screens/screens.h"
#include "main/sorting/sorting.h"
#include "config/config_update.h"

#include <string>
#include <vector>

// Derived tests add to this set-up; their own SetUp has to call this one first, or its defaults
// would overwrite what they prepared.
class LevelDrawTest : public MechanicsTest
{
protected:
    NullRender_t render;
    std::vector<StdPicture*> made;

    void SetUp() override
    {
        // Runs before the rest, so that the drawing defaults below have the last word over the
        // base fixture.
        MechanicsTest::SetUp();
        ConfigResetAll();
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        g_sceneHooks = SceneLogicHooks_t();
        g_levelDrawHooks = LevelDrawHooks_t();
        resetScreensForTesting();
        InitScreens();
        resetDrawCaches();
        installSceneSeams();
        GameIsActive = true;
        g_npcIntro = NPCIntroList_t();
        screenShake() = ScreenShake_t();
        ClearBuffer = false;
        LevelMacro = LevelMacroCounter = LevelMacroWhich = 0;
        ShadowMode = false;
        numSections = 1;
        // All three sections get the same bounds, although only one is counted as in use.
        for (int s = 0; s <= 2; s++)
        {
            level[s] = SpeedlessLocation_t{0, 0, 600, 8000};
            LevelREAL[s] = level[s];
            Background2[s] = 0;
        }
        MidBackground = 1;
        LastBackground = 0;

        numPlayers = 1;
        Player[1].Section = 0;
        Screens[0].playerCount = 1;
        Screens[0].players[0] = 1;
        Screens[0].Type = 0;
        // Set after the screens are reset and initialised, so that the current screen is the one
        // filled in just above.
        l_screen = &Screens[0];
        camera(0, 0);
    }

    void TearDown() override
    {
        for (StdPicture* p : made)
            p->reset();
        g_render = nullptr;
        setSceneBackend(nullptr);
        l_screen = nullptr;
        g_sceneHooks = SceneLogicHooks_t();
        g_levelDrawHooks = LevelDrawHooks_t();
        ConfigResetAll();
    }

    // viewport 1 shows the level from (left, top)
    static void camera(double left, double top, double w = 800, double h = 600)
    {
        vScreen_t& v = vScreen[1];
        // The view offset is the negated camera position: with the camera at 100, X is -100, and a
        // level x of 100 lands on screen x 0.
        v.X = -left;
        v.Y = -top;
        v.Width = w;
        v.Height = h;
        v.Left = v.Top = v.ScreenLeft = v.ScreenTop = 0;
        v.Visible = true;
        v.screen = 0;
    }

    // Gives a picture an opaque white texture and its size. Its address is kept for TearDown, so
    // it must not be a local of the test.
    void picture(StdPicture& p, int w, int h)
    {
        p.reset();
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
        AbstractRender_t::loadTexture(p, w, h, px.data(), static_cast<uint32_t>(w) * 4);
        p.inited = true;
        p.w = w;
        p.h = h;
        made.push_back(&p);
    }

    std::vector<RecordedDraw_t> drawsOf(const StdPicture& p) const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Picture && d.picture == &p)
                out.push_back(d);
        return out;
    }

    // one frame of the level screen, recorded from empty
    void drawScreen()
    {
        // Earlier draws are dropped first, so the record holds this frame alone.
        render.draws.clear();
        UpdateGraphicsScreen(Screens[0]);
    }

    // fills the NPC queues of slot 0 with every shown NPC viewport 1 touches
    static void queueNPCs()
    {
        // A reference, so the queue itself is filled and not a copy; what it held before is
        // dropped.
        NPC_Draw_Queue_t& q = drawQueueOfSlot(0);
        q.reset();
        // NPC numbers start at 1, so the last one, numNPCs, is included.
        for (int i = 1; i <= numNPCs; i++)
        {
            const NPC_t& n = NPC[i];
            if (!n.Hidden && n.Type >= 1 && n.Type <= 300 && vScreenCollision(1, n.Location))
                q.add(static_cast<uint16_t>(i));
        }
        // Sorts once, after the last NPC has been added.
        q.sort();
    }
};
