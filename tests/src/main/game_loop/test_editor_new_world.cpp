// "veltrane --editor <folder>/world.wldx" for a file that does not exist yet,
// the program started from another folder: the world editor takes the
// given path's folder and name, as the level editor does. The file menu
// names the file, the Levels panel's target list shows the world's folder,
// a plain Save and a "Save as..." under a typed name write into it, and the
// map read back names a level play can open.
#include "editor_frame_fixture.h"

#include <unistd.h>

#include <fstream>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "editor/editor_custom.h"
#include "editor/editor_hooks.h"
#include "editor/editor_strings.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/world_file/world_load.h"

namespace
{

const char* const c_level = "HEAD\nTL:\"Castle\";\nHEAD_END\n"
                            "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;MZ:1;BG:1;\nSECTION_END\n"
                            "STARTPOINT\nID:1;X:-199904;Y:-200118;D:1;\nSTARTPOINT_END\n";

std::string s_typedName;

std::string typeName(const std::string&, const std::string&)
{
    return s_typedName;
}

class EditorNewWorld : public EditorFrameTest
{
protected:
    CmdLineSetup_t setup;
    std::string started;
    std::vector<std::string> shown;

    void SetUp() override
    {
        EditorFrameTest::SetUp();
        setLevelServices(&levelWiring());
        initEditorStrings();
        g_editorHooks.askText = typeName;
        readPanelTexts(shown);
        // the editor's pictures and palettes, as the pack gives them
        GFX.EditorIcons.inited = true;
        EditorCustom::loaded = 7;

        std::filesystem::create_directories(dir.join("ep"));
        std::filesystem::create_directories(dir.join("start"));
        std::ofstream(dir.join("ep/castle.lvlx"), std::ios::binary) << c_level;
        // a level where the program was started, which no browser of the
        // world's should show
        std::ofstream(dir.join("start/stray.lvlx"), std::ios::binary) << c_level;
        started = std::filesystem::current_path().string();
        ASSERT_EQ(::chdir(dir.join("start").c_str()), 0);
    }

    void TearDown() override
    {
        EXPECT_EQ(::chdir(started.c_str()), 0);
        testRunResetForTesting();
        GFX.EditorIcons.inited = false;
        EditorCustom::loaded = 0;
        setLevelServices(nullptr);
        EditorFrameTest::TearDown();
    }

    bool wasShown(const std::string& text) const
    {
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
};

TEST_F(EditorNewWorld, TheEditorTakesTheFolderAndNameOfTheGivenPath)
{
    const struct
    {
        const char* name;
        const char* savedAs;
    } cases[] = {
        {"world.wldx", "whereami.wldx"},
        {"world.wld", "whereami.wld"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.join(std::string("ep/") + c.name);
        const std::string savedAs = dir.join(std::string("ep/") + c.savedAs);
        GameIsActive = true;
        // as the program starts: no file named yet
        FullFileName.clear();
        FileNameFull.clear();
        FileName.clear();
        FileNamePath.clear();
        setup = CmdLineSetup_t();
        setup.testLevelMode = true;
        setup.testEditor = true;
        setup.testLevelPath = path;
        setupTestRun(setup);
        ASSERT_TRUE(LevelEditor);
        ASSERT_TRUE(WorldEditor);
        ASSERT_FALSE(testRunLoadFailed());
        modes.editorSetup();
        runEditor("....");

        // File names the file
        shown.clear();
        editorScreen.screen = 26;
        clickPanel({});
        EXPECT_TRUE(wasShown(g_editorStrings.file_labelCurrentFile + c.name))
            << "the file menu names no file";

        // a level entrance whose target is picked from the Levels panel's list
        EditorCursor.Mode = CursorMode::Levels;
        editorScreen.screen = 0;
        clickPanel({{14, 304}});
        ASSERT_EQ(editorScreen.screen, 2u) << "the target list did not open";
        EXPECT_EQ(editorScreen.browser_files, std::vector<std::string>{"castle.lvlx"})
            << "the target list shows another folder than the world's";
        clickPanel({{14, 84}});
        EXPECT_EQ(EditorCursor.HeldLevel.FileName, "castle.lvlx");
        clickView({400, 300});
        ASSERT_EQ(numWorldLevels, 1) << "the click placed no level entrance";

        // Save writes the file given, "Save as..." one named in its folder
        editorScreen.screen = 26;
        clickPanel({{334, 244}});
        EXPECT_TRUE(Files::fileExists(path)) << "Save wrote elsewhere";
        s_typedName = "whereami";
        editorScreen.screen = 26;
        clickPanel({{334, 284}, {14, 84}});
        EXPECT_TRUE(Files::fileExists(savedAs)) << "Save as wrote elsewhere";
        EXPECT_FALSE(std::filesystem::exists(dir.join(std::string("start/") + c.savedAs)))
            << "Save as wrote into the folder the program was started from";
        EXPECT_EQ(FullFileName, savedAs);

        // the map as an episode reads it: its level is found beside it
        LevelEditor = false;
        WorldEditor = false;
        ASSERT_TRUE(OpenWorld(savedAs)) << MessageText;
        ASSERT_EQ(numWorldLevels, 1);
        EXPECT_EQ(WorldLevel[1].FileName, "castle.lvlx");
        EXPECT_TRUE(Files::fileExists(FileNamePath + WorldLevel[1].FileName))
            << "the entrance names a level play cannot open";
        ClearWorld();
    }
}

} // namespace
