// The speed-run overlays: the mode and timer lines, and each local player's
// controller picture with its battery gauge and reconnect toast.

#include <algorithm>
#include <cmath>

#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "control/controls.h"
#include "core/render.h"
#include "core/render_types.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "graphics/hud/power_info.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/gameplay_timer.h"
#include "main/speed_run/speed_run.h"
#include "main/status_screens/quick_reconnect.h"

namespace
{
// The buttons last handed to speedRun_syncControlKeys, one copy per local slot. The pictures are
// drawn from these copies and not from the live input.
Controls_t s_displayControls[4];

constexpr QzColor s_gray(229, 229, 229);
constexpr QzColor s_green(0, 255, 0);
constexpr QzColor s_red(255, 0, 0);
constexpr QzColor s_blue(0, 0, 255);
constexpr QzColor s_yellow(229, 229, 0);
constexpr QzColor s_legacy(178, 178, 178);

constexpr double c_pi = 3.14159265358979323846;
// The placement code below holds these sizes as plain numbers: a box at 4 with a width of 76 and a
// gap of 4 puts the gauge at 84. A change here needs the same change there.
constexpr int c_boxW = 76;
constexpr int c_boxH = 30;
constexpr int c_gaugeW = 40;
constexpr int c_gaugeH = 22;

class OverlayPrinter : public TimerPrinter_t
{
public:
    void printScreenCenter(const std::string& text, int font, int y, QzColor color) override
    {
        SuperPrintScreenCenter(text, font, static_cast<float>(y), color);
    }
    int targetHeight() const override { return XRender::TargetH; }
    std::string noneText() const override { return g_textCaseNone; }
};

void rect(int x, int y, int w, int h, QzColor c)
{
    XRender::renderRect(x, y, w, h, c, true);
}

void RenderControls_priv(int player, const Controls_t* controls, int x, int y, int w, int h, bool waiting,
                         uint8_t alpha, bool noLabel)
{
    // Without given buttons, player is the index into s_displayControls further down and must be 0
    // to 3.
    if (!controls && (player < 0 || player > 3))
        return;

    QzColor frame(255, 255, 255);
    bool found = false;
    // With a label the frame starts grey, and outside the menu GetControllerColor may put in the
    // player's own colour. Without one it is white, or grey for player -1, which is how given
    // buttons arrive.
    if (!noLabel)
    {
        frame = QzColor(102, 102, 102);
        if (!GameMenu)
            GetControllerColor(player, frame, &found);
    }
    else if (player == -1)
        frame = QzColor(102, 102, 102);
    // Set last, because the choices above may replace the whole colour.
    frame.a = alpha;

    const uint8_t half = alpha >> 1;
    // m is the opacity of the buttons and l that of the label.
    uint8_t m = waiting ? half : alpha;
    uint8_t l = half;

    rect(x, y, w, h, QzColor(0, 0, 0, alpha));
    rect(x + 2, y + 2, w - 4, h - 4, frame);

    // The second remainder keeps p within 0 to 127 for a negative CommonFrame as well, since %
    // keeps the sign of its left side: -1 becomes 127.
    if (waiting)
    {
        // the picture breathes with a period of 128 frames
        const int p = ((CommonFrame % 128) + 128) % 128;
        // f swings between 0.25 and 1.25. With an alpha of 255 half is 127, so the opacity runs
        // from 31 to 158 and stays within the byte.
        const double f = 0.25 + 0.5 * (1.0 + std::sin(2.0 * c_pi * p / 128.0));
        m = static_cast<uint8_t>(half * f);
        l = static_cast<uint8_t>(half * f);
    }

    const Controls_t& c = controls ? *controls : s_displayControls[player];

    // The buttons stand at fixed offsets and do not scale with w and h. They reach as far as 72
    // across and 26 down, which leaves a margin of 4 in a box of 76 by 30.
    rect(x + 10, y + 12, 6, 6, QzColor(32, 32, 32, m));
    rect(x + 10, y + 6, 6, 6, bool2(s_gray, c.Up, m));
    rect(x + 10, y + 18, 6, 6, bool2(s_gray, c.Down, m));
    rect(x + 4, y + 12, 6, 6, bool2(s_gray, c.Left, m));
    rect(x + 16, y + 12, 6, 6, bool2(s_gray, c.Right, m));
    rect(x + 64, y + 18, 6, 6, bool2(s_green, c.Jump, m));
    rect(x + 66, y + 8, 6, 6, bool2(s_red, c.AltJump, m));
    rect(x + 54, y + 16, 6, 6, bool2(s_blue, c.Run, m));
    rect(x + 56, y + 6, 6, 6, bool2(s_yellow, c.AltRun, m));
    rect(x + 26, y + 22, 10, 4, bool2(s_gray, c.Drop, m));
    rect(x + 40, y + 22, 10, 4, bool2(SharedControls.LegacyPause ? s_legacy : s_gray, c.Start, m));

    if (!noLabel)
    {
        // A slot that is not waiting gets a label only when its colour was found. In the menu the
        // colour is not asked for, so there only waiting slots are labelled.
        const char* label = nullptr;
        if (found)
            label = waiting ? "P{0}?" : "P{0}";
        else if (waiting)
            label = "P{0}?";
        if (label)
            SuperPrintCenter(fmt::format_ne(label, player + 1), 3, static_cast<float>(x + w / 2),
                             static_cast<float>(y + 2), QzAlpha(l));
    }
    else if (waiting)
        SuperPrintCenter("?", 3, static_cast<float>(x + w / 2), static_cast<float>(y + 4), QzAlpha(l));
}

int toastDuration(int slot)
{
    return QuickReconnectScreen::g_toast_duration[static_cast<size_t>(slot)];
}

// Where the box and gauge of a slot stand, and how the toast text aligns.
struct ControlsPlace_t
{
    int boxX = 0, boxY = 0, gaugeX = 0, gaugeY = 0;
    int count = 1;
    int align = 0;
};

void placeLeft(ControlsPlace_t& p)
{
    p.boxX = 4;
    p.gaugeX = 84;
}

void placeRight(ControlsPlace_t& p, int W)
{
    p.boxX = W - 80;
    p.gaugeX = W - 124;
}

// false: nothing is drawn for this slot
bool placeControls(ControlsPlace_t& p, int s, int screenZ, int align, const XPower::StatusInfo& status)
{
    p.align = align;
    if (screenZ >= 0)
    {
        const vScreen_t& v = vScreen[screenZ];
        const int W = static_cast<int>(v.Width);
        const int H = static_cast<int>(v.Height);
        p.count = 1;
        // Measured in the viewport's own size. H - 34 leaves 4 below the box, and H - 30 gives the
        // lower gauge the same middle line as the box, H - 19.
        p.boxY = H - 34;
        p.gaugeY = H - 30;
        // A viewport that begins away from the target's left edge has its box at the right, any
        // other at the left.
        if (p.align == 0)
            p.align = v.ScreenLeft > 0 ? 1 : -1;
        if (p.align == -1)
            placeLeft(p);
        else
            placeRight(p, W);
        return true;
    }

    const int W = XRender::TargetW;
    p.count = l_screen->playerCount;
    p.boxY = XRender::TargetH - 34;
    p.gaugeY = XRender::TargetH - 30;

    if (GameMenu)
    {
        p.count = std::min(p.count, static_cast<int>(Controls::g_InputMethods.size()));
        if (s >= p.count)
            return false;
        if (p.align == -1)
            placeLeft(p);
        else if (p.align == 1)
            placeRight(p, W);
        else
        {
            // Boxes follow each other every 80: 4, 84, 164. The gauge's place falls on the next
            // box, which does not matter because no gauge is drawn in the menu.
            p.boxX = 80 * s + 4;
            p.gaugeX = 80 * s + 84;
        }
        return true;
    }

    if (p.align == 0)
    {
        // The first slot goes left and the last one right. Those between keep 0 and are spread
        // over the width below.
        if (s == 0 || p.count <= 1)
            p.align = -1;
        else if (s >= p.count - 1)
            p.align = 1;
    }
    if (p.align == -1)
        placeLeft(p);
    else if (p.align == 1)
        placeRight(p, W);
    else
    {
        // a single slot has nothing to spread over: it stays at the left
        const int span = W - (status.power_status != XPower::StatusInfo::POWER_UNKNOWN ? 124 : 80);
        // With a width of 800, three slots and a known battery state, span is 676 and slot 1
        // stands at 676 * 1 / 2 = 338. Without a gauge span is 720 and the slot stands at 360.
        p.boxX = p.count > 1 ? span * s / (p.count - 1) : 0;
        p.gaugeX = p.boxX + 80;
    }
    return true;
}

void drawToastText(const std::string& text, const ControlsPlace_t& p, bool hasPower, uint8_t a)
{
    const int W = XRender::TargetW;
    // Below a width of 600 the text goes above the box. From 600 to 799 it does so with a gauge or
    // more than two slots, and from 800 on only with more than two slots.
    const bool above = W < 600 || (W < 800 && (hasPower || p.count > 2)) || (W >= 800 && p.count > 2);
    const QzColor white = QzAlpha(a);

    if (above)
    {
        const float y = static_cast<float>(p.boxY - 20);
        if (p.align == 1)
            SuperPrintRightAlign(text, 3, static_cast<float>(p.boxX + 76), y, white);
        else if (p.align == -1)
            SuperPrint(text, 3, static_cast<float>(p.boxX), y, white);
        else
            SuperPrintCenter(text, 3, static_cast<float>(p.boxX + 38), y, white);
        return;
    }

    const float y = static_cast<float>(p.gaugeY + 2);
    if (hasPower)
    {
        // Text at the left or right keeps 4 clear of the gauge, on the side away from the box;
        // centred text goes above the box even here.
        if (p.align == 1)
            SuperPrintRightAlign(text, 3, static_cast<float>(p.gaugeX - 4), y, white);
        else if (p.align == -1)
            SuperPrint(text, 3, static_cast<float>(p.gaugeX + 44), y, white);
        else
            SuperPrintCenter(text, 3, static_cast<float>(p.boxX + 76), static_cast<float>(p.boxY - 20),
                             white);
    }
    else
    {
        if (p.align == 1)
            SuperPrintRightAlign(text, 3, static_cast<float>(p.boxX - 4), y, white);
        else if (p.align == -1)
            SuperPrint(text, 3, static_cast<float>(p.boxX + 80), y, white);
        else
            SuperPrintCenter(text, 3, static_cast<float>(p.boxX + 38), static_cast<float>(p.boxY - 20),
                             white);
    }
}

// The toast fades in over its first 33 frames and out over its last 33.
uint8_t toastAlpha(int t)
{
    // d is the distance to the nearer end of the toast. At 0 the cosine is -1 and the opacity 0;
    // at 32 it gives 254, so the change to the full 255 does not show.
    const int d = std::min(t, QuickReconnectScreen::c_toastFrames - t);
    if (d > 32)
        return 255;
    return static_cast<uint8_t>(255.0 * (0.5 + 0.5 * std::cos(c_pi * (33 - d) / 33.0)));
}
} // namespace

QzColor bool2(QzColor color, bool on, uint8_t alpha)
{
    if (on)
        return QzColor(color.r, color.g, color.b, alpha);
    return QzColor(32, 32, 32, alpha);
}

void speedRun_syncControlKeys(int slot, const Controls_t& controls)
{
    if (slot >= 0 && slot < 4)
        s_displayControls[slot] = controls;
}

void RenderControls(int player, int x, int y, int w, int h, bool waiting, uint8_t alpha, bool noLabel)
{
    RenderControls_priv(player, nullptr, x, y, w, h, waiting, alpha, noLabel);
}

void RenderControls(const Controls_t& controls, int x, int y, int w, int h, bool waiting, uint8_t alpha)
{
    RenderControls_priv(-1, &controls, x, y, w, h, waiting, alpha, true);
}

void speedRun_renderTimer()
{
    const int mode = g_config.speedrun_mode;
    // A speed-run mode leads on to the counter whatever show_playtime_counter says; that setting
    // is asked only when no mode is set.
    if (mode != 0)
    {
        if (!g_config.enable_playtime_tracking)
            return;
        const float y = GameMenu ? 22.0f : 2.0f;
        const QzColor colour(255, 76, 76, 127);
        const float x = static_cast<float>(XRender::TargetW - 2);
        SuperPrintRightAlign(fmt::format_ne(Cheater ? "CMode {0}" : "Mode {0}", mode), 3, x, y, colour);
        if (g_config.allow_multires)
            SuperPrintRightAlign(fmt::format_ne("{0}x{1}", l_screen->W, l_screen->H), 3, x, y + 20, colour);
    }
    else if (g_config.show_playtime_counter == 0 || !g_config.enable_playtime_tracking)
        return;

    // Only the counter is held back here: the mode line above has already been drawn, in the menu
    // too.
    if (GameMenu || GameOutro || BattleMode || LevelEditor)
        return;
    OverlayPrinter printer;
    speedRunTimer().render(printer);
}

void speedRun_renderControls(int player, int screenZ, int align)
{
    if (GameOutro || LevelEditor)
        return;
    if (GameMenu && (!g_config.display_controllers || MenuMode == 1000 || MenuMode == 1001))
        return;
    if (player < 0 || player > 3)
        return;

    // Under SingleCoop every player shows slot 0: its buttons, its device and its battery.
    const int s = SingleCoop ? 0 : player;
    bool waiting = false;
    bool toast = false;
    if (s >= static_cast<int>(Controls::g_InputMethods.size()) || !Controls::g_InputMethods[s])
        waiting = true;
    else
        toast = QuickReconnectScreen::g_active && toastDuration(s) != 0;

    const XPower::StatusInfo status = Controls::GetStatus(s);
    const bool hasPower = status.power_status != XPower::StatusInfo::POWER_UNKNOWN;

    ControlsPlace_t p;
    if (!placeControls(p, s, screenZ, align, status))
        return;

    if (!waiting && !g_config.display_controllers && !toast)
    {
        // the gauge alone, moved onto the box's place
        if (GameMenu)
            return;
        // A gauge that stood right of the box takes the box's left edge. One that stood left of it
        // is set flush with the box's right edge, as 36 + 40 = 76.
        const int gaugeX = p.boxX < p.gaugeX ? p.boxX : p.boxX + 36;
        RenderPowerInfo(s, gaugeX, p.gaugeY, c_gaugeW, c_gaugeH, 255, &status);
        return;
    }

    uint8_t boxAlpha = 255;
    uint8_t gaugeAlpha = 255;
    if (toast)
    {
        const int t = toastDuration(s);
        const uint8_t a = toastAlpha(t);
        // Above 33 frames the gauge takes the toast's opacity while the box stays full. At 32 or
        // less the box fades instead, but only with the pictures switched off, when it is there
        // just for the toast.
        if (g_config.display_controllers || t > 32)
            gaugeAlpha = t > 33 ? a : 255;
        else
            boxAlpha = a;

        // Not null here: toast can be true only for a slot that has an input method.
        const Controls::InputMethod* method = Controls::g_InputMethods[s];
        const std::string name = method->Profile ? method->Profile->Name : std::string();
        drawToastText(name, p, hasPower, a);
    }

    if (!GameMenu)
        RenderPowerInfo(s, p.gaugeX, p.gaugeY, c_gaugeW, c_gaugeH, gaugeAlpha, &status);
    RenderControls(s, p.boxX, p.boxY, c_boxW, c_boxH, waiting, boxAlpha, false);
}
