// Level start: state normalisation, start points in both modes, checkpoints,
// sections; spreading players apart.

#include "player_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "player/player.h"

namespace
{

class PlayerSetup : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        // Start point 1 at x 100, start point 2 at x 500, both 32 x 32 with the floor at 0.
        PlayerStart[1] = {100, -32, 32, 32, 1};
        PlayerStart[2] = {500, -32, 32, 32, 1};
    }

    void players(int n)
    {
        for (int i = 0; i < n; i++)
        {
            Player_t& p = addPlayer(1, 1);
            p.Character = 1 + i % 2;
        }
    }

    // Left edge of a small player centred on start point `point`.
    static double startX(int point) { return PlayerStart[point].X + 16 - 12; }

    ScreenInfo_t screen(int index, int type, std::initializer_list<int> who)
    {
        ScreenInfo_t s;
        s.index = index;
        s.Type = type;
        s.playerCount = static_cast<int>(who.size());
        int i = 0;
        for (int A : who)
            s.players[i++] = A;
        return s;
    }
};

} // namespace

TEST_F(PlayerSetup, StatesAreNormalisedPerCharacter)
{
    Player_t& c3 = addPlayer(3, 2);
    c3.Hearts = 2;
    c3.HeldBonus = 14;
    c3.Mount = 3;
    Player_t& c1 = addPlayer(1, 2);
    c1.Hearts = 3;
    Player_t& bad = addPlayer(1, 1);
    bad.Character = 12;
    bad.State = 40;
    bad.Mount = 9;
    bad.HeldBonus = 4000;
    Player_t& c5 = addPlayer(5, 3);
    c5.Mount = 1;
    c5.Hearts = 1;

    SetupPlayers();

    EXPECT_EQ(c3.Hearts, 3);
    EXPECT_EQ(c3.HeldBonus, 0);
    EXPECT_EQ(c3.Mount, 0);
    EXPECT_EQ(c1.HeldBonus, 9);
    EXPECT_EQ(c1.Hearts, 0);
    EXPECT_EQ(bad.Character, 1);
    EXPECT_EQ(bad.State, 1);
    EXPECT_EQ(bad.Mount, 0);
    EXPECT_EQ(bad.HeldBonus, 0);
    EXPECT_EQ(bad.Location.Height, 30);
    EXPECT_EQ(c5.Mount, 0);
    EXPECT_EQ(c5.Hearts, 1);

    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        EXPECT_EQ(p.Location.SpeedY, 2) << A;
        EXPECT_EQ(p.Location.Y + p.Location.Height, 0) << A;
        EXPECT_EQ(p.Section, 0) << A;
        EXPECT_EQ(p.Frame, 1) << A;
    }
    EXPECT_EQ(rec.scene.setupScreensCalls, 1);
}

TEST_F(PlayerSetup, StartPointsWithTheOldPlacement)
{
    g_config.multiplayer_pause_controls = false;
    players(2);
    SetupPlayers();
    EXPECT_EQ(Player[1].Location.X, startX(1));
    EXPECT_EQ(Player[2].Location.X, startX(2));
    EXPECT_EQ(Player[2].Location.Y + Player[2].Location.Height, 0);

    // A start point 2 at exactly (0, 0) counts as missing.
    SetUp();
    g_config.multiplayer_pause_controls = false;
    PlayerStart[2] = {0, 0, 32, 32, 1};
    players(2);
    SetupPlayers();
    EXPECT_EQ(Player[2].Location.X, startX(1));
    // ... and nothing spreads them apart in this mode.
    EXPECT_EQ(Player[1].Location.X, startX(1));
}

TEST_F(PlayerSetup, StartPointsAlternateOverSeparateScreens)
{
    g_config.multiplayer_pause_controls = true;
    players(4);
    rec.scene.screens = {screen(0, 1, {1}), screen(1, 1, {2}), screen(2, 1, {3}), screen(3, 1, {4})};
    SetupPlayers();
    EXPECT_EQ(Player[1].Location.X, startX(1));
    EXPECT_EQ(Player[2].Location.X, startX(2));
    // Players 3 and 4 land on points 1 and 2 again and step 40 aside.
    EXPECT_EQ(Player[3].Location.X, startX(1) - 40);
    EXPECT_EQ(Player[4].Location.X, startX(2) - 40);

    // A shared screen puts all its players on one start point.
    SetUp();
    g_config.multiplayer_pause_controls = true;
    players(3);
    rec.scene.screens = {screen(0, 3, {1, 2, 3})};
    SetupPlayers();
    for (int A = 1; A <= 3; A++)
        EXPECT_LT(std::abs(Player[A].Location.X - startX(1)), 100) << A;
    EXPECT_EQ(rec.scene.autoCameras.size(), 1u);
}

TEST_F(PlayerSetup, FacesTheMiddleOfItsSection)
{
    level[0].X = 0;
    level[0].Width = 400;
    PlayerStart[1] = {300, -32, 32, 32, 1};
    players(1);
    SetupPlayers();
    EXPECT_EQ(Player[1].Direction, -1);
}

TEST_F(PlayerSetup, CheckpointsRestoreByTheRecordedIds)
{
    g_config.fix_vanilla_checkpoints = true;
    FullFileName = Checkpoint = "/levels/a.lvlx";
    CheckpointsList = {3, 5};
    // Checkpoints: two with id 3, two with id 5; a floor under each.
    const double xs[] = {200, 400, 600, 800};
    const int ids[] = {3, 5, 3, 5};
    for (int i = 0; i < 4; i++)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = 192;
        NPC[n].Special = ids[i];
        NPC[n].Location = newLoc(xs[i], -64, 32, 32);
        addBlock(1, xs[i] - 32, 0 - 8 * i, 96, 32);
    }
    players(2);
    SetupPlayers();

    std::vector<int> killed;
    for (const auto n : NPCQueues::Killed)
        killed.push_back(n);
    EXPECT_EQ(killed, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(NPC[4].Killed, 0);
    // Both players stand on the block under checkpoint 2, spread apart.
    for (int A = 1; A <= 2; A++)
        EXPECT_EQ(Player[A].Location.Y + Player[A].Location.Height, -8) << A;
    EXPECT_EQ(Checkpoint, "/levels/a.lvlx");
}

TEST_F(PlayerSetup, CheckpointsTheOldWay)
{
    g_config.fix_vanilla_checkpoints = false;
    g_config.multiplayer_pause_controls = false;
    FullFileName = Checkpoint = "/levels/a.lvlx";
    for (int i = 0; i < 3; i++)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = 192;
        NPC[n].Special = 7 + i;
        NPC[n].Location = newLoc(200 + 200 * i, -64, 32, 32);
    }
    addBlock(1, 560, -20, 96, 32);
    players(2);
    SetupPlayers();
    EXPECT_EQ(NPCQueues::Killed.size(), 3u);
    EXPECT_EQ(CheckpointsList, (std::vector<int>{0}));
    // The last checkpoint in NPC order wins; players 1 and 2 step 16 apart.
    const double centre = 600 + 16 - 12;
    EXPECT_EQ(Player[1].Location.X, centre - 16);
    EXPECT_EQ(Player[2].Location.X, centre + 16);
    EXPECT_EQ(Player[1].Location.Y + Player[1].Location.Height, -20);
}

TEST_F(PlayerSetup, AnotherLevelForgetsCheckpointsExceptInAHub)
{
    FullFileName = "/levels/b.lvlx";
    Checkpoint = "/levels/a.lvlx";
    CheckpointsList = {1};
    players(1);
    SetupPlayers();
    EXPECT_TRUE(Checkpoint.empty());
    EXPECT_TRUE(CheckpointsList.empty());

    SetUp();
    IsHubLevel = true;
    FullFileName = "/levels/b.lvlx";
    Checkpoint = "/levels/a.lvlx";
    CheckpointsList = {1};
    players(1);
    SetupPlayers();
    EXPECT_EQ(Checkpoint, "/levels/a.lvlx");
    IsHubLevel = false;

    // Battle mode forgets them too and starts everybody big.
    SetUp();
    BattleMode = true;
    FullFileName = Checkpoint = "/levels/a.lvlx";
    CheckpointsList = {1};
    players(2);
    SetupPlayers();
    EXPECT_TRUE(CheckpointsList.empty());
    EXPECT_EQ(Player[1].State, 2);
    EXPECT_EQ(Player[2].Hearts, 0); // character 2 keeps no hearts
    BattleMode = false;
}

TEST_F(PlayerSetup, CheckSectionSwitchesInOverlaps)
{
    numSections = 2;
    level[0] = {0, 0, 1000, 1000};
    level[1] = {900, 0, 1000, 2000};
    LevelREAL[0] = level[0];
    LevelREAL[1] = level[1];
    bgMusic[0] = 5;
    bgMusic[1] = 4;
    curMusic = 3;
    Player_t& p = addPlayer(1, 1, 950, 500);
    p.Section = 0;
    CheckSection(1);
    EXPECT_EQ(p.Section, 1);
    CheckSection(1);
    EXPECT_EQ(p.Section, 0);
    EXPECT_EQ(rec.sound.count(SoundCall_t::StartMusic), 2);
    EXPECT_EQ(rec.scene.clearBufferRequests, 2);

    // Outside every section nothing changes.
    p.Location.X = 5000;
    CheckSection(1);
    EXPECT_EQ(p.Section, 0);
    curMusic = 0;
    bgMusic[0] = bgMusic[1] = 0;
}

TEST_F(PlayerSetup, LoadedBoundsPutThePlayerWithAPartner)
{
    numSections = 1;
    level[0] = {0, 0, 1000, 1000};
    LevelREAL[0] = {0, 0, 3000, 1000};
    Player_t& a = addPlayer(1, 2, 100, 800);
    a.Section = 0;
    Player_t& b = addPlayer(1, 1, 100, 2000);
    b.Section = 5;
    CheckSection(2);
    EXPECT_EQ(b.Section, 0);
    EXPECT_EQ(b.Location.X, a.Location.X + 12 - 12);
    EXPECT_DOUBLE_EQ(b.Location.Y + b.Location.Height, 800 - 0.01);
}

TEST_F(PlayerSetup, DodgeStepsAsideOntoGroundOrWaits)
{
    // Two players on one spot on a wide floor: the second steps 40 away.
    addBlock(1, -400, 0, 800, 32);
    addPlayer(1, 1, 0, 0);
    Player_t& b = addPlayer(1, 1, 0, 0);
    DodgePlayers(1); // overlaps nobody before it: stays
    EXPECT_EQ(Player[1].Location.X, 0);
    DodgePlayers(2);
    EXPECT_EQ(b.Location.X, -40);
    EXPECT_EQ(b.Location.Y + b.Location.Height, 0);
    EXPECT_EQ(b.Effect, 0);

    // Spikes on the first side: the other side is tried.
    SetUp();
    addBlock(1, 0, 0, 400, 32);
    addBlock(1, -400, 0, 400, 32);
    const bool hurt = BlockHurts[600];
    BlockHurts[600] = true;
    const int spikes = addBlock(600, -64, 0, 64, 32);
    addPlayer(1, 1, 0, 0);
    Player_t& c = addPlayer(1, 1, 0, 0);
    DodgePlayers(2);
    EXPECT_EQ(c.Location.X, 40);
    EXPECT_EQ(c.Effect, 0);

    // Spikes on both sides: it waits in effect 6 where the second try ended.
    Block[spikes].Location = newLoc(-64, 0, 128 + 24, 32);
    syncLayersTrees_Block(spikes);
    const int right = addBlock(600, 24, 0, 64, 32);
    (void)right;
    c.Location.X = 0;
    c.Effect = 0;
    DodgePlayers(2);
    EXPECT_EQ(c.Effect, 6);
    EXPECT_EQ(c.Effect2, c.Location.Y);
    EXPECT_EQ(c.Location.X, 0);
    BlockHurts[600] = hurt;
}

TEST_F(PlayerSetup, SharedScreenGathersAroundTheNearestPlayer)
{
    ScreenInfo_t s = screen(0, 3, {1, 2});
    rec.scene.screens = {s};
    Player_t& a = addPlayer(1, 1, 0, 0);
    Player_t& b = addPlayer(1, 1, 500, 0);

    // Within the screen: nothing moves.
    PlayersEnsureNearby(0);
    EXPECT_EQ(a.Location.X, 0);
    EXPECT_EQ(b.Location.X, 500);

    // Too far apart: the player nearest the mean centre is the anchor; the
    // other joins it and the two are spread apart again.
    b.Location.X = 2000;
    b.Location.Y -= 100;
    b.Section = 0;
    a.Effect = 8;
    PlayersEnsureNearby(0);
    EXPECT_EQ(a.Effect, 0);
    EXPECT_EQ(a.Location.X, 2000);
    EXPECT_EQ(a.Location.Y, b.Location.Y);
    EXPECT_EQ(b.Location.X, 2000 - 40);
}
