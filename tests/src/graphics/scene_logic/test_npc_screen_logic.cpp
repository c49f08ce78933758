// The NPC screen rules: which NPCs a viewport wakes, how long the awake ones
// stay awake, the reset flags that make an NPC wakeable again, the NPCs
// fading in, the off-screen warnings and the draw queues.
#include "scene_fixture.h"

#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/npc_draw_queue.h"
#include "graphics/scene_logic/npc_screen_logic.h"

#include "gameplay/scene.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "npc/npc_queues.h"
#include "main/trees/trees.h"

#include <algorithm>
#include <vector>

namespace
{

// Linear search through a draw queue. The index is narrowed to uint16_t before the comparison, so
// npc has to lie in 0 .. 65535 for the answer to be about that NPC.
template <class List> bool holds(const List& q, int npc)
{
    return std::find(q.begin(), q.end(), static_cast<uint16_t>(npc)) != q.end();
}

// Tells only whether the NPC is listed, not how often; a duplicate entry gives the same answer.
// The index is wrapped in NPCRef_t so that it compares with the elements of the list.
bool inNoReset(int npc)
{
    const auto& l = NPCQueues::NoReset;
    return std::find(l.begin(), l.end(), NPCRef_t(npc)) != l.end();
}

// Gives viewport 1 and viewport 33 the same 800 x 600 view by default, so the drawn view and the
// logic view agree unless a test sets them apart on purpose.
class NPCScreenLogic : public SceneFixture
{
protected:
    // Both rule helpers below fill this queue. The tests that run the whole pass look at entry 0
    // directly, which is the same object.
    NPC_Draw_Queue_t& queue = NPC_Draw_Queue[0];

    void SetUp() override
    {
        SceneFixture::SetUp();
        // The setup tables are filled once per process and not rebuilt here for later tests. A
        // test that changes Physics or NPCTraits must therefore put the old values back.
        static bool once = false;
        if (!once)
        {
            SetupVars();
            SetupPhysics();
            once = true;
        }
        setSceneBackend(&sceneLogicBackend());
        resetNPCScreenLogic();
        // The queues are global, so entries left by an earlier test would otherwise satisfy or
        // break the holds() checks of this one.
        for (NPC_Draw_Queue_t& q : NPC_Draw_Queue)
            q.reset();
        g_CheatLogicScreen = false;
        ForcedControls = false;
        LevelMacro = 0;
        view(1, 0, 0);
        view(33, 0, 0); // the logic view of screen 0's canonical screen
    }

    void TearDown() override
    {
        // The world and the screen logic are reset before the backend is detached, and the base
        // fixture goes last, so its state is still there while this cleanup runs.
        resetLevelWorld();
        resetNPCScreenLogic();
        setSceneBackend(nullptr);
        SceneFixture::TearDown();
    }

    // viewport Z shows the level from (left, top)
    static void view(int Z, double left, double top, double w = 800, double h = 600)
    {
        // The offset is stored negated: view(1, 100, 0) gives X = -100, and a level position x
        // lies at x + X from the left edge of the viewport.
        vScreen_t& v = vScreen[Z];
        v.X = -left;
        v.Y = -top;
        v.Width = w;
        v.Height = h;
        v.Visible = true;
    }

    // Appends behind the last NPC and returns its index, counted from 1. The index stays good only
    // while no NPC is removed, because a removal lowers numNPCs and the next call hands out the
    // same number again. The respawn flags keep their default, so a test that wants the NPC
    // wakeable sets them itself.
    static int addNPC(int type, double x, double y, bool active = false)
    {
        const int A = ++numNPCs;
        NPC_t& n = NPC[A];
        n = NPC_t();
        n.Type = n.LoadedType = type;
        n.Location.X = n.LoadedX = x;
        n.Location.Y = n.LoadedY = y;
        n.Location.Width = NPCTraits[type].Width;
        n.Location.Height = NPCTraits[type].Height;
        n.Direction = 1;
        n.Active = active;
        // The Active flag and the Active set are two records of the same fact; a test NPC that
        // starts awake has to be in both.
        if (active)
            NPCQueues::Active.insert(A);
        // Comes after position and size are set, so that the tree files the NPC under its final
        // rectangle.
        treeNPCUpdate(A);
        return A;
    }

    // Changes the present place and leaves LoadedX and LoadedY alone. Without the tree update the
    // screen query would go on finding the NPC at its old place.
    static void moveTo(int A, double x, double y)
    {
        NPC[A].Location.X = x;
        NPC[A].Location.Y = y;
        treeNPCUpdate(A);
    }

    // Handles one viewport out of activeCount. The queue is not emptied first, so entries pile up
    // over several calls; a test that checks for absence after an earlier call has to reset it.
    void classic(int Z = 1, int activeCount = 1, bool fill = true)
    {
        ClassicNPCScreenLogic(Z, activeCount, fill, queue);
    }

    // Takes a whole screen where the classic helper takes a single viewport. Like there, the queue
    // keeps what earlier calls put into it.
    void modern(bool fill = true) { ModernNPCScreenLogic(Screens[0], 0, fill, queue); }
};

// ---- The classic rule ----

TEST_F(NPCScreenLogic, ClassicWakesAnNPCThatCameIntoViewAfterBeingOffScreen)
{
    const int A = addNPC(1, 400, 300);

    classic();
    EXPECT_FALSE(NPC[A].Active) << "seen at once, never off screen: it stays asleep";
    EXPECT_TRUE(inNoReset(A));

    // 801 is just past the right edge of the 0 .. 800 view but near enough for the query to return
    // the NPC, which is what lets the rule set its flags. At 2000, further down, the query no
    // longer finds it.
    moveTo(A, 801, 300);
    classic();
    EXPECT_FALSE(NPC[A].Active);
    EXPECT_TRUE(NPC[A].RespawnAllowed[0]);
    EXPECT_TRUE(NPC[A].RespawnAllowed[1]) << "one viewport: the second screen's flag too";

    moveTo(A, 700, 300);
    queue.reset();
    // The first call already listed A here. Clearing the list makes the later inNoReset check
    // prove that the waking call adds it again.
    NPCQueues::NoReset.clear();
    classic();
    EXPECT_TRUE(NPC[A].Active);
    EXPECT_EQ(NPC[A].JustActivated, 1);
    EXPECT_EQ(NPC[A].TimeLeft, Physics.NPCActiveFrames);
    EXPECT_EQ(NPCQueues::Active.count(A), 1u);
    EXPECT_FALSE(NPC[A].RespawnAllowed[0] || NPC[A].RespawnAllowed[1]);
    EXPECT_TRUE(inNoReset(A));
    EXPECT_FALSE(holds(queue.normal, A)) << "queued only once it was awake when looked at";

    queue.reset();
    // A value that differs from the full time, so that the refresh shows.
    NPC[A].TimeLeft = 5;
    classic();
    EXPECT_TRUE(holds(queue.normal, A));
    EXPECT_EQ(NPC[A].TimeLeft, Physics.NPCActiveFrames) << "kept awake while seen";

    moveTo(A, 2000, 300);
    classic();
    EXPECT_EQ(NPC[A].TimeLeft, Physics.NPCActiveFrames) << "out of the query: counts down in the NPC update";
}

// A plain NPC needs the flag of the viewport that looks at it, and the other flag does not help:
// viewport 1 with flags 0, 1 leaves type 1 asleep, viewport 2 wakes it. Type 28 needs both flags
// whichever viewport looks, so viewport 2 with flags 0, 1 wakes type 1 but not type 28.
TEST_F(NPCScreenLogic, ClassicTwoViewportsNeedTheirOwnFlagAndForegroundNPCsBoth)
{
    struct Case
    {
        int type; // 1 plain, 28 drawn in front
        int Z;
        bool reset1, reset2;
        bool wakes;
    };
    const Case cases[] = {
        {1, 1, true, false, true},   {1, 1, false, true, false},  {1, 2, false, true, true},
        {1, 2, true, false, false},  {28, 1, true, false, false}, {28, 1, true, true, true},
        {28, 2, false, true, false},
    };
    // Viewport 2 shows the same area as viewport 1, so the outcome of a row depends on its flags
    // and type, not on the position.
    view(2, 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " viewport " << c.Z << " flags " << c.reset1 << c.reset2);
        const int A = addNPC(c.type, 300, 300);
        NPC[A].RespawnAllowed[0] = c.reset1;
        NPC[A].RespawnAllowed[1] = c.reset2;
        classic(c.Z, 2);
        EXPECT_EQ(NPC[A].Active, c.wakes);
        if (c.wakes)
        {
            // JustActivated holds the number of the viewport that woke the NPC, 1 or 2, not just a
            // yes.
            EXPECT_EQ(NPC[A].JustActivated, c.Z);
        }
        NPC[A].Hidden = true; // out of the next cases
    }
}

// With one viewport, being off screen sets both flags. With two, a viewport sets its own: viewport
// 2 of 2 gives 0, 1. A non-zero SingleCoop brings back the setting of both, as only one of the two
// views counts then.
TEST_F(NPCScreenLogic, ClassicOffScreenFlagsFollowTheViewportCountAndSingleCoop)
{
    struct Case
    {
        int Z, activeCount, singleCoop;
        bool reset1, reset2;
    };
    const Case cases[] = {
        {1, 1, 0, true, true}, {1, 2, 0, true, false}, {2, 2, 0, false, true},
        {1, 2, 1, true, true}, {2, 2, 2, true, true},
    };
    view(2, 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.Z << " of " << c.activeCount << ", single coop " << c.singleCoop);
        SingleCoop = c.singleCoop;
        const int A = addNPC(1, 801, 300);
        classic(c.Z, c.activeCount);
        EXPECT_EQ(NPC[A].RespawnAllowed[0], c.reset1);
        EXPECT_EQ(NPC[A].RespawnAllowed[1], c.reset2);
        // Far below the 600 high view, so the query for the following rows does not return this
        // NPC.
        NPC[A].Location.Y = 5000;
        treeNPCUpdate(A);
    }
    SingleCoop = 0;
}

TEST_F(NPCScreenLogic, ClassicSpecialCases)
{
    // a plain NPC of type 0 that comes into view is removed
    addNPC(0, 100, 100);
    classic();
    // The removal shrinks the count back to 0, so the NPC added next gets index 1 again.
    EXPECT_EQ(numNPCs, 0);

    // a long-lived plain type is kept awake twenty times as long
    const int item = addNPC(9, 100, 100, true);
    classic();
    EXPECT_EQ(NPC[item].TimeLeft, 20 * Physics.NPCActiveFrames);

    // an item falling from the item box is looked at on two frames of three
    const int drop = addNPC(14, 200, 100, true);
    // With Effect2 at 3 the NPC is passed over and its 7 frames stay as they are; at 4 it is
    // looked at and gets the full time.
    NPC[drop].Effect = 2;
    NPC[drop].Effect2 = 3;
    NPC[drop].TimeLeft = 7;
    classic();
    EXPECT_EQ(NPC[drop].TimeLeft, 7);
    NPC[drop].Effect2 = 4;
    classic();
    EXPECT_EQ(NPC[drop].TimeLeft, Physics.NPCActiveFrames);

    // a generator on the viewport may spawn, and never wakes
    const int gen = addNPC(1, 300, 100);
    NPC[gen].Generator = true;
    // Both flags are set so that being a generator is the one thing left that can keep this NPC
    // asleep.
    NPC[gen].RespawnAllowed[0] = NPC[gen].RespawnAllowed[1] = true;
    classic();
    EXPECT_TRUE(NPC[gen].Flags.GeneratorReady);
    EXPECT_FALSE(NPC[gen].Active);
}

TEST_F(NPCScreenLogic, ClassicQueuesHeldNPCsEvenWithoutFill)
{
    numPlayers = 1;
    Player[1].Location = newLoc(100, 100, 32, 64);
    const int held = addNPC(1, 100, 100, true);
    NPC[held].CarrierPlayer = 1;

    // The false turns off the filling of the draw queues, yet the held queue still gets its entry.
    // The same call is repeated below with the holder in other states.
    classic(1, 1, false);
    EXPECT_TRUE(holds(queue.held, held));

    queue.reset();
    Player[1].Dead = true;
    classic(1, 1, false);
    EXPECT_FALSE(holds(queue.held, held)) << "not for a dead holder";

    queue.reset();
    // The player has to be alive again, or the missing entry could still be due to the death
    // checked above.
    Player[1].Dead = false;
    Player[1].Effect = 7;
    Player[1].Effect2 = 128;
    classic(1, 1, false);
    EXPECT_FALSE(holds(queue.held, held)) << "nor past the middle of a door";
}

// ---- The modern rule ----

TEST_F(NPCScreenLogic, ModernWakesArmedNPCsAndKeepsThemAwakeWhileSeen)
{
    const int armed = addNPC(1, 400, 300);
    NPC[armed].RespawnAllowed[0] = NPC[armed].RespawnAllowed[1] = true;
    const int unarmed = addNPC(1, 500, 300);
    const int longer = addNPC(35, 600, 300, true);
    const int away = addNPC(1, 1200, 300, true);
    // An odd small number, so that both a refresh and a countdown made by this rule would show.
    NPC[away].TimeLeft = 9;

    modern();
    EXPECT_TRUE(NPC[armed].Active);
    EXPECT_EQ(NPC[armed].JustActivated, 1);
    EXPECT_EQ(NPC[armed].TimeLeft, Physics.NPCActiveFrames);
    EXPECT_EQ(NPCQueues::Active.count(armed), 1u);
    EXPECT_FALSE(NPC[armed].RespawnAllowed[0]);
    EXPECT_TRUE(inNoReset(armed));
    // Woken and queued in the same call. The classic rule differs: there the NPC is queued on the
    // next look, when it is already awake.
    EXPECT_TRUE(holds(queue.normal, armed));

    EXPECT_FALSE(NPC[unarmed].Active) << "seen without its flags: asleep";
    EXPECT_FALSE(holds(queue.normal, unarmed)) << "and not drawn";

    EXPECT_EQ(NPC[longer].TimeLeft, 20 * Physics.NPCActiveFrames);
    EXPECT_EQ(NPC[away].TimeLeft, 9) << "off screen the time-to-live runs down";
}

TEST_F(NPCScreenLogic, ModernResetFlagsReArmOnlyAfterAFrameUnseen)
{
    g_config.fix_npc_camera_logic = true;
    addPlayer(400, 300);
    // the camera of player 1 shows 0 .. 800
    const int A = addNPC(1, 300, 300);
    // The entry marks the NPC as not to be re-armed yet. Without it the test would not start from
    // the state it is about, an NPC that has just fallen asleep in full view.
    NPCQueues::NoReset.push_back(A); // as a deactivation leaves it

    for (int f = 0; f < 5; f++)
    {
        UpdateGraphicsLogic(false);
        EXPECT_FALSE(NPC[A].Active) << "frame " << f << ": never unseen since it fell asleep";
    }

    moveTo(A, 3000, 300);
    // Two passes are run because the flags come back only after a frame in which the NPC went
    // unseen; they are checked after the second.
    UpdateGraphicsLogic(false);
    UpdateGraphicsLogic(false);
    EXPECT_TRUE(NPC[A].RespawnAllowed[0] && NPC[A].RespawnAllowed[1]);

    moveTo(A, 300, 300);
    UpdateGraphicsLogic(false);
    EXPECT_TRUE(NPC[A].Active);
    EXPECT_EQ(NPC[A].JustActivated, 1);
    EXPECT_TRUE(holds(NPC_Draw_Queue[0].normal, A));
}

TEST_F(NPCScreenLogic, ModernFollowsTheCanonicalViewportWithoutDynamicCameraLogic)
{
    // the drawn view is wider than the logic view of the canonical screen
    view(1, 0, 0, 1600, 600);
    view(33, 0, 0, 800, 600);
    // The type and player count of screen 8 are set by hand because this test calls the rule
    // directly and runs no layout step.
    Screens[8].Type = 0;
    Screens[8].playerCount = 1;
    g_config.dynamic_camera_logic = false;
    g_config.small_screen_cam = true;

    // 1200 lies between the two right edges, 800 for the logic view and 1600 for the drawn one, so
    // the two views disagree about this NPC.
    const int outside = addNPC(1, 1200, 300);
    NPC[outside].RespawnAllowed[0] = NPC[outside].RespawnAllowed[1] = true;
    modern();
    EXPECT_FALSE(NPC[outside].Active) << "drawn, but the logic view does not see it";
    // Asleep but queued: an NPC that still has its flags is drawn where the logic view does not
    // reach, while one seen without flags is not.
    EXPECT_TRUE(holds(queue.normal, outside));

    g_config.dynamic_camera_logic = true;
    // The first call did not wake the NPC, so its flags are still set and the changed setting is
    // the only difference between the two calls.
    modern();
    EXPECT_TRUE(NPC[outside].Active) << "the drawn view decides";

    // an NPC that must follow the canonical screen does so anyway
    g_config.dynamic_camera_logic = true;
    // 1300 is again visible in the drawn view alone. MustBeCanonical outweighs the setting that
    // has just woken the NPC at 1200.
    const int canon = addNPC(1, 1300, 300);
    NPC[canon].RespawnAllowed[0] = NPC[canon].RespawnAllowed[1] = true;
    NPC[canon].Flags2.MustBeCanonical = true;
    modern();
    EXPECT_FALSE(NPC[canon].Active);
}

TEST_F(NPCScreenLogic, ModernIntroEntriesForNPCsThatAppearWithoutWaking)
{
    view(1, 0, 0, 1600, 600);
    view(33, 0, 0, 800, 600);
    g_config.dynamic_camera_logic = false;

    // timed out, flag 2 clear, drawn but not seen by the logic view
    const int A = addNPC(1, 1200, 300);
    modern();
    const int e = g_npcIntro.find(A);
    ASSERT_GE(e, 0);
    EXPECT_EQ(g_npcIntro.frame[e], -3);

    // drawn, not seen by the logic view, still wakeable: frame 0
    const int B = addNPC(1, 1300, 300);
    NPC[B].RespawnAllowed[1] = true;
    // A still qualifies during this second call, which is what makes the final count of 2 a check
    // against duplicates.
    modern();
    const int eb = g_npcIntro.find(B);
    ASSERT_GE(eb, 0);
    EXPECT_EQ(g_npcIntro.frame[eb], 0);
    EXPECT_EQ(g_npcIntro.count, 2) << "no second entry for A";
}

// A negative frame counts up and ends on reaching 0; one that starts at 0 or above ends on
// reaching 8. Both kinds gain one per call.
TEST_F(NPCScreenLogic, IntroEntriesLastTheirFramesAndTheLastTakesAFreedPlace)
{
    g_npcIntro = NPCIntroList_t();
    const struct
    {
        int npc, frame;
    } entries[] = {{5, -3}, {6, 0}, {7, 5}};
    for (const auto& en : entries)
    {
        g_npcIntro.npc[g_npcIntro.count] = static_cast<int16_t>(en.npc);
        // The count is raised in this second statement, so that both parallel arrays are written
        // at the same index.
        g_npcIntro.frame[g_npcIntro.count++] = static_cast<int8_t>(en.frame);
    }

    std::vector<int> left;
    for (int f = 1; f <= 9; f++)
    {
        UpdateIntroNPCs();
        left.push_back(g_npcIntro.count);
    }
    // 7 leaves after 3 steps (5 -> 8), 5 after 3 (-3 -> 0), 6 after 8
    EXPECT_EQ(left, (std::vector<int>{3, 3, 1, 1, 1, 1, 1, 0, 0}));

    g_npcIntro = NPCIntroList_t();
    // Entry 0 goes 7 -> 8 and leaves, and NPC 3 moves from the end to its place. It has to be
    // looked at there, 1 -> 2, before the walk goes on to entry 1, which goes 7 -> 8 and leaves
    // too. A final frame of 2 shows that the moved entry was stepped exactly once.
    g_npcIntro.npc[0] = 1, g_npcIntro.frame[0] = 7;
    g_npcIntro.npc[1] = 2, g_npcIntro.frame[1] = 7;
    g_npcIntro.npc[2] = 3, g_npcIntro.frame[2] = 1;
    g_npcIntro.count = 3;
    UpdateIntroNPCs();
    ASSERT_EQ(g_npcIntro.count, 1) << "the moved entry is examined at the freed place";
    EXPECT_EQ(g_npcIntro.npc[0], 3);
    EXPECT_EQ(g_npcIntro.frame[0], 2);
}

TEST_F(NPCScreenLogic, ModernWarnsOfAwakeNPCsOutsideTheDrawnView)
{
    // the logic view is larger than the drawn one: awake NPCs beyond the
    // drawn view get a warning mark
    view(1, 0, 0, 400, 600);
    view(33, 0, 0, 800, 600);
    g_config.dynamic_camera_logic = false;
    g_config.small_screen_cam = true;

    struct Case
    {
        int type;
        double speedX;
        bool friendly;
        int justActivated;
        bool warned;
    };
    const Case cases[] = {
        {1, 0, false, 0, true},   // harmful
        {9, 0, false, 0, false},  // a still bonus
        {9, 2, false, 0, true},   // a moving one
        {1, 0, true, 0, false},   // friendly
        {1, 0, false, 1, false},  // woken this frame
        {57, 0, false, 0, false}, // a conveyor
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " speed " << c.speedX);
        queue.reset();
        // 600 lies beyond the drawn edge at 400 and inside the logic edge at 800. That gap is the
        // zone for warnings, and it also keeps the NPC out of the normal queue.
        const int A = addNPC(c.type, 600, 300, true);
        NPC[A].Location.SpeedX = c.speedX;
        NPC[A].Friendly = c.friendly;
        NPC[A].JustActivated = static_cast<uint8_t>(c.justActivated);
        modern();
        EXPECT_EQ(holds(queue.warning, A), c.warned);
        EXPECT_FALSE(holds(queue.normal, A));
        NPC[A].Hidden = true;
    }

    g_config.small_screen_cam = false;
    queue.reset();
    // The harmful type that was warned of in the first row, so the missing mark can only come from
    // the setting.
    const int A = addNPC(1, 600, 300, true);
    modern();
    EXPECT_FALSE(holds(queue.warning, A)) << "only with the small-screen camera";
}

TEST_F(NPCScreenLogic, ModernSpecialCases)
{
    // type 0 is removed
    addNPC(0, 100, 100);
    modern();
    EXPECT_EQ(numNPCs, 0);

    // a generator seen may spawn and stays asleep
    const int gen = addNPC(1, 100, 100);
    NPC[gen].Generator = true;
    NPC[gen].RespawnAllowed[0] = NPC[gen].RespawnAllowed[1] = true;
    modern();
    EXPECT_TRUE(NPC[gen].Flags.GeneratorReady);
    EXPECT_FALSE(NPC[gen].Active);
    EXPECT_FALSE(holds(queue.normal, gen));

    // a skipped frame still wakes, but leaves the queue alone
    queue.reset();
    // The full flags make the NPC wakeable; with fill off the wake-up still has to happen, or the
    // game logic would depend on which frames are drawn.
    const int A = addNPC(1, 200, 100);
    NPC[A].RespawnAllowed[0] = NPC[A].RespawnAllowed[1] = true;
    modern(false);
    EXPECT_TRUE(NPC[A].Active);
    EXPECT_FALSE(holds(queue.normal, A));

    // a hidden NPC is neither woken nor drawn
    const int hidden = addNPC(1, 300, 100);
    NPC[hidden].Hidden = true;
    NPC[hidden].RespawnAllowed[0] = NPC[hidden].RespawnAllowed[1] = true;
    modern();
    EXPECT_FALSE(NPC[hidden].Active);
    EXPECT_FALSE(holds(queue.normal, hidden));
}

// ---- In the pass ----

TEST_F(NPCScreenLogic, ThePassRunsTheRuleTheSettingChoosesAndTheEditorOnlyQueues)
{
    addPlayer(400, 300);
    for (bool modernRule : {false, true})
    {
        SCOPED_TRACE(modernRule);
        g_config.fix_npc_camera_logic = modernRule;
        const int A = addNPC(1, 300, 300);
        NPC[A].RespawnAllowed[0] = NPC[A].RespawnAllowed[1] = true;
        UpdateGraphicsLogic(false);
        EXPECT_TRUE(NPC[A].Active);
        // Keeps the NPC of the first round out of the second, where a new one is added at the same
        // place.
        NPC[A].Hidden = true;
    }

    LevelEditor = true;
    const int B = addNPC(1, 300, 300);
    // Armed on purpose: under either rule this NPC would wake, so staying asleep is due to the
    // editor.
    NPC[B].RespawnAllowed[0] = NPC[B].RespawnAllowed[1] = true;
    // the editor's view
    view(1, 0, 0);
    UpdateGraphicsLogic(false);
    EXPECT_FALSE(NPC[B].Active) << "the editor wakes nothing";
    // Which of the three layers the type belongs to does not matter here, so an entry in one of
    // them is enough.
    EXPECT_TRUE(holds(NPC_Draw_Queue[0].normal, B) || holds(NPC_Draw_Queue[0].back, B) ||
                holds(NPC_Draw_Queue[0].low, B));
    LevelEditor = false;
}

} // namespace
