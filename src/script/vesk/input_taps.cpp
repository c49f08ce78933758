/*
 * Turns player 1's held buttons into records that tell whether a button is held in this script
 * step and whether it was newly pressed in it. UpdateInputTasks clears the taps, then stamps each
 * held button with gFrames; the query functions only read those globals, so they are right only
 * once it has run for the current step. CheckSpecialCheats stands apart: it looks for typed words
 * through optional service callbacks and acts on at most one per call.
 */
#include "script/vesk/input_taps.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "main/game_flow/fail_counter.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/script_services.h"
#include "script/vesk/helpers.h"

int32_t gFrames = 0;
int32_t gLastUpPress = 0, gLastDownPress = 0, gLastLeftPress = 0, gLastRightPress = 0, gLastJumpPress = 0,
        gLastRunPress = 0;
int32_t gUpTapped = 0, gDownTapped = 0, gLeftTapped = 0, gRightTapped = 0, gJumpTapped = 0, gRunTapped = 0;

namespace
{
// A press is new when the button was not stamped in the step just before. With lastPress 10,
// holding at gFrames 11 only moves lastPress on, while holding next at 13 sets tapped to 13.
// gFrames must advance by one between calls, since a second call in the same step would take a
// held button for a tap. The unsigned sum lets the counter wrap without signed overflow.
void record(bool held, int32_t& lastPress, int32_t& tapped)
{
    if (!held)
        return;
    const int32_t previous = lastPress;
    lastPress = gFrames;
    // kept: right after a reset a press in the first step taps with 0 (no tap)
    if (gFrames != int32_t(uint32_t(previous) + 1u))
        tapped = gFrames;
}

bool bufferHolds(const char* word)
{
    return g_scriptServices.cheatsContains && g_scriptServices.cheatsContains(word);
}

void clearBuffer()
{
    if (g_scriptServices.cheatsClearBuffer)
        g_scriptServices.cheatsClearBuffer();
}
} // namespace

namespace Input
{

void UpdateInputTasks()
{
    // Done even when there is no player, so a tap cannot outlast its step.
    ResetTaps();
    const Player_t* p = PlayerF::Get(1);
    if (p)
        UpdateKeyRecords(p);
}

void ResetTaps()
{
    gUpTapped = gDownTapped = gLeftTapped = gRightTapped = gJumpTapped = gRunTapped = 0;
}

void UpdateKeyRecords(const Player_t* p)
{
    if (!p)
        return;
    record(PlayerF::PressingUp(*p), gLastUpPress, gUpTapped);
    record(PlayerF::PressingDown(*p), gLastDownPress, gDownTapped);
    record(PlayerF::PressingLeft(*p), gLastLeftPress, gLeftTapped);
    record(PlayerF::PressingRight(*p), gLastRightPress, gRightTapped);
    record(PlayerF::PressingJump(*p), gLastJumpPress, gJumpTapped);
    record(PlayerF::PressingRun(*p), gLastRunPress, gRunTapped);
}

void ResetAll()
{
    gLastUpPress = gLastDownPress = gLastLeftPress = gLastRightPress = gLastJumpPress = gLastRunPress = 0;
    ResetTaps();
}

void CheckSpecialCheats()
{
    if (bufferHolds(FULL_VESK_TOGGLE_CHT))
    {
        g_config.vesk_script_enable_engine = !g_config.vesk_script_enable_engine;
        PlaySound(Sfx::Smash, 0, 128);
        clearBuffer();
        return;
    }

    const bool longDebug = bufferHolds(VESK_LONG_DEBUG_CHT);
    if (longDebug || bufferHolds(VESK_DEBUG_CHT))
    {
        // With a full store the command is dropped, but the word is still answered and cleared.
        if (gAutoMan.storeHasRoom())
        {
            Autocode debug(AT_DebugPrint, 0, 0, 0, 0, 0xFFFF, longDebug ? 99999 : 600, 0, 0xFFFF);
            gAutoMan.commands.push_back(debug);
            // Indexes the stored copy, as the local one ends with this block.
            gAutoMan.addToIndex(gAutoMan.commands.back());
        }
        PlaySound(Sfx::Stomp, 0, 128);
        clearBuffer();
        return;
    }

    if (!g_config.enable_fails_tracking)
        return;

    if (bufferHolds(TOGGLE_DEMO_COUNTER_CHT))
    {
        g_config.show_fails_counter = !g_config.show_fails_counter;
        PlaySound(Sfx::Smash, 0, 128);
        clearBuffer();
        return;
    }

    if (bufferHolds(DELETE_ALL_RECORDS_CHT))
    {
        gDeathCounter.ClearRecords();
        gDeathCounter.TrySave();
        gDeathCounter.Recount();
        PlaySound(Sfx::Smash, 0, 128);
        clearBuffer();
    }
}

bool PressingUp()
{
    // The stamp goes stale by itself once gFrames moves on, so nothing has to record a release.
    return gFrames == gLastUpPress;
}
bool PressingDown()
{
    return gFrames == gLastDownPress;
}
bool PressingLeft()
{
    return gFrames == gLastLeftPress;
}
bool PressingRight()
{
    return gFrames == gLastRightPress;
}
bool PressingRun()
{
    return gFrames == gLastRunPress;
}
bool PressingJump()
{
    return gFrames == gLastJumpPress;
}

bool UpThisFrame()
{
    return gUpTapped != 0;
}
bool DownThisFrame()
{
    return gDownTapped != 0;
}
bool LeftThisFrame()
{
    return gLeftTapped != 0;
}
bool RightThisFrame()
{
    return gRightTapped != 0;
}
bool RunThisFrame()
{
    return gRunTapped != 0;
}
bool JumpThisFrame()
{
    return gJumpTapped != 0;
}

} // namespace Input
