// The front end wired into the running game: the cheat-code key opens the
// text entry over the level, typed text and Return reach it through the
// keyboard's hooks, and the entered code is handed on.

#include "front_end_fixture.h"

#include "globals/game_strings.h"
#include "main/front_end/text_entry.h"
#include "cmdline/cmdline.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/test_run.h"
#include "main/game_loop/game_loop.h"
#include "src/control/fake_input.h"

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

TEST_F(FrontEnd, StartInALevelOpensThePauseMenuWhosePlayerSetupAddsAPlayerAndQuitLeaves)
{
    using namespace ControlsTest;
    Controls::Init();
    Controls::Quit();
    auto* type = new FakeType();
    Controls::g_InputMethodTypes.push_back(type);
    auto* a = new FakeMethod();
    type->pending = a;
    ASSERT_EQ(Controls::PollInputMethod(), a);

    // each step waits for its screen, then holds its buttons for one frame
    struct Step
    {
        int screen;
        std::string held; // U D O B shared menu buttons, + a new device pressed
    };
    const std::vector<Step> steps = {
        {PAUSE_MENU, "."},    {PAUSE_MENU, "D"},    {PAUSE_MENU, "."},    {PAUSE_MENU, "O"},
        {PAUSE_DROPADD, "+"}, {PAUSE_DROPADD, "."}, {PAUSE_DROPADD, "."}, {PAUSE_DROPADD, "."},
        {PAUSE_DROPADD, "B"}, {PAUSE_MENU, "."},    {PAUSE_MENU, "D"},    {PAUSE_MENU, "."},
        {PAUSE_MENU, "D"},    {PAUSE_MENU, "."},    {PAUSE_MENU, "O"},
    };
    size_t next = 0;
    std::vector<int> players;
    script.onFrame = [&](size_t)
    {
        SharedControls = SharedControls_t();
        a->buttons = Controls_t();
        if (next >= steps.size() || GamePaused != steps[next].screen)
            return;
        const std::string& held = steps[next].held;
        SharedControls.MenuDown = held == "D";
        SharedControls.MenuDo = held == "O";
        SharedControls.MenuBack = held == "B";
        if (held == "+")
            type->pending = new FakeMethod();
        players.push_back(numPlayers);
        next++;
    };

    // Start, pressed after it was seen up once; the device is read before the
    // script lets it go again
    GameLoop();
    a->buttons.Start = true;
    GameLoop();

    EXPECT_EQ(next, steps.size()) << "every step was reached";
    EXPECT_EQ(players.back(), 2) << "player setup added the second device's player";
    EXPECT_TRUE(GameMenu) << "quit returns to the main menu";
    EXPECT_EQ(GamePaused, PAUSE_NONE);
    GameMenu = false;
    LevelSelect = false;
    EndLevel = false;
    Controls::Quit();
}

TEST_F(FrontEnd, AFinishedTestLevelOffersRestartOrQuit)
{
    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = std::string(VELTRANE_TEST_DATA) + "/room.lvlx";
    setup.testNumPlayers = 1;
    setupTestRun(setup);
    ASSERT_TRUE(TestLevel);

    // each menu: its buttons up, then a choice (U from the first item wraps to the last)
    auto choose = [&](char move)
    {
        int step = 0;
        script.onFrame = [&step, move](size_t)
        {
            SharedControls = SharedControls_t();
            if (GamePaused != PAUSE_MENU)
                return;
            if (step == 1 && move == 'U')
                SharedControls.MenuUp = true;
            if (step == 3)
                SharedControls.MenuDo = true;
            step++;
        };
        LevelBeatCode = 1; // the level was won
        testRunLevelEnd(setup);
    };

    // "Restart Level" plays the test again
    choose('.');
    EXPECT_EQ(LevelBeatCode, 0);
    EXPECT_TRUE(TestLevel);
    EXPECT_TRUE(GameIsActive);
    EXPECT_FALSE(EndLevel);

    // "Quit Testing" ends the program, as a success
    choose('U');
    EXPECT_FALSE(GameIsActive);
    EXPECT_FALSE(testRunLoadFailed());
    TestLevel = false;
}

} // namespace
