// A world map opened or made through the file menu while the level editor
// runs is shown from its origin, as when the editor starts with it: a click
// in the view then places a tile on the map, not far off where the level's
// camera stood.
#include "editor_frame_fixture.h"

#include <fstream>

#include "editor/editor_hooks.h"
#include "editor/editor_strings.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/world_file/world_load.h"

namespace
{

// one section far from the origin, as the editor makes them
const char* const c_level = "HEAD\nTL:\"Far\";\nHEAD_END\n"
                            "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;MZ:1;BG:1;\nSECTION_END\n"
                            "STARTPOINT\nID:1;X:-199904;Y:-200118;D:1;\nSTARTPOINT_END\n";
// a world map of one tile at its origin
const char* const c_world = "HEAD\nTL:\"Map\";\nHEAD_END\nTILES\nID:1;X:0;Y:0;\nTILES_END\n";

const std::pair<double, double> c_empty{400, 300};

std::string s_typedName;

std::string typeName(const std::string&, const std::string&)
{
    return s_typedName;
}

class EditorWorldFromLevel : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        setLevelServices(&levelWiring());
        initEditorStrings();
        std::filesystem::create_directories(dir.join("ep"));
        std::ofstream(dir.join("ep/far.lvlx"), std::ios::binary) << c_level;
        std::ofstream(dir.join("ep/map.wldx"), std::ios::binary) << c_world;
        g_editorHooks.askText = typeName;
    }

    void TearDown() override
    {
        setLevelServices(nullptr);
        EditorFrameTest::TearDown();
    }
};

TEST_F(EditorWorldFromLevel, TheMapIsShownFromItsOriginAndAClickPlacesATileOnIt)
{
    const struct
    {
        const char* name;
        std::pair<int, int> command;
        std::string typed;
        const char* file;
        int tilesBefore;
    } cases[] = {
        {"Open...", {334, 204}, "", "map.wldx", 1},
        {"New", {334, 164}, "fresh", "fresh.wldx", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openInEditor(dir.join("ep/far.lvlx")));
        runEditor("....");
        ASSERT_GT(vScreen[1].X + vScreen[1].Y, 100000) << "the level's camera stands far from the origin";

        // the world's command, "without saving", then the browser's first row
        s_typedName = c.typed;
        editorScreen.active = true;
        editorScreen.screen = 26;
        editorScreen.last_mode = EditorCursor.Mode;
        s_stops = {panelPoint(c.command.first, c.command.second), panelPoint(24, 144), panelPoint(14, 84)};
        runEditor("0.C..1.C..2.C....");
        ASSERT_TRUE(WorldEditor);
        ASSERT_EQ(FullFileName, dir.join(std::string("ep/") + c.file));
        ASSERT_EQ(numTiles, c.tilesBefore);

        EditorCursor.Mode = CursorMode::Tiles;
        EditorCursor.HeldTile = Tile_t();
        EditorCursor.HeldTile.Type = 2;
        editorScreen.active = false;
        editorScreen.last_mode = EditorCursor.Mode;
        s_stops = {c_empty};
        runEditor("0.C...");
        ASSERT_EQ(numTiles, c.tilesBefore + 1) << "the click placed no tile";
        const Tile_t& t = Tile[numTiles];
        EXPECT_GE(t.X, 0);
        EXPECT_LT(t.X, 800);
        EXPECT_GE(t.Y, 0);
        EXPECT_LT(t.Y, 600);
    }
}

} // namespace
