// The speed-run layer's per-frame cost: the counter tick with the controls
// sync (which must not allocate), the overlay of four players, and the slot
// summaries of three capacity saves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "AppPath/app_path.h"
#include "config/config.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/fail_counter.h"
#include "main/game_flow/save_slot_files.h"
#include "main/speed_run/speed_run.h"
#include "save_filedata.h"
#include "savx_file.h"
#include "support/alloc_counter.h"

using namespace Controls;

namespace
{

// Stands in for a real input device: polls report no button and the configuration calls do
// nothing. The overlay case needs it for the m_showPowerStatus flag that fourPlayers sets.
class BenchProfile : public InputMethodProfile
{
public:
    bool PollPrimaryButton(ControlsClass, size_t) override { return false; }
    bool PollSecondaryButton(ControlsClass, size_t) override { return false; }
    bool DeletePrimaryButton(ControlsClass, size_t) override { return false; }
    bool DeleteSecondaryButton(ControlsClass, size_t) override { return false; }
    std::string NamePrimaryButton(ControlsClass, size_t) override { return std::string(); }
    std::string NameSecondaryButton(ControlsClass, size_t) override { return std::string(); }
    void SaveConfig(IniProcessing*) override {}
    void LoadConfig(IniProcessing*) override {}
};

class BenchMethod : public InputMethod
{
public:
    bool Update(int, Controls_t&, CursorControls_t&, EditorControls_t&,
                std::array<int, Hotkeys::n_buttons>&) override
    {
        return true;
    }
    // Reports a discharging battery at 70%, so with m_showPowerStatus on, each player has a power
    // status to show.
    XPower::StatusInfo GetStatus() override
    {
        XPower::StatusInfo s;
        s.power_status = XPower::StatusInfo::POWER_DISCHARGING;
        s.info_percent = 0.7f;
        return s;
    }
};

// Puts raw pointers to the caller's objects into the global g_InputMethods. The array must hold at
// least four methods, and the caller has to clear the list before profile and methods go out of
// scope.
void fourPlayers(BenchProfile& profile, BenchMethod* methods)
{
    InitScreens();
    numPlayers = 4;
    Controls::g_InputMethods.clear();
    profile.m_showPowerStatus = true;
    for (int p = 1; p <= 4; p++)
    {
        Screens_AssignPlayer(p, *l_screen);
        Player[p].Character = p;
        methods[p - 1].Profile = &profile;
        Controls::g_InputMethods.push_back(&methods[p - 1]);
    }
}

void BM_SpeedRunTickAndSync(benchmark::State& state)
{
    ConfigResetAll();
    g_config.enable_playtime_tracking = true;
    g_config.show_playtime_counter = 3;
    Controls_t c;
    c.Jump = true;
    // One tick runs before the baseline is read, so allocations made only by the first call do not
    // count against the steady frames.
    speedRun_tick();
    const uint64_t before = bench::allocationCount();
    for (auto _ : state)
    {
        speedRun_tick();
        for (int slot = 0; slot < 4; slot++)
            speedRun_syncControlKeys(slot, c);
        benchmark::ClobberMemory();
    }
    const uint64_t allocs = bench::allocationCount() - before;
    // kAvgIterations divides the total by the number of iterations: 8 allocations over 4 frames
    // would show as 2, and a loop that never allocates shows 0.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpeedRunTickAndSync);

void BM_SpeedRunOverlayFourPlayers(benchmark::State& state)
{
    ConfigResetAll();
    NullPlatform_t platform;
    platform.render.record = false;
    FontManager::initFallback();
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.enable_playtime_tracking = true;
    g_config.speedrun_mode = 1;
    g_config.display_controllers = true;
    BenchProfile profile;
    BenchMethod methods[4];
    fourPlayers(profile, methods);
    for (auto _ : state)
    {
        CommonFrame++;
        speedRun_renderTimer();
        for (int slot = 0; slot < 4; slot++)
            speedRun_renderControls(slot, -1, 0);
    }
    // The list still points at the local methods, which are destroyed when this function returns.
    Controls::g_InputMethods.clear();
}
BENCHMARK(BM_SpeedRunOverlayFourPlayers)->Unit(benchmark::kMicrosecond);

// Three slots of a capacity world: 2,000 paths, 400 entrances, 5,000
// scenery objects, 1,000 stars, and 1,000 fail records each.
void BM_FindSavesCapacitySlots(benchmark::State& state)
{
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/veltrane-bench-slots-XXXXXX";
    const std::string root = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    AppPathManager::resetForTesting();
    AppPathManager::setUserDirectory(root + "/user");
    AppPathManager::initAppPath();
    const std::string episode = root + "/episode/";
    ::mkdir(episode.c_str(), 0755);
    if (FILE* f = std::fopen((episode + "world.wldx").c_str(), "wb"))
        std::fclose(f);
    // Entry 0 is only a filler: worlds are addressed from 1, which is why selWorld is 1 and the
    // slot paths use SelectWorld[1].
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", true)};
    selWorld = 1;

    GamesaveData save = FileFormats::CreateGameSaveData();
    // Equals the 2,000 paths plus the 400 entrances added below. Of these, 1,334 paths (ids not
    // divisible by 3) and 200 entrances (even ids) are marked true.
    save.total_items = 2400;
    for (uint32_t i = 1; i <= 2000; i++)
        save.visible_paths.push_back({i, i % 3 != 0});
    for (uint32_t i = 1; i <= 400; i++)
        save.visible_levels.push_back({i, i % 2 == 0});
    for (uint32_t i = 1; i <= 5000; i++)
        save.visible_scenery.push_back({i, false});
    for (int i = 0; i < 1000; i++)
        save.gotten_stars.push_back({"level-" + std::to_string(i % 400) + ".lvlx", i});
    save.total_stars = 1000;
    std::vector<DeathRecord> records;
    for (int i = 0; i < 1000; i++)
        records.push_back({"level-" + std::to_string(i) + ".lvlx", i % 7});
    const std::string fails = DeathCounter::encode(records);

    for (int slot = 1; slot <= 3; slot++)
    {
        // Each slot is written from its own copy, so the save built above stays the same for all
        // three.
        GamesaveData copy = save;
        FileFormats::WriteExtendedSaveFileF(slotFilePath(SelectWorld[1], slot, c_slotSaveFile), copy);
        if (FILE* f = std::fopen(slotFilePath(SelectWorld[1], slot, c_slotFailsFile).c_str(), "wb"))
        {
            std::fwrite(fails.data(), 1, fails.size(), f);
            std::fclose(f);
        }
        if (FILE* f = std::fopen(slotFilePath(SelectWorld[1], slot, c_slotTimersFile).c_str(), "wb"))
        {
            std::fputs("[timers]\nint=1\ntotal=123456\nwin=0\n", f);
            std::fclose(f);
        }
    }

    for (auto _ : state)
    {
        FindSaves();
        benchmark::DoNotOptimize(SaveSlotInfo[3].Progress);
    }
    // Without this check, slots that failed to load would pass as a very fast result. Slot 3 is
    // written last and stands for the others.
    if (SaveSlotInfo[3].Fails == 0 || SaveSlotInfo[3].Progress < 0)
        state.SkipWithError("the capacity slots were not read");

    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    // Drops the paths set for this case, since the folder they point to has just been removed.
    AppPathManager::resetForTesting();
}
BENCHMARK(BM_FindSavesCapacitySlots)->Unit(benchmark::kMillisecond);

} // namespace
