// The frame driver and the world layers of a level viewport.
#include "graphics/level_draw/level_draw.h"

#include "graphics/level_draw/backgrounds.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/level_draw/player_draw.h"
#include "graphics/hud/power_info.h"

#include "config/config.h"
#include "core/gl_program_bank.h"
#include "core/picture.h"
#include "core/render.h"
#include "main/frame_timer/frame_stats.h"
#include "main/frame_timer/frame_timer.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/scene_logic/view_objects.h"
#include "graphics/screens/screens.h"
#include "main/sorting/sorting.h"

#include <algorithm>
#include <cmath>
#include <vector>

LevelDrawHooks_t g_levelDrawHooks;
bool ClearBuffer = false;

// Lets call sites skip the null check. The arguments are forwarded, so the screen reaches its hook
// as a reference and not as a copy.
template <class F, class... A> static void callHook(F f, A&&... args)
{
    if (f)
        f(static_cast<A&&>(args)...);
}

// ---- Frame driver ----

bool frameIsDrawn()
{
    cycleNextInc();
    const bool screenshot = g_levelDrawHooks.screenshotRequested && g_levelDrawHooks.screenshotRequested();
    return !(g_config.frame_skip && !screenshot && frameSkipNeeded());
}

void UpdateGraphics(bool skipRepaint)
{
    if (!GameIsActive)
        return;

    if (!frameIsDrawn())
    {
        g_microStats.start_task(MicroStats::Camera);
        // The scene logic must not stall with the drawing, so it runs for an undrawn frame as
        // well; true marks that case.
        UpdateGraphicsLogic(true);
        return;
    }

    g_microStats.start_task(MicroStats::Camera);
    UpdateGraphicsLogic(false);
    g_microStats.start_task(MicroStats::Graphics);
    UpdateGraphicsDraw(skipRepaint);
}

void UpdateGraphicsDraw(bool skipRepaint)
{
    XRender::setTargetTexture();

    frameNextInc();
    frameRenderStart();
    callHook(g_levelDrawHooks.veskRenderStart);

    // The request is cleared as it is served, so it lasts for one drawn frame; frames that are
    // skipped leave it waiting.
    if (ClearBuffer)
    {
        ClearBuffer = false;
        XRender::clearBuffer();
    }

    XRender::resetViewport();
    XRender::setDrawPlane(8);

    if (l_screen)
        UpdateGraphicsScreen(*l_screen);

    callHook(g_levelDrawHooks.drawMeta);

    if (!skipRepaint)
        XRender::repaint();

    callHook(g_levelDrawHooks.veskRenderEnd);
    frameRenderEnd();
    AbstractRender_t::lazyLoadedBytesReset();
}

void GraphicsClearScreen()
{
    if (!GameIsActive)
        return;

    XRender::setTargetTexture();
    XRender::resetViewport();
    XRender::setDrawPlane(8);
    XRender::clearBuffer();
    XRender::repaint();
}

// Types 4 to 13 use the picture numbered one lower (4 loads 3, 13 loads 12), while from 14 on the
// numbers agree. Types 1, 3 and 22 also need picture 2, and type 0 or anything above 100 adds
// nothing.
static void preLoadSectionBackground(std::vector<StdPicture*>& out, int t)
{
    auto pre = [&out](int i) { out.push_back(&GFXBackground2BMP[i]); };
    if (t == 1)
        pre(1), pre(2);
    else if (t == 2)
        pre(2);
    else if (t == 3)
        pre(3), pre(2);
    else if (t >= 4 && t <= 13)
        pre(t - 1);
    else if (t == 22)
        pre(22), pre(2);
    else if ((t >= 14 && t <= 21) || (t >= 23 && t <= 100))
        pre(t);
}

void GraphicsLazyPreLoad()
{
    // The viewports have to be laid out first: the range of Z, the cache refresh and the collision
    // tests below all depend on them.
    SetupScreens(false);
    DynamicScreens();
    CenterScreens(Screens[0]);

    int first = 1, last = Screens[0].active_end();
    if (SingleCoop == 2)
        first = last = 2;

    // The pictures in the order they load; their files are decoded ahead, side
    // by side, then loaded in that order. Loading a picture changes nothing
    // the choice of the pictures reads.
    static std::vector<StdPicture*> pictures;
    // Static to keep its capacity; the same picture may be listed several times, as players are
    // added again for each viewport.
    pictures.clear();
    for (int Z = first; Z <= last; Z++)
    {
        const int P = Screens[0].players[Z - 1];
        preLoadSectionBackground(pictures, Background2[Player[P].Section]);

        for (int A = 1; A <= numPlayers; A++)
        {
            const int c = Player[A].Character, s = Player[A].State;
            if (c >= 1 && c <= 5 && s >= 1 && s <= 10)
                pictures.push_back(&(*GFXCharacterBMP[c - 1])[s]);
        }

        // Has to precede the three block lists and drawBGOs(), which return what this call stored
        // for the slot.
        s_UpdateDrawItems(Screens[0], Z - 1);

        for (const auto* list : {&drawSizableBlocks(Z - 1), &drawMainBlocks(Z - 1), &drawLavaBlocks(Z - 1)})
        {
            for (uint16_t b : *list)
            {
                // The caches reach beyond the camera by a margin, so each object is tested against
                // the view before its picture is listed.
                const Block_t& blk = Block[b];
                if (!blk.Hidden && blk.Type >= 1 && blk.Type <= 700 && vScreenCollision(Z, blk.Location))
                    pictures.push_back(&GFXBlockBMP[blk.Type]);
            }
        }

        for (uint16_t i : drawBGOs(Z - 1))
        {
            const Background_t& bg = Background[i];
            if (!bg.Hidden && bg.Type >= 1 && bg.Type <= 200 && vScreenCollision(Z, bg.Location))
                pictures.push_back(&GFXBackgroundBMP[bg.Type]);
        }

        for (int i = 1; i <= numNPCs; i++)
        {
            const NPC_t& n = NPC[i];
            if (n.Type >= 0 && n.Type <= 300 && vScreenCollision(Z, n.Location))
                pictures.push_back(&GFXNPCBMP[n.Type]);
        }
    }

    AbstractRender_t::lazyPrefetch(pictures);
    for (StdPicture* p : pictures)
        AbstractRender_t::lazyPreLoad(*p);
    AbstractRender_t::lazyPrefetchDrop();
}

// ---- World layers of a viewport ----

namespace
{
using View_t = LevelView_t;

void drawShownBGOs(const std::vector<ShownObject_t>& bgos)
{
    for (const ShownObject_t& s : bgos)
    {
        const int t = Background[s.index].Type;
        // Animation frames lie below each other, each as high as the object, so frame 2 of one 32
        // high starts at row 64.
        XRender::renderTexture(s.x, s.y, s.w, s.h, GFXBackgroundBMP[t], 0, s.h * BackgroundFrame[t]);
    }
}

// the picture is a 3x3 sheet of 32-pixel tiles: edges at 0 and 64, middle at 32
void drawSizableBlock(const View_t& v, const ShownObject_t& s)
{
    const int t = Block[s.index].Type;
    int x = s.x, y = s.y;
    int right = s.x + s.w, bottom = s.y + s.h;
    int sx0 = 0, sy0 = 0;
    // Starts at the first tile that touches the view. The remainder keeps its sign, so the tiles
    // stay aligned: x = -70 becomes -6. A 160 wide block then ends at 90, and the first visible
    // column is a middle one; a 96 wide one ends at 26, only 32 past -6, so that column is the
    // right edge.
    if (x < -31)
    {
        x %= 32;
        sx0 = (right - x < 33) ? 64 : 32;
    }
    if (y < -31)
    {
        y %= 32;
        sy0 = (bottom - y < 33) ? 64 : 32;
    }

    // Taken before the clamp below, or a block running out of the view would get its edge tile at
    // the view's border. For a block 96 wide at x = 0 the limit is 32: the tile after 0 is a
    // middle one, the tile after 32 the edge.
    const int lastColStart = right - 64, lastRowStart = bottom - 64;
    right = std::min(right, v.W);
    bottom = std::min(bottom, v.H);

    int sy = sy0;
    for (int yy = y; yy < bottom; yy += 32)
    {
        int sx = sx0;
        for (int xx = x; xx < right; xx += 32)
        {
            XRender::renderTexture(xx, yy, 32, 32, GFXBlockBMP[t], sx, sy);
            sx = (xx < lastColStart) ? 32 : 64;
        }
        sy = (yy < lastRowStart) ? 32 : 64;
    }
}

void drawShownBlocks(const std::vector<ShownObject_t>& blocks)
{
    for (const ShownObject_t& s : blocks)
    {
        // ShakeOffset shifts only the picture, leaving the block's Location alone. Frames are 32
        // rows apart whatever the block's height.
        const Block_t& b = Block[s.index];
        XRender::renderTexture(s.x, s.y + b.ShakeOffset, s.w, s.h, GFXBlockBMP[b.Type], 0,
                               32 * BlockFrame[b.Type]);
    }
}

int bgoPictureWidth(int type)
{
    return GFXBackgroundWidth[type];
}

// Splits the effects between two planes: those listed are drawn in plane 72, before the NPC middle
// planes, all others in plane 136, after the lava blocks.
bool isBackEffect(int type)
{
    switch (type)
    {
    case EffectType::DoorOpen1:
    case EffectType::DoorOpen2:
    case EffectType::DoorOpen3:
    case EffectType::Spark:
    case EffectType::CoinSwitchPressed:
    case EffectType::SpinBlock:
    case EffectType::DoorOpenWide:
    case EffectType::LurkerSpotted:
    case EffectType::BossExplosion:
    case EffectType::SurfaceSplash:
    case EffectType::StopWatchPressed:
    case EffectType::Switch2Pressed:
        return true;
    default:
        return false;
    }
}

void drawEffects(const View_t& v, bool back)
{
    for (int i = 1; i <= numEffects; i++)
    {
        const Effect_t& e = Effect[i];
        // Both passes walk the whole list, and an effect of valid type passes this test in exactly
        // one of them. The range check keeps the picture and height tables below within 1 to 200.
        if (isBackEffect(e.Type) != back || e.Type < 1 || e.Type > 200)
            continue;
        const int x = v.camX + s_round2int(e.Location.X);
        const int y = v.camY + s_round2int(e.Location.Y);
        const int w = s_round2int(e.Location.Width), h = s_round2int(e.Location.Height);
        if (x > v.W || y > v.H || x + w < 0 || y + h < 0)
            continue;
        g_stats.renderedEffects++;
        const QzColor c = e.Shadow ? QzColor(64, 64, 64) : QzColor();
        XRender::renderTexture(x, y, w, h, GFXEffectBMP[e.Type], 0, e.Frame * EffectHeight[e.Type], c);
    }
}
} // namespace

void drawNPCBackPlane(int Z, int slot, int camX, int camY);
void drawPipePlayers(int Z);
void drawNPCMiddlePlanes(int Z, int slot, int camX, int camY, int shade);
void drawNPCFrontPlane(int Z, int slot, int camX, int camY);
void drawViewportOverlays(Screen_t& screen, int Z, int slot, int nVis, int S);

// Paints each viewport from back to front, raising the draw plane at each step, so the order of
// the calls and the plane numbers have to agree. After the loop the viewport is widened to the
// whole screen for the divider lines, then reset for the controls display.
void UpdateGraphicsScreen(Screen_t& screen)
{
    const int shade = ShadowMode ? 64 : 255;
    const int nVis = screen.active_end();

    // Black first, since the backdrop hook may be null and the area outside the viewports would
    // keep the previous frame.
    XRender::renderRect(0, 0, XRender::TargetW, XRender::TargetH, QzColor(0, 0, 0), true);
    callHook(g_levelDrawHooks.drawBackdrop, screen);

    for (int slot = screen.active_begin(); slot < nVis; slot++)
    {
        // Checked before the slot indexes anything; drawQueueOfSlot() aborts on such a slot, so
        // the return is never reached.
        if (slot < 0 || slot >= c_drawSlots)
        {
            drawQueueOfSlot(slot); // reports and ends the program
            return;
        }

        const View_t v = levelViewOf(screen, slot);
        vScreen_t& vs = vScreen[v.Z];
        const int P = screen.players[slot];
        // In play the section is that of the viewport's player; the editor asks its hook, and
        // falls back to section 0 without one.
        const int S =
            LevelEditor ? (g_sceneHooks.editorSection ? g_sceneHooks.editorSection() : 0) : Player[P].Section;

        XRender::setDrawPlane(16);
        if (Background2[S] == 0)
            XRender::renderRect(vs.TargetX(), vs.TargetY(), static_cast<int>(vs.Width),
                                static_cast<int>(vs.Height), QzColor(0, 0, 0), true);

        XRender::setViewport(vs.TargetX(), vs.TargetY(), static_cast<int>(vs.Width),
                             static_cast<int>(vs.Height));
        screenShake().apply();

        DrawBackground(S, v.Z);
        if (S >= 0 && S <= c_maxSections)
        {
            if (StdPicture* particles = LoadedGLProgramAt(SectionParticlesBG[S]))
                XRender::renderParticleSystem(*particles, v.camX, v.camY);
        }

        if (LevelEditor)
        {
            const int W = screen.W, H = screen.H;
            const QzColor grey(63, 63, 63);
            // Width and Height of a section are the coordinates of its right and bottom edges
            // here, not sizes. With Width 1600, camX -1000 and W 800, grey covers x 600 to 800.
            const SpeedlessLocation_t& l = level[S];
            if (l.X + v.camX > 0)
                XRender::renderRect(0, 0, static_cast<int>(l.X + v.camX), H, grey, true);
            if (l.Width + v.camX < W)
            {
                const int x = static_cast<int>(l.Width + v.camX);
                XRender::renderRect(x, 0, W - x, H, grey, true);
            }
            if (l.Y + v.camY > 0)
                XRender::renderRect(0, 0, W, static_cast<int>(l.Y + v.camY), grey, true);
            if (l.Height + v.camY < H)
            {
                const int y = static_cast<int>(l.Height + v.camY);
                XRender::renderRect(0, y, W, H - y, grey, true);
            }
        }

        static ViewObjects_t s_shown;
        findViewObjects(screen, v, bgoPictureWidth, s_shown);

        XRender::setDrawPlane(24);
        drawShownBGOs(s_shown.backBGOs);

        XRender::setDrawPlane(32);
        for (const ShownObject_t& b : s_shown.sizableBlocks)
            drawSizableBlock(v, b);

        // the middle range, then the temporary ones past the level's
        XRender::setDrawPlane(40);
        drawShownBGOs(s_shown.middleBGOs);

        XRender::setDrawPlane(48);
        drawNPCBackPlane(v.Z, slot, v.camX, v.camY);

        XRender::setDrawPlane(56);
        drawPipePlayers(v.Z);

        XRender::setDrawPlane(64);
        drawShownBlocks(s_shown.mainBlocks);

        XRender::setDrawPlane(72);
        drawEffects(v, true);

        drawNPCMiddlePlanes(v.Z, slot, v.camX, v.camY, shade);

        XRender::setDrawPlane(104);
        drawShownBGOs(s_shown.frontBGOs);

        XRender::setDrawPlane(112);
        drawNPCFrontPlane(v.Z, slot, v.camX, v.camY);

        XRender::setDrawPlane(120);
        drawShownBlocks(s_shown.lavaBlocks);

        XRender::setDrawPlane(136);
        drawEffects(v, false);

        if (g_levelDrawHooks.viewportOverlays)
            g_levelDrawHooks.viewportOverlays(screen, v.Z, slot, nVis);
        else
            drawViewportOverlays(screen, v.Z, slot, nVis, S);
    }

    const int W = screen.W, H = screen.H;
    XRender::setViewport(screen.TargetX(), screen.TargetY(), W, H);
    XRender::offsetViewportIgnore(true);

    // Type 9 gets both lines and makes a cross; type 5 chooses by its current split. The bars are
    // 4 thick and centred: with H = 600 the horizontal one covers 298 to 302.
    if (nVis >= 2 && SingleCoop == 0)
    {
        XRender::setDrawPlane(168);
        const int t = screen.Type, d = screen.dynamicSplit;
        if (t == 1 || t == 9 || (t == 5 && (d == 3 || d == 4 || d == 6)))
            XRender::renderRect(0, H / 2 - 2, W, 4, QzColor(0, 0, 0), true);
        if (t == 4 || t == 9 || (t == 5 && (d == 1 || d == 2)))
            XRender::renderRect(W / 2 - 2, 0, 4, H, QzColor(0, 0, 0), true);
    }

    XRender::resetViewport();
    XRender::setDrawPlane(200);
    // For type 5 a single view is recognised by the first viewport having no width, not by the
    // number of active ones.
    const bool oneView = screen.Type == 5 ? screen.vScreen(1).Width == 0 : nVis == 1;
    if (oneView && g_levelDrawHooks.speedRunRenderControls)
    {
        for (int j = 0; j < screen.playerCount; j++)
            g_levelDrawHooks.speedRunRenderControls(j, -1, 0);
    }
}
