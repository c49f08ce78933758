// The NPC frame pass: phase order, freeze, overflow, kills, activation chains,
// generators, temporary blocks and the checks on indices taken from NPC data.
#include "../mechanics/mechanics_fixture.h"

#include <climits>
#include <string>

#include "globals/physics.h"
#include "npc/npc_queues.h"
#include "mechanics/events.h"
#include "npc/npc_update.h"
#include "support/scoped_option.h"

namespace
{

std::vector<std::string> s_trace;

void record(const char* phase, int npc)
{
    s_trace.push_back(npc ? std::string(phase) + " " + std::to_string(npc) : std::string(phase));
}

class NPCPass : public MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        numSections = 1;
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
        numPlayers = 1;
        Player[1].Location = testBox(-5000, -5000, 24, 30);
        Player[1].Section = 0;
        VornSwitchTime = VornSwitchStop = 0;
        CoinMode = false;
        s_trace.clear();
    }

    void TearDown() override { setNPCPassTrace(nullptr); }

    static int awake(double x, double y, int type = 1)
    {
        const int n = addNPC(x, y, 0, type);
        NPC[n].Active = true;
        NPC[n].TimeLeft = 100;
        NPCQueues::update(n);
        return n;
    }
};

} // namespace

TEST_F(NPCPass, PhasesRunInOrder)
{
    const int free = awake(0, 0);
    const int held = awake(100, 0);
    NPC[held].CarrierPlayer = 1;
    Player[1].HoldingNPC = held;
    const int inEffect = awake(200, 0);
    NPC[inEffect].Effect = 1;

    setNPCPassTrace(record);
    UpdateNPCs();
    const std::vector<std::string> expected = {
        "timers",
        "coins",
        "respawn",
        "overflow",
        "width",
        "activation",
        "vehicles",
        "unchecked",
        "main",
        "step 1",
        "NPCMovementLogic 1",
        "NPCBlockLogic 1",
        "NPCCollide 1",
        "NPCSpecialMaybeHeld 1",
        "step 2",
        "NPCCollideHeld 2",
        "NPCSpecialMaybeHeld 2",
        "step 3",
        "NPCEffects 3",
        "kills",
        "CharStuff",
    };
    EXPECT_EQ(s_trace, expected);
    (void)free;

    // freeze mode runs its own short pass
    s_trace.clear();
    FreezeNPCs = true;
    UpdateNPCs();
    EXPECT_EQ(s_trace, std::vector<std::string>({"timers", "freeze", "CharStuff"}));
    FreezeNPCs = false;
}

TEST_F(NPCPass, LongFreezeKeepsTheChangedListBounded)
{
    for (int i = 0; i < 50; ++i)
        addNPC(64.0 * i, 0); // inactive level NPCs: deactivated every frozen frame
    NPCQueues::clearUnchecked();
    FreezeNPCs = true;
    for (int f = 0; f < 10000; ++f)
        UpdateNPCs();
    EXPECT_LE(NPCQueues::Unchecked.size(), 50u);
    FreezeNPCs = false;
    UpdateNPCs();
    EXPECT_TRUE(NPCQueues::Unchecked.empty());
}

TEST_F(NPCPass, FrozenNPCsStillDieHighestFirst)
{
    for (int i = 1; i <= 30; ++i)
    {
        const int n = awake(64.0 * i, 0);
        NPC[n].Special = i; // identity
    }
    NPC[10].Killed = 3;
    NPC[20].Killed = 3;
    FreezeNPCs = true;
    UpdateNPCs();
    FreezeNPCs = false;
    ASSERT_EQ(numNPCs, 28);
    // 20 went first (30 moved into it), then 10 (29 moved into it)
    EXPECT_EQ(NPC[20].Special, 30);
    EXPECT_EQ(NPC[10].Special, 29);
}

TEST_F(NPCPass, QueuedKillsRunHighestFirst)
{
    for (int i = 1; i <= 30; ++i)
    {
        const int n = awake(64.0 * i, 0);
        NPC[n].Special = i;
    }
    for (int k : {10, 20})
    {
        NPC[k].Killed = 3;
        NPCQueues::Killed.push_back(k);
    }
    setNPCPassTrace(record);
    UpdateNPCs();
    std::vector<std::string> kills;
    for (const auto& t : s_trace)
        if (t.rfind("KillNPC", 0) == 0)
            kills.push_back(t);
    EXPECT_EQ(kills, std::vector<std::string>({"KillNPC 20", "KillNPC 10"}));
    EXPECT_EQ(NPC[20].Special, 30);
    EXPECT_EQ(NPC[10].Special, 29);
    EXPECT_TRUE(NPCQueues::Killed.empty());
}

TEST_F(NPCPass, NPCsBeyondTheOverflowMarkAreRemoved)
{
    for (int i = 1; i <= 4905; ++i)
    {
        ++numNPCs;
        NPC[numNPCs] = NPC_t();
        NPC[numNPCs].Type = 1;
        NPC[numNPCs].Location = testBox(40.0 * i, 0, 32, 32);
    }
    UpdateNPCs();
    EXPECT_EQ(numNPCs, 4900);
}

TEST_F(NPCPass, ActivationWakesTouchingNPCsInAChain)
{
    struct WakeCase
    {
        double x;
        bool resetFlags;
        bool woken;
    };
    // A is 32 wide at x 0, its box grown by 32 reaches x 64; kept: the width fix makes
    // both 31.97 wide and moves them 0.015 right before the walk
    const WakeCase cases[] = {
        {60, true, true},    {63.9, true, true},   {64.1, true, false},
        {-63.9, true, true}, {-64.1, true, false}, {40, false, false},
    };
    for (const auto& c : cases)
    {
        SetUp();
        const int A = awake(0, 0);
        NPC[A].JustActivated = 2;
        NPC[A].TimeLeft = 50;
        NPCQueues::update(A);
        const int B = addNPC(c.x, 0);
        NPC[B].RespawnAllowed[0] = NPC[B].RespawnAllowed[1] = c.resetFlags;
        UpdateNPCs();
        EXPECT_EQ(NPC[B].Active, c.woken) << c.x;
        if (c.woken)
        {
            EXPECT_EQ(NPC[B].TimeLeft, NPC[A].TimeLeft) << c.x;
        }
    }

    // a row 20 apart wakes entirely through the chain, with the first one's time
    SetUp();
    const int first = awake(0, 0);
    NPC[first].JustActivated = 1;
    NPC[first].TimeLeft = 77;
    NPCQueues::update(first);
    for (int i = 1; i <= 8; ++i)
    {
        const int n = addNPC(52.0 * i, 0); // 20 apart
        NPC[n].RespawnAllowed[0] = NPC[n].RespawnAllowed[1] = true;
    }
    UpdateNPCs();
    for (int n = 2; n <= 9; ++n)
    {
        EXPECT_TRUE(NPC[n].Active) << n;
        EXPECT_EQ(NPC[n].TimeLeft, NPC[first].TimeLeft) << n;
        EXPECT_EQ(NPC[n].JustActivated, 0) << n; // cleared by their first-frame step
    }
}

TEST_F(NPCPass, ChainedNPCsTakeTheViewportUnderTheCameraFix)
{
    const TestSupport::ScopedOption fix(g_config.fix_npc_camera_logic);
    for (bool on : {false, true})
    {
        SetUp();
        g_config.fix_npc_camera_logic = on;
        numEvents = 2;
        const int B = addNPC(40, 0); // lower index: its event runs at once
        NPC[B].RespawnAllowed[0] = NPC[B].RespawnAllowed[1] = true;
        NPC[B].ActivateEvent = 1;
        const int A = awake(0, 0);
        NPC[A].JustActivated = 5;
        NPCQueues::update(A);

        // watch B's mark before its own first-frame step clears it
        static int seen;
        seen = -1;
        static int watched;
        watched = B;
        setNPCPassTrace(
            [](const char* phase, int npc)
            {
                if (std::string(phase) == "main" && npc == 0)
                    seen = NPC[watched].JustActivated;
            });
        UpdateNPCs();
        setNPCPassTrace(nullptr);
        EXPECT_EQ(seen, on ? 5 : 1) << on;
        EXPECT_TRUE(EventWasTriggered(1)) << on;
    }
}

TEST_F(NPCPass, GeneratorPeriodAndBlocking)
{
    const int G = addNPC(0, 0);
    NPC[G].Generator = true;
    NPC[G].GeneratorPeriod = 10;
    NPC[G].GeneratorEffect = 2;
    NPC[G].GeneratorDirection = 2;
    NPCQueues::update(G);

    std::vector<int> spawnFrames;
    for (int f = 1; f <= 200; ++f)
    {
        NPC[G].Flags.GeneratorReady = true;
        const int before = numNPCs;
        UpdateNPCs();
        if (numNPCs > before)
            spawnFrames.push_back(f);
        // keep the spawns out of the generator's box
        for (int n = 2; n <= numNPCs; ++n)
        {
            NPC[n].Location.X = 5000.0 + 100 * n;
            treeNPCUpdate(n);
        }
    }
    EXPECT_EQ(spawnFrames, std::vector<int>({65, 130, 195}));
    EXPECT_EQ(NPC[2].Layer, 2);
    EXPECT_EQ(NPC[2].LoadedType, 0);
    EXPECT_FALSE(NPC[2].Generator);

    // a player in the box blocks it and sets the counter back to the period
    Player[1].Location = testBox(4, 4, 24, 30);
    NPC[G].GeneratorTimer = 65;
    NPC[G].Flags.GeneratorReady = true;
    const int before = numNPCs;
    UpdateNPCs();
    EXPECT_EQ(numNPCs, before);
    EXPECT_EQ(NPC[G].GeneratorTimer, 10);

    // an active NPC in the box blocks it too; a hidden generator does nothing
    Player[1].Location = testBox(-5000, -5000, 24, 30);
    const int blocker = awake(8, 8);
    NPC[G].GeneratorTimer = 65;
    NPC[G].Flags.GeneratorReady = true;
    UpdateNPCs();
    EXPECT_EQ(numNPCs, blocker);
    NPC[G].Hidden = true;
    NPC[G].TimeLeft = 7;
    NPC[G].GeneratorTimer = 3;
    UpdateNPCs();
    EXPECT_EQ(NPC[G].GeneratorTimer, 3);
}

TEST_F(NPCPass, GeneratorWarpSpawnAndLimits)
{
    const int G = addNPC(0, 100);
    NPC[G].Generator = true;
    NPC[G].GeneratorPeriod = 1;
    NPC[G].GeneratorEffect = 1;
    NPC[G].GeneratorDirection = 1;
    NPC[G].GeneratorTimer = 65;
    NPC[G].Flags.GeneratorReady = true;
    NPCQueues::update(G);
    UpdateNPCs();
    ASSERT_EQ(numNPCs, 2);
    const NPC_t& n = NPC[2];
    EXPECT_EQ(n.Effect, 4);
    EXPECT_EQ(n.EffectArg2, 1);
    // the new NPC has the highest index, so the same pass already pushed it up once
    EXPECT_EQ(n.Location.Y, 100 + std::max(32.0, double(n->GfxHeight)) - 1);
    EXPECT_EQ(n.SpecialY, 132);
    EXPECT_TRUE(n.Active);

    // a huge period from a file is compared without overflow
    NPC[G].GeneratorPeriod = INT_MAX;
    NPC[G].GeneratorTimer = INT_MAX - 1;
    NPC[G].Flags.GeneratorReady = true;
    UpdateNPCs();
    EXPECT_EQ(numNPCs, 2);

    // at 4900 NPCs nothing spawns
    numNPCs = 4900;
    NPC[G].GeneratorPeriod = 1;
    NPC[G].GeneratorTimer = 65;
    NPC[G].Flags.GeneratorReady = true;
    UpdateNPCs();
    EXPECT_EQ(numNPCs, 4900);
    EXPECT_EQ(NPC[G].GeneratorTimer, 1);
    numNPCs = 2;
}

TEST_F(NPCPass, TemporaryBlocksLiveForOnePassAndRespectTheArray)
{
    NPCTraits[150].NpcBlock = true;
    const int n = awake(0, 0, 150);
    addBlock(500, 500);
    static int seenBlocks;
    seenBlocks = 0;
    setNPCPassTrace(
        [](const char* phase, int)
        {
            if (std::string(phase) == "main")
                seenBlocks = numBlock;
        });
    UpdateNPCs();
    EXPECT_EQ(seenBlocks, 2);
    EXPECT_EQ(numBlock, 1);
    EXPECT_EQ(NPC[n].TempBlock, 2);

    // a level that fills the block array gets no temporary block and no overrun
    numBlock = maxBlocks;
    UpdateNPCs();
    EXPECT_EQ(numBlock, maxBlocks);
    EXPECT_EQ(NPC[n].TempBlock, 0);
    numBlock = 1;
    NPCTraits[150] = NPCTraits_t();
}

TEST_F(NPCPass, IndicesFromNPCDataAreChecked)
{
    // a section number beyond the table
    const int a = awake(0, 0);
    NPC[a].Section = 250;
    // a holder beyond the players: released
    const int b = awake(100, 0);
    NPC[b].CarrierPlayer = 250;
    // a held container with a content beyond the NPC types
    const int c = awake(200, 0, 91);
    NPC[c].CarrierPlayer = 1;
    NPC[c].Special = 5000;
    Player[1].HoldingNPC = c;
    UpdateNPCs();
    EXPECT_EQ(NPC[b].CarrierPlayer, 0);
    EXPECT_TRUE(NPC[c].Type >= 92 && NPC[c].Type <= 146) << NPC[c].Type;
}

TEST_F(NPCPass, SpeedFactorDoesNotAccumulate)
{
    const int n = awake(0, 0, 5); // a shell at rest: no movement rule of its own changes its speed
    NPC[n].Location.SpeedX = 2;
    numWater = 1;
    Water[1] = Water_t();
    Water[1].Location = SpeedlessLocation_t{-100, -100, 300, 300};
    syncLayers_Water(1);
    for (int f = 0; f < 5; ++f)
    {
        UpdateNPCs();
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 1.0) << f;
        EXPECT_FLOAT_EQ(NPC[n].UnscaledSpeedX, 2.0f) << f;
    }
    EXPECT_EQ(NPC[n].Wet, 2);
}
