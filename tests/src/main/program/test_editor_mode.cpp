// The editor's frame in the running program, drawn through the recording
// renderer: a world map open in the editor shows its tiles, scenery, paths
// and level entrances as the map's own frame draws them, then the editor's
// overlay, tool bar and pointer on top; a music box in the cursor plays its
// music.
#include "src/graphics/level_draw/level_draw_fixture.h"

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "globals/string_bank.h"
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

} // namespace
