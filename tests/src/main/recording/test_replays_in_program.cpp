// Records replayed by the program itself, as a user would replay them:
// "veltrane run.rec level.lvlx" with a fresh user folder (the default
// settings), headless. A replay without a divergence ends with exit status 0,
// one that diverges with 1, one whose record is cut short with 3, and one
// whose record (or its level) cannot be opened, or whose level cannot start,
// or whose episode cannot be opened or begins on its map, with 4.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/gameplay_records.h"
#include "support/temp_dir.h"

namespace
{

const std::string c_sourceRoot = VELTRANE_SOURCE_ROOT;
const std::string c_records = std::string(VELTRANE_TEST_DATA) + "/replays";

// the level a record names (its fifth line), below the source folder
std::string levelOf(const std::string& recordText)
{
    size_t at = 0;
    for (int line = 0; line < 4 && at != std::string::npos; line++)
        at = recordText.find('\n', at) + 1;
    const size_t end = recordText.find_first_of("\r\n", at);
    return c_sourceRoot + "/" + recordText.substr(at, end - at);
}

class ReplayInProgram : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;

    // the program with a fresh user folder and these arguments
    TestSupport::ChildResult runWith(const std::vector<std::string>& given)
    {
        std::vector<std::string> args = {"--user-directory", dir.join("user")};
        args.insert(args.end(), given.begin(), given.end());
        return TestSupport::runChild(VELTRANE_EXE, args, dir.path());
    }

    TestSupport::ChildResult replay(const std::string& recordPath)
    {
        const std::string level = levelOf(TestSupport::TempDir::read(recordPath));
        // the headless drivers of the tests reach the program through the environment
        return TestSupport::runChild(VELTRANE_EXE, {"--user-directory", dir.join("user"), recordPath, level},
                                     dir.path());
    }

    // The same, where a replay that waits for ever would hang the test: one
    // still there after a minute is ended (status 124) and fails.
    TestSupport::ChildResult runBounded(const std::vector<std::string>& given)
    {
        std::vector<std::string> args = {"--kill-after=5", "60", VELTRANE_EXE, "--user-directory",
                                         dir.join("user")};
        args.insert(args.end(), given.begin(), given.end());
        return TestSupport::runChild("/usr/bin/timeout", args, dir.path());
    }

    // The same on the display of the tests (SDL's X11 driver), where a
    // message on screen would wait for a key: a run still there after a
    // minute is ended (status 124) and fails.
    TestSupport::ChildResult runOnDisplay(const std::string& display, const std::vector<std::string>& given)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name == "ASAN_OPTIONS")
            {
                // the GL driver is unloaded as the window closes, so what it
                // keeps to the end has no module LeakSanitizer could name or
                // suppress; the headless runs check the same paths for leaks
                env.push_back(entry + ":detect_leaks=0");
            }
            else if (name != "SDL_VIDEODRIVER" && name != "DISPLAY")
                env.push_back(entry);
        }
        env.push_back("SDL_VIDEODRIVER=x11");
        env.push_back("DISPLAY=" + display);
        // HOME is a scratch folder where the GL driver's cache cannot live
        env.push_back("MESA_SHADER_CACHE_DISABLE=true");
        std::vector<std::string> args = {"--kill-after=5", "60", VELTRANE_EXE, "--user-directory",
                                         dir.join("user")};
        args.insert(args.end(), given.begin(), given.end());
        return TestSupport::runChild("/usr/bin/timeout", args, env, dir.path());
    }

    // the log of the runs since the last call, from the user folder
    std::string takeLog()
    {
        std::string text;
        for (const std::string& name : dir.list("user/logs"))
            text += TestSupport::TempDir::read(dir.join("user/logs/" + name));
        std::filesystem::remove_all(std::filesystem::u8path(dir.join("user/logs")));
        return text;
    }

    // A replay that cannot run: what it is given, and what it says on
    // standard error before it ends with status 4.
    struct Refused
    {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    };

    // Files that are no record, and records whose level is not there (named
    // as given or as recorded).
    std::vector<Refused> refusedReplays()
    {
        std::string noise;
        std::mt19937 random(93);
        for (int i = 0; i < 4000; i++)
            noise += static_cast<char>(random() & 0xFF);
        const std::string climb = TestSupport::TempDir::read(c_records + "/steps_climb.rec");
        const std::string named = levelOf(climb).substr(c_sourceRoot.size() + 1);
        std::string missing = climb;
        missing.replace(missing.find(named), named.size(), "nowhere/missing.lvlx");

        const std::string noRecord = ": not a gameplay record: ";
        const std::string noHeader = noRecord + "it does not begin with the line \"Header\"";
        const std::string rand = dir.write("rand.rec", noise);
        const std::string empty = dir.write("empty.rec", "");
        const std::string notes = dir.write("notes.rec", "Header of my notes\nnot a record\n");
        const std::string head = dir.write("head.rec", "Head");
        // its first line only (as "head -c 8" leaves it), and one cut in its set-up
        const std::string firstLine = dir.write("first-line.rec", climb.substr(0, 8));
        const std::string setUp = dir.write("set-up.rec", climb.substr(0, climb.find("\r\nSetting ") + 10));
        const std::string gone = dir.join("gone.lvlx");
        // the climb as a test of its level entering at a warp the level
        // does not have
        std::string warp9 = climb;
        warp9.replace(warp9.find("StartWarp 0"), 11, "StartWarp 9");
        warp9.replace(warp9.find("TestLevel 0"), 11, "TestLevel 1");
        const std::string steps = levelOf(climb);
        // episodes it is given to be played in: one that begins on its map,
        // one not there, and one whose start level is not there
        const std::string vale = std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-vale/world.wldx";
        const std::string noWorld = dir.join("nowhere/world.wldx");
        const std::string noStart =
            dir.write("no-start/world.wldx", "HEAD\nTL:\"No start\";IT:\"gone.lvlx\";HB:1;\nHEAD_END\n");
        const std::string climbPath = c_records + "/steps_climb.rec";
        return {
            {"random bytes", {rand}, "Error: Can't replay " + rand + noHeader + "\n"},
            {"an empty file", {empty}, "Error: Can't replay " + empty + noRecord + "it is empty\n"},
            {"a text file", {notes}, "Error: Can't replay " + notes + noHeader + "\n"},
            {"the first bytes of a header", {head}, "Error: Can't replay " + head + noHeader + "\n"},
            {"a record cut before it names its level",
             {firstLine},
             "Error: Can't replay " + firstLine + ": it names no level: it ends inside its header\n"},
            {"a record cut inside its header, with its level",
             {setUp, levelOf(climb)},
             "Error: Can't replay " + setUp + ": it ends inside its header\n"},
            {"the level it names is not there",
             {dir.write("missing.rec", missing)},
             "Error: Can't open the level nowhere/missing.lvlx for the replay: "},
            {"the level given is not there",
             {dir.write("climb.rec", climb), gone},
             "Error: Can't open the level " + gone + " for the replay: "},
            {"its start warp is not in the level",
             {dir.write("warp9.rec", warp9), steps},
             "Error: The replay cannot start: Can't start the level because of an invalid entrance warp 9 "
             "was "
             "specified.\nTotal warp entries: 0\n\nFile: " +
                 steps + "\n"},
            {"an episode that begins on its world map",
             {climbPath, vale},
             "Error: Can't replay " + climbPath + " in the episode " + vale +
                 ": the episode begins on its world map, and a record holds no walk on the map; give the "
                 "record's level instead\n"},
            {"an episode that is not there",
             {climbPath, noWorld},
             "Error: The replay cannot start: Can't open \"" + noWorld +
                 "\": file doesn't exist or corrupted."},
            {"an episode whose start level is not there",
             {climbPath, noStart},
             "Error: The replay cannot start: Can't open \"" + dir.join("no-start/gone.lvlx") +
                 "\": file doesn't exist or corrupted."},
        };
    }
};

// Every checked-in record replays in-process under the default settings
// (ReplayRegression); the program replays the shortest of them whole.
TEST_F(ReplayInProgram, ACheckedInRecordReplaysWithTheDefaultSettings)
{
    const TestSupport::ChildResult r = replay(c_records + "/steps_climb.rec");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("did not diverge"), std::string::npos) << r.out << r.err;
}

TEST_F(ReplayInProgram, ADivergingReplayEndsWithExitStatusOne)
{
    // the climb's player moved in its second status, and the run cut before
    // its status at frame 120 (as if closed there)
    std::string text = TestSupport::TempDir::read(c_records + "/steps_climb.rec");
    const size_t status = text.find("\r\n 60 \r\nStatus\r\n");
    ASSERT_NE(status, std::string::npos);
    text.replace(text.find("p1x ", status), 4, "p1x 9");
    text = text.substr(0, text.find("\r\n 120 \r\nStatus\r\n") + 2);
    text += " 121 \r\nEnd\r\nLevelBeatCode 0\r\n";
    const TestSupport::ChildResult r = replay(dir.write("moved.rec", text));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("DIVERGED"), std::string::npos) << r.out;
}

TEST_F(ReplayInProgram, ACutRecordReplaysAsFarAsItGoesAndEndsWithStatusThree)
{
    const std::string climb = TestSupport::TempDir::read(c_records + "/steps_climb.rec");
    const size_t frames = climb.find("\r\n 300 \r\nStatus\r\n");
    const size_t firstFrame = climb.find("\r\n 0\r\n");
    ASSERT_NE(frames, std::string::npos);
    ASSERT_NE(firstFrame, std::string::npos);
    struct Case
    {
        const char* name;
        size_t at;
    };
    for (const Case& c : {Case{"at half its frames", (firstFrame + climb.size()) / 2},
                          Case{"in its frames", frames + 20}, Case{"inside its end lines", climb.size() - 5}})
    {
        SCOPED_TRACE(c.name);
        // the level named beside it: the cut record may not name it whole
        const TestSupport::ChildResult r =
            TestSupport::runChild(VELTRANE_EXE,
                                  {"--user-directory", dir.join("user"),
                                   dir.write("cut.rec", climb.substr(0, c.at)), levelOf(climb)},
                                  dir.path());
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_NE(r.out.find("CUT SHORT"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("DIVERGED"), std::string::npos) << r.out;
    }
}

TEST_F(ReplayInProgram, ARecordThatCannotBeOpenedEndsAtOnceWithStatusFour)
{
    const std::string level = levelOf(TestSupport::TempDir::read(c_records + "/steps_climb.rec"));
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"a relative path that does not resolve", {"nowhere/run.rec"}},
        {"with its level", {"nowhere/run.rec", level}},
        {"a folder", {dir.mkdirs("folder.rec")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TestSupport::ChildResult r = runWith(c.args);
        EXPECT_EQ(r.status, 4) << r.out << r.err;
        EXPECT_NE(r.err.find("Can't open the recording file " + c.args[0] + " for the replay: "),
                  std::string::npos)
            << r.err;
    }
}

// The level of a record that is not there or does not read: nothing
// recorded answers its message, so the program ends at once instead of
// waiting headless for ever.
TEST_F(ReplayInProgram, ARecordWhoseLevelCannotBeOpenedEndsAtOnceWithStatusFour)
{
    std::string climb = TestSupport::TempDir::read(c_records + "/steps_climb.rec");
    const std::string level = levelOf(climb);
    const std::string named = levelOf(climb).substr(c_sourceRoot.size() + 1);
    std::string missing = climb;
    missing.replace(missing.find(named), named.size(), "nowhere/missing.lvlx");
    const std::string levelText = TestSupport::TempDir::read(level);
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::string level;
    };
    const Case cases[] = {
        {"the level it names is not there", {dir.write("missing.rec", missing)}, "nowhere/missing.lvlx"},
        {"the level given is not there",
         {dir.write("climb.rec", climb), dir.join("gone.lvlx")},
         dir.join("gone.lvlx")},
        {"the level given is cut",
         {dir.write("climb2.rec", climb), dir.write("cut.lvlx", levelText.substr(0, levelText.size() / 2))},
         dir.join("cut.lvlx")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TestSupport::ChildResult r = runWith(c.args);
        EXPECT_EQ(r.status, 4) << r.out << r.err;
        EXPECT_NE(r.err.find("Can't open the level "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.level), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("DIVERGED"), std::string::npos) << r.out;
    }
}

// A file that is no record, a record whose level is not there, and one whose
// level cannot start: the program says why, names the level as given or
// recorded, and ends at once
// without a message that waits for a key (headless it would be logged as
// shown).
TEST_F(ReplayInProgram, AReplayThatCannotRunSaysWhyAndEndsAtOnceWithStatusFour)
{
    for (const Refused& c : refusedReplays())
    {
        SCOPED_TRACE(c.name);
        const TestSupport::ChildResult r = runBounded(c.args);
        EXPECT_EQ(r.status, 4) << r.out << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("diverge"), std::string::npos) << r.out;
        const std::string logged = takeLog();
        EXPECT_EQ(logged.find("Message: "), std::string::npos) << logged;
    }
}

// The same on a display, where a message box would wait for a key.
TEST_F(ReplayInProgram, AReplayThatCannotRunEndsByItselfOnADisplay)
{
    const char* display = std::getenv("VELTRANE_GL_DISPLAY");
    if (!display || !*display)
        display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display (VELTRANE_GL_DISPLAY or DISPLAY)";
    for (const Refused& c : refusedReplays())
    {
        SCOPED_TRACE(c.name);
        const TestSupport::ChildResult r = runOnDisplay(display, c.args);
        EXPECT_EQ(r.status, 4) << r.out << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// A level that opens but is not the one recorded: the replay runs, and its
// verdict comes with the reason it may differ.
TEST_F(ReplayInProgram, AReplayOfAnotherLevelSaysSoWithItsVerdict)
{
    const std::string climbPath = c_records + "/steps_climb.rec";
    const std::string climb = TestSupport::TempDir::read(climbPath);
    const size_t sumAt = climb.find("SumMD5 ");
    ASSERT_NE(sumAt, std::string::npos);
    const std::string recordedSum = climb.substr(sumAt + 7, climb.find('\r', sumAt) - sumAt - 7);
    // the same level with one more line end: it plays the same
    const std::string level = dir.write("changed.lvlx", TestSupport::TempDir::read(levelOf(climb)) + "\n");

    const TestSupport::ChildResult r = runWith({climbPath, level});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string says = "The level " + level + " is not the one recorded: its checksum is ";
    const size_t at = r.out.find(says);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", the record's " + recordedSum + ".\nCONGRATULATIONS!", at), std::string::npos)
        << r.out;

    // the recorded level says nothing of the kind
    const TestSupport::ChildResult same = replay(climbPath);
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_EQ(same.out.find("is not the one recorded"), std::string::npos) << same.out;
}

TEST_F(ReplayInProgram, APauseOfTheRecordedRunIsReplayedHeadless)
{
    // the climb's set-up, then a run of its own: walking right, the pause
    // opened with start and closed with jump on its first entry (continue),
    // then a status taken after the pause. A headless replay that closed the
    // screen at once would walk on through the pause and jump.
    const std::string climb = TestSupport::TempDir::read(c_records + "/steps_climb.rec");
    const size_t firstRecord = climb.find("\r\n 0\r\n");
    ASSERT_NE(firstRecord, std::string::npos);
    std::string text = climb.substr(0, firstRecord + 2);
    text += " 0\r\nC+1R\r\n 20\r\nC+1S\r\n 22\r\nC-1S\r\n 50\r\nC+1A\r\n 52\r\nC-1A\r\n"
            " 60 \r\nStatus\r\nTicks 0\r\nrandCalls 0\r\nScore 0\r\nnumNPCs 4\r\nnumActiveNPCs 2\r\n"
            "numRenderNPCs 2\r\nnumRenderBlocks 65\r\nnumRenderBGOs 0\r\n"
            "p1x -199880.900000\r\np1y -200094.000000\r\n"
            " 62 \r\nEnd\r\nLevelBeatCode 0\r\n";
    const TestSupport::ChildResult r = replay(dir.write("paused.rec", text));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("did not diverge"), std::string::npos) << r.out << r.err;
}

// A level tested as a battle ("-b"), recorded, and replayed as a user replays
// any record: "veltrane run.rec level", without "-b". The arena's crystal at
// the first start point ends the battle once its intro is over, so the run
// ends by itself.
TEST_F(ReplayInProgram, ABattleReplaysAsABattleWithoutTheBattleOption)
{
    const std::string arena =
        dir.write("arena.lvlx", "HEAD\nTL:\"Arena\";\nHEAD_END\n"
                                "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\n"
                                "SECTION_END\n"
                                "STARTPOINT\nID:1;X:-199904;Y:-200086;D:1;\n"
                                "ID:2;X:-199804;Y:-200086;D:-1;\nSTARTPOINT_END\n"
                                "BLOCK\nID:1;X:-199968;Y:-200032;W:256;H:32;\nBLOCK_END\n"
                                "NPC\nID:41;X:-199904;Y:-200064;D:1;\nNPC_END\n");
    const std::string user = dir.join("battler");
    dir.write("battler/settings/veltrane.ini",
              "[main]\nunlimited-framerate = 1\n[advanced]\nrecord-gameplay-data = 1\n");
    const TestSupport::ChildResult battle =
        TestSupport::runChild(VELTRANE_EXE, {"--user-directory", user, "-b", arena}, dir.path());
    ASSERT_EQ(battle.status, 0) << battle.out << battle.err;
    const std::vector<std::string> records = TestSupport::recordsBelow(user);
    ASSERT_EQ(records.size(), 1u);
    const std::string text = TestSupport::TempDir::read(records[0]);
    EXPECT_NE(text.find("\r\nPlayers 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nBattle 1\r\n"), std::string::npos);

    const TestSupport::ChildResult r = runWith({records[0], arena});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("did not diverge"), std::string::npos) << r.out << r.err;
}

// A record replayed in an episode: the start level of an episode without a
// map, played in a save slot ("veltrane --save-slot 1 run.rec world.wldx").
// A run there names the episode among the recent ones in the settings, keeps
// its play time, its fails and the owner of its save folder with the slot;
// the replay plays it so and leaves the user's files as they were.
TEST_F(ReplayInProgram, AReplayInAnEpisodeLeavesTheUsersSettingsAndSaveSlotAsTheyWere)
{
    const std::string climb = c_records + "/steps_climb.rec";
    dir.write("hub/level.lvlx", TestSupport::TempDir::read(levelOf(TestSupport::TempDir::read(climb))));
    const std::string world =
        dir.write("hub/world.wldx", "HEAD\nTL:\"Hub\";IT:\"level.lvlx\";HB:1;\nHEAD_END\n");
    dir.write("user/settings/veltrane.ini", "; my settings\r\n[main]\r\nrelease = 64\r\n");
    // the slot's times so far (the save folder is named after the episode's)
    dir.write("user/settings/gamesaves/veltrane/hub/world.wldx-timers1.ini",
              "; my times\r\n[timers]\r\nint = 1\r\ntotal = 64000\r\nwin = 0\r\n");
    const std::map<std::string, std::string> before = TestSupport::filesBelow(dir.join("user"));

    const TestSupport::ChildResult r = runWith({"--save-slot", "1", climb, world});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("did not diverge"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(TestSupport::replayChanges(before, dir.join("user")), "");
}
} // namespace
