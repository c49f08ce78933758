// Pulling an item up, carrying it, and the ways of letting go.

#include "player_world.h"

#include "globals/physics.h"
#include "globals/rand.h"
#include "player/player.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

namespace
{
// Calls PlayerGrabCode directly on player 1 and checks both ends of a hold: HoldingNPC on the
// player and CarrierPlayer on the NPC. A pull starts from standing on a grabbable NPC with Down
// and a new press of Run, and counts GrabTime over several calls. The carrying and throwing tests
// skip that and begin with the item already in hand: with Run held a call positions the item, and
// with Run up it lets go in a way the other buttons decide.
constexpr int kItem = 7; // a plain NPC type the tests make grabbable from above
constexpr int kShell = 5;

class PlayerGrab : public PlayerWorld
{
protected:
    NPCTraits_t saved[5];
    const int types[5] = {kItem, kShell, 147, 139, 91};

    void SetUp() override
    {
        PlayerWorld::SetUp();
        for (int i = 0; i < 5; i++)
            saved[i] = NPCTraits[types[i]];
        // Blanking the entries first makes the tests depend on the few flags and sizes set below,
        // not on whatever the tables held.
        for (int i = 0; i < 5; i++)
            NPCTraits[types[i]] = NPCTraits_t();
        NPCTraits[kItem].GrabTop = true;
        NPCTraits[91].GrabTop = true;
        NPCTraits[kShell].setTypeFlag(NPCTraits_t::FLAG_SHELL, true);
        NPCTraits[139].Width = 24;
        NPCTraits[139].Height = 24;
    }
    void TearDown() override
    {
        for (int i = 0; i < 5; i++)
            NPCTraits[types[i]] = saved[i];
        PlayerWorld::TearDown();
    }

    // Slots are counted from 1, so the first NPC in a fresh world is NPC[1], which the tests below
    // use directly. The returned index is what goes into HoldingNPC and StandingOnNPC.
    int addNPC(int type, double x, double y, double w = 32, double h = 32)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = type;
        NPC[n].Active = true;
        NPC[n].Location = newLoc(x, y, w, h);
        return n;
    }

    // Links the player's side alone and leaves the NPC's CarrierPlayer as addNPC made it. Run is
    // held so that the next PlayerGrabCode call carries the item; a test that wants a throw
    // releases it first.
    Player_t& holding(int character, int state, int type)
    {
        Player_t& p = addPlayer(character, state, 100, 0);
        const int n = addNPC(type, 0, 0);
        p.HoldingNPC = n;
        p.Controls.Run = true;
        return p;
    }
};
} // namespace

TEST_F(PlayerGrab, PullUpTakesItsFramesAndANewPress)
{
    // Pairs of a character and its counting frames: character 1 takes 12, so the item is in hand
    // on call 13.
    for (const auto& c : {std::pair<int, int>{1, 12}, {3, 16}, {4, 8}})
    {
        SetUp();
        const int n = addNPC(kItem, 0, 0);
        Player_t& p = addPlayer(c.first, 2, 0, 0);
        p.StandingOnNPC = n;
        p.Controls.Run = true;
        p.Controls.Down = true;
        p.RunReleased = true;
        int frames = 0;
        // The limit of 40 makes a pull that never completes fail the checks below instead of
        // hanging the test.
        while (p.HoldingNPC == 0 && frames < 40)
        {
            PlayerGrabCode(1, false);
            // Only the first call sees a new press; from then on Run counts as held, and the pull
            // must still go on.
            p.RunReleased = false;
            frames++;
        }
        // The counting frames, then the one that completes the pull.
        EXPECT_EQ(frames, c.second + 1) << c.first;
        EXPECT_EQ(p.HoldingNPC, n);
        EXPECT_EQ(NPC[n].CarrierPlayer, 1);
        EXPECT_EQ(p.GrabTime, 0);
    }

    // Run held from before: no pull starts.
    SetUp();
    const int n = addNPC(kItem, 0, 0);
    Player_t& p = addPlayer(4, 2, 0, 0);
    p.StandingOnNPC = n;
    p.Controls.Run = true;
    p.Controls.Down = true;
    p.RunReleased = false;
    PlayerGrabCode(1, false);
    EXPECT_EQ(p.GrabTime, 0);
}

TEST_F(PlayerGrab, ABuriedVegetableKeepsItsCentre)
{
    const int n = addNPC(91, 0, 0, 32, 32);
    NPC[n].Special = 147;
    Player_t& p = addPlayer(4, 2, 0, 0);
    p.StandingOnNPC = n;
    p.Controls.Run = true;
    p.Controls.Down = true;
    // 8 is character 4's full count in the test above, so this single call completes the pull.
    p.GrabTime = 8;
    PlayerGrabCode(1, false);
    ASSERT_EQ(p.HoldingNPC, n);
    // The resulting type is not fixed, so the test accepts a set of them: 92, or 139 to 146.
    const int t = NPC[n].Type;
    EXPECT_TRUE(t == 92 || (t >= 139 && t <= 146)) << t;
    // It does not come back when the NPC is reset.
    EXPECT_EQ(NPC[n].LoadedType, 0);
}

TEST_F(PlayerGrab, CarriedInFrontOrOverTheHead)
{
    Player_t& p = holding(1, 2, kItem);
    PlayerGrabCode(1, false);
    const NPC_t& n = NPC[1];
    EXPECT_EQ(n.Location.X, 100 + 18);
    EXPECT_EQ(n.Location.Y, -54 + 16 + 32 - 32);
    p.Direction = -1;
    PlayerGrabCode(1, false);
    // Facing left mirrors the carry within the player's width of 24: the item's right edge is at
    // 106, which is 18 in from the player's right edge at 124, and its left edge is at 74.
    EXPECT_EQ(n.Location.X, 100 + 24 - 18 - 32);

    // Characters 3 and 4 carry above the head.
    SetUp();
    Player_t& q = holding(4, 2, kItem);
    PlayerGrabCode(1, false);
    EXPECT_TRUE(NPC[1].Flags2.HeldOverHead);
    // The item is centred on the player: centre 112 less half the item's width gives 96. Its
    // bottom edge sits 10 below the top of the player.
    EXPECT_EQ(NPC[1].Location.X, 100 + 12 - 16);
    EXPECT_EQ(NPC[1].Location.Y, q.Location.Y - 32 + 10);
}

TEST_F(PlayerGrab, ThrowsByButtons)
{
    struct Case
    {
        const char* what;
        int character, type;
        bool up, down, right;
        double speedX, speedY;
    };
    // Without Up the item flies the way the player faces, so the forward rows need no direction
    // button. With Up, Right decides between straight up, speed 0, and forward. The 7.1f is
    // widened from float because a plain 7.1 is a different double and would fail the comparison.
    const Case cases[] = {
        {"shell straight up", 1, kShell, true, false, false, 0, -11},
        {"shell up and forward", 1, kShell, true, false, true, static_cast<double>(7.1f), -7},
        {"item up and forward", 1, kItem, true, false, true, 3, -8},
        {"item up, character 3", 3, kItem, true, false, false, 0, -9},
        {"item forward", 2, kItem, false, false, false, 5, -6},
        {"item forward on the ground, character 3", 3, kItem, false, false, false, 5, 0},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = holding(c.character, 2, c.type);
        p.Controls.Run = false;
        p.Controls.Up = c.up;
        p.Controls.Down = c.down;
        p.Controls.Right = c.right;
        PlayerGrabCode(1, false);
        EXPECT_EQ(p.HoldingNPC, 0) << c.what;
        EXPECT_EQ(NPC[1].CarrierPlayer, 0) << c.what;
        EXPECT_DOUBLE_EQ(NPC[1].Location.SpeedX, c.speedX) << c.what;
        EXPECT_DOUBLE_EQ(NPC[1].Location.SpeedY, c.speedY) << c.what;
        EXPECT_EQ(NPC[1].StateCode, 5) << c.what;
    }

    // Down puts it beside the player.
    SetUp();
    Player_t& p = holding(1, 2, kItem);
    p.Controls.Run = false;
    p.Controls.Down = true;
    PlayerGrabCode(1, false);
    // The player's right edge is at 124, so the item is set down 0.1 clear of it.
    EXPECT_DOUBLE_EQ(NPC[1].Location.X, 100 + 24 + 0.1);
    EXPECT_FALSE(NPC[1].Projectile);
}

TEST_F(PlayerGrab, SurfingStartsOnlyAboveThree)
{
    NPCTraits[195].setTypeFlag(NPCTraits_t::FLAG_SHELL, true);
    // The limit itself is excluded: at exactly 3 the shell is put down beside the player like any
    // item, and at 3.5 the player rides it.
    for (const double speed : {3.0, 3.5})
    {
        SetUp();
        NPCTraits[195].setTypeFlag(NPCTraits_t::FLAG_SHELL, true);
        Player_t& p = holding(1, 2, 195);
        p.Controls.Run = false;
        p.Controls.Down = true;
        p.Location.SpeedX = speed;
        PlayerGrabCode(1, false);
        EXPECT_EQ(p.RidingShell, speed > 3) << speed;
        if (speed > 3)
        {
            EXPECT_EQ(p.StandingOnNPC, 1);
            EXPECT_EQ(p.Location.SpeedY, 10);
            EXPECT_EQ(NPC[1].Location.SpeedX, static_cast<double>(7.1f));
        }
        else
            EXPECT_DOUBLE_EQ(NPC[1].Location.X, 100 + 24 + 0.1);
    }
    NPCTraits[195].setTypeFlag(NPCTraits_t::FLAG_SHELL, false);
}

TEST_F(PlayerGrab, ForcedHoldKeepsItWithoutRun)
{
    Player_t& p = holding(1, 2, kItem);
    p.Controls.Run = false;
    // Run is up, which would throw the item in the tests above; the running timer has to override
    // that.
    p.ForcedHoldTimer = 5;
    PlayerGrabCode(1, false);
    EXPECT_EQ(p.HoldingNPC, 1);
    EXPECT_EQ(NPC[1].TimeLeft, Physics.NPCActiveFrames);
    // An index beyond the live NPCs is dropped.
    p.HoldingNPC = 9;
    PlayerGrabCode(1, false);
    EXPECT_EQ(p.HoldingNPC, 0);
}
