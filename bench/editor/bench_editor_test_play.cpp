// Test play of a capacity level from the editor (goal 100 ms each way): the
// start writes the copy into its private folder and loads it, the return
// loads it again and removes it. And a file-browser visit to a folder of
// 10,000 files (goal 50 ms): the folder listed, filtered and sorted, and one
// logic pass of the list.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "config/config_update.h"
#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "editor/editor_test_copy.h"
#include "editor/editor_unsaved.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/level_file/level_load.h"
#include "main/trees/trees.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

namespace
{
// Times the two halves of a test play apart, then the check for unsaved changes and a visit to the
// file browser. Both halves need a copy written, read and removed in each pass, and the timer is
// paused for the step that belongs to the other half. They work on the global level that
// capacityLevel sets up, and reading the copy loads over it, so later passes write the level as it
// was loaded. The scratch paths hold the process id, which keeps runs side by side apart.
std::string scratch(const std::string& name)
{
    return "/tmp/veltrane-bench-test-play-" + std::to_string(getpid()) + "-" + name;
}

// The save benchmark's capacity level, opened from a file as the editor has it.
void capacityLevel(const std::string& path)
{
    UpdateConfig();
    SetupVars();
    SetupPhysics();
    ClearLevel();
    numSections = 21;
    for (int s = 0; s < numSections; ++s)
        level[s] = SpeedlessLocation_t{s * 20000.0, 0, 6400, s * 20000.0 + 12800};
    numLayers = 254;
    for (int l = 0; l < numLayers; ++l)
    {
        Layer[l] = Layer_t();
        // the loader's own layers are among them
        const char* own[] = {"Default", "Destroyed Blocks", "Spawned NPCs"};
        // The test on l comes before the array access, since own has three entries; from l = 3 on
        // the names are "Layer 3", "Layer 4" and so on.
        Layer[l].Name = l < 3 ? std::string(own[l]) : "Layer " + std::to_string(l);
    }
    numEvents = 254;
    for (int e = 0; e < numEvents; ++e)
    {
        // the first three are the cleared level's own events
        if (e < 3)
            continue;
        InitializeEvent(Events[e]);
        Events[e].Name = "Event " + std::to_string(e);
    }
    numBlock = maxBlocks;
    for (int i = 1; i <= numBlock; ++i)
    {
        Block[i] = Block_t();
        Block[i].Type = 1 + i % 600;
        // Taken modulo the layer count, the index stays within 0 to 253 and fits the uint8_t.
        Block[i].Layer = static_cast<uint8_t>(i % numLayers);
        Block[i].Location = newLoc((i * 7919) % 12800, (i * 104729) % 6400, 32, 32);
    }
    numBackground = 8000;
    for (int i = 1; i <= numBackground; ++i)
    {
        Background[i] = Background_t();
        Background[i].Type = 1 + i % 190;
        Background[i].Location = SpeedlessLocation_t{static_cast<double>((i * 37) % 12800),
                                                     static_cast<double>((i * 53) % 6400), 32, 32};
        Background[i].UpdateSortPriority();
    }
    numNPCs = maxNPCs;
    for (int i = 1; i <= numNPCs; ++i)
    {
        NPC[i] = NPC_t();
        NPC[i].Type = 1 + i % 290;
        NPC[i].Location = newLoc((i * 71) % 12800, (i * 29) % 6400, 32, 32);
    }
    numWarps = maxWarps;
    for (int i = 1; i <= numWarps; ++i)
    {
        Warp[i] = Warp_t();
        Warp[i].EntrancePlaced = Warp[i].ExitPlaced = true;
        Warp[i].Entrance = SpeedlessLocation_t{i * 32.0, 0, 32, 32};
        Warp[i].Exit = SpeedlessLocation_t{i * 32.0, 64, 32, 32};
    }
    numWater = maxWater;
    for (int i = 1; i <= numWater; ++i)
    {
        Water[i] = Water_t();
        Water[i].Location = SpeedlessLocation_t{i * 40.0, 100, 64, 64};
    }
    syncLayersTrees_AllBlocks();
    syncLayers_AllBGOs();
    syncLayers_AllNPCs();
    LevelEditor = true;
    // Gives the level the identity of an opened file. This function passes the path to no call, so
    // the benchmarks have a name to work with, not a file on disk.
    FullFileName = path;
    FileNameFull = "capacity.lvlx";
    FileFormat = 0;
}

void BM_TestPlayStart(benchmark::State& state)
{
    const std::string path = scratch("capacity.lvlx");
    capacityLevel(path);
    // Lives outside the loop: the write fills it in, and the read and the removal of the same pass
    // use what it holds.
    EditorTestCopy_t copy;
    std::string reason, logged;
    for (auto _ : state)
    {
        // The read is tried only after the write succeeded, because its path comes from the write.
        // Either step may have failed, so the message joins the text of both.
        if (!writeEditorTestCopy(copy, reason, logged) || !readEditorTestCopy(copy.path, path))
        {
            state.SkipWithError(("the copy could not be written or read: " + reason + MessageText).c_str());
            break;
        }
        // Removing the copy belongs to the return, so it is not counted here, yet it has to happen
        // before the next pass writes another.
        state.PauseTiming();
        removeEditorTestCopy(copy);
        state.ResumeTiming();
    }
    LevelEditor = false;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_TestPlayStart)->Unit(benchmark::kMillisecond);

void BM_TestPlayReturn(benchmark::State& state)
{
    const std::string path = scratch("capacity.lvlx");
    capacityLevel(path);
    EditorTestCopy_t copy;
    std::string reason, logged;
    for (auto _ : state)
    {
        // Writing the copy is part of the start, so the clock stands still until there is
        // something to return from.
        state.PauseTiming();
        if (!writeEditorTestCopy(copy, reason, logged))
        {
            state.SkipWithError(("the copy could not be written: " + reason).c_str());
            break;
        }
        state.ResumeTiming();
        if (!readEditorTestCopy(copy.path, path))
        {
            state.SkipWithError(("the copy could not be read: " + MessageText).c_str());
            break;
        }
        // Inside the timed part on purpose: the way back to the editor ends with the copy gone.
        removeEditorTestCopy(copy);
    }
    LevelEditor = false;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_TestPlayReturn)->Unit(benchmark::kMillisecond);

// What a quit request asks of the capacity level: whether it differs from
// what it was when opened.
void BM_UnsavedCheck(benchmark::State& state)
{
    capacityLevel(scratch("capacity.lvlx"));
    // The reference has to be taken before the first check, which compares against it. The level
    // is not touched afterwards, so the loop times the case where no difference turns up.
    editorTakeReference();
    for (auto _ : state)
        benchmark::DoNotOptimize(editorHasUnsavedChanges());
    LevelEditor = false;
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_UnsavedCheck)->Unit(benchmark::kMillisecond);

void BM_BrowserVisit(benchmark::State& state)
{
    const std::string folder = scratch("folder/");
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 10000; ++i)
    {
        // 7919 shares no factor with 10,000, so the numbers are all different but come out of
        // order: 0, 7919, 5838, 3757. Every third file ends in upper-case ".LVL", while the filter
        // below lists its endings in lower case.
        const std::string name = "level-" + std::to_string((i * 7919) % 10000) + (i % 3 ? ".lvlx" : ".LVL");
        // Opening for writing is enough to create an empty file; the listing needs names, not
        // contents.
        if (FILE* f = std::fopen((folder + name).c_str(), "w"))
            std::fclose(f);
    }
    initEditorStrings();
    // Declared outside the loop, so the address handed to the browser stays valid through the
    // logic pass and from one visit to the next.
    std::string result;
    for (auto _ : state)
    {
        editorScreen.StartFileBrowser(&result, std::string(), folder, {".lvlx", ".lvl"},
                                      EditorScreen::BROWSER_MODE_OPEN, EditorScreen::CALLBACK_NONE);
        // One pass with the Logic mode; drawing is not part of the figure.
        editorScreen.UpdateBrowserScreen(EditorScreen::CallMode::Logic);
        benchmark::DoNotOptimize(editorScreen.browser_files.data());
    }
    std::filesystem::remove_all(folder);
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_BrowserVisit)->Unit(benchmark::kMillisecond);
} // namespace
