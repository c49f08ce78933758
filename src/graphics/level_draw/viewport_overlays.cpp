// The last planes of a level viewport: warning markers, the editor's water
// boxes, the counts shown at level entrances, the viewport fader, the HUD,
// the dropped items, the speed-run displays and the small-screen camera.
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/level_draw/player_draw.h"

#include "config/config.h"
#include "core/gl_light.h"
#include "core/gl_program_bank.h"
#include "core/picture.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "graphics/hud/hud.h"
#include "main/level_save_info/level_save_info.h"
#include "mechanics/collision.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"
#include "main/trees/trees.h"

#include <string>

// The progress of a level entrance: star total, medal count (255: no entry), two medal masks.
struct WarpSaveInfo_t
{
    uint8_t stars = 0;
    uint8_t medals = 255;
    uint8_t got = 0;
    uint8_t best = 0;
};

static WarpSaveInfo_t warpSaveInfo(const Warp_t& w)
{
    WarpSaveInfo_t r;
    // An index outside the save table leaves the defaults, and their medals value of 255 makes
    // drawWarpCounts draw nothing for that entrance.
    if (w.saveInfoIndex < LevelSaveEntries.size())
    {
        const LevelSaveInfo_t& i = LevelSaveEntries[w.saveInfoIndex].info;
        r.stars = i.max_stars;
        r.medals = i.max_medals;
        r.got = i.medals_got;
        r.best = i.medals_best;
    }
    return r;
}

static void drawWaterBoxes(int Z, int camX, int camY, const vScreen_t& vs)
{
    // The camera offset is what gets added to a world position to reach the viewport, so its
    // negative is the world position of the top left corner.
    const double left = -camX, top = -camY;
    for (WaterRef_t w : treeWaterQuery(left, top, left + vs.Width, top + vs.Height, SORTMODE_ID, 2))
    {
        const Water_t& box = w;
        if (box.Hidden || !vScreenCollision(Z, box.Location))
            continue;
        XRender::renderRect(static_cast<int>(camX + box.Location.X), static_cast<int>(camY + box.Location.Y),
                            static_cast<int>(box.Location.Width), static_cast<int>(box.Location.Height),
                            box.Quicksand ? QzColor(255, 255, 0) : QzColor(0, 255, 255), false);
    }
}

static void drawWarpCounts(int camX, int camY, const Player_t& p)
{
    if (p.Warp < 1 || p.Warp > numWarps || p.Mount == 2)
        return;
    const Warp_t& g = Warp[p.Warp];
    // The row starts 96 pixels above the player's feet, so its height does not change with the
    // player's size.
    int y = camY + s_round2int(p.Location.Y) + s_round2int(p.Location.Height) - 96;
    const int xc = camX + s_round2int(p.Location.X) + s_round2int(p.Location.Width) / 2;
    const WarpSaveInfo_t info = warpSaveInfo(g);
    const bool entry = info.medals != 255;

    if (!g.HideStars && entry && info.stars != 0)
    {
        // texts are drawn as text: nothing of a level's text is a format
        const std::string text = std::to_string(g.Stars) + "/" + std::to_string(info.stars);
        // Each character counts as 18 pixels, so half the text is 9 per character, rounded down to
        // an even number. For "3/5" that is 27, then 26: the text block is anchored at xc - 26 and
        // the star goes another 20 to the left.
        const int x = xc - ((9 * static_cast<int>(text.size())) & ~1);
        StdPicture& star = GFX.Interface[5];
        StdPicture& times = GFX.Interface[1];
        XRender::renderTexture(x - 20, y, star.w, star.h, star, 0, 0);
        XRender::renderTexture(x, y + 1, times.w, times.h, times, 0, 0);
        SuperPrint(text, 3, static_cast<float>(x + 18), static_cast<float>(y));
        // Moves the medals one row up when stars were drawn. Without stars the medals take the
        // star row's place.
        y -= 20;
    }

    if (entry && info.medals != 0)
    {
        uint8_t current = 0;
        // Medals of the current run are shown just for the entrance whose level holds the
        // checkpoint. The 0xFFFF test comes first so that GetS is not asked for a missing target.
        if (IsHubLevel && g.TargetLevel != 0xFFFF && FileNamePath + GetS(g.TargetLevel) == Checkpoint)
            current = g_curLevelMedals.got;
        DrawMedals(xc, y, true, info.medals, 0, current, info.got, info.best);
    }
}

//! The section's foreground particles, then its lighting or its full-screen shader.
static void drawSectionEffects(int S, const vScreen_t& vs, int camX, int camY)
{
    // S indexes the section tables below, and 0 and c_maxSections are both valid. Anything outside
    // leaves the section without particles, effect or lighting.
    if (S < 0 || S > c_maxSections)
        return;
    if (StdPicture* particles = LoadedGLProgramAt(SectionParticlesFG[S]))
        XRender::renderParticleSystem(*particles, camX, camY);

    g_render->setupLighting(SectionLighting[S]);
    // A loaded section effect takes the place of the lighting pass. The lighting is set up before
    // this choice, so that happens in both cases.
    if (StdPicture* effect = LoadedGLProgramAt(SectionEffect[S]))
        XRender::renderTextureScale(0, 0, vs.Width, vs.Height, *effect, QzColor(255, 255, 255, 255));
    else if (SectionLighting[S].system_type != GL_LIGHTING_DISABLED)
        g_render->renderLighting();
}

void drawViewportOverlays(Screen_t& screen, int Z, int slot, int nVis, int S)
{
    vScreen_t& vs = vScreen[Z];
    const int camX = vs.CameraAddX(), camY = vs.CameraAddY();

    XRender::setDrawPlane(144);
    // The warning list belongs to the screen slot, while the hook draws into viewport Z. The two
    // numbers are not interchangeable.
    if (g_levelDrawHooks.drawWarningNPC)
        for (uint16_t npc : drawQueueOfSlot(slot).warning)
            g_levelDrawHooks.drawWarningNPC(Z, npc);

    if (LevelEditor)
        drawWaterBoxes(Z, camX, camY, vs);
    else
    {
        if (g_levelDrawHooks.veskRender)
            g_levelDrawHooks.veskRender(Z);

        for (int A = 1; A <= numPlayers; A++)
        {
            if (playerInOverlayPlane(Player[A]))
            {
                // Players of the overlay plane are drawn here, dimmed and partly transparent, and
                // the continue skips their entrance counts.
                DrawPlayer(Player[A], Z, QzColor(192, 192, 192, 192));
                continue;
            }
            drawWarpCounts(camX, camY, Player[A]);
        }
    }

    XRender::setDrawPlane(152);
    drawSectionEffects(S, vs, camX, camY);
    XRender::splitFrame();
    // The setting holds for everything drawn below: fader, HUD, dropped items, controls and the
    // small-screen camera.
    XRender::offsetViewportIgnore(true);

    // The viewport's own fader is left out when several players share one visible viewport, unless
    // the screen type is 3. Two players with nVis 2 get it; two players of type 5 with nVis 1 do
    // not.
    if (screen.playerCount == 1 || nVis != 1 || screen.Type == 3)
    {
        ScreenFader& f = g_levelVScreenFader[Z];
        if (f.isVisible())
        {
            XRender::setDrawPlane(159);
            f.draw(false);
            XRender::splitFrame();
        }
    }

    if (!GameMenu && !GameOutro && !LevelEditor)
    {
        XRender::setDrawPlane(160);
        if (ShowOnScreenHUD)
        {
            if (g_levelDrawHooks.veskRenderHud)
                g_levelDrawHooks.veskRenderHud(Z);
            // Without the hook the built-in HUD is drawn. With it, the HUD is drawn while the hook
            // returns false.
            if (!(g_levelDrawHooks.builtInHudHidden && g_levelDrawHooks.builtInHudHidden()))
                DrawInterface(Z, nVis);
        }
        XRender::setDrawPlane(161);
        DrawDroppedNPCs(Z, slot);
    }
    else
        XRender::setDrawPlane(168);

    if ((LevelEditor || MagicHand) && g_levelDrawHooks.drawEditorLevel)
    {
        XRender::setDrawPlane(144);
        g_levelDrawHooks.drawEditorLevel(Z);
    }

    // Set again because the branches above can leave plane 161 or 144 behind.
    XRender::setDrawPlane(168);
    if (g_levelDrawHooks.speedRunRenderControls)
    {
        // One visible viewport of type 5 carries the controls of both players, told apart by -1
        // and 1. With two or more, each viewport shows its own slot; a single viewport of another
        // type shows none.
        if (screen.Type == 5 && nVis == 1)
        {
            g_levelDrawHooks.speedRunRenderControls(0, Z, -1);
            g_levelDrawHooks.speedRunRenderControls(1, Z, 1);
        }
        else if (nVis >= 2)
            g_levelDrawHooks.speedRunRenderControls(slot, Z, 0);
    }

    // Type 5 qualifies only while its second viewport is visible, on top of the height limit of
    // 600.
    if (g_config.small_screen_cam && screen.H < 600 && screen.Type != 2 && screen.Type != 3 &&
        screen.Type != 7 && (screen.Type != 5 || screen.vScreen(2).Visible))
        DrawSmallScreenCam(vs);
}
