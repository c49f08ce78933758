// A warp to the world map and a level entrance made in the editor name no
// map position until one is chosen on their panel: saved, they read back as
// a file that names none (the marker comes back where it was, and an entrance
// without a level does not jump to the map's corner); a chosen position is
// kept.
#include "editor_frame_fixture.h"

#include <fstream>

#include "editor/editor_strings.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "lvl_callbacks.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/world_file/world_load.h"

namespace
{

const char* const c_level = "HEAD\nTL:\"Exits\";\nHEAD_END\n"
                            "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;MZ:1;BG:1;\nSECTION_END\n"
                            "STARTPOINT\nID:1;X:-199904;Y:-200118;D:1;\nSTARTPOINT_END\n";
const char* const c_world = "HEAD\nTL:\"Map\";\nHEAD_END\nTILES\nID:1;X:0;Y:0;\nTILES_END\n";

LevelData levelFile(const std::string& path)
{
    Qel_FileFormats_misc::TextFileInput in;
    LevelData data;
    FileFormats::CreateLevelData(data);
    EXPECT_TRUE(in.open(path)) << path;
    EXPECT_TRUE(FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(data))) << data.meta.error_message;
    return data;
}

WorldData worldFile(const std::string& path)
{
    Qel_FileFormats_misc::TextFileInput in;
    WorldData data;
    EXPECT_TRUE(in.open(path)) << path;
    EXPECT_TRUE(FileFormats::OpenWorldFileT(in, data)) << data.meta.error_message;
    return data;
}

class EditorMapPositions : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        setLevelServices(&levelWiring());
        initEditorStrings();
        std::filesystem::create_directories(dir.join("ep"));
    }

    void TearDown() override
    {
        setLevelServices(nullptr);
        EditorFrameTest::TearDown();
    }

    void save()
    {
        editorScreen.screen = 26;
        clickPanel({{WorldEditor ? 334 : 14, 244}});
        ASSERT_EQ(s_boxes, 0) << "the save failed";
    }
};

TEST_F(EditorMapPositions, AWarpToTheMapKeepsTheMarkerWhereItWasUntilAPositionIsChosen)
{
    const std::string path = dir.join("ep/exits.lvlx");
    std::ofstream(path, std::ios::binary) << c_level;
    ASSERT_NO_FATAL_FAILURE(openInEditor(path));
    runEditor("....");

    // warps, the destination page, "to the map"
    EditorCursor.Mode = CursorMode::Warps;
    editorScreen.screen = 0;
    clickPanel({{404, 264}, {124, 184}});
    ASSERT_TRUE(EditorCursor.HeldWarp.ToWorldMap);
    EXPECT_EQ(EditorCursor.HeldWarp.WorldMapX, -1);
    EXPECT_EQ(EditorCursor.HeldWarp.WorldMapY, -1);
    clickView({400, 200});
    ASSERT_EQ(numWarps, 1);

    // one tile down: a position is chosen
    clickPanel({{44, 364}});
    EXPECT_EQ(EditorCursor.HeldWarp.WorldMapX, 0);
    EXPECT_EQ(EditorCursor.HeldWarp.WorldMapY, 32);
    clickView({496, 200});
    ASSERT_EQ(numWarps, 2);
    ASSERT_NO_FATAL_FAILURE(save());

    const LevelData data = levelFile(path);
    ASSERT_EQ(data.doors.size(), 2u);
    for (const LevelDoor& d : data.doors)
        EXPECT_TRUE(d.level_exit);
    // in the order they were placed
    EXPECT_EQ(data.doors[0].world_x, -1);
    EXPECT_EQ(data.doors[0].world_y, -1);
    EXPECT_EQ(data.doors[1].world_x, 0);
    EXPECT_EQ(data.doors[1].world_y, 32);
}

TEST_F(EditorMapPositions, ALevelEntranceNamesNoPositionToJumpToUntilOneIsChosen)
{
    const std::string path = dir.join("ep/map.wldx");
    std::ofstream(path, std::ios::binary) << c_world;
    ASSERT_NO_FATAL_FAILURE(openWorldInEditor(path));
    runEditor("....");

    EditorCursor.Mode = CursorMode::Levels;
    EXPECT_EQ(EditorCursor.HeldLevel.JumpToX, -1);
    EXPECT_EQ(EditorCursor.HeldLevel.JumpToY, -1);
    clickView({264, 200});
    // one tile right: a position is chosen
    editorScreen.screen = 0;
    clickPanel({{524, 364}});
    EXPECT_EQ(EditorCursor.HeldLevel.JumpToX, 32);
    EXPECT_EQ(EditorCursor.HeldLevel.JumpToY, 0);
    clickView({392, 200});
    ASSERT_EQ(numWorldLevels, 2);
    ASSERT_NO_FATAL_FAILURE(save());

    const WorldData data = worldFile(path);
    ASSERT_EQ(data.levels.size(), 2u);
    // in the order they were placed
    EXPECT_EQ(data.levels[0].goto_x, -1);
    EXPECT_EQ(data.levels[0].goto_y, -1);
    EXPECT_EQ(data.levels[1].goto_x, 32);
    EXPECT_EQ(data.levels[1].goto_y, 0);

    // the map as an episode opens it: the first entrance is no jump
    LevelEditor = false;
    WorldEditor = false;
    ASSERT_TRUE(OpenWorld(path));
    ASSERT_EQ(numWorldLevels, 2);
    EXPECT_EQ(WorldLevel[1].JumpToX, -1);
    EXPECT_EQ(WorldLevel[1].JumpToY, -1);
    EXPECT_EQ(WorldLevel[2].JumpToX, 32);
}

} // namespace
