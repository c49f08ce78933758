// Reading "editor.ini" (the default pack's file, goal 5 ms; a stress file of
// 254 families of 50 variants for each kind, goal 200 ms), and one magic
// placement in a 50-variant family in the middle of a filled area (goal 50 us).

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/config_update.h"
#include "editor/editor.h"
#include "editor/editor_custom.h"
#include "editor/magic_block.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/screens/screens.h"
#include "layers/layers.h"
#include "main/trees/trees.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

namespace
{
// Builds ini texts in memory and times EditorCustom::LoadFrom on them, so the timed loops do no
// file reading of their own. The placement benchmark loads its family through the same call, then
// fills the global section, layer and block arrays and syncs them before it times
// MagicBlock::MagicBlock on one block. The strings below are the adj values of the generated
// families. Both generators index them modulo 13, so a family of 50 variants uses each string more
// than once.
const char* const c_frame[13] = {"236",   "12346", "124",     "23689",   "12346789", "12478",  "689",
                                 "46789", "478",   "1234689", "1234678", "2346789",  "1246789"};

// A file that cannot be opened gives an empty string here, not an error; the caller tests for
// that.
std::string packFile()
{
    std::ifstream in(std::string(VELTRANE_PACK_DIR) + "/editor.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 254 families of 50 variants for each item kind, patterned, with pods.
std::string stressFile()
{
    // Four kinds of 254 families make 1,016 sections with 50,800 adj lines in all.
    std::string out;
    const struct
    {
        const char* group;
        const char* prefix;
        int maxType;
    } kinds[] = {
        {"blkfam", "blk", 699}, {"bgofam", "bgo", 199}, {"npcfam", "npc", 300}, {"tilefam", "tile", 399}};
    for (const auto& k : kinds)
        for (int f = 0; f < 254; ++f)
        {
            out += std::string("[") + k.group + "-" + std::to_string(f) + "]\nname=Family " +
                   std::to_string(f) + "\ncategory=" + std::to_string(f % 5) + "\n";
            for (int v = 0; v < 50; ++v)
            {
                // Keeps the type within 1 to maxType by wrapping round: for blocks, family 13 with
                // v = 49 gives 699 % 699 + 1 = 1, so types recur across families.
                const int type = (f * 50 + v) % k.maxType + 1;
                out += std::string(k.prefix) + std::to_string(type) + "-adj=" + c_frame[v % 13] + "\n";
            }
        }
    return out;
}

void BM_LoadPackEditorIni(benchmark::State& state)
{
    const std::string text = packFile();
    if (text.empty())
    {
        state.SkipWithError("the default pack is not built");
        return;
    }
    for (auto _ : state)
    {
        EditorCustom::LoadFrom(text.data(), text.size());
        benchmark::DoNotOptimize(EditorCustom::loaded);
    }
    state.counters["goal_ms"] = 5;
}
BENCHMARK(BM_LoadPackEditorIni)->Unit(benchmark::kMillisecond);

void BM_LoadStressEditorIni(benchmark::State& state)
{
    const std::string text = stressFile();
    for (auto _ : state)
    {
        EditorCustom::LoadFrom(text.data(), text.size());
        benchmark::DoNotOptimize(EditorCustom::loaded);
    }
    state.counters["goal_ms"] = 200;
}
BENCHMARK(BM_LoadStressEditorIni)->Unit(benchmark::kMillisecond);

// A 50-variant ground family over a 40 by 40 area filled with its pieces.
void BM_MagicPlacementDense(benchmark::State& state)
{
    UpdateConfig();
    SetupVars();
    SetupPhysics();
    std::string ini = "[blkfam-ground]\n";
    for (int v = 0; v < 13; ++v)
        ini += "blk" + std::to_string(300 + v) + "-adj=" + c_frame[v] + "\n";
    // The other 37 variants reuse the types 300 to 312 under the alt keys. For v = 14 the type is
    // 301, the adj string is entry 98 % 13 = 7, "46789", and the group is 14 % 3 = 2.
    for (int v = 13; v < 50; ++v)
        ini += "blk" + std::to_string(300 + v % 13) + "-alt-adj=" + c_frame[(v * 7) % 13] + "\nblk" +
               std::to_string(300 + v % 13) + "-alt-gr=" + std::to_string(v % 3) + "\n";
    EditorCustom::LoadFrom(ini.data(), ini.size());

    treeLevelCleanAll();
    NPCQueues::clear();
    numLayers = 1;
    Layer[0] = Layer_t();
    Layer[0].Name = "Default";
    numSections = 21;
    level[0] = SpeedlessLocation_t{-100000, -100000, 100000, 100000};
    curSection = 0;
    numBlock = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            Block_t& b = Block[++numBlock];
            b = Block_t();
            b.Type = 300 + (x + y) % 13;
            b.Layer = 0;
            b.Location = newLoc(x * 32.0, y * 32.0, 32, 32);
        }
    syncLayersTrees_AllBlocks();
    MagicBlock::enabled = true;
    // Blocks count from 1, so 820 is the block at x = 19, y = 20, with filled cells on all sides.
    const int middle = 20 * 40 + 20;
    for (auto _ : state)
    {
        // Nothing resets the block between passes, so a later pass starts from the type the one
        // before it left.
        MagicBlock::MagicBlock(middle);
        benchmark::DoNotOptimize(Block[middle].Type);
    }
    MagicBlock::enabled = false;
    state.counters["goal_us"] = 50;
}
BENCHMARK(BM_MagicPlacementDense)->Unit(benchmark::kMicrosecond);
} // namespace
