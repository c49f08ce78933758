// Character 5: the stab counter, curling, fairy entry, no boots.

#include "player_world.h"

#include "globals/physics.h"
#include "player/player.h"
#include "player/player_update.h"

namespace
{
class PlayerChar5 : public PlayerWorld
{
};
} // namespace

TEST_F(PlayerChar5, AStandingStabStartsAfterItsRest)
{
    Player_t& p = addPlayer(5, 2);
    p.Location.SpeedY = Physics.Gravity; // standing on flat ground
    p.Controls.Run = true;
    p.RunReleased = true;
    PlayerChar5StabLogic(1);
    EXPECT_EQ(p.Char5Counter, -1);
    EXPECT_EQ(p.ThrowCooldown, 20);
    int started = 0;
    for (int f = 1; f <= 10 && !started; f++)
    {
        PlayerChar5Logic(1);
        if (!rec.sound.played().empty() && rec.sound.played().back() == 77)
            started = f;
    }
    EXPECT_EQ(started, 6); // -1 counts to -7, which turns into the first stab frame
    EXPECT_EQ(p.Char5Counter, 2);

    // Walking during the rest cancels the pending stab.
    p.Char5Counter = -3;
    p.ThrowCooldown = 0;
    p.Location.SpeedX = 1;
    PlayerChar5Logic(1);
    EXPECT_EQ(p.Char5Counter, 0);
}

TEST_F(PlayerChar5, CurlsWhileRisingAndStandsWhenFalling)
{
    Player_t& p = addPlayer(5, 2, 0, -300);
    p.Location.SpeedY = -3;
    PlayerChar5Logic(1);
    EXPECT_TRUE(p.Ducking);
    EXPECT_EQ(p.Location.Height, Physics.DuckHeight[5][2]);
    EXPECT_EQ(p.Location.Y + p.Location.Height, -300);
    p.Location.SpeedY = 3;
    PlayerChar5Logic(1);
    EXPECT_FALSE(p.Ducking);
    EXPECT_EQ(p.HoldingNPC, -1);
}

TEST_F(PlayerChar5, FairyFromAJumpInTheAirInTheFlyingStates)
{
    Player_t& p = addPlayer(5, 4, 0, -300);
    p.Location.SpeedY = 2;
    p.Controls.AltJump = true;
    PlayerChar5Logic(1);
    EXPECT_TRUE(p.Fairy);
    EXPECT_EQ(p.FairyTime, 50);
    EXPECT_EQ(p.Effect, 8);
    EXPECT_EQ(p.Location.Height, 26);

    // Not in the other states.
    SetUp();
    Player_t& q = addPlayer(5, 3, 0, -300);
    q.Location.SpeedY = 2;
    q.Controls.AltJump = true;
    PlayerChar5Logic(1);
    EXPECT_FALSE(q.Fairy);
}

TEST_F(PlayerChar5, ABootHurtsAndIsLost)
{
    Player_t& p = addPlayer(5, 2);
    p.Hearts = 2;
    p.Mount = 1;
    p.MountType = 1;
    PlayerChar5Logic(1);
    EXPECT_EQ(p.Mount, 0);
    EXPECT_EQ(p.Hearts, 2); // the boot took the hit
}
