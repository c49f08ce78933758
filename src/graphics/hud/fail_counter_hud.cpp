// The fail counter on the HUD: the title and "level / total" below it.

#include "graphics/hud/fail_counter_hud.h"

#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/fail_counter.h"
#include "main/game_info/game_info.h"

namespace
{
// Clears the lowest bit, so odd values go down also below zero: 7 gives 6 and -3 gives -4.
int evenDown(int v)
{
    return v & ~1;
}
} // namespace

// Formats and measures the text again only when one of the two numbers has changed, since this
// runs for each draw.
void DeathCounter::CachedPrint::syncCache(int32_t level, int32_t total)
{
    if (level == cachedLevel && total == cachedTotal)
        return;
    cachedLevel = level;
    cachedTotal = total;
    countText = fmt::format_ne("{0} / {1}", level, total);
    countWidth = SuperTextPixLen(countText, font);
}

// The title is recognised by its buffer address and length, so drawing it again needs no
// comparison of characters.
void DeathCounter::CachedPrint::syncCache(const std::string& title)
{
    if (title.data() == titleData && title.size() == titleSize)
        return;
    titleData = title.data();
    titleSize = title.size();
    titleWidth = SuperTextPixLen(title, font);
}

void DeathCounter::Draw(int camera)
{
    if (!enabled)
        return;

    const std::string& title = g_gameInfo.wordFails;
    // Both caches must be current before the layout below, which reads titleWidth and countWidth.
    print.syncCache(levelFails, totalFails);
    print.syncCache(title);

    const vScreen_t& v = vScreen[camera];
    const Screen_t& screen = Screens[v.screen];
    const int W = static_cast<int>(v.Width);
    const int H = static_cast<int>(v.Height);
    // On tall viewports the rows keep their place in a centred area 600 high: a height of 720
    // gives 60.
    const int dy = H > 600 ? static_cast<int>(H * 0.5 - 300) : 0;

    int titleX, titleY, countX, countY;
    // Wide viewports stack title and count, both centred on column 123 of a centred area 800 wide.
    // Narrow ones, and screens of type 3 with more than two players, use one row at the top.
    if (W >= 800 && !(screen.Type == 3 && screen.playerCount > 2))
    {
        const int ox = static_cast<int>(W * 0.5 - 400);
        titleX = evenDown(123 - print.titleWidth / 2) + ox;
        titleY = dy + 26;
        countX = evenDown(123 - print.countWidth / 2) + ox;
        countY = dy + 48;
    }
    else
    {
        // Centres title, a gap of 16 and count as one row. With W 640 and widths 100 and 60 the
        // title starts at 232 and the count at 348.
        int o = static_cast<int>(W * 0.5 - (print.titleWidth + print.countWidth + 16) / 2);
        if (W < 640)
            o -= 64;
        titleX = evenDown(o);
        titleY = dy;
        countX = evenDown(print.titleWidth + o + 16);
        countY = dy;
    }

    SuperPrint(title, print.font, static_cast<float>(titleX), static_cast<float>(titleY),
               QzColor(255, 255, 255));
    SuperPrint(print.countText, print.font, static_cast<float>(countX), static_cast<float>(countY),
               QzColor(255, 255, 255));
}

void drawFailCounterHud(int camera)
{
    if ((g_config.enable_fails_tracking || gEnableDemoCounterByVC) && g_config.show_fails_counter &&
        ShowOnScreenHUD)
        gDeathCounter.Draw(camera);
}
