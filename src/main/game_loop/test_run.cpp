#include "main/game_loop/test_run.h"

#include <utility>

#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "cmdline/cmdline.h"
#include "editor/editor_custom.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "config/config.h"
#include "Utils/strings.h"
#include "main/game_loop/level_run.h"
#include "graphics/level_draw/enter_screen.h"
#include "main/game_flow/episode_select.h"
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

namespace
{
constexpr int c_pauseMenu = 1;
constexpr int c_pauseMessage = 2;

// the battle intro of a test level, in frames
constexpr int c_battleIntroFrames = 150;

bool s_loadFailed = false;
// the set-up of the running test (the restart reads its magic hand and channel)
const CmdLineSetup_t* s_setup = nullptr;

// kept: the test play of the level is the level run; a level that does not
// open is reported and the run ends as an error exit of its first frame
void testPlay()
{
    if (!startLevelRun(FullFileName, numPlayers))
    {
        // a level named on the command line
        if (s_setup && !s_setup->testLevelPath.empty())
            s_loadFailed = true;
        ReportLoadFailure(FullFileName, false);
        LevelSelect = false;
        EndLevel = false;
        ErrorQuit = true;
    }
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
// name; nothing is written until it is saved.
void openNewFile(const std::string& path, bool world)
{
    const bool legacy = Files::hasSuffix(path, ".lvl") || Files::hasSuffix(path, ".wld");
    if (world)
    {
        ClearWorld();
        FileNamePathWorld = Files::dirname(path) + "/";
        FileNameWorld = Files::basenameNoSuffix(path);
        FileNameFullWorld = Files::basename(path);
        FileFormatWorld = legacy ? 1 : 0;
        return;
    }
    ClearLevel();
    FileNamePath = Files::dirname(path) + "/";
    FileName = Files::basenameNoSuffix(path);
    FileNameFull = Files::basename(path);
    FullFileName = path;
    FileFormat = legacy ? 1 : 0;
    OpenLevelDataPost();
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
        openNewFile(path, world);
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

    pLogInfo("Editor: opened %s", path.c_str());
    editorScreen.ResetCursor();
    EditorBackup();
}

// World play needs the world map's episode start: until then the test ends as
// a failure to open the world.
void startWorldTest(const CmdLineSetup_t& setup)
{
    s_loadFailed = true;
    pLogWarning("Testing a world is not supported yet: %s", setup.testLevelPath.c_str());
    MessageText = "world tests are not supported yet";
    LevelSelect = false;
    TestLevel = true;
    EndLevel = false;
    ReportLoadFailure(setup.testLevelPath, false);
    ErrorQuit = true;
}
} // namespace

void zTestLevel(bool magicHand, bool interprocess)
{
    MagicHand = magicHand;
    TestLevel = true;
    if (interprocess)
    {
        // the editor channel is not built: no level data can arrive (the exit
        // status tells of levels named on the command line only)
        if (s_setup && !s_setup->testLevelPath.empty())
            s_loadFailed = true;
        ReportLoadFailure(FullFileName, true);
        LevelSelect = false;
        EndLevel = false;
        ErrorQuit = true;
        return;
    }
    testPlay();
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
        Record::LoadReplay(setup.testReplayPath, setup.testLevelPath);
    else
        FullFileName = setup.testLevelPath;

    if (!world && setup.testBattleMode)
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
        zTestLevel(setup.testMagicHand, setup.interprocess);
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

    // A won or left level opens the pause menu, whose test entries choose
    // between restarting and quitting.
    if (LevelBeatCode >= 0)
    {
        LevelBeatCode = c_restartTest;
        LevelSelect = false;
        PauseGame(c_pauseMenu, 0);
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
        zTestLevel(setup.testMagicHand, setup.interprocess);
        return;
    }

    if (!Backup_FullFileName.empty())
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

static void returnToEditor()
{
    TestLevel = false;
    LevelEditor = true;
    GameMenu = false;
    SetupPlayers();
    const std::string played = FullFileName;
    OpenLevel(played);
    // Only the copy the editor made for this test goes: a test of the level
    // file itself (or of a path that changed since) must not lose the file.
    if (!g_editorTestCopyPath.empty() && played == g_editorTestCopyPath)
        Files::deleteFile(played);
    g_editorTestCopyPath.clear();
    FullFileName = Backup_FullFileName;
    if (FileNameFull.size() > 3 && FileNameFull.compare(FileNameFull.size() - 3, 3, "tst") == 0)
        FileNameFull.erase(FileNameFull.size() - 3);
    Backup_FullFileName.clear();
    if (g_config.enable_inter_level_fade_effect)
        g_levelScreenFader.setupFader(3, 65, 0, 0, false, -1, -1, -1);
}

bool testRunLoadFailed()
{
    return s_loadFailed;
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
    pLogWarning("%s", MessageText.c_str());
    PauseGame(c_pauseMessage, 0);
}
