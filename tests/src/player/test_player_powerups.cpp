// Power-up actions: the projectile each state throws and its start, the
// throw pacing, the tail counter, bombs and beams, the pound and the statue.

#include "player_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "npc/npc_queues.h"
#include "player/player.h"
#include "player/player_update.h"
#include "support/scoped_option.h"

#include <vector>

namespace
{
class PlayerPowerUps : public PlayerWorld
{
protected:
    void TearDown() override
    {
        FlameThrower = false;
        ShadowMode = false;
        PlayerWorld::TearDown();
    }

    // Player 1 standing still with Run freshly pressed.
    Player_t& thrower(int character, int state)
    {
        // Run held with RunReleased set is a fresh press. PowerUps does not clear RunReleased, so
        // a test that wants the button held must set it to false itself.
        Player_t& p = addPlayer(character, state, 100, 0);
        p.Controls.Run = true;
        p.RunReleased = true;
        return p;
    }
};
} // namespace

TEST_F(PlayerPowerUps, TheBallEachCharacterAndStateThrows)
{
    // Factors on a base speed of 5: 0.85 for character 2 in state 3 (4.25), 0.9 with Up (4.5), 0.8
    // in state 7 (4), and 0.9 * 0.8 in the last row (3.6). In state 3 the frame goes up by 4 per
    // character: 0, 4, 8, 12.
    struct Case
    {
        int character, state;
        bool up;
        int type, frame, lock, sound;
        double speedX, speedY;
    };
    const std::vector<Case> cases = {
        {1, 3, false, 13, 0, 30, 18, 5, 20},
        {2, 3, false, 13, 4, 35, 18, 5 * 0.85, 20},
        {3, 3, false, 13, 8, 40, 18, 5, 20},
        {4, 3, false, 13, 12, 25, 18, 5, 20},
        {1, 3, true, 13, 0, 30, 18, 5 * 0.9, -6},
        {1, 7, false, 265, 0, 30, 94, 5 * 0.8, 5},
        {2, 7, true, 265, 0, 35, 94, 5 * 0.9 * 0.8, -8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "character " << c.character << " state " << c.state << " up " << c.up);
        SetUp();
        Player_t& p = thrower(c.character, c.state);
        p.Controls.Up = c.up;
        PowerUps(1);
        ASSERT_EQ(numNPCs, 1);
        const NPC_t& b = NPC[1];
        EXPECT_EQ(b.Type, c.type);
        EXPECT_EQ(b.Frame, c.frame);
        EXPECT_TRUE(b.Active && b.Projectile);
        EXPECT_EQ(b.SparedPlayer, 1);
        EXPECT_EQ(b.TypeParam, c.character);
        EXPECT_DOUBLE_EQ(b.Location.SpeedX, c.speedX);
        EXPECT_DOUBLE_EQ(b.Location.SpeedY, c.speedY);
        EXPECT_DOUBLE_EQ(b.Location.X, 100 + Physics.GrabOffsetX[c.character][c.state] + 4);
        EXPECT_EQ(p.FrameCount, 110);
        EXPECT_EQ(p.ThrowCooldown, c.lock - 1); // counted down in the same step
        EXPECT_EQ(rec.sound.played(), std::vector<int>{c.sound});
    }
}

TEST_F(PlayerPowerUps, ABallLeftFacingCarriesThePlayersAndTheFloorsSpeed)
{
    Player_t& p = thrower(1, 3);
    p.Direction = -1;
    // The ball takes each speed divided by 3.5: -3.5 gives -1 and the floor's 7 gives 2, so it
    // leaves at -5 - 1 + 2 = -4.
    p.Location.SpeedX = -3.5;
    NPC[1] = NPC_t();
    numNPCs = 1;
    NPC[1].Location.SpeedX = 7;
    p.StandingOnNPC = 1;
    PowerUps(1);
    ASSERT_EQ(numNPCs, 2);
    EXPECT_DOUBLE_EQ(NPC[2].Location.SpeedX, -5 - 1 + 2);
    EXPECT_DOUBLE_EQ(NPC[2].Location.X, 100 - Physics.GrabOffsetX[1][3] + 4);
}

TEST_F(PlayerPowerUps, HoldingRunThrowsOnceUnlessTheFlameCheatIsOn)
{
    Player_t& p = thrower(1, 3);
    PowerUps(1);
    p.RunReleased = false;
    // 100 frames outlast the 30 of the lock, so it is the held button that stops a second ball.
    for (int f = 0; f < 100; f++)
        PowerUps(1);
    EXPECT_EQ(numNPCs, 1);

    SetUp();
    FlameThrower = true;
    Player_t& q = thrower(1, 3);
    q.RunReleased = false;
    std::vector<int> frames;
    // The throw in frame 1 leaves 25 of the lock; frames 2 to 6 take it to 0, and frame 7 can
    // throw again.
    for (int f = 1; f <= 20; f++)
    {
        const int before = numNPCs;
        PowerUps(1);
        if (numNPCs > before)
            frames.push_back(f);
    }
    // 30 frames of lock drop by 5 a frame: a ball every sixth frame, each 1.5 times as fast.
    EXPECT_EQ(frames, (std::vector<int>{1, 7, 13, 19}));
    EXPECT_DOUBLE_EQ(NPC[1].Location.SpeedX, 7.5);
}

TEST_F(PlayerPowerUps, ASpinJumpThrowsOnEachTurnWithoutRun)
{
    Player_t& p = addPlayer(1, 7, 100, 0);
    p.SpinJump = true;
    // A ball leaves when Direction differs from SpinThrowDir, and the throw then copies Direction
    // into it, so one turn gives one ball.
    p.SpinThrowDir = 1;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 0); // still facing the last throw's way
    p.Direction = -1;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 1);
    EXPECT_EQ(p.SpinThrowDir, -1);
    EXPECT_EQ(p.FrameCount, 0); // no throw pose while spinning
    // With the lock out of the way, the unchanged direction alone must stop the next call.
    p.ThrowCooldown = 0;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 1);
    p.Direction = 1;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 2);
}

TEST_F(PlayerPowerUps, NoThrowWhileBusyOrWhenTheArrayIsNearlyFull)
{
    Player_t& p = thrower(1, 3);
    p.Ducking = true;
    PowerUps(1);
    p.Ducking = false;
    p.HoldingNPC = 3;
    PowerUps(1);
    p.HoldingNPC = 0;
    p.Mount = 2;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 0);

    p.Mount = 0;
    // 4900 is the ceiling: at 4900 the throw is refused and costs no lock, at 4899 it fills the
    // last place.
    numNPCs = 4900;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 4900);
    EXPECT_EQ(p.ThrowCooldown, 0);
    numNPCs = 4899;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 4900);
}

TEST_F(PlayerPowerUps, TheHeavyProjectileOfEachCharacter)
{
    struct Case
    {
        int character;
        bool up;
        int type, lock, sound;
        double speedX, speedY, dy;
    };
    const std::vector<Case> cases = {
        {1, false, 171, 25, 18, 4, -5, 0},   {5, true, 171, 25, 18, 2, -8, -24},
        {3, false, 291, 45, 75, 4, -4, 0},   {3, true, 291, 45, 75, 3, -7, -24},
        {4, false, 292, 0, 75, 10, -5, -12}, {4, true, 292, 0, 75, 12, -8, -24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " up " << c.up);
        SetUp();
        Player_t& p = thrower(c.character, 6);
        p.Controls.Up = c.up;
        // Called directly, not through PowerUps, so no countdown follows and the lock has its full
        // value, 25 and not 24.
        PlayerThrowHeavy(1);
        ASSERT_EQ(numNPCs, 1);
        const NPC_t& h = NPC[1];
        EXPECT_EQ(h.Type, c.type);
        EXPECT_EQ(p.ThrowCooldown, c.lock);
        EXPECT_EQ(rec.sound.played(), std::vector<int>{c.sound});
        EXPECT_DOUBLE_EQ(h.Location.SpeedX, c.speedX);
        EXPECT_DOUBLE_EQ(h.Location.SpeedY, c.speedY);
        EXPECT_DOUBLE_EQ(h.Location.Y, p.Location.Y + Physics.GrabOffsetY[c.character][6] + c.dy);
        // This one is centred on the player instead of using the grab offset in X, and the direct
        // call leaves no lock.
        if (c.character == 4)
        {
            EXPECT_DOUBLE_EQ(h.Location.X + h.Location.Width / 2, p.Location.X + p.Location.Width / 2);
            EXPECT_EQ(h.Special5, 1);
        }
    }
}

TEST_F(PlayerPowerUps, Character4HasOneHeavyProjectileInPlay)
{
    Player_t& p = thrower(4, 6);
    PowerUps(1);
    ASSERT_EQ(numNPCs, 1);
    // The queues are refreshed before the lookup, so that it can find the new NPC.
    NPCQueues::update(1);
    EXPECT_TRUE(PlayerChar4HeavyOut(1));
    p.ThrowCooldown = 0;
    PowerUps(1); // a fresh press while the first is out
    EXPECT_EQ(numNPCs, 1);

    // Run kept held: the check does not apply.
    p.RunReleased = false;
    FlameThrower = true;
    PowerUps(1);
    EXPECT_EQ(numNPCs, 2);
    EXPECT_EQ(p.ThrowCooldown, 35);
    NPCQueues::clear();
}

TEST_F(PlayerPowerUps, Character3CatchesItsOwnThrowWithAltRun)
{
    Player_t& p = thrower(3, 3);
    p.Controls.AltRun = true;
    PowerUps(1);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(p.HoldingNPC, 1);
    EXPECT_EQ(NPC[1].CarrierPlayer, 1);
    // Holding its own fire ball keeps the lock from counting down.
    EXPECT_EQ(p.ThrowCooldown, 40);
    // The first table has this lock at 39 after a throw without AltRun; here it stays at 40 while
    // the ball is held, on this second call too.
    PowerUps(1);
    EXPECT_EQ(p.ThrowCooldown, 40);
}

TEST_F(PlayerPowerUps, TheTailCounterAndItsBlockFrames)
{
    Player_t& p = thrower(1, 4);
    PowerUps(1);
    EXPECT_EQ(p.SwipeTimer, 2); // started at 1, then advanced
    EXPECT_EQ(rec.sound.played(), std::vector<int>{33});
    p.RunReleased = false;
    // The starting call is frame 1 and left the timer at 2. Rising by 1 a call, it reads 24 after
    // call 23 and 0 after call 24. The bound of 40 ends the loop if the swipe does not.
    int frames = 1;
    while (p.SwipeTimer != 0 && frames < 40)
    {
        PowerUps(1);
        frames++;
    }
    EXPECT_EQ(frames, 24);

    // A fresh press may restart a swipe only past its twelfth frame.
    p.SwipeTimer = 11;
    p.RunReleased = true;
    // At 11 the press is ignored and the timer moves on to 12; from 12 the same press restarts it
    // at 1, which the same call advances to 2.
    PowerUps(1);
    EXPECT_EQ(p.SwipeTimer, 12);
    PowerUps(1);
    EXPECT_EQ(p.SwipeTimer, 2);

    p.Fairy = true;
    p.ThrowCooldown = 9;
    PowerUps(1);
    EXPECT_EQ(p.SwipeTimer, 0);
    EXPECT_EQ(p.ThrowCooldown, 0);
}

TEST_F(PlayerPowerUps, BombsAreSetDownOrThrown)
{
    Player_t& p = addPlayer(5, 2, 100, 0);
    p.Bombs = 2;
    p.Ducking = true;
    PlayerThrowBomb(1);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(p.Bombs, 1);
    EXPECT_EQ(NPC[1].Type, 134);
    EXPECT_DOUBLE_EQ(NPC[1].Location.Y + NPC[1].Location.Height, 0);
    EXPECT_DOUBLE_EQ(NPC[1].Location.SpeedX, 0);
    EXPECT_FALSE(NPC[1].Projectile);
    EXPECT_EQ(NPC[1].TimeLeft, Physics.NPCActiveFrames);

    p.Ducking = false;
    p.Direction = -1;
    PlayerThrowBomb(1);
    ASSERT_EQ(numNPCs, 2);
    EXPECT_DOUBLE_EQ(NPC[2].Location.SpeedX, -5);
    EXPECT_DOUBLE_EQ(NPC[2].Location.SpeedY, -6);
    EXPECT_TRUE(NPC[2].Projectile);
    EXPECT_EQ(p.Char5Counter, -10);
    EXPECT_EQ(rec.sound.played(), (std::vector<int>{23, 75}));

    // A full array keeps the bomb.
    numNPCs = 4900;
    // Both bombs are used, so the count is 0 here and must not go below it. The later call has a
    // bomb but no room, and keeps it.
    PlayerThrowBomb(1);
    EXPECT_EQ(p.Bombs, 0);
    p.Bombs = 1;
    PlayerThrowBomb(1);
    EXPECT_EQ(p.Bombs, 1);
    EXPECT_EQ(numNPCs, 4900);
}

TEST_F(PlayerPowerUps, TheBeamOfEachState)
{
    // States 2 and 7 add a third of the player's speed, 3 / 3 = 1, to a base of 5; the state 6 row
    // expects 9.
    struct Case
    {
        int state, type, cooldown, sound;
        double speedX, dy;
    };
    const std::vector<Case> cases = {
        {2, 13, 40, 103, 5 + 1, 5},
        {6, 266, 25, 90, 9, 12},
        {7, 265, 40, 102, 5 + 1, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        SetUp();
        Player_t& p = addPlayer(5, c.state, 100, 0);
        p.Location.SpeedX = 3;
        PlayerShootChar5Beam(1);
        ASSERT_EQ(numNPCs, 1);
        EXPECT_EQ(NPC[1].Type, c.type);
        EXPECT_EQ(p.BeamCooldown, c.cooldown);
        EXPECT_EQ(rec.sound.played(), std::vector<int>{c.sound});
        EXPECT_DOUBLE_EQ(NPC[1].Location.SpeedX, c.speedX);
        EXPECT_DOUBLE_EQ(NPC[1].Location.X, 100 + p.Location.Width / 2 + 32);
        EXPECT_DOUBLE_EQ(NPC[1].Location.Y, p.Location.Y + c.dy);
        // Type 13 keeps the four frames per character seen in the first table: 4 * (5 - 1) = 16.
        EXPECT_EQ(NPC[1].Frame, c.type == 13 ? 16 : 0);
    }
}

TEST_F(PlayerPowerUps, ThePoundStartsOnAFreshPressAndEndsInABounce)
{
    // With this option AltRun is the pound button, which is why the press of Down fails below.
    const TestSupport::ScopedOption saved(g_config.pound_by_alt_run, true);
    Player_t& p = addPlayer(1, 2, 100, -200);
    p.Mount = 3;
    p.MountType = 6;
    p.Location.SpeedY = -6;
    p.JumpForce = 10;
    // Rising at -6 in the air arms CanPound; starting a pound spends it, so another needs it armed
    // again.
    PlayerPoundLogic(1);
    EXPECT_TRUE(p.PoundFlags.CanPound);

    // Down does not pound when AltRun is the button.
    p.Controls.Down = true;
    p.PoundFlags.DuckReleased = true;
    PlayerPoundLogic(1);
    EXPECT_FALSE(p.PoundFlags.GroundPound);

    p.Controls.AltRun = true;
    p.PoundFlags.AltRunReleased = true;
    p.Controls.Left = true;
    p.Location.SpeedX = 2;
    // The -6 is cut to 0 and 1 is added. Left is cleared and Jump forced on in Controls, so code
    // that runs afterwards sees those and not what the player holds.
    PlayerPoundLogic(1);
    EXPECT_TRUE(p.PoundFlags.GroundPound);
    EXPECT_FALSE(p.PoundFlags.CanPound);
    EXPECT_DOUBLE_EQ(p.Location.SpeedY, 1); // upward speed stopped, then falling
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 1.9);
    EXPECT_FALSE(p.Controls.Left);
    EXPECT_TRUE(p.Controls.Jump);

    // The mount creature ends the pound on landing; the next frame bounces.
    p.PoundFlags.GroundPound = false;
    p.Location.SpeedY = 3;
    // Clearing GroundPound by hand plays the landing. This call turns the fall of 3 into a rise of
    // 4 and leaves GroundPound2 false, so the bounce comes once.
    PlayerPoundLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedY, -4);
    EXPECT_FALSE(p.PoundFlags.GroundPound2);
}

TEST_F(PlayerPowerUps, TheStatueSlowsWhenPressedDownAndTimesOut)
{
    Player_t& p = addPlayer(1, 5, 100, 0);
    p.Controls.AltRun = true;
    p.StatueCooldown = 1;
    // The cooldown of 1 swallows the first call; the second starts the change, Effect 500.
    Ostrel(1);
    EXPECT_EQ(p.Effect, 0);
    Ostrel(1);
    EXPECT_EQ(p.Effect, 500);

    // Ostrel starts the change but does not finish it, so the test clears Effect and sets Statue
    // by hand.
    p.Effect = 0;
    p.Statue = true;
    p.Controls.Down = true;
    p.Location.SpeedX = 1;
    Ostrel(1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 0.8);
    Ostrel(1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 0.64);
    Ostrel(1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 0.512);
    // 0.512 * 0.8 is 0.4096, under 0.5, so the speed is set to 0 rather than shrinking on.
    Ostrel(1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 0); // within 0.5 of standing
    EXPECT_DOUBLE_EQ(p.Location.SpeedY, 1);
    EXPECT_EQ(p.Effect, 0);

    // Letting go of AltRun ends it once the cooldown is spent.
    p.Controls.AltRun = false;
    Ostrel(1);
    EXPECT_EQ(p.Effect, 500);

    // Kept held, it lasts 240 frames and then rests 60.
    p.Effect = 0;
    p.Controls.AltRun = true;
    p.StatueTime = 0;
    int ended = 0;
    // StatueTime was zeroed, so the statue ends in call 240; the bound of 300 keeps a failure from
    // looping on.
    for (int f = 1; f <= 300 && !ended; f++)
    {
        Ostrel(1);
        if (p.Effect == 500)
            ended = f;
    }
    EXPECT_EQ(ended, 240);
    EXPECT_EQ(p.StatueCooldown, 60);
    EXPECT_GT(p.ImmuneTimer, 0);
}
