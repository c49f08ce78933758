// NPC hits: the checks every hit passes, the outcome by type family and hit
// kind, scores and chains, collecting, and who the other party is.
#include "npc_fixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "config/config.h"
#include "globals/npc_types.h"
#include "globals/type_tables.h"
#include "npc/npc_hit.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"

namespace
{

// Tests here call the hit entry directly and read the result from the global arrays. No frame runs
// in between, so a hit's marks (Killed, the kill queue, StopHit) are still there to check. SetUp
// returns the shared globals to known values, because hits add to them and a leftover would change
// the next test.
class NPCHitTest : public NPCTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first so that the values assigned below are the ones in force when
        // a test starts.
        NPCTest::SetUp();
        // StopHit counts hits still in progress. A value of 2 left over from an earlier test would
        // turn away this test's first hit.
        StopHit = 0;
        Coins = 0;
        Player[1].Location = testBox(0, -100, 24, 30);
        Player[1].Character = 1;
        // The points for a kill depend on the chain, so it has to start at 0 for a first kill to
        // be worth 100.
        Player[1].ScoreCombo = 0;
        // The three switches are set explicitly so that the expected outcomes do not depend on the
        // configuration's defaults.
        g_config.fix_visual_bugs = true;
        g_config.fix_powerup_lava_bug = false;
        g_config.fix_medal_kill = true;
    }

    std::vector<int> effectTypes() const
    {
        std::vector<int> out;
        // Effects live in slots 1 to numEffects, so the loop starts at 1 and includes the upper
        // bound.
        for (int e = 1; e <= numEffects; ++e)
            out.push_back(Effect[e].Type);
        return out;
    }

    // Looks through all effects present, not just those of the last hit. After two hits in one
    // test, an effect left by the first also satisfies a check made for the second.
    bool hasEffect(int type) const
    {
        const auto all = effectTypes();
        return std::find(all.begin(), all.end(), type) != all.end();
    }

    // Being queued is not the same as being killed: a hit that passes the early checks queues its
    // NPC even if it survives. Tests use this to tell a harmless hit from one that was turned
    // away.
    bool queuedForKill(int A) const
    {
        for (NPCRef_t r : NPCQueues::Killed)
        {
            if (int(r) == A)
                return true;
        }
        return false;
    }

    // A striking NPC far from the target.
    static int striker(int type, double speedX = 0)
    {
        // The striker stands at x 300 because NPCHit is told who struck. The two need not touch,
        // and positions near the target stay free.
        const int s = awake(300, 0, type);
        NPC[s].Location.SpeedX = speedX;
        return s;
    }
};

// Says what kind of thing the index given to NPCHit stands for. The number alone is ambiguous,
// since players, blocks and NPCs are each counted from 1.
enum class Party
{
    Player,   // player 1
    Block,    // a plain block
    Fireball, // an NPC of type 13
    Shell,    // a kicked shell (type 5, thrown)
    Self,
    None,
};

// One row of the outcome table. The expected Killed is mostly the hit kind itself, with 0 for
// survival, but a rule may replace it: a coin bumped with kind 2 ends with 9 because it counts as
// collected.
struct HitCase
{
    const char* what;
    int type;
    int hitType;
    Party by;
    int killed;           // expected Killed afterwards
    int typeAfter;        // expected Type afterwards
    // Compared with the first recorded sound; later ones are not checked. A 0 demands complete
    // silence.
    int firstSound;       // first sound played, 0 for none
    bool scores;          // Score went up
    // A 0 here means that effects are not checked, not that there must be none.
    int effect;           // an effect that must exist afterwards, 0 for none
    bool ignored = false; // turned away by the checks before any rule
};

// Family × hit kind → outcome.
const HitCase s_cases[] = {
    // stompables and walkers
    {"simple walker stomped", 1, 1, Party::Player, 1, 1, 0, true, 0},
    {"simple walker bumped", 1, 2, Party::Block, 2, 1, 0, true, 75},
    {"simple walker by fireball", 1, 3, Party::Fireball, 3, 1, 0, true, 75},
    {"winged walker loses its wings", 3, 1, Party::Player, 0, 2, 2, true, 0},
    {"walker turns into a shell", 4, 1, Party::Player, 0, 5, 2, true, 0},
    {"walker knocked over", 4, 2, Party::Block, 0, 5, 9, true, 75},
    {"armoured walker ignores fireballs", 23, 3, Party::Fireball, 0, 23, 0, false, 0, true},
    {"winged shell walker loses wings", 121, 1, Party::Player, 0, 109, 2, true, 0},
    {"shell kicked", 5, 1, Party::Player, 0, 5, 9, false, 0},
    {"shell by fireball", 5, 3, Party::Fireball, 3, 5, 0, true, 75},
    {"armoured shell ignores fireballs", 24, 3, Party::Fireball, 0, 24, 0, false, 0, true},
    {"shell in lava", 5, 6, Party::Block, 6, 5, 0, false, 0},
    {"fire shell survives lava", 195, 6, Party::Block, 0, 195, 0, false, 74},
    {"tail turns 194 into 195", 194, 7, Party::Player, 0, 195, 9, true, 0},
    {"194 ignores fireballs", 194, 3, Party::Fireball, 0, 194, 0, false, 0},
    {"194 crushed", 194, 8, Party::Player, 8, 194, 36, true, 0},
    // items, coins, bonuses
    {"coin bumped is collected", 10, 2, Party::Block, 9, 10, 14, false, 11},
    {"coin by fireball", 10, 3, Party::Fireball, 3, 10, 0, false, 0},
    {"coin stomped", 10, 1, Party::Player, 0, 10, 0, false, 0},
    {"power-up bumped jumps", 9, 2, Party::Block, 0, 9, 2, false, 0},
    {"power-up ignores fireballs", 9, 3, Party::Fireball, 0, 9, 0, false, 0},
    {"power-up by a kicked shell", 9, 4, Party::Shell, 4, 9, 0, true, 0},
    {"power-up flicked by the tail", 9, 7, Party::Player, 0, 9, 2, false, 0},
    {"switch stomped", 32, 1, Party::Player, 1, 32, 0, false, 0},
    {"spring stomped", 26, 1, Party::Player, 0, 26, 24, false, 0},
    {"key ignores a tail", 31, 7, Party::Player, 0, 31, 0, false, 0},
    // projectiles, hazards, other enemies
    {"fireball by fireball", 13, 3, Party::Fireball, 3, 13, 3, false, 0},
    {"fireball bumped", 13, 2, Party::Block, 0, 13, 0, false, 0},
    {"fragile pot stomped", 8, 1, Party::Player, 0, 8, 0, false, 0, true},
    {"fragile pot bumped", 8, 2, Party::Block, 0, 8, 0, false, 0},
    {"fragile pot by fireball", 8, 3, Party::Fireball, 3, 8, 9, true, 75},
    {"fragile pot removed silently", 8, 9, Party::None, 9, 8, 0, false, 0},
    {"shot-hurt enemy ignores fireballs", 37, 3, Party::Fireball, 0, 37, 0, false, 0},
    {"shot-hurt enemy by shell", 37, 3, Party::Shell, 3, 37, 0, true, 75},
    {"shot-hurt enemy stomped", 37, 1, Party::Player, 0, 37, 0, false, 0, true},
    {"shot-hurt enemy in lava", 37, 6, Party::Block, 6, 37, 0, false, 0},
    {"lava-only enemy by shell", 84, 4, Party::Shell, 0, 84, 0, false, 0},
    {"lava-only enemy in lava", 84, 6, Party::Block, 6, 84, 0, false, 0},
    {"platform-topped enemy stomped", 19, 1, Party::Player, 0, 19, 0, false, 0},
    {"ordinary enemy stomped", 47, 1, Party::Player, 1, 47, 0, true, 0},
    {"ordinary enemy by sword", 19, 10, Party::Player, 10, 19, 0, true, 0},
    {"hopping block ignores a bump", 17, 2, Party::Block, 0, 17, 0, false, 0},
    {"hopping block by fireball", 17, 3, Party::Fireball, 0, 17, 0, false, 0, true},
    {"hopping block by a shell", 17, 3, Party::Shell, 3, 17, 9, true, 75},
    {"bomb fuse runs out", 135, 3, Party::Fireball, 0, 135, 0, false, 0},
    {"unnamed type is not affected", 57, 3, Party::Fireball, 0, 57, 0, false, 0},
};

// Joins the fixture to the table, so each row runs as its own test with a fresh SetUp and no row
// inherits score, effects or guard from the one before.
class HitTable : public NPCHitTest, public ::testing::WithParamInterface<HitCase>
{
};

// Builds the target, turns the row's party into an index and strikes once. For "simple walker
// bumped", type 1 is hit with kind 2 by the block; Killed must become 2, the type stays 1, the
// score rises, effect 75 exists and no sound is played.
TEST_P(HitTable, OutcomeByFamilyAndHitKind)
{
    const HitCase& hc = GetParam();
    const int A = awake(0, 0, hc.type);
    // The size comes from the trait table, so rules that resize a changed NPC start from the
    // dimensions proper to its type.
    NPC[A].Location.Width = NPCTraits[hc.type].Width;
    NPC[A].Location.Height = NPCTraits[hc.type].Height;
    const int b = addBlock(0, 32);
    int S = 0;
    switch (hc.by)
    {
    case Party::Player:
        // The target was created first and so holds NPC slot 1 as well. It is the hit kind that
        // makes this 1 mean the player.
        S = 1;
        break;
    case Party::Block:
        S = b;
        break;
    case Party::Fireball:
        S = striker(13, 4);
        break;
    case Party::Shell:
        S = striker(5, 7);
        // This flag is what makes the shell a thrown one; its speed of 7 alone does not mark it as
        // a projectile.
        NPC[S].Projectile = true;
        break;
    case Party::Self:
        S = A;
        break;
    case Party::None:
        S = 0;
        break;
    }
    // Drops whatever was recorded during preparation, so that the first sound checked below
    // belongs to the hit.
    rec.sound.calls.clear();

    NPCHit(A, hc.hitType, S);

    EXPECT_EQ(NPC[A].Killed, hc.killed) << hc.what;
    EXPECT_EQ(NPC[A].Type, hc.typeAfter) << hc.what;
    const auto sounds = rec.sound.played();
    // The message calls front(), which would be invalid on an empty list. GoogleTest evaluates the
    // streamed message only on failure, and this check fails only when there is a sound to show.
    if (hc.firstSound == 0)
        EXPECT_TRUE(sounds.empty()) << hc.what << ": " << sounds.front();
    else
    {
        // An ASSERT rather than an EXPECT, because the next line reads the first element and must
        // not run on an empty list.
        ASSERT_FALSE(sounds.empty()) << hc.what;
        EXPECT_EQ(sounds.front(), hc.firstSound) << hc.what;
    }
    // Only whether points were given is compared. The exact amounts depend on chains and are
    // covered by the separate chain tests.
    EXPECT_EQ(Score > 0, hc.scores) << hc.what << " score " << Score;
    if (hc.effect != 0)
    {
        EXPECT_TRUE(hasEffect(hc.effect)) << hc.what;
    }
    // a hit turned away early leaves the nesting guard raised and is not queued
    EXPECT_EQ(StopHit, hc.ignored ? 1 : 0) << hc.what;
    // Survivors are expected in the queue too. For example, the walker that turns into a shell has
    // Killed 0 and is still queued; just the rows marked ignored must be absent.
    EXPECT_EQ(queuedForKill(A), !hc.ignored) << hc.what;
}

// The row's text becomes the test name, so "194 crushed" turns into "194_crushed". GoogleTest
// demands unique names, so two rows must still differ after the replacement.
INSTANTIATE_TEST_SUITE_P(Families, HitTable, ::testing::ValuesIn(s_cases),
                         [](const ::testing::TestParamInfo<HitCase>& p)
                         {
                             std::string name = p.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum((unsigned char)ch); }, '_');
                             return name;
                         });

} // namespace

namespace
{

// Five hits follow one another without resetting StopHit. That works because a hit that runs to
// its end lowers the guard again; one turned away halfway would leave it raised.
TEST_F(NPCHitTest, AKickedShellThroughARowOfWalkersScoresMoreForEach)
{
    const int shell = awake(-100, 0, 5);
    NPC[shell].Projectile = true;
    NPC[shell].Location.SpeedX = 7.1;
    std::vector<int> row;
    for (int i = 0; i < 5; ++i)
        row.push_back(awake(40.0 * i, 0, 1));

    std::vector<int> gains;
    for (int w : row)
    {
        // Score is a running total, so the gain of one kill is the difference around its hit. The
        // five gains add up to 2500.
        const int before = Score;
        NPCHit(w, 4, shell);
        EXPECT_EQ(NPC[w].Killed, 4);
        gains.push_back(Score - before);
    }
    // the shell's own chain climbs one step per walker: 100, 200, 400, 800, 1000
    EXPECT_EQ(gains, (std::vector<int>{100, 200, 400, 800, 1000}));
    // The chain is kept on the striking shell, not on a player, so it ends at one step per walker
    // struck.
    EXPECT_EQ(NPC[shell].ScoreCombo, 5);
}

TEST_F(NPCHitTest, AWalkerStompedOutOfItsShellRunsOffAtTheKickSpeed)
{
    // The released walker takes its direction from the player, so facing left here must give a
    // direction of -1 and a negative speed below.
    Player[1].Direction = -1;
    const int A = awake(0, 0, 109);
    // With a height of 54 and a width of 32, the bottom is at 54 and the centre at 16. The shell
    // must then be centred on 14, and the walker, 32 high, must have its top at 22.
    NPC[A].Location.Width = 32;
    NPC[A].Location.Height = 54;
    const double bottom = NPC[A].Location.Y + NPC[A].Location.Height;
    const double centre = NPC[A].Location.X + 16;

    NPCHit(A, 1, 1);

    // Must hold before the slots are read: if the stomp released nothing, NPC[2] would not be the
    // walker.
    ASSERT_EQ(numNPCs, 2);
    const NPC_t& shell = NPC[A];
    const NPC_t& walker = NPC[2];
    EXPECT_EQ(shell.Type, 113);
    EXPECT_EQ(shell.Killed, 0);
    EXPECT_EQ(shell.Location.SpeedX, 0);
    EXPECT_DOUBLE_EQ(shell.Location.Y + shell.Location.Height, bottom);
    // two pixels back from its facing direction (it faces right)
    EXPECT_DOUBLE_EQ(shell.Location.X + shell.Location.Width / 2, centre - 2);
    EXPECT_EQ(walker.Type, 117);
    EXPECT_TRUE(walker.Projectile);
    EXPECT_EQ(walker.Direction, -1);
    // The kick speed is a float. 7.1f widened to double is not equal to the double literal 7.1, so
    // the expected value has to go through the same conversion.
    EXPECT_DOUBLE_EQ(walker.Location.SpeedX, double(-7.1f));
    EXPECT_DOUBLE_EQ(walker.Location.Y, bottom - 32);
    EXPECT_EQ(walker.SparedPlayer, 1);
    EXPECT_TRUE(hasEffect(10));

    // a winged one only loses its wings: no release
    const int B = awake(200, 0, 121);
    NPCHit(B, 1, 1);
    EXPECT_EQ(NPC[B].Type, 109);
    // Shell, released walker and this second NPC make three; a release here would have made four.
    EXPECT_EQ(numNPCs, 3);
}

TEST_F(NPCHitTest, AShellIsStoppedOrKickedByTheRightPlayers)
{
    numPlayers = 2;
    // Player 2 starts as a copy of player 1, so differing results come from who last kicked the
    // shell and from what is changed below.
    Player[2] = Player[1];
    const int shell = awake(0, 0, 5);
    NPC[shell].SparedPlayer = 1;

    // resting and last kicked by player 1: player 1 stops it (it stays at rest)
    NPCHit(shell, 1, 1);
    EXPECT_EQ(NPC[shell].Location.SpeedX, 0);
    // player 2 kicks it
    Player[2].Direction = -1;
    // The spared player is 1 at this point, so player 2's stomp is not held back. It launches the
    // shell the way player 2 faces and makes player 2 the spared one.
    NPCHit(shell, 1, 2);
    EXPECT_DOUBLE_EQ(NPC[shell].Location.SpeedX, double(-7.1f));
    EXPECT_EQ(NPC[shell].SparedPlayer, 2);
    EXPECT_EQ(NPC[shell].SpareTimer, 30);
    // a moving shell is stopped by player 1 ...
    NPCHit(shell, 1, 1);
    EXPECT_EQ(NPC[shell].Location.SpeedX, 0);
    // ... and a player on the flying vehicle can neither kick nor stop it
    Player[2].Mount = 2;
    // Clears the spared player, so that the refusal can be due only to the mount.
    NPC[shell].SparedPlayer = 0;
    NPCHit(shell, 1, 2);
    EXPECT_EQ(NPC[shell].Location.SpeedX, 0);
}

// The same kind of hit is sent twice to one moving shell and only the striker's type differs: 118
// leaves it alive, another shell kills it.
TEST_F(NPCHitTest, ShellAgainstShellAndWalker)
{
    const int target = awake(0, 0, 5);
    NPC[target].Projectile = true;
    const int walker = striker(118, 3);
    NPC[walker].Projectile = true;
    NPCHit(target, 4, walker);
    EXPECT_EQ(NPC[target].Killed, 0);

    const int shell = striker(5, -7);
    NPC[shell].Projectile = true;
    NPCHit(target, 4, shell);
    EXPECT_EQ(NPC[target].Killed, 4);
}

TEST_F(NPCHitTest, CoinsKnockedFromBelowAreCounted)
{
    const int b = addBlock(0, 32);
    // With the modern system off, a hundred coins are exchanged for one of Lives, which is what
    // the checks below count.
    g_config.modern_lives_system = false;
    Coins = 95;
    const float lives = Lives;
    const int gem = awake(0, 0, 253);
    NPCHit(gem, 2, b);
    EXPECT_EQ(NPC[gem].Killed, 9);
    EXPECT_EQ(Coins, 15); // 95 + 20, then one hundred exchanged
    EXPECT_EQ(Lives, lives + 1);
    EXPECT_TRUE(hasEffect(78));

    // a medal counts as collected and as a coin
    const int medal = awake(100, 0, 274);
    NPCHit(medal, 2, b);
    EXPECT_EQ(NPC[medal].Killed, 9);
    // The previous step left 15 coins, and the medal adds one.
    EXPECT_EQ(Coins, 16);
}

TEST_F(NPCHitTest, AnItemInLavaGoesBackToItsSpawnPoint)
{
    const int b = addBlock(0, 32);
    const int item = awake(500, 300, 22);
    // The spawn point differs from the current position of 500, 300 in both axes, and the
    // projectile mark and spared player are set on purpose, so a reset that skipped one of them
    // would show.
    NPC[item].LoadedX = 40;
    NPC[item].LoadedY = 80;
    NPC[item].LoadedDirection = -1;
    NPC[item].Projectile = true;
    NPC[item].SparedPlayer = 1;

    NPCHit(item, 6, b);

    const NPC_t& n = NPC[item];
    EXPECT_EQ(n.Killed, 0);
    EXPECT_FALSE(n.Active);
    EXPECT_EQ(n.Location.X, 40);
    EXPECT_EQ(n.Location.Y, 80);
    EXPECT_EQ(n.Direction, -1);
    EXPECT_FALSE(n.Projectile);
    EXPECT_EQ(n.SparedPlayer, 0);
    EXPECT_EQ(rec.sound.played(), std::vector<int>{16});
    EXPECT_TRUE(hasEffect(10));
    EXPECT_TRUE(hasEffect(13));

    // a boot only splashes
    const int boot = awake(600, 0, 191);
    NPCHit(boot, 6, b);
    EXPECT_TRUE(NPC[boot].Active);
    EXPECT_TRUE(hasEffect(74));
}

TEST_F(NPCHitTest, TheSwitchAndTheStopwatchStartTheirTimers)
{
    const int sw = awake(0, 0, 32);
    NPCHit(sw, 1, 1);
    EXPECT_EQ(NPC[sw].Killed, 1);
    // The hit starts the time and also records the player who stomped, both of which are checked.
    EXPECT_EQ(VornSwitchTime, 777);
    EXPECT_EQ(VornSwitchPlayer, 1);

    const int watch = awake(100, 0, 238);
    NPCHit(watch, 1, 1);
    EXPECT_EQ(NPC[watch].Killed, 1);
    EXPECT_EQ(VornSwitchStop, 777);
    EXPECT_TRUE(FreezeNPCs);
}

TEST_F(NPCHitTest, ChecksBeforeAnyRule)
{
    const int fb = striker(13, 4);

    // while its no-hit timer runs every hit is ignored
    const int immune = awake(0, 0, 1);
    // A running timer is enough to stop the hit before any rule is reached, so the NPC must not
    // even appear in the kill queue.
    NPC[immune].NoHitTimer = 5;
    NPCHit(immune, 3, fb);
    EXPECT_EQ(NPC[immune].Killed, 0);
    EXPECT_FALSE(queuedForKill(immune));

    // an inactive NPC does not even raise the guard
    StopHit = 0;
    const int asleep = awake(100, 0, 1);
    NPC[asleep].Active = false;
    NPCHit(asleep, 3, fb);
    EXPECT_EQ(StopHit, 0);
    EXPECT_EQ(NPC[asleep].Killed, 0);

    // a second hit on a killed NPC is ignored
    const int dead = awake(200, 0, 1);
    NPCHit(dead, 3, fb);
    NPCHit(dead, 1, 1);
    // The first cause of death stands: the stomp that follows must not replace 3 with 1.
    EXPECT_EQ(NPC[dead].Killed, 3);

    // a swimming player's stomp does nothing to swimmers; out of the water it kills
    StopHit = 0;
    const int fish = awake(300, 0, 229);
    Player[1].Wet = 2;
    NPCHit(fish, 1, 1);
    EXPECT_EQ(NPC[fish].Killed, 0);
    Player[1].Wet = 0;
    // The stomp turned away under water left the guard raised, so it is cleared to keep it from
    // influencing the second try.
    StopHit = 0;
    NPCHit(fish, 1, 1);
    EXPECT_EQ(NPC[fish].Killed, 1);
}

TEST_F(NPCHitTest, TwoUnfinishedHitsTurnAwayTheThird)
{
    const int a = awake(0, 0, 1);
    const int b = awake(100, 0, 1);
    const int c = awake(200, 0, 1);
    // Marking both as already killed makes the hits on them end early, and each then leaves
    // StopHit one higher.
    NPC[a].Killed = 3;
    NPC[b].Killed = 3;
    NPCHit(a, 3, 0);
    NPCHit(b, 3, 0);
    EXPECT_EQ(StopHit, 2);
    // This NPC is itself fit to be hit. It is the count of 2 that turns the hit away, as the
    // repeat with a cleared guard shows.
    NPCHit(c, 3, 0);
    EXPECT_EQ(NPC[c].Killed, 0);
    // the frame pass clears the guard, then the hit goes through
    StopHit = 0;
    NPCHit(c, 3, 0);
    EXPECT_EQ(NPC[c].Killed, 3);
}

TEST_F(NPCHitTest, AFireballOfCharacterFiveCountsAsASwordKill)
{
    const int fb = striker(13, -4);
    // The 5 in Special ties this fireball to that character, which changes the recorded kill from
    // 3 to 10.
    NPC[fb].Special = 5;
    NPC[fb].Direction = -1;
    const int A = awake(0, 0, 1);
    NPCHit(A, 3, fb);
    EXPECT_EQ(NPC[A].Killed, 10);
    EXPECT_EQ(NPC[A].Direction, -1);
    // scored once, with the fireball's chain: 100 for the first kill
    EXPECT_EQ(Score, 100);
    // Shows that the kill was counted once: a second scoring pass would have brought the chain to
    // 2.
    EXPECT_EQ(NPC[fb].ScoreCombo, 1);
}

TEST_F(NPCHitTest, ATurnedNPCKeepsItsBottomCentreAndIsQueuedForTheWidthCheck)
{
    const int A = awake(0, 0, 136);
    NPC[A].Location = testBox(0, 0, 32, 32);
    // Emptied so that an entry found at the end was put there by this hit.
    NPCQueues::clearUnchecked();
    NPCHit(A, 1, 1);
    const NPC_t& n = NPC[A];
    EXPECT_EQ(n.Type, 137);
    // the old height is taken as 28 before the resize
    EXPECT_DOUBLE_EQ(n.Location.Y + n.Location.Height, 28);
    EXPECT_DOUBLE_EQ(n.Location.X + n.Location.Width / 2, 16);
    // The width check is needed only if the new type is not 32 wide, so the queue is examined only
    // in that case.
    if (NPCTraits[137].Width != 32)
    {
        EXPECT_FALSE(NPCQueues::Unchecked.empty());
    }
}

} // namespace

namespace
{

// The other party of a hit is only ever read as what it is.
TEST_F(NPCHitTest, ACrushingNPCIsNoPlayer)
{
    // NPC 1 crushes; player 1 exists, so a plain index would name a player
    const int crusher = awake(0, -40, 78);
    // The premise of the test: the crusher's index must equal that of an existing player, or a
    // mix-up between the two could not show.
    ASSERT_EQ(crusher, 1);
    Player[1].ScoreCombo = 3;
    const int A = awake(0, 0, 1);

    NPCHitBy(A, 8, HitParty_t::npc(crusher));

    EXPECT_EQ(NPC[A].Killed, 8);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Player[1].ScoreCombo, 3);
    EXPECT_EQ(NPC[A].ScoreCombo, 0);

    // the same hit by player 1 scores with the player's chain
    const int B = awake(100, 0, 1);
    NPCHit(B, 8, 1);
    EXPECT_EQ(NPC[B].Killed, 8);
    EXPECT_GT(Score, 0);
    // Player 1's chain of 3 climbs one step to 4 and is noted on the struck NPC, where the
    // crusher's hit left 0.
    EXPECT_EQ(NPC[B].ScoreCombo, 4);
}

TEST_F(NPCHitTest, LavaIsABlockNeverAnNPC)
{
    // NPC slot 2 holds a fireball; the lava block is block 2
    awake(400, 0, 1);
    const int fb = striker(13);
    // A filler, so that the lava becomes block 2 and shares its number with the fireball's NPC
    // slot.
    addBlock(-200, 32);
    const int lava = addBlock(0, 32, 0, 30);
    ASSERT_EQ(fb, lava);
    const int growItem = awake(0, 0, NpcType::GrowItem);

    NPCHit(growItem, 6, lava);
    EXPECT_EQ(NPC[growItem].Killed, 6);
    EXPECT_FALSE(NPC[growItem].Flags.DeathByBlockKills2);

    // a killing block of the second kind marks the death
    BlockKills2[30] = true;
    const int walker = awake(100, 0, 1);
    NPCHit(walker, 6, lava);
    EXPECT_EQ(NPC[walker].Killed, 6);
    EXPECT_TRUE(NPC[walker].Flags.DeathByBlockKills2);
    // The table is global and is put back, or block type 30 would count as a killing block in
    // later tests.
    BlockKills2[30] = false;

    // a lava kill recorded by a hit whose party is no block reads no block
    const int other = awake(200, 0, 5);
    NPCHitBy(other, 6, HitParty_t::npc(fb));
    EXPECT_EQ(NPC[other].Killed, 6);
    EXPECT_FALSE(NPC[other].Flags.DeathByBlockKills2);
}

TEST_F(NPCHitTest, AHeldFireShellThrownBackIsSparedForItsHolder)
{
    const int target = awake(100, 0, 1); // index 1: the struck NPC
    const int shell = awake(0, 0, 195);
    NPC[shell].CarrierPlayer = 1;
    NPC[shell].Direction = 1;
    // A hold is recorded at both ends, in the NPC's CarrierPlayer and the player's HoldingNPC. The
    // hit has to clear the two together.
    Player[1].HoldingNPC = shell;
    numPlayers = 1;

    NPCHit(shell, 5, target);

    const NPC_t& n = NPC[shell];
    EXPECT_EQ(n.Killed, 0);
    EXPECT_EQ(n.SparedPlayer, 1); // the holder, not the struck NPC's index
    EXPECT_EQ(n.CarrierPlayer, 0);
    EXPECT_EQ(Player[1].HoldingNPC, 0);
    EXPECT_DOUBLE_EQ(n.Location.SpeedX, double(-7.1f));
    EXPECT_TRUE(n.Projectile);
}

TEST_F(NPCHitTest, AHeldVegetableLeavesTheHand)
{
    const int target = awake(100, 0, 1);
    const int veg = awake(0, 0, 92, -1);
    NPC[veg].CarrierPlayer = 1;
    Player[1].HoldingNPC = veg;

    NPCHit(veg, 5, target);

    EXPECT_EQ(Player[1].HoldingNPC, 0);
    EXPECT_EQ(NPC[veg].CarrierPlayer, 0);
    EXPECT_EQ(NPC[veg].SparedPlayer, 1);
    EXPECT_EQ(NPC[veg].SpareTimer, 1000);
    // The vegetable faces left, and being thrown back sends it right at 3. Its spare time of 1000
    // is far longer than the 30 of a kicked shell.
    EXPECT_EQ(NPC[veg].Location.SpeedX, 3);
}

TEST_F(NPCHitTest, TheDefaultPartyFollowsTheHitType)
{
    const struct
    {
        int hitType;
        HitPartyKind kind;
    } table[] = {
        {1, HitPartyKind::Player},  {2, HitPartyKind::Block},  {3, HitPartyKind::NPC},
        {4, HitPartyKind::NPC},     {5, HitPartyKind::NPC},    {6, HitPartyKind::Block},
        {7, HitPartyKind::Player},  {8, HitPartyKind::Player}, {9, HitPartyKind::None},
        {10, HitPartyKind::Player}, {0, HitPartyKind::None},   {11, HitPartyKind::None},
    };
    // The index 7 plays no part: the kind follows from the hit type alone, and numbers outside 1
    // to 10 give no party.
    for (const auto& row : table)
        EXPECT_EQ(defaultHitParty(row.hitType, 7).kind, row.kind) << row.hitType;

    // out-of-range indexes give no record rather than a stray one
    NPCHitCtx_t c;
    c.by = HitParty_t::npc(maxNPCs + 1);
    EXPECT_EQ(c.striker(), nullptr);
    c.by = HitParty_t::player(-1);
    EXPECT_EQ(c.player(), nullptr);
    c.by = HitParty_t::block(7);
    EXPECT_EQ(c.player(), nullptr);
    EXPECT_EQ(c.striker(), nullptr);
    // With no striker the type reads as 0, so a rule can compare types without first testing for a
    // null record.
    EXPECT_EQ(c.strikerType(), 0);
    EXPECT_NE(c.block(), nullptr);
}

} // namespace

namespace
{

TEST_F(NPCHitTest, AFlyingThrowBlockAgainstAFireballAndAShell)
{
    const int block = awake(0, 0, 45);
    // Special 1 means in flight, the same value the stomp on the resting block sets further down.
    NPC[block].Special = 1;
    const int fb = striker(13, 4);
    NPCHit(block, 3, fb);
    EXPECT_EQ(NPC[block].Killed, 0); // survives ...
    EXPECT_EQ(NPC[fb].Killed, 3);    // ... and destroys the fireball

    const int shell = striker(5, -7);
    NPC[shell].Projectile = true;
    NPCHit(block, 3, shell);
    EXPECT_EQ(NPC[block].Killed, 3);
    EXPECT_EQ(NPC[shell].Killed, 3);

    // a resting one is kicked away by a stomp
    const int rest = awake(600, 0, 45);
    Player[1].Direction = -1;
    NPCHit(rest, 1, 1);
    EXPECT_EQ(NPC[rest].Special, 1);
    EXPECT_DOUBLE_EQ(NPC[rest].Location.SpeedX, double(-7.1f));
    EXPECT_EQ(NPC[rest].SparedPlayer, 1);
}

TEST_F(NPCHitTest, ACarriedEnemyIsPushedAwayFromItsStriker)
{
    const int A = awake(0, 0, 158);
    const int slow = striker(1, 0.5);
    NPC[slow].Direction = -1;
    NPCHit(A, 3, slow);
    EXPECT_EQ(NPC[A].Killed, 0);
    // The striker faces left and the push goes right, although the striker stands to the right of
    // the target. The direction of the push therefore does not come from their positions.
    EXPECT_EQ(NPC[A].Location.SpeedX, 3);
    EXPECT_EQ(NPC[A].NoHitTimer, 30);
    EXPECT_EQ(NPC[A].Location.SpeedY, -5);
    EXPECT_TRUE(NPC[A].Projectile);
    // the no-hit time turns the next hit away
    NPCHit(A, 3, slow);
    EXPECT_EQ(NPC[A].Location.SpeedX, 3);
}

TEST_F(NPCHitTest, VegetablesBounceOffThrownNPCsButNotTheirOwnKind)
{
    const int veg = awake(0, 0, 92);
    const int same = striker(92, 3);
    NPCHit(veg, 4, same);
    EXPECT_EQ(NPC[veg].Location.SpeedY, 0);

    const int shell = striker(5, 3);
    NPCHit(veg, 4, shell);
    EXPECT_EQ(NPC[veg].Location.SpeedY, -4);
    // The sign is dropped because the side to which it bounces is left open; only the speed of 2
    // is fixed.
    EXPECT_EQ(std::abs(NPC[veg].Location.SpeedX), 2);
    EXPECT_EQ(NPC[veg].Killed, 0);
}

TEST_F(NPCHitTest, AStompedTallWalkerKeepsItsBottom)
{
    const int A = awake(0, 0, 162);
    NPC[A].Location.Height = 60;
    NPCHit(A, 1, 1);
    EXPECT_EQ(NPC[A].Type, 163);
    EXPECT_EQ(NPC[A].Killed, 0);
    // The new type may have another height, so it is the bottom at 60 that must stay put, not the
    // top.
    EXPECT_DOUBLE_EQ(NPC[A].Location.Y + NPC[A].Location.Height, 60);
}

} // namespace

namespace
{

// Through the whole frame pass: contacts send the hits, the kill pass removes.
class NPCHitPass : public NPCHitTest
{
protected:
    static int walking(double x, int type, int direction)
    {
        // At 31.99 an NPC 32 high has its bottom at 63.99, a hundredth above floor blocks placed
        // at 64, so it starts just over them instead of inside.
        const int n = awake(x, 31.99, type, direction);
        NPCQueues::update(n);
        return n;
    }

    static void frames(int count)
    {
        for (int f = 0; f < count; ++f)
        {
            // Refilling TimeLeft before each pass keeps NPCs from expiring during the run. The
            // bound is read anew each frame, since kills lower numNPCs.
            for (int i = 1; i <= numNPCs; ++i)
                NPC[i].TimeLeft = 100;
            UpdateNPCs();
        }
    }
};

TEST_F(NPCHitPass, AKickedShellClearsARowOfWalkersWithClimbingScores)
{
    for (int i = 0; i < 40; ++i)
        addBlock(-200 + 32.0 * i, 64);
    const int shell = walking(0, 5, 1);
    NPC[shell].Projectile = true;
    NPC[shell].Location.SpeedX = double(Physics.ShellSpeed);
    for (int i = 0; i < 3; ++i)
        walking(200 + 100 * i, 1, -1);

    // The last walker starts at 400. At roughly 7.1 pixels a frame, 80 frames carry the shell
    // about 568, past the whole row, while the floor reaches to 1080.
    frames(80);

    // The dead must be gone from the array, not merely marked. The shell was created first, so it
    // is the one left in slot 1.
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 5);
    EXPECT_NE(NPC[1].Location.SpeedX, 0);
    EXPECT_EQ(Score, 100 + 200 + 400);
}

} // namespace
