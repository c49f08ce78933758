// A fuzzed world file through the world loader, then world-map frames of
// fuzzed buttons: the bytes up to the first zero byte are the world file,
// each byte after it the buttons of one frame (bit n: Up, Down, Left, Right,
// Jump, Run, AltJump, Start).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

#include "AppPath/app_path.h"
#include "config/config.h"
#include "config/config_update.h"
#include "control/controls_hooks.h"
#include "support/null_platform.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/world_loop.h"
#include "main/world_file/world_load.h"
#include "main/world_file/world_paths.h"
#include "main/program/seams.h"

namespace
{

// moves only when slept on: the paced waits of the map run at once
class StepClock : public FrameClock_t
{
public:
    // One counter backs both time readings and only delayMs adds to it, so a first delayMs(16)
    // gives 1016 ms and 1016000 microseconds.
    uint64_t ms = 1000;
    uint64_t ticksMs() override { return ms; }
    void delayMs(uint32_t d) override { ms += d; }
    uint64_t microTicks() override { return ms * 1000; }
};

// Written by the frame loop before each WorldLoop and read by feed when the hook runs.
Controls_t s_buttons;

// Installed below as the recordSync hook, which puts the fuzzed buttons into player 1.
void feed()
{
    Player[1].Controls = s_buttons;
}

std::string s_folder()
{
    static const std::string folder = []
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // literal.
        char tmpl[] = "/dev/shm/veltrane-fuzz-world-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        const std::string root = made ? made : "/tmp";
        // The user folder has to be set first, because initAppPath reads it to choose where
        // everything else goes.
        AppPathManager::setUserDirectory(root + "/user");
        AppPathManager::initAppPath();
        ::mkdir((root + "/ep").c_str(), 0755);
        return root + "/ep/";
    }();
    return folder;
}

Controls_t buttons(uint8_t b)
{
    Controls_t c;
    c.Up = b & 1;
    c.Down = b & 2;
    c.Left = b & 4;
    c.Right = b & 8;
    c.Jump = b & 16;
    c.Run = b & 32;
    c.AltJump = b & 64;
    c.Start = b & 128;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullPlatform_t platform;
    static StepClock clock;
    static bool once = []
    {
        ConfigResetAll();
        setFrameClock(&clock);
        installSceneSeams();
        g_worldRevealHooks.pathWait = PathWait;
        SetupPhysics();
        SetupVars();
        Controls::g_hooks.recordSync = feed;
        return true;
    }();
    (void)once;

    // Without a zero byte split equals size: the whole input is the world file and no frame runs.
    size_t split = 0;
    while (split < size && data[split] != 0)
        split++;

    const std::string folder = s_folder();
    const std::string path = folder + "world.wldx";
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, split, f);
        std::fclose(f);
    }

    // These globals outlive a call, so they are set again for each input.
    initAll();
    GameIsActive = true;
    LevelSelect = true;
    GameMenu = false;
    numPlayers = 1;
    Player[1].Character = 1;
    Player[1].State = 1;
    InitScreens();
    Screens_AssignPlayer(1, *l_screen);
    // The default entry takes index 0, which puts the fuzzed episode at the index 1 that selWorld
    // names.
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(folder, "world.wldx", true)};
    selWorld = 1;
    selSave = 0;
    curWorldLevel = 0;
    LevelBeatCode = 0;

    if (OpenWorld(path))
    {
        worldResetSection();
        // At most 300 frames run: with split 10 and size 1000, last is 311 and i goes from 11 to
        // 310.
        const size_t last = size > split + 1 + 300 ? split + 1 + 300 : size;
        for (size_t i = split + 1; i < last && LevelSelect && GameIsActive; i++)
        {
            s_buttons = buttons(data[i]);
            Player[1].StartReleased = true;
            WorldLoop();
        }
    }
    // Also reached when OpenWorld failed, so both outcomes end with the same cleanup.
    ClearWorld(false);
    return 0;
}
