// Loading a level with every array at the loaders' limits (20,000 blocks,
// 8,000 background objects, 5,000 NPCs, 2,000 warps, 1,000 water boxes, 201
// sections, 255 layers and events) from a file into the game's arrays, in the
// extended and in the legacy format. The goal is under 20 ms a load.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "file_formats_dispatch.h"
#include "globals/globals.h"
#include "main/game_info/game_info.h"
#include "main/level_file/level_load.h"
#include "main/level_save_info/level_save_info.h"

namespace
{

// The modulus matches the 252 layers made in capacityLevel, so any index names one that exists:
// the last event's layerName(252) wraps round to "Group 0".
std::string layerName(int i)
{
    return "Group " + std::to_string(i % 252);
}

LevelData capacityLevel()
{
    LevelData d;
    FileFormats::CreateLevelData(d);
    d.title = "Everything at once";
    // Starts from an empty list, so the sections are exactly those with ids 0 to 200.
    d.sections.clear();
    for (int s = 0; s <= 200; s++)
    {
        LevelSection sec = FileFormats::CreateLvlSection();
        sec.id = s;
        // Sections lie 10,000 apart but are 9,000 wide, leaving a gap of 1,000: section 3 runs
        // from 30000 to 39000. The objects below move to the next section by adding 10,000.
        sec.size_left = s * 10000;
        sec.size_right = sec.size_left + 9000;
        sec.size_top = 0;
        sec.size_bottom = 9000;
        d.sections.push_back(sec);
    }
    for (int i = 0; i < 252; i++)
    {
        LevelLayer l = FileFormats::CreateLvlLayer();
        l.name = layerName(i);
        d.layers.push_back(l);
        LevelRuvo64Event e = FileFormats::CreateLvlEvent();
        e.name = "Happening " + std::to_string(i);
        e.layers_toggle = {layerName(i + 1)};
        d.events.push_back(e);
    }
    for (int i = 0; i < maxBlocks; i++)
    {
        LevelBlock b = FileFormats::CreateLvlBlock();
        b.id = static_cast<uint32_t>(1 + i % 600);
        // A grid of 200 columns by 20 rows fills one section with 4,000 blocks, then the next
        // begins. Block 4205 is in column 5, row 1 of section 1: x = 160 + 10000, y = 32.
        b.x = (i % 200) * 32 + (i / 4000) * 10000;
        b.y = (i / 200 % 20) * 32;
        b.w = b.h = 32;
        // The other three in four keep the layer the creator gave them.
        if (i % 4 == 0)
            b.layer = layerName(i);
        d.blocks.push_back(b);
    }
    for (int i = 0; i < maxBackgrounds; i++)
    {
        LevelBGO g = FileFormats::CreateLvlBgo();
        g.id = static_cast<uint32_t>(1 + i % 200);
        g.x = (i % 100) * 64 + (i / 2000) * 10000;
        // Each kind starts at its own height (blocks 0, these 2000, NPCs 4000, warps 6000, water
        // 8000), so the grids don't overlap.
        g.y = 2000 + (i / 100 % 20) * 32;
        d.bgo.push_back(g);
    }
    for (int i = 0; i < maxNPCs; i++)
    {
        LevelNPC n = FileFormats::CreateLvlNpc();
        n.id = static_cast<unsigned long long>(1 + i % 300);
        n.x = (i % 100) * 48 + (i / 1000) * 10000;
        n.y = 4000 + (i / 100 % 10) * 48;
        if (i % 3 == 0)
            n.layer = layerName(i);
        d.npc.push_back(n);
    }
    for (int i = 0; i < maxWarps; i++)
    {
        LevelDoor w = FileFormats::CreateLvlWarp();
        // Only 100 places for all warps, so warps 0, 100, 200 and so on share an entrance in
        // section 0 and an exit in section 1.
        w.entrance_x = (i % 100) * 64;
        w.entrance_y = 6000;
        w.exit_x = 10000 + (i % 100) * 64;
        w.exit_y = 6000;
        w.type = 1 + i % 3;
        // Locks exactly the warps of type 2, as both lines use i % 3.
        w.locked = i % 3 == 1;
        d.doors.push_back(w);
    }
    for (int i = 0; i < maxWater; i++)
    {
        LevelPhysEnv p = FileFormats::CreateLvlPhysEnv();
        // One row running on across sections and the gaps between them: box 230 starts at 9200,
        // past section 0's right edge.
        p.x = i * 40;
        p.y = 8000;
        p.w = p.h = 32;
        d.physenv.push_back(p);
    }
    return d;
}

// Writes the file on the first call for a format and returns the kept path afterwards, so repeated
// runs of a benchmark don't build the level again.
const std::string& levelFile(FileFormats::LevelFileFormat format)
{
    // removed with everything in it when the program ends
    struct Folder
    {
        // The process id keeps two benchmark programs running at once out of each other's folder.
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("veltrane-bench-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            // With an error code a failed removal doesn't throw, which in a destructor would end
            // the program.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    // Constructed before any path is handed out, so the folder exists when the level is saved into
    // it.
    static const Folder folderObj;
    static const std::string folder = folderObj.path.string();
    static std::string paths[2];
    std::string& path = paths[format == FileFormats::LVL_QELX ? 0 : 1];
    if (path.empty())
    {
        LevelData d = capacityLevel();
        path = folder + (format == FileFormats::LVL_QELX ? "/full.lvlx" : "/full.lvl");
        FileFormats::SaveLevelFile(d, path, format, format == FileFormats::LVL_QELX ? 0xFFFFFFFFu : 64u);
    }
    return path;
}

void loadLevel(benchmark::State& state, FileFormats::LevelFileFormat format, bool filesOnce = true)
{
    initAll();
    // A global switch read by the loads below; false selects the re-filing calls for comparison.
    g_levelLoadFilesOnce = filesOnce;
    g_gameInfo.featureLevelSupported = c_engineFeatureLevel;
    // Fetched ahead of the loop, so building and saving the level is not timed.
    const std::string path = levelFile(format);
    for (auto _ : state)
    {
        if (!OpenLevel(path))
            state.SkipWithError("the level did not load");
    }
    // Taken from the game's arrays after the last load, these show whether the level really
    // arrived full.
    state.counters["blocks"] = numBlock;
    state.counters["npcs"] = numNPCs;
    state.counters["signs"] = numLocked;
    // Puts the default back, or the benchmarks that follow would inherit the slower setting.
    g_levelLoadFilesOnce = true;
}

void BM_OpenCapacityLevelExtended(benchmark::State& state)
{
    loadLevel(state, FileFormats::LVL_QELX);
}
BENCHMARK(BM_OpenCapacityLevelExtended)->Unit(benchmark::kMillisecond);

void BM_OpenCapacityLevelLegacy(benchmark::State& state)
{
    loadLevel(state, FileFormats::LVL_RUVO64);
}
BENCHMARK(BM_OpenCapacityLevelLegacy)->Unit(benchmark::kMillisecond);

// The same loads through the general re-filing calls (every object taken out
// of every layer first), for comparison.
void BM_OpenCapacityLevelExtendedRefiling(benchmark::State& state)
{
    // Same file as the plain extended run, so the difference in time comes from the switch alone.
    loadLevel(state, FileFormats::LVL_QELX, false);
}
BENCHMARK(BM_OpenCapacityLevelExtendedRefiling)->Unit(benchmark::kMillisecond);

void BM_OpenCapacityLevelLegacyRefiling(benchmark::State& state)
{
    loadLevel(state, FileFormats::LVL_RUVO64, false);
}
BENCHMARK(BM_OpenCapacityLevelLegacyRefiling)->Unit(benchmark::kMillisecond);

} // namespace
