/*
 * Draws the heads-up display of one viewport from the global game state, which it reads but does
 * not assign. DrawInterface first draws a column per player, then either coins, score, lives,
 * stars and medals or the battle lives, and last the battle titles on top. Its layout grows
 * outwards from the viewport's centre through the edges left and right. DrawLives and DrawMedals
 * take their position and counts as arguments, so other screens can call them without a viewport.
 */
#include "graphics/hud/hud.h"

#include "config/config.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "mechanics/effect.h"
#include "globals/type_tables.h"
#include "main/level_save_info/level_save_info.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
void pic(StdPicture& p, int x, int y, QzColor c = QzColor())
{
    XRender::renderTexture(x, y, p.w, p.h, p, 0, 0, c);
}

void number(long long n, int x, int y)
{
    SuperPrint(std::to_string(n), 1, static_cast<float>(x), static_cast<float>(y));
}

// A minus sign counts as a character too, so right-aligned negative numbers keep room for it.
int digits(long long n)
{
    return static_cast<int>(std::to_string(n).size());
}

void drawMedal(int i, int x, int y, int w, int h, MedalDrawLevel level)
{
    const int lv = static_cast<int>(level);
    // The sheet holds four frames side by side and the level's value picks the column, so the
    // order of MedalDrawLevel must match the picture.
    if (GFX.Medals.inited)
        XRender::renderTexture(x, y, w, h, GFX.Medals, w * lv, 0);
    else
    {
        QzColor c;
        if (level == MedalDrawLevel::Earlier)
            c = QzColor(127, 127, 127, 255);
        else if (level == MedalDrawLevel::NotCollected)
            c = QzColor(127, 127, 127, 127);
        // Without a sheet the coin picture stands in: grey for Earlier, half-transparent grey for
        // NotCollected, the default colour for the others.
        pic(GFX.Interface[2], x, y, c);
        if (lv <= 1)
            return;
    }

    // The size test also protects the remainders below, whose divisors w - 8 and h - 8 must be
    // above zero.
    if (level != MedalDrawLevel::Best || w <= 8 || h <= 8)
        return;

    // One step lasts 16 frames. Each medal runs 592 / 16 = 37 steps ahead of the one before; as 37
    // is odd, neighbours start their sparkles on alternate steps.
    const unsigned t0 = (static_cast<unsigned>(CommonFrame) + 592u * static_cast<unsigned>(i)) / 16u;
    const int ew = EffectWidth[EffectType::CoinCollect], eh = EffectHeight[EffectType::CoinCollect];
    for (int k = 0; k < 3; k++)
    {
        // Only even step numbers have a sparkle. As t0 advances, the same t is met at k 2, then 1,
        // then 0, so a sparkle lasts three steps and shows picture rows 0, 1 and 2.
        const unsigned t = t0 + static_cast<unsigned>(k);
        if (t % 2 != 0)
            continue;
        // The place depends on t alone, so a sparkle stays put while it lives. For t 10 and a
        // medal of 32 by 32 it is 22, 14.
        const unsigned u = t % 64;
        const int px = static_cast<int>((9 * u) % static_cast<unsigned>(w - 8)) + 4;
        const int py = static_cast<int>((29 * (u / 16) + 13 * (t % 16)) % static_cast<unsigned>(h - 8)) + 4;
        XRender::renderTexture(x + ((px - ew / 2) & ~1), y + ((py - eh / 2) & ~1), ew, eh,
                               GFXEffectBMP[EffectType::CoinCollect], 0, (2 - k) * eh,
                               QzColor(255, 255, 255, 204));
    }
}

void drawHearts(int hearts, int E, int y, int A)
{
    for (int k = 0; k < 3; k++)
    {
        // Slots below the heart count use picture 1, the rest picture 2: two hearts fill slots 0
        // and 1. Counts above 3 look like 3.
        StdPicture& h = GFX.Heart[hearts > k ? 1 : 2];
        pic(h, E + (k - 1) * A - h.w / 2, y);
    }
}
} // namespace

// Bit i of each mask belongs to medal i. x is the middle of the row when centre is set, otherwise
// its right end.
void DrawMedals(int x, int y, bool centre, uint8_t count, uint8_t earlier, uint8_t checkpoint,
                uint8_t collected, uint8_t best)
{
    if (!g_config.show_medals_counter || count == 0)
        return;

    int w = GFX.Interface[2].w, h = GFX.Interface[2].h;
    if (GFX.Medals.inited)
        w = GFX.Medals.w / 4, h = GFX.Medals.h;

    // The masks have eight bits, so further medals could not be told apart.
    const int n = std::min<int>(count, 8);
    bool bestAllowed = true;
    if (centre)
    {
        x -= (n * w / 2) & ~1;
        // A centred row shows Best only when the whole row has it: three medals need a mask of
        // exactly 7.
        bestAllowed = best == static_cast<uint8_t>((1u << n) - 1);
    }
    else
        x -= n * w;

    for (int i = 0; i < n; i++)
    {
        const uint8_t bit = static_cast<uint8_t>(1u << i);
        MedalDrawLevel level = MedalDrawLevel::NotCollected;
        // The highest level wins. A checkpoint medal blinks, 32 frames as Collected and 32 frames
        // as whatever the remaining tests give.
        if (bestAllowed && (best & bit))
            level = MedalDrawLevel::Best;
        else if ((collected & bit) || ((checkpoint & bit) && !(CommonFrame & 32)))
            level = MedalDrawLevel::Collected;
        else if (earlier & bit)
            level = MedalDrawLevel::Earlier;
        drawMedal(i, x, y, w, h, level);
        x += w;
    }
}

// The icon ends at x and the number follows to its right. With the modern system the number is
// hundreds and lives is ignored; legacy forces the plain lives count.
void DrawLives(int x, int y, int lives, int hundreds, bool legacy)
{
    StdPicture& times = GFX.Interface[1];
    int tx = x + 8 + times.w;
    bool showTimes = true;
    int n;

    if (g_config.modern_lives_system && !legacy)
    {
        // The number is shown without a sign; the picture or the red tint tells that it is
        // negative.
        n = std::abs(hundreds);
        if (GFX.Balance.inited)
        {
            // The left half of the picture is for zero and above, the right half for negative
            // values.
            const int half = GFX.Balance.w / 2;
            XRender::renderTexture(x - half, y, half, GFX.Balance.h, GFX.Balance, hundreds < 0 ? half : 0, 0);
        }
        else
        {
            StdPicture& coin = GFX.Interface[2];
            const bool negative = hundreds < 0;
            const uint8_t tints[3] = {127, 191, 255};
            // Goes from right to left and from dark to bright, so the brightest coin lies on top
            // at the left.
            for (int k = 0; k < 3; k++)
            {
                const uint8_t v = tints[k];
                pic(coin, x - coin.w - 8 * k, y, negative ? QzColor(v, 0, 0) : QzColor(v, v, v));
            }
        }
        // Long numbers drop the times sign and move left to make room: by 10 from 100 on, by 20
        // from 1000 on.
        if (n > 99)
        {
            showTimes = false;
            tx -= n > 999 ? 20 : 10;
        }
    }
    else
    {
        pic(GFX.Interface[3], x - GFX.Interface[3].w, y);
        n = lives;
    }

    if (showTimes)
    {
        pic(times, x + 8, y + 1);
        tx += 8;
    }
    number(n, tx, y + 1);
}

void DrawInterface(int Z, int activeViewports)
{
    const vScreen_t& v = vScreen[Z];
    const Screen_t& s = Screens[v.screen];

    const int yo = v.Height > 600 ? static_cast<int>(v.Height * 0.5 - 300) : 0;
    const int cx = static_cast<int>(v.Width * 0.5);

    // One viewport showing several players gets a column for each of them; otherwise only the
    // viewport's own player is drawn.
    const bool shared = activeViewports == 1 && s.playerCount > 1 && s.Type != 6;
    const int f = shared ? (s.playerCount == 2 ? 2 : s.playerCount) : 1;
    int d, left, right;
    if (f == 1)
        d = 148, left = cx - 74, right = cx + 74;
    else if (f == 2)
        d = 228, left = cx - 114, right = cx + 114;
    else
        d = 84 * f, left = cx - d / 2, right = cx + d / 2;
    const int A = f <= 2 ? 32 : 24;

    bool key = false;
    int P0 = 0;
    for (int u = 0; u < f; u++)
    {
        const int P = shared ? s.players[u] : v.player;
        if (u == 0)
            P0 = P;
        const Player_t& p = Player[P];
        // Centre of column u when d is cut into f equal parts. For two players that is cx - 57 and
        // cx + 57, which the shift of 17 below brings to 40 from the centre.
        int E = left + d * (2 * u + 1) / (2 * f);

        if (p.Character >= 3 && p.Character <= 5)
            drawHearts(p.Hearts, E, yo + 16, A);
        else
        {
            if (f == 2)
                E += u == 0 ? 17 : -17;
            const int c = (s.playerCount > 1 && (p.Character == 1 || p.Character == 2)) ? p.Character : 0;
            // The width of container 1 places all three containers, so the held item's offset of
            // 12 suits whichever is drawn.
            const int bx = E - GFX.Container[1].w / 2;
            pic(GFX.Container[c], bx, yo + 16);
            if (p.HeldBonus > 0 && p.HeldBonus <= 300)
                XRender::renderTexture(bx + 12, yo + 28, NPCTraits[p.HeldBonus].Width,
                                       NPCTraits[p.HeldBonus].Height, GFXNPCBMP[p.HeldBonus], 0, 0);
        }

        if (p.Character == 5 && p.Bombs > 0)
        {
            const int b = f == 2 ? 1 : 0;
            pic(GFX.Interface[8], E - 42 - b, yo + 52);
            pic(GFX.Interface[1], E - 18 - b, yo + 53);
            number(p.Bombs, E + 4 - b, yo + 53);
        }
        // One key icon serves all columns: it shows if any drawn player has a key.
        key = key || p.HasKey;
    }

    if (f > 2)
        left -= 4, right += 12;

    StdPicture& times = GFX.Interface[1];
    if (!BattleMode)
    {
        if (key)
            pic(GFX.Interface[0], right - 10, yo + 26);

        // The first column's player decides the icon for the whole viewport.
        StdPicture& coin = GFX.Interface[Player[P0].Character == 5 ? 6 : 2];
        pic(coin, right + 14, yo + 26);
        pic(times, right + 14 + coin.w + 8, yo + 27);
        // Common right edge of coins and score, counting 18 pixels per digit: 57 coins start at R
        // - 36.
        const int R = right + 14 + coin.w + times.w + 52;
        number(Coins, R - 18 * digits(Coins), yo + 27);
        number(Score, R - 18 * digits(Score), yo + 47);

        DrawLives(left - 60, yo + 26, static_cast<int>(Lives), g_100s, false);

        if (numStars > 0)
        {
            StdPicture& star = GFX.Interface[5];
            pic(star, left - 60 - star.w, yo + 46);
            pic(times, left - 52, yo + 47);
            number(numStars, left - 52 + times.w + 8, yo + 47);
        }

        // Right end of the medal row: 304 right of the centre if that fits, otherwise 16 from the
        // edge. A width of 800 gives 704; widths of 441 to 639 line up with the score instead.
        int mx = cx + 319 < static_cast<int>(v.Width) ? cx + 304 : static_cast<int>(v.Width) - 16;
        if (v.Width > 440 && v.Width < 640)
            mx = R;
        const int my = (v.Width < 640 || f > 2) ? yo + 4 : yo + 32;
        // The checkpoint mask is 0, so no medal blinks here.
        DrawMedals(mx, my, false, g_curLevelMedals.max, g_curLevelMedals.prev, 0, g_curLevelMedals.got,
                   g_curLevelMedals.life);
    }
    else
    {
        // In battle a shared viewport shows its first two players, one on each side; a separate
        // one shows its own player on the left.
        const int first = shared ? s.players[0] : P0;
        StdPicture& leftIcon = (!shared && P0 == 2 && numPlayers == 2) ? GFX.Interface[7] : GFX.Interface[3];
        pic(leftIcon, left - 60 - leftIcon.w, yo + 26);
        pic(times, left - 52, yo + 27);
        number(BattleLives[first], left - 52 + times.w + 8, yo + 27);
        if (shared)
        {
            StdPicture& r = GFX.Interface[7];
            pic(r, right + 30 - r.w, yo + 26);
            pic(times, right + 38, yo + 27);
            number(BattleLives[s.players[1]], right + 38 + times.w + 8, yo + 27);
        }
    }

    // Steady above 45, then visible only at odd values, which makes the titles flicker.
    if (BattleIntro > 0 && (BattleIntro > 45 || BattleIntro % 2 == 1))
    {
        StdPicture& vs = GFX.BMVs;
        // The clamp keeps the index within the five name pictures, whatever the character number.
        auto name = [](int plr) -> StdPicture&
        { return GFX.CharacterName[std::clamp(Player[plr].Character, 1, 5) - 1]; };
        // Each pair takes a row of 48, so every extra pair lifts the first row by 24 to keep the
        // block centred 96 above the middle: four players give rows at -120 and -72.
        int y = static_cast<int>(v.Height * 0.5 - 96 - (numPlayers / 2 - 1) * 24);
        int i = 1;
        for (; i < numPlayers; i += 2)
        {
            StdPicture& q1 = name(i);
            StdPicture& q2 = name(i + 1);
            int t = q1.w + q2.w + vs.w + 32;
            // Rows after the first begin with another versus picture that joins them to the row
            // above, and it counts in the centring.
            if (i != 1)
                t += vs.w + 16;
            int x = static_cast<int>(v.Width * 0.5 - t / 2);
            if (i != 1)
            {
                pic(vs, x, y - vs.h / 2);
                x += vs.w + 16;
            }
            pic(q1, x, y - q1.h / 2);
            pic(vs, x + q1.w + 16, y - vs.h / 2);
            pic(q2, x + q1.w + 16 + vs.w + 16, y - q2.h / 2);
            y += 48;
        }
        // An odd last player has no partner and gets a row of his own at the y the loop left
        // behind.
        if (numPlayers % 2 == 1)
        {
            StdPicture& q = name(numPlayers);
            const int t = vs.w + q.w + 16;
            const int x = static_cast<int>(v.Width * 0.5 - t / 2);
            pic(vs, x, y - vs.h / 2);
            pic(q, x + vs.w + 16, y - q.h / 2);
        }
    }

    if (BattleOutro > 0 && BattleWinner >= 1)
    {
        // Name and win picture meet around the centre with a gap of 20, both centred on the same
        // height.
        StdPicture& n = GFX.CharacterName[std::clamp(Player[BattleWinner].Character, 1, 5) - 1];
        pic(GFX.BMWin, static_cast<int>(v.Width * 0.5 + 10),
            static_cast<int>(v.Height * 0.5 - 96 - GFX.BMWin.h / 2));
        pic(n, static_cast<int>(v.Width * 0.5 - 10 - n.w), static_cast<int>(v.Height * 0.5 - 96 - n.h / 2));
    }
}
