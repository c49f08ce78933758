/*
 * Runs the pack carousel and draws it, also at partial strength during the blend with the main
 * menu. In each frame Loop() reads the controls, Logic() updates the state and Render() draws it
 * through DrawBackground(). The state is the pack in the middle, the pack being headed for and a
 * slide offset, positive on the way to the previous pack and negative on the way to the next.
 * ReloadAssetsFrom() can shorten the pack list, so Logic() and DrawBackground() first have
 * s_ensure_idx_valid() check the middle index. DrawBackground() also resets the state once the
 * fade is almost over, which makes the next visit start at the pack in use.
 */
#include "main/asset_packs/screen_asset_pack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "config/config_files.h"
#include "control/controls.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "editor/interprocess/integrator.h"
#include "graphics/hud/power_info.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/asset_packs/asset_packs.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_sound.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/asset_loading.h"
#include "main/game_main/game_main.h"
#include "sound/sound.h"

namespace ScreenAssetPack
{
namespace
{
int s_cur_idx = -1;
// May lie below 0 or past the last pack while a slide crosses the end of the list; Logic() brings
// it back into range when s_cur_idx wraps.
int s_target_idx = -1;
float s_switch_coord = 0.0f;
bool s_AnimatingBack = false;

// one eighth of the way per frame
constexpr float c_slideStep = 0.125f;

// Takes the pack in use when the index is unset or beyond a list that has shrunk. The target is
// filled in only then: beside a valid s_cur_idx, a target of -1 is a real position, one step left
// of the first pack. False means the pack in use is not in the list.
bool s_ensure_idx_valid()
{
    const std::vector<AssetPack_t>& packs = GetAssetPacks();
    if (s_cur_idx >= 0 && s_cur_idx < static_cast<int>(packs.size()))
        return true;
    const int current = currentAssetPackIndex();
    if (current < 0)
        return false;
    s_cur_idx = current;
    if (s_target_idx == -1)
        s_target_idx = current;
    return true;
}

void endChooser()
{
    g_LoopActive = false;
    GameMenu = true;
}

void s_renderBackground(AssetPack_t::Gfx& gfx, QzColor color)
{
    const int W = XRender::TargetW, H = XRender::TargetH;
    StdPicture& bg = gfx.background;
    if (!bg.inited)
    {
        XRender::renderRect(0, 0, W, H, QzColor(0, 0, 0) * color);
        return;
    }
    const int frames = std::max(1, gfx.bg_frames);
    const int delay = std::max(1, gfx.bg_delay);
    // One animation frame is F high, and the largest centred part with the screen's proportions is
    // cut from it, so the screen is filled without distortion. An 800x1200 picture with 2 frames
    // has F = 600; on a 1280x720 screen the cut is 800x450, starting 75 below the top of the
    // frame.
    const int F = bg.h / frames;
    const int cropW = std::min(bg.w, H > 0 ? F * W / H : bg.w);
    const int cropH = std::min(F, W > 0 ? bg.w * H / W : F);
    const int frame = (CommonFrame / delay) % frames;
    XRender::renderTextureScaleEx(0, 0, W, H, bg, (bg.w - cropW) / 2, frame * F + (F - cropH) / 2, cropW,
                                  cropH, 0.0, nullptr, 0, color);
}

// the main menu's logo line for the screen's height
int logoLine(int H)
{
    if (H < 400)
        return (H - 320) / 2 + 16;
    if (H <= 499)
        return 16;
    if (H <= 600)
        return 40;
    return H / 2 - 230;
}

void drawStrip(double fade)
{
    StdPicture& strip = GFX.MenuGFX[c_menuTopBar];
    if (!strip.inited)
        return;
    const int W = XRender::TargetW;
    // Tiles start at multiples of step, and the 2 extra ones cover what the division drops: W =
    // 1280 with step 768 gives 3 tiles. The strip sits just above the screen at fade 1 and is
    // fully in view at 0.
    const int step = strip.w == 800 ? 768 : std::max(1, strip.w);
    const int n = W / step + 2;
    for (int i = 0; i < n; i++)
        XRender::renderTexture(i * step, -strip.h * fade, step, strip.h, strip, 0, 0);
}

int wrapIndex(int i, int count)
{
    // The remainder takes the sign of i in C++, so count is added once more: for -1 of 3 the steps
    // are -1, 2, 2. count must not be 0.
    return ((i % count) + count) % count;
}
} // namespace

State_t state()
{
    return {s_cur_idx, s_target_idx, s_switch_coord, s_AnimatingBack};
}

void resetForTesting()
{
    s_cur_idx = -1;
    s_target_idx = -1;
    s_switch_coord = 0.0f;
    s_AnimatingBack = false;
}

bool Logic()
{
    if (!s_ensure_idx_valid())
    {
        endChooser();
        return true;
    }

    std::vector<AssetPack_t>& packs = GetAssetPacks();
    const int count = static_cast<int>(packs.size());

    // the pointer's buttons
    if (SharedCursor.Primary || SharedCursor.Secondary)
        SharedCursor.Move = true;
    else
    {
        MenuMouseRelease = true;
        if (SharedCursor.Tertiary)
            SharedCursor.Move = true;
    }

    const MenuControls_t c = Controls::GetMenuControls(0);
    const bool prev = c.Left || SharedCursor.ScrollUp;
    const bool next = c.Right || SharedCursor.ScrollDown;
    const bool accept = c.Do;
    // The right button works once per press: the flag is set above while both buttons are up, and
    // cleared further down while one is held.
    const bool back = c.Back || (SharedCursor.Secondary && MenuMouseRelease);

    bool stepKeys = false;
    if (back && g_AssetsLoaded)
    {
        if (MenuCursorCanMove)
        {
            FrontSound::menu(Sfx::Cursor);
            if (currentAssetPackIndex() != s_cur_idx)
                s_AnimatingBack = true;
            endChooser();
            MenuCursorCanMove = false;
            MenuMouseRelease = false;
            return true;
        }
    }
    else if (back)
        stepKeys = true; // at the start-up visit back does nothing
    else if (!MenuCursorCanMove)
    {
        // Actions clear MenuCursorCanMove, and it returns only on a frame without left, right or
        // accept, so a held key does not repeat.
        if (!prev && !next && !accept)
            MenuCursorCanMove = true;
    }
    else
        stepKeys = true;

    if (stepKeys && MenuCursorCanMove && accept && !back)
    {
        MenuCursorCanMove = false;
        MenuMouseRelease = false;
        const int highlighted = wrapIndex(s_cur_idx, count);
        const int inUse = currentAssetPackIndex();
        if (highlighted == inUse && g_AssetsLoaded)
        {
            FrontSound::menu(Sfx::Accept);
            endChooser();
            MenuCursor = 0;
            return true;
        }

        s_cur_idx = highlighted;
        if (!g_AssetsLoaded)
        {
            XRender::clearBuffer();
            XRender::repaint();
        }
        else
            Render(true);
        CommonFrame = 0;

        if (ReloadAssetsFrom(packs[size_t(highlighted)]))
        {
            SaveConfig();
            endChooser();
            MenuCursor = 0;
            return true;
        }
        // The failed pack has left the list, so the indexes and count no longer fit it. Unset,
        // they are taken from the pack in use on the next frame; if that is not listed either, the
        // chooser ends there.
        s_cur_idx = -1;
        s_target_idx = -1;
        return false;
    }
    else if (stepKeys && MenuCursorCanMove && (prev || next))
    {
        MenuCursorCanMove = false;
        FrontSound::menu(Sfx::Toggled);
        s_target_idx += prev ? -1 : 1;
    }

    if (SharedCursor.Primary || SharedCursor.Secondary)
        MenuMouseRelease = false;

    // the slide: faster while more steps are pending
    if (s_target_idx != s_cur_idx)
        s_switch_coord -= static_cast<float>(s_target_idx - s_cur_idx) * c_slideStep;
    else if (std::fabs(s_switch_coord) <= c_slideStep)
        s_switch_coord = 0.0f;
    else
        s_switch_coord += s_switch_coord > 0 ? -c_slideStep : c_slideStep;

    // Halfway through a step the neighbour becomes the middle pack and the offset jumps from 1 to
    // -1, then runs back to 0. A single step left from rest takes 8 frames to reach 1 and 8 more
    // to settle.
    if (s_switch_coord >= 1.0f)
    {
        s_cur_idx--;
        if (s_cur_idx < 0)
        {
            // Both indexes wrap together, which keeps the distance between them. With 3 packs,
            // left from 0 sets the target to -1; here the middle becomes 2 and the target 2, so
            // the slide ends instead of running back through the list.
            s_cur_idx = count - 1;
            if (s_target_idx < 0)
                s_target_idx += count;
        }
        s_switch_coord -= 2.0f;
    }
    else if (s_switch_coord <= -1.0f)
    {
        s_cur_idx++;
        if (s_cur_idx >= count)
        {
            s_cur_idx = 0;
            if (s_target_idx >= count)
                s_target_idx -= count;
        }
        s_switch_coord += 2.0f;
    }

    return false;
}

void DrawBackground(double fade)
{
    if (!s_ensure_idx_valid())
        return;
    std::vector<AssetPack_t>& packs = GetAssetPacks();
    const int count = static_cast<int>(packs.size());
    AssetPack_t& cur = packs[size_t(s_cur_idx)];
    if (!cur.gfx)
        return;

    const int W = XRender::TargetW, H = XRender::TargetH;
    const float f = static_cast<float>(fade);
    const float s = s_switch_coord;
    const QzColor c = QzAlphaF(f);
    const QzColor c_cur = QzAlphaF(f * (1.0f - std::fabs(s)));
    const int y_L = logoLine(H);
    StdPicture& menuLogo = GFX.MenuGFX[c_menuLogo];

    // Drawn before the background, which loses opacity as fade falls, so the menu's strip and logo
    // show through little by little.
    if (s_AnimatingBack)
    {
        drawStrip(fade);
        if (menuLogo.inited)
            XRender::renderTexture(W / 2 - menuLogo.w / 2, y_L, menuLogo.w, menuLogo.h, menuLogo, 0, 0);
    }
    else if (cur.logo_override && menuLogo.inited)
        XRender::renderTexture(W / 2 - menuLogo.w / 2, y_L, menuLogo.w, menuLogo.h, menuLogo, 0, 0);

    s_renderBackground(*cur.gfx, c);

    if (!g_LoopActive && !s_AnimatingBack)
        drawStrip(fade);

    // With a single pack, both neighbours are that same pack.
    AssetPack_t& prev = packs[size_t(wrapIndex(s_cur_idx - 1, count))];
    AssetPack_t& next = packs[size_t(wrapIndex(s_cur_idx + 1, count))];
    if (s > 0 && prev.gfx)
        s_renderBackground(*prev.gfx, c * QzAlphaF(s * 0.5f));
    else if (s < 0 && next.gfx)
        s_renderBackground(*next.gfx, c * QzAlphaF(-s * 0.5f));

    // The logo formulas agree at the moment the middle pack changes. With W = 800, D is 300: the
    // previous logo at s = 1 lies at 250 - 0.75 * its width with opacity 0.75, and as the middle
    // logo at s = -1 it has the same place and opacity. Changing one formula alone makes the logos
    // jump. The backgrounds meet in the same way, as an even mix of both.
    const double D = W / 2 - 100;
    if (prev.gfx && prev.gfx->logo.inited)
    {
        StdPicture& l = prev.gfx->logo;
        const QzColor col = s == 0 ? c_cur * QzColor(255, 255, 255, 127) : c * QzAlphaF((s + 1) / 4 + 0.25f);
        XRender::renderTexture(100 + D * s / 2 + l.w * (s / 4 - 1), H / 2 - l.h / 2, l.w, l.h, l, 0, 0, col);
    }
    if (next.gfx && next.gfx->logo.inited)
    {
        StdPicture& l = next.gfx->logo;
        const QzColor col = s == 0 ? c_cur * QzColor(255, 255, 255, 127) : c * QzAlphaF((1 - s) / 4 + 0.25f);
        XRender::renderTexture(W - 100 + D * s / 2 + l.w * s / 4, H / 2 - l.h / 2, l.w, l.h, l, 0, 0, col);
    }

    StdPicture& logo = cur.gfx->logo;
    int logoH = 0;
    if (!logo.inited)
    {
        SuperPrintScreenCenter(cur.full_id(), 3, H / 2 - 20, c_cur);
        SuperPrintScreenCenter(cur.path, 3, H / 2 + 2, c_cur);
    }
    else
    {
        logoH = logo.h;
        // During the blend with the menu a default-named logo stays opaque and travels between the
        // screen's middle at f = 1 and the menu's logo line at f = 0. A pack with a logo of its
        // own fades in place instead, over the menu logo drawn earlier.
        if (!g_LoopActive && !s_AnimatingBack && !cur.logo_override)
        {
            const double x = W / 2 + D * s * f / 2 + logo.w * (f * s / 4 - 0.5);
            const int y = static_cast<int>((H / 2 - logo.h / 2) * f + y_L * (1 - f));
            XRender::renderTexture(x, y, logo.w, logo.h, logo, 0, 0);
        }
        else
        {
            const double x = W / 2 + D * s / 2 + logo.w * (s / 4 - 0.5);
            XRender::renderTexture(x, H / 2 - logo.h / 2, logo.w, logo.h, logo, 0, 0,
                                   c * QzAlphaF((1 - std::fabs(s)) / 4 + 0.75f));
        }
    }

    // The label follows the middle logo and uses c_cur, which is fully transparent at s = 1 and
    // -1, so its text changes unseen.
    const float labelX = static_cast<float>(W / 2 + D * s / 2);
    const float labelY = static_cast<float>(H / 2 + logoH / 2 + 8);
    if (cur.show_id)
        SuperPrintCenter(cur.full_id(), 3, labelX, labelY, c_cur);
    else if (cur.show_version && !cur.version.empty())
        SuperPrintCenter(cur.version, 3, labelX, labelY, c_cur);
    else if (cur.id.empty())
        SuperPrintCenter("<legacy>", 3, labelX, labelY, c_cur);

    // The arrows show only at rest, for 45 of every 90 frames. Up to a width of 515 they keep 8
    // pixels from the screen edges; on wider screens they stay 250 from the middle.
    if (g_LoopActive && s_cur_idx == s_target_idx && s == 0 && CommonFrame % 90 > 44)
    {
        const int d = W <= 515 ? W / 2 - 8 : 250;
        StdPicture& icons = GFX.CharSelIcons;
        if (icons.inited)
        {
            XRender::renderTextureScaleEx(W / 2 - d, H / 2 - 12, 24, 24, icons, 72, 0, 24, 24, 0.0, nullptr,
                                          1);
            XRender::renderTextureScaleEx(W / 2 + d - 24, H / 2 - 12, 24, 24, icons, 72, 0, 24, 24);
        }
        else
        {
            StdPicture& a = GFX.MCursor[1];
            StdPicture& b = GFX.MCursor[2];
            if (a.inited)
                XRender::renderTextureScaleEx(W / 2 - d, H / 2 - a.w / 2, a.w, a.h, a, 0, 0, a.w, a.h, -90.0);
            if (b.inited)
                XRender::renderTextureScaleEx(W / 2 + d - b.h, H / 2 - b.w / 2, b.w, b.h, b, 0, 0, b.w, b.h,
                                              -90.0);
        }
    }

    drawGameVersion(true, false);

    // The fade is practically over here, so the carousel can be forgotten without a visible jump.
    if (f < 0.05f)
    {
        s_AnimatingBack = false;
        s_cur_idx = -1;
        s_target_idx = -1;
        s_switch_coord = 0.0f;
    }
    if (g_LoopActive)
        s_AnimatingBack = false;
}

void Render(bool loading)
{
    XRender::setTargetTexture();
    XRender::resetViewport();
    XRender::clearBuffer();
    XRender::setDrawPlane(208);
    // Also the clock of the animated backgrounds and the blinking arrows, which stand still unless
    // it advances.
    CommonFrame++;

    DrawBackground(1.0);

    StdPicture& pointer = GFX.ECursor[2];
    if (pointer.inited && SharedCursor.X >= 0 && SharedCursor.Y >= 0)
        XRender::renderTexture(static_cast<int>(SharedCursor.X), static_cast<int>(SharedCursor.Y), pointer.w,
                               pointer.h, pointer, 0, 0);

    DrawDeviceBattery();

    if (loading && GFX.Loader.inited)
    {
        const int W = XRender::TargetW, H = XRender::TargetH;
        StdPicture& l = GFX.Loader;
        // Kept within a centred 800x600 area on large screens and within the screen itself on
        // smaller ones.
        XRender::renderTexture(std::min(W / 2 + 400, W) - l.w - 50, std::min(H / 2 + 300, H) - l.h - 8, l.w,
                               l.h, l, 0, 0);
    }

    XRender::repaint();
    if (TakeScreen)
        ScreenShot();
}

void Loop()
{
    Controls::PollInputMethod();
    Controls::Update(false);
    // a frame that ends the chooser draws nothing
    if (Logic())
        return;
    UpdateSound();
    Integrator::sync();
    Render(false);
}
} // namespace ScreenAssetPack
