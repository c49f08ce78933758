// The world map's frame over small fixture worlds: the marker's walk and
// its automatic path following, reveals by exit code, the refusal sound,
// music boxes, area ties, map-position jumps, and a level entered and left.

#include "world_map_fixture.h"

#include <cmath>

#include "main/game_loop/episode_start.h"
#include "main/game_loop/save_slots.h"
#include "main/level_file/level_load.h"

namespace
{

// A start entrance, a level to its right with exits right (1), down (2) and
// up (any exit), a second level at the end of the road east and one more
// path beyond it.
WorldText forkWorld()
{
    // List positions become one-based indexes: the start is WorldLevel[1], the fork WorldLevel[2]
    // and the east level WorldLevel[3]. Many tests below use these numbers, so add new levels at
    // the end.
    WorldText w;
    w.levels = {
        "ID:1;X:0;Y:0;SP:1;",
        "ID:3;X:96;Y:0;LF:\"meadow.lvlx\";LT:\"Fork\";ER:1;EB:2;ET:-1;",
        "ID:4;X:192;Y:0;LF:\"meadow.lvlx\";LT:\"East\";",
    };
    // Tiles sit 32 pixels apart, so each road is an unbroken chain of neighbours leaving the fork
    // at (96, 0). A gap would end a reveal early.
    w.paths = {pathAt(32, 0),   pathAt(64, 0),   // start to the fork: open from the start
               pathAt(128, 0),  pathAt(160, 0),  // east
               pathAt(96, 32),  pathAt(96, 64),  // down
               pathAt(96, -32), pathAt(96, -64), // up
               pathAt(224, 0)};                  // beyond the east level: entrances stop a reveal
    // a bush on the road east, hidden when the road opens
    w.scenery = {"ID:1;X:128;Y:0;"};
    return w;
}

// Finds the tile by its exact position, since its index depends on the order of the file. A
// position without a tile adds a failure as well as returning false; otherwise a mistyped
// coordinate would let an EXPECT_FALSE pass.
bool active(int x, int y)
{
    for (int i = 1; i <= numWorldPaths; i++)
        if (WorldPath[i].Location.X == x && WorldPath[i].Location.Y == y)
            return WorldPath[i].Active;
    ADD_FAILURE() << "no path at " << x << "," << y;
    return false;
}

// Puts the marker down at rest. Clearing the step fields keeps the next frame from carrying on a
// step begun elsewhere. LastStepDir and LevelID are left alone, so a test that depends on them
// sets them itself.
void placeMarker(double x, double y)
{
    WorldPlayer[1].Location.X = x;
    WorldPlayer[1].Location.Y = y;
    WorldPlayer[1].StepDir = 0;
    WorldPlayer[1].StepDone = 0;
    // a Jump press counts once the buttons were let go
    Player[1].StartReleased = true;
}

// Takes a pointer to member, so one helper serves any button: held(&Controls_t::Jump) presses only
// Jump and leaves the rest at their defaults.
Controls_t held(bool Controls_t::*button)
{
    Controls_t c;
    c.*button = true;
    return c;
}

} // namespace

// Runs no frame: everything checked here is already open when OpenWorld returns. The reveal runs
// from the start over (32, 0) and (64, 0), reaches the fork and ends there, so the roads behind
// the fork stay closed.
TEST_F(WorldMapTest, TheStartEntranceOpensItsPathsAtOnce)
{
    ASSERT_TRUE(openWorld(forkWorld())) << MessageText;
    EXPECT_TRUE(active(32, 0));
    EXPECT_TRUE(active(64, 0));
    EXPECT_TRUE(WorldLevel[2].Active) << "the fork is reached";
    EXPECT_FALSE(active(128, 0));
    EXPECT_FALSE(active(96, 32));
    EXPECT_FALSE(WorldLevel[3].Active);
    EXPECT_TRUE(sound.played().empty()) << "an opening at load is not shown";
}

// Imitates the return from a level: curWorldLevel names the level that was left, LevelBeatCode how
// it was left, and a single map frame turns both into open paths. The frame must also set the code
// back to 0, or the same result would be applied again.
TEST_F(WorldMapTest, ALevelsExitOpensThePathsOfItsDirections)
{
    struct Case
    {
        const char* name;
        int beatCode;
        bool east, down, up, eastLevel;
    };
    const Case cases[] = {
        {"exit 1: east, and up for any exit", 1, true, false, true, true},
        {"exit 2: down, and up", 2, false, true, true, false},
        {"left through the menu (-1): every direction", -1, true, true, true, true},
        {"no result", 0, false, false, false, false},
        {"a code no exit names: only up", 7, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        // The world is loaded afresh for each case, because opened paths and the hidden bush would
        // otherwise carry over into the next one.
        ASSERT_TRUE(openWorld(forkWorld())) << MessageText;
        sound.calls.clear();
        placeMarker(96, 0);
        // Index 2 is the fork, whose exits are right 1, down 2 and up -1, where -1 accepts any
        // exit. Code 7 therefore opens only the way up, while code 0 opens nothing, not even that.
        curWorldLevel = 2;
        LevelBeatCode = c.beatCode;
        frames(1);
        EXPECT_EQ(active(128, 0), c.east) << c.name;
        EXPECT_EQ(active(160, 0), c.east) << c.name;
        EXPECT_EQ(active(96, 32), c.down) << c.name;
        EXPECT_EQ(active(96, -64), c.up) << c.name;
        EXPECT_EQ(WorldLevel[3].Active, c.eastLevel) << c.name;
        EXPECT_FALSE(active(224, 0)) << c.name << ": a level entrance ends the reveal";
        EXPECT_EQ(Scene[1].Active, !c.east) << c.name << ": the bush on the road";
        EXPECT_EQ(LevelBeatCode, 0) << c.name;
        // each step seen sounds once: the tiles and the entrance revealed
        const int shown = (c.east ? 3 : 0) + (c.down ? 2 : 0) + (c.up ? 2 : 0);
        // Exit 1 gives 3 for the two east tiles and the east level, plus 2 for the tiles going up,
        // so 5 sounds. Code -1 adds the two tiles down and gives 7.
        EXPECT_EQ(soundCount(27), shown) << c.name;
    }
}

// Guards the reveal against long chains: one call has to open 2,000 connected tiles, so neither
// its depth nor its running time may get out of hand with the length of the road.
TEST_F(WorldMapTest, ARevealOfALongChainVisitsEachTileOnce)
{
    WorldText w;
    w.levels = {"ID:1;X:0;Y:0;SP:1;", "ID:3;X:0;Y:64;LF:\"meadow.lvlx\";EB:1;"};
    // a snake of 2,000 tiles below the level, two tiles wide per turn
    int made = 0;
    // Each full row takes 40 tiles and one connector. 48 rows use 48 * 41 = 1,968 tiles, and the
    // last row gets the remaining 32.
    for (int row = 0; made < 2000; row++)
    {
        for (int col = 0; col < 40 && made < 2000; col++, made++)
        {
            // Even rows run right and odd rows run left, so each row starts below the connector
            // that ended the one before. Rows are 64 pixels apart, which leaves a free line
            // between them and makes the connector their only contact.
            const int x = (row % 2 == 0) ? col * 32 : (39 - col) * 32;
            w.paths.push_back(pathAt(x, 96 + row * 64));
        }
        if (made < 2000)
        {
            // The connector sits at the end the row has just reached: x = 1248 after an even row,
            // x = 0 after an odd one.
            w.paths.push_back(pathAt((row % 2 == 0) ? 39 * 32 : 0, 96 + row * 64 + 32));
            made++;
        }
    }
    ASSERT_TRUE(openWorld(w)) << MessageText;
    ASSERT_EQ(numWorldPaths, 2000);
    // The first tile, at (0, 96), lies directly below this level at (0, 64), so the reveal has to
    // start downwards.
    LevelPath(WorldLevel[2], WORLD_DIR_DOWN, true);
    int open = 0;
    for (int i = 1; i <= numWorldPaths; i++)
        open += WorldPath[i].Active;
    EXPECT_EQ(open, 2000);
}

// Walks in three parts that build on each other: one plain step to (32, 0), a refused step from
// there, then a fast walk from the same spot to the fork.
TEST_F(WorldMapTest, TheMarkerWalksOpenPathsAndIsRefusedElsewhere)
{
    ASSERT_TRUE(openWorld(forkWorld())) << MessageText;
    g_config.world_map_fast_move = false;
    placeMarker(0, 0);

    // Right is held for one frame only. The step then has to finish by itself with no button down,
    // landing exactly on the next tile and coming to rest.
    frames(1, held(&Controls_t::Right));
    EXPECT_EQ(WorldPlayer[1].StepDir, WORLD_DIR_RIGHT);
    frames(16);
    EXPECT_EQ(WorldPlayer[1].Location.X, 32);
    EXPECT_EQ(WorldPlayer[1].StepDir, 0);

    // no path leads up: refused, with the refusal sound held back two frames
    sound.calls.clear();
    frames(3, held(&Controls_t::Up));
    EXPECT_EQ(WorldPlayer[1].Location.Y, 0);
    EXPECT_EQ(WorldPlayer[1].StepDir, 0);
    EXPECT_EQ(soundCount(3), 3);
    EXPECT_EQ(SoundPause[3], 2);

    // fast move: 4 pixels a frame, and on along the corridor to the level
    g_config.world_map_fast_move = true;
    frames(1, held(&Controls_t::Right));
    // The remaining 64 pixels need 16 frames at 4 pixels each. Forty frames leave plenty to spare,
    // so a marker that failed to stop at the fork would be noticed.
    frames(40);
    EXPECT_EQ(WorldPlayer[1].Location.X, 96) << "the marker went on to the level and stopped there";
    EXPECT_EQ(WorldPlayer[1].StepDir, 0);
    EXPECT_EQ(WorldPlayer[1].LevelID, 2);
}

// Calls PlayerPath directly instead of running frames, so each case tests one decision: given the
// last direction and the open neighbours of (64, 64), which step comes next. Zero means the marker
// stays.
TEST_F(WorldMapTest, PathFollowingStopsAtJunctionsEntrancesAndDeadEnds)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> paths; // open tiles around the marker at (64, 64)
        std::vector<std::pair<int, int>> levels;
        int lastStep;
        int stepDir;
    };
    // The marker has always just moved right, so (96, 64) is straight on, (64, 96) is a bend down
    // and (32, 64) is where it came from. Exactly one way on, not counting the way back, is
    // followed; two ways or none stop it.
    const Case cases[] = {
        {"a corridor goes on", {{96, 64}}, {}, WORLD_DIR_RIGHT, WORLD_DIR_RIGHT},
        {"a bend turns", {{64, 96}}, {}, WORLD_DIR_RIGHT, WORLD_DIR_DOWN},
        {"a junction stops", {{96, 64}, {64, 96}}, {}, WORLD_DIR_RIGHT, 0},
        {"a dead end stops", {}, {}, WORLD_DIR_RIGHT, 0},
        {"it never turns back", {{32, 64}}, {}, WORLD_DIR_RIGHT, 0},
        {"an entrance ahead is a way", {}, {{96, 64}}, WORLD_DIR_RIGHT, WORLD_DIR_RIGHT},
        {"standing on an entrance stops", {{96, 64}}, {{64, 64}}, WORLD_DIR_RIGHT, 0},
    };
    for (const Case& c : cases)
    {
        WorldText w;
        // The start entrance stands at (0, 0), too far from the marker's tile to count as a
        // neighbour in any case.
        w.levels = {"ID:1;X:0;Y:0;SP:1;"};
        for (const auto& p : c.paths)
            w.paths.push_back(pathAt(p.first, p.second));
        for (const auto& l : c.levels)
            w.levels.push_back("ID:2;X:" + std::to_string(l.first) + ";Y:" + std::to_string(l.second) +
                               ";AV:1;");
        ASSERT_TRUE(openWorld(w)) << MessageText;
        for (int i = 1; i <= numWorldPaths; i++)
            WorldPath[i].Active = true;
        // This is the same marker that placeMarker moves. The last direction and the entrance
        // index are set after placing it, because placeMarker keeps the values of the previous
        // case.
        WorldPlayer_t& m = WorldPlayer[1];
        placeMarker(64, 64);
        m.LastStepDir = c.lastStep;
        m.LevelID = 0;
        PlayerPath(m);
        EXPECT_EQ(m.StepDir, c.stepDir) << c.name;
    }
}

// Stands on one box for three frames, then walks to the next. Music may start only when the box
// differs from curWorldMusic; that comparison keeps the track from restarting every frame.
TEST_F(WorldMapTest, MusicBoxesStartTheirMusicWhenTheMarkerStandsOnThem)
{
    WorldText w = forkWorld();
    w.music = {"ID:3;X:0;Y:0;", "ID:5;X:32;Y:0;"};
    ASSERT_TRUE(openWorld(w)) << MessageText;
    placeMarker(0, 0);
    // Zero matches neither box, so the first frame has to start music 3 whatever the opening of
    // the world left here.
    curWorldMusic = 0;
    sound.calls.clear();
    frames(3);
    std::vector<int> started;
    for (const SoundCall_t& c : sound.calls)
        if (c.kind == SoundCall_t::StartMusic)
            started.push_back(c.value);
    EXPECT_EQ(started, std::vector<int>{3}) << "once, not every frame";

    frames(1, held(&Controls_t::Right));
    frames(20);
    started.clear();
    // The record was not cleared after the first part and still holds the start of 3, which is why
    // only the last entry is compared with 5.
    for (const SoundCall_t& c : sound.calls)
        if (c.kind == SoundCall_t::StartMusic)
            started.push_back(c.value);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back(), 5);
    EXPECT_EQ(curWorldMusic, 5);
}

// Checks how one section is picked when several areas hold the marker. The result is the one-based
// position of the area in the file, or 0 when there is none.
TEST_F(WorldMapTest, TheAreaThatHoldsTheBoxBestWins)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> areas;
        int section;
    };
    const Case cases[] = {
        {"no area", {}, 0},
        {"the box deep inside wins over the one at an edge",
         {"F:2;X:-16;Y:0;W:48;H:32;", "F:2;X:-200;Y:-200;W:400;H:400;"},
         2},
        {"at an equal score the smaller area wins",
         {"F:2;X:-100;Y:-100;W:1000;H:232;", "F:2;X:-100;Y:-100;W:232;H:232;"},
         2},
        {"an exact tie keeps the earlier",
         {"F:2;X:-100;Y:-100;W:232;H:232;", "F:2;X:-100;Y:-100;W:232;H:232;"},
         1},
    };
    for (const Case& c : cases)
    {
        WorldText w = forkWorld();
        w.areas = c.areas;
        ASSERT_TRUE(openWorld(w)) << MessageText;
        WorldPlayer_t& m = WorldPlayer[1];
        m.Section = 0;
        placeMarker(0, 0);
        // Cleared before the call, so that a true value afterwards can only come from
        // worldCheckSection.
        qScreen = false;
        worldCheckSection(m);
        EXPECT_EQ(m.Section, c.section) << c.name;
        EXPECT_EQ(qScreen, c.section != 0) << c.name << ": a change glides the camera";
    }
}

// The jump takes two frames: the first moves the marker and leaves curWorldLevel and LevelBeatCode
// behind, the second treats them like a level's result and opens the landing's paths.
TEST_F(WorldMapTest, AMapPositionJumpMovesTheMarkerAndOpensWhereItLands)
{
    WorldText w;
    w.levels = {"ID:1;X:0;Y:0;SP:1;", "ID:2;X:32;Y:0;WY:320;", "ID:2;X:32;Y:320;ER:-1;",
                "ID:2;X:0;Y:64;WX:90000000;"};
    w.paths = {pathAt(64, 320), pathAt(0, 32)};
    ASSERT_TRUE(openWorld(w)) << MessageText;
    // Both entrances that carry a jump are opened by hand, since no reveal has reached them. The
    // landing, WorldLevel[3], is left closed because the jump itself has to open it.
    WorldLevel[2].Active = true;
    WorldLevel[4].Active = true;
    placeMarker(32, 0);

    frames(1, held(&Controls_t::Jump));
    EXPECT_EQ(WorldPlayer[1].Location.X, 32) << "only the y is given";
    EXPECT_EQ(WorldPlayer[1].Location.Y, 320);
    EXPECT_EQ(curWorldLevel, 3);
    EXPECT_TRUE(WorldLevel[3].Active);
    // The landing's right exit is -1 and accepts any code but 0, so 6 opens the tile at (64, 320)
    // on the next frame.
    EXPECT_EQ(LevelBeatCode, 6);
    frames(1);
    EXPECT_TRUE(active(64, 320)) << "the landing's any-exit path opens";

    // a jump far beyond the map is not taken
    placeMarker(0, 64);
    frames(1, held(&Controls_t::Jump));
    EXPECT_EQ(WorldPlayer[1].Location.X, 0);
    EXPECT_EQ(WorldPlayer[1].Location.Y, 64);
    EXPECT_NE(log().find("lies outside the map"), std::string::npos);
    // Not-a-number and infinity are tested by direct call. Comparisons with a not-a-number are
    // false, so a plain range test can let one through, depending on how it is written.
    EXPECT_FALSE(worldJumpTargetUsable(std::nan(""), 0));
    EXPECT_FALSE(worldJumpTargetUsable(0, INFINITY));
}

// Follows the whole round trip: map, level entry, ten level frames, an exit, level end and map
// again. The order of the calls matters: levelPassEntry comes before the first GameLoop, and
// levelPassEnd empties the level before episodeWorldEntry brings the map back.
TEST_F(WorldMapTest, ALevelIsEnteredFromItsEntranceAndItsResultReturnsToTheMap)
{
    WorldText w = forkWorld();
    w.levels.push_back("ID:5;X:0;Y:-64;LF:\"missing.lvlx\";AV:1;");
    ASSERT_TRUE(openWorld(w)) << MessageText;
    g_config.enable_inter_level_fade_effect = true;

    // a named file that is not there is not entered
    placeMarker(0, -64);
    frames(1, held(&Controls_t::Jump));
    // LevelSelect tells map from level: it stays true while the map is shown and turns false once
    // a level has been entered.
    EXPECT_TRUE(LevelSelect);
    EXPECT_NE(log().find("Level file name \"missing.lvlx\""), std::string::npos);

    placeMarker(96, 0);
    Player[1].StartReleased = true;
    frames(1, held(&Controls_t::Jump));
    ASSERT_FALSE(LevelSelect) << "the level was entered";
    EXPECT_EQ(curWorldLevel, 2);
    EXPECT_EQ(LevelName, "Lantern Meadow");
    EXPECT_TRUE(g_worldScreenFader.isComplete()) << "the entry waited for its fade";

    ASSERT_TRUE(levelPassEntry());
    EXPECT_TRUE(LivingPlayers());
    for (int f = 0; f < 10; f++)
        GameLoop();
    // Exit code 1 set here has to survive the level's end and the return to the map, where the
    // next frame opens the road east but not the one down.
    LevelBeatCode = 1;
    EndLevel = true;
    GameLoop();
    ASSERT_TRUE(LevelSelect);
    levelPassEnd();
    EXPECT_EQ(numBlock, 0);

    ASSERT_TRUE(episodeWorldEntry());
    frames(1);
    EXPECT_TRUE(active(128, 0));
    EXPECT_FALSE(active(96, 32));
}

// Here the file exists but cannot be read, as its quote is never closed. Unlike a missing file,
// which is only logged, this raises ErrorQuit and a message naming the file.
TEST_F(WorldMapTest, ALevelThatFailsToOpenIsReportedAndEndsTheEpisode)
{
    WorldText w = forkWorld();
    w.levels[1] = "ID:3;X:96;Y:0;LF:\"broken.lvlx\";";
    dir.write("ep/broken.lvlx", "SECTION\nSC:\"0\n");
    ASSERT_TRUE(openWorld(w)) << MessageText;
    placeMarker(96, 0);
    Player[1].StartReleased = true;
    frames(1, held(&Controls_t::Jump));
    EXPECT_TRUE(ErrorQuit);
    ASSERT_FALSE(modal.pauses.empty());
    EXPECT_NE(modal.pauses.back().message.find("broken.lvlx"), std::string::npos);
    // ErrorQuit is a global, so it is lowered again for the tests that follow.
    ErrorQuit = false;
}

// Both waits must watch GameIsActive. With a clock that the test can read, a wait that ignored the
// flag would show up as time passed.
TEST_F(WorldMapTest, WaitsEndWhenTheProgramIsClosed)
{
    ASSERT_TRUE(openWorld(forkWorld())) << MessageText;
    GameIsActive = false;
    const uint64_t before = clock.ms;
    PathWait();
    worldWaitForFade(100000);
    EXPECT_LT(clock.ms - before, 100u) << "no frame is waited for";
    // Raised again because the fixture's frames() does nothing while it is false.
    GameIsActive = true;
}
