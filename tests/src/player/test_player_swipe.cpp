// Tail and sword swipes: their hit boxes, blocks, NPCs and the stab bounce.

#include "player_world.h"

#include "globals/physics.h"
#include "globals/type_tables.h"
#include "npc/npc_queues.h"
#include "player/player.h"

namespace
{
class PlayerSwipe : public PlayerWorld
{
protected:
    int addActiveNPC(int type, double x, double y)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = type;
        NPC[n].Active = true;
        NPC[n].Location = newLoc(x, y, 32, 32);
        NPCQueues::Active.insert(n);
        return n;
    }
};
} // namespace

TEST_F(PlayerSwipe, BattleTailPushesAndSwordHurts)
{
    BattleMode = true;
    // The tail box of a big player facing right at x 0: x 24..42, 26..14 above the feet.
    addPlayer(1, 4, 0, 0);
    Player_t& other = addPlayer(1, 2, 30, 0);
    TailSwipe(1, false, false, 0);
    EXPECT_EQ(other.Location.SpeedX, 6);
    EXPECT_EQ(other.Location.SpeedY, -5);
    EXPECT_EQ(other.Effect, 0);
    // Facing left the box is on the other side: nobody there.
    Player[1].Direction = -1;
    other.Location.SpeedX = 0;
    TailSwipe(1, false, false, 0);
    EXPECT_EQ(other.Location.SpeedX, 0);

    SetUp();
    BattleMode = true;
    addPlayer(5, 2, 0, 0);
    Player_t& victim = addPlayer(1, 2, 30, 0);
    TailSwipe(1, false, true, 0);
    EXPECT_EQ(victim.Effect, 2);
    BattleMode = false;
}

TEST_F(PlayerSwipe, NPCsStruckWaitBeforeTheNextStrike)
{
    const int n = addActiveNPC(1, 20, -40);
    Player_t& p = addPlayer(1, 4, 0, 0);
    TailSwipe(1, false, false, 0);
    EXPECT_EQ(NPC[n].KickDelay, 8);
    NPC[n].Type = 2;
    TailSwipe(1, false, false, 0);
    EXPECT_EQ(NPC[n].Type, 2); // skipped while the delay runs
    (void)p;

    // A coin is left alone by the tail, struck by the sword.
    SetUp();
    NPCQueues::clear();
    const bool coin = NPCTraits[10].IsCoin();
    NPCTraits[10].setTypeFlag(NPCTraits_t::FLAG_COIN, true);
    const int c = addActiveNPC(10, 20, -40);
    addPlayer(5, 2, 0, 0);
    TailSwipe(1, false, false, 0);
    EXPECT_EQ(NPC[c].KickDelay, 0);
    TailSwipe(1, false, true, 0);
    EXPECT_EQ(NPC[c].KickDelay, 8);
    NPCTraits[10].setTypeFlag(NPCTraits_t::FLAG_COIN, coin);
}

TEST_F(PlayerSwipe, DownwardStabBouncesOffHurtingBlocks)
{
    const int saved = BlockHurts[600];
    BlockHurts[600] = true;
    addBlock(600, -20, 0, 64, 32);
    Player_t& p = addPlayer(5, 2, 0, 0);
    p.Location.SpeedY = 3;
    p.Controls.Jump = true;
    TailSwipe(1, true, true, 2);
    EXPECT_EQ(p.Location.SpeedY, static_cast<double>(Physics.JumpSpeed));
    EXPECT_EQ(p.JumpForce, 10);
    EXPECT_EQ(p.Effect, 0); // not hurt
    EXPECT_EQ(rec.sound.played().back(), 24);
    BlockHurts[600] = saved;

    // Falling fast the stab reaches 12 below the feet.
    SetUp();
    addBlock(600, -20, 11, 64, 32);
    BlockHurts[600] = true;
    Player_t& q = addPlayer(5, 2, 0, 0);
    q.Location.SpeedY = 10;
    TailSwipe(1, true, true, 2);
    EXPECT_EQ(q.Location.SpeedY, static_cast<double>(Physics.JumpSpeed));
    BlockHurts[600] = saved;
}
