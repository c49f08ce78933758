/*
 * Checks how frame counts become clock text, how the timer counts, draws and colours its lines,
 * and how its totals survive a trip through an ini file. The timer reads the game's state from
 * globals at each tick, so the tests set those globals, tick by hand and compare the counters.
 * Drawing goes through a printer that stores its lines instead of showing them. Two flags run
 * through the tests: intact marks a started or loaded count, and invalid marks a total that cannot
 * be trusted, which then stays out of the file until a reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "IniProcessing/ini_processing.h"
#include "config/config.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/gameplay_timer.h"
#include "support/temp_dir.h"
#include "support/test_folders.h"

namespace
{

struct Line
{
    std::string text;
    int y;
    QzColor color;
};

class RecordingPrinter : public TimerPrinter_t
{
public:
    std::vector<Line> lines;
    void printScreenCenter(const std::string& text, int font, int y, QzColor color) override
    {
        EXPECT_EQ(font, 3);
        lines.push_back({text, y, color});
    }
    int targetHeight() const override { return 600; }
    std::string noneText() const override { return "None"; }
};

class GameplayTimerTest : public ::testing::Test
{
protected:
    // These globals steer tick(), render() and load(), and the tests change them freely. They are
    // put back here before a test rather than after it, so a test that changes other globals has
    // to restore those itself.
    void SetUp() override
    {
        LevelSelect = false;
        LevelMacro = 0;
        LevelBeatCode = 0;
        GamePaused = PAUSE_NONE;
        TestLevel = false;
        selSave = 0;
        g_config.show_playtime_counter = 2;
    }
};

TEST(FormatTime, FrameCountsGiveTheirClockText)
{
    struct Case
    {
        int64_t frames;
        const char* text;
    };
    // The texts fit 15.6 ms a frame, cut down to whole milliseconds: 3846 frames are 59997.6 ms
    // and stay under the minute, while 3847 are 60013.2 ms and pass it. Hours and days appear once
    // they are reached.
    const Case cases[] = {
        {0, "00:00.000"},
        {1, "00:00.015"},
        {64, "00:00.998"},
        {3846, "00:59.997"},
        {3847, "01:00.013"},
        {230770, "01:00:00.012"},
        {5538462, "01:00:00:00.007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTime(c.frames), c.text) << c.frames << " frames";
}

TEST_F(GameplayTimerTest, FirstTickStartsAFreshEpisodeFromZero)
{
    // A timer that is not yet intact clears its counters on the first tick and then counts that
    // tick, so the leftover 500 and 40 both become 1.
    GameplayTimer t;
    t.total = 500;
    t.current = 40;
    t.tick();
    EXPECT_TRUE(t.intact);
    EXPECT_EQ(t.total, 1);
    EXPECT_EQ(t.current, 1);
}

TEST_F(GameplayTimerTest, ExitWalkStopsTheAttemptAndAnimatedModeSpinsItsColour)
{
    GameplayTimer t;
    t.tick();
    // With the walk code set, the attempt stands still at 1 while the total runs on to 3. The
    // colour spins only in counter mode 3, by 5 degrees a tick.
    LevelMacro = 1;
    t.tick();
    t.tick();
    EXPECT_EQ(t.current, 1);
    EXPECT_EQ(t.total, 3);
    EXPECT_FALSE(t.colorSpin);

    g_config.show_playtime_counter = 3;
    t.tick();
    EXPECT_TRUE(t.colorSpin);
    EXPECT_FLOAT_EQ(t.hue, 5.0f);

    // on the world map the attempt counts even with the walk code left over
    LevelSelect = true;
    t.tick();
    EXPECT_EQ(t.current, 2);

    t.resetCurrent();
    EXPECT_FALSE(t.colorSpin);
    EXPECT_EQ(t.current, 0);
    EXPECT_EQ(t.total, 5);
}

TEST_F(GameplayTimerTest, PauseMenuThatLeavesTheLevelFreezesOnlyTheAttempt)
{
    GameplayTimer t;
    t.tick();
    // Both conditions are needed to freeze the attempt: the pause menu and the beat code -1. The
    // total counts in either case.
    GamePaused = PAUSE_MENU;
    LevelBeatCode = -1;
    t.tick();
    EXPECT_EQ(t.current, 1);
    EXPECT_EQ(t.total, 2);
    // another modal screen with the same code counts as normal
    GamePaused = PAUSE_MESSAGE;
    t.tick();
    EXPECT_EQ(t.current, 2);
}

TEST_F(GameplayTimerTest, SecondBossDefeatMovesOnlyTheLatestWin)
{
    GameplayTimer t;
    RecordingPrinter p;
    for (int i = 0; i < 10; i++)
        t.tick();
    // The first defeat fixes win at 10. The second moves lastWin to 20 and leaves win alone.
    t.onBossDead();
    for (int i = 0; i < 10; i++)
        t.tick();
    t.onBossDead();
    for (int i = 0; i < 10; i++)
        t.tick();
    EXPECT_EQ(t.win, 10);
    EXPECT_EQ(t.lastWin, 20);

    // The lower line shows 20 although the total has reached 30, so after a boss it stands at the
    // latest win. It is drawn second, which makes it lines[1].
    t.render(p);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[1].text, formatTime(20));
    EXPECT_EQ(p.lines[1].y, 600 - 18);
    EXPECT_EQ(p.lines[0].y, 600 - 34);
    EXPECT_EQ(p.lines[0].color, QzColor(153, 153, 153, 255));
    EXPECT_EQ(p.lines[1].color, QzColor(255, 255, 255, 255));
}

TEST_F(GameplayTimerTest, PulseSwingsBetweenItsBoundsAfterABossInAnimatedMode)
{
    g_config.show_playtime_counter = 3;
    GameplayTimer t;
    t.tick();
    t.onBossDead();
    EXPECT_TRUE(t.pulse);
    float lo = 0, hi = 0;
    // 200 ticks are enough for the pulse to reach both bounds. The tolerance of 0.021 allows for
    // the pulse moving in steps that need not hit 0.3 exactly.
    for (int i = 0; i < 200; i++)
    {
        t.tick();
        lo = std::min(lo, t.pulseValue);
        hi = std::max(hi, t.pulseValue);
    }
    EXPECT_NEAR(hi, 0.3f, 0.021f);
    EXPECT_NEAR(lo, -0.3f, 0.021f);

    RecordingPrinter p;
    t.render(p);
    // With the pulse between about -0.3 and 0.3, v runs from about 51 to 204. It fits a byte, and
    // the line swings between green and a paler green.
    const uint8_t v = static_cast<uint8_t>(255.0f * (0.5f + t.pulseValue));
    EXPECT_EQ(p.lines[1].color, QzColor(v, 255, v, 255));
}

TEST_F(GameplayTimerTest, ColourSpinStaysBrightAroundTheWheel)
{
    GameplayTimer t;
    // 72 steps of 5 degrees make one full turn, so the hue must wrap to stay below 360. The
    // backward step after the loop checks the other end, where 0 becomes 355.
    for (int step = 0; step < 72; step++)
    {
        t.updateColorSpin(5.0f);
        EXPECT_GE(t.red, 0.3f - 1e-6f);
        EXPECT_GE(t.green, 0.3f - 1e-6f);
        EXPECT_GE(t.blue, 0.3f - 1e-6f);
        EXPECT_LE(std::max({t.red, t.green, t.blue}), 1.0f + 1e-6f);
        EXPECT_GE(t.hue, 0.0f);
        EXPECT_LT(t.hue, 360.0f);
    }
    t.hue = 0.0f;
    t.updateColorSpin(-5.0f);
    EXPECT_FLOAT_EQ(t.hue, 355.0f);
    EXPECT_FLOAT_EQ(t.red, 1.0f);
    EXPECT_FLOAT_EQ(t.green, 0.3f);
}

TEST_F(GameplayTimerTest, SubtleModeDrawsBothLinesHalfTransparent)
{
    g_config.show_playtime_counter = 1;
    GameplayTimer t;
    RecordingPrinter p;
    t.render(p);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].color.a, 127);
    EXPECT_EQ(p.lines[1].color.a, 127);
}

TEST_F(GameplayTimerTest, TestPlayHidesTheTotalUnlessItIsUntrusted)
{
    GameplayTimer t;
    TestLevel = true;
    RecordingPrinter p;
    t.render(p);
    EXPECT_EQ(p.lines.size(), 1u);

    // An untrusted total is shown even in test play, as the printer's noneText() in grey and not
    // as a time.
    t.invalid = true;
    p.lines.clear();
    t.render(p);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[1].text, "None");
    EXPECT_EQ(p.lines[1].color, QzColor(127, 127, 127, 255));
}

TEST_F(GameplayTimerTest, OlderFileWithFinishFlagTakesTheTotalAsItsWin)
{
    TestSupport::TempDir dir;
    // The file has a finish flag but no win key, so the total of 777 also serves as the win.
    // Loading clears the running attempt as well.
    const std::string path = dir.write("t.ini", "[timers]\nint=1\ntotal=777\nfin=true\n");
    GameplayTimer t;
    t.current = 5;
    t.loadFrom(path);
    EXPECT_TRUE(t.intact);
    EXPECT_FALSE(t.invalid);
    EXPECT_EQ(t.total, 777);
    EXPECT_EQ(t.win, 777);
    EXPECT_EQ(t.current, 0);
}

TEST(FormatTime, CountsBeyondItsRangeShowTheBounds)
{
    // A negative count shows as zero, and a count above c_maxTimerFrames shows as that limit. This
    // keeps the conversion to milliseconds inside 64 bits.
    EXPECT_EQ(formatTime(-5), "00:00.000");
    EXPECT_EQ(formatTime(INT64_MIN), "00:00.000");
    EXPECT_EQ(formatTime(INT64_MAX), formatTime(c_maxTimerFrames));
    // days beyond 32 bits are printed whole
    EXPECT_EQ(formatTime(c_maxTimerFrames).find('-'), std::string::npos) << formatTime(c_maxTimerFrames);
    EXPECT_GT(formatTime(c_maxTimerFrames).size(), std::string("00:00:00:00.000").size());
}

TEST_F(GameplayTimerTest, TimesNoCounterReachesOrAnUnreadableFileLeaveTheTotalUntrusted)
{
    TestSupport::TempDir dir;
    struct Case
    {
        const char* name;
        const char* text;
        bool invalid;
        int64_t total;
    };
    // A bad total becomes 0, but a bad win leaves a good total of 10 in place. In both cases the
    // timer turns invalid, and win does not go below zero.
    const Case cases[] = {
        {"a good file", "[timers]\nint=1\ntotal=400\nwin=300\n", false, 400},
        {"a negative total", "[timers]\nint=1\ntotal=-1\n", true, 0},
        {"a negative win", "[timers]\nint=1\ntotal=10\nwin=-4\n", true, 10},
        {"a total past 64-bit milliseconds", "[timers]\nint=1\ntotal=9223372036854775807\n", true, 0},
        {"a group header cut short", "[timers\nint=1\ntotal=400\n", true, 0},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir.write("t.ini", c.text);
        GameplayTimer t;
        t.loadFrom(path);
        EXPECT_EQ(t.invalid, c.invalid) << c.name;
        EXPECT_EQ(t.total, c.total) << c.name;
        EXPECT_GE(t.win, 0) << c.name;
    }
}

TEST_F(GameplayTimerTest, MissingOrSilentFileMakesTheTotalUntrustedUntilReset)
{
    TestSupport::TempDir dir;
    GameplayTimer t;
    t.loadFrom(dir.join("absent.ini"));
    EXPECT_TRUE(t.invalid);
    // Ticking makes the timer intact but does not restore trust in its total. That takes reset().
    t.tick();
    EXPECT_TRUE(t.intact);
    EXPECT_TRUE(t.invalid);
    t.reset();
    EXPECT_FALSE(t.invalid);
}

TEST_F(GameplayTimerTest, LoadWithoutASlotActsAsReset)
{
    GameplayTimer t;
    t.invalid = true;
    t.total = 99;
    // SetUp leaves selSave at 0, which means no slot, so there is no file to read and the old
    // values are dropped.
    t.load();
    EXPECT_FALSE(t.invalid);
    EXPECT_EQ(t.total, 0);
}

TEST_F(GameplayTimerTest, SaveOfTheSlotKeepsOtherKeysAndReadsBack)
{
    TestSupport::TempDir dir;
    TestSupport::useTestUserFolder(dir);

    // Entry 0 is a placeholder, because selWorld counts from 1. The timers file is named after the
    // episode folder, the world file and the slot number.
    SelectWorld.assign(2, SelectWorld_t());
    SelectWorld[1].WorldPath = dir.join("worlds/My Episode/");
    SelectWorld[1].WorldFile = "map.wldx";
    selWorld = 1;
    selSave = 2;

    const std::string path = GameplayTimer::currentFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("My Episode/map.wldx-timers2.ini"), std::string::npos) << path;
    {
        // A foreign group is written first, to show that save() updates the file in place and does
        // not replace it.
        IniProcessing pre(path);
        pre.beginGroup("other");
        pre.setValue("kept", 5);
        pre.endGroup();
        pre.writeIniFile();
    }

    GameplayTimer t;
    for (int i = 0; i < 30; i++)
        t.tick();
    t.onBossDead();
    t.save();

    GameplayTimer back;
    back.load();
    EXPECT_FALSE(back.invalid);
    EXPECT_TRUE(back.intact);
    EXPECT_EQ(back.total, 30);
    EXPECT_EQ(back.win, 30);

    IniProcessing post(path);
    int kept = 0;
    post.beginGroup("other");
    post.read("kept", kept, 0);
    EXPECT_EQ(kept, 5);

    // an untrusted total is not written over the file
    back.invalid = true;
    back.total = 1;
    back.save();
    GameplayTimer again;
    again.load();
    EXPECT_EQ(again.total, 30);

    // SetUp does not cover the episode list or the user folder, so they are put back here for the
    // tests that follow.
    selSave = 0;
    selWorld = 0;
    SelectWorld.clear();
    AppPathManager::resetForTesting();
}

} // namespace
