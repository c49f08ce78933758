// Deactivation, character conversion, explosions and the level-end coins.
#include "../mechanics/mechanics_fixture.h"

#include "globals/physics.h"
#include "npc/npc_rules.h"
#include "support/scoped_option.h"

namespace
{

// Builds a tiny world in the global arrays for each test, calls one NPC rule on it and checks what
// that rule left behind. SetUp lays out a single section; the helpers then add awake NPCs or a
// party, and the test calls Deactivate, CharStuff, Bomb or TurnNPCsIntoCoins directly, with no
// frame loop. Results are read from the NPC and Player fields, the kill queue and the recorded
// sounds and rumbles. Options, traits and mode flags are global too, so tests that change them put
// them back before they end.
class NPCConversion : public MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        numSections = 1;
        // Section 0 has to be wide enough for the players that tests park at x -5000, far from the
        // NPCs under test.
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
        Coins = 0;
    }

    // The queues are updated last, once Active is set, so they see the NPC as awake. Tests that
    // want a sleeping NPC call addNPC alone.
    static int awake(double x, double y, int type)
    {
        const int n = addNPC(x, y, 0, type);
        NPC[n].Active = true;
        NPC[n].TimeLeft = 100;
        NPCQueues::update(n);
        return n;
    }

    // Fills the players from index 1 and starts each from a fresh Player_t, so nothing carries
    // over from an earlier party.
    static void party(std::initializer_list<int> characters)
    {
        numPlayers = 0;
        for (int c : characters)
        {
            ++numPlayers;
            Player[numPlayers] = Player_t();
            Player[numPlayers].Character = c;
            Player[numPlayers].Location = testBox(-5000, 0, 24, 30);
        }
    }

    // Searches the queue itself because NPC[n].Killed is no proof of a queued kill: a test can set
    // that field by hand, and Deactivate sets it back to 0.
    static bool queuedKill(int n)
    {
        for (int k : NPCQueues::Killed)
        {
            if (k == n)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(NPCConversion, DeactivationResetsExactlyTheSpawnState)
{
    // With this option on, Deactivate can leave RespawnAllowed set for an NPC out of view, as the
    // next test shows. It is off here so that both flags must be cleared.
    const TestSupport::ScopedOption savedDespawn(g_config.fix_frame_perfect_despawn, false);
    const int n = addNPC(100, 200, 0, 1);
    NPC_t& npc = NPC[n];
    // Spawn values are chosen to differ from the played ones below, such as direction -1 against 1
    // and Special 7 against 11, so a field the reset misses fails its check.
    npc.LoadedDirection = -1;
    npc.LoadedSpecial = 7;
    npc.LoadedSpecial2 = 8;
    npc.Flags2.LoadedDontMove = true;
    npc.Flags.IsBoss = true;
    npc.Generator = false;
    npc.Text = 5;
    npc.DeathEvent = 3;

    // a played state in every field the reset names
    npc.Type = 2;
    npc.Active = true;
    npc.Location = testBox(400, 50, 48, 20, 3, -2);
    npc.Direction = 1;
    npc.DontMove = false;
    npc.TimeLeft = 5;
    npc.Projectile = true;
    npc.Effect = 2;
    npc.Effect2 = 9;
    npc.EffectArg2 = 3;
    npc.ConveyorSpeed = 1.5f;
    npc.ConveyorSpeed2 = 0.5f;
    npc.RiderPlayer = 1;
    npc.RiderOffsetY = 4;
    npc.Frame = 6;
    npc.Killed = 3;
    npc.Shadow = true;
    npc.Special = npc.Special2 = npc.Special3 = npc.Special4 = npc.Special5 = 11;
    npc.SpecialX = npc.SpecialY = 2.5;
    npc.Damage = 4;
    npc.CarrierPlayer = 1;
    npc.Quicksand = 2;
    npc.Flags.DeathByBlockKills2 = true;
    npc.RespawnAllowed[0] = npc.RespawnAllowed[1] = true;
    npc.Pinched.Side1 = npc.Pinched.Side3 = 2;
    npc.Pinched.Moving = 1;
    npc.Pinched.Moving24 = 1;
    npc.Pinched.GraceTimer = 9;

    Deactivate(n);

    EXPECT_EQ(npc.Type, 1);
    EXPECT_FALSE(npc.Active);
    EXPECT_EQ(npc.Location.X, 100);
    EXPECT_EQ(npc.Location.Y, 200);
    // The width must come from the restored type 1, neither from the played box of 48 nor from
    // type 2, which the NPC had when it was deactivated.
    EXPECT_EQ(npc.Location.Width, NPCTraits[1].Width);
    EXPECT_EQ(npc.Location.SpeedX, 0);
    EXPECT_EQ(npc.Direction, -1);
    EXPECT_TRUE(npc.DontMove);
    EXPECT_EQ(npc.Special, 7);
    EXPECT_EQ(npc.Special2, 8);
    for (int v : {npc.TimeLeft, npc.Effect, npc.Effect2, npc.Frame, npc.Killed, npc.Special3, npc.Special4,
                  npc.Special5, npc.Damage, npc.RiderOffsetY})
        EXPECT_EQ(v, 0);
    for (int v : {int(npc.EffectArg2), int(npc.RiderPlayer), int(npc.CarrierPlayer), int(npc.Quicksand)})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(npc.SpecialX, 0);
    EXPECT_EQ(npc.SpecialY, 0);
    EXPECT_EQ(npc.ConveyorSpeed, 0);
    EXPECT_EQ(npc.ConveyorSpeed2, 0);
    EXPECT_FALSE(npc.Projectile || npc.Shadow || npc.Flags.DeathByBlockKills2);
    EXPECT_FALSE(npc.RespawnAllowed[0] || npc.RespawnAllowed[1]);
    EXPECT_EQ(npc.Pinched.Side1 + npc.Pinched.Side3 + npc.Pinched.Moving + npc.Pinched.Moving24, 0);
    EXPECT_EQ(npc.Pinched.GraceTimer, 0);

    // the spawn data and everything the reset does not name stay
    EXPECT_EQ(npc.LoadedType, 1);
    EXPECT_EQ(npc.LoadedSpecial, 7);
    EXPECT_EQ(npc.LoadedX, 100);
    EXPECT_TRUE(npc.Flags2.LoadedDontMove);
    EXPECT_TRUE(npc.Flags.IsBoss);
    EXPECT_EQ(npc.Text, 5);
    EXPECT_EQ(npc.DeathEvent, 3);
    // Killed was set to 3 by hand above, so this shows that an NPC with a spawn type is reset
    // without being queued for removal.
    EXPECT_FALSE(queuedKill(n));
}

TEST_F(NPCConversion, FramePerfectDespawnFixAllowsWakingOffScreen)
{
    ASSERT_TRUE(g_config.fix_frame_perfect_despawn);
    numPlayers = 1;
    // One screen shows player 1 through viewport 1, which is 800 wide. The NPC at x 100 is
    // therefore in view and the one at x 5000 is not.
    ScreenInfo_t screen;
    screen.index = 0;
    screen.playerCount = 1;
    screen.players[0] = 1;
    screen.firstViewport = 1;
    screen.viewportCount = 1;
    rec.scene.screens = {screen};
    ViewportBox_t view;
    view.Width = 800;
    view.Height = 600;
    rec.scene.viewports[1] = view;

    const int shown = addNPC(100, 200, 0, 1);
    const int unseen = addNPC(5000, 200, 0, 1);
    for (int n : {shown, unseen})
    {
        NPC[n].Active = true;
        NPC[n].RespawnAllowed[0] = NPC[n].RespawnAllowed[1] = true;
        Deactivate(n);
    }
    EXPECT_FALSE(NPC[shown].RespawnAllowed[0] || NPC[shown].RespawnAllowed[1]);
    EXPECT_TRUE(NPC[unseen].RespawnAllowed[0] && NPC[unseen].RespawnAllowed[1]);

    // in freeze mode the flags stay cleared
    FreezeNPCs = true;
    // This NPC is already inactive and still has both flags from the first call, so only this
    // second call can have cleared them.
    Deactivate(unseen);
    EXPECT_FALSE(NPC[unseen].RespawnAllowed[0]);
    FreezeNPCs = false;
}

TEST_F(NPCConversion, DeactivatedRunTimeNPCsGoExceptExits)
{
    const int coin = addNPC(0, 0, 0, 10);
    // A LoadedType of 0 means there is no spawn type to go back to, so Deactivate queues a kill
    // with reason 9 instead of resetting the NPC.
    NPC[coin].LoadedType = 0;
    const int exitNPC = addNPC(100, 0, 0, 11);
    NPC[exitNPC].LoadedType = 0;
    Deactivate(coin);
    Deactivate(exitNPC);
    EXPECT_TRUE(queuedKill(coin));
    EXPECT_EQ(NPC[coin].Killed, 9);
    EXPECT_FALSE(queuedKill(exitNPC));
    // Type 11 is the exception: it is not queued and ends with a TimeLeft of 100.
    EXPECT_EQ(NPC[exitNPC].TimeLeft, 100);
}

TEST_F(NPCConversion, CameraFixKeepsRespawnFlagsWithinAPixel)
{
    const TestSupport::ScopedOption saved(g_config.fix_npc_camera_logic, true);
    const TestSupport::ScopedOption savedDespawn(g_config.fix_frame_perfect_despawn, false);
    const int n = addNPC(100, 100, 0, 1);
    // The traits table is shared by all tests, so the old value is kept and written back after the
    // loop.
    const uint8_t savedMode = NPCTraits[1].InactiveRender;
    NPCTraits[1].InactiveRender = 1;
    // The distance is measured from the spawn point at x 100: half a pixel away keeps the flags,
    // exactly one pixel already loses them. Deactivate moves the NPC home, so each pass has to
    // displace it again.
    for (const auto& [dx, keeps] : {std::pair<double, bool>{0.5, true}, {1.0, false}})
    {
        NPC[n].Location.X = 100 + dx;
        NPC[n].Active = true;
        NPC[n].RespawnAllowed[0] = NPC[n].RespawnAllowed[1] = true;
        Deactivate(n);
        EXPECT_EQ(NPC[n].RespawnAllowed[0], keeps) << dx;
    }
    NPCTraits[1].InactiveRender = savedMode;
}

TEST_F(NPCConversion, CharacterConversionByParty)
{
    struct Case
    {
        std::vector<int> characters;
        bool containers;
        int itemAfter;      // type 9 afterwards
        int containerAfter; // a container's mount creature 98 afterwards
    };
    // Item 9 becomes 250 only when the whole party is character 5. A container's 98 changes only
    // if containers are included and nobody is character 1 or 2: to 250 for a party of fives,
    // otherwise to 35. So {3, 5} leaves the item alone but turns the container's 98 into 35.
    const Case cases[] = {
        {{1, 5}, true, 9, 98}, {{2}, true, 9, 98},    {{3, 5}, false, 9, 98}, {{3, 5}, true, 9, 35},
        {{4}, true, 9, 35},    {{5}, false, 250, 98}, {{5}, true, 250, 250},  {{5, 5}, true, 250, 250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "party of " << c.characters.size() << " first " << c.characters[0]
                                        << " containers " << c.containers);
        // Each case reuses the NPC indices from 1, so the queues, the array and the tree must all
        // be emptied or entries of the previous case would point at the new NPCs.
        NPCQueues::clear();
        for (int i = 1; i <= numNPCs; ++i)
            NPC[i] = NPC_t();
        numNPCs = 0;
        treeLevelCleanAll();
        numPlayers = 0;
        for (int ch : c.characters)
        {
            ++numPlayers;
            Player[numPlayers] = Player_t();
            Player[numPlayers].Character = ch;
        }
        const int item = awake(100, 100, 9);
        const int box = awake(300, 100, 96);
        NPC[box].Special = 98;
        // Index 0 converts the awake NPCs in one pass, here both the item and the container; a
        // real index names a single NPC.
        CharStuff(0, c.containers);
        EXPECT_EQ(NPC[item].Type, c.itemAfter);
        EXPECT_EQ(NPC[box].Special, c.containerAfter);
    }
}

TEST_F(NPCConversion, CharacterFiveItemsTakeTheirNewBoxes)
{
    party({5});
    const int grow = awake(100, 100, 9);
    // The boxes are given sizes of their own so that the checks below can tell which edges the
    // conversion keeps.
    NPC[grow].Location.Width = 32;
    NPC[grow].Location.Height = 32;
    const int coin = awake(300, 100, 10);
    NPC[coin].Location = testBox(300, 100, 20, 28);
    const int other = awake(500, 100, 258);
    const int asleep = addNPC(700, 100, 0, 9);
    CharStuff(0, false);

    EXPECT_EQ(NPC[grow].Type, 250);
    // kept: the new bottom is one pixel higher and the box is a 32 square
    EXPECT_EQ(NPC[grow].Location.Y, 100 + 32 - NPCTraits[250].Height - 1);
    EXPECT_EQ(NPC[grow].Location.Width, 32);
    EXPECT_EQ(NPC[coin].Type, 251);
    EXPECT_EQ(NPC[coin].Location.Y, 100 + 28 - NPCTraits[251].Height);
    // The centre stays in place: 300 + 20 / 2 = 310, less half the new width. The bottom stays
    // too, at 100 + 28 = 128.
    EXPECT_EQ(NPC[coin].Location.X, 300 + 10 - NPCTraits[251].Width / 2.0);
    EXPECT_EQ(NPC[coin].Location.Width, NPCTraits[251].Width);
    EXPECT_EQ(NPC[other].Type, 252);
    // The pass for index 0 leaves this one alone because it was never made active.
    EXPECT_EQ(NPC[asleep].Type, 9);

    // in the main menu nothing changes
    GameMenu = true;
    const int later = awake(900, 100, 9);
    CharStuff(later, false);
    EXPECT_EQ(NPC[later].Type, 9);
    GameMenu = false;
}

TEST_F(NPCConversion, SmallBlastReachAndTargets)
{
    numPlayers = 1;
    Player[1].Location = testBox(-5000, 0, 24, 30);
    const Location_t at = testBox(0, 0, 32, 32); // centre 16, 16
    // 32 x 32 veggies: a reach of 32 + 8 + 8 = 48 between centres
    const int hit = awake(48, 0, 92);
    // The centres are 48.5 apart, just out of reach, while the NPC at x 48 lies exactly 48 away
    // and is still hit, so the limit is inclusive.
    const int miss = awake(-48.5, 0, 92);
    const int hidden = awake(0, 40, 92);
    // At 40 between centres it is well within reach, so only Hidden can spare it.
    NPC[hidden].Hidden = true;
    const int brittle = addBlock(0, -40, 0, 457);
    Bomb(at, 0, 0);

    EXPECT_TRUE(NPC[hit].Projectile);
    EXPECT_EQ(NPC[hit].Location.SpeedY, -5);
    EXPECT_GE(NPC[hit].Location.SpeedX, -2);
    EXPECT_LE(NPC[hit].Location.SpeedX, 2);
    EXPECT_FALSE(NPC[miss].Projectile);
    EXPECT_FALSE(NPC[hidden].Projectile);
    EXPECT_EQ(rec.sound.played().front(), 22);
    EXPECT_TRUE(rec.host.rumbles.empty());
    // kind 0 destroys the brittle block
    EXPECT_TRUE(Block[brittle].Hidden || Block[brittle].Layer == 1 || Block[brittle].Type != 457);
}

TEST_F(NPCConversion, BlastsHurtPlayersByKind)
{
    numPlayers = 2;
    for (int p = 1; p <= 2; ++p)
    {
        Player[p].Location = testBox(4 + 40 * (p - 1), 0, 24, 30);
        Player[p].Section = 0;
    }
    const Location_t at = testBox(0, 0, 32, 32);

    // the small blast hurts nobody outside battle mode
    Player[1].Fairy = Player[2].Fairy = true;
    Bomb(at, 0, 1);
    EXPECT_TRUE(Player[1].Fairy && Player[2].Fairy);

    // in battle mode everyone in reach but the one who set it off
    BattleMode = true;
    Bomb(at, 0, 1);
    EXPECT_TRUE(Player[1].Fairy);
    EXPECT_FALSE(Player[2].Fairy);
    BattleMode = false;

    // the big blasts hurt everyone in reach, the one at the spot too, and
    // rumble every controller at once
    Player[1].Fairy = Player[2].Fairy = true;
    // Player 2 was hurt by the blast before, and leftover immunity or a running effect could
    // shield a player from the next one.
    Player[1].ImmuneTimer = Player[2].ImmuneTimer = 0;
    Player[1].Effect = Player[2].Effect = 0;
    Bomb(at, 2, 1);
    EXPECT_FALSE(Player[1].Fairy);
    // Two players were in reach but only one rumble is recorded, for player 0, which stands for
    // all controllers. The count also shows that the two small blasts before it gave none.
    ASSERT_EQ(rec.host.rumbles.size(), 1u);
    EXPECT_EQ(rec.host.rumbles[0].player, 0);
    EXPECT_EQ(rec.host.rumbles[0].ms, 150);
}

TEST_F(NPCConversion, LevelEndCoinsFromAwakeNPCs)
{
    numPlayers = 1;
    Player[1].Location = testBox(-5000, 0, 24, 30);
    const int walker = awake(0, 0, 1);
    const int exitNPC = awake(100, 0, 11);
    const int thrownShot = awake(200, 0, 17);
    // Type 17 is tested twice: in flight as a projectile it is spared, at rest it becomes a coin.
    NPC[thrownShot].Projectile = true;
    const int restingShot = awake(300, 0, 17);
    const int inert = awake(400, 0, 1);
    NPC[inert].Friendly = true;
    const int gen = addNPC(500, 0, 0, 1);
    NPC[gen].Generator = true;
    NPC[gen].Active = true;
    NPCQueues::update(gen);
    const int sleeper = awake(600, 0, 260);
    const int asleep = addNPC(700, 0, 0, 1);

    // Only the walker and the resting shot pay a coin, so 98 + 2 reaches 100 and must roll over.
    Coins = 98;
    TurnNPCsIntoCoins();

    EXPECT_TRUE(queuedKill(walker));
    // The box collapses onto its bottom edge: a top of 0 and a height of 32 become a top of 32 and
    // a height of 0.
    EXPECT_EQ(NPC[walker].Location.Y, 32);
    EXPECT_EQ(NPC[walker].Location.Height, 0);
    EXPECT_FALSE(NPC[walker].Active);
    EXPECT_TRUE(queuedKill(restingShot));
    for (int n : {exitNPC, thrownShot, inert, asleep, sleeper})
        EXPECT_FALSE(queuedKill(n)) << n;
    // The generator is hidden and queued as well but pays nothing, which is why two coin sounds
    // are expected below, not three.
    EXPECT_TRUE(queuedKill(gen));
    EXPECT_TRUE(NPC[gen].Hidden);
    // Type 260 is put to sleep instead of being killed.
    EXPECT_FALSE(NPC[sleeper].Active);
    // 98 + 2 went over 99: the hundred was counted at once
    EXPECT_LT(Coins, 100);
    int coinSounds = 0;
    for (int s : rec.sound.played())
        coinSounds += s == 14;
    EXPECT_EQ(coinSounds, 2);
}
