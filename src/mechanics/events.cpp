/*
 * Runs a level's scripted events, which change layers, section bounds, music, autoscroll and
 * forced controls, show messages and can end the game. Requests wait in a queue of three parallel
 * arrays that TriggerEvent fills and UpdateEvents works through, handing due entries to ProcEvent.
 * ProcEvent runs an event and then its follow-up, in the same call or through the queue when there
 * is a delay. After the queue, UpdateEvents moves the autoscrolling sections at the speeds events
 * have set. Events that ran are also noted in a set, which EventWasTriggered reads until
 * ClearTriggeredEvents empties it.
 */
#include "mechanics/events.h"

#include <bitset>
#include <cmath>

#include "config/config.h"
#include "gameplay/host.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "globals/vb6_round.h"
#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "Utils/maths.h"
#include "mechanics/layer_motion.h"
#include "mechanics/layer_registry.h"
#include "mechanics/msg_macros.h"
#include "mechanics/section_bounds.h"
#include "player/player.h"
#include "main/trees/section_overlap.h"
#include "main/trees/trees.h"

// Turned on by an event that carries autoscroll for a section of its own. While true, ProcEvent
// skips the single AutoSection rule and UpdateEvents keeps a section's current size instead of 800
// by 800.
bool AutoUseModern = false;

namespace
{

char s_fold(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Ignores case for the letters a to z alone; other bytes must match exactly.
bool s_sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (s_fold(a[i]) != s_fold(b[i]))
            return false;
    }
    return true;
}

// Truncation toward zero; values beyond the 32-bit range keep their sign.
int s_truncPosition(double x)
{
    // NaN is the one value unequal to itself. It and the out-of-range values are caught first
    // because casting them to int is undefined.
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(x);
}

bool s_anyButton(const Controls_t& c)
{
    return c.Up || c.Down || c.Left || c.Right || c.Jump || c.AltJump || c.Run || c.AltRun || c.Drop ||
           c.Start;
}

// Slots count from 1, so the number is raised before the write and newEventNum is also the index
// of the last entry. A full queue drops the new event and keeps the old ones.
bool s_queueAppend(uint8_t event, int delay, int player)
{
    if (newEventNum >= maxNewEvents)
    {
        pLogRunDebug("Event queue full: event %d dropped", int(event));
        return false;
    }
    newEventNum++;
    NewEvent[newEventNum] = event;
    newEventDelay[newEventNum] = delay;
    newEventPlayer[newEventNum] = uint8_t(player);
    return true;
}

void s_sections(const Events_t& ev, int e, int context, bool& autoSet)
{
    for (int i = 0; i < numSections; ++i)
    {
        const EventSection_t& s = ev.Section[i];

        if (s.Music != -1)
        {
            bgMusic[i] = s.Music == -2 ? bgMusicREAL[i] : s.Music;
            if (Player[1].Section == i || (numPlayers == 2 && Player[2].Section == i))
                StartMusic(i, 0);
        }

        if (s.Background2 == -2)
            Background2[i] = Background2REAL[i];
        else if (s.Background2 != -1)
            Background2[i] = s.Background2;

        if (s.Autoscroll)
        {
            AutoUseModern = true;
            AutoX[i] = s.AutoX;
            AutoY[i] = s.AutoY;
            autoSet = true;
        }

        // The truncated X doubles as a command: -1 leaves the bounds alone and -2 restores the
        // original ones, unless modern_section_change passes -2 on as well. Truncation means -1.5
        // also counts as -1.
        const int X = s_truncPosition(s.Position.X);
        if (X == -1)
            continue;
        if (X == -2 && !g_config.modern_section_change)
        {
            level[i] = LevelREAL[i];
            UpdateSectionOverlaps(i, false);
            continue;
        }
        ChangeSectionBounds(i, e, context, X);
    }
}

void s_layers(const Events_t& ev, int context)
{
    const bool noEffect = context != 0 ? true : ev.NoSmoke;
    for (uint8_t L : ev.HideLayer)
        HideLayer(L, noEffect);
    for (uint8_t L : ev.ShowLayer)
        ShowLayer(L, noEffect);
    // Toggles come after the hide and show lists, so they act on the state those lists left. They
    // follow NoSmoke whatever the context.
    for (uint8_t L : ev.ToggleLayer)
    {
        if (L == LAYER_NONE)
            continue;
        if (Layer[L].Hidden)
            ShowLayer(L, ev.NoSmoke);
        else
            HideLayer(L, ev.NoSmoke);
    }

    const uint8_t M = ev.MoveLayer;
    if (M == LAYER_NONE)
        return;
    SetLayerSpeed(M, ev.SpeedX, ev.SpeedY, true, false);
    // The speeds are read back from the layer after the call, and these decide whether its members
    // are joined to the trees again or split off for moving.
    const Layer_t& layer = Layer[M];
    if (layer.SpeedX == 0 && layer.SpeedY == 0)
    {
        treeBlockJoinLayer(M);
        treeBackgroundJoinLayer(M);
        treeWaterJoinLayer(M);
        return;
    }
    // a list of two members or fewer is cheaper to move member by member
    if (layer.Blocks.size() > 2)
        treeBlockSplitLayer(M);
    if (layer.BGOs.size() > 2)
        treeBackgroundSplitLayer(M);
    if (layer.Waters.size() > 2)
        treeWaterSplitLayer(M);
}

void s_message(const Events_t& ev, int player)
{
    if (ev.Text == 0xFFFF)
        return;
    MessageText = GetS(ev.Text);
    // A player outside 1 to numPlayers, such as 0, means nobody in particular: the text is then
    // prepared for player 1 in a single-player game, or with -1 for several.
    if (player >= 1 && player <= numPlayers)
    {
        preProcessMessage(MessageText, player);
        PauseGame(2, g_config.multiplayer_pause_controls ? player : 0);
    }
    else
    {
        preProcessMessage(MessageText, numPlayers <= 1 ? 1 : -1);
        PauseGame(2, 0);
    }
}

} // namespace

void ProcEvent(uint8_t event, int player, int context)
{
    // Events already run in this chain of zero-delay follow-ups: a cycle ends there.
    std::bitset<256> ran;
    uint8_t e = event;

    while (true)
    {
        if (e == EVENT_NONE || LevelEditor)
            return;
        ran.set(e);
        recentlyTriggeredEvents.insert(e);

        // the record stays in place while it runs: nothing below swaps events
        const Events_t& ev = Events[e];

        if (g_config.stop_timer_by == 1 && s_sameName(ev.Name, g_config.stop_timer_at))
            speedRun_bossDeadEvent();

        bool autoSet = false;
        s_sections(ev, e, context, autoSet);
        s_layers(ev, context);

        if (!AutoUseModern && ev.AutoSection >= 0 && ev.AutoSection <= 200)
        {
            const int s = ev.AutoSection;
            if (g_config.fix_autoscroll_speed)
            {
                // An event with both speeds zero leaves the section's present scrolling as it is.
                if (!autoSet && (ev.AutoX != 0 || ev.AutoY != 0))
                {
                    AutoX[s] = ev.AutoX;
                    AutoY[s] = ev.AutoY;
                }
            }
            else
            {
                // kept: the old rule copies the speeds of the event numbered like the section
                AutoX[s] = Events[s].AutoX;
                AutoY[s] = Events[s].AutoY;
            }
        }

        s_message(ev, player);

        if (ev.Sound > 0 && ev.Sound <= 200)
        {
            if (SoundPause[ev.Sound] > 4)
                SoundPause[ev.Sound] = 0;
            PlaySound(ev.Sound, 0, 128);
        }

        if (ev.EndGame == 1)
        {
            for (int i = 0; i < numSections; ++i)
                bgMusic[i] = 0;
            StopMusic();
            speedRun_bossDeadEvent();
            LevelMacroCounter = 0;
            LevelMacro = 5;
        }

        // Overwritten by each event that runs, so an event with no buttons set ends forced
        // control, and in a chain the last event decides.
        ForcedControls = s_anyButton(ev.Controls);
        ForcedControl = ev.Controls;

        const uint8_t t = ev.TriggerEvent;
        if (t == EVENT_NONE)
            return;
        // a negative delay from a file counts as none
        const double delay = ev.TriggerDelay > 0 ? ev.TriggerDelay : 0.0;
        // A delay that rounds to zero continues in this call: 0.4 runs at once, while 2 is queued
        // for 13 updates.
        const double d = std::round(delay);
        if (d != 0)
        {
            s_queueAppend(t, vb6Round(6.5 * delay), player);
            return;
        }
        // kept: two events that trigger each other at once run once each
        if (Events[t].TriggerEvent == e)
            return;
        // Ends longer loops: with A to B to C and back to A, each runs once and the second A is
        // refused. Delayed follow-ups have already returned above, so they may repeat.
        if (ran.test(t))
            return;
        e = t;
    }
}

void TriggerEvent(uint8_t event, int player)
{
    // The -1 marks an entry that UpdateEvents runs even while the game is frozen.
    s_queueAppend(event, -1, player);
}

void CancelNewEvent(uint8_t event)
{
    for (int i = 1; i <= newEventNum;)
    {
        if (NewEvent[i] != event)
        {
            ++i;
            continue;
        }
        // The last entry fills the gap and i stays put, so the moved entry is tested too.
        // Cancelling 5 in 5, 7, 5 first copies the last 5 into slot 1, then the 7, and leaves just
        // 7. The queue's order is not kept.
        NewEvent[i] = NewEvent[newEventNum];
        newEventDelay[i] = newEventDelay[newEventNum];
        newEventPlayer[i] = newEventPlayer[newEventNum];
        newEventNum--;
    }
}

void UpdateEvents()
{
    // When false, positive and zero delays hold still and sections do not scroll, but negative
    // entries still run.
    const bool run = !FreezeNPCs && (GameMenu || AllPlayersNormal());

    if (newEventNum > 0)
    {
        // Fixed before the pass, so entries appended by running events lie past it and are reached
        // early just when a swap moves them down.
        int end = newEventNum;
        // a bound on re-examining one slot, so that no queue content can hold the frame
        int repeats = 0;
        for (int i = 1; i <= end && newEventNum > 0;)
        {
            const bool negative = newEventDelay[i] < 0;
            bool again = false;

            if (newEventDelay[i] > 0 && run)
                newEventDelay[i]--;
            else if (negative || run)
            {
                // Taken before the call, because ProcEvent may append a follow-up to this same
                // queue.
                const int count = newEventNum;
                ProcEvent(NewEvent[i], newEventPlayer[i], EVENT_CONTEXT_NORMAL);
                NewEvent[i] = NewEvent[newEventNum];
                newEventDelay[i] = newEventDelay[newEventNum];
                newEventPlayer[i] = newEventPlayer[newEventNum];
                newEventNum--;

                // An equal count means one entry was added while this one was removed. The swap
                // has put the new entry in slot i, so it is examined in this same pass.
                if (newEventNum == count && negative)
                    again = true;
                else if (g_config.fix_event_swap_bug && newEventNum < end)
                {
                    // With two entries at -1, the first runs, the second moves into slot 1 and
                    // runs there in the same pass. Lowering end keeps the vacated last slot from
                    // being visited.
                    again = newEventDelay[i] <= 0;
                    end--;
                }
            }

            if (again && repeats < 2 * maxNewEvents)
            {
                ++repeats;
                continue;
            }
            repeats = 0;
            ++i;
        }
    }

    if (!run)
        return;

    for (int i = 0; i < numSections; ++i)
    {
        if (AutoX[i] == 0 && AutoY[i] == 0)
            continue;
        SpeedlessLocation_t& b = level[i];
        // Width and Height hold the right and bottom edges here, not sizes, so all four values
        // must shift together to keep the size.
        b.X += AutoX[i];
        b.Width += AutoX[i];
        b.Y += AutoY[i];
        b.Height += AutoY[i];

        double w = 800, h = 800;
        if (AutoUseModern)
        {
            w = Maths::iRound(b.Width - b.X);
            h = Maths::iRound(b.Height - b.Y);
        }

        const SpeedlessLocation_t& r = LevelREAL[i];
        // Stops the view at the original bounds. With a right edge of 3200 and w of 800, a view
        // moved to 2401 and 3201 is set back to 2400 and 3200.
        if (b.Width > r.Width)
        {
            b.Width = r.Width;
            b.X = b.Width - w;
        }
        if (b.X < r.X)
        {
            b.Width = r.X + w;
            b.X = r.X;
        }
        if (b.Height > r.Height)
        {
            b.Height = r.Height;
            b.Y = b.Height - h;
        }
        // The left and top limits are checked last, so they win when the original area is smaller
        // than w or h, and the far edge then lies beyond it.
        if (b.Y < r.Y)
        {
            b.Height = r.Y + h;
            b.Y = r.Y;
        }
        UpdateSectionOverlaps(i, false);
    }
}

bool EventWasTriggered(uint8_t event)
{
    return recentlyTriggeredEvents.count(event) != 0;
}

void ClearTriggeredEvents()
{
    recentlyTriggeredEvents.clear();
}
