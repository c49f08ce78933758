/*
 * Draws the credits overlay from back to front: letterbox bars, then the darkening, then the text,
 * which therefore stays bright. The bar height and the scroll offset are only read here. The lines
 * in Credit must be ordered from top to bottom, because drawing starts at the first one not yet
 * scrolled out and stops at the first one below the target.
 */
#include "graphics/hud/credits.h"

#include "Utils/maths.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "main/game_info/game_info.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"

#include <cmath>

float CreditChop = 0.0f;
int EndCredits = 0;
double CreditOffsetY = 0.0;

void DrawCredits()
{
    const int W = XRender::TargetW, H = XRender::TargetH;
    const float c = CreditChop;
    const QzColor black(0, 0, 0);

    XRender::renderRect(0, 0, W, Maths::iRound(c), black, true);
    // Rounding up the height makes the bar reach the bottom edge: 10.4 starts it 10 rows up and
    // makes it 11 high.
    XRender::renderRect(0, H - Maths::iRound(c), W, static_cast<int>(std::ceil(c)), black, true);

    const int top = static_cast<int>(vScreen[1].Top);
    // a target no taller than twice the view's top has nothing to darken gradually
    if (c > top && H / 2 - top > 0)
    {
        // Full black is reached when the bars meet at H / 2. With H 600, top 0 and c 200 the alpha
        // is 170.
        const int a = static_cast<int>(c - top) * 255 / (H / 2 - top);
        XRender::renderRect(0, 0, W, H, QzColor(0, 0, 0, static_cast<uint8_t>(a > 255 ? 255 : a)), true);
    }

    int i = 1;
    while (i <= numCredits &&
           static_cast<float>(Credit[i].Location.Y) + Credit[i].Location.Height + CreditOffsetY < 0)
        i++;

    for (; i <= numCredits; i++)
    {
        const CreditLine_t& line = Credit[i];
        const float ly = static_cast<float>(static_cast<float>(line.Location.Y) + CreditOffsetY);
        if (ly > H)
            break;
        double a;
        // Lines fade over 32 pixels at both ends: a line at H - 16 or at 0 gets half alpha.
        const int b = static_cast<int>(ly + 32);
        if (static_cast<int>(ly) >= H)
            a = 0;
        else if (b > H)
            a = 1 - (b - H) / 32.0;
        else if (b <= 16)
            a = 0;
        else if (static_cast<int>(ly) > 15)
            a = 1;
        else
            a = (b - 16) / 32.0;
        // credit texts come from the episode: printed as text
        SuperPrint(line.Text, g_gameInfo.creditsFont, static_cast<float>(line.Location.X), ly,
                   QzColor(255, 255, 255, static_cast<uint8_t>(static_cast<int>(255 * a))));
    }
}
