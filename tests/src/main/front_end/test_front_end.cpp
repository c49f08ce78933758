// The front end wired into the running game: the cheat-code key opens the
// text entry over the level, typed text and Return reach it through the
// keyboard's hooks, and the entered code is handed on.

#include "front_end_fixture.h"

#include "globals/game_strings.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"

namespace
{
using namespace FrontEndTest;

std::vector<std::string> s_codes;

class FrontEnd : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        s_codes.clear();
        Controls::g_hooks.cheatsSetBuffer = [](const std::string& code) { s_codes.push_back(code); };
    }
};

TEST_F(FrontEnd, TheCheatKeyOpensTheEntryAndHandsTheCodeOn)
{
    std::vector<int> paused;
    bool keyboardDrawn = false;
    // frame 0 is the level's own controls update that sees the key
    script.frames = "OO.";
    script.onFrame = [&](size_t f)
    {
        paused.push_back(GamePaused);
        for (const RecordedDraw_t& d : platform.render.draws)
            keyboardDrawn |= d.kind == RecordedDraw_t::Rect && d.color.r == 114 && d.color.b == 191;
        // typed while the confirming button is still held: dropped
        if (f == 1)
            Controls::g_hooks.textEntryInsert("x");
        if (f == 3)
            Controls::g_hooks.textEntryInsert("moon");
        if (f == 4)
            Controls::g_hooks.textEntryCursorLeft();
        if (f == 5)
            Controls::g_hooks.textEntryBackspace();
        if (f == 6)
            Controls::g_hooks.textEntryCommit();
    };

    Controls::Hotkeys::Activate(Controls::Hotkeys::EnterCheats, 1);
    Controls::Update(false);

    EXPECT_EQ(s_codes, std::vector<std::string>{"mon"});
    EXPECT_EQ(paused, (std::vector<int>{PAUSE_NONE, 4, 4, 4, 4, 4, 4}));
    EXPECT_TRUE(keyboardDrawn) << "the keyboard is drawn over the level";
    EXPECT_EQ(GamePaused, PAUSE_NONE);
    EXPECT_FALSE(MenuCursorCanMove);
    EXPECT_FALSE(Player[1].JumpReleased) << "the confirming button does not jump";
}

TEST_F(FrontEnd, TheHooksAreLetGoWhenTheFrontEndIsRemoved)
{
    removeFrontEndSeams();
    EXPECT_EQ(Controls::g_hooks.textEntryRun, nullptr);
    EXPECT_EQ(Controls::g_hooks.gamePaused, nullptr);
    installFrontEndSeams();
    ASSERT_NE(Controls::g_hooks.gamePaused, nullptr);
    GamePaused = PAUSE_TEXTENTRY;
    EXPECT_EQ(Controls::g_hooks.gamePaused(), PAUSE_TEXTENTRY);
    GamePaused = PAUSE_NONE;
}

} // namespace
