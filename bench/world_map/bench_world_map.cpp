// The world map on a capacity world (20,000 tiles, 5,000 scenery objects,
// 2,000 paths, 400 level entrances): one 800x600 frame drawn by the SDL
// renderer in software mode with the default pack's pictures (goal: a third
// of the frame period, 5.2 ms), the map's logic of one frame without its
// drawing (goal 50 us), and the reveal of a 2,000-path chain without its
// waits (goal 5 ms).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppPath/app_path.h"
#include "config/config.h"
#include "config/config_update.h"
#include "control/controls_hooks.h"
#include "core/sdl/render_sdl.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/world_map_draw.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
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

// Time that moves only when delayMs is called: a wait returns at once but still appears to have
// lasted its full length. A delay of 20 at 1000 makes ticksMs return 1020 and microTicks 1020000.
class StepClock : public FrameClock_t
{
public:
    uint64_t ms = 1000;
    uint64_t ticksMs() override { return ms; }
    void delayMs(uint32_t d) override { ms += d; }
    uint64_t microTicks() override { return ms * 1000; }
};

// Buttons the logic benchmark holds down. It sets them before each WorldLoop, and feed, installed
// as the recordSync hook, copies them over player 1's controls.
Controls_t s_held;
void feed()
{
    Player[1].Controls = s_held;
}

std::string line(int id, int x, int y)
{
    return "ID:" + std::to_string(id) + ";X:" + std::to_string(x) + ";Y:" + std::to_string(y) + ";\n";
}

// A map of 200 x 100 tiles; the paths a snake of rows 64 apart below the
// first entrance, the entrances along its top.
std::string capacityWorld()
{
    std::string w = "HEAD\nTL:\"Capacity\";\nHEAD_END\nTILES\n";
    // Row by row, 200 tiles to a row: tile 401 lands at X 32, Y 64.
    for (int i = 0; i < 20000; i++)
        w += line(1 + i % 5, (i % 200) * 32, (i / 200) * 32);
    w += "TILES_END\nSCENERY\n";
    // Both coordinates repeat after 200 objects, so the 5,000 objects share 200 spots, 25 on each.
    for (int i = 0; i < 5000; i++)
        w += line(1 + i % 3, (i * 37 % 200) * 32, (i * 53 % 100) * 32);
    w += "SCENERY_END\nPATHS\n";
    int made = 0;
    // A full row is 40 path tiles and one connector, 41 in all, so 2,000 paths make 48 full rows
    // and 32 tiles of another. Even rows run right and odd rows left, so each row starts below the
    // end of the one before.
    for (int row = 0; made < 2000; row++)
    {
        for (int col = 0; col < 40 && made < 2000; col++, made++)
            w += line(1, ((row % 2 == 0) ? col : 39 - col) * 32, 96 + row * 64);
        if (made < 2000)
        {
            // The connector sits half a row step down, at the end the row has just reached: X 1248
            // after an even row, 0 after an odd one. Without it the chain would break between
            // rows.
            w += line(2, (row % 2 == 0) ? 39 * 32 : 0, 96 + row * 64 + 32);
            made++;
        }
    }
    // The first entrance lies one tile above the first path tile at Y 96, so the whole chain hangs
    // from it.
    w += "PATHS_END\nLEVELS\nID:1;X:0;Y:64;SP:1;\n";
    // Forty to a row from X 1600, clear of the paths, which end at X 1280. Entrance 41 is at X
    // 1664, Y 64.
    for (int i = 1; i < 400; i++)
        w += "ID:3;X:" + std::to_string(1600 + (i % 40) * 64) + ";Y:" + std::to_string((i / 40) * 64) +
             ";LF:\"level.lvlx\";AV:1;\n";
    w += "LEVELS_END\n";
    return w;
}

// The engine set up once for all benchmarks here, with the capacity world loaded. Globals point at
// its render and clock members, so the destructor must unhook them before they go. ok stays false
// if any step fails, and the benchmarks then skip.
struct Session
{
    SDL_Window* window = nullptr;
    RenderSDL render;
    StepClock clock;
    bool ok = false;
    std::string folder;

    Session()
    {
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        ConfigResetAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        // Set after ConfigResetAll, which would otherwise come later and could undo it, and before
        // initRender.
        g_config.render = Config_t::RENDER_SOFTWARE;
        window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
        g_render = &render;
        if (!window || !render.initRender(window))
            return;
        GameIsActive = true;
        AppPath = std::string(VELTRANE_PACK_DIR) + "/";
        SetupVars();
        GFX.load();
        LoadGFX();
        installSceneSeams();
        setFrameClock(&clock);
        Controls::g_hooks.recordSync = feed;

        char tmpl[] = "/tmp/veltrane-bench-world-XXXXXX";
        folder = ::mkdtemp(tmpl) ? std::string(tmpl) + "/" : std::string("/tmp/");
        AppPathManager::setUserDirectory(folder + "user");
        AppPathManager::initAppPath();
        const std::string path = folder + "world.wldx";
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            const std::string text = capacityWorld();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        // Entry 0 is a blank placeholder, so the world is entry 1, the one selWorld names.
        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(folder, "world.wldx", true)};
        selWorld = 1;
        LevelSelect = true;
        numPlayers = 1;
        Player[1].Character = 1;
        Player[1].State = 1;
        InitScreens();
        Screens_AssignPlayer(1, *l_screen);
        // The counts are checked too, so a world loaded only in part is not measured as a full
        // one.
        ok = OpenWorld(path) && numTiles == 20000 && numWorldPaths == 2000 && numWorldLevels == 400;
        worldResetSection();
    }
    ~Session()
    {
        ClearWorld(false);
        removeSceneSeams();
        setFrameClock(nullptr);
        Controls::g_hooks.recordSync = nullptr;
        UnloadGFX(true);
        // The renderer is closed while its window still exists; the window goes next and the video
        // subsystem last.
        render.close();
        g_render = nullptr;
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Built on the first call and shared, so path states and the marker's position carry over from one
// benchmark to the next; each sets what it depends on.
Session& session()
{
    static Session s;
    return s;
}

void BM_WorldFrameCapacity(benchmark::State& state)
{
    Session& s = session();
    if (!s.ok)
    {
        state.SkipWithError("no renderer or the world did not load");
        return;
    }
    // At least 1,600 pixels from every edge of the 6400 x 3200 map, farther than a screen's width.
    WorldPlayer[1].Location.X = 1600;
    WorldPlayer[1].Location.Y = 1600;
    for (auto _ : state)
        UpdateGraphics2(false);
    state.counters["ms_goal"] = 15.600015 / 3;
}
BENCHMARK(BM_WorldFrameCapacity)->Unit(benchmark::kMillisecond);

// The marker walks up and down the first open path; nothing is drawn.
void BM_WorldLoopLogic(benchmark::State& state)
{
    Session& s = session();
    if (!s.ok)
    {
        state.SkipWithError("no renderer or the world did not load");
        return;
    }
    // Opened here because the reveal benchmark, which also changes these flags, may or may not
    // have run.
    for (int i = 1; i <= numWorldPaths; i++)
        WorldPath[i].Active = true;
    WorldPlayer[1].Location.X = 0;
    WorldPlayer[1].Location.Y = 64;
    // Cleared for this loop only and set again below, as the session is shared.
    GameIsActive = false;
    int frame = 0;
    for (auto _ : state)
    {
        s_held = Controls_t();
        // Down for frames 0 to 39, Up for 40 to 79, and so on.
        if ((frame / 40) % 2 == 0)
            s_held.Down = true;
        else
            s_held.Up = true;
        WorldLoop();
        frame++;
    }
    GameIsActive = true;
    state.counters["us_goal"] = 50;
}
BENCHMARK(BM_WorldLoopLogic)->Unit(benchmark::kMicrosecond);

void BM_Reveal2000Paths(benchmark::State& state)
{
    Session& s = session();
    if (!s.ok)
    {
        state.SkipWithError("no renderer or the world did not load");
        return;
    }
    for (auto _ : state)
    {
        // Closing the paths again is kept out of the timing, yet every pass needs it: an open
        // chain would leave nothing to reveal.
        state.PauseTiming();
        for (int i = 1; i <= numWorldPaths; i++)
            WorldPath[i].Active = false;
        state.ResumeTiming();
        LevelPath(WorldLevel[1], WORLD_DIR_ALL, true);
    }
    // Checks the last pass only, adding 1 for each open path.
    int open = 0;
    for (int i = 1; i <= numWorldPaths; i++)
        open += WorldPath[i].Active;
    if (open != 2000)
        state.SkipWithError("the chain was not opened whole");
    state.counters["ms_goal"] = 5;
}
BENCHMARK(BM_Reveal2000Paths)->Unit(benchmark::kMillisecond);

} // namespace
