// A level tested from the command line with "Record gameplay" on, played as
// the mode loop plays it through the real keyboard: retried as a user
// retries it (the first try dies, and the test's end menu is answered with
// its first entry, "Restart Level"), and paused as a user pauses it (the
// pause menu and the screens it opens, answered with the keys a user
// presses). Each try leaves its record; the program itself replays each one
// as a user replays any record.
#include "keyboard_script_fixture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/level_player_flow.h"
#include "main/game_loop/save_slots.h"
#include "main/game_main/game_services.h"
#include "main/program/seams.h"
#include "main/recording/record.h"
#include "player/player_flow.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/saved_vars.h"
#include "script/vesk/vesk_hooks.h"
#include "support/child_process.h"
#include "support/gameplay_records.h"
#include "support/test_folders.h"

namespace
{

// One entry per reading of the devices: 'R' Return held, 'U' Up held, 'D'
// Down, '<' Left, '>' Right, 'Z' Z (jump), 'E' Escape, '.' nothing; the last
// entry repeats.
std::string s_script;
size_t s_at = 0;
// the modal screen of each reading (0 none)
std::vector<int> s_screens;

char keyAt(size_t at)
{
    return s_script.empty() ? '.' : s_script[std::min(at, s_script.size() - 1)];
}

void holdKeys(char c)
{
    s_keys[SDL_SCANCODE_RETURN] = c == 'R';
    s_keys[SDL_SCANCODE_UP] = c == 'U';
    s_keys[SDL_SCANCODE_DOWN] = c == 'D';
    s_keys[SDL_SCANCODE_LEFT] = c == '<';
    s_keys[SDL_SCANCODE_RIGHT] = c == '>';
    s_keys[SDL_SCANCODE_Z] = c == 'Z';
    s_keys[SDL_SCANCODE_ESCAPE] = c == 'E';
}

// Called as the devices are read: the keys of the next reading (the keyboard
// reads its array before this), then the recorder takes the controls, as in
// the program.
void feedScriptAndRecord()
{
    s_screens.push_back(GamePaused);
    s_at++;
    holdKeys(keyAt(s_at));
    // a menu that never closes fails the test instead of hanging it
    if (s_at > 5000)
        GameIsActive = false;
    Record::Sync();
}

// Every file in the records folder: the records, and any temporary a record
// left beside them.
std::vector<std::string> filesIn(const std::string& records)
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(records)))
        files.push_back(e.path().u8string());
    return files;
}

class RetryRecords : public KeyboardScriptTest
{
protected:
    CmdLineSetup_t setup;

    RetryRecords() : KeyboardScriptTest(feedScriptAndRecord) {}

    void SetUp() override
    {
        KeyboardScriptTest::SetUp();
        s_script.clear();
        s_at = 0;

        installRecordingSeams();
        setPlayerFlowBackend(&levelPlayerFlow());
        modes.setup = &setup;
        // what a program just started holds of the script layer
        gAutoMan.variables.clear();
        gSavedVarBank.ClearBank();
        g_config.record_gameplay_data = true;
    }

    void TearDown() override
    {
        Record::reset();
        testRunResetForTesting();
        g_config.record_gameplay_data = false;
        veskShutdown();
        gAutoMan.variables.clear();
        gSavedVarBank.ClearBank();
        setPlayerFlowBackend(nullptr);
        removeRecordingSeams();
        TestLevel = false;
        GameIsActive = false;
        KeyboardScriptTest::TearDown();
    }

    // The level's frames as the mode loop runs them, until the level ends or
    // no player lives (then the death rules).
    void playTheTry(const char* which)
    {
        SCOPED_TRACE(which);
        s_script.clear();
        ASSERT_TRUE(modes.levelEntry());
        int frames = 0;
        while (GameIsActive && !LevelSelect && !GameMenu && frames++ < 3000)
        {
            modes.levelLoop();
            if (!modes.livingPlayers())
            {
                modes.everyonesDead();
                break;
            }
        }
        ASSERT_LT(frames, 3000) << "the try did not end";
    }

    // A fresh records folder, then the level tested from the command line
    // with one player, as "veltrane level.lvlx" starts it (the rest of
    // `setup` as the test left it).
    void startTest(const std::string& level)
    {
        std::filesystem::remove_all(std::filesystem::u8path(AppPathManager::gameplayRecordsRootDir()));
        GameIsActive = true;
        LevelBeatCode = 0;
        setup.testLevelMode = true;
        setup.testLevelPath = level;
        setup.testNumPlayers = 1;
        setupTestRun(setup);
    }

    // The started level's frames as the mode loop runs them while `keys`
    // are read, or until the level ends; where player 1 stood when the pause
    // menu first opened (0: it never did).
    double playKeys(const std::string& keys)
    {
        s_script = keys;
        s_at = 0;
        s_screens.clear();
        holdKeys(keyAt(0));
        double pausedAt = 0;
        while (GameIsActive && !EndLevel && s_at < keys.size())
        {
            modes.levelLoop();
            if (pausedAt == 0 && std::count(s_screens.begin(), s_screens.end(), PAUSE_MENU) > 0)
                pausedAt = Player[1].Location.X;
        }
        return pausedAt;
    }

    // The program replays a record as a user replays one ("veltrane
    // --user-directory <user> <args>"): status 0, and no divergence.
    TestSupport::ChildResult replaysClean(const std::string& user, const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"--user-directory", user};
        all.insert(all.end(), args.begin(), args.end());
        const TestSupport::ChildResult r = TestSupport::runChild(VELTRANE_EXE, all, dir.path());
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("did not diverge"), std::string::npos) << r.out << r.err;
        return r;
    }

    // The mode loop's end of the level, whose test menu is answered with
    // these keys.
    void endTheLevel(const std::string& keys)
    {
        s_script = keys;
        s_at = 0;
        holdKeys(keyAt(0));
        modes.levelEnd();
        ASSERT_GE(s_at, keys.size() - 1) << "the test's end menu did not open";
        s_script.clear();
        holdKeys('.');
    }
};

// A level whose script remembers an earlier try: three frames into a try,
// the script kills the player unless its "tries" is 1; five frames in,
// "tries" becomes 1. The first try dies, the end menu restarts the test, and
// the second walks off with the orb at the start point. Script values
// outlive a level (and the bank of saved variables is copied over the
// variables as each one starts), so the second try's record holds them, and
// both records replay clean.
TEST_F(RetryRecords, ARetryWhoseScriptRemembersTheFirstTryReplaysClean)
{
    const std::string level = "HEAD\nTL:\"Second try\";\nHEAD_END\n"
                              "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
                              "STARTPOINT\nID:1;X:-199904;Y:-200086;D:1;\nSTARTPOINT_END\n"
                              "BLOCK\nID:1;X:-199968;Y:-200032;W:128;H:32;\nBLOCK_END\n"
                              "NPC\nID:41;X:-199904;Y:-200064;D:1;\nNPC_END\n";
    const std::string timers = "#0\nTimer,0,1001,0,0,3,\nTimer,0,1002,0,0,5,\nTimer,0,1003,0,0,10,\n";
    const std::string check = "#1001\nIfVar,0,3,1,1000,1,tries\n#1000\nKill,0,0,0,0,1,\n";
    const struct
    {
        const char* name;
        std::string script;
        // what the second try's record starts with
        const char* remembered;
    } cases[] = {
        {"a variable the first try set", timers + check + "#1002\nSetVar,0,0,1,0,1,tries\n",
         "\r\nScriptVar 1 tries\r\n"},
        // the variable itself is 5 when the try ends
        {"a value the first try banked",
         timers + check +
             "#1002\nSetVar,0,0,1,0,1,tries\nBankVar,0,0,0,0,1,tries\n#1003\nSetVar,0,0,5,0,1,tries\n",
         "\r\nScriptVar 5 tries\r\nScriptBank 1\r\nBankVar 1 tries\r\n"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "retry" + std::to_string(++n);
        const std::string path = dir.write(name + ".lvlx", level);
        dir.write(name + "/veskdll.txt", c.script);
        const std::string records = AppPathManager::gameplayRecordsRootDir();
        // a program just started, as the last case's ended
        gAutoMan.variables.clear();
        gSavedVarBank.ClearBank();

        startTest(path);
        ASSERT_TRUE(TestLevel);
        ASSERT_NO_FATAL_FAILURE(playTheTry("the first try"));
        ASSERT_EQ(LevelBeatCode, 0) << "the first try died";
        ASSERT_NO_FATAL_FAILURE(endTheLevel("..R."));
        ASSERT_TRUE(GameIsActive);
        ASSERT_TRUE(TestLevel) << "the test restarted";
        ASSERT_NO_FATAL_FAILURE(playTheTry("the second try"));
        ASSERT_EQ(LevelBeatCode, 5) << "the second try took the orb";
        // the menu's last entry, "Quit Testing", ends the program
        ASSERT_NO_FATAL_FAILURE(endTheLevel("..U.R."));
        EXPECT_FALSE(GameIsActive);
        Record::closeAtProgramEnd();

        const std::vector<std::string> made = filesIn(records);
        ASSERT_EQ(made.size(), 2u) << "the first try, then the won second";

        int remembering = 0;
        int replays = 0;
        for (const std::string& record : made)
        {
            SCOPED_TRACE(record);
            const std::string text = TestSupport::TempDir::read(record);
            if (text.find(c.remembered) != std::string::npos)
            {
                remembering++;
                EXPECT_NE(text.find("\r\nEnd\r\nLevelBeatCode 5\r\n"), std::string::npos);
            }
            // "veltrane run.rec level.lvlx" with a fresh user folder
            replaysClean(dir.join(name + "-replay" + std::to_string(++replays)), {record, path});
        }
        EXPECT_EQ(remembering, 1);
    }
}

// `n` readings of one key ('.' none)
std::string keys(char key, int n)
{
    return std::string(static_cast<size_t>(n), key);
}

// a press of one reading's key, then released
std::string press(char key)
{
    return keys(key, 4) + keys('.', 6);
}

std::string pressTimes(char key, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += press(key);
    return s;
}

// The pack's first level of its episode, tested from the command line and
// paused as a user pauses it: the keyboard joins with its jump key (Z),
// player 1 walks right, pauses with Start (Return) or the shared pause key
// (Escape), answers the pause menu and the screens it opens, and walks on.
// The program then replays the record without a divergence (a replay that
// kept the menu open walks no further than the pause).
TEST_F(RetryRecords, ARunWithPausesReplaysClean)
{
    const std::string level = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-trail/level-1.lvlx";
    // the test's pause menu: Continue, Restart Level, Reset Checkpoints,
    // Player Setup, Options, Quit Testing
    const std::string join = keys('.', 5) + press('Z') + keys('.', 20) + keys('>', 30);
    const std::string walkOn = keys('>', 90) + keys('.', 40);
    const struct
    {
        const char* name;
        std::string keys;
        // screens the run opened besides the pause menu
        std::vector<int> opened;
    } cases[] = {
        {"continue", join + press('R') + keys('.', 20) + press('R') + walkOn, {}},
        {"three pauses, one by the shared pause key",
         join + press('R') + press('R') + keys('>', 40) + press('E') + keys('.', 15) + press('R') +
             keys('>', 40) + press('R') + press('D') + press('U') + press('R') + walkOn,
         {}},
        {"options opened and left",
         join + press('R') + pressTimes('D', 4) + press('R') + keys('.', 20) + press('E') + keys('.', 10) +
             pressTimes('U', 4) + press('R') + walkOn,
         {PAUSE_OPTIONS}},
        {"player setup opened and confirmed unchanged",
         join + press('R') + pressTimes('D', 3) + press('R') + keys('.', 20) + press('Z') + walkOn,
         {PAUSE_DROPADD}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string records = AppPathManager::gameplayRecordsRootDir();
        g_config.allow_drop_add = true;

        startTest(level);
        ASSERT_TRUE(TestLevel);
        ASSERT_TRUE(modes.levelEntry());
        const double pausedAt = playKeys(c.keys);
        ASSERT_TRUE(GameIsActive);
        ASSERT_FALSE(EndLevel);
        ASSERT_EQ(Controls::g_InputMethods.size(), 1u) << "the keyboard did not join";
        ASSERT_NE(pausedAt, 0) << "the level was not paused";
        for (int code : c.opened)
            EXPECT_NE(std::find(s_screens.begin(), s_screens.end(), code), s_screens.end()) << code;
        EXPECT_EQ(GamePaused, PAUSE_NONE);
        EXPECT_GT(Player[1].Location.X, pausedAt + 100) << "the run did not walk on after the pauses";
        // the window closed in the middle of the level
        Record::closeAtProgramEnd();

        const std::vector<std::string> made = filesIn(records);
        ASSERT_EQ(made.size(), 1u);
        replaysClean(dir.join("paused-replay" + std::to_string(++n)), {made[0], level});
        Controls::ClearInputMethods();
        Record::reset();
    }
}

// The pack's episode tested from the command line: the keyboard joins on
// the map, the player walks to the first level and enters it, and pauses at
// the level's very first frame. The map left Start released, so that press
// pauses at once; the replay of the level starts with Start released too.
TEST_F(RetryRecords, ALevelPausedAtItsFirstFrameReplaysClean)
{
    const std::string world = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-trail/world.wldx";
    const std::string records = AppPathManager::gameplayRecordsRootDir();
    startTest(world);
    ASSERT_TRUE(LevelSelect);

    s_script =
        keys('.', 5) + press('Z') + keys('.', 20) + press('>') + keys('.', 120) + press('Z') + keys('.', 10);
    s_at = 0;
    holdKeys(keyAt(0));
    ASSERT_TRUE(modes.worldEntry());
    while (GameIsActive && LevelSelect && s_at < s_script.size())
        modes.worldLoop();
    ASSERT_FALSE(LevelSelect) << "the first level was not entered";
    const std::string level = FullFileName;

    s_script = press('R') + keys('.', 20) + press('R') + keys('>', 90) + keys('.', 20);
    s_at = 0;
    s_screens.clear();
    holdKeys(keyAt(0));
    ASSERT_TRUE(modes.levelEntry());
    const double start = Player[1].Location.X;
    while (GameIsActive && !EndLevel && s_at < s_script.size())
        modes.levelLoop();
    ASSERT_GE(s_screens.size(), 2u);
    EXPECT_EQ(s_screens[1], PAUSE_MENU) << "the first frame's press did not pause";
    EXPECT_GT(Player[1].Location.X, start + 100) << "the level did not go on after the pause";
    Record::closeAtProgramEnd();

    const std::vector<std::string> made = filesIn(records);
    ASSERT_EQ(made.size(), 1u);
    replaysClean(dir.join("map-replay"), {made[0], level});
}

// A run that changed its settings in the pause menu's options, recorded, and
// replayed by another user: the change plays in the replay as in the run
// (the replay does not diverge), and the replaying user's own settings and
// control profiles stay as they were, byte for byte. Nothing else of the
// user's is written either: a replay leaves its log and its own record.
TEST_F(RetryRecords, AReplayOfARunThatChangedItsSettingsLeavesTheUsersFilesAsTheyWere)
{
    const std::string level = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-trail/level-1.lvlx";
    // the pause menu as above; the options list Main, Video, Audio (whose
    // first entry is the music volume), Controls...
    const std::string join = keys('.', 5) + press('Z') + keys('.', 20) + keys('>', 30);
    const std::string toOptions = press('R') + pressTimes('D', 4) + press('R') + keys('.', 20);
    const std::string leaveOptions = press('E') + keys('.', 10) + pressTimes('U', 4) + press('R');
    const std::string walkOn = keys('>', 90) + keys('.', 40);
    const struct
    {
        const char* name;
        std::string keys;
        // what the recorded run saved of its change, in its own settings folder
        const char* file;
        const char* saved;
    } cases[] = {
        {"the music volume turned down",
         join + toOptions + pressTimes('D', 2) + press('R') + press('<') + press('E') + keys('.', 10) +
             leaveOptions + walkOn,
         "veltrane.ini", "audio-music-volume = 95"},
        {"the controls menu opened and left",
         join + toOptions + pressTimes('D', 3) + press('R') + keys('.', 20) + press('E') + keys('.', 10) +
             leaveOptions + walkOn,
         "controls.ini", "[Keyboard]"},
    };
    // the replaying user's own files, as a user keeps them
    const std::string ownSettings = "; my settings\r\n[main]\r\nrelease = 64\r\n\r\n[audio]\r\n"
                                    "audio-music-volume = 60\r\n";
    const std::string ownControls = "; my keys\r\n[keyboard-1]\r\nname = Mine\r\n";
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string records = AppPathManager::gameplayRecordsRootDir();
        for (const char* file : {"veltrane.ini", "controls.ini"})
            std::filesystem::remove(std::filesystem::u8path(AppPathManager::settingsRoot() + file));
        g_config.allow_drop_add = true;

        startTest(level);
        ASSERT_TRUE(modes.levelEntry());
        playKeys(c.keys);
        ASSERT_TRUE(GameIsActive);
        EXPECT_NE(std::find(s_screens.begin(), s_screens.end(), PAUSE_OPTIONS), s_screens.end());
        EXPECT_EQ(GamePaused, PAUSE_NONE);
        Record::closeAtProgramEnd();
        const std::string saved = TestSupport::TempDir::read(AppPathManager::settingsRoot() + c.file);
        EXPECT_NE(saved.find(c.saved), std::string::npos) << "the run saved no change:\n" << saved;

        const std::vector<std::string> made = filesIn(records);
        ASSERT_EQ(made.size(), 1u);
        const std::string name = "own-user" + std::to_string(++n);
        dir.write(name + "/settings/veltrane.ini", ownSettings);
        dir.write(name + "/settings/controls.ini", ownControls);
        const std::string user = dir.join(name);
        const std::map<std::string, std::string> before = TestSupport::filesBelow(user);
        replaysClean(user, {made[0], level});
        EXPECT_EQ(TestSupport::replayChanges(before, user), "");
        Controls::ClearInputMethods();
        Record::reset();
    }
}

} // namespace

namespace
{
// A hub level of an episode, played from the command line ("veltrane
// --save-slot 1 world.wldx") as a user plays it: the level opens the
// connection screen for the player's device (the keyboard binds with Z and
// confirms with Z), the player walks right, pauses, takes "Save and
// Continue" and walks on. The program replays the record as "veltrane
// run.rec level.lvlx" and through its episode ("veltrane --save-slot 1
// run.rec world.wldx") without a divergence, and leaves the replaying user's
// files as they were. The pause menu of a hub lists Continue, Player Setup,
// Options, Save and Continue, Save and Quit; that of the replay lists the
// same, whether the replay knows the episode or not.
TEST_F(RetryRecords, AHubLevelPausedAndSavedReplaysCleanAndLeavesTheUsersFilesAsTheyWere)
{
    const std::string vale = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-vale/";
    const std::string meadow = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-trail/level-1.lvlx";
    // an episode without a map: its start level is a hub
    dir.write("open-hub/world.wldx", "HEAD\nTL:\"Open Hub\";IT:\"hub.lvlx\";HB:1;\nHEAD_END\n");
    dir.write("open-hub/hub.lvlx", TestSupport::TempDir::read(meadow));
    const std::string join =
        keys('.', 5) + press('Z') + keys('.', 20) + press('Z') + keys('.', 20) + keys('>', 30);
    const std::string saveAndContinue = press('R') + pressTimes('D', 3) + press('R') + keys('.', 20);
    const std::string walkOn = keys('>', 90) + keys('.', 40);
    const std::string saves = AppPathManager::gameSaveRootDir().substr(dir.path().size() + 1);
    const struct
    {
        const char* name;
        std::string world;
        std::string level;
        // the slot, in the save folder of the episode
        std::string slotFile;
        // what the slot holds as the run starts (none: no file)
        const char* slot;
        // the save cannot be written: the prompt asks, and the run goes on without it
        bool unwritable;
    } cases[] = {
        {"the start level of an episode without a map", dir.join("open-hub/world.wldx"),
         dir.join("open-hub/hub.lvlx"), "open-hub/world.wldx-save1.savx", nullptr, false},
        {"a hub of an episode with a map, resumed from its slot", vale + "world.wldx",
         vale + "quiet-hollow.lvlx", "lantern-vale/world.wldx-save1.savx",
         "SAVE_HEADER\nLV:3;HL:\"quiet-hollow.lvlx\";\nSAVE_HEADER_END\n", false},
        {"a save that cannot be written", dir.join("open-hub/world.wldx"), dir.join("open-hub/hub.lvlx"),
         "open-hub/world.wldx-save1.savx", nullptr, true},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string records = AppPathManager::gameplayRecordsRootDir();
        std::filesystem::remove_all(std::filesystem::u8path(dir.join(saves)));
        if (c.slot)
            dir.write(saves + c.slotFile, c.slot);
        // (a folder where the slot's file goes)
        if (c.unwritable)
            dir.mkdirs(saves + c.slotFile);
        g_config.allow_drop_add = true;

        setup.testSaveSlot = 1;
        startTest(c.world);
        ASSERT_FALSE(LevelSelect) << "the episode did not start in its level";
        ASSERT_TRUE(modes.levelEntry());
        ASSERT_TRUE(IsHubLevel);
        // the prompt's second answer goes on without the save
        const double pausedAt = playKeys(
            join + saveAndContinue + (c.unwritable ? press('D') + press('R') + keys('.', 20) : "") + walkOn);
        ASSERT_TRUE(GameIsActive);
        ASSERT_FALSE(EndLevel) << "the run left the level";
        EXPECT_EQ(GamePaused, PAUSE_NONE);
        ASSERT_NE(pausedAt, 0) << "the level was not paused";
        EXPECT_GT(Player[1].Location.X, pausedAt + 100) << "the run did not walk on after the save";
        EXPECT_EQ(std::count(s_screens.begin(), s_screens.end(), PAUSE_PROMPT) > 0, c.unwritable);
        Record::closeAtProgramEnd();
        if (!c.unwritable)
        {
            const std::string saved = TestSupport::TempDir::read(dir.join(saves + c.slotFile));
            EXPECT_NE(saved.find("SAVE_HEADER"), std::string::npos) << "the run did not save";
        }

        const std::vector<std::string> made = TestSupport::recordsBelow(records);
        ASSERT_EQ(made.size(), 1u);
        // the replaying user's own settings, and the slot as the run found it
        const std::string name = "hub-user" + std::to_string(++n);
        dir.write(name + "/settings/veltrane.ini", "; my settings\r\n[main]\r\nrelease = 64\r\n");
        if (c.slot)
            dir.write(name + "/settings/gamesaves/veltrane/" + c.slotFile, c.slot);
        const std::string user = dir.join(name);
        const std::map<std::string, std::string> before = TestSupport::filesBelow(user);
        const struct
        {
            const char* name;
            std::vector<std::string> args;
        } replays[] = {
            {"with its level", {made[0], c.level}},
            {"through its episode", {"--save-slot", "1", made[0], c.world}},
        };
        for (const auto& r : replays)
        {
            SCOPED_TRACE(r.name);
            const TestSupport::ChildResult got = replaysClean(user, r.args);
            // the level the episode entered is the one recorded
            EXPECT_EQ(got.out.find("is not the one recorded"), std::string::npos) << got.out;
            EXPECT_EQ(TestSupport::replayChanges(before, user), "");
        }
        Controls::ClearInputMethods();
        Record::reset();
        ClearGame(false);
    }
}
} // namespace
