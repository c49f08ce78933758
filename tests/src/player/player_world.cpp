/*
 * Builds the small global world that player tests run in and collects the order of the player
 * update's phases. SetUp empties the shared arrays and settings, after which the add helpers
 * append entries at the next index and file blocks and water with the layer sync. A PhaseTrace
 * hooks a global callback for as long as it lives, and its queries filter what was collected.
 */
#include "player_world.h"

#include "config/config.h"
#include "config/config_update.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/layer_registry.h"
#include "mechanics/level_world.h"
#include "npc/npc_queues.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

namespace
{
// The trace that receives the calls; null while none is alive. The hook is a plain function
// without a context argument, so it finds its target here.
PhaseTrace* s_trace = nullptr;

void record(const char* phase, int A)
{
    if (s_trace)
        s_trace->calls.push_back({phase, A});
}

} // namespace

// Tests call this again midway, so recordings of the previous world must be cleared along with the
// world itself.
void PlayerWorld::SetUp()
{
    ConfigResetAll();
    rec.sound.calls.clear();
    rec.modal.pauses.clear();
    rec.scene.screens.clear();
    rec.scene.autoCameras.clear();
    rec.scene.setupScreensCalls = 0;
    rec.scene.clearBufferRequests = 0;
    rec.host.rumbles.clear();

    resetLevelWorld();
    // Zeroed after the level reset, so invalidations counted during it don't show up in a test.
    rec.scene.blockInvalidations = rec.scene.bgoInvalidations = 0;
    SetupPhysics();
    seedRandom(1);

    for (int i = 0; i <= 8; i++)
        Player[i] = Player_t();
    numPlayers = 0;
    LevelMacro = 0;

    numSections = 1;
    level[0].X = -20000;
    level[0].Y = -20000;
    level[0].Height = 20000;
    level[0].Width = 20000;
    LevelREAL[0] = level[0];

    GameMenu = GameOutro = LevelSelect = LevelEditor = BattleMode = false;
    GodMode = FreezeNPCs = SuperSpeed = FlyForever = MultiHop = ShadowMode = GrabAll = false;
    g_ClonedPlayerMode = false;
    SingleCoop = 0;
    IsHubLevel = false;
    Checkpoint.clear();
    CheckpointsList.clear();
    FullFileName.clear();
    MessageText.clear();
    curMusic = -1;
}

void PlayerWorld::TearDown()
{
    treeLevelCleanAll();
}

// The reference points into the global array, so a later SetUp wipes the player it refers to.
Player_t& PlayerWorld::addPlayer(int character, int state, double x, double feetY)
{
    const int A = ++numPlayers;
    Player_t& p = Player[A];
    p = Player_t();
    p.Character = character;
    p.State = state;
    p.Direction = 1;
    p.Location.Width = Physics.HitboxWidth[character][state];
    p.Location.Height = Physics.HitboxHeight[character][state];
    p.Location.X = x;
    // Y is the top edge: feet at 0 with a height of 54 give -54.
    p.Location.Y = feetY - p.Location.Height;
    p.JumpReleased = true;
    p.AltJumpReleased = true;
    p.FloatButtonState = true;
    p.JumpFlag = true;
    return p;
}

int PlayerWorld::addBlock(int type, double x, double y, double w, double h)
{
    const int b = ++numBlock;
    Block[b] = Block_t();
    Block[b].Type = type;
    Block[b].Location = newLoc(x, y, w, h);
    // Filing comes last because it needs the final location.
    syncLayersTrees_Block(b);
    return b;
}

int PlayerWorld::addWater(double x, double y, double w, double h, bool quicksand)
{
    const int i = ++numWater;
    Water[i] = Water_t();
    Water[i].Location.X = x;
    Water[i].Location.Y = y;
    Water[i].Location.Width = w;
    Water[i].Location.Height = h;
    Water[i].Quicksand = quicksand;
    syncLayers_Water(i);
    return i;
}

PhaseTrace::PhaseTrace()
{
    s_trace = this;
    g_playerPhaseTrace = record;
}

// Unhooks unconditionally, so only one trace may be alive at a time.
PhaseTrace::~PhaseTrace()
{
    g_playerPhaseTrace = nullptr;
    s_trace = nullptr;
}

std::vector<std::string> PhaseTrace::of(int player) const
{
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (c.player == player)
            out.push_back(c.phase);
    return out;
}

std::vector<std::string> PhaseTrace::all() const
{
    std::vector<std::string> out;
    for (const Call& c : calls)
        out.push_back(c.phase);
    return out;
}
