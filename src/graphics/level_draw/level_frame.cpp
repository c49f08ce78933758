// The frame driver and the world layers of a level viewport.
#include "globals/bgo_types.h"
#include "graphics/level_draw/level_draw.h"

#include "graphics/level_draw/backgrounds.h"
#include "graphics/level_draw/draw_queues.h"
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
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/sorting/sorting.h"

#include <algorithm>
#include <cmath>

LevelDrawHooks_t g_levelDrawHooks;
bool ClearBuffer = false;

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

static void preLoadSectionBackground(int t)
{
    auto pre = [](int i) { AbstractRender_t::lazyPreLoad(GFXBackground2BMP[i]); };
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
    SetupScreens(false);
    DynamicScreens();
    CenterScreens(Screens[0]);

    int first = 1, last = Screens[0].active_end();
    if (SingleCoop == 2)
        first = last = 2;

    for (int Z = first; Z <= last; Z++)
    {
        const int P = Screens[0].players[Z - 1];
        preLoadSectionBackground(Background2[Player[P].Section]);

        for (int A = 1; A <= numPlayers; A++)
        {
            const int c = Player[A].Character, s = Player[A].State;
            if (c >= 1 && c <= 5 && s >= 1 && s <= 10)
                AbstractRender_t::lazyPreLoad((*GFXCharacterBMP[c - 1])[s]);
        }

        s_UpdateDrawItems(Screens[0], Z - 1);

        for (const auto* list : {&drawSizableBlocks(Z - 1), &drawMainBlocks(Z - 1), &drawLavaBlocks(Z - 1)})
        {
            for (uint16_t b : *list)
            {
                const Block_t& blk = Block[b];
                if (!blk.Hidden && blk.Type >= 1 && blk.Type <= 700 && vScreenCollision(Z, blk.Location))
                    AbstractRender_t::lazyPreLoad(GFXBlockBMP[blk.Type]);
            }
        }

        for (uint16_t i : drawBGOs(Z - 1))
        {
            const Background_t& bg = Background[i];
            if (!bg.Hidden && bg.Type >= 1 && bg.Type <= 200 && vScreenCollision(Z, bg.Location))
                AbstractRender_t::lazyPreLoad(GFXBackgroundBMP[bg.Type]);
        }

        for (int i = 1; i <= numNPCs; i++)
        {
            const NPC_t& n = NPC[i];
            if (n.Type >= 0 && n.Type <= 300 && vScreenCollision(Z, n.Location))
                AbstractRender_t::lazyPreLoad(GFXNPCBMP[n.Type]);
        }
    }
}

// ---- World layers of a viewport ----

namespace
{
struct View_t
{
    int Z = 0;
    int slot = 0;
    int camX = 0;
    int camY = 0;
    int W = 0; // viewport width and height (truncated)
    int H = 0;
};

// the background object's picture width (front and back ranges) or logical width (middle range)
bool bgoOffView(const View_t& v, int x, int y, int w, int h)
{
    return x > v.W || y > v.H || x + w < 0 || y + h < 0;
}

void drawBGO(const View_t& v, int i, bool logicalWidth)
{
    const Background_t& bg = Background[i];
    g_stats.checkedBGOs++;
    if (bg.Hidden)
        return;
    const int t = bg.Type;
    const int w = logicalWidth ? BackgroundWidth[t] : GFXBackgroundWidth[t];
    const int h = BackgroundHeight[t];
    const int x = v.camX + s_round2int(bg.Location.X);
    const int y = v.camY + s_round2int(bg.Location.Y);
    if (bgoOffView(v, x, y, w, h))
        return;
    XRender::renderTexture(x, y, w, h, GFXBackgroundBMP[t], 0, h * BackgroundFrame[t]);
    g_stats.renderedBGOs++;
}

void drawBGOEditor(const View_t& v, int i)
{
    const Background_t& bg = Background[i];
    g_stats.checkedBGOs++;
    if (bg.Hidden || !vScreenCollision(v.Z, bg.Location))
        return;
    const int t = bg.Type;
    const int h = BackgroundHeight[t];
    XRender::renderTexture(v.camX + s_round2int(bg.Location.X), v.camY + s_round2int(bg.Location.Y),
                           GFXBackgroundWidth[t], h, GFXBackgroundBMP[t], 0, h * BackgroundFrame[t]);
    g_stats.renderedBGOs++;
}

void drawSizableBlock(const View_t& v, const Block_t& b)
{
    const int t = b.Type;
    int x = v.camX + s_round2int(b.Location.X);
    int right = x + s_round2int(b.Location.Width);
    int y = v.camY + s_round2int(b.Location.Y);
    int bottom = y + s_round2int(b.Location.Height);
    if (x > v.W || right < 0 || y > v.H || bottom < 0)
        return;
    g_stats.renderedBlocks++;

    // the picture is a 3x3 sheet of 32-pixel tiles: edges at 0 and 64, middle at 32
    int sx0 = 0, sy0 = 0;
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

void drawBlock(const View_t& v, const Block_t& b, bool invisibleRule)
{
    g_stats.checkedBlocks++;
    // kept: invisible blocks flash in the editor, 31 frames shown of every 46
    if (invisibleRule && b.Invis && !(LevelEditor && CommonFrame % 46 < 31))
        return;
    const int x = v.camX + s_round2int(b.Shrunk ? b.Location.X - 0.05 : b.Location.X);
    const int y = v.camY + s_round2int(b.Location.Y);
    const int w = s_round2int(b.Location.Width), h = s_round2int(b.Location.Height);
    if (x > v.W || y > v.H || x + w < 0 || y + h < 0)
        return;
    g_stats.renderedBlocks++;
    XRender::renderTexture(x, y + b.ShakeOffset, w, h, GFXBlockBMP[b.Type], 0, 32 * BlockFrame[b.Type]);
}

bool isBackEffect(int type)
{
    switch (type)
    {
    case 54:
    case 55:
    case 59:
    case 77:
    case 81:
    case 82:
    case 103:
    case 104:
    case 112:
    case 114:
    case 123:
    case 124:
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

void UpdateGraphicsScreen(Screen_t& screen)
{
    const int shade = ShadowMode ? 64 : 255;
    const int nVis = screen.active_end();

    XRender::renderRect(0, 0, XRender::TargetW, XRender::TargetH, QzColor(0, 0, 0), true);
    callHook(g_levelDrawHooks.drawBackdrop, screen);

    for (int slot = screen.active_begin(); slot < nVis; slot++)
    {
        if (slot < 0 || slot >= c_drawSlots)
        {
            drawQueueOfSlot(slot); // reports and ends the program
            return;
        }

        View_t v;
        v.slot = slot;
        v.Z = screen.vScreenIdx[slot];
        vScreen_t& vs = vScreen[v.Z];
        const int P = screen.players[slot];
        const int S =
            LevelEditor ? (g_sceneHooks.editorSection ? g_sceneHooks.editorSection() : 0) : Player[P].Section;

        XRender::setDrawPlane(16);
        if (Background2[S] == 0)
            XRender::renderRect(vs.TargetX(), vs.TargetY(), static_cast<int>(vs.Width),
                                static_cast<int>(vs.Height), QzColor(0, 0, 0), true);

        XRender::setViewport(vs.TargetX(), vs.TargetY(), static_cast<int>(vs.Width),
                             static_cast<int>(vs.Height));
        screenShake().apply();
        v.camX = vs.CameraAddX();
        v.camY = vs.CameraAddY();
        v.W = static_cast<int>(vs.Width);
        v.H = static_cast<int>(vs.Height);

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

        s_UpdateDrawItems(screen, slot);
        const std::vector<uint16_t>& bgos = drawBGOs(slot);
        size_t j = 0;

        // background objects, first range
        XRender::setDrawPlane(24);
        if (LevelEditor)
        {
            for (; j < bgos.size() && bgos[j] <= numBackground && Background[bgos[j]].SortPriority < 48; j++)
                drawBGOEditor(v, bgos[j]);
        }
        else
        {
            for (; j < bgos.size() && bgos[j] < MidBackground; j++)
                drawBGO(v, bgos[j], false);
        }

        XRender::setDrawPlane(32);
        for (uint16_t b : drawSizableBlocks(slot))
        {
            g_stats.checkedBlocks++;
            if (Block[b].Invis && !LevelEditor)
                continue;
            drawSizableBlock(v, Block[b]);
        }

        // background objects, middle range, then the temporary ones past the level's
        XRender::setDrawPlane(40);
        if (LevelEditor)
        {
            for (; j < bgos.size() && bgos[j] <= numBackground && Background[bgos[j]].SortPriority < 192; j++)
                drawBGOEditor(v, bgos[j]);
        }
        else if (numBackground >= 1)
        {
            for (; j < bgos.size() && bgos[j] <= LastBackground; j++)
                drawBGO(v, bgos[j], true);
        }
        for (size_t k = bgos.size(); k > 0 && bgos[k - 1] > numBackground; k--)
        {
            const Background_t& bg = Background[bgos[k - 1]];
            if (bg.Type == BgoType::DoorLock || bg.Type == BgoType::StarLock)
                drawBGO(v, bgos[k - 1], true);
            else
                g_stats.checkedBGOs++;
        }

        XRender::setDrawPlane(48);
        drawNPCBackPlane(v.Z, slot, v.camX, v.camY);

        XRender::setDrawPlane(56);
        drawPipePlayers(v.Z);

        XRender::setDrawPlane(64);
        for (uint16_t b : drawMainBlocks(slot))
            drawBlock(v, Block[b], true);

        XRender::setDrawPlane(72);
        drawEffects(v, true);

        drawNPCMiddlePlanes(v.Z, slot, v.camX, v.camY, shade);

        // background objects, front range
        XRender::setDrawPlane(104);
        if (LevelEditor)
        {
            for (; j < bgos.size(); j++)
                if (bgos[j] <= numBackground)
                    drawBGOEditor(v, bgos[j]);
        }
        else
        {
            for (; j < bgos.size() && bgos[j] <= numBackground; j++)
                drawBGO(v, bgos[j], false);
        }

        XRender::setDrawPlane(112);
        drawNPCFrontPlane(v.Z, slot, v.camX, v.camY);

        XRender::setDrawPlane(120);
        for (uint16_t b : drawLavaBlocks(slot))
            drawBlock(v, Block[b], false);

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
    const bool oneView = screen.Type == 5 ? screen.vScreen(1).Width == 0 : nVis == 1;
    if (oneView && g_levelDrawHooks.speedRunRenderControls)
    {
        for (int j = 0; j < screen.playerCount; j++)
            g_levelDrawHooks.speedRunRenderControls(j, -1, 0);
    }
}
