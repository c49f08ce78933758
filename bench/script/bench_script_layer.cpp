// The script layer on the capacity level (20,000 blocks, 5,000 NPCs): a frame
// of 1,000 and 10,000 mixed commands, a 10,000-line parse, 100 effect
// commands a frame, 500 bouncing sprites with two cameras, a 900-operation
// render queue, and the cell grid's scan.
#include <benchmark/benchmark.h>

#include <string>

#include "config/config_update.h"
#include "support/null_platform.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "graphics/screens/screens.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"
#include "main/trees/trees.h"
#include "npc/npc_queues.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/cell_grid.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/sprite_funcs.h"
#include "script/vesk/sprites.h"
#include "script/vesk/vesk_hooks.h"

namespace
{

// Created by the first s_level call and shared by the cases after it, so the level is rebuilt for
// each case but the platform is not.
NullPlatform_t* s_platform = nullptr;

// Each case ends as the program does: the layer lets go of its texts while
// the string bank is still there.
struct LayerTearDown
{
    LayerTearDown() = default;
    LayerTearDown(const LayerTearDown&) = delete;
    LayerTearDown& operator=(const LayerTearDown&) = delete;
    ~LayerTearDown() { veskShutdown(); }
};

// Cases run one after another on the same global arrays, so the setup clears the trees and queues
// first, then overwrites the player, blocks and NPCs with fresh records. The script layer is reset
// last, when the level is complete.
void s_level()
{
    if (!s_platform)
        s_platform = new NullPlatform_t();
    s_platform->render.record = false;
    UpdateConfig();
    SetupVars();
    treeLevelCleanAll();
    NPCQueues::clear();
    numLayers = 4;
    for (int L = 0; L < 4; ++L)
        Layer[L] = Layer_t();
    Layer[0].Name = "Default";
    Layer[3].Name = "Moving";
    numSections = 1;
    level[0] = SpeedlessLocation_t{0, 0, 100000, 100000};
    numPlayers = 1;
    Player[1] = Player_t();
    Player[1].Character = 3;
    Player[1].State = 2;
    Player[1].Location.X = 400;
    Player[1].Location.Y = 300;
    Player[1].Location.Width = 24;
    Player[1].Location.Height = 30;
    resetScreensForTesting();
    InitScreens();
    Screens_AssignPlayer(1, *l_screen);
    vScreen[1].Width = 800;
    vScreen[1].Height = 600;
    vScreen[2] = vScreen[1];

    numBlock = maxBlocks;
    for (int b = 1; b <= numBlock; ++b)
    {
        Block[b] = Block_t();
        Block[b].Type = 1 + b % 7;
        Block[b].Layer = 0;
        Block[b].Location.X = 32.0 * ((b - 1) % 200);
        // The division is between integers, so a row holds 200 blocks: block 200 lies at x 6368, y
        // 400 and block 201 opens the next row at x 0, y 432.
        Block[b].Location.Y = 32.0 * ((b - 1) / 200) + 400;
        Block[b].Location.Width = 32;
        Block[b].Location.Height = 32;
    }
    // The loop wrote the block array directly; the trees are brought up to date in one go here,
    // once the positions are final.
    syncLayersTrees_AllBlocks();
    for (int i = 1; i <= maxNPCs; ++i)
    {
        // The count grows with the loop, so NPC i is already within numNPCs when treeNPCAdd files
        // it.
        numNPCs = i;
        NPC[i] = NPC_t();
        NPC[i].Type = 1 + i % 5;
        NPC[i].Location.X = 32.0 * ((i - 1) % 100);
        NPC[i].Location.Y = 32.0 * ((i - 1) / 100);
        NPC[i].Location.Width = 32;
        NPC[i].Location.Height = 32;
        treeNPCAdd(i);
    }
    veskReset();
}

// A script of n commands mixing triggers, tests, variables and memory.
std::string mixedScript(int n)
{
    const char* lines[] = {
        "SetVar,0,1,1,0,0,counter\n",
        "$counter,IfVar,0,1,100000,1000,0,\n",
        "OnPlayerMem,0xF0,3,0,1001,0,w\n",
        "MemAssign,0xB2C5A8,5,0,0,0,dw\n",
        "$coins,LoadGlobalVar,0xB2C5A8,0,0,0,0,dw\n",
        "TriggerZone,1002,0,10,0,5,\n",
        "$counter,CompareVar,0,1,0,1003,0,coins\n",
        "$x,LoadPlayerVar,0,0xC0,0,0,0,df\n",
        "OnInput,0,1,1,1004,0,\n",
        "Timer,0,1005,0,1,30,\n",
    };
    std::string s = "#0\n";
    // The 10 is the length of the array and must change with it. For n = 1000 each line appears
    // 100 times.
    for (int i = 0; i < n; ++i)
        s += lines[i % 10];
    // Sections 1000 and 1005 are named by the IfVar and Timer lines above; their two commands come
    // on top of n.
    s += "#1000\nSetVar,0,0,0,0,1,counter\n#1005\nSetVar,0,1,1,0,1,ticks\n";
    return s;
}

// Resets the layer and empties the variables too, so values counted up by an earlier case cannot
// carry over. One DoEvents pass runs here, before the caller's timed loop starts.
void loadScript(const std::string& script)
{
    veskReset();
    gAutoMan.variables.clear();
    gAutoMan.enabled = true;
    gAutoMan.Parse(script, false, std::string());
    gAutoMan.DoEvents(true);
}

void BM_VeskLoopMixed(benchmark::State& state)
{
    s_level();
    const LayerTearDown tearDown;
    loadScript(mixedScript(static_cast<int>(state.range(0))));
    for (auto _ : state)
        veskLoop();
    state.counters["commands"] = static_cast<double>(gAutoMan.commands.size());
}
BENCHMARK(BM_VeskLoopMixed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Parse10000Lines(benchmark::State& state)
{
    s_level();
    const LayerTearDown tearDown;
    const std::string script = mixedScript(10000);
    for (auto _ : state)
    {
        // Clearing lies inside the loop, so its cost counts in each pass. The enabled flag is set
        // again after it, before the parse.
        gAutoMan.Clear();
        gAutoMan.enabled = true;
        gAutoMan.Parse(script, false, std::string());
        benchmark::DoNotOptimize(gAutoMan.commands.size());
    }
    gAutoMan.Clear();
}
BENCHMARK(BM_Parse10000Lines)->Unit(benchmark::kMillisecond);

void BM_EffectCommands(benchmark::State& state)
{
    s_level();
    const LayerTearDown tearDown;
    const char* lines[] = {
        "ShowAllBlocks,3,0,0,0,0,\n",
        "SetAllBlocksID,4,4,0,0,0,\n",
        "SetHits,2,0,1,0,0,\n",
        "ForceFacing,-1,0,0,0,0,\n",
        "ScreenEdgeBuffer,5,2,16,0,0,\n",
        "LayerXSpeed,3,0,0,0,0,0.5\n",
        "LayerYSpeed,3,0,0,0,0,-0.5\n",
        "AccelerateLayerX,3,2,0,0,0,0.01\n",
        "DeccelerateLayerY,3,0,0,0,0,0.01\n",
        "HideAllBlocks,6,0,0,0,0,\n",
    };
    std::string s = "#0\n";
    for (int i = 0; i < 100; ++i)
        s += lines[i % 10];
    loadScript(s);
    for (auto _ : state)
        veskLoop();
}
BENCHMARK(BM_EffectCommands)->Unit(benchmark::kMicrosecond);

void BM_BouncingSprites(benchmark::State& state)
{
    s_level();
    const LayerTearDown tearDown;
    gCellMan.ScanLevel(true);
    for (int i = 0; i < 500; ++i)
    {
        auto s = std::make_unique<CSprite>();
        // Ten rows of 50: sprite 0 starts at (40, 100) and sprite 499 at (5920, 280), so all begin
        // above the first block row at y 400.
        s->X = 40.0 + (i % 50) * 120;
        s->Y = 100.0 + (i / 50) * 20;
        s->Width = s->Height = 16;
        s->m_Hitbox.Width = s->m_Hitbox.Height = 16;
        s->XSpeed = 1.5;
        s->YSpeed = 3;
        s->AlwaysProcess = true;
        SpriteComponent bump;
        bump.Init(0);
        bump.Func = SpriteFunc::BumpMove;
        bump.Data2 = 0;
        s->AddBehaviorComponent(bump);
        // The manager takes the pointer and s is null afterwards, so the fields and the component
        // must be set before this line.
        gSpriteMan.AddSprite(std::move(s));
    }
    Renderer& r = Renderer::Get();
    for (auto _ : state)
    {
        // A frame here is an empty logic phase, then both cameras rendered between veskRenderStart
        // and veskRenderEnd; veskLoop is not called.
        r.StartRenderLogic();
        r.EndRenderLogic();
        veskRenderStart();
        veskRender(1);
        veskRender(2);
        veskRenderEnd();
    }
}
BENCHMARK(BM_BouncingSprites)->Unit(benchmark::kMicrosecond);

class NothingOp : public RenderOp
{
public:
    // The compiler must assume that this touches memory, so the call stays in place while the
    // drawing itself costs next to nothing.
    void Draw(Renderer*) override { benchmark::ClobberMemory(); }
};

void BM_RenderQueue900(benchmark::State& state)
{
    s_level();
    const LayerTearDown tearDown;
    Renderer& r = Renderer::Get();
    for (auto _ : state)
    {
        r.StartRenderLogic();
        for (int i = 0; i < 300; ++i)
        {
            auto* op = new NothingOp();
            // Spreads the priorities over -5 to 5 in a fixed, unsorted order: i = 0 gives -5, i =
            // 1 gives 5, i = 2 gives 4. The camera operations below get -4 to 4 the same way.
            op->Priority = (i * 7919 % 11) - 5;
            r.AddOp(op);
        }
        r.EndRenderLogic();
        r.StartFrameRender();
        for (int cam = 1; cam <= 2; ++cam)
        {
            r.StartCameraRender(cam);
            for (int i = 0; i < 300; ++i)
            {
                auto* op = new NothingOp();
                op->Priority = (i * 104729 % 9) - 4;
                r.AddOp(op);
            }
            r.RenderBelowPriority(0.0);
            r.RenderBelowPriority(5.0);
        }
        r.EndFrameRender();
        // The clock stops while the queue is emptied, so the figure covers adding and rendering
        // the operations only.
        state.PauseTiming();
        r.ClearQueue();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenderQueue900)->Unit(benchmark::kMicrosecond);

void BM_ScanLevel(benchmark::State& state)
{
    s_level();
    const LayerTearDown tearDown;
    for (auto _ : state)
        gCellMan.ScanLevel(true);
    int objs = 0;
    gCellMan.CountAll(nullptr, nullptr, &objs);
    state.counters["filed"] = objs;
}
BENCHMARK(BM_ScanLevel)->Unit(benchmark::kMillisecond);

} // namespace
