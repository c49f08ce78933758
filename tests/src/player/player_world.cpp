#include "player_world.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

namespace
{
PhaseTrace* s_trace = nullptr;

void record(const char* phase, int A)
{
    if (s_trace)
        s_trace->calls.push_back({phase, A});
}

// The settings the player rules read, at their defaults for every test (the
// effective settings of a test process are not built from the schema).
struct OptionDefault
{
    ConfigOption_t<true, bool>* option;
    bool value;
    bool saved;
};
OptionDefault s_options[] = {
    {&g_config.multiplayer_pause_controls, true, false},
    {&g_config.disable_spin_jump, false, false},
    {&g_config.fix_char3_escape_shell_surf, true, false},
    {&g_config.fix_vanilla_checkpoints, true, false},
    {&g_config.fix_player_downward_clip, true, false},
    {&g_config.fix_player_slope_speed, true, false},
    {&g_config.fix_player_clip_wall_at_npc, true, false},
    {&g_config.fix_player_crush_death, true, false},
    {&g_config.fix_player_stuck_on_dirt, true, false},
    {&g_config.fix_player_grab_clip, true, false},
    {&g_config.allow_drop_add, true, false},
    {&g_config.fix_multiplayer_targeting, true, false},
    {&g_config.modern_lives_system, true, false},
    {&g_config.enable_inter_level_fade_effect, true, false},
    {&g_config.unlimited_framerate, false, false},
    {&g_config.emulate_classic_block_order, false, false},
    {&g_config.fix_climb_invisible_fences, true, false},
    {&g_config.fix_climb_bgo_speed_adding, true, false},
    {&g_config.enable_climb_bgo_layer_move, true, false},
    {&g_config.fix_char5_vehicle_climb, true, false},
    {&g_config.fix_fairy_stuck_in_pipe, true, false},
    {&g_config.no_shell_grab_top, false, false},
    {&g_config.fix_vehicle_altjump_bug, true, false},
    {&g_config.fix_player_filter_bounce, true, false},
};
} // namespace

PlayerWorld::PlayerWorld()
{
    for (OptionDefault& o : s_options)
        o.saved = *o.option;
}

PlayerWorld::~PlayerWorld()
{
    for (OptionDefault& o : s_options)
        *o.option = o.saved;
}

void PlayerWorld::SetUp()
{
    for (OptionDefault& o : s_options)
        *o.option = o.value;
    rec.sound.calls.clear();
    rec.modal.pauses.clear();
    rec.scene.screens.clear();
    rec.scene.autoCameras.clear();
    rec.scene.setupScreensCalls = 0;
    rec.scene.clearBufferRequests = 0;
    rec.host.rumbles.clear();

    treeLevelCleanAll();
    NPCQueues::clear();
    SetupPhysics();
    seedRandom(1);

    for (int i = 0; i <= 8; i++)
        Player[i] = Player_t();
    numPlayers = 0;
    for (int i = 0; i <= 16; i++)
        Block[i] = Block_t();
    numBlock = 0;
    for (int i = -8; i <= 16; i++)
        NPC[i] = NPC_t();
    numNPCs = 0;
    numEffects = 0;
    for (int i = 0; i <= 4; i++)
        Water[i] = Water_t();
    numWater = 0;
    numBackground = 0;
    numLocked = 0;
    LevelMacro = 0;

    numSections = 1;
    level[0].X = -20000;
    level[0].Y = -20000;
    level[0].Height = 20000;
    level[0].Width = 20000;
    LevelREAL[0] = level[0];
    UnderWater[0] = false;
    for (int i = 1; i <= 2; i++)
        PlayerStart[i] = PlayerStart_t();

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
