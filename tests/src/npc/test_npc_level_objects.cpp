// Level objects: the goal tape, vine heads, the barrier, the bubble, the
// walker that starts on request, the random bonus and the charge.
#include "special2_fixture.h"

#include <cmath>

#include "globals/npc_types.h"

namespace
{

// Drives npcSpecialLevelObject a call at a time over single NPCs and checks the speeds, types,
// effects and level state it produces. The tests write the request fields themselves (Special,
// Special3 or Special4, depending on the NPC type) and then call the routine to see the answer.
// The routine only marks an NPC through Killed, so its slot can still be read after the call.
// Table tests call SetUp again for each case, which also resets the player count to 0, so players,
// options and NPCs have to be set up after it.
class LevelObjects : public Special2Test
{
protected:
    static constexpr auto rule = &npcSpecialLevelObject;

    void SetUp() override
    {
        Special2Test::SetUp();
        g_config.multiplayer_pause_controls = false;
        g_ClonedPlayerMode = false;
        numPlayers = 0;
    }

    // A tape spawned at y 100 over a floor block at y 400.
    int tape(double y = 100)
    {
        // The top of this block gives the floor line: 400 + 4 = 404.
        addBlock(400, 400);
        addBlock(400, 600); // lower: not the floor line
        addBlock(800, 300); // beside the tape: ignored
        // The spawn height stays 100 whatever y is. Only the current box moves to y, so a test can
        // start the tape part way along its travel.
        const int n = boss(400, 100, 197);
        NPC[n].Location = testBox(400, y, 48, 16);
        return n;
    }

    // The score step shown by the last score effect, 0 when none.
    static int shownStep()
    {
        // Searches from the newest effect back. Frame counts from 0, so frame 10 is step 11.
        for (int e = numEffects; e >= 1; --e)
            if (Effect[e].Type == 79)
                return Effect[e].Frame + 1;
        return 0;
    }
};

} // namespace

TEST_F(LevelObjects, GoalTapeFindsItsFloorAndMovesBetweenItAndItsSpawnHeight)
{
    const int n = tape(200);
    npcSpecialLevelObject(n);
    EXPECT_DOUBLE_EQ(NPC[n].SpecialY, 404) << "the highest block under it, 4 px down";
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, 2);

    // Special holds the direction of travel: 0 moves down at 2, 1 moves up at 2.
    NPC[n].Special = 1; // the block step turned it
    npcSpecialLevelObject(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, -2);
    NPC[n].Location.Y = 100; // back at its spawn height: turns down from the next frame
    npcSpecialLevelObject(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, -2);
    EXPECT_EQ(NPC[n].Special, 0);
    npcSpecialLevelObject(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, 2);
}

TEST_F(LevelObjects, GoalTapeWithoutFloorKeepsLooking)
{
    const int n = boss(400, 100, 197);
    npcSpecialLevelObject(n);
    // 0 means that no floor line is known yet. The search is repeated on the next call, so a block
    // added later is still found: 500 + 4 = 504.
    EXPECT_DOUBLE_EQ(NPC[n].SpecialY, 0);
    addBlock(400, 500);
    npcSpecialLevelObject(n);
    EXPECT_DOUBLE_EQ(NPC[n].SpecialY, 504);
}

TEST_F(LevelObjects, GoalTapeEndsTheLevelWhenAPlayerPassesUnderIt)
{
    struct Case
    {
        const char* what;
        double px, py; // player top left (24 x 30)
        double tapeY;
        // The last three cases miss a limit by one pixel each: 415 + 24 = 439 is under 440, 481 is
        // over 480, and 389 + 16 = 405 is over 404.
        bool ends;
        // The step grows with the tape's height above the floor line, over a travel of 404 - 100 =
        // 304. At y 100 that is 304 / 304 and step 11, at 252 it is 152 / 304 and step 6, at 404
        // it is 0 and step 1.
        int step; // 0: the tape is not broken
    } cases[] = {
        // passing needs x + 24 >= 400 + 48 - 8, x <= 480 and y + 16 <= 404
        {"breaks it at its spawn height", 420, 90, 100, true, 11},
        {"breaks it half way", 420, 240, 252, true, 6},
        {"breaks it at the floor", 420, 380, 404, true, 1},
        {"passes behind it without touching", 420, 300, 100, true, 0},
        {"at its far edge", 480, 300, 100, true, 0},
        {"still left of it", 415, 300, 100, false, 0},
        {"too far right", 481, 300, 100, false, 0},
        {"below the floor line", 420, 389, 100, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        // placePlayer takes the centre, so half of the 24 x 30 box is added to the top left
        // corner.
        placePlayer(1, c.px + 12, c.py + 15);
        const int n = tape(c.tapeY);
        NPC[n].SpecialY = 404;
        // Set beforehand so that the test can see it being cleared when the level ends, and left
        // alone when it doesn't.
        FreezeNPCs = true;
        npcSpecialLevelObject(n);
        EXPECT_EQ(LevelMacro, c.ends ? 7 : 0);
        EXPECT_EQ(FreezeNPCs, !c.ends);
        // Breaking the tape needs a touch, ending the level doesn't: a player who only passes
        // leaves the tape unkilled, with no score and no sound 37.
        EXPECT_EQ(NPC[n].Killed, c.step ? 9 : 0);
        EXPECT_EQ(shownStep(), c.step);
        EXPECT_EQ(countSound(rec, 37), c.step ? 1 : 0);
        EXPECT_EQ(countSound(rec, 60), c.ends ? 1 : 0);
        int stops = 0;
        for (const SoundCall_t& s : rec.sound.calls)
            stops += s.kind == SoundCall_t::StopMusic;
        EXPECT_EQ(stops, c.ends ? 1 : 0);
    }
}

TEST_F(LevelObjects, GoalTapeWithNoTravelAwardsAFiniteStep)
{
    const int n = tape(100);
    // The player's box from 80 to 110 overlaps the tape at 100, and 80 + 16 = 96 is above the
    // line. The height share would be 0 / 0 here, and the top step is expected in its place.
    NPC[n].SpecialY = 100;             // the floor line at its spawn height: no travel
    placePlayer(1, 420 + 12, 80 + 15); // touching it, passing by the line
    npcSpecialLevelObject(n);
    EXPECT_EQ(LevelMacro, 7);
    EXPECT_EQ(shownStep(), 11);
}

TEST_F(LevelObjects, GoalTapeCountsTheFirstPlayerAndGathersTheOthers)
{
    struct Case
    {
        const char* what;
        bool pauseControls;
        bool firstDead;
        int leader;
    } cases[] = {
        {"both pass: the first leads", false, false, 1},
        {"a dead first player counts without the option", false, true, 1},
        {"with the option a dead player is skipped", true, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        g_config.multiplayer_pause_controls = c.pauseControls;
        placePlayer(1, 440, 300);
        placePlayer(2, 450, 320);
        placePlayer(3, 3000, 100); // far away: gathered too
        // A different height shows whether players are lined up by their feet or by their tops,
        // and the speed shows that gathering stops them.
        Player[3].Location.Height = 50;
        Player[3].Location.SpeedX = 5;
        Player[1].Dead = c.firstDead;
        const int n = tape();
        NPC[n].SpecialY = 404;
        npcSpecialLevelObject(n);
        EXPECT_EQ(LevelMacro, 7);
        const Location_t& lead = Player[c.leader].Location;
        for (int k = 1; k <= 3; ++k)
        {
            SCOPED_TRACE(k);
            if (k == c.leader)
            {
                EXPECT_EQ(Player[k].Effect, 0);
                continue;
            }
            const Player_t& p = Player[k];
            EXPECT_EQ(p.Effect, 8);
            // Effect2 carries the leader's number negated: -1 for player 1, -2 for player 2.
            EXPECT_DOUBLE_EQ(p.Effect2, -c.leader);
            // With player 1 leading, the feet are at 315, so the 50 px tall player 3 ends with its
            // top at 265.
            EXPECT_DOUBLE_EQ(p.Location.Y + p.Location.Height, lead.Y + lead.Height);
            EXPECT_DOUBLE_EQ(p.Location.X + p.Location.Width / 2, lead.X + lead.Width / 2);
            EXPECT_DOUBLE_EQ(p.Location.SpeedX, 0);
        }
        EXPECT_EQ(countSound(rec, 60), 1) << "the level end is started once";
    }
}

TEST_F(LevelObjects, VineHeadClimbsLayingSegmentsAndStopsAtABlock)
{
    struct Case
    {
        int head, segment;
    } cases[] = {{225, 214}, {226, 213}, {227, 224}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.head);
        SetUp();
        const int n = awake(400, 500, c.head);
        NPC[n].Location = testBox(400, 500, 32, 32);
        NPC[n].Layer = 0;
        NPC[n].Shadow = true;
        // 64 frames at 2 px each make the 128 px climb checked below.
        for (int f = 0; f < 64; ++f)
        {
            frame(n, rule, false);
            // The head has moved, so its entry in the tree is brought up to date before the next
            // frame.
            treeNPCUpdate(n);
        }
        EXPECT_DOUBLE_EQ(NPC[n].Location.Y, 500 - 128);
        // one segment per 32 px climbed, on the 32 grid, centred under the head
        const int laid = numNPCs - n;
        // 128 / 32 gives 4 segments. The bounds leave room for up to two more at the ends of the
        // climb.
        EXPECT_GE(laid, 4);
        EXPECT_LE(laid, 6);
        for (int i = n + 1; i <= numNPCs; ++i)
        {
            const NPC_t& s = NPC[i];
            EXPECT_EQ(s.Type, c.segment);
            EXPECT_DOUBLE_EQ(std::fmod(s.Location.Y, 32), 0);
            EXPECT_DOUBLE_EQ(s.Location.Height, 32);
            EXPECT_DOUBLE_EQ(s.Location.X + s.Location.Width / 2, 416);
            // The spawn data has to describe the segment itself, not the head that laid it, for a
            // reset to bring back the right NPC in the right place.
            EXPECT_EQ(s.LoadedType, c.segment);
            EXPECT_DOUBLE_EQ(s.LoadedY, s.Location.Y);
            EXPECT_TRUE(s.Flags2.FixedResetHeight);
            EXPECT_TRUE(s.Shadow);
            EXPECT_TRUE(s.Active);
        }
        // hitting a block above: the last segment even over a vine, then gone
        const int before = numNPCs;
        // Special stands for the block hit, which the test reports by hand without any block in
        // the level.
        NPC[n].Special = 1;
        npcSpecialLevelObject(n);
        EXPECT_EQ(numNPCs, before + 1);
        EXPECT_EQ(NPC[n].Killed, 9);
    }
}

TEST_F(LevelObjects, BarrierGoesOnlyForAHeldKey)
{
    struct Case
    {
        int type;
        int holder;
        bool opens;
    } cases[] = {{31, 1, true}, {31, 0, false}, {30, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 10 + c.holder);
        SetUp();
        const int b = awake(400, 400, 255);
        const int k = awake(410, 410, c.type);
        // Key and barrier stand in the same places in all cases, so only the key's type and its
        // holder decide the result.
        NPC[k].CarrierPlayer = uint8_t(c.holder);
        npcSpecialLevelObject(b);
        // The two go differently: the barrier with kill type 3, the used key with 9.
        EXPECT_EQ(NPC[b].Killed, c.opens ? 3 : 0);
        EXPECT_EQ(NPC[k].Killed, c.opens ? 9 : 0);
        EXPECT_EQ(numEffects > 0, c.opens);
    }
}

TEST_F(LevelObjects, BubbleBobsBetweenItsSpeeds)
{
    const int n = awake(400, 400, 283);
    NPC[n].Special = 9;
    NPC[n].LoadedDirection = -1;
    double lo = 0, hi = 0;
    for (int f = 0; f < 200; ++f)
    {
        npcSpecialLevelObject(n);
        lo = std::min(lo, NPC[n].Location.SpeedY);
        hi = std::max(hi, NPC[n].Location.SpeedY);
        // The sideways speed is 0.75 times the spawn direction and has to hold on each frame,
        // while the vertical speed swings.
        ASSERT_DOUBLE_EQ(NPC[n].Location.SpeedX, -0.75);
    }
    // Exact limits prove two things at once: 200 frames are enough to reach both ends, and neither
    // is overshot.
    EXPECT_DOUBLE_EQ(lo, -1);
    EXPECT_DOUBLE_EQ(hi, 1);
    EXPECT_EQ(NPC[n].Type, 283);
}

TEST_F(LevelObjects, BurstBubbleBecomesWhatItHolds)
{
    struct Case
    {
        const char* what;
        int content;
        int defaultDirection;
        int type; // -1: a random bonus
        bool coin;
        bool thrown;
    } cases[] = {
        {"a grow item, facing its spawn direction", NpcType::GrowItem, 1, NpcType::GrowItem, false, false},
        {"a coin, given a sideways speed", 10, -1, 10, true, false},
        {"type 134 comes out thrown", 134, 1, 134, false, true},
        {"no spawn direction: a random one", NpcType::GrowItem, 0, NpcType::GrowItem, false, false},
        {"a random bonus", 287, 1, -1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        const int n = awake(400, 400, 283);
        NPC[n].Location = testBox(400, 400, 32, 32);
        NPC[n].Special = c.content;
        NPC[n].LoadedDirection = int8_t(c.defaultDirection);
        // Special3 is the request to burst. It and TurnAround are set here so that the checks
        // below can see them cleared on the new NPC.
        NPC[n].Special3 = 1;
        NPC[n].Flags.TurnAround = true;
        npcSpecialLevelObject(n);
        const NPC_t& b = NPC[n];
        if (c.type < 0)
        {
            EXPECT_TRUE(b.Type == 9 || b.Type == 14 || b.Type == 34 || b.Type == 169 || b.Type == 170 ||
                        b.Type == 264);
            EXPECT_EQ(b.LoadedSpecial, b.Type) << "a reset bubble holds the same bonus";
        }
        else
            EXPECT_EQ(b.Type, c.type);
        // The new type brings its own size, but the centre stays at 400 + 32 / 2 = 416. Keeping
        // the top left corner instead would shift contents of another size.
        EXPECT_DOUBLE_EQ(b.Location.Width, NPCTraits[b.Type].Width);
        EXPECT_DOUBLE_EQ(b.Location.X + b.Location.Width / 2, 416);
        EXPECT_DOUBLE_EQ(b.Location.Y + b.Location.Height / 2, 416);
        EXPECT_EQ(b.Special3, 0);
        EXPECT_FALSE(b.Flags.TurnAround);
        EXPECT_EQ(b.Projectile, c.thrown);
        if (c.defaultDirection != 0)
            EXPECT_EQ(b.Direction, c.defaultDirection);
        else
            EXPECT_TRUE(b.Direction == 1 || b.Direction == -1);
        if (c.coin)
        {
            EXPECT_EQ(b.Special, 1);
            EXPECT_GE(b.Location.SpeedX, -0.5);
            EXPECT_LT(b.Location.SpeedX, 0.5);
        }
        else
            EXPECT_DOUBLE_EQ(b.Location.SpeedX, 0);
        EXPECT_EQ(countSound(rec, 91), 1);
        // The bubble changes type in its own slot, so nothing is killed and the index n stays
        // good.
        EXPECT_EQ(b.Killed, 0);
    }
}

TEST_F(LevelObjects, BurstBubbleHoldingNoValidTypeJustPops)
{
    // Two values below the range of types and two above it. A type is used as an index into
    // NPCTraits, so none of these may end up in Type.
    for (int content : {0, -5, maxNPCTypes + 1, 100000})
    {
        SCOPED_TRACE(content);
        SetUp();
        const int n = awake(400, 400, 283);
        NPC[n].Special = content;
        NPC[n].Special3 = 1;
        npcSpecialLevelObject(n);
        EXPECT_EQ(NPC[n].Type, 283);
        EXPECT_EQ(NPC[n].Killed, 9);
        EXPECT_EQ(countSound(rec, 91), 1);
        EXPECT_GE(numEffects, 1);
    }
}

TEST_F(LevelObjects, WalkerStartsTowardTheNearestPlayer)
{
    struct Case
    {
        double px;
        bool timed; // the player's TimeToLive runs: skipped
        // In the last case the only player is to the left but skipped, so the walker keeps the
        // direction 1 it was created with.
        int direction;
    } cases[] = {{100, false, -1}, {900, false, 1}, {100, true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.px + c.timed);
        SetUp();
        placePlayer(1, c.px, 400);
        Player[1].TimeToLive = c.timed ? 5 : 0;
        const int n = awake(500, 400, 286, 1);
        npcSpecialLevelObject(n);
        EXPECT_EQ(NPC[n].Type, 286) << "waits for its start request";
        NPC[n].Special = 1;
        npcSpecialLevelObject(n);
        EXPECT_EQ(NPC[n].Type, 285);
        EXPECT_EQ(NPC[n].Special, 0);
        EXPECT_EQ(NPC[n].Direction, c.direction);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, c.direction);
    }
}

TEST_F(LevelObjects, PlaceholderBecomesARandomBonus)
{
    const int n = awake(400, 400, 287);
    const long draws = random_ncalls();
    npcSpecialLevelObject(n);
    // One draw picks the bonus. A second one would shift the results of all later draws from the
    // same seed.
    EXPECT_EQ(random_ncalls() - draws, 1);
    const int t = NPC[n].Type;
    EXPECT_TRUE(t == 9 || t == 14 || t == 34 || t == 169 || t == 170 || t == 264) << t;
}

TEST_F(LevelObjects, ChargeExplodesOnceSetOff)
{
    struct Case
    {
        int spared, owner;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {250, 0}}; // 250 names no player
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.spared * 1000 + c.owner);
        SetUp();
        placePlayer(1, -3000, -3000);
        const int n = awake(400, 400, 291);
        npcSpecialLevelObject(n);
        EXPECT_EQ(NPC[n].Killed, 0) << "waits until set off";
        EXPECT_EQ(numEffects, 0);
        // Special4 sets the charge off; the call before this one showed that it does nothing at 0.
        NPC[n].Special4 = 1;
        NPC[n].SparedPlayer = uint8_t(c.spared);
        NPC[n].OwnerPlayer = uint8_t(c.owner);
        npcSpecialLevelObject(n);
        EXPECT_EQ(NPC[n].Killed, 9);
        int debris = 0;
        for (int e = 1; e <= numEffects; ++e)
        {
            if (Effect[e].Type != 80)
                continue;
            ++debris;
            EXPECT_GE(Effect[e].Location.SpeedX, -3);
            EXPECT_LT(Effect[e].Location.SpeedX, 3);
            EXPECT_GE(Effect[e].Frame, 0);
            EXPECT_LE(Effect[e].Frame, 2);
        }
        EXPECT_EQ(debris, 5);
        // Exactly five effects are of type 80, so a larger total means at least one of another
        // type.
        EXPECT_GT(numEffects, 5) << "the explosion's own effect too";
    }
}
