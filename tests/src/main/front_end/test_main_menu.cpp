// The main menu over the intro level: the pages and their transitions from
// scripted menu buttons, the lists the scans fill, the save slots, the
// intro's set-up and frames, and the drawing's scroll and rows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "config/config.h"
#include "config/config_files.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_save.h"
#include "editor/editor_screen.h"
#include "globals/block.h"
#include "globals/npc.h"
#include "globals/rand.h"
#include "main/episode_list/episode_list.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/text_entry.h"
#include "main/front_end/menu_setup.h"
#include "main/game_flow/save_slot_files.h"
#include "main/game_info/game_info.h"
#include "main/game_main/game_main.h"
#include "main/game_main/level_wiring.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/language/language.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/program/program_services.h"
#include "main/program/seams.h"
#include "main/world_file/world_load.h"
#include "main/translate/translate.h"

#include "front_end_fixture.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/recording_presence.h"
#include "support/temp_dir.h"

namespace
{
using FrontEndTest::FrontEndFixture;
using FrontEndTest::s_sounds;

// A level whose one section has a floor across its whole width.
std::string floorLevel(const std::string& title, int width = 1600, int height = 600, int floorY = -200064)
{
    // The bottom stays at -200000 and the height moves the top: 600 gives -200600. The start point
    // is fixed too and does not follow floorY. With the default floor a 54 high player stands
    // exactly on it, as -200118 + 54 is -200064; with floorY -200096 the lower 32 pixels of that
    // player lie inside the floor.
    std::string s = "HEAD\nTL:\"" + title +
                    "\";\nHEAD_END\nSECTION\nSC:0;L:-200000;T:" + std::to_string(-200000 - height) +
                    ";R:" + std::to_string(-200000 + width) +
                    ";B:-200000;MZ:1;BG:1;\nSECTION_END\nSTARTPOINT\nID:1;X:-199968;Y:-200118;D:1;\n"
                    "STARTPOINT_END\nBLOCK\n";
    // One block every 32 pixels, so 1600 gives 50 blocks. A width that is no multiple of 32 would
    // let the last block stick out past the section's right edge.
    for (int x = 0; x < width; x += 32)
        s += "ID:1;X:" + std::to_string(-200000 + x) + ";Y:" + std::to_string(floorY) + ";W:32;H:32;\n";
    s += "BLOCK_END\n";
    return s;
}

std::string worldFile(const std::string& title, const std::string& engine = std::string())
{
    std::string s = "HEAD\nTL:\"" + title + "\";\n";
    // The engine line is left out entirely when no name is given, because the list treats a
    // missing engine differently from a foreign one.
    if (!engine.empty())
        s += "CPID:\"" + engine + "\";\n";
    return s + "HEAD_END\n";
}

// Runs the menu on an asset pack in a temporary folder that starts out empty. A test writes the
// pack's files first and then lets the menu scan or load them, since the menu sees only what is on
// disk at that moment.
class MainMenuTest : public FrontEndFixture
{
protected:
    TestSupport::TempDir tmp;

    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // a scan an earlier test left is over and taken
        joinListScan();
        // Joining only waits for the scan to end. Its result is still there to be taken, and a
        // menu frame of this test would otherwise pick up the earlier test's lists.
        takeFinishedScan();
        MainMenuState::reset();
        initMainMenu();
        g_gameInfo = GameInfo();
        AppPathManager::setCurrentAssetPack("test", tmp.mkdirs("pack") + "/");
        MenuMode = MENU_MAIN;
        MenuCursor = 0;
        MenuCursorCanMove = true;
        MenuMouseRelease = true;
        MenuMouseClick = false;
        SharedCursor = CursorControls_t();
        g_recentWorld1p.clear();
        g_recentWorldIntro.clear();
    }

    void TearDown() override
    {
        // A scan may still be reading the temporary folder, which is removed with the fixture
        // after this method, so it has to end first.
        joinListScan();
        press('.');
        FrontEndFixture::TearDown();
    }

    // U D L R O(Do) B(Back) S(Select) '.' nothing
    static void press(char c)
    {
        // Every control is assigned on each call, so pressing one releases the others, and a
        // letter that matches none releases them all.
        SharedControls.MenuUp = c == 'U';
        SharedControls.MenuDown = c == 'D';
        SharedControls.MenuLeft = c == 'L';
        SharedControls.MenuRight = c == 'R';
        SharedControls.MenuDo = c == 'O';
        SharedControls.MenuBack = c == 'B';
        SharedCursor.Tertiary = c == 'S';
    }

    // each letter one frame, then a frame with nothing held
    bool frames(const std::string& keys)
    {
        bool stop = false;
        for (char c : keys)
        {
            press(c);
            // The update stands left of the ||, so it runs even when an earlier frame already
            // asked to stop. With the operands swapped, the remaining keys would be skipped.
            stop = mainMenuUpdate() || stop;
            // The release makes a repeated letter a new press: "DDD" is three presses in six
            // updates, not one key held down. Tests of a held key call press and mainMenuUpdate
            // themselves.
            press('.');
            stop = mainMenuUpdate() || stop;
        }
        return stop;
    }

    // the scan the menu started ends and its lists are taken over
    void finishScan()
    {
        // The order matters: the join lets the scan finish, and the next update takes its lists.
        // Nothing is pressed in that update, so it cannot also choose a row.
        joinListScan();
        press('.');
        mainMenuUpdate();
    }

    std::vector<int> menuSounds() const
    {
        std::vector<int> out;
        for (int s : s_sounds)
        {
            // Menu sounds are recorded as negative numbers and turned positive here, so -3 is
            // returned as 3. Other entries in the shared record are left out.
            if (s < 0)
                out.push_back(-s);
        }
        return out;
    }
};

// ---- the main page ----

struct RowsCase
{
    const char* name;
    int compat;
    bool disableBattle;
    bool disableTwo;
    int battleRow; // -1: not offered
    int editorRow;
    int exitRow;
};

class MainPageRows : public MainMenuTest, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(MainPageRows, ItemsFollowTheTwoPlayerAndBattleFlags)
{
    const RowsCase& c = GetParam();
    // Set before the first menu frame, because the flags decide which rows exist and so where Exit
    // lies. Vanilla mode adds a two-player row, moving Exit from 4 to 5, unless the pack refuses
    // two players; disabling battles takes a row away, moving it from 4 to 3.
    g_config.compatibility_mode.set_direct(c.compat, ConfigSetLevel::cmdline);
    g_gameInfo.disableBattleMode = c.disableBattle;
    g_gameInfo.disableTwoPlayer = c.disableTwo;

    // Back jumps to "Exit"
    frames("B");
    EXPECT_EQ(MenuCursor, c.exitRow);
    // Up from row 0 wraps to the last row
    MenuCursor = 0;
    frames("U");
    EXPECT_EQ(MenuCursor, c.exitRow);

    // Options opens page 8; backing out of it returns to its row
    MenuCursor = c.exitRow - 1;
    frames("O");
    EXPECT_EQ(MenuMode, MENU_OPTIONS);
    frames("B");
    EXPECT_EQ(MenuMode, MENU_MAIN);
    EXPECT_EQ(MenuCursor, c.exitRow - 1);

    // A value of -1 means there is no battle row to open. Such a case is covered by the position
    // of Exit alone.
    if (c.battleRow >= 0)
    {
        MenuCursor = c.battleRow;
        frames("O");
        EXPECT_EQ(MenuMode, MENU_BATTLE);
        EXPECT_TRUE(MainMenuState::battleMode());
    }
    (void)c.editorRow;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, MainPageRows,
    ::testing::Values(
        RowsCase{"one_player_with_battle", Config_t::COMPATMODE_OFF, false, false, 1, 2, 4},
        RowsCase{"one_player_no_battle", Config_t::COMPATMODE_OFF, true, false, -1, 1, 3},
        RowsCase{"two_players_with_battle", Config_t::COMPATMODE_VANILLA, false, false, 2, 3, 5},
        RowsCase{"two_players_refused_by_the_pack", Config_t::COMPATMODE_VANILLA, false, true, 1, 2, 4}),
    [](const ::testing::TestParamInfo<RowsCase>& i) { return std::string(i.param.name); });

TEST_F(MainMenuTest, PressStartIsLeftAtOnceOnATallTargetAndKeptOnASmallOne)
{
    MenuMode = MENU_PRESS_START;
    frames(".");
    EXPECT_EQ(MenuMode, MENU_MAIN);

    // Only the height changes. At 360 the page has to survive the four idle updates that the two
    // dots stand for, while the first part of the test left it without a key.
    XRender::TargetH = 360;
    MenuMode = MENU_PRESS_START;
    frames("..");
    EXPECT_EQ(MenuMode, MENU_PRESS_START);
    frames("B");
    EXPECT_EQ(MenuMode, MENU_MAIN);
    EXPECT_EQ(MenuCursor, 4) << "Back from Press Start lands on Exit";
    // Back on the main page of a small target returns to Press Start
    frames("B");
    EXPECT_EQ(MenuMode, MENU_PRESS_START);
}

TEST_F(MainMenuTest, TheEditorWithoutItsResourcesShowsTheMissingFile)
{
    // Row 2 is the editor when battles are offered and the two-player row is not. Reporting the
    // icons as loaded lets the first attempt get as far as the missing configuration.
    MenuCursor = 2;
    g_mainMenuServices.editorIconsLoaded = [] { return true; };
    // the modal loop closes the message box headless at once
    frames("O");
    EXPECT_EQ(MenuMode, MENU_MAIN);
    EXPECT_NE(MessageText.find("editor.ini"), std::string::npos) << MessageText;
    EXPECT_EQ(menuSounds().front(), 3);

    // With the icons missing as well, the message names them, although editor.ini is still not
    // there: the icons are checked before the configuration.
    g_mainMenuServices.editorIconsLoaded = nullptr;
    frames("O");
    EXPECT_NE(MessageText.find("EditorIcons.png"), std::string::npos) << MessageText;
}

TEST_F(MainMenuTest, HoldingSelectWithOnePackRefusesOnce)
{
    // Select stays down for all sixty updates, the time after which the chooser opens when there
    // are two packs. One sound in that time shows that the refusal is given per hold, not per
    // frame.
    for (int i = 0; i < 60; i++)
    {
        press('S');
        EXPECT_FALSE(mainMenuUpdate());
    }
    EXPECT_EQ(menuSounds(), std::vector<int>({3}));
    EXPECT_FALSE(ScreenAssetPack::g_LoopActive);
}

// holding Select with another pack installed fades the chooser's look in
// over the menu, one sixtieth a frame, until the chooser opens
TEST_F(MainMenuTest, HoldingSelectWithTwoPacksFadesTheChooserInAndOpensIt)
{
    // Static, so that the lambda below can reach it without a capture, and therefore cleared by
    // hand, since it outlives a run of the test.
    static std::vector<double> s_fades;
    s_fades.clear();
    g_mainMenuServices.assetPackCount = [] { return 2; };
    g_mainMenuServices.drawAssetPackBackground = [](double fade) { s_fades.push_back(fade); };
    bool opened = false;
    for (int i = 0; i < 60 && !opened; i++)
    {
        press('S');
        opened = mainMenuUpdate();
        // The update that opens the chooser is not followed by a draw. It is the sixtieth, so 59
        // fades are recorded, from 1/60 to 59/60.
        if (!opened)
            mainMenuDraw();
    }
    g_mainMenuServices.assetPackCount = nullptr;
    g_mainMenuServices.drawAssetPackBackground = nullptr;

    EXPECT_TRUE(opened);
    EXPECT_TRUE(ScreenAssetPack::g_LoopActive);
    ASSERT_EQ(s_fades.size(), 59u);
    EXPECT_DOUBLE_EQ(s_fades.front(), 1 / 60.0);
    EXPECT_DOUBLE_EQ(s_fades.back(), 59 / 60.0);
    // The flag is global, so a later test would find the chooser open if it stayed set.
    ScreenAssetPack::g_LoopActive = false;
}

TEST_F(MainMenuTest, ExitEndsTheProgram)
{
    MenuCursor = 4;
    EXPECT_TRUE(frames("O"));
    EXPECT_FALSE(GameIsActive);
}

// ---- the episode list ----

class EpisodeListTest : public MainMenuTest
{
protected:
    std::string worlds;

    void SetUp() override
    {
        MainMenuTest::SetUp();
        worlds = tmp.mkdirs("pack/worlds");
    }

    // Each episode gets a folder of its own with one map in it. The files have to be written
    // before openList, whose scan is the one that reads them.
    void addEpisode(const std::string& folder, const std::string& title, const std::string& engine = "")
    {
        tmp.write("pack/worlds/" + folder + "/world.wldx", worldFile(title, engine));
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // Entry 0 is no episode; the rows start at 1. The cursor counts from 0, so cursor 5 stands
        // on SelectWorld[6].
        for (size_t i = 1; i < SelectWorld.size(); i++)
            out.push_back(SelectWorld[i].WorldName);
        return out;
    }

    // Takes the menu's own way in: Do on row 0 changes the page and starts the scan, then
    // finishScan brings the lists over. Afterwards the tests can rely on SelectWorld and
    // NumSelectWorld.
    void openList()
    {
        MenuMode = MENU_MAIN;
        MenuCursor = 0;
        frames("O");
        ASSERT_EQ(MenuMode, MENU_1PLAYER);
        finishScan();
    }
};

TEST_F(EpisodeListTest, NoEpisodesGiveOneRowThatRefuses)
{
    openList();
    // The placeholder counts as a row, so an empty list has the count 1 and is recognised by the
    // row's disabled flag, not by a zero.
    ASSERT_EQ(NumSelectWorld, 1);
    EXPECT_TRUE(SelectWorld[1].disabled);
    EXPECT_EQ(SelectWorld[1].WorldName, "<No episodes to play>");
    s_sounds.clear();
    frames("O");
    EXPECT_EQ(MenuMode, MENU_1PLAYER);
    EXPECT_EQ(menuSounds(), std::vector<int>({3}));
}

TEST_F(EpisodeListTest, TitlesSortByteWiseAndFlagsComeFromTheHeader)
{
    addEpisode("b", "beta", "Veltrane");
    addEpisode("a", "Alpha", "Ruvo2");
    addEpisode("c", "Beta");
    // a second map in one folder, without a title: named by its file
    tmp.write("pack/worlds/c/second.wldx", worldFile(""));
    // The title's quote is never closed, so the file cannot be read as a world. It is left out of
    // the list and does not stop the scan from listing the others.
    tmp.write("pack/worlds/c/broken.wldx", "HEAD\nTL:\"unterminated;\n");
    openList();
    // Byte order puts capitals before small letters: "Beta" (B is 66) comes before "beta" (b is
    // 98), where an order that ignores case would see equal names.
    EXPECT_EQ(names(), std::vector<std::string>({"Alpha", "Beta", "beta", "second.wldx"}));
    // Alpha names a foreign engine and is marked incompatible. Beta names none and does not count
    // as native; only beta, made for Veltrane, does.
    EXPECT_TRUE(SelectWorld[1].incompatible);
    EXPECT_FALSE(SelectWorld[2].native);
    EXPECT_TRUE(SelectWorld[3].native);
    EXPECT_EQ(SelectWorld[3].WorldPath, worlds + "/b/");
    EXPECT_EQ(SelectWorld[4].WorldPath, SelectWorld[2].WorldPath);
}

// An episode with its own translation of the title is listed under it, in
// the order of the translated names; the file's title stays elsewhere.
TEST_F(EpisodeListTest, TitlesComeInTheEpisodesOwnTranslation)
{
    installTranslationSeams();
    setTranslationFontCheck([] { return TranslationFonts::Outline; });
    // The language has to be set before the scan, which reads the titles. "de" without a dialect
    // leads to translation_de.json in the episode's i18n folder.
    XLanguage::CurrentLanguage = "de";
    XLanguage::CurrentLangDialect.clear();
    addEpisode("a", "Alpha");
    addEpisode("v", "Lantern Vale");
    tmp.write("pack/worlds/v/i18n/translation_de.json",
              R"({" episode_title": "Abendtal", " episode_world": "world.wldx"})");

    openList();
    // The translated title decides the place: "Abendtal" sorts before "Alpha", while "Lantern
    // Vale" would have come after it.
    EXPECT_EQ(names(), std::vector<std::string>({"Abendtal", "Alpha"}));

    XLanguage::CurrentLanguage.clear();
    setTranslationFontCheck(nullptr);
    removeTranslationSeams();
}

TEST_F(EpisodeListTest, ANamedPipeIsSkippedWithoutBlocking)
{
    addEpisode("a", "Alpha");
    tmp.mkdirs("pack/worlds/p");
    // Opening a pipe for reading waits until someone writes to it. A scan that opened every file
    // with a matching name would never end, and the join in openList would wait with it.
    ASSERT_EQ(::mkfifo(tmp.join("pack/worlds/p/world.wldx").c_str(), 0600), 0);
    openList();
    EXPECT_EQ(names(), std::vector<std::string>({"Alpha"}));
}

TEST_F(EpisodeListTest, TheRecentEpisodeIsHighlightedAndScrolledTo)
{
    for (char c = 'a'; c <= 'h'; c++)
        addEpisode(std::string(1, c), std::string("Episode ") + c);
    // The recent episode is remembered by the full path of its world file. The one in folder f is
    // the sixth of eight, hence entry 6 and cursor 5.
    g_recentWorld1p = worlds + "/f/world.wldx";
    openList();
    EXPECT_EQ(MenuCursor, 5);
    EXPECT_EQ(worldCurs, 2);
    EXPECT_TRUE(SelectWorld[6].highlight);
    EXPECT_EQ(menuRecentEpisode, 5);
}

TEST_F(EpisodeListTest, WhileAScanRunsChoicesAreRefused)
{
    addEpisode("a", "Alpha");
    loading = 1; // a scan that has not ended
    MenuMode = MENU_1PLAYER;
    // The cursor starts away from the top on purpose: the update has to bring it back to 0 besides
    // refusing the choice.
    MenuCursor = 3;
    press('O');
    mainMenuUpdate();
    EXPECT_EQ(MenuCursor, 0);
    EXPECT_EQ(menuSounds(), std::vector<int>({3}));
    // No scan is running that would clear this, and a value left at 1 would make the menu refuse
    // choices in later tests.
    loading = 0;
}

struct PagingCase
{
    const char* name;
    int entries;
    std::string keys;
    int cursor;
};

class ListPaging : public EpisodeListTest, public ::testing::WithParamInterface<PagingCase>
{
};

TEST_P(ListPaging, PagingClampsAndSteppingWraps)
{
    const PagingCase& c = GetParam();
    // Numbering from 10 keeps two digits in each title, so byte order is also numeric order.
    // "Episode 9" would sort after "Episode 10".
    for (int i = 0; i < c.entries; i++)
        addEpisode("e" + std::to_string(10 + i), "Episode " + std::to_string(10 + i));
    openList();
    ASSERT_EQ(NumSelectWorld, c.entries);
    frames(c.keys);
    EXPECT_EQ(MenuCursor, c.cursor);
}

// A page is three rows: from 0, "RRR" goes to 3, 6 and then 7, where 9 is clamped to the last of
// eight rows. Single steps wrap instead: down from 7 gives 0, and up from 0 in a list of five
// gives 4.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListPaging,
    ::testing::Values(PagingCase{"page_down", 8, "R", 3}, PagingCase{"page_past_end", 8, "RRR", 7},
                      PagingCase{"page_up_at_top", 8, "L", 0}, PagingCase{"down_wraps_at_end", 8, "RRRD", 0},
                      PagingCase{"up_wraps_at_top", 5, "U", 4}),
    [](const ::testing::TestParamInfo<PagingCase>& i) { return std::string(i.param.name); });

TEST_F(EpisodeListTest, BackReturnsToTheItemThatLedThere)
{
    openList();
    frames("B");
    EXPECT_EQ(MenuMode, MENU_MAIN);
    EXPECT_EQ(MenuCursor, 0);
}

// ---- drawing of the list ----

struct ScrollCase
{
    int entries;
    int cursor;
    int first;
    int last;
};

class ListScroll : public EpisodeListTest, public ::testing::WithParamInterface<ScrollCase>
{
};

TEST_P(ListScroll, FiveRowsFollowTheCursor)
{
    const ScrollCase& c = GetParam();
    for (int i = 0; i < c.entries; i++)
        addEpisode("e" + std::to_string(10 + i), "Episode " + std::to_string(10 + i));
    openList();
    MenuCursor = c.cursor;
    // The visible range is worked out while drawing, so it is read after repeated draws have
    // brought it to rest around the new cursor.
    for (int i = 0; i < 20; i++)
        mainMenuDraw();
    EXPECT_EQ(MainMenuState::minShow(), c.first);
    EXPECT_EQ(MainMenuState::maxShow(), c.last);
}

// Cursor 10 is entry 11, and the window 8 to 12 keeps one row visible below it. At the end of a
// list no row follows: cursor 5 of six entries shows 2 to 6.
INSTANTIATE_TEST_SUITE_P(Entries, ListScroll,
                         ::testing::Values(ScrollCase{5, 4, 1, 5}, ScrollCase{6, 5, 2, 6},
                                           ScrollCase{20, 10, 8, 12}, ScrollCase{20, 0, 1, 5}));

// ---- the battle list ----

TEST_F(MainMenuTest, TheBattleListStartsWithTheRandomLevel)
{
    tmp.write("pack/battle/arena.lvlx", floorLevel("Arena"));
    tmp.write("pack/battle/broken.lvlx", "not a level");
    MenuCursor = 1;
    frames("O");
    ASSERT_EQ(MenuMode, MENU_BATTLE);
    finishScan();
    // The random choice takes entry 1 and the first file entry 2. The file that is not a level is
    // left out of the count.
    ASSERT_EQ(NumSelectBattle, 2);
    EXPECT_EQ(SelectBattle[1].WorldName, "Random Level");
    EXPECT_EQ(SelectBattle[2].WorldName, "Arena");
}

TEST_F(MainMenuTest, AnEmptyBattleFolderShowsTheDisabledPlaceholder)
{
    MenuCursor = 1;
    frames("O");
    finishScan();
    // With no level to draw from, the random choice is not offered either; the placeholder takes
    // its place as entry 1.
    ASSERT_EQ(NumSelectBattle, 1);
    EXPECT_TRUE(SelectBattle[1].disabled);
    EXPECT_EQ(SelectBattle[1].WorldName, "<No battle levels>");
}

// ---- the editor page's new world and battle level ----

class EditorPageTest : public MainMenuTest
{
protected:
    std::string user;

    void SetUp() override
    {
        MainMenuTest::SetUp();
        user = tmp.mkdirs("user") + "/";
        // The paths are built anew in a fixed order: reset, user directory, initAppPath, then the
        // pack. The pack's id becomes part of the user's folders, which is why the tests look in
        // user/worlds/test.
        AppPathManager::resetForTesting();
        AppPathManager::setUserDirectory(user);
        AppPathManager::initAppPath();
        AppPathManager::setCurrentAssetPack("test", tmp.join("pack") + "/");
        tmp.write("pack/intro.lvlx", floorLevel("Intro"));
        // Needs the intro file written just before; without one in the pack the entry returns
        // false.
        ASSERT_TRUE(mainMenuEntry());
        GameMenu = true;
        g_mainMenuServices.editorIconsLoaded = [] { return true; };
        g_mainMenuServices.editorConfigLoaded = [] { return true; };
        g_recentWorldEditor.clear();
        // the new world's name, typed and committed
        script.onFrame = [](size_t)
        {
            // The slash cannot be part of a folder's name. The title keeps it, while the folder
            // becomes Moss_Keep.
            TextEntryScreen::Text = "Moss/Keep";
            TextEntryScreen::Commit();
        };
    }

    void TearDown() override
    {
        g_mainMenuServices.editorIconsLoaded = nullptr;
        g_mainMenuServices.editorConfigLoaded = nullptr;
        LevelEditor = false;
        WorldEditor = false;
        BattleMode = false;
        // The base class ends a running scan, so it goes before the paths that the scan may be
        // using are reset.
        MainMenuTest::TearDown();
        AppPathManager::resetForTesting();
    }

    // the editor page opened, its list scanned and the cursor on `row`
    void chooseRow(const std::string& row)
    {
        MenuMode = MENU_MAIN;
        MenuCursor = 2;
        MenuCursorCanMove = true;
        frames("O");
        ASSERT_EQ(MenuMode, MENU_EDITOR);
        finishScan();
        int at = -1;
        for (size_t i = 1; i < SelectWorldEditable.size(); i++)
        {
            // Turns the entry into a cursor position, one less than its index. If no name matches,
            // the position stays -1 and the assertion below names the missing row.
            if (SelectWorldEditable[i].WorldName == row)
                at = static_cast<int>(i) - 1;
        }
        ASSERT_GE(at, 0) << row;
        MenuCursor = at;
        MenuCursorCanMove = true;
        frames("O");
    }

    bool editorListHas(const std::string& title)
    {
        for (const SelectWorld_t& e : SelectWorldEditable)
        {
            if (e.WorldName == title)
                return true;
        }
        return false;
    }
};

TEST_F(EditorPageTest, ANewWorldIsWrittenInAFreeFolderAndListed)
{
    const std::string worlds = AppPathManager::userWorldsRootDir();
    ASSERT_NO_FATAL_FAILURE(chooseRow("<New World>"));
    EXPECT_EQ(MenuMode, MENU_EDITOR);
    EXPECT_FALSE(LevelEditor);
    EXPECT_EQ(g_recentWorldEditor, worlds + "Moss_Keep/world.wldx");
    EXPECT_TRUE(Files::fileExists(worlds + "Moss_Keep/world.wldx"));
    // Writing the world makes the page read its list again, so the new title is visible only once
    // that scan has been taken.
    finishScan();
    EXPECT_TRUE(editorListHas("Moss/Keep"));

    // the same name again takes the next free folder
    ASSERT_NO_FATAL_FAILURE(chooseRow("<New World>"));
    // The title may repeat but the folder may not: Moss_Keep is taken, so a 2 is appended and the
    // first world stays untouched.
    EXPECT_EQ(g_recentWorldEditor, worlds + "Moss_Keep2/world.wldx");
    EXPECT_TRUE(Files::fileExists(worlds + "Moss_Keep2/world.wldx"));
}

TEST_F(EditorPageTest, ANewWorldThatCannotBeWrittenIsShownAndLeavesNothing)
{
    const std::string worlds = AppPathManager::userWorldsRootDir();
    {
        // as a full disk would refuse it
        TestSupport::FileSizeLimit full(16);
        // Sixteen bytes are less than the file needs, so the write fails partway. The enclosing
        // block lifts the limit before the results are checked.
        ASSERT_TRUE(full.ok());
        ASSERT_NO_FATAL_FAILURE(chooseRow("<New World>"));
    }
    EXPECT_EQ(MenuMode, MENU_EDITOR);
    EXPECT_EQ(MessageText.find("Could not save the world file “"), 0u) << MessageText;
    EXPECT_NE(MessageText.find("File too large"), std::string::npos) << MessageText;
    EXPECT_TRUE(g_recentWorldEditor.empty());
    // The folder was made before the write failed, so the refusal has to remove it again;
    // otherwise the next attempt would find the name taken.
    EXPECT_FALSE(DirMan::exists(worlds + "Moss_Keep"));

    // a folder that cannot be made is refused the same way
    joinListScan();
    std::filesystem::remove_all(tmp.join("user/worlds/test"));
    // A plain file where the folder belongs makes its creation fail whoever runs the tests, while
    // missing permissions would not stop a privileged user.
    tmp.write("user/worlds/test", "a file where the folder goes");
    ASSERT_NO_FATAL_FAILURE(chooseRow("<New World>"));
    EXPECT_NE(MessageText.find("Cannot make the folder"), std::string::npos) << MessageText;
    EXPECT_TRUE(g_recentWorldEditor.empty());
}

TEST_F(EditorPageTest, TheFirstBattleLevelIsAnEmptyOneOpenedInTheEditor)
{
    const std::string path = AppPathManager::userBattleRootDir() + "newbattle.lvlx";
    ASSERT_NO_FATAL_FAILURE(chooseRow("<Battle Levels>"));
    EXPECT_TRUE(LevelEditor);
    EXPECT_TRUE(BattleMode);
    EXPECT_FALSE(GameMenu);
    // Battle levels are remembered by this word and not by a path as worlds are.
    EXPECT_EQ(g_recentWorldEditor, "battle");
    EXPECT_TRUE(Files::fileExists(path));
    EXPECT_EQ(FullFileName, path);
}

TEST_F(EditorPageTest, ABattleLevelThatCannotBeWrittenKeepsTheMenuOverTheIntro)
{
    {
        TestSupport::FileSizeLimit full(16);
        ASSERT_TRUE(full.ok());
        ASSERT_NO_FATAL_FAILURE(chooseRow("<Battle Levels>"));
    }
    EXPECT_FALSE(LevelEditor);
    EXPECT_FALSE(BattleMode);
    EXPECT_TRUE(GameMenu);
    EXPECT_EQ(MenuMode, MENU_EDITOR);
    EXPECT_EQ(MessageText.find("Could not save the level file “"), 0u) << MessageText;
    EXPECT_NE(MessageText.find("File too large"), std::string::npos) << MessageText;
    EXPECT_TRUE(g_recentWorldEditor.empty());
    EXPECT_FALSE(Files::fileExists(AppPathManager::userBattleRootDir() + "newbattle.lvlx"));
    // the intro level plays behind the menu again
    EXPECT_EQ(LevelName, "Intro");
}

// Entered from the menu, the editor shows the map or level, not the place the
// intro's camera was: an object placed at the screen's centre and saved lands
// on it. The panel a former editor run left open is closed.
TEST_F(EditorPageTest, AnObjectPlacedAtTheCentreAfterTheMenuLandsOnTheMapOrLevel)
{
    // a map of two tiles at its corners
    tmp.write("user/worlds/test/moss/world.wldx",
              worldFile("Moss") + "TILES\nID:1;X:0;Y:0;\nID:1;X:768;Y:544;\nTILES_END\n");
    const struct
    {
        const char* row;
        int mode;
        bool world;
    } cases[] = {
        {"Moss", CursorMode::Tiles, true},
        {"<Battle Levels>", CursorMode::Blocks, false},
    };
    // a level opened in the editor gets its sections' cameras, as in the program
    struct ProgramLevelServices
    {
        // Installed and removed through an object's lifetime, so the global services are cleared
        // even when a failed assertion leaves the test early.
        ProgramLevelServices() { setLevelServices(&levelWiring()); }
        ~ProgramLevelServices() { setLevelServices(nullptr); }
    } services;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(mainMenuEntry());
        GameMenu = true;
        // A precondition: with the camera already at 0, the test could not tell whether entering
        // the editor moved it.
        ASSERT_NE(vScreen[1].X, 0.0) << "the intro's camera is the menu's";
        editorScreen.active = true;
        ASSERT_NO_FATAL_FAILURE(chooseRow(c.row));
        ASSERT_EQ(WorldEditor, c.world);
        ASSERT_TRUE(LevelEditor);
        EXPECT_FALSE(editorScreen.active);

        // the mode loop enters the editor; one press at the screen's centre
        ProgramModes_t modes;
        modes.editorSetup();
        EditorCursor.Mode = c.mode;
        EditorCursor.HeldBlock.Type = 1;
        EditorCursor.HeldTile.Type = 1;
        SetCursor();
        // Both counts are taken and later compared as a sum, so one check serves the tile case and
        // the block case.
        const int tiles = numTiles, blocks = numBlock;
        // Two updates: the first only moves the cursor to the centre, the second presses there
        // without moving.
        for (bool primary : {false, true})
        {
            SharedCursor.X = Screens[0].W / 2;
            SharedCursor.Y = Screens[0].H / 2;
            SharedCursor.Move = !primary;
            SharedCursor.Primary = primary;
            UpdateEditor();
        }
        SharedCursor = CursorControls_t();
        ASSERT_EQ(numTiles + numBlock, tiles + blocks + 1) << "one object placed";

        const std::string path = FullFileName;
        ASSERT_TRUE(c.world ? SaveWorld(path, FileFormat, 64) : SaveLevel(path, FileFormat, 64));
        if (c.world)
        {
            ASSERT_TRUE(OpenWorld(path));
            ASSERT_EQ(numTiles, 3);
            // The map had two tiles, so the placed one is the third. It has to lie between the two
            // corner tiles, from 0, 0 to 768, 544.
            const Tile_t& t = Tile[3];
            EXPECT_TRUE(t.X >= 0 && t.X <= 768 && t.Y >= 0 && t.Y <= 544) << t.X << ", " << t.Y;
        }
        else
        {
            ASSERT_TRUE(OpenLevel(path));
            ASSERT_EQ(numBlock, 1);
            const Location_t& b = Block[1].Location;
            // A section's Width and Height hold its right and bottom edges, not its size, so the
            // block's far edges are compared with them directly.
            const SpeedlessLocation_t& s = level[0];
            EXPECT_TRUE(b.X >= s.X && b.X + b.Width <= s.Width && b.Y >= s.Y && b.Y + b.Height <= s.Height)
                << b.X << ", " << b.Y << " in " << s.X << ", " << s.Y << " to " << s.Width << ", "
                << s.Height;
        }
        // The next row enters the menu again and has to start without the editor or battle flags
        // this one has set.
        LevelEditor = false;
        WorldEditor = false;
        BattleMode = false;
    }
}

// ---- the save slots ----

class SavePageTest : public EpisodeListTest
{
protected:
    void SetUp() override
    {
        EpisodeListTest::SetUp();
        addEpisode("a", "Alpha", "Veltrane");
        openList();
        frames("O");
        ASSERT_EQ(MenuMode, MENU_SAVES_1P);
        // Opening the list and the page may have made sounds; dropping them leaves the tests with
        // only those of their own keys.
        s_sounds.clear();
    }
};

TEST_F(SavePageTest, LeftTogglesTheStyleOfAnEmptySlotAndSelectOpensThePicker)
{
    EXPECT_EQ(mainMenuPlaystyle(), 0) << "a native episode starts modern";
    frames("L");
    EXPECT_EQ(mainMenuPlaystyle(), 1);
    frames("R");
    EXPECT_EQ(mainMenuPlaystyle(), 0);

    frames("S");
    EXPECT_EQ(MenuMode, MENU_PICKER_1P);
    EXPECT_EQ(selSave, 1);
    // the picker's speed-run row 4: mode 2, classic
    frames("DDDDO");
    EXPECT_EQ(MenuMode, MENU_SAVES_1P);
    EXPECT_EQ(MainMenuState::speedRunMode(), 2);
    EXPECT_EQ(mainMenuPlaystyle(), 1);
    EXPECT_EQ(MenuCursor, 0);
    // with a speed-run mode chosen Left changes nothing
    frames("L");
    EXPECT_EQ(mainMenuPlaystyle(), 1);
}

TEST_F(SavePageTest, ASpeedRunModeFromTheCommandLineRefusesThePickerWhileSelectIsHeld)
{
    g_config.speedrun_mode.set_direct(2, ConfigSetLevel::cmdline);
    // Held over three updates and refused in each of them, hence three sounds. This differs from
    // Select on the main page, which refuses once per hold.
    press('S');
    for (int i = 0; i < 3; i++)
        mainMenuUpdate();
    EXPECT_EQ(menuSounds(), std::vector<int>({3, 3, 3}));
    EXPECT_EQ(MenuMode, MENU_SAVES_1P);
}

TEST_F(SavePageTest, CopyRefusesAnEmptySourceAndEraseReturnsToItsRow)
{
    // The rows are the three slots at 0 to 2, Copy at 3 and Erase at 4, so three steps down reach
    // Copy.
    frames("DDD");
    ASSERT_EQ(MenuCursor, 3);
    frames("O");
    ASSERT_EQ(MenuMode, MENU_COPY_SRC_1P);
    s_sounds.clear();
    frames("O");
    EXPECT_EQ(MenuMode, MENU_COPY_SRC_1P) << "slot 1 is empty";
    EXPECT_EQ(menuSounds(), std::vector<int>({3}));
    frames("B");
    EXPECT_EQ(MenuMode, MENU_SAVES_1P);
    EXPECT_EQ(MenuCursor, 3);

    // One step down from Copy is Erase. Choosing the empty slot there ends in the save page on row
    // 4, the row that led to it, and not on the slot.
    frames("DO");
    ASSERT_EQ(MenuMode, MENU_ERASE_1P);
    frames("O");
    EXPECT_EQ(MenuMode, MENU_SAVES_1P);
    EXPECT_EQ(MenuCursor, 4);
}

TEST_F(SavePageTest, BackReturnsToTheListWhereItWas)
{
    frames("B");
    EXPECT_EQ(MenuMode, MENU_1PLAYER);
    EXPECT_EQ(MenuCursor, 0);
}

// ---- the intro ----

TEST_F(MainMenuTest, IntrosetCandidatesAreSortedLevelFiles)
{
    const std::string dir = tmp.mkdirs("intros") + "/";
    tmp.write("intros/b.lvl", "");
    tmp.write("intros/a.lvlx", "");
    tmp.write("intros/notes.txt", "");
    // No dot before the ending, yet it counts as a level file: the name is matched by its last
    // letters alone.
    tmp.write("intros/clvlx", "");
    std::vector<std::string> seen;
    // The choice is random, so it is repeated until each candidate has surely come up. With three
    // equally likely files, the chance that a given one is missing after 200 draws is (2/3) to the
    // power of 200, which is negligible.
    for (int i = 0; i < 200; i++)
    {
        std::string r;
        ASSERT_TRUE(choiceFromIntroset(r, dir, ""));
        if (std::find(seen.begin(), seen.end(), r) == seen.end())
            seen.push_back(r);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, std::vector<std::string>({dir + "a.lvlx", dir + "b.lvl", dir + "clvlx"}));

    std::string r = "unchanged";
    EXPECT_TRUE(choiceFromIntroset(r, tmp.join("none/"), "fallback.lvlx"));
    EXPECT_EQ(r, "fallback.lvlx");
    // With neither a folder nor a fallback the call fails and leaves the result as it was, so a
    // caller has to look at the return value.
    r = "unchanged";
    EXPECT_FALSE(choiceFromIntroset(r, tmp.join("none/"), ""));
    EXPECT_EQ(r, "unchanged");
}

TEST_F(MainMenuTest, WithoutAnIntroTheMenuDoesNotStart)
{
    EXPECT_FALSE(mainMenuEntry());
}

TEST_F(MainMenuTest, TheEntryPlacesTheDemoPlayersOnTheFloorAndResetsThePlay)
{
    // the floor reaches into the boxes the players are placed in
    tmp.write("pack/intro.lvlx", floorLevel("Intro", 2400, 600, -200096));
    // Cheater and Checkpoint get values a fresh game would not have, so the checks after the entry
    // show that it cleared them.
    Cheater = true;
    Checkpoint = "x";
    GameMenu = true;
    ASSERT_TRUE(mainMenuEntry());
    EXPECT_FALSE(Cheater);
    EXPECT_TRUE(Checkpoint.empty());
    EXPECT_EQ(numPlayers, 6);
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        // The demo players start out dead, already placed and equipped; the menu's later frames
        // bring them to life.
        EXPECT_TRUE(p.Dead) << A;
        EXPECT_GE(p.State, 2);
        EXPECT_LE(p.State, 7);
        // The floor's top is at -200096 here and the feet end a tenth of a pixel above it, so the
        // players are lifted out of the blocks and do not start inside them.
        EXPECT_NEAR(p.Location.Y + p.Location.Height, -200096 - 0.1, 1e-6) << A;
    }
    // a 600 tall section with an empty top grows to 2160
    EXPECT_DOUBLE_EQ(level[0].Height - level[0].Y, 2160);
}

TEST_F(MainMenuTest, NoActivityMeansOneDemoPlayer)
{
    tmp.write("pack/intro.lvlx", floorLevel("Intro"));
    g_gameInfo.introNoActivity = true;
    ASSERT_TRUE(mainMenuEntry());
    EXPECT_EQ(numPlayers, 1);
    EXPECT_TRUE(Player[1].Dead);
}

TEST_F(MainMenuTest, EveryMenuFramePumpsThePresence)
{
    tmp.write("pack/intro.lvlx", floorLevel("Intro"));
    GameMenu = true;
    ASSERT_TRUE(mainMenuEntry());
    // Created after the entry, so only the callbacks of the one measured frame are counted.
    ScopedPresence presence;
    EXPECT_EQ(presence.callbacksOf([] { MenuLoop(); }), 1);
}

TEST_F(MainMenuTest, IntroFramesReviveThePlayersAndKeepTheNpcArray)
{
    tmp.write("pack/intro.lvlx", floorLevel("Intro", 2400));
    GameMenu = true;
    ASSERT_TRUE(mainMenuEntry());
    // Close to five seconds at 64 frames each, long enough for players that all start dead to be
    // revived.
    for (int f = 0; f < 300; f++)
        MenuLoop();
    int living = 0;
    for (int A = 1; A <= numPlayers; A++)
    {
        living += Player[A].Dead ? 0 : 1;
        EXPECT_GE(Player[A].Character, 1);
        EXPECT_LE(Player[A].Character, 5);
        if (Player[A].Mount != 0)
        {
            EXPECT_EQ(Player[A].HoldingNPC, 0) << "no item is handed while mounted";
        }
    }
    EXPECT_GT(living, 0);

    // a full NPC array hands out nothing: every revival finds it full
    for (int f = 0; f < 10; f++)
    {
        // Set again in every round, because a frame may change the count. Together with the deaths
        // below, each frame then has to revive players while no NPC record is free.
        numNPCs = maxNPCs;
        for (int A = 1; A <= numPlayers; A++)
            Player[A].Dead = true;
        MenuLoop();
        EXPECT_LE(numNPCs, maxNPCs);
        // An index above maxNPCs would mean that an item was put behind the end of the array and
        // given to a player.
        for (int A = 1; A <= numPlayers; A++)
            EXPECT_LE(Player[A].HoldingNPC, maxNPCs);
    }
    // The array was only declared full, its records were never filled in. The count goes back to
    // zero so that later code does not walk through them.
    numNPCs = 0;
}

// A level end behind the menu starts the intro again, so the menu never
// stays under the level's closing fade: the pack's own intro (no reachable
// exit) for twenty minutes of frames, and a small intro whose goal the demo
// players reach within seconds.
struct IntroRunCase
{
    const char* name;
    bool packIntro;
    int frames;
};

class IntroRuns : public MainMenuTest, public ::testing::WithParamInterface<IntroRunCase>
{
};

TEST_P(IntroRuns, TheMenuIsNeverLeftDark)
{
    const IntroRunCase& c = GetParam();
    if (c.packIntro)
    {
        AppPathManager::setCurrentAssetPack("veltrane", std::string(VELTRANE_PACK_DIR) + "/");
        // Comes after the pack is chosen, since it reads that pack's game information.
        initGameInfo();
    }
    else
    {
        // the goal a few hundred pixels ahead of the demo players
        std::string intro = floorLevel("Goal ahead", 2400);
        intro += "NPC\nID:11;X:-199200;Y:-200160;D:0;\nNPC_END\n";
        tmp.write("pack/intro.lvlx", intro);
    }
    g_config.enable_inter_level_fade_effect = true;
    GameMenu = true;
    // the same demo run whichever tests ran before
    seedRandom(1);
    ASSERT_TRUE(mainMenuEntry());
    // nobody presses anything, for as long as it takes
    Controls::g_hooks.recordSync = nullptr;

    // The restarts are counted from the log, so the capture has to be in place before the first
    // frame and include messages of level Info.
    TestSupport::LogCapture log(Qel_LogLevel::Info);
    int dark = 0, longestDark = 0, litAtTheEnd = 0;
    for (int f = 0; f < c.frames && GameIsActive; f++)
    {
        MenuLoop();
        const bool isDark = g_levelScreenFader.full || g_levelScreenFader.ratio >= 1.0f;
        // Counts dark frames in a row, starting over at each lit one: dark, dark, lit, dark leaves
        // the longest run at 2. The limit applies to a run, not to the total, since every restart
        // may go dark for a moment.
        dark = isDark ? dark + 1 : 0;
        longestDark = std::max(longestDark, dark);
        // Looks at the last second only: of 3840 frames, those from 3776 on. One lit frame there
        // shows that the run did not end in a lasting darkness.
        if (f >= c.frames - 64 && !isDark)
            litAtTheEnd++;
    }
    EXPECT_TRUE(GameIsActive);
    EXPECT_TRUE(GameMenu);
    EXPECT_FALSE(EndLevel);
    EXPECT_EQ(LevelMacro, 0) << "a level exit waits behind the menu";
    // a level's end goes dark for at most a moment before the intro is back
    EXPECT_LT(longestDark, 64) << c.name;
    EXPECT_GT(litAtTheEnd, 0) << c.name;
    const std::string logged = log.text();
    size_t restarts = 0;
    // Counts the message by searching on from one character past the last match, so the loop moves
    // forward and ends when none is left.
    for (size_t at = logged.find("it starts again"); at != std::string::npos;
         at = logged.find("it starts again", at + 1))
        restarts++;
    if (c.packIntro)
    {
        EXPECT_EQ(restarts, 0u) << "the pack's intro has an exit the demo players reach";
    }
    else
    {
        // One restart would only show that the goal was reached. The second shows that the
        // restarted intro plays on and can end again.
        EXPECT_GE(restarts, 2u) << "the demo players reached the goal again after the restart";
    }
}

// 64 frames are a second of the game's time
INSTANTIATE_TEST_SUITE_P(Intros, IntroRuns,
                         ::testing::Values(IntroRunCase{"the pack's intro", true, 20 * 60 * 64},
                                           IntroRunCase{"an intro with a goal", false, 60 * 64}),
                         [](const ::testing::TestParamInfo<IntroRunCase>& i)
                         { return i.param.packIntro ? std::string("PackIntro") : std::string("GoalIntro"); });

// an intro event that ends the game (its exit kind 5) beats nothing behind
// the menu: no outro is queued and the intro starts again
TEST_F(MainMenuTest, AnIntroThatEndsTheGameStartsAgainWithoutTheOutro)
{
    tmp.write("pack/intro.lvlx", floorLevel("Intro", 2400));
    GameMenu = true;
    ASSERT_TRUE(mainMenuEntry());
    Controls::g_hooks.recordSync = nullptr;
    LevelMacro = 5;
    // The limit of 900 frames, about 14 seconds, keeps a pending exit that never clears from
    // hanging the test; the check after the loop then fails.
    for (int f = 0; f < 900 && LevelMacro != 0; f++)
        MenuLoop();
    EXPECT_EQ(LevelMacro, 0);
    EXPECT_FALSE(EndLevel);
    EXPECT_FALSE(GameOutro);
    EXPECT_FALSE(BeatTheGame);
    EXPECT_TRUE(GameMenu);
    EXPECT_FALSE(g_levelScreenFader.full);
}

TEST_F(MainMenuTest, TheOutroFillsMissingStatesWithItsDefaults)
{
    tmp.write("pack/outro.lvlx", floorLevel("Outro"));
    // Both lists are emptied, so states and mounts have to come from the outro's built-in values,
    // while the player count is still taken from the game information.
    g_gameInfo.outroStates.clear();
    g_gameInfo.outroMounts.clear();
    g_gameInfo.outroMaxPlayersCount = 5;
    outroEntry();
    ASSERT_EQ(numPlayers, 5);
    const int want[] = {4, 7, 5, 3, 6};
    for (int A = 1; A <= 5; A++)
        EXPECT_EQ(Player[A].State, want[A - 1]) << A;
    EXPECT_EQ(Player[4].Mount, 1);
    EXPECT_EQ(Player[2].Mount, 3);
    EXPECT_EQ(Player[1].Mount, 0);
}

// ---- drawing ----

// The title's frame from the four menu pictures, each its own size as in the
// default pack: the top bar tiled along the top, the logo, the bottom strip
// 24 pixels above the bottom; the loading screen's picture is not drawn.
TEST_F(MainMenuTest, TheTitleDrawsEachMenuPictureInItsPlace)
{
    struct Want
    {
        int w, h;
        std::vector<std::pair<double, double>> at;
    };
    // The logo is centred, (800 - 480) / 2 = 160, and the strip ends at the bottom, 600 - 24 =
    // 576. The top bar repeats every 768 pixels although it is 800 wide, so neighbouring copies
    // overlap by 32.
    const Want want[4] = {
        {800, 56, {{0, 0}, {768, 0}, {1536, 0}}}, // "MenuGFX1"
        {480, 200, {{160, 40}}},                  // "MenuGFX2"
        {800, 24, {{0, 576}}},                    // "MenuGFX3"
        {800, 600, {}},                           // "MenuGFX4"
    };
    for (size_t i = 0; i < 4; i++)
    {
        // Only the flag and the size are set, no image is loaded; the recorded draws need no more
        // than that to show the layout.
        GFX.MenuGFX[i].inited = true;
        GFX.MenuGFX[i].w = want[i].w;
        GFX.MenuGFX[i].h = want[i].h;
    }
    MenuMode = MENU_MAIN;
    platform.render.clearBuffer();
    mainMenuDraw();
    for (size_t i = 0; i < 4; i++)
    {
        std::vector<std::pair<double, double>> at;
        for (const RecordedDraw_t& d : platform.render.draws)
        {
            // Draws are matched by the picture's address and kept in drawing order, so a missing,
            // extra or reordered tile fails the comparison. The fourth picture's list has to stay
            // empty.
            if (d.picture == &GFX.MenuGFX[i])
                at.emplace_back(d.x, d.y);
        }
        EXPECT_EQ(at, want[i].at) << "MenuGFX" << i + 1;
        // The pictures are global, so each is put back once checked and later tests do not draw
        // with these sizes.
        GFX.MenuGFX[i].reset();
    }
}

TEST_F(MainMenuTest, EveryPageDrawsWithoutTheLists)
{
    // No scan has run, so the list pages draw without entries. The values at both ends, -1 and
    // 1000 upward, take the drawing through pages outside the usual run of numbers.
    const int pages[] = {-1, 0, 1, 2, 4, 8, 9, 10, 11, 12, 13, 14, 20, 24, 1000, 1001};
    for (int p : pages)
    {
        MenuMode = p;
        MenuCursor = 0;
        mainMenuDraw();
    }
    // Nothing about the output is compared; the test passes when every page has been drawn without
    // a crash.
    SUCCEED();
}
} // namespace
