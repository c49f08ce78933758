// Warps: entry tests, the pipe and door trips frame by frame, keys, stars,
// target level names, instant warps and portals, level exits and the wait.

#include "player_world.h"

#include "config/config.h"
#include "globals/game_strings.h"
#include "globals/string_bank.h"
#include "npc/npc_queues.h"
#include "player/player.h"
#include "player/player_flow.h"
#include "player/player_update.h"
#include "player/player_warp.h"
#include "main/trees/trees.h"
#include "support/scoped_option.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Runs single players or pairs through a small world of warps and checks each phase of the trip
// against exact frame counts, positions, sounds and fades. A test places warps with addWarp,
// stands a player in one with playerAt, calls SuperWarp to try the entry, then steps PlayerEffects
// until the effect state ends. WarpFlow takes the place of the game-flow backend and records load
// failures, level fades and medal resets for the tests to read. Warps, players and level state are
// globals, so a test that plays several scenarios calls SetUp() between them, and references taken
// earlier then point at reset or reused slots.
struct WarpFlow : PlayerFlowBackend_t
{
    std::vector<std::string> failures;
    std::vector<std::string> resolved;
    int fades = 0;
    int medalResets = 0;
    void reportLoadFailure(const std::string& path, bool) override { failures.push_back(path); }
    std::string resolveEpisodeFile(const std::string& name) override
    {
        resolved.push_back(name);
        // An empty result stands for a file that could not be found. The prefix on the others lets
        // a test tell the resolved name from the text written in the warp.
        return name == "missing.lvlx" ? std::string() : "Found-" + name;
    }
    void levelFade(int, int, int) override { ++fades; }
    void medalsResetCheckpoint() override { ++medalResets; }
};

SpeedlessLocation_t box(double x, double y, double w = 32, double h = 32)
{
    SpeedlessLocation_t b;
    b.X = x;
    b.Y = y;
    b.Width = w;
    b.Height = h;
    return b;
}

class Warps : public PlayerWorld
{
protected:
    WarpFlow flow;
    // These option guards are members, so they are built once per test; an explicit SetUp() in the
    // middle of a test does not rebuild them. The tests change the options directly through
    // g_config.
    TestSupport::ScopedOption<decltype(g_config.fix_pound_skip_warp), bool> m_pound{
        g_config.fix_pound_skip_warp};
    TestSupport::ScopedOption<decltype(g_config.fix_visual_bugs), bool> m_visual{g_config.fix_visual_bugs};
    TestSupport::ScopedOption<decltype(g_config.fix_warp_exit_checkpoints), bool> m_checkpoints{
        g_config.fix_warp_exit_checkpoints};

    // Runs before each test and again inside many of them, so whatever a scenario can change has
    // to be put back here by hand and not left to a constructor.
    void SetUp() override
    {
        PlayerWorld::SetUp();
        // Assigning a fresh value empties the records but keeps the object's address, so the
        // pointer registered on the next line is the same one each time.
        flow = WarpFlow();
        setPlayerFlowBackend(&flow);
        // Warp slots count from 1, and only the first four are cleared here. addWarp resets the
        // slot it hands out as well.
        for (int i = 1; i <= 4; i++)
            Warp[i] = Warp_t();
        numWarps = 0;
        numStars = 0;
        GoToLevel.clear();
        StartWarp = ReturnWarp = ReturnWarpSaved = 0;
        EndLevel = QuitToWorldMap = false;
        LevelBeatCode = 0;
        rec.scene.fades.clear();
        rec.scene.faderVisible.clear();
        rec.scene.avoidJumps.clear();
        ClearStringsBank();
        // as each start of a level does
        clearWarpTargetReports();
    }
    void TearDown() override
    {
        // The backend pointer refers to a member of this fixture, so it has to be dropped before
        // the fixture is destroyed or it would dangle.
        setPlayerFlowBackend(nullptr);
        PlayerWorld::TearDown();
    }

    // Fills the next free slot and returns a reference into the global array, so a test can set
    // locks, stars or targets after the call. The first warp after SetUp() gets index 1, which is
    // the number the tests expect in p.Warp.
    Warp_t& addWarp(int style, SpeedlessLocation_t in, int dirIn, SpeedlessLocation_t out, int dirOut)
    {
        Warp_t& w = Warp[++numWarps];
        w = Warp_t();
        w.Effect = style;
        w.Entrance = in;
        w.Exit = out;
        w.Direction = static_cast<uint8_t>(dirIn);
        w.ExitDirection = static_cast<uint8_t>(dirOut);
        return w;
    }

    // A player standing in the entrance as a player pressing into it would.
    Player_t& playerAt(const SpeedlessLocation_t& e, int dir)
    {
        Player_t& p = addPlayer(1, 2, 0, 0);
        // Centres the player on the entrance. The sideways cases below replace X, because there
        // the player has to touch one side of the box.
        p.Location.X = e.X + e.Width / 2 - p.Location.Width / 2;
        switch (dir)
        {
        case 1: // under a ceiling pipe: head at the box's top
            p.Location.Y = e.Y;
            p.Controls.Up = true;
            break;
        // With a 32-unit box at Y 0 the feet are at 32, so a player taller than the box sticks out
        // above it.
        case 3: // on top of a floor pipe: feet on the box's bottom
            p.Location.Y = e.Y + e.Height - p.Location.Height;
            p.Controls.Down = true;
            break;
        case 2: // left edge at the mouth on the box's left side
            p.Location.Y = e.Y + e.Height - p.Location.Height;
            p.Location.X = e.X;
            p.Controls.Left = true;
            break;
        case 4:
            p.Location.Y = e.Y + e.Height - p.Location.Height;
            p.Location.X = e.X + e.Width - p.Location.Width;
            p.Controls.Right = true;
            break;
        }
        // Counts as standing on something. The test for warps that need the ground sets this back
        // to 0 to put the player in the air.
        p.Pinched.Side1 = 2;
        return p;
    }

    // Runs the effect state until it ends; frames spent in each pipe phase.
    struct PipeRun
    {
        // Frames are sorted by the value Effect2 had when the frame began. total also counts the
        // frames that fit none of the four phases, so it can be larger than their sum.
        int enter = 0, pause = 0, exit = 0, scroll = 0, total = 0;
        // Where the player is right after the jump to the exit, before the pause and the walk out.
        Location_t atTeleport;
    };
    PipeRun runPipe(int A)
    {
        PipeRun r;
        Player_t& p = Player[A];
        // The limit turns a trip that never ends into a failed count instead of a test that hangs.
        while (p.Effect == 3 && r.total < 5000)
        {
            // Read before the call because PlayerEffects may move on to the next phase. A frame is
            // then booked to the phase it started in: 0 walks in, 1 teleports, 2 walks out, 100 to
            // 128 pauses and higher values below 2000 scroll.
            const double before = p.Effect2;
            PlayerEffects(A);
            r.total++;
            if (before == 0)
                r.enter++;
            else if (before == 1)
                r.atTeleport = p.Location;
            else if (before == 2)
                r.exit++;
            else if (before >= 100 && before <= 128)
                r.pause++;
            else if (before > 128 && before < 2000)
                r.scroll++;
        }
        return r;
    }
};

TEST_F(Warps, PipeTripsFromEachDirectionTakeTheirFramesAndComeOutAtTheExit)
{
    struct Case
    {
        int dirIn, dirOut;
    };
    // Each direction occurs at least once as an entrance and once as an exit. The last pair turns
    // a corner, from a floor pipe to a sideways exit.
    const Case cases[] = {{3, 1}, {1, 3}, {4, 2}, {2, 4}, {3, 4}};
    for (const Case& c : cases)
    {
        // The loop body needs a clean world each time: addWarp must hand out slot 1 again and the
        // sound list must start empty.
        SetUp();
        const SpeedlessLocation_t E = box(0, 0), O = box(1000, 500);
        addWarp(1, E, c.dirIn, O, c.dirOut);
        Player_t& p = playerAt(E, c.dirIn);
        const double w = p.Location.Width, h = p.Location.Height;
        SuperWarp(1);
        ASSERT_EQ(p.Effect, 3) << c.dirIn;
        ASSERT_EQ(p.Warp, 1);
        EXPECT_EQ(rec.sound.played(), std::vector<int>{17});

        const PipeRun r = runPipe(1);
        const std::string what = std::to_string(c.dirIn) + "->" + std::to_string(c.dirOut);
        // the walk in: one unit per frame vertically, half a unit sideways,
        // until the player is 8 units beyond the entrance's far edge
        const int enterFrames = c.dirIn == 3   ? static_cast<int>(E.Height + 8 - (E.Height - h)) + 1
                                : c.dirIn == 1 ? static_cast<int>(h + 8) + 1
                                               : static_cast<int>((w + 8) * 2) + 1;
        // Both vertical cases come down to h + 8 units and one more frame. From a floor pipe the
        // head starts at E.Height - h and must reach E.Height + 8, so a height of 54 gives 62 + 1
        // = 63 frames. Sideways, a width of 24 gives 32 units at half a unit each, 64 + 1 = 65
        // frames.
        EXPECT_EQ(r.enter, enterFrames) << what;
        EXPECT_EQ(r.pause, 10) << what;
        // The walk out has no extra frame: the player starts exactly its own size plus 8 units
        // away from the final place and stops on reaching it.
        const int exitFrames =
            (c.dirOut == 1 || c.dirOut == 3) ? static_cast<int>(h + 8) : static_cast<int>(2 * (w + 8));
        EXPECT_EQ(r.exit, exitFrames) << what;
        EXPECT_EQ(r.scroll, 0);
        // The two single frames are the teleport itself and a closing frame after the walk out,
        // neither of which runPipe books to a phase.
        EXPECT_EQ(r.total, enterFrames + 1 + 10 + exitFrames + 1) << what;

        EXPECT_EQ(p.Effect, 0);
        EXPECT_EQ(p.WarpCooldown, 20);
        EXPECT_DOUBLE_EQ(p.Location.SpeedX, 0);
        switch (c.dirOut)
        {
        case 1:
            EXPECT_DOUBLE_EQ(p.Location.Y, O.Y) << what;
            EXPECT_DOUBLE_EQ(p.Location.X, O.X + O.Width / 2 - w / 2);
            // At the jump the whole player is above the exit box with 8 units to spare. Walking
            // down h + 8 units then brings the head to the box's top.
            EXPECT_DOUBLE_EQ(r.atTeleport.Y, O.Y - h - 8);
            break;
        case 3:
            EXPECT_DOUBLE_EQ(p.Location.Y + h, O.Y + O.Height) << what;
            // The mirrored case: the head starts 8 units below the box, and rising h + 8 units
            // puts the feet on its bottom edge.
            EXPECT_DOUBLE_EQ(r.atTeleport.Y, O.Y + O.Height + 8);
            break;
        case 2:
            EXPECT_DOUBLE_EQ(p.Location.X, O.X) << what;
            // Exit direction 2 starts left of the box and moves right, so the player faces 1. Exit
            // direction 4 is the reverse and ends facing -1.
            EXPECT_EQ(p.Direction, 1);
            EXPECT_DOUBLE_EQ(r.atTeleport.X, O.X - w - 8);
            break;
        case 4:
            EXPECT_DOUBLE_EQ(p.Location.X + w, O.X + O.Width) << what;
            EXPECT_EQ(p.Direction, -1);
            break;
        }
        // the walk out starts with the pipe sound again
        EXPECT_EQ(rec.sound.played(), (std::vector<int>{17, 17})) << what;
    }
}

TEST_F(Warps, CannonExitShootsForwardButNotBackward)
{
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 500);
    Warp_t& w = addWarp(1, E, 3, O, 2);
    w.cannonExit = true;
    w.cannonExitSpeed = 14.0f;
    // Lets the second half of the test use the same kind of warp from its exit side.
    w.twoWay = true;

    Player_t& p = playerAt(E, 3);
    SuperWarp(1);
    const PipeRun r = runPipe(1);
    // The launch takes the place of the walk out, so a single frame is spent in that phase and the
    // player is already at the exit box with its full speed.
    EXPECT_EQ(r.exit, 1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 14.0);
    EXPECT_EQ(p.Direction, 1);
    EXPECT_EQ(p.MoveFlag, 1);
    EXPECT_DOUBLE_EQ(p.Location.X, O.X);
    // the launch sound and its smoke, no walk-out sound
    EXPECT_EQ(rec.sound.played(), (std::vector<int>{17, 22}));

    // the same warp entered at its exit: a plain pipe with a walk-out
    SetUp();
    Warp_t& w2 = addWarp(1, E, 3, O, 2);
    w2.cannonExit = true;
    w2.twoWay = true;
    // Entering from the far side uses the exit box and the exit direction, so the player stands at
    // O and presses Left.
    Player_t& q = playerAt(O, 2);
    SuperWarp(1);
    ASSERT_EQ(q.Effect, 3);
    // WarpArg 1 marks the reversed trip. The cannon belongs to the exit end only, so coming out at
    // E is an ordinary walk.
    EXPECT_EQ(q.WarpArg, 1);
    const PipeRun back = runPipe(1);
    EXPECT_GT(back.exit, 1);
    EXPECT_DOUBLE_EQ(q.Location.SpeedX, 0);
    EXPECT_DOUBLE_EQ(q.Location.Y + q.Location.Height, E.Y + E.Height);
}

TEST_F(Warps, ScrollTransitionMovesTheCameraPlayerInAStraightLine)
{
    // The offsets 800 and 600 are chosen for their straight-line distance: the square root of
    // 640000 + 360000 is exactly 1000, which gives a whole number of scroll frames.
    const SpeedlessLocation_t E = box(0, 0), O = box(800, 600);
    Warp_t& w = addWarp(1, E, 3, O, 1);
    w.TransitionEffect = 1;
    Player_t& p = playerAt(E, 3);
    SuperWarp(1);
    bool sawScrolling = false;
    int frames = 0;
    // Steps the frames by hand because PlayerScrollingInWarp has to be asked between them, which
    // runPipe does not do. The second half repeats the trip with runPipe to count them.
    while (p.Effect == 3 && frames < 5000)
    {
        PlayerEffects(1);
        frames++;
        sawScrolling |= PlayerScrollingInWarp(p);
    }
    EXPECT_TRUE(sawScrolling);
    // distance 1000 over 8 units a frame: 125 scroll frames
    SetUp();
    Warp_t& w2 = addWarp(1, E, 3, O, 1);
    w2.TransitionEffect = 1;
    Player_t& q = playerAt(E, 3);
    SuperWarp(1);
    const PipeRun r = runPipe(1);
    EXPECT_EQ(r.scroll, 125);
    EXPECT_DOUBLE_EQ(q.Location.Y, O.Y);
    // the same section: no fade at all
    EXPECT_TRUE(rec.scene.fades.empty());
}

TEST_F(Warps, PipeIntoAnotherSectionFadesOutAndBackIn)
{
    numSections = 2;
    level[1] = level[0];
    // Cutting the first section short leaves the exit at X 1000 outside it, so the trip has to end
    // in section 1.
    level[0].Width = 500;
    level[1].X = 600;
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 500);
    addWarp(1, E, 3, O, 1);
    Player_t& p = playerAt(E, 3);
    SuperWarp(1);
    // The recorder does not work out whether the screen is covered, so the test says so itself.
    // Without this flag there is no second fade, as the second half shows.
    rec.scene.faderVisible[1] = true;
    runPipe(1);
    ASSERT_EQ(rec.scene.fades.size(), 2u);
    // The first fade covers the screen, from 0 up to 65. The second has target 0 and uncovers it.
    EXPECT_EQ(rec.scene.fades[0].second.start, 0);
    EXPECT_EQ(rec.scene.fades[0].second.target, 65);
    EXPECT_EQ(rec.scene.fades[0].second.step, 8);
    EXPECT_EQ(rec.scene.fades[1].second.target, 0);
    EXPECT_EQ(p.Section, 1);

    // with inter-level fades off the plain fade is quick
    SetUp();
    g_config.enable_inter_level_fade_effect = false;
    numSections = 2;
    level[0].Width = 500;
    addWarp(1, E, 3, O, 1);
    playerAt(E, 3);
    SuperWarp(1);
    runPipe(1);
    ASSERT_FALSE(rec.scene.fades.empty());
    // The step is 64 here against 8 above, which is what makes this fade quick.
    EXPECT_EQ(rec.scene.fades[0].second.step, 64);
    // nothing was covered, so nothing fades back in
    EXPECT_EQ(rec.scene.fades.size(), 1u);
}

TEST_F(Warps, EntryNeedsTheButtonTheShiftedBoxAndForSomeTheGround)
{
    const SpeedlessLocation_t E = box(0, 0);
    const SpeedlessLocation_t O = box(1000, 0);
    // pipe without its button: nothing
    addWarp(1, E, 3, O, 1);
    Player_t& p = playerAt(E, 3);
    p.Controls.Down = false;
    SuperWarp(1);
    EXPECT_EQ(p.Effect, 0);
    // A refused entry still notes the warp the player is standing in, so WarpShown and Effect have
    // to be checked separately.
    EXPECT_EQ(p.WarpShown, 1);

    // a sideways pipe needing the floor, player in the air
    SetUp();
    Warp_t& w = addWarp(1, E, 4, O, 2);
    w.MustStand = 1;
    Player_t& q = playerAt(E, 4);
    // Undoes the footing that playerAt gives, leaving the MustStand rule as the reason for the
    // refusal.
    q.Pinched.Side1 = 0;
    SuperWarp(1);
    EXPECT_EQ(q.Effect, 0);
    // Standing on an NPC counts as ground too, and a successful entry clears the link so the
    // player does not stay tied to it.
    q.StandingOnNPC = 3;
    SuperWarp(1);
    EXPECT_EQ(q.Effect, 3);
    EXPECT_EQ(q.StandingOnNPC, 0);

    // an instant warp is taken standing still, but pressing its button makes
    // the shifted test count
    SetUp();
    addWarp(0, E, 3, O, 1);
    Player_t& r = playerAt(E, 3);
    r.Controls.Down = false;
    r.Location.Y = E.Y; // overlapping high in the box, not at its bottom
    SuperWarp(1);
    EXPECT_DOUBLE_EQ(r.Location.X, O.X + O.Width / 2 - r.Location.Width / 2);
    // The feet come out 0.1 above the exit box's bottom edge, unlike a pipe, which ends exactly on
    // it.
    EXPECT_DOUBLE_EQ(r.Location.Y, O.Y + O.Height - r.Location.Height - 0.1);
    EXPECT_EQ(r.WarpCooldown, 49); // 50, less this frame's count
    SetUp();
    addWarp(0, E, 3, O, 1);
    Player_t& s = playerAt(E, 3);
    // The feet reach only 2 units into the entrance. Plain overlap would be enough with Down
    // released, but playerAt holds it, so the shifted box decides and the player stays.
    s.Location.Y = E.Y - s.Location.Height + 2; // feet above the shifted box
    SuperWarp(1);
    EXPECT_DOUBLE_EQ(s.Location.X, E.X + E.Width / 2 - s.Location.Width / 2);

    // ground pound skips warps; with the fix only pipes and doors
    SetUp();
    g_config.fix_pound_skip_warp = false;
    addWarp(0, E, 3, O, 1);
    Player_t& t = playerAt(E, 3);
    // Down is released so that only the ground pound can stop this warp.
    t.Controls.Down = false;
    t.PoundFlags.GroundPound = true;
    SuperWarp(1);
    EXPECT_DOUBLE_EQ(t.Location.X, E.X + E.Width / 2 - t.Location.Width / 2);
    // The player is still pounding and has not moved, so the option alone makes the second call
    // succeed.
    g_config.fix_pound_skip_warp = true;
    SuperWarp(1);
    EXPECT_DOUBLE_EQ(t.Location.X, O.X + O.Width / 2 - t.Location.Width / 2);

    // an arrival point is never entered
    SetUp();
    Warp_t& arrival = addWarp(0, E, 3, O, 1);
    arrival.IsLevelEntrance = true;
    Player_t& u = playerAt(E, 3);
    SuperWarp(1);
    EXPECT_EQ(u.WarpShown, 1);
    // The exit is at X 1000, so a small X proves the player is still at the entrance. Down is held
    // here, so a missing button is not the reason.
    EXPECT_LT(u.Location.X, 100);
}

TEST_F(Warps, PortalCooldownHoldsWhileStandingOnItsExit)
{
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 0);
    Warp_t& w = addWarp(3, E, 3, O, 1);
    // Makes the exit an entrance as well. Without a held cooldown the player would bounce straight
    // back.
    w.twoWay = true;
    Player_t& p = playerAt(E, 3);
    p.Location.SpeedX = 3;
    SuperWarp(1);
    EXPECT_EQ(p.WarpCooldown, 9);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 3); // portals keep the speed
    // Thirty calls are more than the 9 frames left, so a cooldown that simply counted down would
    // expire in this loop. It must stay at 9 while the player remains on the exit.
    for (int i = 0; i < 30; i++)
        SuperWarp(1);
    EXPECT_EQ(p.WarpCooldown, 9);
    EXPECT_GT(p.Location.X, 900);
}

TEST_F(Warps, LockedDoorsUseOneKeyAndHideTheirLocks)
{
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 0);
    Warp_t& w = addWarp(2, E, 1, O, 1);
    w.Locked = true;
    numBackground = 0;
    // Lock objects follow the ordinary background objects in the same array. With numBackground at
    // 0 the single lock is in slot 1.
    numLocked = 1;
    Background[1] = Background_t();
    Background[1].Type = 98;
    Background[1].Layer = 0;
    Background[1].Location = box(0, 0);

    // no key: refused, nothing changes
    Player_t& p = playerAt(E, 1);
    // playerAt puts the head at the box's top for direction 1, as under a ceiling pipe. A door
    // needs the feet on the bottom edge, so the tests with doors move the player.
    p.Location.Y = E.Y + E.Height - p.Location.Height;
    SuperWarp(1);
    EXPECT_EQ(p.Effect, 0);
    EXPECT_TRUE(w.Locked);
    EXPECT_FALSE(Background[1].Hidden);

    // a carried key and a key in the pocket: the carried one goes
    const int key = ++numNPCs;
    NPC[key] = NPC_t();
    NPC[key].Type = 31;
    NPC[key].Location = newLoc(0, 0, 32, 32);
    p.HoldingNPC = key;
    p.HasKey = true;
    w.CarryItems = true;
    SuperWarp(1);
    EXPECT_EQ(p.Effect, 7);
    EXPECT_EQ(NPC[key].Killed, 9);
    EXPECT_EQ(NPCQueues::Killed.size(), 1u);
    // Only one key is spent: the held NPC is killed and queued, while the pocketed key is still
    // there for another lock.
    EXPECT_TRUE(p.HasKey);
    EXPECT_FALSE(w.Locked);
    EXPECT_TRUE(Background[1].Hidden);
    EXPECT_EQ(Background[1].Layer, 255);
    EXPECT_EQ(numEffects, 1);
    EXPECT_EQ(Effect[1].Type, 10);
}

TEST_F(Warps, DoorTakesThirtyFramesAndLaterPlayersWaitTheirTurn)
{
    const SpeedlessLocation_t E = box(0, 0, 32, 64), O = box(1000, 0, 32, 64);
    addWarp(2, E, 1, O, 1);
    Player_t& p = playerAt(E, 1);
    p.Location.Y = E.Y + E.Height - p.Location.Height;
    // Starts off centre so that the check below proves the entry itself moves the player to the
    // middle.
    p.Location.X += 3;
    SuperWarp(1);
    ASSERT_EQ(p.Effect, 7);
    // centred on the doorway with the feet on its bottom edge
    EXPECT_DOUBLE_EQ(p.Location.X, E.X + E.Width / 2 - p.Location.Width / 2);
    int frames = 0;
    while (p.Effect == 7 && frames < 100)
    {
        PlayerEffects(1);
        frames++;
        // The call that ends the trip also leaves the door state, so the frame number is checked
        // only while the state lasts.
        if (p.Effect == 7)
        {
            EXPECT_EQ(p.Frame, 13);
        }
    }
    EXPECT_EQ(frames, 30);
    EXPECT_DOUBLE_EQ(p.Location.X, O.X + O.Width / 2 - p.Location.Width / 2);
    EXPECT_DOUBLE_EQ(p.Location.Y + p.Location.Height, O.Y + O.Height);
    EXPECT_EQ(p.WarpCooldown, 40);

    // a second player parked at 131 waits while the first overlaps it
    Player_t& q = addPlayer(1, 2, 0, 0);
    q.Location = p.Location;
    q.Effect = 8;
    // The waiting value: Effect2 stays at 131 as long as another player overlaps this one, and the
    // exit countdown starts only when the place is free.
    q.Effect2 = 131;
    q.Warp = 1;
    PlayerEffects(2);
    EXPECT_EQ(q.Effect2, 131);
    p.Location.X += 200;
    // Drops the sounds of the first trip, so the list checked next holds only the one made when
    // the second player's turn comes.
    rec.sound.calls.clear();
    PlayerEffects(2);
    EXPECT_EQ(q.Effect2, 130);
    EXPECT_EQ(rec.sound.played(), std::vector<int>{46});
    int more = 0;
    while (q.Effect == 8 && more < 100)
    {
        PlayerEffects(2);
        more++;
    }
    // From 130 the exit takes 30 more calls, the same length as the door trip above.
    EXPECT_EQ(more, 30);
    EXPECT_FALSE(PlayerWaitingInWarp(q));
}

TEST_F(Warps, TooFewStarsShowsTheMessageAndKeepsThePlayer)
{
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 0);
    struct Case
    {
        int stars;
        std::string text;
        std::string expect;
    };
    // An empty text means the built-in wording stays. In the last case {1} and {2} both become
    // "stars" and {{x}} becomes {x}, while {0:>20}, the unknown {3} and the unclosed {0 come
    // through unchanged.
    const Case cases[] = {
        {1, "", "You need 1 star to enter."},
        {3, "", "You need 3 stars to enter."},
        // an episode's own text: only the three plain places are filled
        {2, "{0:>20} {1} ({2}) {{x}} {3} {0", "{0:>20} stars (stars) {x} {3} {0"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        // One star short, the closest count that must still be refused.
        numStars = c.stars - 1;
        const std::string saved = g_gameStrings.errorWarpNeedStarCount;
        if (!c.text.empty())
            g_gameStrings.errorWarpNeedStarCount = c.text;
        Warp_t& w = addWarp(1, E, 3, O, 1);
        w.Stars = c.stars;
        Player_t& p = playerAt(E, 3);
        SuperWarp(1);
        // Put back before the first check, because a failing ASSERT leaves the test at once and
        // would carry the changed text into later tests.
        g_gameStrings.errorWarpNeedStarCount = saved;
        EXPECT_EQ(p.Effect, 0);
        ASSERT_EQ(rec.modal.pauses.size(), 1u);
        EXPECT_EQ(rec.modal.pauses[0].code, 2);
        EXPECT_EQ(rec.modal.pauses[0].player, 1);
        EXPECT_EQ(rec.modal.pauses[0].message, c.expect);
        // The text went out through the modal pause; nothing may be left behind in MessageText.
        EXPECT_TRUE(MessageText.empty());
    }

    // a warp's own message; enough stars let the player in
    SetUp();
    Warp_t& w = addWarp(1, E, 3, O, 1);
    w.Stars = 2;
    SetS(w.StarsMessage, "Bring two.");
    Player_t& p = playerAt(E, 3);
    SuperWarp(1);
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(rec.modal.pauses[0].message, "Bring two.");
    // Exactly the required number is enough, and the refusal before it does not block a second
    // try.
    numStars = 2;
    SuperWarp(1);
    EXPECT_EQ(p.Effect, 3);
}

TEST(WarpTargetName, OnlyPlainNamesInsideTheEpisodePass)
{
    struct Case
    {
        std::string name;
        bool plain;
    };
    // Subfolders are fine, and two dots inside a name are fine too; ".." is refused only as a
    // whole path part, with either kind of slash. Leading slashes and drive letters are refused,
    // even in "c:x". The name with a zero byte is given its length of 8, because otherwise the
    // string would end at the "a".
    const Case cases[] = {
        {"level2.lvlx", true},
        {"sub/Level 2.lvlx", true},
        {"a..b.lvlx", true},
        {"../other/level.lvlx", false},
        {"sub/../../x.lvlx", false},
        {"sub\\..\\x.lvlx", false},
        {"/etc/level.lvlx", false},
        {"\\\\server\\share.lvlx", false},
        {"C:\\levels\\x.lvlx", false},
        {"c:x.lvlx", false},
        {std::string("a\0b.lvlx", 8), false},
        {"", false},
        {"..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(warpTargetNameIsPlain(c.name), c.plain) << c.name;
}

TEST_F(Warps, RefusedOrMissingTargetLevelKeepsThePlayer)
{
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 0);
    // The first two names are refused for their form. The third is plain but resolves to an empty
    // path, so it covers the missing file. All three must end alike.
    for (const std::string name : {"../up.lvlx", "/abs.lvlx", "missing.lvlx"})
    {
        SetUp();
        Warp_t& w = addWarp(1, E, 3, O, 1);
        SetS(w.TargetLevel, name);
        Player_t& p = playerAt(E, 3);
        SuperWarp(1);
        EXPECT_EQ(p.Effect, 0) << name;
        // The report carries the name as written in the warp, once per entry.
        EXPECT_EQ(flow.failures, std::vector<std::string>{name});
        EXPECT_TRUE(GoToLevel.empty());
    }
}

TEST_F(Warps, APortalToAMissingLevelIsReportedOncePerWarpAndAttempt)
{
    // a player standing in two portals to missing levels tries them every frame
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 0);
    Warp_t& first = addWarp(3, E, 3, O, 1);
    SetS(first.TargetLevel, "missing.lvlx");
    // Shares the entrance with the first portal, so each frame tries both and a refusal by one
    // must not hide the other.
    Warp_t& second = addWarp(3, E, 3, O, 1);
    SetS(second.TargetLevel, "/abs.lvlx");
    Player_t& p = playerAt(E, 3);
    for (int frame = 0; frame < 100; frame++)
    {
        SuperWarp(1);
        ASSERT_EQ(p.Effect, 0);
    }
    EXPECT_EQ(flow.failures, (std::vector<std::string>{"missing.lvlx", "/abs.lvlx"}));

    // the next attempt at the level reports them again
    SetupPlayers();
    Player_t& again = playerAt(E, 3);
    SuperWarp(1);
    SuperWarp(1);
    EXPECT_EQ(again.Effect, 0);
    // The flow records were not cleared, so this is the two earlier reports plus two new ones. The
    // second SuperWarp call above adds none.
    EXPECT_EQ(flow.failures.size(), 4u);
}

TEST_F(Warps, PipeToAnotherLevelWaitsThenEndsTheLevel)
{
    const SpeedlessLocation_t E = box(0, 0), O = box(1000, 0);
    Warp_t& w = addWarp(1, E, 3, O, 1);
    SetS(w.TargetLevel, "next.lvlx");
    w.TargetWarp = 4;
    w.NoEntryAnimation = true;
    Player_t& p = playerAt(E, 3);
    Checkpoint = "this.lvlx";
    // With this option off, leaving through a warp keeps the checkpoint; the world-map test
    // switches it on and expects the opposite.
    g_config.fix_warp_exit_checkpoints = false;
    SuperWarp(1);
    int frames = 0;
    while (p.Effect == 3 && frames < 500)
    {
        PlayerEffects(1);
        frames++;
    }
    ASSERT_EQ(p.Effect, 8);
    EXPECT_EQ(p.Effect2, 2970);
    // The prefix shows that the resolved file name is stored and not the warp's own text.
    EXPECT_EQ(GoToLevel, "Found-next.lvlx");
    EXPECT_TRUE(GoToLevelNoGameThing);
    EXPECT_EQ(StartWarp, 4);
    // StartWarp is the arrival warp in the next level, taken from TargetWarp. ReturnWarp is the
    // index of the warp used here.
    EXPECT_EQ(ReturnWarp, 1);
    EXPECT_TRUE(PlayerWaitingInWarp(p) == false); // above 2000: leaving, not parked
    int wait = 0;
    while (!EndLevel && wait < 200)
    {
        PlayerEffects(1);
        wait++;
    }
    // The wait counts Effect2 down by one a frame from 2970, and the level ends as it reaches
    // 2920: 50 frames.
    EXPECT_EQ(wait, 50);
    EXPECT_EQ(flow.fades, 1);
    EXPECT_EQ(LevelBeatCode, 0);
    EXPECT_EQ(Checkpoint, "this.lvlx");
}

TEST_F(Warps, MapWarpPlacesTheWorldPlayerAndForgetsTheCheckpoint)
{
    numWorldLevels = 2;
    WorldLevel[1] = WorldLevel_t();
    WorldLevel[1].Location = {320, 64, 32, 32};
    WorldLevel[2] = WorldLevel_t();
    WorldLevel[2].Location = {640, 64, 32, 32};
    WorldPlayer[1].Location = newLoc(0, 0, 32, 32);

    const SpeedlessLocation_t E = box(0, 0, 32, 64), O = box(1000, 0, 32, 64);
    Warp_t& w = addWarp(2, E, 1, O, 1);
    w.ToWorldMap = true;
    // These coordinates are those of WorldLevel[1], which is how the level under the player is
    // found and made active.
    w.WorldMapX = 320;
    w.WorldMapY = 64;
    g_config.fix_warp_exit_checkpoints = true;
    Checkpoint = "this.lvlx";
    CheckpointsList.push_back(3);

    Player_t& p = playerAt(E, 1);
    p.Location.Y = E.Y + E.Height - p.Location.Height;
    SuperWarp(1);
    int frames = 0;
    while (!EndLevel && frames < 300)
    {
        PlayerEffects(1);
        frames++;
    }
    // 30 frames for the door and then the same 50-frame wait as for a change of level.
    EXPECT_EQ(frames, 30 + 50);
    EXPECT_EQ(LevelBeatCode, 6);
    EXPECT_TRUE(QuitToWorldMap);
    EXPECT_DOUBLE_EQ(WorldPlayer[1].Location.X, 320);
    EXPECT_EQ(curWorldLevel, 1);
    EXPECT_TRUE(WorldLevel[1].Active);
    EXPECT_FALSE(WorldLevel[2].Active);
    EXPECT_TRUE(Checkpoint.empty());
    EXPECT_TRUE(CheckpointsList.empty());
    EXPECT_EQ(flow.medalResets, 1);

    // -1, -1 keeps the world-map player where it was
    SetUp();
    WorldPlayer[1].Location = newLoc(7, 9, 32, 32);
    Warp_t& w2 = addWarp(1, E, 3, O, 1);
    w2.ToWorldMap = true;
    w2.WorldMapX = -1;
    w2.WorldMapY = -1;
    Player_t& q = playerAt(E, 3);
    q.Effect = 8;
    // One frame before the end of the wait, so a single call finishes the level without playing
    // the whole trip.
    q.Effect2 = 2921;
    q.Warp = 1;
    PlayerEffects(1);
    EXPECT_TRUE(EndLevel);
    EXPECT_EQ(LevelBeatCode, 6);
    EXPECT_DOUBLE_EQ(WorldPlayer[1].Location.X, 7);
}

TEST_F(Warps, SharedScreenInstantWarpBringsTheOthersAlong)
{
    ScreenInfo_t s;
    s.index = 0;
    s.Type = 3;
    s.playerCount = 2;
    s.players[0] = 1;
    s.players[1] = 2;
    rec.scene.screens.push_back(s);
    ViewportBox_t v;
    v.X = 0;
    v.Y = 0;
    v.Width = 800;
    v.Height = 600;
    rec.scene.viewports[1] = v;

    const SpeedlessLocation_t E = box(0, 0), O = box(5000, 0);
    addWarp(0, E, 3, O, 1);
    Player_t& p = playerAt(E, 3);
    // With the button up, plain overlap is enough for an instant warp.
    p.Controls.Down = false;
    // Far outside the entrance, so this player can reach the exit only by being brought along.
    Player_t& q = addPlayer(1, 1, 300, 0);
    q.Location.SpeedX = 4;
    SuperWarp(1);
    EXPECT_GT(p.Location.X, 4000);
    EXPECT_DOUBLE_EQ(q.Location.X, O.X + O.Width / 2 - q.Location.Width / 2);
    EXPECT_DOUBLE_EQ(q.Location.SpeedX, 0);
    EXPECT_EQ(q.Effect, 9);
    EXPECT_EQ(q.Effect2, 1);
    // The full 50: only SuperWarp(1) was called, so no frame has been counted off for the second
    // player yet.
    EXPECT_EQ(q.WarpCooldown, 50);
    EXPECT_EQ(rec.scene.autoCameras, std::vector<int>{1});
}

TEST_F(Warps, SharedScreenPipeStaggersTheSecondExit)
{
    ScreenInfo_t s;
    s.index = 0;
    s.Type = 3;
    s.playerCount = 2;
    s.players[0] = 1;
    s.players[1] = 2;
    rec.scene.screens.push_back(s);
    ViewportBox_t v;
    v.X = 0;
    v.Y = 10000; // the viewport looks far away: both are off screen
    v.Width = 800;
    v.Height = 600;
    rec.scene.viewports[1] = v;

    const SpeedlessLocation_t E = box(0, 0), O = box(3000, 0);
    addWarp(1, E, 3, O, 1);
    Player_t& p = playerAt(E, 3);
    // Well away from the entrance and on the same shared screen; it never enters the pipe by
    // itself.
    Player_t& q = addPlayer(1, 2, 400, 0);
    SuperWarp(1);
    int frames = 0;
    // Runs only the first player's walk in, stopping at the frame it leaves phase 0, so the other
    // player's state can be checked before the exits begin.
    while (p.Effect == 3 && p.Effect2 == 0 && frames < 200)
    {
        PlayerEffects(1);
        PlayerEffects(2);
        frames++;
    }
    // the second player was pulled in on the way
    EXPECT_EQ(q.Effect, 3);
    EXPECT_EQ(q.Warp, 1);
    ASSERT_FALSE(rec.scene.avoidJumps.empty());
    EXPECT_EQ(rec.scene.avoidJumps.back(), std::make_pair(0, 200));

    int pFinish = 0, qFinish = 0;
    // Frames count from 1, so a finish still at 0 means that player never came out. Each player is
    // stepped only while in the pipe, which keeps the recorded frame at the first one with Effect
    // 0.
    for (int f = 1; f < 2000 && (p.Effect == 3 || q.Effect == 3); f++)
    {
        if (p.Effect == 3)
        {
            PlayerEffects(1);
            if (p.Effect == 0)
                pFinish = f;
        }
        if (q.Effect == 3)
        {
            PlayerEffects(2);
            if (q.Effect == 0)
                qFinish = f;
        }
    }
    ASSERT_GT(pFinish, 0);
    ASSERT_GT(qFinish, 0);
    // one after the other: the later one waits 10 + (height + 70) frames
    EXPECT_GT(qFinish, pFinish);
    EXPECT_DOUBLE_EQ(q.Location.Y, O.Y);
}

TEST_F(Warps, LevelStartInsideAPipeOrADoorLetsThePlayersOut)
{
    const SpeedlessLocation_t O = box(640, 320);
    addWarp(1, box(0, 0), 3, O, 1);
    addWarp(2, box(0, 0), 1, box(900, 320, 32, 64), 1);
    Warp[2].ExitEvent = 4;
    Player_t& p = addPlayer(1, 2, 0, 0);
    ASSERT_TRUE(PlayerStartAtWarp(1, 1));
    EXPECT_EQ(p.Effect, 8);
    EXPECT_EQ(p.Effect2, 950);
    // The same hidden place a normal trip jumps to, so the walk out is the ordinary one.
    EXPECT_DOUBLE_EQ(p.Location.Y, O.Y - p.Location.Height - 8);
    EXPECT_TRUE(PlayerWaitingInWarp(p));
    int frames = 0;
    while (p.Effect != 0 && frames < 500)
    {
        PlayerEffects(1);
        frames++;
    }
    // 50 frames parked, the pause of 10, the walk out and the last frame
    EXPECT_EQ(frames, 50 + 10 + static_cast<int>(p.Location.Height + 8) + 1);
    EXPECT_DOUBLE_EQ(p.Location.Y, O.Y);

    // a door: player 1 opens it at 100 frames in and steps out 30 later;
    // player 2 waits its turn behind
    SetUp();
    addWarp(2, box(0, 0), 1, box(900, 320, 32, 64), 1);
    Warp[1].ExitEvent = 4;
    Player_t& a = addPlayer(1, 2, 0, 0);
    Player_t& b = addPlayer(2, 2, 0, 0);
    ASSERT_TRUE(PlayerStartAtWarp(1, 1));
    ASSERT_TRUE(PlayerStartAtWarp(2, 1));
    EXPECT_EQ(a.Effect2, 2000);
    int aOut = 0;
    // Both players are stepped each frame, as in play, so the second reaches its waiting value
    // while the first is still at the door.
    for (int f = 1; f <= 130 && a.Effect != 0; f++)
    {
        PlayerEffects(1);
        PlayerEffects(2);
        if (a.Effect == 0)
            aOut = f;
    }
    EXPECT_EQ(aOut, 130);
    // The door sounds once, for the first player. The second has not had its turn.
    EXPECT_EQ(rec.sound.played(), std::vector<int>{46});
    EXPECT_EQ(b.Effect, 8);
    // The same waiting value as in the door test: the first player has stepped out but still
    // stands in the exit.
    EXPECT_EQ(b.Effect2, 131);
    EXPECT_FALSE(PlayerStartAtWarp(1, 2001));
    // The call returns false, yet the rejected number stays in Warp. Code that uses Warp as an
    // index has to check its range first.
    EXPECT_EQ(a.Warp, 2001);
}

} // namespace
