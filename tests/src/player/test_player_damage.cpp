// Damage by character, state and mount; death and the respawn clock; the
// effect states' lengths and end states; crushing.

#include "player_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "player/player.h"
#include "player/player_flow.h"
#include "player/player_update.h"

namespace
{

// Follows a player from a hit to its consequences. PlayerHurt either takes something away, often
// through an Effect that PlayerEffects then plays frame by frame, or starts the TimeToLive clock,
// which the update functions advance until the player is Dead; EveryonesDead then settles lives
// and where the game goes next. Squeezing enters the same path through PlayerPinchedDeathCheck.
// RecordingFlow counts the calls made to the level flow, and the PlayerDamage fixture installs a
// fresh one in every SetUp, which many tests call again between scenarios.
struct RecordingFlow : PlayerFlowBackend_t
{
    int deaths = 0, allDead = 0, anyDeath = 0, saves = 0, clears = 0, fades = 0;
    // Stays false in these tests, so openLevel reports failure. The restart scenario in
    // EveryonesDeadCostsALifeOrTheGame relies on that to reach the map.
    bool reloadWorks = false;
    int reloads = 0;
    void markDeath(bool) override { ++deaths; }
    void medalsOnAllDead() override { ++allDead; }
    void medalsOnAnyDeath() override { ++anyDeath; }
    void saveGame() override { ++saves; }
    void clearLevel() override { ++clears; }
    void levelFade(int, int, int) override { ++fades; }
    bool openLevel(const std::string&) override
    {
        ++reloads;
        return reloadWorks;
    }
};

class PlayerDamage : public PlayerWorld
{
protected:
    RecordingFlow flow;

    void SetUp() override
    {
        PlayerWorld::SetUp();
        flow = RecordingFlow();
        setPlayerFlowBackend(&flow);
    }
    void TearDown() override
    {
        // The backend points at this fixture's own member, so it is detached before that member
        // goes away.
        setPlayerFlowBackend(nullptr);
        PlayerWorld::TearDown();
    }

    // Runs player A's effect state until it ends; returns the frames it took.
    int effectFrames(int A, int limit = 200)
    {
        // Frames count from 1, and the call that brings Effect to 0 is included. A result of -1
        // means the effect was still running after the limit, which some tests expect.
        for (int f = 1; f <= limit; f++)
        {
            PlayerEffects(A);
            if (Player[A].Effect == 0)
                return f;
        }
        return -1;
    }
};

// One row of the hurt table: the player before the hit, then what must hold directly after
// PlayerHurt, before any effect frame has run.
struct HurtCase
{
    const char* what;
    int character, state, mount, hearts;
    bool fairy;
    // after the hit
    int effect, resultState, resultMount, resultHearts;
    // When set, the clock must read 1 and resultState is not compared.
    bool dies;
    // Compared with the first sound only, so a row says nothing about sounds that follow it.
    int sound;
};

} // namespace

TEST_F(PlayerDamage, HurtByCharacterStateAndMount)
{
    // A state that is lost through an effect is still the old one here. Big character 1 keeps
    // state 2 with effect 2 running, and character 3 keeps fire with effect 227;
    // EffectLengthsAndEndStates shows both changing 50 frames later. Where the effect is 0, as for
    // character 4 losing the leaf, the state has already dropped, there from 4 to 2.
    const HurtCase cases[] = {
        {"small 1 dies", 1, 1, 0, 0, false, 0, 1, 0, 0, true, 8},
        {"big 1 shrinks", 1, 2, 0, 0, false, 2, 2, 0, 0, false, 5},
        {"fire 2 on the boot loses the boot", 2, 3, 1, 0, false, 0, 3, 0, 0, false, 35},
        {"1 on the mount creature loses it", 1, 2, 3, 0, false, 0, 2, 0, 0, false, 49},
        {"3 with three hearts keeps fire through effect 227", 3, 3, 0, 3, false, 227, 3, 0, 2, false, 5},
        {"4 with three hearts loses the leaf", 4, 4, 0, 3, false, 0, 2, 0, 2, false, 76},
        {"3 with two hearts shrinks", 3, 2, 0, 2, false, 2, 2, 0, 1, false, 5},
        {"4 with one heart dies", 4, 1, 0, 1, false, 0, 1, 0, 0, true, 8},
        {"5 with two hearts is knocked back small", 5, 2, 0, 2, false, 0, 1, 0, 1, false, 78},
        {"5 with one heart and power shrinks", 5, 2, 0, 1, false, 2, 2, 0, 0, false, 5},
        {"a fairy only loses the fairy form", 1, 2, 0, 0, true, 8, 2, 0, 0, false, 87},
    };
    for (const HurtCase& c : cases)
    {
        SetUp();
        Player_t& p = addPlayer(c.character, c.state);
        p.Mount = c.mount;
        p.MountType = 1;
        p.Hearts = c.hearts;
        p.Fairy = c.fairy;
        // Starts above zero so that the check below can see the hit clear it, in the rows that die
        // as well.
        p.RunCharge = 20;
        // Mount and fairy form were set after addPlayer had sized the player, so the hitbox is
        // brought in line before the hit.
        SizeCheck(p);
        PlayerHurt(1);
        EXPECT_EQ(p.Effect, c.effect) << c.what;
        EXPECT_EQ(p.Mount, c.resultMount) << c.what;
        EXPECT_EQ(p.Hearts, c.resultHearts) << c.what;
        EXPECT_EQ(p.TimeToLive, c.dies ? 1 : 0) << c.what;
        if (!c.dies)
        {
            EXPECT_EQ(p.State, c.resultState) << c.what;
        }
        EXPECT_EQ(p.RunCharge, 0) << c.what;
        ASSERT_FALSE(rec.sound.played().empty()) << c.what;
        EXPECT_EQ(rec.sound.played().front(), c.sound) << c.what;
    }
}

TEST_F(PlayerDamage, MountsLeaveTheirMarkAndImmunity)
{
    Player_t& p = addPlayer(1, 2);
    p.Mount = 3;
    p.MountType = 4;
    // A height of 60 at Y -60 puts the feet at 0. The creature left behind has its top 33 above
    // them, and the player shrinks back to its unmounted height of 54.
    p.Location.Height = 60;
    p.Location.Y = -60;
    PlayerHurt(1);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 100);
    EXPECT_EQ(NPC[1].Location.Y, -33);
    // Holds the number of the player who lost the mount, here player 1.
    EXPECT_EQ(NPC[1].SparedPlayer, 1);
    EXPECT_EQ(p.ImmuneTimer, 100);
    EXPECT_EQ(p.DismountTimer, 100);
    EXPECT_EQ(p.Location.Height, 54);
    EXPECT_EQ(rec.host.rumbles.size(), 1u);

    // Immune, in statue form, in an effect or dying: nothing at all changes.
    for (int which = 0; which < 4; which++)
    {
        // Each pass starts clean and turns on just one of the four conditions, so each has to
        // block the hit by itself.
        SetUp();
        Player_t& q = addPlayer(1, 2);
        q.RunCharge = 10;
        if (which == 0)
            q.ImmuneTimer = 5;
        else if (which == 1)
            q.Statue = true;
        else if (which == 2)
            q.Effect = 8;
        else
            q.TimeToLive = 3;
        const Player_t before = q;
        PlayerHurt(1);
        EXPECT_EQ(q.State, before.State) << which;
        EXPECT_EQ(q.Effect, before.Effect) << which;
        // An effective hit sets RunCharge to 0, so the kept 10 shows that PlayerHurt changed
        // nothing even there.
        EXPECT_EQ(q.RunCharge, 10) << which;
        EXPECT_TRUE(rec.sound.played().empty()) << which;
    }
}

TEST_F(PlayerDamage, DyingOnTheVehicleLeavesItBehind)
{
    Player_t& p = addPlayer(1, 2);
    p.Mount = 2;
    // The fractions are there to show that the vehicle left behind gets whole numbers: X 100.5
    // becomes 100 and width 127.9 becomes 128.
    p.Location = newLoc(100.5, 50.5, 127.9, 128);
    PlayerDead(1);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 56);
    EXPECT_EQ(NPC[1].Location.X, 100);
    EXPECT_EQ(NPC[1].Location.Width, 128);
    EXPECT_EQ(p.Mount, 0);
    EXPECT_EQ(p.TimeToLive, 1);
    EXPECT_EQ(Effect[numEffects].Type, 3);
    EXPECT_EQ(flow.allDead, 1);
    EXPECT_EQ(rec.sound.count(SoundCall_t::StopMusic), 1);
}

TEST_F(PlayerDamage, OnePlayerDeathClockFromHitToOut)
{
    g_config.enable_inter_level_fade_effect = true;
    Player_t& p = addPlayer(1, 1);
    PlayerHurt(1);
    ASSERT_EQ(p.TimeToLive, 1);
    // The hit leaves the clock at 1 and each UpdatePlayer adds one, so after frame f it reads f +
    // 1. Each threshold is checked on the frame before and on the frame itself, and being out at
    // frame 199 means a clock of 200.
    int outAt = 0;
    for (int f = 1; f <= 250 && !outAt; f++)
    {
        UpdatePlayer();
        if (f == 48)
        {
            EXPECT_EQ(flow.deaths, 0);
        }
        if (f == 49)
        {
            EXPECT_EQ(flow.deaths, 1); // counted when the clock reaches 50
        }
        if (f == 177)
        {
            EXPECT_EQ(flow.fades, 0);
        }
        if (f == 178)
        {
            EXPECT_EQ(flow.fades, 1); // the last-player fade at 179
        }
        if (p.Dead)
            outAt = f;
    }
    EXPECT_EQ(outAt, 199);
    // The clock returns to 0 in the same frame that sets Dead, so a player who is out is told by
    // Dead and not by TimeToLive.
    EXPECT_EQ(p.TimeToLive, 0);
    EXPECT_EQ(rec.sound.count(SoundCall_t::FadeOutMusic), 1);
    // With the newer placement the player stays where it died.
    EXPECT_NE(p.Location.Y, 0);
}

TEST_F(PlayerDamage, EveryonesDeadCostsALifeOrTheGame)
{
    g_config.modern_lives_system = false;
    g_config.enable_inter_level_fade_effect = false;
    g_config.unlimited_framerate = false;
    Lives = 2;
    RestartLevel = false;
    EveryonesDead();
    EXPECT_EQ(Lives, 1);
    EXPECT_TRUE(LevelSelect);
    EXPECT_EQ(rec.host.waits, std::vector<int>{500});
    EXPECT_EQ(flow.clears, 1);
    EXPECT_EQ(rec.host.eventPumps, 1);

    // No life left: game over, saved, back to the menu.
    SetUp();
    g_config.modern_lives_system = false;
    g_config.enable_inter_level_fade_effect = false;
    // Zero lives is the case that ends the game. Lives then go back to 3 and the 40 coins are
    // lost, whereas the 2 lives above simply became 1.
    Lives = 0;
    Coins = 40;
    EveryonesDead();
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(Coins, 0);
    EXPECT_EQ(flow.saves, 1);
    EXPECT_TRUE(GameMenu);
    // Put back by hand so that the next scenario, and any later test, does not start out in the
    // menu.
    GameMenu = false;

    // Restarting a level that no longer loads goes back to the map.
    SetUp();
    g_config.modern_lives_system = false;
    g_config.enable_inter_level_fade_effect = false;
    Lives = 5;
    RestartLevel = true;
    EveryonesDead();
    // One attempt is made to open the level; because it fails, LevelSelect must be set as it is
    // after an ordinary lost life.
    EXPECT_EQ(flow.reloads, 1);
    EXPECT_TRUE(LevelSelect);
    RestartLevel = false;
    LevelSelect = false;
}

TEST_F(PlayerDamage, TwoPlayersOnSplitScreensFlyToThePartner)
{
    // Describes one screen of type 1 that lists both players and has two viewports, which is what
    // lets the dead player travel to its partner.
    ScreenInfo_t s;
    s.index = 0;
    s.Type = 1;
    s.playerCount = 2;
    s.players[0] = 1;
    s.players[1] = 2;
    s.viewportCount = 2;
    rec.scene.screens = {s};

    Player_t& a = addPlayer(1, 1, 0, 0);
    Player_t& b = addPlayer(1, 1, 300, 0);
    PlayerDead(1);
    // It waits for the clock, then flies 10 a frame.
    for (int f = 1; f < 199; f++)
        UpdatePlayerTimeToLive(1);
    EXPECT_EQ(a.Location.X, 0);
    UpdatePlayerTimeToLive(1);
    EXPECT_NEAR(a.Location.X, 10, 1e-4);
    // Starts at 1 because the first step was already taken above. After 30 steps the 300 units are
    // covered, and call 31 finds less than 10 left and sets Dead. The limit of 100 only keeps a
    // failure from looping forever.
    int frames = 1;
    while (!a.Dead && frames < 100)
    {
        UpdatePlayerTimeToLive(1);
        frames++;
    }
    EXPECT_EQ(frames, 31); // 300 apart: it arrives when less than 10 is left
    // The value -2 marks a dead player that is attached to a living partner; UpdatePlayerDead then
    // copies the partner's position, and the mark goes back to 0 once that partner is dead too.
    EXPECT_EQ(a.Effect2, -2);
    // Then it follows the partner.
    b.Location.X = 700;
    UpdatePlayerDead(1);
    EXPECT_EQ(a.Location.X, 700);

    // The partner dies too: back into the clock at 200, waiting for someone.
    b.Dead = true;
    UpdatePlayerDead(1);
    EXPECT_EQ(a.Effect2, 0);
    EXPECT_TRUE(a.Dead);
}

TEST_F(PlayerDamage, EffectLengthsAndEndStates)
{
    struct Case
    {
        const char* what;
        int character, state, effect;
        int frames, endState;
    };
    // Growing takes 55 frames from small but 50 when already big, and the statue toggle ends in
    // the state it began in, so the last column is not always a change.
    const Case cases[] = {
        {"growing from small", 1, 1, 1, 55, 2},
        {"growing while big", 1, 2, 1, 50, 2},
        {"shrinking", 2, 2, 2, 50, 1},
        {"gaining fire", 1, 1, 4, 50, 3},
        {"character 5 gaining ice", 5, 1, 41, 50, 7},
        {"the leaf", 1, 1, 5, 14, 4},
        {"the statue suit", 2, 2, 11, 14, 5},
        {"the hammer suit", 4, 3, 12, 14, 6},
        {"losing fire", 3, 3, 227, 50, 2},
        {"losing ice", 4, 7, 228, 50, 2},
        {"statue toggle", 1, 5, 500, 5, 5},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = addPlayer(c.character, c.state);
        p.Effect = c.effect;
        // Taken before the effect starts, because a new state can bring a new hitbox height. Y has
        // to move by the difference so that the feet stay on the ground.
        const double feet = p.Location.Y + p.Location.Height;
        EXPECT_EQ(effectFrames(1), c.frames) << c.what;
        EXPECT_EQ(p.State, c.endState) << c.what;
        // Effect2 serves as a countdown in one effect and as a target height in another, so a
        // leftover value would disturb the next effect.
        EXPECT_EQ(p.Effect2, 0) << c.what;
        EXPECT_DOUBLE_EQ(p.Location.Y + p.Location.Height, feet) << c.what;
        EXPECT_EQ(p.Location.Height, Physics.HitboxHeight[c.character][c.endState]) << c.what;
    }

    // The statue toggle turns the player to stone and back.
    SetUp();
    Player_t& s = addPlayer(1, 5);
    // The same effect number works in both directions and depends on Statue: turning to stone
    // leaves a cooldown of 15, turning back one of 60.
    s.Effect = 500;
    effectFrames(1);
    EXPECT_TRUE(s.Statue);
    EXPECT_EQ(s.StatueCooldown, 15);
    s.Effect = 500;
    effectFrames(1);
    EXPECT_FALSE(s.Statue);
    EXPECT_EQ(s.StatueCooldown, 60);
}

TEST_F(PlayerDamage, WaitingEffects)
{
    Player_t& p = addPlayer(1, 2);
    p.Effect = 8;
    // With a positive start Effect2 is the number of frames left, so 10 gives exactly 10 frames.
    p.Effect2 = 10;
    EXPECT_EQ(effectFrames(1), 10);

    // Started at 0 it counts to -1 and sits on player 1 from then on.
    SetUp();
    Player_t& one = addPlayer(1, 2, 500, -100);
    Player_t& q = addPlayer(1, 2);
    q.Effect = 8;
    PlayerEffects(2);
    EXPECT_EQ(q.Effect2, -1);
    PlayerEffects(2);
    EXPECT_EQ(q.Location.X, one.Location.X);
    EXPECT_EQ(q.Effect, 8);

    // Dropped in: falls 2.2 a frame to its target, then waits until free.
    SetUp();
    addPlayer(1, 2, 0, 0);
    Player_t& d = addPlayer(1, 2, 0, -100);
    d.Effect = 6;
    // The feet at -100 put the top at -154, so the target is -144. Four frames cover 8.8 and leave
    // the player short of it, hence the -1; the fifth would make 11, so it lands there and the
    // effect ends.
    d.Effect2 = d.Location.Y + 10;
    EXPECT_EQ(effectFrames(2, 4), -1);
    PlayerEffects(2);
    EXPECT_EQ(d.Effect, 0);
    EXPECT_EQ(d.Location.SpeedY, 0.01);
    d.Effect = 6;
    // This is player 1's own top, so the two overlap on arrival. The 90 units take about 41
    // frames, and the rest of the 100 are spent waiting.
    d.Effect2 = -54; // on top of player 1: never free
    EXPECT_EQ(effectFrames(2, 100), -1);
}

TEST_F(PlayerDamage, CrushNeedsAMovingPress)
{
    g_config.fix_player_crush_death = false;
    Player_t& p = addPlayer(1, 2);
    // Presses from the left and from the right at once, with nothing moving, must leave the player
    // unhurt.
    p.Pinched.Side2 = 2;
    p.Pinched.Side4 = 2;
    PlayerPinchedDeathCheck(1);
    EXPECT_EQ(p.Effect, 0);
    EXPECT_EQ(p.State, 2);

    p.Pinched.Moving = 2;
    PlayerPinchedDeathCheck(1);
    EXPECT_EQ(p.TimeToLive, 1); // small now, so the hurt kills
    // The grace period is set along with the hurt; PlayerPinchedTimerUpdate below is what counts
    // it down.
    EXPECT_EQ(p.Pinched.GraceTimer, 15);

    // The counters age by one a frame; the grace only outside effects.
    SetUp();
    Player_t& q = addPlayer(1, 2);
    // A mark of 2 becomes 1 after one update, so a press is still remembered in the following
    // frame, while a mark of 1 is gone at once.
    q.Pinched.Side1 = 2;
    q.Pinched.Moving = 1;
    q.Pinched.Moving13 = 1;
    q.Pinched.GraceTimer = 3;
    PlayerPinchedTimerUpdate(1);
    EXPECT_EQ(q.Pinched.Side1, 1);
    EXPECT_EQ(q.Pinched.Moving, 0);
    EXPECT_EQ(q.Pinched.Moving13, 0);
    EXPECT_EQ(q.Pinched.GraceTimer, 2);
    // With an effect running, the second update must leave the grace at 2, so the time spent in an
    // effect does not use it up.
    q.Effect = 1;
    PlayerPinchedTimerUpdate(1);
    EXPECT_EQ(q.Pinched.GraceTimer, 2);
}
