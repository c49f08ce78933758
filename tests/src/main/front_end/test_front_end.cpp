// The front end wired into the running game: the cheat-code key opens the
// text entry over the level, typed text and Return reach it through the
// keyboard's hooks, and the entered code is handed on.

#include "front_end_fixture.h"

#include <algorithm>
#include <map>

#include "globals/game_strings.h"
#include "main/front_end/pause_screen.h"
#include "main/front_end/text_entry.h"
#include "cmdline/cmdline.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/test_run.h"
#include "main/game_loop/game_loop.h"
#include "main/program/program_services.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screen_fader/screen_fader.h"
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

// One drawn line of menu text: its letters (the built-in sheet of font 4
// holds a glyph every 16 pixels from '!') and the colour they were drawn in.
struct DrawnLine
{
    std::string letters;
    QzColor color;
};

// The lines inside the menu's box (its first rectangle) in a frame's draws,
// by their top; the hint below the box is no entry.
std::map<int, DrawnLine> menuLines(const std::vector<RecordedDraw_t>& draws)
{
    const RecordedDraw_t* box = nullptr;
    std::map<int, std::vector<const RecordedDraw_t*>> glyphsAt;
    for (const RecordedDraw_t& d : draws)
    {
        if (d.plane != 208)
            continue;
        if (!box && d.kind == RecordedDraw_t::Rect)
            box = &d;
        if (box && d.kind == RecordedDraw_t::Picture && d.srcH == 16 && d.picture != &GFX.PCursor &&
            d.y >= box->y && d.y < box->y + box->h)
            glyphsAt[static_cast<int>(d.y)].push_back(&d);
    }
    std::map<int, DrawnLine> lines;
    for (auto& [y, glyphs] : glyphsAt)
    {
        std::sort(glyphs.begin(), glyphs.end(), [](const auto* a, const auto* b) { return a->x < b->x; });
        DrawnLine& line = lines[y];
        line.color = glyphs.front()->color;
        for (const RecordedDraw_t* g : glyphs)
            line.letters += static_cast<char>('!' + g->srcY / 16);
    }
    return lines;
}

std::string withoutSpaces(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

bool opaque(const QzColor& c, uint8_t grey)
{
    return c.r == grey && c.g == grey && c.b == grey && c.a == 255;
}

// The level is won as in play: its exit is where the player starts, the exit
// walk and the fade to black run, the level ends. The test end's menu is then
// drawn readably over the black (every entry in full white, the cursor at the
// chosen one), and Down and Return pick its entries.
TEST_F(FrontEnd, AWonTestLevelShowsItsMenuOverTheFadeAndItsEntriesArePicked)
{
    {
        std::vector<uint8_t> px(16 * 16 * 4, 255);
        AbstractRender_t::loadTexture(GFX.PCursor, 16, 16, px.data(), 16 * 4);
        GFX.PCursor.inited = true;
    }
    struct Pick
    {
        const char* entry;
        bool restarts;
    };
    for (const Pick& pick : {Pick{"Restart Level", true}, Pick{"Quit Testing", false}})
    {
        SCOPED_TRACE(pick.entry);
        GameIsActive = true;
        CmdLineSetup_t setup;
        setup.testLevelMode = true;
        setup.testLevelPath = std::string(VELTRANE_TEST_DATA) + "/exit.lvlx";
        setup.testNumPlayers = 1;
        setupTestRun(setup);
        ASSERT_TRUE(TestLevel);
        // the level frames, as the level mode runs them until the level is left
        for (int f = 0; f < 1000 && !LevelSelect && !GameMenu; f++)
            GameLoop();
        ASSERT_EQ(LevelBeatCode, 1) << "the exit was taken";
        ASSERT_TRUE(g_levelScreenFader.isVisible());
        ASSERT_EQ(g_levelScreenFader.ratio, 1.0f) << "the fade has covered the screen";

        // each menu frame: what was drawn is read; Down (let go between
        // presses) until the cursor stands on the entry, then Return
        int frames = 0;
        bool downHeld = false;
        std::vector<std::string> failures;
        script.onFrame = [&](size_t)
        {
            SharedControls = SharedControls_t();
            if (GamePaused != PAUSE_MENU)
                return;
            frames++;
            const std::vector<RecordedDraw_t> draws = std::move(platform.render.draws);
            platform.render.draws.clear();
            const std::map<int, DrawnLine> lines = menuLines(draws);
            if (lines.empty())
            {
                failures.push_back("no entry is drawn");
                GameIsActive = false;
                return;
            }
            const auto& items = PauseScreen::items();
            std::vector<std::string> drawn, wanted;
            for (const auto& [y, line] : lines)
            {
                drawn.push_back(line.letters);
                if (!opaque(line.color, 255))
                    failures.push_back(line.letters + " is drawn faint");
            }
            for (const auto& item : items)
                wanted.push_back(withoutSpaces(item.name));
            if (drawn != wanted)
                failures.push_back("the entries drawn are not the menu's");

            int cursorY = -1;
            for (const RecordedDraw_t& d : draws)
            {
                if (d.plane == 208 && d.kind == RecordedDraw_t::Picture && d.picture == &GFX.PCursor)
                    cursorY = static_cast<int>(d.y);
            }
            const auto at = lines.find(cursorY);
            if (at == lines.end())
            {
                failures.push_back("the cursor is at no entry");
                GameIsActive = false;
                return;
            }
            if (downHeld)
                downHeld = false;
            else if (at->second.letters != withoutSpaces(pick.entry))
                SharedControls.MenuDown = downHeld = true;
            else if (frames > 1)
                SharedControls.MenuDo = true;
        };
        ProgramModes_t modes;
        modes.setup = &setup;
        platform.render.draws.clear();
        modes.levelEnd();
        script.onFrame = nullptr;

        EXPECT_GT(frames, 0) << "the menu was open";
        EXPECT_EQ(failures, std::vector<std::string>());
        EXPECT_FALSE(testRunLoadFailed());
        if (pick.restarts)
        {
            EXPECT_TRUE(GameIsActive);
            EXPECT_TRUE(TestLevel);
            EXPECT_EQ(LevelBeatCode, 0);
            EXPECT_EQ(numNPCs, 1) << "the level is read again";
        }
        else
            EXPECT_FALSE(GameIsActive) << "quitting the test ends the program";
        TestLevel = false;
    }
    GFX.PCursor.reset();
    testRunResetForTesting();
}

// The test-play menu dims the level it is opened over; over a screen a fade
// has covered it is drawn framed, as in play.
TEST_F(FrontEnd, TheTestPlayMenuIsSeeThroughOverTheLevelAndFramedOverAFade)
{
    struct Case
    {
        const char* behind;
        bool covered;
    };
    for (const Case& c : {Case{"the level", false}, Case{"a finished fade", true}})
    {
        SCOPED_TRACE(c.behind);
        clearScreenFaders();
        if (c.covered)
        {
            g_levelScreenFader.setupFader(65, 0, 65, ScreenFader::S_FADE);
            g_levelScreenFader.update();
        }
        TestLevel = true;
        LevelBeatCode = 0;
        std::map<int, DrawnLine> lines;
        std::vector<RecordedDraw_t> boxes;
        script.frames = ".O";
        script.onFrame = [&](size_t)
        {
            if (!lines.empty())
                return;
            lines = menuLines(platform.render.draws);
            // the box: what the menu draws before its first entry
            for (const RecordedDraw_t& d : platform.render.draws)
            {
                if (d.plane != 208)
                    continue;
                if (d.kind != RecordedDraw_t::Rect)
                    break;
                boxes.push_back(d);
            }
        };
        platform.render.draws.clear();
        PauseGame(PAUSE_MENU, 0);
        script = Script();
        TestLevel = false;

        ASSERT_EQ(lines.size(), PauseScreen::items().size());
        EXPECT_EQ(lines.begin()->second.letters, "Continue");
        for (auto it = std::next(lines.begin()); it != lines.end(); ++it)
            EXPECT_TRUE(opaque(it->second.color, c.covered ? 255 : 127)) << it->second.letters;
        ASSERT_FALSE(boxes.empty());
        if (c.covered)
            EXPECT_EQ(boxes.size(), 3u) << "black, a white frame, black";
        else
        {
            EXPECT_EQ(boxes.size(), 2u) << "the box, black under the entries";
            EXPECT_EQ(boxes[0].color.a, 127) << "the level shows through";
        }
    }
    clearScreenFaders();
}

bool inside(const RecordedDraw_t& inner, const RecordedDraw_t& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlap(const RecordedDraw_t& a, const RecordedDraw_t& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The test-play menu over the level: its box lets the level show, but every
// letter of its entries stands on black the menu drew after that box (so
// nothing of the level shows through a letter), and nothing drawn after the
// letters (or on a plane above them) covers one.
TEST_F(FrontEnd, NothingOfTheLevelShowsThroughOrOverTheTestPlayMenusEntries)
{
    clearScreenFaders();
    TestLevel = true;
    LevelBeatCode = 0;
    std::vector<RecordedDraw_t> draws;
    script.frames = ".O";
    script.onFrame = [&](size_t)
    {
        if (draws.empty() && GamePaused == PAUSE_MENU)
            draws = platform.render.draws;
    };
    platform.render.draws.clear();
    PauseGame(PAUSE_MENU, 0);
    script = Script();
    TestLevel = false;

    ASSERT_EQ(menuLines(draws).size(), PauseScreen::items().size()) << "the menu was not drawn";
    size_t box = draws.size();
    for (size_t i = 0; i < draws.size() && box == draws.size(); i++)
        if (draws[i].plane == 208 && draws[i].kind == RecordedDraw_t::Rect)
            box = i;
    ASSERT_LT(box, draws.size());
    EXPECT_EQ(draws[box].color.a, 127) << "the box lets the level show";

    size_t letters = 0;
    for (size_t i = box + 1; i < draws.size(); i++)
    {
        const RecordedDraw_t& g = draws[i];
        const bool letter = g.plane == 208 && g.kind == RecordedDraw_t::Picture && g.srcH == 16 &&
                            g.y >= draws[box].y && g.y < draws[box].y + draws[box].h;
        if (!letter)
            continue;
        letters++;
        bool onBlack = false;
        for (size_t j = box + 1; j < i; j++)
        {
            const RecordedDraw_t& b = draws[j];
            onBlack |= b.plane == 208 && b.kind == RecordedDraw_t::Rect && b.filled &&
                       b.color == QzColor(0, 0, 0, 255) && inside(g, b);
        }
        EXPECT_TRUE(onBlack) << "the level shows through the letter at " << g.x << ", " << g.y;
        for (size_t j = 0; j < draws.size(); j++)
        {
            const RecordedDraw_t& o = draws[j];
            const bool above = o.plane > g.plane || (o.plane == g.plane && j > i);
            const bool aLetter = o.kind == RecordedDraw_t::Picture && o.srcH == 16 && o.plane == 208;
            EXPECT_FALSE(above && !aLetter && overlap(o, g))
                << "something is drawn over the letter at " << g.x << ", " << g.y;
        }
    }
    EXPECT_GT(letters, 0u);
}

} // namespace
