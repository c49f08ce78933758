// Opening world-map files: the header's episode settings, each element kind
// with its limits and type checks, the walker's start, refused and broken
// files, and clearing.
#include <gtest/gtest.h>

#include <string>

#include "main/game_info/game_info.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "config/config_files.h"
#include "support/temp_dir.h"
#include "main/trees/tree_world.h"
#include "main/world_file/world_load.h"

#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "format_detect.h"

namespace
{

// Checks what opening a world map leaves in the global state, using one small shared world text.
// SetUp clears that state and writes the text to a temporary folder; a test then calls OpenWorld
// and compares the globals with the numbers in the text. Three tests skip the parser: two hand a
// WorldData to OpenWorld_Head and one fills the entrance array for OpenWorld_Post. The map arrays
// count from 1, so the second LEVELS line is WorldLevel[2]. Changing a value in the text means
// changing the expectations of several tests.
const char* const c_world =
    "HEAD\n"
    "TL:\"Test Vale\";DC:0100;IT:\"start\";RL:1;SZ:7;SSS:3;"
    "CD:\"one\\ntwo\\nthree\";\n"
    "HEAD_END\n"
    "TILES\n"
    "ID:3;X:0;Y:0;\n"
    "ID:999;X:32;Y:0;\n"
    "TILES_END\n"
    "SCENERY\n"
    "ID:5;X:64;Y:64;\n"
    "SCENERY_END\n"
    "PATHS\n"
    "ID:2;X:96;Y:96;\n"
    "PATHS_END\n"
    "MUSICBOXES\n"
    "ID:4;X:100;Y:200;\n"
    "MUSICBOXES_END\n"
    "AREARECTS\n"
    "F:0;X:0;Y:0;W:64;H:64;\n"
    "F:2;X:10;Y:20;W:300;H:400;\n"
    "AREARECTS_END\n"
    "LEVELS\n"
    "ID:0;X:0;Y:64;LF:\"first.lvlx\";LT:\"Map only\";\n"
    "ID:7;X:128;Y:160;LF:\"start.lvlx\";LT:\"Begin\";SP:1;ER:1;EB:2;WX:-1;WY:-1;SSS:3;\n"
    "ID:101;X:192;Y:160;LF:\"second.lvlx\";AV:1;\n"
    "LEVELS_END\n";

class WorldLoadTest : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;

    // The editor flags go off before the clear and before any load, because the loader treats
    // music boxes differently in the editor. The empty start.lvlx has to exist because the header
    // names its start level without a suffix.
    void SetUp() override
    {
        LevelEditor = false;
        WorldEditor = false;
        ClearWorld(false);
        dir.write("ep/start.lvlx", "");
        dir.write("ep/world.wldx", c_world);
    }
};

TEST_F(WorldLoadTest, TheHeaderSetsTheEpisode)
{
    ASSERT_TRUE(OpenWorld(dir.join("ep/world.wldx"))) << MessageText;

    EXPECT_EQ(WorldName, "Test Vale");
    EXPECT_EQ(StartLevel, "start.lvlx"); // the suffix of the file beside the world
    EXPECT_FALSE(NoMap);
    EXPECT_TRUE(RestartLevel);
    EXPECT_EQ(MaxWorldStars, 7);
    EXPECT_EQ(WorldStarsShowPolicy, 3);
    // The header's DC:0100 is read one digit per character from the left, so the 1 in second place
    // blocks character 2.
    EXPECT_FALSE(blockCharacter[1]);
    EXPECT_TRUE(blockCharacter[2]);
    EXPECT_FALSE(blockCharacter[3]);
    // The text holds a backslash and an n between the names, which the load turns into line
    // breaks. That makes three credit lines, stored from index 1.
    ASSERT_EQ(numWorldCredits, 3);
    EXPECT_EQ(WorldCredits[1], "one");
    EXPECT_EQ(WorldCredits[3], "three");
    EXPECT_EQ(FileNameFullWorld, "world.wldx");
    EXPECT_EQ(FileNamePathWorld, dir.join("ep/"));
    EXPECT_EQ(FileFormatWorld, 0);
    EXPECT_FALSE(WorldTargetsEngine);
}

TEST_F(WorldLoadTest, TheHeadersCustomParametersNameHubsIntroAndOutro)
{
    // OpenWorld_Head is called directly here, so the folder it puts before intro and outro names
    // must be set by hand: "/ep/" and "in.lvlx" give "/ep/in.lvlx".
    FileNamePath = "/ep/";
    struct Case
    {
        std::string json;
        size_t hubs;
        std::string intro;
        std::string outro;
    };
    // The rows run without a clear between them, so their order matters. The third row sets an
    // intro and an outro, and the fourth expects both empty, which holds only if OpenWorld_Head
    // resets them before it reads the parameters.
    const Case cases[] = {
        {R"({"sub_hubs_list":["hub-a.lvlx","hub-b.lvlx"]})", 2, "", ""},
        // an empty outro path names the episode folder; an empty intro path nothing
        {R"({"custom_intro":{"intro_path":""},"custom_outro":{"outro_path":""}})", 0, "", "/ep/"},
        {R"({"custom_intro":{"intro_path":"in.lvlx"},"custom_outro":{"outro_path":"out.lvlx"}})", 0,
         "/ep/in.lvlx", "/ep/out.lvlx"},
        // a type error keeps what was taken before it
        {R"({"sub_hubs_list":["hub-a.lvlx",5]})", 1, "", ""},
        {"{not json", 0, "", ""},
    };
    for (const Case& c : cases)
    {
        WorldData data;
        data.custom_params = c.json;
        WorldLoad load;
        OpenWorld_Head(load, data);
        // The raw text is kept even when it can't be parsed, as the last row shows.
        EXPECT_EQ(WldxCustomParams, c.json);
        EXPECT_EQ(SubHubLevels.size(), c.hubs) << c.json;
        EXPECT_EQ(g_recentWorldIntro, c.intro) << c.json;
        EXPECT_EQ(g_recentWorldOutro, c.outro) << c.json;
    }
}

TEST_F(WorldLoadTest, CreditsKeepTheirFirstHundredLines)
{
    WorldData data;
    // Builds "1", "2" up to "150" with a line break before each number but the first, so every
    // credit line names its own index. Finding "100" in slot 100 proves that the excess is cut
    // from the end.
    for (int i = 1; i <= 150; i++)
        data.credits += (i > 1 ? "\n" : "") + std::to_string(i);
    WorldLoad load;
    OpenWorld_Head(load, data);
    EXPECT_EQ(numWorldCredits, 100);
    EXPECT_EQ(WorldCredits[100], "100");
}

TEST_F(WorldLoadTest, ElementsAreStoredWithTheirChecks)
{
    ASSERT_TRUE(OpenWorld(dir.join("ep/world.wldx")));

    // The tile with ID 999 is still counted: a bad type is replaced by 1 and the element stays.
    ASSERT_EQ(numTiles, 2);
    EXPECT_EQ(Tile[1].Type, 3);
    EXPECT_EQ(Tile[2].Type, 1); // out of range
    ASSERT_EQ(numScenes, 1);
    EXPECT_TRUE(Scene[1].Active);
    ASSERT_EQ(numWorldPaths, 1);
    EXPECT_FALSE(WorldPath[1].Active);
    // The file gives paths no size, so the width of 32 comes from the loader.
    EXPECT_EQ(WorldPath[1].Location.Width, 32);

    // a music box is moved in by one and made 30 wide for play
    ASSERT_EQ(numWorldMusic, 1);
    // The file's box runs from 100 to 132. Moved in by one and made 30 wide, it runs from 101 to
    // 131, a gap of one on each side.
    EXPECT_EQ(WorldMusic[1].Location.X, 101);
    EXPECT_EQ(WorldMusic[1].Location.Y, 201);
    EXPECT_EQ(WorldMusic[1].Location.Width, 30);

    // only the view-limit rectangle is an area
    ASSERT_EQ(numWorldAreas, 1);
    // The skipped F:0 rectangle leaves no gap, so the second line of the file lands in slot 1.
    EXPECT_EQ(WorldArea[1].X, 10);
    EXPECT_EQ(WorldArea[1].Height, 400);

    ASSERT_EQ(numWorldLevels, 3);
    EXPECT_EQ(WorldLevel[1].Type, 0); // type 0 is allowed
    EXPECT_EQ(WorldLevel[3].Type, 1); // 101 is not
    const WorldLevel_t& start = WorldLevel[2];
    EXPECT_EQ(start.FileName, "start.lvlx");
    EXPECT_EQ(start.LevelName, "Begin");
    // The text gives this entrance only EB:2 and ER:1. The two different values show which slot
    // each key fills, 2 and 3, and an exit that isn't given reads -1.
    EXPECT_EQ(start.ExitPaths[0], -1);
    EXPECT_EQ(start.ExitPaths[2], 2);
    EXPECT_EQ(start.ExitPaths[3], 1);
    EXPECT_EQ(start.StarDisplay, 3);
    EXPECT_DOUBLE_EQ(start.JumpToX, -1.0);

    // the walker stands on the game start, which is open; others only when always visible
    EXPECT_TRUE(start.Active);
    EXPECT_FALSE(WorldLevel[1].Active);
    EXPECT_TRUE(WorldLevel[3].Active);
    // These are the coordinates of the entrance with SP:1, which is second in the list, so the
    // walker isn't simply put on the first one.
    EXPECT_DOUBLE_EQ(WorldPlayer[1].Location.X, 128.0);
    EXPECT_DOUBLE_EQ(WorldPlayer[1].Location.Y, 160.0);
    EXPECT_EQ(WorldPlayer[1].Type, 1);
    EXPECT_TRUE(treeWorldTableExists(3));
}

TEST_F(WorldLoadTest, ASiblingForkWorldOpensWhole)
{
    // the test world saved in the sibling fork's format opens to the same map
    WorldData data;
    {
        // The parser is used directly to get a WorldData that can be saved again. The inner block
        // ends the input's life before the second file is written.
        Qel_FileFormats_misc::TextFileInput in;
        ASSERT_TRUE(in.open(dir.join("ep/world.wldx")));
        ASSERT_TRUE(FileFormats::OpenWorldFileT(in, data));
    }
    // The copy goes into the same folder as start.lvlx, so the start level can be found beside it
    // as before.
    const std::string fork = dir.join("ep/fork.wld");
    ASSERT_TRUE(
        FileFormats::SaveWorldFile(data, fork, FileFormats::WLD_RUVOK7R, FileFormats::c_formatDefaultVersion))
        << data.meta.error_message;

    ASSERT_TRUE(OpenWorld(fork)) << MessageText;
    // The format number tells the two loads apart: 0 for the world.wldx text, 2 for this file. The
    // other expectations repeat those of the first format.
    EXPECT_EQ(FileFormatWorld, 2);
    EXPECT_EQ(WorldName, "Test Vale");
    EXPECT_EQ(StartLevel, "start.lvlx");
    EXPECT_TRUE(RestartLevel);
    EXPECT_EQ(MaxWorldStars, 7);
    EXPECT_TRUE(blockCharacter[2]);
    EXPECT_FALSE(blockCharacter[1] || blockCharacter[3]);
    ASSERT_EQ(numWorldCredits, 3);
    EXPECT_EQ(WorldCredits[2], "two");
    EXPECT_EQ(numTiles, 2);
    EXPECT_EQ(numScenes, 1);
    EXPECT_EQ(numWorldPaths, 1);
    EXPECT_EQ(numWorldMusic, 1);
    EXPECT_EQ(numWorldAreas, 1);
    ASSERT_EQ(numWorldLevels, 3);
    EXPECT_EQ(WorldLevel[2].FileName, "start.lvlx");
    EXPECT_EQ(WorldLevel[2].ExitPaths[2], 2);
    EXPECT_TRUE(WorldLevel[2].Active);
    EXPECT_DOUBLE_EQ(WorldPlayer[1].Location.X, 128.0);
}

TEST_F(WorldLoadTest, TheEditorKeepsMusicBoxesAtTheirFilePlace)
{
    // The flag must be set before the load, since the boxes are placed while the file is read.
    // SetUp turns it off again for the next test of this fixture, even when the assertion below
    // ends this one early.
    WorldEditor = true;
    ASSERT_TRUE(OpenWorld(dir.join("ep/world.wldx")));
    WorldEditor = false;
    EXPECT_EQ(WorldMusic[1].Location.X, 100);
    EXPECT_EQ(WorldMusic[1].Location.Width, 32);
}

TEST_F(WorldLoadTest, EntrancesPastTheLimitAreDropped)
{
    // Five entrances too many are written, each 32 further right than the one before. The load
    // still succeeds, and the last slot holds the entrance with i = maxWorldLevels - 1, so the
    // later ones are dropped and overwrite nothing.
    std::string text = "HEAD\nTL:\"Crowded\";\nHEAD_END\nLEVELS\n";
    for (int i = 0; i < maxWorldLevels + 5; i++)
        text += "ID:1;X:" + std::to_string(i * 32) + ";Y:0;\n";
    text += "LEVELS_END\n";
    dir.write("ep/crowded.wldx", text);

    ASSERT_TRUE(OpenWorld(dir.join("ep/crowded.wldx")));
    EXPECT_EQ(numWorldLevels, maxWorldLevels);
    EXPECT_EQ(WorldLevel[maxWorldLevels].Location.X, (maxWorldLevels - 1) * 32);
}

TEST_F(WorldLoadTest, BrokenOrRefusedWorldsLeaveAnEmptyMapAndAMessage)
{
    // The title's quote is never closed here, while the second file parses but asks for an EFL of
    // 99999999. Both carry a tile after the header, so a count of zero shows that nothing of the
    // map was kept.
    dir.write("ep/broken.wldx", "HEAD\nTL:\"Cut\nHEAD_END\nTILES\nID:1;X:0;Y:0;\nTILES_END\n");
    dir.write("ep/future.wldx",
              "HEAD\nTL:\"Future\";EFL:99999999;\nHEAD_END\nTILES\nID:1;X:0;Y:0;\nTILES_END\n");

    const std::string files[] = {"ep/broken.wldx", "ep/future.wldx", "ep/missing.wldx"};
    for (const std::string& f : files)
    {
        // A good world is opened before each bad one. Without it the zero counts below would prove
        // nothing, because the map would already be empty. Clearing the message likewise ties the
        // new text to the failed open.
        ASSERT_TRUE(OpenWorld(dir.join("ep/world.wldx")));
        MessageText.clear();

        EXPECT_FALSE(OpenWorld(dir.join(f))) << f;
        EXPECT_FALSE(MessageText.empty()) << f;
        EXPECT_EQ(numTiles, 0) << f;
        EXPECT_EQ(numWorldLevels, 0) << f;
        EXPECT_EQ(numWorldMusic, 0) << f;
        EXPECT_TRUE(StartLevel.empty()) << f;
        EXPECT_EQ(SubHubLevels.size(), 0u) << f;
    }
}

TEST_F(WorldLoadTest, ClearingEmptiesTheWorldState)
{
    ASSERT_TRUE(OpenWorld(dir.join("ep/world.wldx")));
    ClearWorld(false);

    EXPECT_EQ(numTiles + numScenes + numWorldPaths + numWorldLevels + numWorldMusic + numWorldAreas, 0);
    // The counts alone would hide old entries, so slots that the loaded world had filled are read
    // directly.
    EXPECT_EQ(Tile[1].Type, 0);
    EXPECT_TRUE(WorldLevel[2].FileName.empty());
    // Not everything clears to zero: StarDisplay goes to 255, WorldStarsShowPolicy to -1 and
    // WorldTargetsEngine to true, though the loaded world had made it false.
    EXPECT_EQ(WorldLevel[2].StarDisplay, 255);
    EXPECT_EQ(WorldPlayer[1].Type, 0);
    EXPECT_FALSE(blockCharacter[2]);
    EXPECT_TRUE(StartLevel.empty());
    EXPECT_FALSE(RestartLevel);
    EXPECT_EQ(WorldStarsShowPolicy, -1);
    EXPECT_EQ(numWorldCredits, 0);
    EXPECT_TRUE(WorldTargetsEngine);
    EXPECT_FALSE(treeWorldTableExists(3));
}

} // namespace

namespace
{
// OpenWorld_Post works on entrances that are already in the array and on the version in WorldLoad,
// so no file is needed. Version 20 ignores the game-start mark on entrance 1 and puts the walker
// on entrance 2, the first of type 1. Version 21 follows the mark.
TEST_F(WorldLoadTest, OldFilesStartOnTheFirstEntranceOfTypeOne)
{
    for (const int version : {20, 21})
    {
        // The first pass opens entrances, so without this clear the second would find them still
        // active.
        ClearWorld(false);
        numWorldLevels = 3;
        WorldLevel[1].Type = 2;
        WorldLevel[1].IsGameStart = true;
        WorldLevel[2].Type = 1;
        WorldLevel[2].Location.X = 64;
        WorldLevel[3].Type = 1;
        WorldLoad load;
        load.version = version;
        OpenWorld_Post(load);
        const int expected = version == 20 ? 2 : 1;
        EXPECT_DOUBLE_EQ(WorldPlayer[1].Location.X, WorldLevel[expected].Location.X) << version;
        EXPECT_EQ(WorldLevel[1].Active, version > 20) << version;
        // In version 20 the other entrance of type 1 opens as well, although the walker doesn't
        // stand on it.
        EXPECT_EQ(WorldLevel[3].Active, version == 20) << version;
    }
}
} // namespace
