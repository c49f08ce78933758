// Between a level frame's controls and its rules: the battle outro's count and
// the quit after a level error.
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_update.h"
#include "globals/globals.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/level_frame/level_frame.h"

namespace
{
class LevelFrameStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigResetAll();
        BattleMode = false;
        BattleOutro = 0;
        EndLevel = false;
        ErrorQuit = false;
        LevelBeatCode = 0;
        g_levelScreenFader.clearFader();
    }
    // The globals outlive the test, so the same reset runs afterwards and nothing leaks into later
    // tests.
    void TearDown() override { SetUp(); }
};

TEST_F(LevelFrameStartTest, TheBattleOutroFadesAndEndsTheLevelAtItsFrames)
{
    struct Case
    {
        const char* name;
        bool battle;
        bool fadeOption;
        int fadeFrom; // the outro value from which the fader runs; 0: never
        bool ends;
    };
    const Case cases[] = {
        {"battle, fading", true, true, 195, true},
        {"battle, no fade option", true, false, 0, true},
        {"not a battle: the counter stands", false, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh start: the case before leaves EndLevel set and the fader
        // running.
        SetUp();
        BattleMode = c.battle;
        g_config.enable_inter_level_fade_effect = c.fadeOption;
        // the last player's fall started the outro
        BattleOutro = 1;
        int fadedAt = 0, endedAt = 0;
        // The bound of 300 lies above the expected end at 260, so a counter that stands still ends
        // the loop with endedAt at 0 instead of hanging.
        for (int f = 0; f < 300 && !endedAt; f++)
        {
            levelBattleOutro();
            // The counter is read after the call, so fadedAt is the value that levelBattleOutro
            // left in the frame where the fader first showed, 195 in the fading case.
            if (!fadedAt && g_levelScreenFader.isVisible())
                fadedAt = BattleOutro;
            if (EndLevel)
                endedAt = BattleOutro;
        }
        EXPECT_EQ(fadedAt, c.fadeFrom);
        EXPECT_EQ(endedAt, c.ends ? 260 : 0);
        // Outside a battle the counter keeps the 1 it was given.
        EXPECT_EQ(BattleOutro, c.battle ? 260 : 1);
    }
}

TEST_F(LevelFrameStartTest, ALevelErrorQuitsTheLevelOnce)
{
    EXPECT_FALSE(levelErrorQuit());
    EXPECT_FALSE(EndLevel);

    ErrorQuit = true;
    EXPECT_TRUE(levelErrorQuit());
    EXPECT_TRUE(EndLevel);
    EXPECT_EQ(LevelBeatCode, -1);
    EXPECT_FALSE(ErrorQuit) << "the error is handled once";
    // The first call cleared ErrorQuit, so a repeated call has nothing to report.
    EXPECT_FALSE(levelErrorQuit());
}
} // namespace
