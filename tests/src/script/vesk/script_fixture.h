#pragma once
// A headless level for the script tests: the mechanics fixture's clean
// arrays, one section, player 1 in it, one camera of 800 by 600, the null
// platform (its renderer records what is drawn, its message box what is
// shown), a log in a scratch folder and the script layer reset.

#include "../../mechanics/mechanics_fixture.h"
#include "script_log.h"

#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "FileUtils/folder_lists.h"
#include "support/null_platform.h"
#include "globals/string_bank.h"
#include "main/game_flow/episode_select.h"
#include "graphics/screens/screens.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/cell_grid.h"
#include "script/vesk/input_taps.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/saved_vars.h"
#include "script/vesk/script_services.h"
#include "script/vesk/sprites.h"
#include "script/vesk/vesk_hooks.h"
#include "support/temp_dir.h"

// A cheat buffer for the tests in place of the front end's.
struct TestCheatBuffer
{
    static std::string& text()
    {
        static std::string s;
        return s;
    }
    static void install()
    {
        text().clear();
        g_scriptServices.cheatsGet = [] { return text(); };
        g_scriptServices.cheatsSetBuffer = [](const std::string& t) { text() = t.substr(0, 25); };
        g_scriptServices.cheatsContains = [](const std::string& w)
        {
            const std::string& b = text();
            return !w.empty() && b.size() >= w.size() && b.compare(b.size() - w.size(), w.size(), w) == 0;
        };
        g_scriptServices.cheatsClearBuffer = [] { text().clear(); };
    }
};

// The sound files a script asked for.
struct TestExtSounds
{
    struct Call
    {
        std::string what;
        std::string path;
        int loops;
        int volume;
        bool pausable;
        int section;
    };
    static std::vector<Call>& calls()
    {
        static std::vector<Call> c;
        return c;
    }
    static void install()
    {
        calls().clear();
        g_scriptServices.playExtSound = [](const std::string& p, int loops, int volume, bool pausable, int s)
        {
            calls().push_back({"play", p, loops, volume, pausable, s});
        };
        g_scriptServices.stopExtSound = [](const std::string& p) {
            calls().push_back({"stop", p, 0, 0, false, 0});
        };
        g_scriptServices.preloadExtSound = [](const std::string& p) {
            calls().push_back({"preload", p, 0, 0, false, 0});
        };
    }
};

class ScriptTest : public MechanicsTest
{
protected:
    ScriptLog log;
    NullPlatform_t platform;
    TestSupport::TempDir dir;

    void SetUp() override
    {
        MechanicsTest::SetUp();
        ConfigResetAll();
        g_scriptServices = ScriptServices_t();
        TestCheatBuffer::install();
        TestExtSounds::install();

        numSections = 1;
        level[0] = SpeedlessLocation_t{0, 0, 600, 800};
        numPlayers = 1;
        Player_t& p = Player[1];
        p = Player_t();
        p.Character = 1;
        p.State = 1;
        p.Section = 0;
        p.Location = testBox(100, 500, 24, 30);

        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, *l_screen);
        vScreen[1].Width = 800;
        vScreen[1].Height = 600;
        vScreen[1].X = 0;
        vScreen[1].Y = 0;

        GameMenu = GameOutro = BattleMode = LevelEditor = TestLevel = false;
        // pictures are prepared only while the game runs
        GameIsActive = true;
        GamePaused = 0;
        veskReset();
        gAutoMan.variables.clear();
        gSavedVarBank.ClearBank();
        gSpriteMan.ResetSpriteManager();
        platform.render.draws.clear();
        platform.msgBox.boxes.clear();

        AppPathManager::resetForTesting();
        AppPathManager::setUserDirectory(dir.join("user"));
        AppPathManager::initAppPath();
        AppPathManager::setCurrentAssetPack("test", dir.mkdirs("pack") + "/");

        FileNamePath = dir.path() + "/";
        FileName = "level";
        FileNameFull = "level.lvlx";
        dir.mkdirs("level");
    }

    void TearDown() override
    {
        veskShutdown();
        g_scriptServices = ScriptServices_t();
        AppPathManager::resetForTesting();
        GameIsActive = false;
    }

    // Points the two folder lists at the level's folders, as loading does.
    void pointFolders()
    {
        g_dirEpisode.setCurDir(FileNamePath);
        g_dirEpisode.rescan();
        g_dirCustom.setCurDir(FileNamePath + FileName);
        g_dirCustom.rescan();
    }

    // Parses a script as the level's own file would be.
    void parse(const std::string& script)
    {
        gAutoMan.Clear();
        gAutoMan.enabled = true;
        gAutoMan.Parse(script, false, std::string());
    }

    // Writes the level's script file and loads the level's scripts.
    void load(const std::string& script)
    {
        dir.write("level/veskdll.txt", script);
        gAutoMan.LoadFiles();
    }

    // One script frame as the level frame runs it.
    void frame() { veskLoop(); }

    // The commands in the store of a type.
    size_t countOf(AutocodeType t) const
    {
        size_t n = 0;
        for (const Autocode& c : gAutoMan.commands)
            n += (c.type == t && !c.expired);
        return n;
    }

    // The texts queued on the render queue, in queue order.
    static std::vector<std::string> queuedTexts();
};
