#include "main/game_loop/test_run.h"

#include <utility>

#include <algorithm>

#include "DirManager/dirman.h"
#include "control/controls.h"
#include "editor/editor.h"
#include "editor/editor_test_copy.h"
#include "gameplay/sound.h"
#include "main/level_save_info/level_save_info.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "cmdline/cmdline.h"
#include "editor/editor_custom.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "editor/interprocess/integrator.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "config/config.h"
#include "Utils/strings.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_run.h"
#include "main/game_loop/pause_loop.h"
#include "main/game_loop/test_run_channel.h"
#include "graphics/level_draw/enter_screen.h"
#include <algorithm>
#include "control/controls.h"
#include "main/episode_list/episode_list.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/save_slot_files.h"
#include "main/game_loop/episode_start.h"
#include "main/status_screens/quick_reconnect.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/world_file/world_load.h"
#include "gameplay/modal.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "player/player.h"
#include "main/recording/record.h"
#include "main/level_file/level_load.h"
#include "main/level_frame/level_frame.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/screens/screens.h"

namespace
{
constexpr int c_pauseMenu = 1;
constexpr int c_pauseMessage = 2;

// the battle intro of a test level, in frames
constexpr int c_battleIntroFrames = 150;
// the level-exit code the pause menu shows while devices are missing
constexpr int c_beatCodeReconnect = -3;
// where the players wait while the devices are missing: far from anything
constexpr double c_farOffX = -20000;
// how long a speed run's level start screen holds, in milliseconds
constexpr int c_speedRunStartScreenMs = 750;

bool s_loadFailed = false;
// the set-up of the running test (the restart reads its magic hand and channel)
const CmdLineSetup_t* s_setup = nullptr;
// the private folder of the running test's copy, and the magic-hand choice of
// a test started in the editor
std::string s_testCopyFolder;
bool s_editorMagicHand = false;

// A test whose level cannot start (its start warp is not in the level, or
// it has neither a start point nor an entrance) ends as one whose level does
// not open: it would fail again at every restart. The message of the failed
// check says why; a replay, which nobody answers, says it on the terminal.
void testStartFailed(bool fromChannel)
{
    // the fade-out before the test would hide the message
    clearScreenFaders();
    if (Record::replaying())
    {
        Record::abandonReplay("The replay cannot start: " + MessageText);
        MessageText.clear();
        g_MessageType = 0;
        KillIt();
    }
    else if (fromChannel)
    {
        pLogWarning("Test play: the level cannot start: %s", MessageText.c_str());
        endChannelTestWithMessage();
        return;
    }
    else
    {
        pLogWarning("Test play: the level cannot start: %s", MessageText.c_str());
        // a test named on the command line ends as a failed one; a test from
        // the editor goes back to it
        if (!testPlayFromEditor() && commandLineTestRun())
            s_loadFailed = true;
        PauseGame(c_pauseMessage, 0);
    }
    LevelSelect = false;
    EndLevel = false;
    ErrorQuit = true;
}

// kept: the test play of the level is the level run; a level that does not
// open (or cannot start) is reported and the run ends as an error exit of its
// first frame
void testPlay()
{
    bool ok;
    if (g_editorTestCopyPath.empty())
    {
        prepareRunPlayers(numPlayers);
        ok = OpenLevel(FullFileName);
    }
    else
    {
        // the players were set up from the test set-up already
        levelFlow().scriptReset();
        ok = readEditorTestCopy(g_editorTestCopyPath, FullFileName);
    }
    if (ok)
    {
        if (!enterLoadedLevel())
            testStartFailed(false);
        return;
    }

    // A replay is a check that scripts run, and nothing is left to replay:
    // the terminal says why and the program ends, with no message that would
    // wait for a key.
    if (Record::replaying())
    {
        Record::abandonReplay("Can't open the level " + FullFileName + " for the replay: " +
                              (MessageText.empty() ? "it cannot be read" : MessageText));
        MessageText.clear();
        KillIt();
    }
    else
    {
        // a level named on the command line
        if (s_setup && !s_setup->testLevelPath.empty())
            s_loadFailed = true;
        ReportLoadFailure(FullFileName, false);
    }
    LevelSelect = false;
    EndLevel = false;
    ErrorQuit = true;
}

SavedChar_t savedCharOf(const Player_t& p)
{
    SavedChar_t c;
    c.HeldBonus = p.HeldBonus;
    c.State = static_cast<uint8_t>(p.State);
    c.Mount = static_cast<uint8_t>(p.Mount);
    c.MountType = static_cast<uint8_t>(p.MountType);
    c.Hearts = static_cast<uint8_t>(p.Hearts);
    c.Character = static_cast<uint8_t>(p.Character);
    return c;
}

// The players of a test from the test set-up: a character 0 plays as the
// player's own number; in cloned-player mode everyone is player 1's copy.
void playersFromTestSetup()
{
    const bool cloned = g_ClonedPlayerMode;
    for (int A = numPlayers; A >= 1; --A)
    {
        const Player_t& from = testPlayer[cloned ? 1 : A];
        Player_t& p = Player[A];
        p = Player_t();
        p.Hearts = from.Hearts;
        p.State = from.State;
        p.HeldBonus = from.HeldBonus;
        p.Mount = from.Mount;
        p.MountType = from.MountType;
        p.Character = from.Character != 0 ? from.Character : (cloned ? 1 : A);
        p.Dead = false;
        PlayerClampToTables(p);
        if (!cloned)
            SavedChar[p.Character] = savedCharOf(p);
    }
}

// What every test start resets before the level is loaded.
void testPlaySetup(bool magicHand)
{
    // a camera transition of the last run does not carry into this one
    qScreen = false;
    qScreen_canonical = false;

    const Player_t plain;
    for (int c = 1; c <= 5; ++c)
    {
        SavedChar[c] = savedCharOf(plain);
        SavedChar[c].Character = static_cast<uint8_t>(c);
        SavedChar[c].State = 1;
    }

    if (numPlayers == 0)
        numPlayers = editorScreen.test_players;
    if (BattleMode && numPlayers < 2)
        numPlayers = 2;
    // the player arrays of a test hold four
    numPlayers = std::clamp(numPlayers, 1, 4);

    for (int i = 1; i <= numNPCs; ++i)
    {
        NPC[i].TimeLeft = 0;
        NPC[i].Active = false;
    }
    GamePaused = 0;
    MessageText.clear();
    for (int A = 1; A <= numPlayers; ++A)
        Player[A].Hearts = 1;
    // every player a battle may hold starts with its lives, as in a battle
    // from the menu (a replay's record brings its own count of players)
    for (int A = 1; A <= maxPlayers; ++A)
        BattleLives[A] = 3;

    // kept: the battle intro runs whenever it is set, so a test outside
    // battle mode starts without one
    BattleIntro = BattleMode ? c_battleIntroFrames : 0;
    BattleWinner = 0;
    BattleOutro = 0;
    StopMusic();
    Score = 0;
    Coins = 0;
    Lives = 3;
    g_100s = 3;

    if (Checkpoint.empty())
        playersFromTestSetup();
    // The entrance of this run: the set-up's start warp, or none at a reached
    // checkpoint; what a warp to another level left in the last run is none
    // (a replay's record sets its own).
    StartWarp = Checkpoint.empty() ? testStartWarp : 0;
    ReturnWarp = 0;

    LevelEditor = false;
    TestLevel = true;
    // leaving the editor lifts its exact field size
    UpdateInternalRes();
    // the local screen shows the test's players before the level loads, so
    // the speed-run device check below knows whose devices to ask for
    InitScreens();
    for (int A = 1; A <= (g_ClonedPlayerMode ? 1 : numPlayers); A++)
        Screens_AssignPlayer(A, *l_screen);
    MagicHand = magicHand;
    if (g_testRunHooks.clearCustomFonts)
        g_testRunHooks.clearCustomFonts();
    clearLevelSaveEntries();

    if (TestFullscreen)
    {
        if (g_testRunHooks.enterFullScreen)
            g_testRunHooks.enterFullScreen();
        MagicHand = false;
    }
}

bool speedRunMode()
{
    return g_config.speedrun_mode != 0;
}

// A speed run starts only with every player's device there: otherwise the
// level is emptied, the players are put far off and the pause menu asks for
// the devices with the reconnect overlay. A replay brings its own input.
void speedRunDeviceCheck()
{
    if (!speedRunMode() || Record::replaying())
        return;
    if (Controls::Update(true))
        return;
    ClearLevel();
    for (int A = 1; A <= 4; A++)
        Player[A].Location.X = c_farOffX;
    LevelBeatCode = c_beatCodeReconnect;
    QuickReconnectScreen::g_active = true;
    PauseGame(c_pauseMenu, 0);
    LevelBeatCode = 0;
}

// The editor cannot run without its icons and the palettes of "editor.ini".
bool editorResourcesLoaded()
{
    if (GFX.EditorIcons.inited && EditorCustom::loaded != 0)
        return true;
    MessageText = Strings::fillPositional("Sorry! You are missing {0}, required for the in-game editor.",
                                          {GFX.EditorIcons.inited ? "editor.ini" : "EditorIcons.png"});
    pLogWarning("%s", MessageText.c_str());
    g_MessageType = 2;
    PauseGame(c_pauseMessage, 0);
    return false;
}

bool isLevelOrWorldName(const std::string& path)
{
    return Files::hasSuffix(path, ".lvl") || Files::hasSuffix(path, ".lvlx") ||
           Files::hasSuffix(path, ".wld") || Files::hasSuffix(path, ".wldx");
}

// A file that does not exist yet opens as an empty level or world under its
// name, in its folder; nothing is written until it is saved.
bool openNewFile(const std::string& path, bool world)
{
    const bool legacy = Files::hasSuffix(path, ".lvl") || Files::hasSuffix(path, ".wld");
    if (world)
    {
        // an empty map through the world loader, which names the file and
        // its folder as for one read from disk
        WorldData empty;
        FileFormats::CreateWorldData(empty);
        empty.meta.last_format = legacy ? 1 : 0;
        return OpenWorldData(path, empty);
    }
    ClearLevel();
    FileNamePath = Files::dirname(path) + "/";
    FileName = Files::basenameNoSuffix(path);
    FileNameFull = Files::basename(path);
    FullFileName = path;
    FileFormat = legacy ? 1 : 0;
    OpenLevelDataPost();
    return true;
}

// The editor opens the file named on the command line. A file that cannot be
// opened, or missing editor pictures, end the program as a failed test run.
void startEditor(const CmdLineSetup_t& setup, bool world)
{
    if (!editorResourcesLoaded())
    {
        s_loadFailed = !setup.testLevelPath.empty();
        KillIt();
        return;
    }

    MouseRelease = false;
    LevelEditor = true;
    WorldEditor = world;

    const std::string path = FullFileName;
    bool ok = true;
    if (isLevelOrWorldName(path) && !Files::fileExists(path) && !DirMan::exists(path))
        ok = openNewFile(path, world);
    else
        ok = world ? OpenWorld(path) : OpenLevel(path);

    if (!ok)
    {
        ReportLoadFailure(path, false);
        LevelEditor = false;
        WorldEditor = false;
        s_loadFailed = !setup.testLevelPath.empty();
        KillIt();
        return;
    }

    // (the open has made the file, or the new one not written yet, what the
    // editor's work is compared with)
    pLogInfo("Editor: opened %s", path.c_str());
    editorScreen.ResetCursor();
    EditorBackup();
}

// The characters of the test players, each replaced by the first free one
// when the episode blocks it (a character no player has yet).
void chooseTestCharacters()
{
    bool chosen[6] = {};
    for (int k = 1; k <= numPlayers && k <= 4; k++)
    {
        int c = testPlayer[k].Character != 0 ? static_cast<int>(testPlayer[k].Character) : k;
        if (c >= 1 && c <= 5 && blockCharacter[c])
        {
            for (int f = 1; f <= 5; f++)
            {
                if (!blockCharacter[f] && !chosen[f])
                {
                    c = f;
                    break;
                }
            }
        }
        if (c >= 1 && c <= 5)
            chosen[c] = true;
        g_charSelect[0][k - 1] = c;
    }
}

// A world named on the command line is played as the only episode.
void startWorldTest(const CmdLineSetup_t& setup)
{
    LoadSingleWorld(setup.testLevelPath);
    selWorld = 1;
    if (SelectWorld.size() < 2 || SelectWorld[1].WorldFile.empty())
    {
        s_loadFailed = true;
        LevelSelect = false;
        TestLevel = true;
        EndLevel = false;
        ReportLoadFailure(setup.testLevelPath, false);
        ErrorQuit = true;
        return;
    }

    if (setup.testSaveSlot >= 0 && setup.testSaveSlot <= 3)
    {
        selSave = setup.testSaveSlot;
        FindSaves();
    }
    if (numPlayers <= 0)
        numPlayers = 1;

    // (no character can be forced by a cheat yet)
    for (int c = 1; c <= 5; c++)
        blockCharacter[c] = SelectWorld[1].blockChar[c - 1];

    for (auto& screen : g_charSelect)
        for (int& c : screen)
            c = 0;
    chooseTestCharacters();
    while (static_cast<int>(Controls::g_InputMethods.size()) < std::min(numPlayers, 4))
        Controls::g_InputMethods.push_back(nullptr);
    QuickReconnectScreen::g_active = true;
    StartEpisode();

    // A record holds one level from its start, and nothing of a walk on the
    // map: a replay in an episode that begins on its map would wait there
    // for ever.
    if (Record::replaying() && LevelSelect && !ErrorQuit)
    {
        Record::abandonReplay("Can't replay " + setup.testReplayPath + " in the episode " +
                              setup.testLevelPath +
                              ": the episode begins on its world map, and a record holds no walk on the map; "
                              "give the record's level instead");
        LevelSelect = false;
        KillIt();
    }
}
} // namespace

bool commandLineTestRun()
{
    return s_setup && s_setup->testLevelMode;
}

void testRunResetForTesting()
{
    s_setup = nullptr;
    s_loadFailed = false;
}

TestRunHooks_t g_testRunHooks;

void zTestLevel(bool magicHand, bool interprocess)
{
    testPlaySetup(magicHand);
    speedRunDeviceCheck();
    if (interprocess)
    {
        prepareRunPlayers(numPlayers);
        if (!openLevelFromEditorChannel())
        {
            LevelSelect = false;
            EndLevel = false;
            ErrorQuit = true;
            return;
        }
        if (!enterLoadedLevel())
            testStartFailed(true);
    }
    else
        testPlay();

    // (the level start has set the screens up again)
    modalScreens().saveChars();
    if (g_testRunHooks.showStartScreen)
    {
        // a replay is not held up by the start screen
        const bool hold = speedRunMode() && !Record::replaying();
        g_testRunHooks.showStartScreen(hold ? c_speedRunStartScreenMs : 0);
    }
    editorScreen.active = false;
    EditorCursor.Mode = CursorMode::Select;
    EndLevel = false;
    LevelSelect = false;
    ReturnWarp = 0;
}

void setupTestRun(const CmdLineSetup_t& setup)
{
    s_setup = &setup;
    s_loadFailed = false;
    const bool world =
        Files::hasSuffix(setup.testLevelPath, ".wld") || Files::hasSuffix(setup.testLevelPath, ".wldx");

    GameMenu = false;
    LevelSelect = world;
    if (!setup.testReplayPath.empty())
    {
        // a world given with a record is the episode its level is played in,
        // not the level
        Record::LoadReplay(setup.testReplayPath, world ? std::string() : setup.testLevelPath);
        // a record that cannot be opened (or ends within its header) has
        // nothing to play: the program ends, the replay has said why
        if (!Record::replaying())
        {
            LevelSelect = false;
            KillIt();
            return;
        }
    }
    else
        FullFileName = setup.testLevelPath;

    // a battle's record makes its replay a battle, with or without "battle"
    const bool recordedBattle = Record::replaying() && BattleMode;
    if (!world && (setup.testBattleMode || recordedBattle))
    {
        numPlayers = 2;
        BattleMode = true;
        BattleIntro = c_battleIntroFrames;
    }
    else
    {
        BattleMode = false;
        BattleIntro = 0;
        numPlayers = setup.testNumPlayers;
    }

    const bool replay = !setup.testReplayPath.empty();
    if (!world)
    {
        GodMode = setup.testGodMode;
        GrabAll = setup.testGrabAll;
        if (GodMode || GrabAll)
            Cheater = true;
    }
    editorScreen.ResetCursor();

    if (!world && (replay || !setup.testEditor))
    {
        zTestLevel(setup.testMagicHand, setup.interprocess);
        Integrator::setLevelName(LevelName.empty() ? FileName : LevelName);
    }
    else if (setup.testEditor && !replay)
        startEditor(setup, world);
    else
        startWorldTest(setup);
}

static void returnToEditor();

void testRunLevelEnd(const CmdLineSetup_t& setup)
{
    if (!TestLevel || !GameIsActive)
        return;
    // a test restarts through its own start, or goes back to the editor: a
    // reload of an episode's retry-on-fail rule is not entered as a restart
    LevelRestartRequested = false;

    // the program is to quit once the editor has asked about its work: no
    // menu, no restart
    if (editorTestQuitRequested())
        LevelBeatCode = -1;

    // A won or left level opens the pause menu, whose test entries choose
    // between restarting and quitting.
    if (LevelBeatCode >= 0)
    {
        LevelBeatCode = c_restartTest;
        LevelSelect = false;
        PauseGame(c_pauseMenu, 0);
        // the program was closed from the menu: no restart (and no record of one)
        if (!GameIsActive)
            return;
        // a quit asked while the menu was open closed it: the editor asks
        if (editorTestQuitRequested())
            LevelBeatCode = -1;
        // without a display nobody can choose: the test ends instead of
        // restarting for ever
        if (!gameMainServices().windowCanGetFocus())
            LevelBeatCode = -1;
    }

    if (LevelBeatCode == c_restartTest || LevelBeatCode == 0)
    {
        LevelBeatCode = 0;
        LevelSelect = false;
        GameMenu = false;
        GameThing(0, 0);
        // a test started in the editor keeps the editor's magic-hand choice
        zTestLevel(testPlayFromEditor() ? s_editorMagicHand : setup.testMagicHand, setup.interprocess);
        return;
    }

    if (testPlayFromEditor())
        returnToEditor();
    else if (setup.testLevelMode)
    {
        GracefulQuit(false);
        return;
    }

    LevelBeatCode = 0;
    LevelSelect = false;
}

std::string Backup_FullFileName;
std::string g_editorTestCopyPath;

namespace
{
// the level the editor held when the test started
KeptDocument_t s_testedDocument;

// The copy goes by its remembered path, then the folder made for it.
void removeTestCopy()
{
    EditorTestCopy_t copy{s_testCopyFolder, g_editorTestCopyPath, KeptDocument_t()};
    removeEditorTestCopy(copy);
    g_editorTestCopyPath.clear();
    s_testCopyFolder.clear();
    s_testedDocument = KeptDocument_t();
}
} // namespace

static void returnToEditor()
{
    TestLevel = false;
    LevelEditor = true;
    GameMenu = false;
    SetupPlayers();
    // The level comes back as the editor held it before the test, saved or
    // not: from memory, whole, though the copy in the level's own format may
    // have kept less of it; else from the copy, read under the edited path.
    // Both are the editor's own document read back: the work it held stays
    // unsaved (without either, the file is what the editor holds).
    bool ok = s_testedDocument.held && readBackEditorLevel(s_testedDocument);
    if (!ok && s_testedDocument.held)
        pLogWarning("Editor: the level held for the test could not be read back; it comes back as its "
                    "copy holds it");
    if (!ok && !g_editorTestCopyPath.empty())
        ok = readEditorTestCopy(g_editorTestCopyPath, Backup_FullFileName);
    else if (!ok)
        ok = OpenLevel(FullFileName);
    if (!ok)
        pLogWarning("Editor: the level of the test could not be opened again: %s", FullFileName.c_str());
    removeTestCopy();
    FullFileName = Backup_FullFileName;
    if (FileNameFull.size() > 3 && FileNameFull.compare(FileNameFull.size() - 3, 3, "tst") == 0)
        FileNameFull.erase(FileNameFull.size() - 3);
    Backup_FullFileName.clear();
    Integrator::setEditorFile(FileName);
    editorScreen.active = false;
    MouseRelease = false;
    if (g_config.enable_inter_level_fade_effect)
        g_levelScreenFader.setupFader(3, 65, 0, 0, false, -1, -1, -1);
}

bool editorStartTestPlay(bool magicHand)
{
    EditorBackup();

    EditorTestCopy_t copy;
    std::string reason, logged;
    if (writeEditorTestCopy(copy, reason, logged))
    {
        s_testCopyFolder = copy.folder;
        g_editorTestCopyPath = copy.path;
        s_testedDocument = std::move(copy.document);
    }
    if (g_editorTestCopyPath.empty())
    {
        // the editor stays, and says why
        MessageText = reason;
        pLogWarning("Editor: test play not started: %s", logged.c_str());
        g_MessageType = 2;
        PauseGame(c_pauseMessage, 0);
        MouseRelease = false;
        return false;
    }

    Backup_FullFileName = FullFileName;
    s_editorMagicHand = magicHand;
    g_levelScreenFader.setupFader(g_config.enable_inter_level_fade_effect ? 4 : 65, 0, 65, 0, false, -1, -1,
                                  -1);
    editorWaitForFade();
    Controls::ClearInputMethods();
    HasCursor = false;
    zTestLevel(magicHand, false);
    return true;
}

void editorFadeOutForExit()
{
    const int step = g_config.enable_inter_level_fade_effect ? 4 : 65;
    g_levelScreenFader.setupFader(step, 0, 65, 0, false, -1, -1, -1);
    g_worldScreenFader.setupFader(step, 0, 65, 0, false, -1, -1, -1);
    editorWaitForFade();
}

bool testRunLoadFailed()
{
    return s_loadFailed;
}

void setTestRunLoadFailed()
{
    s_loadFailed = true;
}

void ReportLoadFailure(const std::string& path, bool fromEditorChannel)
{
    g_MessageType = 2;
    std::swap(MessageText, MessageTitle);
    if (fromEditorChannel)
        MessageText = g_gameStrings.errorOpenIPCDataFailed;
    else
        MessageText = Strings::fillPositional(g_gameStrings.errorOpenFileFailed, {path});
    if (!MessageTitle.empty())
    {
        MessageText += "\n\n" + MessageTitle;
        MessageTitle.clear();
    }
    // A replay whose level has not started (its episode or the episode's
    // level did not open) has nothing recorded that could close the message:
    // the terminal says why and the program ends.
    if (Record::replaying() && !Record::replayInLevel())
    {
        Record::abandonReplay("The replay cannot start: " + MessageText);
        MessageText.clear();
        g_MessageType = 0;
        KillIt();
        return;
    }
    pLogWarning("%s", MessageText.c_str());
    PauseGame(c_pauseMessage, 0);
}

bool testPlayFromEditor()
{
    return TestLevel && !Backup_FullFileName.empty();
}

bool editorTestQuitRequested()
{
    return testPlayFromEditor() && levelFlow().editorQuitPending();
}

void editorTestQuitStep()
{
    // the level's own exit walk ends first; its end comes back here
    if (!editorTestQuitRequested() || EndLevel || LevelMacro != 0)
        return;
    pLogInfo("Editor: quit asked during the test play; back to the editor, which asks about unsaved work");
    EndLevel = true;
    LevelBeatCode = -1;
    StopMusic();
}
