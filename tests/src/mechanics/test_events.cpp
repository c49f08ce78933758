// Running events: follow-up delays, chains, the queue pass and event effects.
#include "mechanics_fixture.h"

#include "globals/string_bank.h"
#include "mechanics/events.h"
#include "mechanics/layer_motion.h"
#include "support/scoped_option.h"

namespace
{

// Runs events and checks what they leave in the game's globals and in the recording back ends.
// ProcEvent runs an event at once, together with follow-ups that have no delay; a delayed
// follow-up, or one handed to TriggerEvent, waits in a queue whose slots start at 1 until
// UpdateEvents counts it down and runs it. EventWasTriggered tells whether an event has run since
// the marks were last cleared, so a test that reuses events has to clear them or call SetUp again.
// Each test starts with ten named events, one section and one player.
class EventRuns : public MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        numEvents = 10;
        for (int e = 0; e < numEvents; ++e)
            Events[e].Name = "E" + std::to_string(e);
        numSections = 1;
        numPlayers = 1;
    }

    // Passes of UpdateEvents until event e has run (0 when it ran at once, -1 never).
    static int passesUntilRun(uint8_t e, int limit = 200)
    {
        // The mark is checked before the first pass, so a follow-up that ran inside ProcEvent
        // gives 0. A mark left from an earlier run would give 0 as well.
        if (EventWasTriggered(e))
            return 0;
        for (int pass = 1; pass <= limit; ++pass)
        {
            UpdateEvents();
            if (EventWasTriggered(e))
                return pass;
        }
        return -1;
    }
};

} // namespace

TEST_F(EventRuns, FollowUpDelayInTenthsOfASecond)
{
    struct DelayCase
    {
        double delay;
        int passes; // the queued delay counts down to 0, the next pass runs it
    };
    // The queued counts fit 6.5 frames per unit of delay, with halves rounded to even: 0.5 gives
    // 3.25 and so 3, 1 gives 6.5 and so 6, 3 gives 19.5 and so 20. Delays of 0.4 or less, negative
    // ones included, skip the queue.
    const DelayCase cases[] = {
        {0.0, 0}, {0.4, 0}, {-3, 0}, {0.5, 3 + 1}, {1, 6 + 1}, {3, 20 + 1}, {10, 65 + 1},
    };
    for (const auto& c : cases)
    {
        SetUp();
        Events[1].TriggerEvent = 2;
        Events[1].TriggerDelay = c.delay;
        ProcEvent(1, 1);
        EXPECT_EQ(passesUntilRun(2), c.passes) << "delay " << c.delay;
        // An entry must leave the queue once it has run, or it would run again in later passes.
        EXPECT_EQ(newEventNum, 0);
    }
}

TEST_F(EventRuns, ZeroDelayCyclesEndWithinTheCall)
{
    // E1 -> E2 -> E3 -> E1: each runs once
    Events[1].TriggerEvent = 2;
    Events[2].TriggerEvent = 3;
    Events[3].TriggerEvent = 1;
    Events[2].Sound = 5;
    ProcEvent(1, 1);
    EXPECT_TRUE(EventWasTriggered(1) && EventWasTriggered(2) && EventWasTriggered(3));
    // Event 2 lies in the middle of the cycle, so its sound being heard once shows that the chain
    // did not go round again.
    EXPECT_EQ(rec.sound.played(), std::vector<int>({5}));

    // an event that triggers itself runs once
    ClearTriggeredEvents();
    Events[4].TriggerEvent = 4;
    Events[4].Sound = 6;
    ProcEvent(4, 1);
    // The recorder keeps its list for the whole test, so the earlier 5 is still in front.
    EXPECT_EQ(rec.sound.played(), std::vector<int>({5, 6}));

    // A and B trigger each other: running A runs A only
    ClearTriggeredEvents();
    Events[5].TriggerEvent = 6;
    Events[6].TriggerEvent = 5;
    // Unlike the cycle of three, a pair that names each other stops before the partner runs.
    ProcEvent(5, 1);
    EXPECT_TRUE(EventWasTriggered(5));
    EXPECT_FALSE(EventWasTriggered(6));

    // a chain without a cycle runs to its end
    ClearTriggeredEvents();
    Events[7].TriggerEvent = 8;
    Events[8].TriggerEvent = 9;
    ProcEvent(7, 1);
    EXPECT_TRUE(EventWasTriggered(9));
}

TEST_F(EventRuns, QueueRunsTriggeredEntriesEvenWhileHeld)
{
    Events[1].TriggerEvent = 3;
    Events[1].TriggerDelay = 1; // queued for 6 frames
    ProcEvent(1, 1);
    // This entry is queued behind the delayed one, yet it runs first because it has no delay to
    // wait for.
    TriggerEvent(2, 1);
    Player[1].Effect = 3; // in a pipe: normal
    Player[1].Effect = 1; // growing: not normal

    UpdateEvents();
    EXPECT_TRUE(EventWasTriggered(2));
    // Event 2 has left the queue, so the one remaining entry, in slot 1, is the follow-up to event
    // 3.
    ASSERT_EQ(newEventNum, 1);
    EXPECT_EQ(newEventDelay[1], 6); // held: no countdown

    Player[1].Effect = 0;
    UpdateEvents();
    EXPECT_EQ(newEventDelay[1], 5);
    EXPECT_FALSE(EventWasTriggered(3));
}

TEST_F(EventRuns, FullQueueDropsFurtherEntries)
{
    // More requests than the queue can hold; the surplus is dropped without harm to the entries
    // already waiting.
    for (int i = 0; i < 300; ++i)
        TriggerEvent(1, 0);
    EXPECT_EQ(newEventNum, maxNewEvents);
    Events[2].TriggerEvent = 3;
    Events[2].TriggerDelay = 5;
    ProcEvent(2, 0);
    EXPECT_EQ(newEventNum, maxNewEvents);
    // The last slot still names event 1, so the follow-up to event 3 did not overwrite it.
    EXPECT_EQ(NewEvent[maxNewEvents], 1);

    // All entries name event 1, so one cancel has to empty the whole queue, not just remove the
    // first match.
    CancelNewEvent(1);
    EXPECT_EQ(newEventNum, 0);
    // an event that cannot run (the editor) still leaves the queue
    TriggerEvent(1, 0);
    UpdateEvents();
    EXPECT_EQ(newEventNum, 0);
}

TEST_F(EventRuns, SpeedRunStopsOnTheNamedEventIgnoringCase)
{
    const TestSupport::ScopedOption by(g_config.stop_timer_by, 1);
    const TestSupport::ScopedOption at(g_config.stop_timer_at, std::string("boss dead"));
    Events[3].Name = "Boss Dead";
    ProcEvent(2, 1);
    // Running an event with another name must not stop the timer.
    EXPECT_EQ(rec.host.bossDead, 0);
    ProcEvent(3, 1);
    EXPECT_EQ(rec.host.bossDead, 1);
}

TEST_F(EventRuns, EveryEventSetsOrReleasesForcedControls)
{
    Events[1].Controls.Right = true;
    ProcEvent(1, 1);
    EXPECT_TRUE(ForcedControls);
    EXPECT_TRUE(ForcedControl.Right);
    // This event does something but forces no controls, and that alone releases those of the event
    // before it. Forced controls therefore last only until the next event runs.
    Events[2].ShowLayer = {0};
    ProcEvent(2, 1);
    EXPECT_FALSE(ForcedControls);
    EXPECT_FALSE(ForcedControl.Right);
}

TEST_F(EventRuns, EventSoundHonoursAShortReplayDelay)
{
    Events[1].Sound = 7;
    SoundPause[7] = 3;
    ProcEvent(1, 1);
    EXPECT_EQ(SoundPause[7], 3); // the back end sees the delay and may skip it
    // A pause of 3 was left alone, but 5 is long enough for the event to reset it to 0 so that its
    // sound is heard.
    SoundPause[7] = 5;
    ProcEvent(1, 1);
    EXPECT_EQ(SoundPause[7], 0);
    // The recorder logs a request even while a pause is running, so both runs show up here.
    EXPECT_EQ(rec.sound.played(), std::vector<int>({7, 7}));
    SoundPause[7] = 0;
    // a sound number beyond the table is ignored, not a crash
    Events[1].Sound = 999;
    ProcEvent(1, 1);
    EXPECT_EQ(rec.sound.played().size(), 2u);
}

TEST_F(EventRuns, LegacyAutoscrollCopiesTheEventNumberedLikeTheSection)
{
    // Without a value this only takes hold of the option, since the test switches it both ways
    // itself.
    const TestSupport::ScopedOption fix(g_config.fix_autoscroll_speed);
    AutoUseModern = false;
    numSections = 3;
    Events[7].AutoSection = 2;
    Events[7].AutoX = 1;
    Events[2].AutoX = 4;
    // With the option off, section number 2 is also used as an event number: the speed comes from
    // event 2, which has 4, and not from event 7, which has 1.
    g_config.fix_autoscroll_speed = false;
    ProcEvent(7, 1);
    EXPECT_EQ(AutoX[2], 4);
    g_config.fix_autoscroll_speed = true;
    ProcEvent(7, 1);
    EXPECT_EQ(AutoX[2], 1);
    AutoX[2] = 0;
}

TEST_F(EventRuns, AutoscrollMovesAndClampsTheBounds)
{
    AutoUseModern = true;
    // The initialisers run X, Y, Height, Width, and for section bounds the last two hold the
    // bottom and right edges, not sizes. The loaded section thus reaches from 0 to 1000, and the
    // current bounds from 0 to 800.
    LevelREAL[0] = SpeedlessLocation_t{0, 0, 600, 1000};
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    AutoX[0] = 150;
    UpdateEvents();
    EXPECT_EQ(level[0].X, 150);
    EXPECT_EQ(level[0].Width, 950);
    UpdateEvents(); // would pass the loaded right edge: kept 800 wide against it
    EXPECT_EQ(level[0].Width, 1000);
    // An unclamped second step would give 300 to 1100. The right edge stops at 1000 and the left
    // one follows at 1000 - 800 = 200.
    EXPECT_EQ(level[0].X, 200);
    AutoX[0] = 0;
    AutoUseModern = false;
}

TEST_F(EventRuns, MessageOpensTheScreenWithMacrosForTheCause)
{
    const TestSupport::ScopedOption pause(g_config.multiplayer_pause_controls, false);
    numPlayers = 4;
    for (int p = 1; p <= 4; ++p)
        Player[p].Character = p;
    // The text picks its branch by the player who caused the event, so the message shown reveals
    // whose macros were used.
    Events[1].Text = AllocS("#if player(3)\nthree\n#else\nother\n#endif");
    ProcEvent(1, 3);
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(rec.modal.pauses[0].code, 2);
    // While the option is off the pause belongs to nobody in particular, even though player 3
    // caused it; the macros still use player 3.
    EXPECT_EQ(rec.modal.pauses[0].player, 0);
    EXPECT_EQ(rec.modal.pauses[0].message, "three");

    // no cause with several players: nobody's macros
    ProcEvent(1, 0);
    EXPECT_EQ(rec.modal.pauses[1].message, "other");
    g_config.multiplayer_pause_controls = true;
    ProcEvent(1, 3);
    EXPECT_EQ(rec.modal.pauses[2].player, 3);
}

TEST_F(EventRuns, MovingALayerSplitsOnlyLongLists)
{
    const int big = addLayer("big"), small = addLayer("small");
    for (int i = 0; i < 3; ++i)
        addBlock(64.0 * i, 0, uint8_t(big));
    addBlock(0, 100, uint8_t(small));
    Events[1].MoveLayer = uint8_t(big);
    Events[1].SpeedX = 1;
    Events[2].MoveLayer = uint8_t(small);
    Events[2].SpeedX = 1;
    ProcEvent(1, 1);
    ProcEvent(2, 1);
    // Three blocks are enough to give the moving layer a tree of its own, while a single block is
    // not.
    EXPECT_TRUE(treeBlockLayerActive(big));
    EXPECT_FALSE(treeBlockLayerActive(small));
    // SpeedX and SpeedY are left at 0, so running this event stops the layer.
    Events[3].MoveLayer = uint8_t(big);
    ProcEvent(3, 1); // speed 0 joins it back
    EXPECT_FALSE(treeBlockLayerActive(big));
}

TEST_F(EventRuns, EndGameEndsTheLevelAsABossDefeat)
{
    numSections = 2;
    bgMusic[0] = 3;
    bgMusic[1] = 4;
    Events[1].EndGame = 1;
    ProcEvent(1, 1);
    // The music is cleared in both sections, not only in the one the player is in.
    EXPECT_EQ(bgMusic[0], 0);
    EXPECT_EQ(bgMusic[1], 0);
    EXPECT_EQ(LevelMacro, 5);
    EXPECT_EQ(rec.sound.count(SoundCall_t::StopMusic), 1);
    LevelMacro = 0;
}

TEST_F(EventRuns, NothingRunsInTheEditor)
{
    LevelEditor = true;
    ProcEvent(1, 1);
    EXPECT_FALSE(EventWasTriggered(1));
    LevelEditor = false;
}

// ---- section bounds ----

TEST_F(EventRuns, ClassicBoundsChangeGivesEveryPlayerTheSection)
{
    const TestSupport::ScopedOption modern(g_config.modern_section_change, false);
    numSections = 4;
    numPlayers = 2;
    Player[1].Location = testBox(100, 100, 24, 30);
    Player[1].Section = 0;
    // Far outside the new bounds, yet the classic rule moves this player to section 3 along with
    // the one inside.
    Player[2].Location = testBox(5000, 100, 24, 30);
    Player[2].Section = 1;
    Events[4].Section[3].Position = SpeedlessLocation_t{0, 0, 600, 800};
    ProcEvent(4, 1);
    EXPECT_EQ(Player[1].Section, 3);
    EXPECT_EQ(Player[2].Section, 3);
    EXPECT_EQ(level[3].Width, 800);
    ASSERT_EQ(rec.scene.cameraChanges.size(), 1u);
    // Player 1 at 100 is the only one within the new 0 to 800 range, so he is reported as the last
    // one inside.
    EXPECT_EQ(rec.scene.cameraChanges[0].lastInside, 1);
    EXPECT_EQ(rec.host.frameTimerResets, 1);
}

TEST_F(EventRuns, PlayerLeftOutsideJoinsAPartnerInside)
{
    const TestSupport::ScopedOption modern(g_config.modern_section_change, true);
    numSections = 2;
    numPlayers = 2;
    Player[1].Location = testBox(100, 100, 24, 30);
    Player[1].Section = 1;
    Player[2].Location = testBox(5000, 100, 20, 54);
    Player[2].Section = 0;
    // The new bounds hold player 1 but not player 2 at 5000, so player 2 has to be brought over.
    Events[4].Section[1].Position = SpeedlessLocation_t{0, 0, 600, 800};
    ProcEvent(4, 1);
    EXPECT_EQ(Player[2].Section, 1);
    EXPECT_EQ(Player[2].Effect, 9);
    // Effect2 holds the number of the partner who was joined.
    EXPECT_EQ(Player[2].Effect2, 1);
    // The centres line up: the partner's is 100 + 12 = 112, and half of this player's width of 20
    // is taken off, giving 102.
    EXPECT_EQ(Player[2].Location.X, 100 + 12 - 10);
    EXPECT_EQ(Player[2].Location.Y + 54, 130); // bottoms level
    EXPECT_EQ(rec.scene.cameraChanges.at(0).moved, 2);

    // at the level start nobody is moved and no transition is prepared
    SetUp();
    rec.scene.cameraChanges.clear();
    numSections = 2;
    numPlayers = 1;
    Player[1].Location = testBox(5000, 100, 24, 30);
    Events[4].Section[1].Position = SpeedlessLocation_t{0, 0, 600, 800};
    // The same bounds would relocate a player during play; the level start context turns that off,
    // so he keeps section 0 although he is outside.
    ProcEvent(4, 1, EVENT_CONTEXT_LEVEL_START);
    EXPECT_EQ(Player[1].Section, 0);
    EXPECT_TRUE(rec.scene.cameraChanges.empty());

    // restoring the loaded bounds relocates nobody
    LevelREAL[1] = SpeedlessLocation_t{-100, -100, 700, 900};
    // An X of -2 is no coordinate but a request to put back the bounds kept in LevelREAL, which is
    // why the section's left edge becomes -100.
    Events[5].Section[1].Position.X = -2;
    ProcEvent(5, 1);
    EXPECT_EQ(level[1].X, -100);
    EXPECT_EQ(Player[1].Section, 0);
}
