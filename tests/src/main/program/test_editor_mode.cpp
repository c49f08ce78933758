// The editor's frame in the running program, drawn through the recording
// renderer: a world map open in the editor shows its tiles, scenery, paths
// and level entrances as the map's own frame draws them, then the editor's
// overlay, tool bar and pointer on top; a music box in the cursor plays its
// music. A level whose hidden layer is deleted with its contents kept shows
// those objects as its saved file and a test play of it do.
#include "src/graphics/level_draw/level_draw_fixture.h"

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_save.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "globals/string_bank.h"
#include "main/game_flow/episode_select.h"
#include "main/level_file/level_load.h"
#include "support/temp_dir.h"
#include "graphics/level_draw/world_map_draw.h"
#include "main/game_loop/world_loop.h"
#include "main/program/program_services.h"
#include "main/trees/tree_world.h"

namespace
{

// the planes the world map and the editor's overlay draw on
constexpr int c_planeTiles = 24;
constexpr int c_planeScenery = 32;
constexpr int c_planePaths = 40;
constexpr int c_planeLevels = 48;
constexpr int c_planeEditor = 144;

class WorldEditorFrame : public LevelDrawTest
{
protected:
    ProgramModes_t modes;

    void SetUp() override
    {
        LevelDrawTest::SetUp();
        installEditorSeams();
        LevelEditor = true;
        WorldEditor = true;
        LevelSelect = false;
        MagicHand = false;
        treeWorldCleanAll();
        numTiles = numScenes = numWorldPaths = numWorldLevels = numWorldMusic = numWorldAreas = 0;
        Screens[0].W = 800;
        Screens[0].H = 600;
        initEditorStrings();
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();

        picture(GFXTileBMP[3], 32, 32);
        picture(GFXSceneBMP[2], 32, 32);
        picture(GFXPathBMP[4], 32, 32);
        picture(GFXLevelBMP[5], 32, 32);
        picture(GFX.ECursor[2], 32, 32);
        picture(GFX.EditorIcons, 32, 1024);

        addTile(96, 64, 3);
        addScene(160, 64, 2);
        addPath(96, 128, 4);
        addLevel(160, 128, 5);

        // the editor's camera over the map's corner, the pointer over the map
        vScreen[1].X = 32;
        vScreen[1].Y = 0;
        EditorCursor.X = 300;
        EditorCursor.Y = 250;
    }

    void TearDown() override
    {
        removeEditorSeams();
        treeWorldCleanAll();
        numTiles = numScenes = numWorldPaths = numWorldLevels = 0;
        LevelEditor = false;
        WorldEditor = false;
        LevelDrawTest::TearDown();
    }

    static void addTile(int x, int y, int type)
    {
        Tile_t& t = Tile[++numTiles];
        t = Tile_t();
        t.X = x;
        t.Y = y;
        t.Type = type;
        treeWorldTileAdd(TileRef_t(numTiles));
    }

    static void addScene(int x, int y, int type)
    {
        Scene_t& s = Scene[++numScenes];
        s = Scene_t();
        s.X = x;
        s.Y = y;
        s.Type = type;
        // the editor shows scenery that play has hidden
        s.Active = false;
        treeWorldSceneAdd(SceneRef_t(numScenes));
    }

    static void addPath(int x, int y, int type)
    {
        WorldPath_t& p = WorldPath[++numWorldPaths];
        p = WorldPath_t();
        p.Location = TinyLocation_t{x, y, 32, 32};
        p.Type = type;
        p.Active = false;
        treeWorldPathAdd(WorldPathRef_t(numWorldPaths));
    }

    static void addLevel(int x, int y, int type)
    {
        WorldLevel_t& l = WorldLevel[++numWorldLevels];
        l = WorldLevel_t();
        l.Location = TinyLocation_t{x, y, 32, 32};
        l.Type = type;
        l.Active = false;
        treeWorldLevelAdd(WorldLevelRef_t(numWorldLevels));
    }

    // One frame of the editor as the mode loop draws it.
    void editorFrame()
    {
        GameIsActive = true;
        render.draws.clear();
        modes.editorDraw();
    }

    std::vector<RecordedDraw_t> drawsOn(const StdPicture& p, int plane) const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : drawsOf(p))
            if (d.plane == plane)
                out.push_back(d);
        return out;
    }
};

TEST_F(WorldEditorFrame, TheMapTheOverlayTheToolBarAndThePointerAreDrawn)
{
    editorFrame();
    const double ax = vScreen[1].CameraAddX();
    const double ay = vScreen[1].CameraAddY();

    struct Expected
    {
        const char* what;
        const StdPicture& picture;
        int plane;
        double x, y;
    };
    const Expected expected[] = {
        {"tile", GFXTileBMP[3], c_planeTiles, 96, 64},
        {"scenery (hidden in play)", GFXSceneBMP[2], c_planeScenery, 160, 64},
        {"path (closed in play)", GFXPathBMP[4], c_planePaths, 96, 128},
        {"level entrance (closed in play)", GFXLevelBMP[5], c_planeLevels, 160, 128},
    };
    for (const Expected& e : expected)
    {
        const std::vector<RecordedDraw_t> d = drawsOn(e.picture, e.plane);
        ASSERT_EQ(d.size(), 1u) << e.what;
        EXPECT_DOUBLE_EQ(d[0].x, ax + e.x) << e.what;
        EXPECT_DOUBLE_EQ(d[0].y, ay + e.y) << e.what;
    }

    // the pointer sits where the device put it, above the map (the tool
    // bar's select button shows the same picture)
    int pointers = 0;
    for (const RecordedDraw_t& d : drawsOn(GFX.ECursor[2], c_planeEditor))
        pointers += d.x == 300 - vScreen[1].TargetX() && d.y == 250 - vScreen[1].TargetY() ? 1 : 0;
    EXPECT_EQ(pointers, 1);

    // the tool bar's icons along the top
    int toolBarIcons = 0;
    for (const RecordedDraw_t& d : drawsOf(GFX.EditorIcons))
        toolBarIcons += d.y < 40 ? 1 : 0;
    EXPECT_GT(toolBarIcons, 0);
    EXPECT_GE(render.repaints, 1);
}

TEST_F(WorldEditorFrame, AHeldMusicBoxPlaysItsMusicOnce)
{
    curWorldMusic = 0;
    curWorldMusicFile.clear();
    EditorCursor.Mode = CursorMode::Music;
    EditorCursor.HeldMusic = WorldMusic_t();
    EditorCursor.HeldMusic.Type = 3;

    // the cursor refreshes its held object every frame: the music starts once
    SetCursor();
    SetCursor();
    ASSERT_EQ(rec.sound.count(SoundCall_t::StartMusic), 1);
    EXPECT_EQ(curWorldMusic, 3);

    // another box takes over
    EditorCursor.HeldMusic.Type = 5;
    SetCursor();
    EXPECT_EQ(rec.sound.count(SoundCall_t::StartMusic), 2);
    EXPECT_EQ(curWorldMusic, 5);
}

// A level open in the editor of the running program, driven by the pointer
// as the input devices move and press it, drawn as the mode loop draws it.
class LevelEditorFrame : public LevelDrawTest
{
protected:
    ProgramModes_t modes;
    TestSupport::TempDir dir;

    void SetUp() override
    {
        LevelDrawTest::SetUp();
        installEditorSeams();
        LevelEditor = true;
        WorldEditor = false;
        MagicHand = false;
        GamePaused = 0;
        initEditorStrings();
        picture(GFXBlockBMP[1], 32, 32);
        picture(GFX.ECursor[2], 32, 32);
        picture(GFX.EditorIcons, 32, 1024);
    }

    void TearDown() override
    {
        removeEditorSeams();
        LevelEditor = false;
        LevelDrawTest::TearDown();
    }

    void openInEditor(const std::string& path)
    {
        LevelEditor = true;
        ASSERT_TRUE(OpenLevel(path));
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();
        EditorCursor.Mode = CursorMode::Select;
        editorScreen.last_mode = CursorMode::Select;
        SharedCursor = CursorControls_t();
        MouseRelease = false;
        camera(0, 0);
        // the pointer comes in released, away from every button
        step(0, 300, false, true);
    }

    // One editing step with the pointer at (x, y) on the target.
    static void step(double x, double y, bool pressed, bool moved)
    {
        SharedCursor.X = x;
        SharedCursor.Y = y;
        SharedCursor.Move = moved;
        SharedCursor.Primary = pressed;
        UpdateEditor();
        SharedCursor.Move = false;
    }

    // A click: the pointer moved there released, then pressed and released.
    static void click(double x, double y)
    {
        step(x, y, false, true);
        step(x, y, true, false);
        step(x, y, false, false);
    }

    // the panel's point (px, py) and the tool bar's button at panel x, on the
    // 800-pixel target
    static void clickPanel(int px, int py) { click(80 + px + 8, py + 8); }
    static void clickBar(int px) { click(80 + px + 8, 12); }

    // Layers, X on the layer's row, "Yes: move to default layer", and the
    // panel closed again.
    static void deleteLayerKeepingContents(const std::string& name)
    {
        const int L = FindLayer(name);
        ASSERT_NE(L, LAYER_NONE);
        clickBar(404);
        ASSERT_TRUE(editorScreen.active);
        ASSERT_EQ(editorScreen.screen, 16u);
        clickPanel(564, 84 + 40 * L);
        ASSERT_EQ(editorScreen.screen, 17u);
        clickPanel(24, 104);
        ASSERT_EQ(editorScreen.screen, 16u);
        ASSERT_EQ(FindLayer(name), LAYER_NONE);
        clickBar(604);
        ASSERT_FALSE(editorScreen.active);
    }

    void editorFrame()
    {
        GameIsActive = true;
        render.draws.clear();
        modes.editorDraw();
    }

    // the blocks the frame drew at the level's (x, y), seen by the editor's camera
    size_t blocksDrawnAt(double x, double y) const
    {
        size_t n = 0;
        for (const RecordedDraw_t& d : drawsOf(GFXBlockBMP[1]))
            n += d.x == x + vScreen[1].CameraAddX() && d.y == y + vScreen[1].CameraAddY() ? 1 : 0;
        return n;
    }
};

TEST_F(LevelEditorFrame, AHiddenLayersBlocksKeptOnDefaultAreDrawnPickableSavedAndPlayedAlike)
{
    const double xs[4] = {64, 128, 192, 256};
    std::string text = "HEAD\nTL:\"Secret room\";\nHEAD_END\n"
                       "SECTION\nSC:0;L:0;T:0;R:800;B:600;\nSECTION_END\n"
                       "STARTPOINT\nID:1;X:400;Y:500;\nSTARTPOINT_END\n"
                       "LAYERS\nLR:\"Default\";\nLR:\"Secret\";HD:1;\nLAYERS_END\n";
    for (double x : xs)
        text += "BLOCK\nID:1;X:" + std::to_string(static_cast<int>(x)) +
                ";Y:320;W:32;H:32;LR:\"Secret\";\nBLOCK_END\n";
    const std::string path = dir.write("ep/secret.lvlx", text);
    ASSERT_NO_FATAL_FAILURE(openInEditor(path));
    ASSERT_EQ(numBlock, 4);
    editorFrame();
    for (double x : xs)
        ASSERT_EQ(blocksDrawnAt(x, 320), 0u) << "the layer is hidden";

    ASSERT_NO_FATAL_FAILURE(deleteLayerKeepingContents("Secret"));
    ASSERT_EQ(numBlock, 4);
    // shown as the default layer is
    editorFrame();
    for (double x : xs)
        EXPECT_EQ(blocksDrawnAt(x, 320), 1u) << x;

    // the saved file plays them shown as well
    const std::string saved = dir.join("ep/saved.lvlx");
    ASSERT_TRUE(SaveLevel(saved, 0, 64));
    LevelEditor = false;
    ASSERT_TRUE(OpenLevel(saved));
    ASSERT_EQ(numBlock, 4);
    for (int i = 1; i <= numBlock; ++i)
        EXPECT_FALSE(Block[i].Hidden) << "played block " << i;

    // and so does the editor when it opens the saved file again
    ASSERT_NO_FATAL_FAILURE(openInEditor(saved));
    editorFrame();
    for (double x : xs)
        EXPECT_EQ(blocksDrawnAt(x, 320), 1u) << "reopened, " << x;

    // picked up with the select cursor, as any shown block
    ASSERT_NO_FATAL_FAILURE(openInEditor(path));
    ASSERT_NO_FATAL_FAILURE(deleteLayerKeepingContents("Secret"));
    click(xs[2] + 16 + vScreen[1].CameraAddX(), 320 + 16 + vScreen[1].CameraAddY());
    EXPECT_EQ(EditorCursor.Mode, CursorMode::Blocks) << "the block is in the cursor";
    EXPECT_EQ(numBlock, 3);
}

} // namespace
