// Two players on one keyboard, as a new user starts them: a battle or a
// two-player test from the command line, or a Battle Game chosen in the menu,
// each player bound by its own jump key (Z, then K). Keys go in through the
// keyboard's state; positions come out of the player records. And the
// characters an episode blocks and the players its play style allows, as the
// menu's connection screen offers them.

#include "front_end_fixture.h"

#include "AppPath/app_path.h"
#include "cmdline/cmdline.h"
#include "config/config_files.h"
#include "control/input_keyboard.h"
#include "main/episode_list/episode_list.h"
#include "main/front_end/connect_screen.h"
#include "main/front_end/connect_screen_box.h"
#include "main/front_end/main_menu.h"
#include "main/game_flow/save_slot_files.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/test_run.h"
#include "main/frame_timer/frame_stats.h"
#include "main/recording/record.h"
#include "main/status_screens/quick_reconnect.h"
#include "support/child_process.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace
{
using FrontEndTest::FrontEndFixture;

enum class Path
{
    CommandLine,
    BattleGame,
};

struct KeyboardCase
{
    const char* name;
    Path path;
    // a file of the built pack's battle folder; empty: the flat level below
    const char* arena;
};

// 800 pixels of floor, each start point standing on it (player 2's start is
// 60 high, player 1's 54)
std::string flatLevel()
{
    std::string s =
        "HEAD\nTL:\"Flat\";\nHEAD_END\nSECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;MZ:1;"
        "BG:1;\nSECTION_END\nSTARTPOINT\nID:1;X:-199936;Y:-200118;D:1;\nID:2;X:-199700;Y:-200124;\n"
        "STARTPOINT_END\nBLOCK\n";
    for (int x = 0; x < 800; x += 32)
        s += "ID:1;X:" + std::to_string(-200000 + x) + ";Y:-200064;W:32;H:32;\n";
    return s + "BLOCK_END\n";
}

// The keyboard alone, read through its own keys, and the game's frames.
class KeyboardMenu : public FrontEndFixture
{
protected:
    TestSupport::TempDir tmp;
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    CmdLineSetup_t setup;

    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // the menus read the keyboard's own keys, not a script
        Controls::g_hooks.recordSync = nullptr;
        Controls::Init();
        // only the keyboard: the other types would read this machine's devices
        Controls::Quit();
        auto* kb = new Controls::InputMethodType_Keyboard();
        kb->setKeyboardStateForTesting(keys, SDL_NUM_SCANCODES);
        Controls::g_InputMethodTypes.push_back(kb);
        QuickReconnectScreen::Deactivate();
        AppPathManager::setCurrentAssetPack("veltrane", std::string(VELTRANE_PACK_DIR) + "/");
        g_gameInfo = GameInfo();
        resetTestPlayers();
        BattleMode = false;
    }

    void TearDown() override
    {
        joinListScan();
        takeFinishedScan();
        Controls::Quit();
        QuickReconnectScreen::Deactivate();
        testRunResetForTesting();
        levelPassResetForTesting();
        BattleMode = false;
        BattleIntro = 0;
        TestLevel = false;
        FrontEndFixture::TearDown();
    }

    // one frame of the mode the game is in
    void frame()
    {
        if (GameMenu)
            MenuLoop();
        else
            GameLoop();
    }

    void hold(std::initializer_list<SDL_Scancode> held, int frames)
    {
        for (SDL_Scancode k : held)
            keys[k] = 1;
        for (int f = 0; f < frames; f++)
            frame();
        for (SDL_Scancode k : held)
            keys[k] = 0;
    }

    // pressed for two frames, then released for three
    void tap(SDL_Scancode key)
    {
        hold({key}, 2);
        hold({}, 3);
    }

    void startFromTheCommandLine(const std::string& level, bool battle)
    {
        setup.testLevelMode = true;
        setup.testLevelPath = level;
        setup.testBattleMode = battle;
        setup.testNumPlayers = 2;
        setupTestRun(setup);
        ASSERT_FALSE(GameMenu);
        ASSERT_TRUE(levelPassEntry()) << MessageText;
        // a key joins once the keyboard was seen with nothing held
        hold({}, 3);
        tap(SDL_SCANCODE_Z);
        tap(SDL_SCANCODE_K);
    }

    // Battle Game, the arena, and on the connection screen player 2 joins
    // with K; player 1's jump starts the battle.
    void startFromTheMenu(const std::string& arena)
    {
        ASSERT_NO_FATAL_FAILURE(chooseTheBattle(arena));
        tap(SDL_SCANCODE_Z);
        ASSERT_FALSE(GameMenu) << "the battle did not start";
        ASSERT_TRUE(levelPassEntry()) << MessageText;
    }

    // the menu's steps up to the connection screen with player 2 joined (an
    // empty arena: the random level, the list's first entry)
    void chooseTheBattle(const std::string& arena)
    {
        MainMenuState::reset();
        initMainMenu();
        GameMenu = true;
        MenuMode = MENU_MAIN;
        MenuCursor = 0;
        MenuCursorCanMove = true;
        tap(SDL_SCANCODE_DOWN);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(MenuMode, MENU_BATTLE);
        joinListScan();
        frame();
        for (int i = 0; i < 4 && SelectBattle[static_cast<size_t>(MenuCursor + 1)].WorldFile != arena; i++)
            tap(SDL_SCANCODE_DOWN);
        ASSERT_EQ(SelectBattle[static_cast<size_t>(MenuCursor + 1)].WorldFile, arena);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(MenuMode, MENU_CONNECT_BATTLE);
        tap(SDL_SCANCODE_K);
    }
};

class KeyboardPlayers : public KeyboardMenu, public ::testing::WithParamInterface<KeyboardCase>
{
};

// Where player A stands on its start point.
double startX(int A)
{
    const PlayerStart_t& s = PlayerStart[A];
    return s.X + s.Width / 2 - Player[A].Location.Width / 2;
}

TEST_P(KeyboardPlayers, EachStandsOnItsStartAndWalksOnlyWhileItsKeyIsHeld)
{
    const KeyboardCase& c = GetParam();
    const std::string level = c.arena[0] ? std::string(VELTRANE_PACK_DIR) + "/battle/" + c.arena
                                         : tmp.write("flat.lvlx", flatLevel());
    if (c.path == Path::CommandLine)
        ASSERT_NO_FATAL_FAILURE(startFromTheCommandLine(level, c.arena[0] != 0));
    else
        ASSERT_NO_FATAL_FAILURE(startFromTheMenu(c.arena));

    ASSERT_EQ(numPlayers, 2);
    ASSERT_EQ(Controls::g_InputMethods.size(), 2u);
    ASSERT_NE(Controls::g_InputMethods[0], nullptr);
    ASSERT_NE(Controls::g_InputMethods[1], nullptr);
    ASSERT_NE(Controls::g_InputMethods[0]->Profile, Controls::g_InputMethods[1]->Profile);

    // through the battle's intro and the joining jumps nobody leaves its start
    for (int f = 0; f < 200; f++)
    {
        frame();
        for (int A = 1; A <= 2; A++)
            ASSERT_EQ(Player[A].Location.X, startX(A)) << "player " << A << " at frame " << f;
    }
    for (int A = 1; A <= 2; A++)
        EXPECT_EQ(Player[A].Location.Y + Player[A].Location.Height, PlayerStart[A].Y + PlayerStart[A].Height)
            << "player " << A << " is not on its start";

    struct Walk
    {
        int A;
        SDL_Scancode key;
        int dir;
    };
    const Walk walks[] = {{1, SDL_SCANCODE_RIGHT, 1},
                          {1, SDL_SCANCODE_LEFT, -1},
                          {2, SDL_SCANCODE_H, 1},
                          {2, SDL_SCANCODE_F, -1}};
    for (const Walk& w : walks)
    {
        const int other = 3 - w.A;
        const double otherX = Player[other].Location.X;
        const double from = Player[w.A].Location.X;
        keys[w.key] = 1;
        for (int f = 0; f < 26; f++)
        {
            const double before = Player[w.A].Location.X;
            frame();
            const double step = (Player[w.A].Location.X - before) * w.dir;
            ASSERT_GE(step, 0) << "player " << w.A << " went the other way at frame " << f;
            ASSERT_LE(step, Physics.WalkSpeedLimit)
                << "player " << w.A << " faster than walking at frame " << f;
            ASSERT_EQ(Player[w.A].Direction, w.dir) << "player " << w.A << " at frame " << f;
        }
        keys[w.key] = 0;
        EXPECT_GT((Player[w.A].Location.X - from) * w.dir, 20) << "player " << w.A << " hardly walked";

        // released, it slows down and stands
        for (int f = 0; f < 40; f++)
            frame();
        const double stopped = Player[w.A].Location.X;
        for (int f = 0; f < 40; f++)
        {
            frame();
            ASSERT_EQ(Player[w.A].Location.X, stopped) << "player " << w.A << " walks on after the release";
        }
        EXPECT_EQ(Player[other].Location.X, otherX) << "player " << other << " moved with player " << w.A;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KeyboardPlayers,
    ::testing::Values(KeyboardCase{"battle_lantern_ring", Path::CommandLine, "lantern-ring.lvlx"},
                      KeyboardCase{"battle_ember_steps", Path::CommandLine, "ember-steps.lvlx"},
                      KeyboardCase{"two_players_flat_level", Path::CommandLine, ""},
                      KeyboardCase{"menu_lantern_ring", Path::BattleGame, "lantern-ring.lvlx"},
                      KeyboardCase{"menu_ember_steps", Path::BattleGame, "ember-steps.lvlx"}),
    [](const ::testing::TestParamInfo<KeyboardCase>& i) { return i.param.name; });

// ---- the characters an episode blocks ----

struct BlockedCase
{
    const char* name;
    // the connection screen's secret sequence is entered first
    bool unlock;
    // the character player 1 has after one step to the right
    int character;
};

// An episode of the user's folder that lets only character 1 play, listed
// first; player 1 remembers character 3 from an earlier game.
class BlockedCharacters : public KeyboardMenu, public ::testing::WithParamInterface<BlockedCase>
{
protected:
    void SetUp() override
    {
        KeyboardMenu::SetUp();
        userFolder.write("user/worlds/veltrane/blocked/world.wldx",
                         "HEAD\nTL:\"Aaa Blocked\";DC:01111;CPID:\"Veltrane\";\nHEAD_END\n");
        g_recentWorld1p.clear();
        g_forceCharacter = false;
        for (int c = 1; c <= 5; c++)
            blockCharacter[c] = false;
        ConnectScreen::s_recent_char[0] = 3;
        MainMenuState::reset();
        initMainMenu();
        GameMenu = true;
        MenuMode = MENU_MAIN;
        MenuCursor = 0;
        MenuCursorCanMove = true;
    }

    void TearDown() override
    {
        g_forceCharacter = false;
        for (int c = 1; c <= 5; c++)
            blockCharacter[c] = false;
        ConnectScreen::s_recent_char[0] = 0;
        KeyboardMenu::TearDown();
    }

    // the list page's scan ends and its lists are the menu's
    void finishScan()
    {
        joinListScan();
        frame();
    }
};

TEST_P(BlockedCharacters, TheConnectionScreenOffersOnlyWhatTheEpisodeAllows)
{
    const BlockedCase& c = GetParam();
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_1PLAYER);
    finishScan();
    ASSERT_EQ(SelectWorld[static_cast<size_t>(MenuCursor + 1)].WorldName, "Aaa Blocked");
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_SAVES_1P);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_CONNECT_EPISODE);
    EXPECT_EQ(ConnectScreen::slotChar(0), 1) << "the remembered character 3 is blocked here";

    if (c.unlock)
    {
        // eight directions, then alt run (S) and alt jump (A); Up leaves the
        // box menu the presses opened
        for (SDL_Scancode k : {SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN,
                               SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                               SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_UP})
            tap(k);
        ASSERT_TRUE(g_forceCharacter) << "the sequence did not unlock";
        ASSERT_EQ(ConnectScreen::s_players[0].state, ConnectScreen::SelectChar);
    }
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ConnectScreen::slotChar(0), c.character);

    tap(SDL_SCANCODE_Z);
    ASSERT_FALSE(GameMenu) << "the episode did not start";
    EXPECT_EQ(Player[1].Character, c.character);
    // on the world map the blocks stay as the screen left them
    for (int ch = 2; ch <= 5; ch++)
        EXPECT_EQ(blockCharacter[ch], !c.unlock) << "character " << ch;
}

INSTANTIATE_TEST_SUITE_P(Episode, BlockedCharacters,
                         ::testing::Values(BlockedCase{"blocked", false, 1},
                                           BlockedCase{"unlocked", true, 2}),
                         [](const ::testing::TestParamInfo<BlockedCase>& i) { return i.param.name; });

// A battle's choice indexes the battle levels: the blocks of the episode that
// has the same row in the episode list do not hold there.
TEST_F(BlockedCharacters, ABattleOffersEveryCharacter)
{
    tap(SDL_SCANCODE_RETURN);
    finishScan();
    ASSERT_EQ(SelectWorld[1].WorldName, "Aaa Blocked");
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(MenuMode, MENU_MAIN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_BATTLE);
    finishScan();
    // "Random Level", entry 1 as the blocked episode is
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_CONNECT_BATTLE);
    ASSERT_EQ(selWorld, 1);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ConnectScreen::slotChar(0), 4) << "from the remembered 3 one step on";
    for (int ch = 1; ch <= 5; ch++)
        EXPECT_FALSE(blockCharacter[ch]) << "character " << ch;
}

} // namespace

namespace
{
// ---- the boxes of an episode's connection screen ----

struct StyleCase
{
    const char* name;
    // the play-style picker's row chosen on the save page, -1 none
    int pickerRow;
    // boxes offered once a second keyboard player has joined
    int boxes;
};

class EpisodeBoxes : public KeyboardMenu, public ::testing::WithParamInterface<StyleCase>
{
protected:
    void SetUp() override
    {
        KeyboardMenu::SetUp();
        g_recentWorld1p.clear();
        MainMenuState::reset();
        initMainMenu();
        GameMenu = true;
        MenuMode = MENU_MAIN;
        MenuCursor = 0;
        MenuCursorCanMove = true;
    }
};

// The pack's first episode from the menu, keyboard 1 bound by the menu's keys
// and keyboard 2 by its jump key on the connection screen; the vanilla play
// style keeps the screen to two players, the others offer a box more.
TEST_P(EpisodeBoxes, TheVanillaPlayStyleOffersTwoPlayers)
{
    const StyleCase& c = GetParam();
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_1PLAYER);
    joinListScan();
    frame();
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_SAVES_1P);
    ASSERT_LT(SaveSlotInfo[1].Progress, 0) << "slot 1 is empty";
    if (c.pickerRow >= 0)
    {
        // Select (the drop key) on the empty slot opens the picker at the
        // episode's style: modern, row 0
        tap(SDL_SCANCODE_LSHIFT);
        ASSERT_EQ(MenuMode, MENU_PICKER_1P);
        for (int r = 0; r < c.pickerRow; r++)
            tap(SDL_SCANCODE_DOWN);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(MenuMode, MENU_SAVES_1P);
        ASSERT_EQ(mainMenuPlaystyle(), c.pickerRow);
    }
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_CONNECT_EPISODE);
    ASSERT_EQ(Controls::g_InputMethods.size(), 1u);

    tap(SDL_SCANCODE_K);
    ASSERT_EQ(Controls::g_InputMethods.size(), 2u) << "keyboard 2 did not join";
    EXPECT_EQ(ConnectScreen::BoxCount(false), c.boxes);
}

// The save page's play style belongs to the episode: a battle chosen after
// it offers the box more.
TEST_F(EpisodeBoxes, ABattleAfterAVanillaEpisodeChoiceOffersMore)
{
    tap(SDL_SCANCODE_RETURN);
    joinListScan();
    frame();
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_LSHIFT);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(mainMenuPlaystyle(), 2);
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(MenuMode, MENU_MAIN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_BATTLE);
    joinListScan();
    frame();
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MenuMode, MENU_CONNECT_BATTLE);
    tap(SDL_SCANCODE_K);
    ASSERT_EQ(Controls::g_InputMethods.size(), 2u);
    EXPECT_EQ(ConnectScreen::BoxCount(false), 3);
}

INSTANTIATE_TEST_SUITE_P(Styles, EpisodeBoxes,
                         ::testing::Values(StyleCase{"modern", -1, 3}, StyleCase{"classic", 1, 3},
                                           StyleCase{"vanilla", 2, 2}),
                         [](const ::testing::TestParamInfo<StyleCase>& i) { return i.param.name; });

// ---- a battle from the menu, recorded ----

// The keys of each reading of the devices once the battle runs (the pause
// menu's frames read them too): '>' Right (player 1), 'H' H (player 2's
// right), 'R' Return, 'U' Up, '.' nothing; the last one repeats.
std::string s_battleKeys;
size_t s_battleAt = 0;
uint8_t* s_keyState = nullptr;

void feedBattleKeysAndRecord()
{
    if (s_keyState && !s_battleKeys.empty())
    {
        const char c = s_battleKeys[std::min(s_battleAt++, s_battleKeys.size() - 1)];
        s_keyState[SDL_SCANCODE_RIGHT] = c == '>';
        s_keyState[SDL_SCANCODE_H] = c == 'H';
        s_keyState[SDL_SCANCODE_RETURN] = c == 'R';
        s_keyState[SDL_SCANCODE_UP] = c == 'U';
        // a menu that never closes fails the test instead of hanging it
        if (s_battleAt > 5000)
            GameIsActive = false;
    }
    Record::Sync();
}

// A battle chosen in the menu with the pack's intro level playing behind it,
// recorded, left through the pause menu's Quit, and replayed by the program
// as a user replays any record: no divergence, also at the first status,
// where nothing the menu drew counts as the arena's.
class MenuBattleRecords : public KeyboardMenu, public ::testing::WithParamInterface<KeyboardCase>
{
protected:
    void SetUp() override
    {
        KeyboardMenu::SetUp();
        installRecordingSeams();
        s_battleKeys.clear();
        s_battleAt = 0;
        s_keyState = keys;
        Controls::g_hooks.recordSync = feedBattleKeysAndRecord;
        // (the menu's level records nothing)
        ASSERT_TRUE(startLevelRun(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx", 2)) << MessageText;
        g_config.record_gameplay_data = true;
    }

    void TearDown() override
    {
        Record::reset();
        g_config.record_gameplay_data = false;
        Controls::g_hooks.recordSync = nullptr;
        s_keyState = nullptr;
        s_battleKeys.clear();
        removeRecordingSeams();
        KeyboardMenu::TearDown();
    }
};

TEST_P(MenuBattleRecords, ReplaysClean)
{
    const KeyboardCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(chooseTheBattle(c.arena));
    // player 1's jump starts the battle, whose level pass follows the menu's
    // last frame at once
    keys[SDL_SCANCODE_Z] = 1;
    for (int f = 0; f < 5 && GameMenu; f++)
        MenuLoop();
    keys[SDL_SCANCODE_Z] = 0;
    ASSERT_FALSE(GameMenu) << "the battle did not start";
    ASSERT_GT(g_stats.renderedBGOs, 0) << "the menu's level drew no background objects";
    ASSERT_TRUE(levelPassEntry()) << MessageText;

    ASSERT_TRUE(BattleMode);
    const std::string level = FullFileName;
    const std::string record = Record::record_path;
    ASSERT_FALSE(record.empty());

    // a few seconds of play, then pause, Up to the last entry (Quit), Return
    s_battleKeys = std::string(150, '.') + std::string(40, '>') + std::string(30, 'H') +
                   std::string(10, '.') + "RRRR" + std::string(10, '.') + "UUUU" + std::string(10, '.') +
                   "RRRR" + std::string(10, '.');
    s_battleAt = 0;
    // the level's frames as the mode loop runs them
    while (GameIsActive && !LevelSelect && !GameMenu && s_battleAt < s_battleKeys.size())
        GameLoop();
    ASSERT_TRUE(GameMenu) << "the pause menu's Quit was not taken";
    levelPassEnd();
    ASSERT_EQ(Record::record_file, nullptr) << "the record did not end with the battle";

    const TestSupport::ChildResult r = TestSupport::runChild(
        VELTRANE_EXE, {"--user-directory", tmp.join("replay"), record, level}, tmp.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("did not diverge"), std::string::npos) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(Arenas, MenuBattleRecords,
                         ::testing::Values(KeyboardCase{"lantern_ring", Path::BattleGame,
                                                        "lantern-ring.lvlx"},
                                           KeyboardCase{"ember_steps", Path::BattleGame, "ember-steps.lvlx"},
                                           KeyboardCase{"random", Path::BattleGame, ""}),
                         [](const ::testing::TestParamInfo<KeyboardCase>& i) { return i.param.name; });
} // namespace
