// The mode loop: the priority of modes, the run of each until its flag goes,
// the end of a level without a living player, test runs, the focus pause and
// quitting.
#include "game_main_fixture.h"

using GameMainTest::Fixture;

namespace
{

// Each of the first six rows drops the leading flag of the row before it, so the expected mode
// moves one place down the order, and a level is what remains when no flag is set. The last two
// rows set a single flag, to show that a mode needs none of the flags behind it.
TEST(ModePriority, FlagsChooseTheModeInTheirOrder)
{
    struct Case
    {
        bool chooser, editor, outro, menu, world;
        GameMode mode;
    };
    const Case cases[] = {
        {true, true, true, true, true, GameMode::AssetPack},
        {false, true, true, true, true, GameMode::Editor},
        {false, false, true, true, true, GameMode::Outro},
        {false, false, false, true, true, GameMode::Menu},
        {false, false, false, false, true, GameMode::World},
        {false, false, false, false, false, GameMode::Level},
        {false, true, false, false, false, GameMode::Editor},
        {false, false, true, false, false, GameMode::Outro},
    };
    for (const Case& c : cases)
    {
        ScreenAssetPack::g_LoopActive = c.chooser;
        LevelEditor = c.editor;
        GameOutro = c.outro;
        GameMenu = c.menu;
        LevelSelect = c.world;
        EXPECT_EQ(chooseMode(), c.mode);
    }
    // the world editor runs only together with the level editor's flag
    ScreenAssetPack::g_LoopActive = LevelEditor = GameOutro = GameMenu = LevelSelect = false;
    WorldEditor = true;
    EXPECT_EQ(chooseMode(), GameMode::Level);
    // The flag is global and this plain TEST has no fixture to put it back, so it is cleared here
    // for the tests that follow.
    WorldEditor = false;
}

// Menu, then the world map, then a level, then quitting, each through its flags.
class ScriptedModes : public GameModes_t
{
public:
    // Filled by the entry hooks and levelEnd, not by the loops, so a mode that runs for three
    // frames appears once.
    std::vector<std::string> seen;
    // One count runs through all three loops: the menu takes frames 1 to 3, the world map 4 to 6
    // and the level 7 to 9.
    int frames = 0;
    bool menuSetup() override
    {
        seen.push_back("menu");
        return true;
    }
    void menuLoop() override
    {
        if (++frames == 3)
            GameMenu = false; // LevelSelect is still set: the world map comes next
    }
    bool worldEntry() override
    {
        seen.push_back("world");
        return true;
    }
    void worldLoop() override
    {
        // The menu flag went at frame 3, so with this one cleared too no flag is left and the
        // level comes next.
        if (++frames == 6)
            LevelSelect = false;
    }
    bool levelEntry() override
    {
        seen.push_back("level");
        return true;
    }
    void levelLoop() override
    {
        // Quitting from inside the level still lets levelEnd run, which is why it closes the
        // expected list.
        if (++frames == 9)
            KillIt();
    }
    void levelEnd() override { seen.push_back("levelEnd"); }
};

TEST_F(Fixture, ModesFollowOneAnotherThroughTheirFlagsUntilTheGameEnds)
{
    ScriptedModes modes;
    setGameModes(&modes);
    EXPECT_EQ(GameMain(setup), 0);
    EXPECT_EQ(modes.seen, (std::vector<std::string>{"menu", "world", "level", "levelEnd"}));
    EXPECT_EQ(modes.frames, 9);
    EXPECT_FALSE(GameIsActive);
    EXPECT_TRUE(services.has("saveStats"));
    // one pack: the assets load before the main menu
    EXPECT_TRUE(services.has("loadGFX"));
    EXPECT_TRUE(services.has("initSound"));
    EXPECT_FALSE(window.shown); // KillIt hides it
}

// The menu clears both flags in its first frame, so a level follows without a world map.
// livingPlayers holds while frames is 0 to 3 and fails once the fourth frame has run;
// everyonesDead then has to quit, as nothing else in this script ends the game.
class DyingLevel : public GameModes_t
{
public:
    int deaths = 0;
    int frames = 0;
    void menuLoop() override
    {
        GameMenu = false;
        LevelSelect = false;
    }
    void levelLoop() override { frames++; }
    bool livingPlayers() override { return frames < 4; }
    void everyonesDead() override
    {
        deaths++;
        KillIt();
    }
};

TEST_F(Fixture, LevelEndsAtOnceWhenNoPlayerLives)
{
    DyingLevel modes;
    setGameModes(&modes);
    EXPECT_EQ(GameMain(setup), 0);
    EXPECT_EQ(modes.frames, 4);
    EXPECT_EQ(modes.deaths, 1);
}

TEST_F(Fixture, TestRunThatReachesTheMainMenuEndsTheProgram)
{
    ScriptedModes modes;
    setGameModes(&modes);
    setup.testLevelMode = true;
    setup.testLevelPath = "x.lvlx";
    EXPECT_EQ(GameMain(setup), 0);
    // The script would record "menu" on entering the menu, so an empty list shows that the program
    // ended before any of its entry hooks ran.
    EXPECT_TRUE(modes.seen.empty());
    EXPECT_TRUE(services.has("testRun"));
    EXPECT_FALSE(services.has("initSound"));
    EXPECT_FALSE(GameIsActive);
}

class ChooserModes : public GameModes_t
{
public:
    // Stays -1 unless the chooser's loop runs, so the test can tell a chooser that never opened
    // from one that saw a player count.
    int players = -1;
    void assetPackLoop() override
    {
        players = numPlayers;
        KillIt();
    }
};

TEST_F(Fixture, ChooserComesFirstWithSeveralPacksAndNoneAsked)
{
    ChooserModes modes;
    setGameModes(&modes);
    // Stays set for both runs below, so the number of packs is what decides between the chooser
    // and the menu.
    g_config.choose_assets_on_launch = true;
    services.packs = 2;
    EXPECT_EQ(GameMain(setup), 0);
    EXPECT_EQ(modes.players, 4);
    EXPECT_FALSE(services.has("loadGFX"));

    // with one pack the assets load and the menu comes first
    GameIsActive = true;
    services.packs = 1;
    // Forgets the calls of the first run, so that a "loadGFX" found below can only come from the
    // second.
    services.calls.clear();
    ScreenAssetPack::g_LoopActive = false;
    modes.players = -1;
    ScriptedModes menu;
    setGameModes(&menu);
    EXPECT_EQ(GameMain(setup), 0);
    EXPECT_TRUE(services.has("loadGFX"));
    ASSERT_FALSE(menu.seen.empty());
    EXPECT_EQ(menu.seen[0], "menu");
}

class EditorModes : public GameModes_t
{
public:
    int frames = 0;
    void menuLoop() override
    {
        // The first visit opens the editor with both flags. The second comes after the editor's
        // fourth frame, when frames is no longer 0, and quits.
        if (frames == 0)
        {
            LevelEditor = true;
            WorldEditor = true;
            GameMenu = false;
        }
        else
            KillIt();
    }
    void editorUpdate() override
    {
        if (++frames == 2)
            LevelEditor = false; // still runs: the world editor's flag holds
        if (frames == 4)
        {
            WorldEditor = false;
            GameMenu = true;
            // Any value but -1 would do: the test expects -1 at the end, which then proves a reset
            // after the editor rather than a value nobody touched.
            MenuMode = 5;
        }
    }
};

TEST_F(Fixture, EditorRunsWhileEitherFlagHoldsAndLeavesTheMenuModeReset)
{
    EditorModes modes;
    setGameModes(&modes);
    EXPECT_EQ(GameMain(setup), 0);
    EXPECT_EQ(modes.frames, 4);
    EXPECT_FALSE(LevelEditor || WorldEditor);
    EXPECT_EQ(MenuMode, -1);
}

TEST_F(Fixture, FocusLossPausesWithOneDimmedFrameAndRestartsTheTimer)
{
    render.record = true;
    window.unfocusedChecks = 3;
    CheckActive();
    EXPECT_EQ(window.unfocusedChecks, 0);
    EXPECT_EQ(events.pumps, 3); // waited for an event three times
    // Only rectangles covering the whole target count as the dimming. Three waits must still give
    // one of them, since drawing it again on each wait would darken the picture further.
    size_t rects = 0;
    for (const RecordedDraw_t& d : render.draws)
        rects += d.kind == RecordedDraw_t::Rect && d.w == XRender::TargetW && d.h == XRender::TargetH;
    EXPECT_EQ(rects, 1u);

    // background work keeps the game running
    g_config.background_work = true;
    window.unfocusedChecks = 2;
    CheckActive();
    // An unchanged count shows that CheckActive did not use up a single unfocused answer, so it
    // never entered the wait.
    EXPECT_EQ(window.unfocusedChecks, 2);
}

// Closing the window while it is unfocused ends the wait.
class QuittingEvents : public NullEvents_t
{
public:
    void waitEvents() override
    {
        // This override replaces the base's waitEvents, so it has to count the wait itself for the
        // test to see it.
        ++pumps;
        KillIt();
    }
};

TEST_F(Fixture, QuittingWhileUnfocusedEndsTheWait)
{
    QuittingEvents quitting;
    g_events = &quitting;
    // Far more unfocused answers than waits: ending after one wait can only come from the quit,
    // not from the focus returning.
    window.unfocusedChecks = 100;
    CheckActive();
    EXPECT_EQ(quitting.pumps, 1);
    EXPECT_FALSE(GameIsActive);
    EXPECT_TRUE(services.has("saveStats"));
    // quitting is a local of this test, so the global must stop pointing at it before it is
    // destroyed.
    g_events = &events;
}

TEST_F(Fixture, GracefulQuitWaitsHalfASecondOnTheClockWhenAsked)
{
    const uint64_t start = clock.ms;
    GracefulQuit(true);
    EXPECT_GE(clock.ms, start + 500);
    // The upper bound leaves less than 20 ms for overshoot, so a pause that ran twice would fail
    // here.
    EXPECT_LT(clock.ms, start + 520);
    EXPECT_FALSE(GameIsActive);
}

} // namespace
