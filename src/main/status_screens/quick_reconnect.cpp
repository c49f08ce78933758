/*
 * Each frame, Logic looks for players without a device, runs down the notices of connected slots
 * and polls for a device to bind. g_toast_duration holds the notice times. g_active drops once a
 * frame finds no slot missing and no notice left to count down, or at once through Deactivate.
 */
#include "main/status_screens/quick_reconnect.h"

#include "Logger/logger.h"
#include "control/controls.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"

namespace QuickReconnectScreen
{

bool g_active = false;
std::array<int32_t, 4> g_toast_duration = {0, 0, 0, 0};

namespace
{
bool slotHasDevice(size_t slot)
{
    return slot < Controls::g_InputMethods.size() && Controls::g_InputMethods[slot];
}
} // namespace

void Logic()
{
    if (GameMenu || LevelEditor || GameOutro)
    {
        Deactivate();
        return;
    }

    bool missing[4] = {false, false, false, false};
    bool anyMissing = false;
    bool counted = false;
    for (size_t i = 0; i < 4 && static_cast<int>(i) < numPlayers; i++)
    {
        if (!slotHasDevice(i))
        {
            missing[i] = true;
            anyMissing = true;
        }
        else if (g_toast_duration[i] > 0)
        {
            g_toast_duration[i]--;
            counted = true;
        }
    }

    // the connection screen binds devices itself while it is open
    if (anyMissing && GamePaused != PAUSE_DROPADD)
    {
        if (Controls::InputMethod* method = Controls::PollInputMethod())
        {
            method->m_keep = true;
            for (size_t i = 0; i < 4; i++)
            {
                // The poll returns the device, not its slot, so the slot is found by having been
                // empty before the poll and being filled after it.
                if (missing[i] && slotHasDevice(i))
                {
                    g_toast_duration[i] = c_toastFrames;
                    pLogInfo("Input device \"%s\" was bound to player %d", method->Name.c_str(),
                             static_cast<int>(i) + 1);
                }
            }
        }
    }

    // anyMissing dates from before the poll, so the frame that binds a device keeps the overlay on
    // and its notice starts counting in the next one.
    if (!anyMissing && !counted)
        g_active = false;
}

void Deactivate()
{
    g_active = false;
    g_toast_duration.fill(0);
}

} // namespace QuickReconnectScreen
