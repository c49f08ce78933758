// The layers above every level and world-map frame, and the backdrop picture
// around and between the viewports.
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"

#include "config/config.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "main/frame_timer/frame_stats.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_flow/episode_select.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "globals/sfx.h"
#include "globals/npc.h"
#include "graphics/hud/credits.h"
#include "graphics/hud/message_box.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"

#include <string>

namespace
{
// The statistics overlay drawn with the renderer and the fonts.
class RenderStatsPainter : public StatsPainter_t
{
public:
    void rect(int x, int y, int w, int h, QzColor color) override
    {
        XRender::renderRect(x, y, w, h, color, true);
    }
    void text(const std::string& text, int font, int x, int y, QzColor color) override
    {
        SuperPrint(text, font, static_cast<float>(x), static_cast<float>(y), color);
    }
};

// A null hook is skipped here, so callers can pass one that was never installed without testing it
// first.
void callHook(void (*hook)())
{
    if (hook)
        hook();
}

// The custom flags of the backdrop and its border, found once by their stems.
void backdropCustomFlags(bool& picture, bool& border)
{
    // Both indexes come from one pass over the entries. Only the picture's index decides whether
    // the pass runs again; once it is set, both numbers are reused, which relies on the order of
    // GFX.entries() staying the same.
    static int s_picture = -1, s_border = -1;
    if (s_picture < 0)
    {
        const auto entries = GFX.entries();
        for (size_t i = 0; i < entries.size(); i++)
        {
            if (entries[i].stem == "Backdrop")
                s_picture = static_cast<int>(i);
            else if (entries[i].stem == "Backdrop_Border")
                s_border = static_cast<int>(i);
        }
    }
    // The index test comes first because -1 cast to size_t would become a huge index. A stem that
    // was not found therefore counts as not custom.
    picture = s_picture >= 0 && GFX.isCustom(static_cast<size_t>(s_picture));
    border = s_border >= 0 && GFX.isCustom(static_cast<size_t>(s_border));
}

Location_t box(int x, int y, int w, int h)
{
    Location_t l;
    l.X = x;
    l.Y = y;
    l.Width = w;
    l.Height = h;
    return l;
}

void drawFrameCounter()
{
    if (PrintFPS > 0 && g_config.show_fps)
        SuperPrint(std::to_string(PrintFPS), 1, 8, 8, QzColor(0, 255, 0, 255));
}

int activeNPCCount()
{
    int n = 0;
    // NPC slots count from 1, so the loop includes numNPCs and leaves slot 0 out.
    for (int i = 1; i <= numNPCs; i++)
        n += NPC[i].Active ? 1 : 0;
    return n;
}
} // namespace

// Picks the part of the render target that one viewport's backdrop fills. The slot counts from 0,
// and the second half of a split takes the remainder so that no column or row is left over: a
// width of 801 splits into 400 and 401.
Location_t backdropShare(const Screen_t& screen, int slot, int nVis)
{
    const int TW = XRender::TargetW, TH = XRender::TargetH;
    const Location_t whole = box(0, 0, TW, TH);
    const Location_t top = box(0, 0, TW, TH / 2), bottom = box(0, TH / 2, TW, TH - TH / 2);
    const Location_t left = box(0, 0, TW / 2, TH), right = box(TW / 2, 0, TW - TW / 2, TH);

    switch (screen.Type)
    {
    case ScreenTypes_TopBottom:
        return slot == 0 ? top : bottom;
    case ScreenTypes_LeftRight:
        return slot == 0 ? left : right;
    case ScreenTypes_Dynamic:
        // Splits 1 and 2 use the same halves with the slots swapped, and so do 3 and 4. A value
        // other than 1 to 4 or 6 yields the whole target.
        switch (screen.dynamicSplit)
        {
        case 1:
            return slot == 0 ? left : right;
        case 2:
            return slot == 0 ? right : left;
        case 3:
            return slot == 0 ? bottom : top;
        case 4:
        case 6:
            return slot == 0 ? top : bottom;
        default:
            return whole;
        }
    case ScreenTypes_Quad:
    {
        const int hw = TW / 2, hh = TH / 2;
        switch (slot)
        {
        case 0:
            return box(0, 0, hw, hh);
        case 1:
            return box(hw, 0, TW - hw, hh);
        case 2:
            // With three views the third takes the full bottom row, since no fourth view would
            // fill the right quarter.
            return nVis == 3 ? box(0, hh, TW, TH - hh) : box(0, hh, hw, TH - hh);
        default:
            return box(hw, hh, TW - hw, TH - hh);
        }
    }
    default:
        return whole;
    }
}

void DrawBackdrop(Screen_t& screen)
{
    if (!GFX.Backdrop.inited)
        return;

    bool customPicture = false, customBorder = false;
    backdropCustomFlags(customPicture, customBorder);
    FrameBorder* border = nullptr;
    // A valid border is used unless the picture is custom and the border is not. The pointer then
    // stays null and is handed to RenderFrameBorder that way.
    if (frameBorderValid(GFX.Backdrop_Border) && (!customPicture || customBorder))
        border = &GFX.Backdrop_Border;

    // The world map has one frame around the whole target, so it returns before the loop that
    // frames each viewport.
    if (LevelSelect && !GameMenu && !GameOutro && !LevelEditor)
    {
        Location_t inner = box(screen.TargetX(), screen.TargetY(), screen.W, screen.H);
        // A missing hook keeps the screen rectangle. Only a hook that answers false switches to an
        // 800 by 600 box, placed 66 left of and 130 above the first viewport.
        if (g_levelDrawHooks.worldHasFrameAssets && !g_levelDrawHooks.worldHasFrameAssets())
        {
            const vScreen_t& vs = screen.vScreen(1);
            inner = box(vs.TargetX() - 66, vs.TargetY() - 130, 800, 600);
        }
        RenderFrameBorder(box(0, 0, XRender::TargetW, XRender::TargetH), inner, GFX.Backdrop, border);
        return;
    }

    const int nVis = screen.active_end();
    // Slots count from 0 here while vScreen() is given numbers from 1, hence the slot + 1 below.
    for (int slot = screen.active_begin(); slot < nVis; slot++)
    {
        const vScreen_t& vs = screen.vScreen(slot + 1);
        const Location_t inner =
            box(vs.TargetX(), vs.TargetY(), static_cast<int>(vs.Width), static_cast<int>(vs.Height));
        RenderFrameBorder(backdropShare(screen, slot, nVis), inner, GFX.Backdrop, border);
    }
}

void UpdateGraphicsMeta()
{
    // Positions below are measured on the whole render target, so a viewport left over from
    // earlier drawing must not apply.
    XRender::resetViewport();
    XRender::setDrawPlane(200);

    // The credits win when GameMenu and GameOutro are both set.
    if (GameMenu && !GameOutro)
        callHook(g_levelDrawHooks.drawMainMenu);
    else if (GameOutro)
        DrawCredits();

    callHook(g_levelDrawHooks.drawDeviceBattery);
    callHook(g_levelDrawHooks.speedRunRenderTimer);

    drawFrameCounter();

    // The icon sits 4 pixels in from the bottom right corner, and needs a target larger than 800
    // by 600 in at least one direction.
    if (g_VanillaCam && (XRender::TargetW > 800 || XRender::TargetH > 600) && GFX.Camera.inited)
        XRender::renderTexture(static_cast<float>(XRender::TargetW - GFX.Camera.w - 4),
                               static_cast<float>(XRender::TargetH - GFX.Camera.h - 4), GFX.Camera,
                               QzColor(255, 255, 255, 255));

    // the count walks every NPC: only for an overlay that shows it
    if (g_stats.page != 0)
    {
        RenderStatsPainter painter;
        g_stats.print(painter, activeNPCCount(), 0);
    }

    if (!BattleMode && !GameMenu && !GameOutro && !LevelEditor)
    {
        const int title = g_config.show_episode_title;
        // The top title needs 640 rows and is left out on a shorter target. Mode 2 has no such
        // limit: it draws 60 pixels up from the bottom at about three quarters opacity.
        if (title == 1 && XRender::TargetH >= 640)
            SuperPrintScreenCenter(WorldName, 3, 20, QzColor(255, 255, 255, 255));
        else if (title == 2)
            SuperPrintScreenCenter(WorldName, 3, static_cast<float>(XRender::TargetH - 60),
                                   QzColor(255, 255, 255, 191));
    }

    XRender::setDrawPlane(208);
    if (LevelEditor || MagicHand)
        callHook(g_levelDrawHooks.drawEditorUI);

    switch (GamePaused)
    {
    case 2:
        DrawMessage();
        break;
    case 1:
    case 3:
    case 4:
    case 6:
        if (g_levelDrawHooks.drawModalScreen)
            g_levelDrawHooks.drawModalScreen(GamePaused);
        // Drawn after the hook so that the cursor lies over the modal screen. The inner cast drops
        // the fraction, which puts it on a whole pixel.
        if ((GamePaused == 3 || GamePaused == 6) && GFX.ECursor[2].inited)
            XRender::renderTexture(static_cast<float>(static_cast<int>(SharedCursor.X)),
                                   static_cast<float>(static_cast<int>(SharedCursor.Y)), GFX.ECursor[2],
                                   QzColor(255, 255, 255, 255));
        break;
    default:
        break;
    }

    // While paused, the fader goes to 207, just under the plane 208 that holds the message box and
    // modal screens, so a fade does not cover them. With no pause it goes above both.
    XRender::setDrawPlane(GamePaused == 0 ? 216 : 207);
    if (LevelSelect && !GameMenu && !GameOutro)
        g_worldScreenFader.draw(true);
    else
        g_levelScreenFader.draw(true);
}

void SetupGraphics() {}

void SetupEditorGraphics() {}

void ScreenShot()
{
    // The shot is taken while the target texture is selected, so the switch back to the screen
    // must come after makeShot(). Clearing TakeScreen at the end makes one request yield one shot.
    XRender::setTargetTexture();
    AbstractRender_t::makeShot();
    XRender::setTargetScreen();
    if (g_renderMenuSound)
        g_renderMenuSound(Sfx::Stored);
    TakeScreen = false;
}

void UpdateGraphicsFatalAssert()
{
    // Runs before the skip test, so it also happens on frames whose drawing is skipped.
    cycleNextInc();
    const bool screenshot =
        TakeScreen || (g_levelDrawHooks.screenshotRequested && g_levelDrawHooks.screenshotRequested());
    // A frame wanted for a screenshot is drawn even when frame skipping would drop it.
    if (g_config.frame_skip && !screenshot && frameSkipNeeded())
        return;

    XRender::setTargetTexture();
    XRender::resetViewport();
    XRender::setDrawPlane(168);
    drawFrameCounter();
    DrawMessage();
    XRender::repaint();
}
