/*
 * Draws a small battery gauge from a power status and picks the tint that tells local players'
 * controllers apart. DrawDeviceBattery decides from the configured mode and the charge whether the
 * device gauge is shown, then passes its status to RenderPowerInfo with player -1. RenderPowerInfo
 * paints case, knob, charge bars, symbol and text in that order, since later parts cover earlier
 * ones.
 */
#include "graphics/hud/power_info.h"

#include "config/config.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/screens/screens.h"

#include <algorithm>

namespace
{
// Clears the lowest bit, so odd values go down by one: 41 becomes 40 and -3 becomes -4.
int even(int v)
{
    return v & ~1;
}

int bar(float v, int most)
{
    return std::min(static_cast<int>(v), most);
}

QzColor characterColour(int character, QzColor colour)
{
    switch (character)
    {
    case 1:
        return QzColor(178, 76, 76);
    case 2:
        return QzColor(76, 178, 76);
    case 3:
        return QzColor(255, 153, 178);
    case 4:
        return QzColor(10, 109, 255);
    case 5:
        return QzColor(192, 168, 72);
    default:
        return colour;
    }
}
} // namespace

// `found` is written on success only, so the caller has to clear it first. It is also set for a
// character outside 1 to 5, whose colour stays as passed in.
void GetControllerColor(int player, QzColor& colour, bool* found)
{
    if (player < 0 || player >= l_screen->playerCount || player >= 4)
        return;
    const int p = l_screen->players[player];
    if (p == 0 || numPlayers == 1 || p > numPlayers || g_ClonedPlayerMode)
        return;
    colour = characterColour(Player[p].Character, colour);
    if (found)
        *found = true;
}

void RenderPowerInfo(int player, int x, int y, int w, int h, uint8_t alpha, const XPower::StatusInfo* status)
{
    x = even(x), y = even(y);
    const int bw = even(w), bh = even(h);

    QzColor body(102, 102, 102);
    if (!GameMenu)
        GetControllerColor(player, body);
    // One bright channel is enough to halve all three: (178, 76, 76) becomes (89, 38, 38), while
    // the default grey of 102 stays.
    if (body.r >= 128 || body.g >= 128 || body.b >= 128)
        body = QzColor(body.r / 2, body.g / 2, body.b / 2);
    body.a = alpha;

    XPower::StatusInfo st;
    if (status)
        st = *status;
    else if (player < 0 || player > 3)
        st = XPower::devicePowerStatus();
    else
        return;

    const QzColor mark(255, 255, 255, alpha);
    // the status text goes above the gauge, also when there is no gauge
    auto infoText = [&]
    {
        if (!st.info_string.empty())
            SuperPrintCenter(st.info_string, 3, float(x + w / 2), float(y - 30), mark);
    };

    if (st.power_status == XPower::StatusInfo::POWER_UNKNOWN)
    {
        infoText();
        return;
    }

    // Without a level the charge counts as 0: segments is 1 and its bar gets width 0, so the case
    // stays empty behind the symbol.
    const bool noLevel = st.power_status == XPower::StatusInfo::POWER_NOINFO ||
                         st.power_status == XPower::StatusInfo::POWER_WIRED;
    // single precision throughout: a charge of exactly 0.3 is one full bar
    const float level = noLevel ? 0.0f : st.info_percent;

    const QzColor black(0, 0, 0, alpha);
    XRender::renderRect(x, y, bw - 4, bh, black, true);
    XRender::renderRect(x + 2, y + 2, bw - 8, bh - 4, body, true);
    // Knob and bars sit at fixed offsets that suit w = 40: the case then ends at x + 36, and the
    // body-coloured part from x + 34 opens its border towards the knob.
    XRender::renderRect(x + 36, y + 6, 4, 10, black, true);
    XRender::renderRect(x + 34, y + 8, 4, 6, body, true);

    // At a level of 0.5 there are two segments: the first is full at 8 pixels, the second gets
    // (0.5 - 0.3) * 4 / 0.3 = 2.67, cut to 2, hence 4 pixels.
    const int segments = level > 0.9f ? 4 : level > 0.6f ? 3 : level > 0.3f ? 2 : 1;

    // Red fades from 255 at empty to 0 at half charge; at 0.25 it is 255 - 127 = 128, and a
    // charging battery adds green 127.
    const uint8_t red = level <= 0.5f ? static_cast<uint8_t>(255 - static_cast<int>(510.0f * level)) : 0;
    uint8_t green = 0, blue = 0;
    if (st.power_status == XPower::StatusInfo::POWER_CHARGING)
        green = static_cast<uint8_t>(255 - red);
    else if (st.power_status == XPower::StatusInfo::POWER_CHARGED)
        green = 102, blue = 204;
    const QzColor fill(red, green, blue, alpha);

    // each full bar is 8 pixels for 0.3 of the charge, drawn in 2-pixel steps
    if (segments == 4)
        XRender::renderRect(x + 34, y + 10, bar((level - 0.9f) * 2.0f / 0.1f, 2), 2, fill, true);
    if (segments >= 3)
        XRender::renderRect(x + 24, y + 4, 2 * bar((level - 0.6f) * 4.0f / 0.3f, 4), 14, fill, true);
    if (segments >= 2)
        XRender::renderRect(x + 14, y + 4, 2 * bar((level - 0.3f) * 4.0f / 0.3f, 4), 14, fill, true);
    XRender::renderRect(x + 4, y + 4, 2 * bar(level * 4.0f / 0.3f, 4), 14, fill, true);

    const int cx = even(x + w / 2);
    if (st.power_status == XPower::StatusInfo::POWER_NOINFO)
        SuperPrintCenter("?", 3, float(cx), float(even(y + h / 2 - 8)), mark);
    else if (st.power_status == XPower::StatusInfo::POWER_WIRED)
        SuperPrintCenter("W", 3, float(cx), float(even(y + h / 2 - 8)), mark);
    else if (st.power_status == XPower::StatusInfo::POWER_CHARGING)
        SuperPrintCenter("+", 3, float(cx), float(even(y + h / 2 - 7)), mark);
    infoText();
}

void DrawDeviceBattery()
{
    const int mode = g_config.battery_status;
    if (mode == 0)
        return;
    // the "fullscreen" setting follows every switch of the window mode
    if (mode == 2 && !g_config.fullscreen)
        return;

    const XPower::StatusInfo st = XPower::devicePowerStatus();
    // no report, or no battery at all
    if (st.power_status == XPower::StatusInfo::POWER_UNKNOWN ||
        st.power_status == XPower::StatusInfo::POWER_NOINFO ||
        st.power_status == XPower::StatusInfo::POWER_WIRED)
        return;
    if (mode == 1 && st.info_percent > 0.35f)
        return;

    const bool assetPackScreen = g_sceneHooks.assetPackScreenActive && g_sceneHooks.assetPackScreenActive();
    RenderPowerInfo(-1, XRender::TargetW - 48, (GameMenu || assetPackScreen) ? 24 : 8, 40, 22, 255, &st);
}
