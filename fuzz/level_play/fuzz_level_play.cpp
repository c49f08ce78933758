// A level file read by the game's own loader (the element callbacks into the
// global arrays and the preparation for play) and then played for a few
// frames of the real level frame, headless, with buttons taken from the
// input's last bytes: every value a level file can hold must leave the
// spatial tables, the NPC and player rules and the drawing defined.
// The input's length picks the players: one or two, their character and
// state, so the level's bytes stay free for the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "config/config.h"
#include "config/config_update.h"
#include "control/controls_hooks.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "ff_textio.h"
#include "support/recording_backends.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/setup_vars.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/screens/screens.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_run.h"
#include "main/game_main/asset_loading.h"
#include "main/level_file/level_load.h"
#include "main/level_frame/level_frame.h"
#include "main/program/seams.h"

#include "fuzz_reached.h"

namespace
{

constexpr int c_frames = 30;

// the buttons of each frame: one byte of the input per player and frame
const uint8_t* s_buttons = nullptr;
size_t s_buttonCount = 0;
int s_frame = 0;

void feedButtons()
{
    for (int p = 1; p <= numPlayers && p <= 2; p++)
    {
        Controls_t c;
        if (s_buttonCount > 0)
        {
            const size_t at = (static_cast<size_t>(s_frame) * 2 + static_cast<size_t>(p)) % s_buttonCount;
            const uint8_t b = s_buttons[s_buttonCount - 1 - at];
            c.Left = b & 1;
            c.Right = b & 2;
            c.Up = b & 4;
            c.Down = b & 8;
            c.Jump = b & 16;
            c.Run = b & 32;
            c.AltJump = b & 64;
            c.AltRun = b & 128;
        }
        Player[p].Controls = c;
    }
}

struct Session
{
    NullPlatform_t platform;
    RecordingSound sound;
    RecordingModal modal;

    Session()
    {
        // no log file: the warnings of broken levels would fill the disk
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::NoLog;
        ConfigResetAll();
        initAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        resetDrawCaches();
        installSceneSeams();
        setSoundBackend(&sound);
        setModalBackend(&modal);
        // the loader's services and the player flow stay the null ones: the
        // services only look for files beside the level, which has none here,
        // and the null flow stops the run at a level end instead of waiting on
        // fades and reopening the file
        Controls::g_hooks.recordSync = feedButtons;
        Controls::g_hooks.pauseGame = nullptr;
        platform.render.record = false;
        SetupPhysics();
        SizableBlocks();
        SetupVars();
    }
};

Session& session()
{
    static Session s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& s = session();
    s.sound.calls.clear();
    s.modal.pauses.clear();

    GameIsActive = true;
    GameMenu = false;
    GameOutro = false;
    LevelSelect = false;
    LevelEditor = false;
    TestLevel = true;
    BattleMode = false;
    GodMode = false;
    seedRandom(1);

    // the buttons are read off the input's own bytes, from its end backwards
    s_buttons = data;
    s_buttonCount = size;
    std::string text(reinterpret_cast<const char*>(data), size);
    Qel_FileFormats_misc::RawTextInput in(&text, "/nonexistent-episode/fuzz.lvlx");

    for (int A = 1; A <= 2; A++)
    {
        testPlayer[A] = Player_t();
        testPlayer[A].Character = 1 + static_cast<int>((size / 2 + static_cast<size_t>(A) - 1) % 5);
        testPlayer[A].State = 1 + static_cast<int>((size / 10) % 7);
    }
    prepareRunPlayers(1 + static_cast<int>(size % 2));
    if (OpenLevelData(in, "/nonexistent-episode/fuzz.lvlx"))
    {
        FuzzReached::mark();
        OpenLevelDataPost();
        // (a level that cannot start runs no frame, as in the program)
        if (enterLoadedLevel())
        {
            for (s_frame = 0; s_frame < c_frames && GameIsActive && levelRunContinues(); s_frame++)
                GameLoop();
        }
    }
    // the next load starts by clearing the level
    return 0;
}
