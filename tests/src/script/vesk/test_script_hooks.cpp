// The script layer's hooks: what a level load starts in each mode, what a
// frame runs, the typed words and the input taps.
#include "script_fixture.h"

#include "support/recording_backends.h"
#include "main/game_flow/fail_counter.h"

namespace
{
// Drives the script layer through its hooks in the order a level uses them: veskLoad runs the
// level's script file and opens the fail counter, veskLoop runs a frame, veskRenderHud draws, and
// veskReset or veskShutdown lets go of what was held. Typed words and button taps are tested
// through the input functions. The results show in shared globals such as gAutoMan, gDeathCounter
// and gFrames, so tests set the modes they need and put back those that would disturb others.
class ScriptHooks : public ScriptTest
{
protected:
    // The script written here sets the variable loaded to 1, which later tells a test whether a
    // load ran the scripts at all.
    void SetUp() override
    {
        ScriptTest::SetUp();
        dir.write("level/veskdll.txt", "#-\nSetVar,0,0,1,0,0,loaded\n");
    }

    // The sentinel must stay alive across the assignment, so that the value is set at the direct
    // level.
    static void setting(ConfigOption_t<true, bool>& option, bool v)
    {
        ConfigChangeSentinel direct(ConfigSetLevel::direct);
        option = v;
    }
};
} // namespace

TEST_F(ScriptHooks, WhatALevelLoadStartsInEachMode)
{
    // The first five flags are the game's mode, the next two the settings, and the last two what
    // the load is expected to start.
    struct Case
    {
        const char* what;
        bool menu, outro, battle, editor, test;
        bool engine, fails;
        bool scripts, counter;
    };
    // The two settings act apart: the engine switch decides about scripts, fail tracking about the
    // counter. Menu, outro, battle and test play drop the counter but keep the scripts; the editor
    // drops both, also when combined with the menu.
    const Case cases[] = {
        {"normal play", false, false, false, false, false, true, true, true, true},
        {"normal play without fail tracking", false, false, false, false, false, true, false, true, false},
        {"engine off: the counter still counts", false, false, false, false, false, false, true, false, true},
        {"test play: scripts, no counter", false, false, false, false, true, true, true, true, false},
        {"main menu's backdrop level", true, false, false, false, false, true, true, true, false},
        {"outro", false, true, false, false, false, true, true, true, false},
        {"battle", false, false, true, false, false, true, true, true, false},
        {"editor: nothing", false, false, false, true, false, true, true, false, false},
        {"editor in the menu: nothing", true, false, false, true, false, true, true, false, false},
    };
    // The user directory is set before the paths are initialised, so that user files go under the
    // test's own folder.
    AppPathManager::setUserDirectory(dir.join("user"));
    AppPathManager::initAppPath();
    // Episodes are counted from 1, so an empty entry fills index 0 and selWorld = 1 picks the real
    // one.
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(dir.path() + "/", "world.wldx", false)};
    selWorld = 1;
    for (const Case& c : cases)
    {
        // A value left by the previous row would make a load that ran no scripts look as if it
        // had.
        gAutoMan.variables.clear();
        GameMenu = c.menu;
        GameOutro = c.outro;
        BattleMode = c.battle;
        LevelEditor = c.editor;
        TestLevel = c.test;
        setting(g_config.vesk_script_enable_engine, c.engine);
        setting(g_config.enable_fails_tracking, c.fails);
        selSave = 1;
        veskLoad();
        EXPECT_EQ(gAutoMan.GetVar("loaded") == 1, c.scripts) << c.what;
        EXPECT_EQ(!gDeathCounter.path.empty(), c.counter) << c.what;
        veskReset();
        EXPECT_TRUE(gDeathCounter.path.empty()) << c.what;
    }
    // These globals outlive the test, and a mode left on would change what later loads start.
    GameMenu = GameOutro = BattleMode = LevelEditor = TestLevel = false;
    selSave = 0;
    selWorld = 0;
    SelectWorld.clear();
}

TEST_F(ScriptHooks, SavedVariablesOverwriteTheLoadTimeRun)
{
    gSavedVarBank.SetVar("loaded", 7);
    veskLoad();
    // The file's script sets 1 and the bank holds 7. Reading 7 shows that the saved values are
    // applied after the load-time run.
    EXPECT_EQ(gAutoMan.GetVar("loaded"), 7);
    EXPECT_EQ(gAutoMan.heartCount, 2);
}

TEST_F(ScriptHooks, AFrameRunsTheScriptsUnlessTheEditorOrTheSettingStopsIt)
{
    // This line adds 1 on every run: the load makes n 1 and the first frame makes it 2.
    dir.write("level/veskdll.txt", "SetVar,0,1,1,0,0,n\n");
    veskLoad();
    EXPECT_EQ(gAutoMan.GetVar("n"), 1);
    veskLoop();
    EXPECT_EQ(gAutoMan.GetVar("n"), 2);
    EXPECT_EQ(gFrames, 1);
    // With the editor open, and then with the engine off, a frame must leave both n and the frame
    // counter where they were.
    LevelEditor = true;
    veskLoop();
    LevelEditor = false;
    setting(g_config.vesk_script_enable_engine, false);
    veskLoop();
    EXPECT_EQ(gAutoMan.GetVar("n"), 2);
    EXPECT_EQ(gFrames, 1);
}

TEST_F(ScriptHooks, TheHudPassDrawsTheCounterWhenScriptsOrTrackingAskForIt)
{
    // Being static, the counter can be reached by a lambda without captures; it keeps its value
    // between runs of the test, so it is set to 0 again.
    static int draws = 0;
    draws = 0;
    g_scriptServices.drawFailCounter = [](int) { draws++; };
    setting(g_config.enable_fails_tracking, false);
    setting(g_config.show_fails_counter, true);
    // The display setting alone draws nothing while tracking is off; the script's own flag is then
    // enough to draw.
    veskRenderHud(1);
    EXPECT_EQ(draws, 0);
    gEnableDemoCounterByVC = true;
    veskRenderHud(1);
    EXPECT_EQ(draws, 1);
}

TEST_F(ScriptHooks, TypedWords)
{
    struct Case
    {
        const char* what;
        const char* typed;
        bool tracking;
        int sound;
        bool cleared;
    };
    // A sound of 0 means that none is expected. A word refused for lack of tracking stays in the
    // buffer, just like an unknown word, while an accepted one empties it.
    const Case cases[] = {
        {"the engine switch", "xxnpuncvzrffgsj", true, 36, true},
        {"the debug display", "veskdebug", true, 2, true},
        {"the long debug display without tracking", "vesklongdebug", false, 2, true},
        {"the counter display", "toggledemocounter", true, 36, true},
        {"the counter display without tracking", "toggledemocounter", false, 0, false},
        {"deleting the records", "zkziboheopis", true, 36, true},
        {"deleting the records without tracking stays typed", "zkziboheopis", false, 0, false},
        {"anything else", "hello", true, 0, false},
    };
    for (const Case& c : cases)
    {
        SetUp();
        setting(g_config.enable_fails_tracking, c.tracking);
        setting(g_config.vesk_script_enable_engine, true);
        // The display word toggles, so the old value is kept to compare with.
        const bool display = g_config.show_fails_counter;
        gDeathCounter.records.push_back(DeathRecord{"x.lvlx", 3});
        rec.sound.calls.clear();
        TestCheatBuffer::text() = c.typed;
        Input::CheckSpecialCheats();
        EXPECT_EQ(TestCheatBuffer::text().empty(), c.cleared) << c.what;
        const std::vector<int> sounds = c.sound ? std::vector<int>{c.sound} : std::vector<int>();
        EXPECT_EQ(rec.sound.played(), sounds) << c.what;
        const std::string what = c.what;
        if (what == "the engine switch")
        {
            EXPECT_FALSE(g_config.vesk_script_enable_engine);
        }
        if (what == "the counter display")
        {
            EXPECT_NE(bool(g_config.show_fails_counter), display);
        }
        if (what == "deleting the records")
        {
            EXPECT_TRUE(gDeathCounter.records.empty());
        }
        if (what.find("debug") != std::string::npos)
        {
            // Stop here if nothing was queued, since back() on an empty list is undefined. The
            // word adds its command at the end, with length 600 or, for the long form, 99999.
            ASSERT_FALSE(gAutoMan.commands.empty());
            EXPECT_EQ(gAutoMan.commands.back().type, AT_DebugPrint);
            EXPECT_EQ(gAutoMan.commands.back().length, what.find("long") != std::string::npos ? 99999 : 600);
            EXPECT_EQ(gAutoMan.commands.back().section, -1);
        }
        // Rows that do not delete the records still hold the one added above, which would carry
        // over into the next row.
        gDeathCounter.records.clear();
    }
}

TEST_F(ScriptHooks, TapsAndHeldButtons)
{
    Player_t& p = Player[1];
    Input::ResetAll();
    gFrames = 0;
    // the first step after a reset reads every button as held; a press in it taps with 0
    p.Controls.Up = true;
    Input::UpdateInputTasks();
    EXPECT_TRUE(Input::PressingUp());
    EXPECT_TRUE(Input::PressingDown());
    EXPECT_FALSE(Input::UpThisFrame());
    // No veskLoop runs here, so the frame number is advanced by hand after each input step; a tap
    // belongs to the frame in which it was read.
    gFrames++;
    // a press that goes on from the first step taps no more
    Input::UpdateInputTasks();
    EXPECT_FALSE(Input::UpThisFrame());
    EXPECT_FALSE(Input::PressingDown());
    gFrames++;
    // released for one step, pressed again: a tap, and then held without one
    p.Controls.Up = false;
    Input::UpdateInputTasks();
    EXPECT_FALSE(Input::PressingUp());
    gFrames++;
    p.Controls.Up = true;
    Input::UpdateInputTasks();
    // Up was read as released in frame 2 and as pressed in frame 3, which makes frame 3 the tap.
    // In frame 4 it is merely held.
    EXPECT_TRUE(Input::UpThisFrame());
    EXPECT_TRUE(Input::PressingUp());
    gFrames++;
    Input::UpdateInputTasks();
    EXPECT_FALSE(Input::UpThisFrame());
    EXPECT_TRUE(Input::PressingUp());
    Input::ResetAll();
    EXPECT_EQ(gLastUpPress, 0);
}

namespace
{
// Texts of the bank that some record still holds.
size_t bankTextsInUse()
{
    // The bank's size also counts entries that are free for reuse, so these are taken off.
    return StringsBankSize() - StringsUnusedEntries();
}
} // namespace

TEST_F(ScriptHooks, ShutdownGivesBackEveryTextTheLayerHolds)
{
    ClearStringsBank();
    parse("#0\n$counter,SetVar,0,1,1,0,0,counter\n$ball,SpriteBlueprint,0,0,0,0,0,\n"
          "#1000\n$inside,SetVar,0,0,2,0,0,twice\n");
    // This activates the commands of section 1000, so that texts are held by activated events as
    // well as by section 0 and the blueprint.
    gAutoMan.ActivateCustomEvents(0, 1000);
    gAutoMan.DoEvents(false);
    // Without something held beforehand, the zero after the shutdown would prove nothing.
    ASSERT_GT(bankTextsInUse(), 0u);
    ASSERT_FALSE(gAutoMan.variables.empty());
    ASSERT_EQ(gSpriteMan.CountBlueprints(), 1u);

    veskShutdown();
    EXPECT_EQ(bankTextsInUse(), 0u) << "every reference went back to the bank";
    EXPECT_TRUE(gAutoMan.variables.empty());
    EXPECT_EQ(gSpriteMan.CountBlueprints(), 0u);
}

TEST_F(ScriptHooks, AStoreDestroyedAfterTheBankLeavesTheBankAlone)
{
    // the program's static destructors run in no fixed order across units:
    // a store that is still full at that point must not reach into the bank
    ClearStringsBank();
    auto store = std::make_unique<AutocodeManager>();
    const uint16_t text = AllocS("once");
    const uint16_t ref = AllocS("name");
    store->commands.emplace_back(AT_SetVar, 0, 0, 0, 0, text, 0, 0, ref);
    // The copy takes its own reference to the text, which brings the count to 2.
    store->pending.push_back(store->commands.back());
    const std::vector<int32_t> usages = g_LevelStringUsages;
    ASSERT_EQ(usages[text], 2);

    store.reset();
    EXPECT_EQ(g_LevelStringUsages, usages) << "the destructor released nothing into the bank";
    // The destroyed store left its counts standing, so the bank is emptied here for the tests that
    // follow.
    ClearStringsBank();
}
