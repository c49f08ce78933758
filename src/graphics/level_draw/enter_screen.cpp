// The level-entrance screen: the players as they will enter, the lives
// counter (or a loading text in test play) and a hint, on black.
#include "graphics/level_draw/enter_screen.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/level_draw/player_draw.h"

#include "config/config.h"
#include "core/events.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "main/frame_timer/frame_timer.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/player.h"
#include "graphics/hud/hud.h"
#include "player/player_update.h"
#include "graphics/screen_fader/screen_fader.h"

#include <algorithm>

// Works on copies, so the defaults and corrections below never reach the real players. Player
// counts from 1, records from 0, and entries past the player count stay freshly reset.
void prepareEnterRecords(Player_t records[4])
{
    for (int i = 0; i < 4; i++)
        records[i] = Player_t();

    const int n = std::min(numPlayers, 4);
    for (int i = 0; i < n; i++)
    {
        Player_t& r = records[i];
        const Player_t& src = Player[i + 1];
        r.Character = src.Character;
        r.State = src.State;
        r.Hearts = src.Hearts;
        r.Mount = src.Mount;
        r.MountType = src.MountType;

        // Players without a character yet get 1, except that the second of exactly two gets 2.
        // This and the state default must precede the hitbox lookup, which uses both as indices.
        if (r.Character == 0)
            r.Character = (numPlayers == 2 && i == 1) ? 2 : 1;
        if (r.State == 0)
            r.State = 1;
        // For characters 3 to 5, more than one heart turns state 1 into state 2, and the hitbox
        // below is then that of state 2.
        if (r.Character >= 3 && r.Character <= 5)
        {
            if (r.State == 1 && r.Hearts > 1)
                r.State = 2;
            if (r.Mount == 3 || r.Character == 5)
                r.Mount = 0;
        }
        r.Location.Width = Physics.HitboxWidth[r.Character][r.State];
        r.Location.Height = Physics.HitboxHeight[r.Character][r.State];
        if (r.State == 1 && r.Mount == 1)
            r.Location.Height = Physics.HitboxHeight[1][2];
        if (r.Mount == 2)
            r.Mount = 0;
        r.Frame = 1;
    }

    // Two players face away from each other; otherwise everyone faces the same way.
    if (numPlayers == 1 || g_ClonedPlayerMode)
        records[0].Direction = 1;
    else if (numPlayers == 2)
    {
        records[0].Direction = -1;
        records[1].Direction = 1;
    }
    else
    {
        for (int i = 0; i < n; i++)
            records[i].Direction = 1;
    }

    // Done last, when state, mount and direction are final.
    for (int i = 0; i < n; i++)
        PlayerFrame(records[i]);
}

void drawEnterScreen(Player_t records[4])
{
    const int W = XRender::TargetW, H = XRender::TargetH;
    const double cx = W * 0.5, cy = H * 0.5;
    const int n = std::min(numPlayers, 4);
    // Feet share one line whatever the height: with H = 600 a record 54 high gets Y = 270 and ends
    // at 324.
    for (int i = 0; i < n; i++)
        records[i].Location.Y = cy - records[i].Location.Height + 24;

    if (numPlayers == 1 || g_ClonedPlayerMode)
        records[0].Location.X = cx - records[0].Location.Width * 0.5;
    else if (numPlayers == 2)
    {
        records[0].Location.X = cx - records[0].Location.Width * 0.5 - 30;
        records[0].Direction = -1;
        records[1].Location.X = cx - records[1].Location.Width * 0.5 + 32;
    }
    else
    {
        // Centres stand 64 apart around the middle: with W = 800 and four players base is 304,
        // giving 304, 368, 432 and 496.
        const int base = static_cast<int>(cx - (numPlayers - 1) * 32);
        for (int i = 0; i < n; i++)
            records[i].Location.X = base + 64 * i - records[i].Location.Width * 0.5;
    }

    const int shown = g_ClonedPlayerMode ? std::min(n, 1) : n;
    for (int i = 0; i < shown; i++)
        DrawPlayer(records[i], 0, QzColor(255, 255, 255, 255));

    if (TestLevel)
        SuperPrintScreenCenter(g_gameStrings.loaderLoading, 3, static_cast<float>(H * 0.5 + 32),
                               QzColor(255, 255, 255, 255));
    else
        DrawLives(W / 2 - 14, H / 2 + 31, static_cast<int>(Lives), g_100s, false);

    if (g_levelDrawHooks.drawHint)
        g_levelDrawHooks.drawHint(static_cast<int>(H * 0.5 + 64), 0, 460);
}

static void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

// The records are built once and the hint is chosen once; each drawn frame then places the same
// records anew, so nothing drifts during the wait.
void GameThing(int waitMs, int fadeSpeed)
{
    Player_t records[4];
    prepareEnterRecords(records);
    if (g_levelDrawHooks.selectHint)
        g_levelDrawHooks.selectHint();

    if (waitMs <= 0)
    {
        XRender::setTargetTexture();
        XRender::clearBuffer();
        drawEnterScreen(records);
        XRender::repaint();
        pumpEvents();
        return;
    }

    ScreenFader fader;
    FrameClock_t& clock = frameClock();
    const uint64_t end = clock.ticksMs() + static_cast<uint64_t>(waitMs);
    const bool fade = g_config.enable_inter_level_fade_effect && fadeSpeed > 0;
    if (fade)
        fader.setupFader(fadeSpeed, 65, 0, ScreenFader::S_FADE, false, -1, -1, -1);

    // Events are pumped on each round, even when no frame is due, so that the window keeps
    // responding and a cleared GameIsActive ends the wait early.
    while (clock.ticksMs() < end && GameIsActive)
    {
        pumpEvents();
        if (canProceedFrame())
        {
            computeFrameTime1();
            if (g_levelDrawHooks.updateControls)
                g_levelDrawHooks.updateControls();
            XRender::setTargetTexture();
            XRender::clearBuffer();
            drawEnterScreen(records);
            // Drawn after the scene, because it has to cover it.
            if (fade && fader.active)
            {
                fader.update();
                fader.draw(true);
            }
            XRender::repaint();
            pumpEvents();
            computeFrameTime2();
        }
        // Gives up the processor between frames instead of spinning until the next one is due.
        if (!g_config.unlimited_framerate)
            clock.delayMs(1);
    }
}
