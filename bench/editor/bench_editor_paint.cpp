// The editing step while painting blocks (Primary held, the pointer dragged)
// across a level of 20,000 blocks and 5,000 NPCs: every frame scans the
// blocks for one that refuses the spot and animates every NPC.
#include <benchmark/benchmark.h>

#include "config/config_update.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_screen.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/screens/screens.h"
#include "layers/layers.h"
#include "main/game_flow/episode_select.h"
#include "main/trees/trees.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

namespace
{

void s_level()
{
    UpdateConfig();
    SetupVars();
    SetupPhysics();
    treeLevelCleanAll();
    NPCQueues::clear();
    numLayers = 1;
    Layer[0] = Layer_t();
    Layer[0].Name = "Default";
    numSections = 21;
    level[0] = SpeedlessLocation_t{-1000, -1000, 100000, 700000};

    // one block short of the capacity, so the scan runs on every frame;
    // the first rows (the lowest indices, scanned last) lie under the pointer
    numBlock = maxBlocks - 1;
    for (int b = 1; b <= numBlock; ++b)
    {
        Block[b] = Block_t();
        Block[b].Type = 1;
        Block[b].Layer = 0;
        Block[b].Location.X = 32.0 * ((b - 1) % 100);
        Block[b].Location.Y = 32.0 * ((b - 1) / 100) + 64;
        Block[b].Location.Width = 32;
        Block[b].Location.Height = 32;
    }
    syncLayersTrees_AllBlocks();

    for (int i = 1; i <= maxNPCs; ++i)
    {
        numNPCs = i;
        NPC[i] = NPC_t();
        NPC[i].Type = 1 + i % 200;
        NPC[i].LoadedType = NPC[i].Type;
        NPC[i].Layer = 0;
        NPC[i].Active = true;
        NPC[i].Direction = 1;
        NPC[i].Location.X = 32.0 * ((i - 1) % 100);
        NPC[i].Location.Y = -64.0 * ((i - 1) / 100) - 64;
        NPC[i].Location.Width = 32;
        NPC[i].Location.Height = 32;
    }
    syncLayers_AllNPCs();

    resetScreensForTesting();
    InitScreens();
    vScreen[1].Width = 800;
    vScreen[1].Height = 600;
    vScreen[1].Visible = true;
    vScreen[1].X = 0;
    vScreen[1].Y = -8;

    resetEditorState();
    editorScreen.ResetCursor();
    LevelEditor = true;
    EditorCursor.Mode = CursorMode::Blocks;
    EditorCursor.HeldBlock.Type = 1;
    SetCursor();
}

void BM_EditorPaintingFrame(benchmark::State& state)
{
    s_level();
    SharedCursor = CursorControls_t();
    SharedCursor.X = 100;
    SharedCursor.Y = 100;
    SharedCursor.Move = true;
    UpdateEditor();
    SharedCursor.Primary = true;

    int step = 0;
    for (auto _ : state)
    {
        // along the first row of blocks and back
        SharedCursor.X = 16 + (step++ % 50) * 16;
        SharedCursor.Y = 70;
        SharedCursor.Move = true;
        UpdateEditor();
        benchmark::DoNotOptimize(numBlock);
    }
    if (numBlock != maxBlocks - 1)
        state.SkipWithError("a block was painted over another");
    LevelEditor = false;
}
BENCHMARK(BM_EditorPaintingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
