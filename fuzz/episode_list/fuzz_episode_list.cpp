// The main menu's scans over fuzzed files: the first byte picks a world map
// (read through the single-world list) or a battle level (read by the battle
// scan of the pack's "battle/" folder); only the headers are read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "AppPath/app_path.h"
#include "main/episode_list/episode_list.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        AppPathManager::setCurrentAssetPack("fuzz", FuzzFiles::folder() + "pack/");
        return true;
    }();
    (void)s_init;

    if (size == 0)
        return 0;
    const bool world = (data[0] & 1) != 0;
    const std::string rel = world ? "pack/worlds/e/world.wldx" : "pack/battle/arena.lvlx";
    std::remove((FuzzFiles::folder() + "pack/worlds/e/world.wldx").c_str());
    std::remove((FuzzFiles::folder() + "pack/battle/arena.lvlx").c_str());
    FuzzFiles::write(rel, data + 1, size - 1);

    if (world)
    {
        LoadSingleWorld(FuzzFiles::folder() + rel);
        // the list always holds its default entry and one row
        if (SelectWorld.size() < 2)
            __builtin_trap();
        if (!SelectWorld[1].disabled)
            FuzzReached::mark();
    }
    else
    {
        loading = 1;
        FindLevels();
        takeFinishedScan();
        if (loading != 0 || SelectBattle.size() < 2)
            __builtin_trap();
        if (SelectBattle.size() > 2)
            FuzzReached::mark();
    }
    return 0;
}
