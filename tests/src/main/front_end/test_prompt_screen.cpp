// The prompt screen through the real modal loop: choosing an answer, the
// answers that cannot be chosen, its fade, and what it draws.

#include "front_end_fixture.h"

#include "fontman/super_print.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/front_end/prompt_screen.h"
#include "main/game_flow/episode_select.h"

namespace
{
using namespace FrontEndTest;

// Each test feeds the prompt's modal loop a string with one character per frame: a dot for
// released buttons, a letter for a held one. The script's position then tells how many frames were
// used up, and a callback at the start of each frame samples or changes state while the loop is
// still running.
class Prompt : public FrontEndFixture
{
protected:
    std::vector<int> seen; // the selection at the start of each modal frame

    int run(const std::string& frames, int answers)
    {
        script.frames = frames;
        script.at = 0;
        seen.clear();
        script.onFrame = [this](size_t) { seen.push_back(PromptScreen::selected()); };
        std::vector<std::string> options;
        for (int i = 0; i < answers; i++)
            options.push_back("Answer " + std::to_string(i + 1));
        return PromptScreen::Run("Which one?", std::move(options));
    }
};

TEST_F(Prompt, TheSelectionWrapsBothWaysOneMovePerPress)
{
    // released, Up (to the last), held, released, Down twice (to the first and on)
    EXPECT_EQ(run(".UU.D.D.O", 3), 1);
    // Each entry is sampled before that frame's button acts, so a move shows one frame later: Up
    // in frame 1 turns 0 into 2 in frame 2, where holding it adds no second move.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 2, 2, 2, 0, 0, 1, 1}));
    EXPECT_EQ(GamePaused, PAUSE_NONE);
    EXPECT_FALSE(MenuCursorCanMove);
}

TEST_F(Prompt, OnlyTheFirstFourAnswersCanBeChosen)
{
    // to the fifth answer, Do is ignored there; back up to the fourth and Do
    EXPECT_EQ(run(".D.D.D.D.O.O.U.O", 6), 3);
    // All 16 frames must be used up; had the first Do on index 4 been accepted, the loop would
    // have ended after 10.
    EXPECT_EQ(script.at, 16u) << "the Do presses on the fifth answer closed nothing";
}

TEST_F(Prompt, ButtonsHeldFromBeforeDoNothing)
{
    // The four held frames count for nothing until the release in frame 4, so only the Do in frame
    // 5 closes the prompt, on the sixth frame.
    EXPECT_EQ(run("OOOO.O", 2), 0);
    EXPECT_EQ(script.at, 6u);
}

TEST_F(Prompt, TheScreenIsCoveredBeforeRunReturns)
{
    for (bool fade : {true, false})
    {
        SCOPED_TRACE(fade ? "fade on" : "fade off");
        g_config.enable_inter_level_fade_effect = fade;
        int atDo = 0;
        script.frames = "..........O";
        script.at = 0;
        script.onFrame = [&](size_t f)
        {
            // Frame 10 is the one holding Do, so repaints counted from here on belong to closing
            // the prompt.
            if (f == 10)
                atDo = platform.render.repaints;
        };
        PromptScreen::Run("Fade?", {"Yes", "No"});
        EXPECT_TRUE(g_levelScreenFader.isComplete());
        EXPECT_TRUE(g_levelScreenFader.full) << "fully covered";
        const int waitFrames = platform.render.repaints - atDo;
        if (fade)
        {
            EXPECT_GT(waitFrames, 15) << "the fade-out runs frame by frame";
        }
        else
        {
            EXPECT_LE(waitFrames, 2) << "covered at once";
        }
        // Drop the cover so that the next pass cannot meet its checks with this one's full fader.
        g_levelScreenFader.clearFader();
    }
}

TEST_F(Prompt, DrawsTheAnswersBlockAndLeavesTheLevelAlone)
{
    const SpeedlessLocation_t bounds = level[1];
    const int background = Background2[1];
    const double viewWidth = vScreen[1].Width;

    struct Case
    {
        int answers;
        int blockH; // the box is 32 higher
    };
    // Heights follow 36 per answer less 18, capped at 320: six give 198, while ten would give 342
    // and are cut.
    for (const Case c : {Case{1, 18}, Case{6, 198}, Case{10, 320}, Case{12, 320}})
    {
        SCOPED_TRACE(c.answers);
        script.frames = ".";
        script.at = 0;
        script.onFrame = [&](size_t f)
        {
            // Clearing the flag ends the loop without an answer being chosen.
            if (f == 1)
                GameIsActive = false; // stop after one drawn frame
        };
        std::vector<std::string> options(static_cast<size_t>(c.answers), "12345");
        GameIsActive = true;
        PromptScreen::Run("Draw", std::move(options));
        GameIsActive = true;

        const int cw = std::min(SuperTextPixLen("12345", 3) + 40, 480);
        // Text up to 88 pixels wide gives the minimum of 160, since 88 + 40 + 32 = 160; the cap on
        // cw limits the box to 512.
        const int bw = std::max(160, cw + 32);
        bool found = false;
        for (const RecordedDraw_t& d : platform.render.draws)
        {
            if (d.kind == RecordedDraw_t::Rect && d.color.a == 204 && d.color.r == 0 && d.color.g == 0)
            {
                found = true;
                EXPECT_EQ(d.h, c.blockH + 32);
                EXPECT_EQ(d.w, bw);
                EXPECT_EQ(d.x, 400 - bw / 2);
                // The bottom edge stays 24 above the 600-pixel screen's end, so one answer puts
                // the top at 600 - 24 - 50 = 526.
                EXPECT_EQ(d.y, 600 - 24 - (c.blockH + 32));
            }
        }
        EXPECT_TRUE(found);
    }
    EXPECT_DOUBLE_EQ(level[1].X, bounds.X);
    EXPECT_DOUBLE_EQ(level[1].Width, bounds.Width);
    EXPECT_EQ(Background2[1], background);
    EXPECT_DOUBLE_EQ(vScreen[1].Width, viewWidth);
}

} // namespace
