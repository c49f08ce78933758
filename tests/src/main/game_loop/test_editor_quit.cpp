// A quit request (the window closed, or SIGTERM, which the platform turns into
// the same event) while the editor holds unsaved work: the event is pushed on
// SDL's queue and pumped before each frame as the frame driver does, and the
// editor asks the file menu's Exit question; each answer does what it says,
// a save that fails quits nothing, and a test play started from the editor
// ends and the editor asks. With nothing unsaved (a world map's object picked
// up and put back where it was included), or nobody to answer, the program
// ends at once (after a test play, in the editor's first frame).
#include "editor_frame_fixture.h"

#include <SDL2/SDL.h>

#include <fstream>

#include "core/sdl/events_sdl.h"
#include "editor/editor_custom.h"
#include "editor/editor_hooks.h"
#include "editor/editor_save.h"
#include "main/level_file/level_carry.h"
#include "layers/events.h"
#include "globals/string_bank.h"
#include "editor/editor_strings.h"
#include "editor/editor_unsaved.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "lvl_callbacks.h"
#include "main/game_main/game_services.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/world_file/world_load.h"
#include "support/logged_text.h"
#include "support/temp_dir.h"

namespace
{

// a small level: one section, the first start on a row of ground blocks
const char* const c_level = "HEAD\nTL:\"Quit\";\nHEAD_END\n"
                            "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;MZ:1;BG:1;\nSECTION_END\n"
                            "STARTPOINT\nID:1;X:-199904;Y:-200118;D:1;\nSTARTPOINT_END\n"
                            "BLOCK\n"
                            "ID:1;X:-200000;Y:-200064;W:32;H:32;\nID:1;X:-199968;Y:-200064;W:32;H:32;\n"
                            "ID:1;X:-199936;Y:-200064;W:32;H:32;\nID:1;X:-199904;Y:-200064;W:32;H:32;\n"
                            "ID:1;X:-199872;Y:-200064;W:32;H:32;\nID:1;X:-199840;Y:-200064;W:32;H:32;\n"
                            "BLOCK_END\n";
// a small world map: one tile
const char* const c_world = "HEAD\nTL:\"Quit\";\nHEAD_END\nTILES\nID:1;X:0;Y:0;\nTILES_END\n";

// the question's answers on the panel
const auto c_saveThenQuit = panelPoint(24, 104);
const auto c_quitWithout = panelPoint(24, 144);
const auto c_cancel = panelPoint(24, 184);
// an empty place of the view, well below the tool bar
const std::pair<double, double> c_empty{400, 200};

// the whole file as the tests compare it
constexpr auto bytes = &TestSupport::TempDir::read;

size_t blocksIn(const std::string& path)
{
    Qel_FileFormats_misc::TextFileInput in;
    LevelData data;
    FileFormats::CreateLevelData(data);
    EXPECT_TRUE(in.open(path)) << path;
    EXPECT_TRUE(FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(data))) << data.meta.error_message;
    return data.blocks.size();
}

size_t tilesIn(const std::string& path)
{
    Qel_FileFormats_misc::TextFileInput in;
    WorldData data;
    EXPECT_TRUE(in.open(path)) << path;
    EXPECT_TRUE(FileFormats::OpenWorldFileT(in, data)) << data.meta.error_message;
    return data.tiles.size();
}

// the program's services, but without a display
class NoDisplay : public GameMainServices_t
{
public:
    bool windowCanGetFocus() override { return false; }
};

class EditorQuit : public EditorFrameTest
{
protected:
    EventsSDL events;
    AbstractEvents_t* savedEvents = nullptr;
    void (*savedQuit)() = nullptr;
    std::string level, world;
    std::vector<std::string> shown;

    void SetUp() override
    {
        EditorFrameTest::SetUp();
        // the program's level services: a level opened in the editor is what
        // its file holds
        setLevelServices(&levelWiring());
        initEditorStrings();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        savedEvents = g_events;
        g_events = &events;
        savedQuit = g_eventHooks.quit;
        g_eventHooks.quit = programQuitRequest;
        readPanelTexts(shown);

        std::filesystem::create_directories(dir.join("ep"));
        level = dir.join("ep/quit.lvlx");
        world = dir.join("ep/quit.wldx");
        std::ofstream(level, std::ios::binary) << c_level;
        std::ofstream(world, std::ios::binary) << c_world;
    }

    void TearDown() override
    {
        editorTakeQuitRequest();
        g_eventHooks.quit = savedQuit;
        g_events = savedEvents;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        setGameMainServices(nullptr);
        setLevelServices(nullptr);
        EditorFrameTest::TearDown();
    }

    void beforeFrame() override { g_events->doEvents(); }

    // The window is closed, or the process gets SIGTERM.
    static void quitEvent()
    {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    }

    // One block placed in the view by a click.
    void placeABlock()
    {
        EditorCursor.Mode = CursorMode::Blocks;
        EditorCursor.HeldBlock = Block_t();
        EditorCursor.HeldBlock.Type = 1;
        EditorCursor.HeldBlock.Location.Width = 32;
        EditorCursor.HeldBlock.Location.Height = 32;
        const int before = numBlock;
        clickView(c_empty);
        ASSERT_EQ(numBlock, before + 1) << "the click placed no block";
    }

    // The window's close, then editor frames until the question could show.
    void quitAndLook()
    {
        quitEvent();
        shown.clear();
        runEditor("....");
    }

    bool questionShown() const
    {
        return GameIsActive && editorScreen.active && editorScreen.screen == 27 &&
               std::find(shown.begin(), shown.end(), "Save before you Exit?") != shown.end() &&
               std::find(shown.begin(), shown.end(), "Yes: save then Exit") != shown.end() &&
               std::find(shown.begin(), shown.end(), "Exit without saving") != shown.end() &&
               std::find(shown.begin(), shown.end(), "Cancel: do not Exit") != shown.end();
    }

    // A click on the answer.
    void answer(const std::pair<double, double>& at)
    {
        s_stops = {at};
        runEditor("0.C....");
    }
};

TEST_F(EditorQuit, AnUnsavedBlockAsksAndEachAnswerDoesWhatItSays)
{
    const std::string saved = bytes(level);
    const struct
    {
        const char* name;
        std::pair<double, double> at;
        bool quits;
        size_t blocksOnDisk;
    } answers[] = {
        {"save then exit", c_saveThenQuit, true, 7},
        {"exit without saving", c_quitWithout, true, 6},
        {"cancel", c_cancel, false, 6},
    };
    for (const auto& a : answers)
    {
        SCOPED_TRACE(a.name);
        std::ofstream(level, std::ios::binary) << saved;
        GameIsActive = true;
        ASSERT_NO_FATAL_FAILURE(openInEditor(level));
        ASSERT_NO_FATAL_FAILURE(placeABlock());

        quitAndLook();
        ASSERT_TRUE(questionShown()) << "the quit ended the program or asked nothing";
        EXPECT_EQ(bytes(level), saved) << "the question wrote the file";

        answer(a.at);
        EXPECT_EQ(GameIsActive, !a.quits);
        EXPECT_EQ(blocksIn(level), a.blocksOnDisk);
        if (a.quits)
            continue;
        // editing goes on where it was: the view, the block still there
        EXPECT_FALSE(editorScreen.active);
        EXPECT_EQ(numBlock, 7);
        // and the work is still unsaved: the next quit asks again
        quitAndLook();
        EXPECT_TRUE(questionShown());
    }
}

TEST_F(EditorQuit, NothingUnsavedQuitsAtOnce)
{
    // just opened
    ASSERT_NO_FATAL_FAILURE(openInEditor(level));
    const std::string saved = bytes(level);
    quitAndLook();
    EXPECT_FALSE(GameIsActive) << "a level as its file holds it asked before quitting";
    EXPECT_FALSE(editorScreen.active);
    EXPECT_EQ(bytes(level), saved);

    // a block placed, then saved from the file menu
    GameIsActive = true;
    ASSERT_NO_FATAL_FAILURE(openInEditor(level));
    ASSERT_NO_FATAL_FAILURE(placeABlock());
    editorScreen.active = true;
    editorScreen.screen = 26;
    s_stops = {panelPoint(14, 244)};
    runEditor("0.C....");
    ASSERT_EQ(blocksIn(level), 7u) << "Save wrote nothing";
    quitAndLook();
    EXPECT_FALSE(GameIsActive) << "a saved level asked before quitting";
}

// "veltrane --editor <file>": the file as it opens, or a new one not written
// yet, holds no work, so a quit ends the program at once.
TEST_F(EditorQuit, TheFileTheEditorStartsWithHoldsNoWork)
{
    // the editor's pictures and palettes, as the pack gives them
    GFX.EditorIcons.inited = true;
    EditorCustom::loaded = 7;
    for (const std::string& path : {level, world, dir.join("ep/new.lvlx"), dir.join("ep/new.wld")})
    {
        SCOPED_TRACE(path);
        GameIsActive = true;
        CmdLineSetup_t setup;
        setup.testLevelMode = true;
        setup.testEditor = true;
        setup.testLevelPath = path;
        FullFileName = path;
        setupTestRun(setup);
        ASSERT_TRUE(LevelEditor) << "the editor did not start";
        modes.editorSetup();
        runEditor("....");
        EXPECT_FALSE(editorHasUnsavedChanges());
        quitAndLook();
        EXPECT_FALSE(GameIsActive) << "the file as the editor started with it asked before quitting";
        testRunResetForTesting();
    }
    GFX.EditorIcons.inited = false;
    EditorCustom::loaded = 0;
}

TEST_F(EditorQuit, WithoutADisplayTheQuitEndsTheProgram)
{
    NoDisplay noDisplay;
    ASSERT_NO_FATAL_FAILURE(openInEditor(level));
    ASSERT_NO_FATAL_FAILURE(placeABlock());
    setGameMainServices(&noDisplay);
    quitAndLook();
    EXPECT_FALSE(GameIsActive) << "nobody can answer the question: the quit must not wait";
    EXPECT_NE(log().find("unsaved changes to " + TestSupport::asLogged(level) + " are dropped"),
              std::string::npos)
        << log();
}

TEST_F(EditorQuit, ASaveThatFailsQuitsNothing)
{
    ASSERT_NO_FATAL_FAILURE(openInEditor(level));
    ASSERT_NO_FATAL_FAILURE(placeABlock());
    // the folder of the file is gone: the save cannot be written
    std::filesystem::remove_all(dir.join("ep"));

    quitAndLook();
    ASSERT_TRUE(questionShown());
    // the click on "save then exit", then the box that says why is closed
    s_stops = {c_saveThenQuit};
    runEditor("0.C....CCC.....");
    EXPECT_TRUE(GameIsActive) << "a failed save quit and lost the work";
    EXPECT_EQ(s_boxes, 1) << "the failure was not shown";
    EXPECT_EQ(numBlock, 7);
    shown.clear();
    runEditor("..");
    EXPECT_TRUE(questionShown()) << "the question went away after the failed save";

    answer(c_quitWithout);
    EXPECT_FALSE(GameIsActive);
}

TEST_F(EditorQuit, DuringATestPlayTheTestEndsAndTheEditorAsks)
{
    for (bool unsaved : {true, false})
    {
        SCOPED_TRACE(unsaved ? "a block unsaved" : "nothing unsaved");
        GameIsActive = true;
        ASSERT_NO_FATAL_FAILURE(openInEditor(level));
        if (unsaved)
        {
            ASSERT_NO_FATAL_FAILURE(placeABlock());
        }

        // Return starts the test play
        editorScreen.active = false;
        runEditor(".RR");
        ASSERT_TRUE(TestLevel) << "Return starts the test play";
        s_script = "...>>>>.";
        s_at = 0;
        for (int f = 0; f < 8; f++)
            GameLoop();

        quitEvent();
        // the level's frames as the level pass runs them, then its end
        for (int f = 0; f < 10 && GameIsActive && !LevelSelect && !GameMenu; f++)
        {
            g_events->doEvents();
            GameLoop();
        }
        ASSERT_TRUE(GameIsActive) << "the quit during the test did not go back to the editor";
        ASSERT_TRUE(LevelSelect || GameMenu) << "the test play went on after the quit";
        CmdLineSetup_t setup;
        testRunLevelEnd(setup);
        ASSERT_TRUE(LevelEditor) << "the test did not go back to the editor";
        EXPECT_FALSE(TestLevel);
        modes.editorSetup();

        shown.clear();
        runEditor("...");
        if (!unsaved)
        {
            EXPECT_FALSE(GameIsActive) << "a test of a saved level asked before quitting";
            EXPECT_FALSE(editorScreen.active);
            continue;
        }
        ASSERT_TRUE(questionShown()) << "back in the editor, nothing asked";
        EXPECT_EQ(numBlock, 7) << "the editor lost the block of before the test";
        answer(c_saveThenQuit);
        EXPECT_FALSE(GameIsActive);
        EXPECT_EQ(blocksIn(level), 7u);
    }
}

// readings of the devices with the pause menu open since the window was
// closed there (-1: not closed yet)
int s_menuReadsAfterQuit = -1;

// The window is closed while the pause menu of a level is open (opened with
// Start in play, or the one a test opens when its level is left): the menu
// closes at once. A test play started from the editor ends with it, back to
// the editor, which asks about unsaved work as for a quit in play; in the
// game itself, and in a test named on the command line, the program ends.
TEST_F(EditorQuit, DuringThePauseMenuTheMenuAndTheTestEndAtOnce)
{
    enum class From
    {
        Editor,
        CommandLine,
        Episode,
    };
    const struct
    {
        const char* name;
        From from;
        bool unsaved;
        // the menu a test opens when its level is left, not Start's
        bool levelLeft;
    } cases[] = {
        {"Start in a test from the editor, a block unsaved", From::Editor, true, false},
        {"Start in a test from the editor, nothing unsaved", From::Editor, false, false},
        {"a test from the editor left, a block unsaved", From::Editor, true, true},
        {"Start in a test named on the command line", From::CommandLine, false, false},
        {"Start in a level of an episode", From::Episode, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameIsActive = true;
        CmdLineSetup_t setup;
        setup.testLevelPath = level;
        setup.testLevelMode = c.from == From::CommandLine;
        if (c.from == From::Editor)
        {
            ASSERT_NO_FATAL_FAILURE(openInEditor(level));
            if (c.unsaved)
            {
                ASSERT_NO_FATAL_FAILURE(placeABlock());
            }
            editorScreen.active = false;
            runEditor(".RR");
            ASSERT_TRUE(TestLevel) << "Return starts the test play";
        }
        else if (c.from == From::CommandLine)
            setupTestRun(setup);
        else
        {
            TestLevel = false;
            ASSERT_TRUE(startLevelRun(level, 1)) << MessageText;
        }
        // the keys of the start let go
        s_script = "....";
        s_at = 0;
        for (int f = 0; f < 8; f++)
            GameLoop();

        // the window is closed at the first reading that sees the menu
        s_menuReadsAfterQuit = -1;
        Controls::g_hooks.recordSync = []
        {
            feedScript();
            if (GamePaused != PAUSE_MENU)
                return;
            if (s_menuReadsAfterQuit >= 0)
                s_menuReadsAfterQuit++;
            else
            {
                quitEvent();
                s_menuReadsAfterQuit = 0;
            }
        };
        if (c.levelLeft)
        {
            // the level's exit, as its goal ends it; the level pass then ends the test
            LevelBeatCode = 1;
            EndLevel = true;
            GameLoop();
            testRunLevelEnd(setup);
        }
        else
        {
            // Return (player 1's Start) pressed in play
            s_script = "..RR..";
            s_at = 0;
            for (int f = 0; f < 12 && GameIsActive && !LevelSelect && !GameMenu; f++)
            {
                g_events->doEvents();
                GameLoop();
            }
            if (GameIsActive)
                testRunLevelEnd(setup);
        }
        Controls::g_hooks.recordSync = feedScript;
        // the set-up goes with this case
        testRunResetForTesting();
        ASSERT_GE(s_menuReadsAfterQuit, 0) << "the pause menu did not open";
        EXPECT_LE(s_menuReadsAfterQuit, 1) << "the menu stayed open after the quit";

        if (c.from != From::Editor)
        {
            EXPECT_FALSE(GameIsActive) << "the quit did not end the program";
            continue;
        }
        ASSERT_TRUE(GameIsActive) << "the quit during the menu did not go back to the editor";
        ASSERT_TRUE(LevelEditor) << "the test did not go back to the editor";
        EXPECT_FALSE(TestLevel);
        modes.editorSetup();

        shown.clear();
        runEditor("...");
        if (!c.unsaved)
        {
            EXPECT_FALSE(GameIsActive) << "a test of a saved level asked before quitting";
            continue;
        }
        ASSERT_TRUE(questionShown()) << "back in the editor, nothing asked";
        EXPECT_EQ(numBlock, 7) << "the editor lost the block of before the test";
        answer(c_quitWithout);
        EXPECT_FALSE(GameIsActive);
        EXPECT_EQ(blocksIn(level), 6u);
    }
}

TEST_F(EditorQuit, TheWorldEditorAsksForAnUnsavedTile)
{
    ASSERT_NO_FATAL_FAILURE(openWorldInEditor(world));
    ASSERT_EQ(numTiles, 1);
    runEditor("....");
    EXPECT_FALSE(editorHasUnsavedChanges()) << "the world map as its file holds it";

    EditorCursor.Mode = CursorMode::Tiles;
    EditorCursor.HeldTile = Tile_t();
    EditorCursor.HeldTile.Type = 1;
    clickView(c_empty);
    ASSERT_EQ(numTiles, 2) << "the click placed no tile";

    quitAndLook();
    ASSERT_TRUE(questionShown());
    answer(c_saveThenQuit);
    EXPECT_FALSE(GameIsActive);
    EXPECT_EQ(tilesIn(world), 2u);
}

// The thrown hammer (171) and the boomerang (292) turn through their pictures
// in the editor as in play, but stay where they were placed: an untouched
// level is never unsaved, whichever frame the quit comes in, and File > Save
// writes the positions it read.
TEST_F(EditorQuit, NPCsThatTurnInPlaceLeaveAnUntouchedLevelSaved)
{
    for (const int type : {171, 292})
    {
        SCOPED_TRACE(type);
        GameIsActive = true;
        const std::string npc = "NPC\nID:" + std::to_string(type) + ";X:-199610;Y:-200096;D:0;\nNPC_END\n";
        std::ofstream(level, std::ios::binary) << c_level << npc;
        ASSERT_NO_FATAL_FAILURE(openInEditor(level));
        ASSERT_EQ(numNPCs, 1);
        editorScreen.active = false;
        s_stops = {c_empty};
        // a whole turn of either type, a frame at a time
        bool turned = false;
        for (int f = 0; f < 30; ++f)
        {
            const int frame = NPC[1].Frame;
            runEditor("0");
            turned |= NPC[1].Frame != frame;
            ASSERT_FALSE(editorHasUnsavedChanges()) << "after editor frame " << f;
        }
        EXPECT_TRUE(turned) << "the editor no longer animates the type";
        EXPECT_EQ(NPC[1].Location.X, -199610);
        EXPECT_EQ(NPC[1].Location.Y, -200096);

        editorScreen.active = true;
        editorScreen.screen = 26;
        s_stops = {panelPoint(14, 244)};
        runEditor("0.C....");
        Qel_FileFormats_misc::TextFileInput in;
        LevelData data;
        FileFormats::CreateLevelData(data);
        ASSERT_TRUE(in.open(level));
        ASSERT_TRUE(FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(data)));
        ASSERT_EQ(data.npc.size(), 1u);
        EXPECT_EQ(data.npc[0].x, -199610);
        EXPECT_EQ(data.npc[0].y, -200096);

        quitAndLook();
        EXPECT_FALSE(GameIsActive) << "the untouched level asked before quitting";
    }
}

// a world map of three of each kind the world editor picks up, in rows
const char* const c_busyWorld =
    "HEAD\nTL:\"Rows\";\nHEAD_END\n"
    "TILES\nID:1;X:64;Y:64;\nID:2;X:192;Y:64;\nID:3;X:320;Y:64;\nTILES_END\n"
    "SCENERY\nID:1;X:64;Y:160;\nID:2;X:192;Y:160;\nID:3;X:320;Y:160;\nSCENERY_END\n"
    "PATHS\nID:1;X:64;Y:256;\nID:2;X:192;Y:256;\nID:3;X:320;Y:256;\nPATHS_END\n"
    "LEVELS\nID:1;X:64;Y:352;LF:\"a.lvlx\";\nID:2;X:192;Y:352;LF:\"b.lvlx\";\n"
    "ID:3;X:320;Y:352;LF:\"c.lvlx\";\nLEVELS_END\n"
    "MUSICBOXES\nID:1;X:64;Y:448;\nID:2;X:192;Y:448;\nID:3;X:320;Y:448;\nMUSICBOXES_END\n";

// An object of the world map picked up and put back where it was: the
// world's arrays now hold it in another place (the last one moved into its
// slot, or the scenery after it moved down), but the map is what its file
// holds, so a quit ends the program at once. Put down elsewhere, it asks.
TEST_F(EditorQuit, TheWorldEditorAsksNothingAfterAnObjectIsPickedUpAndPutBack)
{
    const struct
    {
        const char* kind;
        int mapY;
        int* count;
    } kinds[] = {
        {"a tile", 64, &numTiles},
        {"a scenery object", 160, &numScenes},
        {"a path", 256, &numWorldPaths},
        {"a level entrance", 352, &numWorldLevels},
        {"a music box", 448, &numWorldMusic},
    };
    for (const auto& k : kinds)
    {
        for (bool back : {true, false})
        {
            SCOPED_TRACE(std::string(k.kind) + (back ? " put back" : " put down elsewhere"));
            GameIsActive = true;
            std::ofstream(world, std::ios::binary) << c_busyWorld;
            ASSERT_NO_FATAL_FAILURE(openWorldInEditor(world));
            runEditor("....");
            ASSERT_EQ(*k.count, 3);
            ASSERT_FALSE(editorHasUnsavedChanges());

            // the first of its row, on the screen (within the finest grid
            // the kinds snap to)
            const std::pair<double, double> first{64 + 8 + vScreen[1].X, k.mapY + 8 + vScreen[1].Y};
            const std::pair<double, double> elsewhere{first.first + 384, first.second};
            editorScreen.active = false;
            EditorCursor.Mode = CursorMode::Select;
            editorScreen.last_mode = EditorCursor.Mode;
            s_stops = {first, back ? first : elsewhere};
            runEditor("0.C..1.C...");
            ASSERT_EQ(*k.count, 3) << "the object was not put down again";
            ASSERT_NE(EditorCursor.Mode, CursorMode::Select) << "nothing was picked up";

            quitAndLook();
            if (back)
            {
                EXPECT_FALSE(GameIsActive) << "the map as its file holds it asked before quitting";
                continue;
            }
            EXPECT_TRUE(questionShown()) << "a moved object is unsaved work";
            answer(c_quitWithout);
        }
    }
}

// File > Exit without saving, and the window is closed during the exit's
// fade: the work was given up already, so the program ends after the exit.
TEST_F(EditorQuit, AQuitDuringTheExitFadeEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(openInEditor(level));
    ASSERT_NO_FATAL_FAILURE(placeABlock());
    g_config.enable_inter_level_fade_effect = true;
    g_editorHooks.fadeOutForExit = []
    {
        quitEvent();
        editorFadeOutForExit();
    };
    editorScreen.active = true;
    editorScreen.screen = 26;
    // Exit, then "Exit without saving"
    s_stops = {panelPoint(14, 404), panelPoint(24, 144)};
    runEditor("0.C..1.C....");
    EXPECT_FALSE(LevelEditor);
    EXPECT_TRUE(GameMenu) << "the exit went to the main menu";
    EXPECT_FALSE(GameIsActive) << "the quit asked during the fade was lost";
    EXPECT_EQ(blocksIn(level), 6u);
}

// File > Open of a broken file brings the document back from memory: its
// block is still unsaved work.
TEST_F(EditorQuit, AfterAFailedOpenTheBlockIsStillUnsaved)
{
    ASSERT_NO_FATAL_FAILURE(openInEditor(level));
    ASSERT_NO_FATAL_FAILURE(placeABlock());
    std::ofstream(dir.join("ep/a-broken.lvlx"), std::ios::binary) << "LEVEL\n\x01 not a level";
    editorScreen.active = true;
    editorScreen.screen = 26;
    s_stops = {panelPoint(14, 204), panelPoint(24, 144), panelPoint(14, 84)};
    runEditor("0.C..1.C..2.C...CCC....");
    ASSERT_EQ(s_boxes, 1) << "the broken file was not refused";
    ASSERT_EQ(numBlock, 7);

    quitAndLook();
    EXPECT_TRUE(questionShown()) << "the block came back, but as if saved";
}

// The pack's levels (NPCs, backgrounds, warps, layers, events) hold no
// unsaved work through editor frames, a test play and a failed open of
// another file; so a quit then ends the program at once.
TEST_F(EditorQuit, ALevelAsItsFileHoldsItStaysSavedThroughFramesATestPlayAndAFailedOpen)
{
    const std::string pack = std::string(VELTRANE_PACK_SOURCE) + "/worlds/lantern-trail/";
    for (const char* name : {"level-1.lvlx", "level-2.lvlx", "level-3.lvlx"})
    {
        SCOPED_TRACE(name);
        GameIsActive = true;
        const std::string copy = dir.join(std::string("ep/") + name);
        std::filesystem::copy_file(pack + name, copy, std::filesystem::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(openInEditor(copy));
        editorScreen.active = false;
        s_stops = {c_empty};
        runEditor("0.........");
        EXPECT_FALSE(editorHasUnsavedChanges()) << "after editor frames";

        runEditor(".RR");
        ASSERT_TRUE(TestLevel) << "Return starts the test play";
        for (int f = 0; f < 8; f++)
            GameLoop();
        leaveTheTest();
        ASSERT_TRUE(LevelEditor);
        EXPECT_FALSE(editorHasUnsavedChanges()) << "after a test play";

        // File > Open of a broken file: the level comes back from memory
        std::ofstream(dir.join("ep/a-broken.lvlx"), std::ios::binary) << "LEVEL\n\x01 not a level";
        editorScreen.active = true;
        editorScreen.screen = 26;
        editorScreen.last_mode = EditorCursor.Mode;
        s_stops = {panelPoint(14, 204), panelPoint(24, 144), panelPoint(14, 84)};
        runEditor("0.C..1.C..2.C...CCC....");
        EXPECT_EQ(s_boxes, 1) << "the broken file was not refused";
        EXPECT_EQ(FullFileName, copy);
        EXPECT_FALSE(editorHasUnsavedChanges()) << "after a failed open";

        quitAndLook();
        EXPECT_FALSE(GameIsActive) << "the saved level asked before quitting";
        s_boxes = 0;
    }

    // and the pack's world map in the world editor
    GameIsActive = true;
    const std::string map = dir.join("ep/world.wldx");
    std::filesystem::copy_file(pack + "world.wldx", map);
    ASSERT_NO_FATAL_FAILURE(openWorldInEditor(map));
    runEditor("0.........");
    EXPECT_FALSE(editorHasUnsavedChanges()) << "the world map after editor frames";
    quitAndLook();
    EXPECT_FALSE(GameIsActive) << "the saved world map asked before quitting";
}

// The level in the legacy format. A plain File > Save (and the save of the
// quit question) of a level holding what that format cannot keep shows the
// list of what it drops, every time: Cancel writes nothing, Proceed writes
// the rest, and the dropped part stays unsaved work.
class EditorLegacySave : public EditorQuit
{
protected:
    std::string legacy;

    void SetUp() override
    {
        EditorQuit::SetUp();
        legacy = dir.join("ep/quit.lvl");
        ASSERT_TRUE(OpenLevel(level)) << MessageText;
        ASSERT_TRUE(SaveLevel(legacy, 1, 64));
        ASSERT_NO_FATAL_FAILURE(openInEditor(legacy));
        ASSERT_EQ(FileFormat, 1);
        ASSERT_FALSE(editorHasUnsavedChanges());
    }

    // File > Save.
    void save()
    {
        editorScreen.active = true;
        editorScreen.screen = 26;
        shown.clear();
        s_stops = {panelPoint(14, 244)};
        runEditor("0.C....");
    }

    bool listShown(const std::string& lost) const
    {
        const auto has = [this](const std::string& text)
        { return std::find(shown.begin(), shown.end(), text) != shown.end(); };
        return editorScreen.active && editorScreen.screen == 28 && has("Save in the Legacy format?") &&
               has("The legacy format cannot keep what this level holds:") && has(lost) &&
               has("Proceed with saving") && has("Cancel saving");
    }
};

const auto c_proceedSave = panelPoint(24, 384);
const auto c_cancelSave = panelPoint(24, 424);

// What the legacy panels do not offer reaches a level by other roads (the
// external editor, a document read back): how it is given, whether the level
// holds it, and the line of the list that names it.
struct LegacyLoss
{
    const char* name;
    void (*give)();
    bool (*held)();
    const char* lost;
};
const LegacyLoss c_legacyLosses[] = {
    {"a vertical wrap", [] { LevelVWrap[0] = true; }, [] { return LevelVWrap[0]; },
     "Sections that wrap vertically: 1"},
    {"a start facing left", [] { PlayerStart[1].Direction = -1; },
     [] { return PlayerStart[1].Direction == -1; }, "Player starts not facing right: 1"},
    {"an event's music file", [] { SetS(Events[0].Section[0].MusicFile, "boss.ogg"); },
     []
     {
         return Events[0].Section[0].MusicFile != STRINGINDEX_NONE &&
                GetS(Events[0].Section[0].MusicFile) == "boss.ogg";
     },
     "Events that play a music file: 1"},
    {"a level variable",
     []
     {
         LevelVariable v;
         v.name = "tries";
         g_levelCarry.variables.push_back(v);
     },
     [] { return g_levelCarry.variables.size() == 1 && g_levelCarry.variables[0].name == "tries"; },
     "Level variables: 1"},
};

TEST_F(EditorLegacySave, WhatTheFormatCannotKeepIsListedBeforeEverySave)
{
    // a level the format keeps whole is saved at once
    ASSERT_NO_FATAL_FAILURE(placeABlock());
    save();
    EXPECT_EQ(editorScreen.screen, 26u) << "a list was shown for a level the format keeps";
    EXPECT_EQ(blocksIn(legacy), 7u);
    EXPECT_FALSE(editorHasUnsavedChanges());
    ASSERT_TRUE(OpenLevel(level));
    ASSERT_TRUE(SaveLevel(legacy, 1, 64));

    const std::string saved = bytes(legacy);
    for (const LegacyLoss& g : c_legacyLosses)
    {
        SCOPED_TRACE(g.name);
        std::ofstream(legacy, std::ios::binary) << saved;
        GameIsActive = true;
        ASSERT_NO_FATAL_FAILURE(openInEditor(legacy));
        g.give();
        ASSERT_NO_FATAL_FAILURE(placeABlock());

        save();
        ASSERT_TRUE(listShown(g.lost)) << "the save dropped it without a word";
        answer(c_cancelSave);
        EXPECT_EQ(bytes(legacy), saved) << "Cancel wrote the file";
        EXPECT_EQ(editorScreen.screen, 26u);
        EXPECT_TRUE(editorHasUnsavedChanges());

        // again: the list again, and Proceed writes what the format keeps
        save();
        ASSERT_TRUE(listShown(g.lost)) << "the second save dropped it without a word";
        answer(c_proceedSave);
        EXPECT_EQ(blocksIn(legacy), 7u) << "Proceed wrote nothing";
        EXPECT_TRUE(editorHasUnsavedChanges()) << "the dropped part counts as saved";

        // the quit question's save asks too; its Cancel goes back to the question
        quitAndLook();
        ASSERT_TRUE(questionShown());
        shown.clear();
        answer(c_saveThenQuit);
        ASSERT_TRUE(listShown(g.lost));
        answer(c_cancelSave);
        EXPECT_TRUE(GameIsActive);
        shown.clear();
        runEditor("..");
        EXPECT_TRUE(questionShown()) << "the cancelled save did not go back to the question";
        shown.clear();
        answer(c_saveThenQuit);
        ASSERT_TRUE(listShown(g.lost));
        answer(c_proceedSave);
        EXPECT_FALSE(GameIsActive);
        clearLevelCarry();
    }
}

// A test play of the level plays its legacy file, by that format's rules and
// without what it cannot keep; the return gives back the level as the editor
// held it, whole: the next save lists the same loss, and nothing was written.
TEST_F(EditorLegacySave, ATestPlayGivesBackWhatTheFormatCannotKeep)
{
    const std::string saved = bytes(legacy);
    for (const LegacyLoss& g : c_legacyLosses)
    {
        SCOPED_TRACE(g.name);
        GameIsActive = true;
        ASSERT_NO_FATAL_FAILURE(openInEditor(legacy));
        g.give();
        ASSERT_NO_FATAL_FAILURE(placeABlock());

        editorScreen.active = false;
        runEditor(".RR");
        ASSERT_TRUE(TestLevel) << "Return starts the test play";
        EXPECT_EQ(FileFormat, 1) << "the test does not play the legacy file";
        EXPECT_FALSE(g.held()) << "the test plays what the legacy file cannot keep";
        EXPECT_EQ(numBlock, 7);
        for (int f = 0; f < 8; f++)
            GameLoop();
        leaveTheTest();
        ASSERT_TRUE(LevelEditor);
        ASSERT_FALSE(TestLevel);

        EXPECT_TRUE(g.held()) << "the return from the test lost it";
        EXPECT_EQ(numBlock, 7) << "the return lost the block of before the test";
        EXPECT_EQ(FileFormat, 1) << "the level is no longer saved in its own format";
        EXPECT_EQ(FullFileName, legacy);
        EXPECT_TRUE(editorHasUnsavedChanges());
        save();
        ASSERT_TRUE(listShown(g.lost)) << "the save after the test does not name it";
        answer(c_cancelSave);
        EXPECT_EQ(bytes(legacy), saved) << "the test play wrote the level";
        clearLevelCarry();
    }
}

} // namespace
