// The level-entrance screen: the stand-in records, their places, the frame loop.
#include "level_draw_fixture.h"

#include "graphics/level_draw/enter_screen.h"

#include "main/frame_timer/frame_timer.h"
#include "globals/physics.h"

#include <gtest/gtest.h>

namespace
{
// moves only when slept on: 1 ms per yield
class YieldClock : public FrameClock_t
{
public:
    uint64_t ms = 5000;
    uint64_t ticksMs() override { return ms; }
    void delayMs(uint32_t d) override { ms += d; }
    uint64_t microTicks() override { return ms * 1000; }
};

int s_hintY = 0, s_hintWidth = 0, s_hintsSelected = 0;

class EnterScreenTest : public LevelDrawTest
{
protected:
    void SetUp() override
    {
        LevelDrawTest::SetUp();
        SetupPhysics();
        g_ClonedPlayerMode = false;
        TestLevel = false;
        for (int i = 1; i <= 4; i++)
            Player[i] = Player_t();
        s_hintY = s_hintWidth = s_hintsSelected = 0;
    }
    void TearDown() override
    {
        setFrameClock(nullptr);
        g_events = nullptr;
        LevelDrawTest::TearDown();
    }
};

struct RecordCase
{
    int players, slot, character, state, hearts, mount;
    int wantCharacter, wantState, wantMount;
    int heightCharacter, heightState;
};
} // namespace

TEST_F(EnterScreenTest, RecordsStandInForThePlayers)
{
    const RecordCase table[] = {
        {1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1}, // empty player: character 1, small
        {2, 1, 0, 0, 0, 0, 2, 1, 0, 2, 1}, // the second of two defaults to character 2
        {3, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1}, // but not the second of three
        {1, 0, 3, 1, 2, 0, 3, 2, 0, 3, 2}, // two hearts show the big form
        {1, 0, 3, 1, 1, 0, 3, 1, 0, 3, 1},
        {1, 0, 1, 1, 2, 0, 1, 1, 0, 1, 1}, // hearts mean nothing to character 1
        {1, 0, 4, 2, 0, 3, 4, 2, 0, 4, 2}, // the mount creature is left out
        {1, 0, 1, 2, 0, 3, 1, 2, 3, 1, 2}, // ... only for characters 3 to 5
        {1, 0, 5, 2, 0, 1, 5, 2, 0, 5, 2}, // character 5 rides nothing
        {1, 0, 2, 1, 0, 1, 2, 1, 1, 1, 2}, // small in a boot: the height of big character 1
        {1, 0, 1, 3, 0, 2, 1, 3, 0, 1, 3}, // the flying vehicle is left out
    };
    for (const RecordCase& c : table)
    {
        SCOPED_TRACE("players " + std::to_string(c.players) + " character " + std::to_string(c.character));
        numPlayers = c.players;
        for (int i = 1; i <= 4; i++)
            Player[i] = Player_t();
        Player_t& p = Player[c.slot + 1];
        p.Character = c.character;
        p.State = c.state;
        p.Hearts = c.hearts;
        p.Mount = c.mount;
        p.HeldBonus = 9;
        Player_t r[4];
        prepareEnterRecords(r);
        const Player_t& got = r[c.slot];
        EXPECT_EQ(got.Character, c.wantCharacter);
        EXPECT_EQ(got.State, c.wantState);
        EXPECT_EQ(got.Mount, c.wantMount);
        EXPECT_EQ(got.HeldBonus, 0);
        EXPECT_EQ(got.Location.Width, Physics.HitboxWidth[c.wantCharacter][c.wantState]);
        EXPECT_EQ(got.Location.Height, Physics.HitboxHeight[c.heightCharacter][c.heightState]);
        EXPECT_EQ(p.Character, c.character) << "the real player is untouched";
        EXPECT_EQ(p.Mount, c.mount);
    }
}

TEST_F(EnterScreenTest, PlacesAndDirectionsByPlayerCount)
{
    numPlayers = 2;
    Player_t r[4];
    prepareEnterRecords(r);
    EXPECT_EQ(r[0].Direction, -1);
    EXPECT_EQ(r[1].Direction, 1);
    drawEnterScreen(r);
    EXPECT_DOUBLE_EQ(r[0].Location.X, 400 - r[0].Location.Width * 0.5 - 30);
    EXPECT_DOUBLE_EQ(r[1].Location.X, 400 - r[1].Location.Width * 0.5 + 32);
    EXPECT_DOUBLE_EQ(r[1].Location.Y + r[1].Location.Height, 300 + 24) << "feet 24 below the centre";

    numPlayers = 3;
    prepareEnterRecords(r);
    drawEnterScreen(r);
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(r[i].Direction, 1);
        EXPECT_DOUBLE_EQ(r[i].Location.X, 336 + 64 * i - r[i].Location.Width * 0.5);
    }

    // a clone of one player stands alone in the middle
    numPlayers = 3;
    g_ClonedPlayerMode = true;
    prepareEnterRecords(r);
    drawEnterScreen(r);
    EXPECT_DOUBLE_EQ(r[0].Location.X, 400 - r[0].Location.Width * 0.5);
}

TEST_F(EnterScreenTest, HintBelowTheCentreAndOneFrameWithoutWaiting)
{
    NullEvents_t events;
    g_events = &events;
    numPlayers = 1;
    g_levelDrawHooks.selectHint = [] { s_hintsSelected++; };
    g_levelDrawHooks.drawHint = [](int y, int, int w) { s_hintY = y, s_hintWidth = w; };
    const int repaints = render.repaints;
    GameThing(0, 0);
    EXPECT_EQ(render.repaints, repaints + 1);
    EXPECT_EQ(events.pumps, 1);
    EXPECT_EQ(s_hintsSelected, 1);
    EXPECT_EQ(s_hintY, 300 + 64);
    EXPECT_EQ(s_hintWidth, 460);
}

TEST_F(EnterScreenTest, WaitsItsTimeFramePacedAndFadesInFromBlack)
{
    YieldClock clock;
    setFrameClock(&clock);
    frameTimerResetForTesting();
    numPlayers = 1;
    g_config.enable_inter_level_fade_effect = true;
    const int repaints = render.repaints;
    GameThing(1000, 3);
    EXPECT_GE(clock.ms, 6000u) << "waits until the time is up";
    EXPECT_LT(clock.ms, 6016u) << "and not a frame longer";
    const int frames = render.repaints - repaints;
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 66);
    // 22 updates of 3 take the cover from 65 to 0: the last frame shows no cover
    for (const RecordedDraw_t& d : render.draws)
        EXPECT_FALSE(d.kind == RecordedDraw_t::Rect && d.w >= 800 && d.h >= 600 && d.color.a > 0);

    // a short wait still covers the first frames
    frameTimerResetForTesting();
    GameThing(20, 3);
    bool covered = false;
    for (const RecordedDraw_t& d : render.draws)
        covered |= d.kind == RecordedDraw_t::Rect && d.w >= 800 && d.h >= 600 && d.color.a > 0;
    EXPECT_TRUE(covered);
}
