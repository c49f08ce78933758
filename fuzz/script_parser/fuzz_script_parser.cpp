// Any bytes as a level's script file, then frames with the script running and
// drawn: no crash, no hang, and the store, sprites and queue stay bounded.
#include <cstdint>
#include <string>

#include "support/null_platform.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "graphics/screens/screens.h"
#include "npc/npc_queues.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/sprites.h"
#include "script/vesk/vesk_hooks.h"

#include "fuzz_reached.h"

namespace
{
// Puts the same small scene back for each input, since these globals outlive a call. Slots count
// from 1, and each player, NPC and block starts from a default value before its fields are set.
// The blocks stand side by side at X 32, 64, 96 and 128, their tops 10 units below the player's
// bottom edge (500 + 30 against 540).
void s_level()
{
    numSections = 1;
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    numPlayers = 1;
    Player[1] = Player_t();
    Player[1].Character = 1;
    Player[1].State = 1;
    Player[1].Location.X = 100;
    Player[1].Location.Y = 500;
    Player[1].Location.Width = 24;
    Player[1].Location.Height = 30;
    numNPCs = 2;
    for (int i = 1; i <= 2; ++i)
    {
        NPC[i] = NPC_t();
        NPC[i].Type = 1;
    }
    numBlock = 4;
    for (int i = 1; i <= 4; ++i)
    {
        Block[i] = Block_t();
        Block[i].Type = 1;
        Block[i].Location.X = 32.0 * i;
        Block[i].Location.Y = 540;
        Block[i].Location.Width = 32;
        Block[i].Location.Height = 32;
    }
    // The NPC slots were overwritten directly, so nothing queued for the previous ones may carry
    // over.
    NPCQueues::clear();
    vScreen[1].Width = 800;
    vScreen[1].Height = 600;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullPlatform_t* platform = new NullPlatform_t();
    (void)platform;
    static bool once = false;
    if (!once)
    {
        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, *l_screen);
        once = true;
    }

    s_level();
    // State left by an earlier script would make this input's result depend on the order of
    // inputs.
    veskReset();
    gAutoMan.variables.clear();
    gAutoMan.enabled = true;
    // The length is passed, so NUL bytes inside the input reach the parser too.
    gAutoMan.Parse(std::string(reinterpret_cast<const char*>(data), size), false, std::string());
    // the parser took the input in: it made commands, components or errors of it
    if (!gAutoMan.commands.empty() || !gAutoMan.errors.empty() || gSpriteMan.CountTriggerables() > 0)
        FuzzReached::mark();
    gAutoMan.DoEvents(true);
    // The bounds are tested after each frame, so growth stops the run in the frame that caused it.
    for (int f = 0; f < 8; ++f)
    {
        veskLoop();
        veskRenderStart();
        veskRender(1);
        veskRenderHud(1);
        veskRenderEnd();
        // Both lists share one limit, so commands held in pending count as well.
        if (gAutoMan.commands.size() + gAutoMan.pending.size() > AutocodeManager::c_maxCommands ||
            gSpriteMan.CountSprites() > CSpriteManager::c_maxSprites)
            __builtin_trap();
    }
    veskReset();
    ClearStringsBank();
    return 0;
}
