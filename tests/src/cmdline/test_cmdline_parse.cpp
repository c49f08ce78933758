/*
 * The command line in-process: each option's effect on the setup, the test
 * players and the settings at the command-line layer; the refused values and
 * their messages; the capability description.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/config_update.h"
#include "globals/globals.h"

namespace
{

using L = ConfigSetLevel;

// Keeps the result codes of both steps apart, so a test can tell a refusal by the parser from one
// made while the values are applied.
struct Outcome
{
    int parse = 0;
    int apply = 0;
    CmdLineArgs_t args;
    CmdLineSetup_t setup;
};

// Parses and applies one command line (program name added in front).
Outcome run(const std::vector<std::string>& argv)
{
    // The vector holds pointers into the strings of argv, which must therefore outlive both calls
    // below.
    std::vector<const char*> v{"veltrane"};
    for (const auto& a : argv)
        v.push_back(a.c_str());

    Outcome o;
    o.parse = parseCmdLine(static_cast<int>(v.size()), v.data(), o.args);
    // Settings are applied only if parsing says to continue. Otherwise apply repeats the parser's
    // code and setup keeps its defaults.
    o.apply = (o.parse == c_cmdLineContinue) ? applyCmdLineSettings(o.args, o.setup) : o.parse;
    return o;
}

// Brings the settings back to a state in which no layer claims a value. The four sets are global
// and outlive a test, so a level left at cmdline would make a later check pass or fail wrongly.
void resetSettings()
{
    for (Config_t* set : {&g_config, &g_config_game_user, &g_config_episode_creator, &g_config_file_creator})
    {
        // This loop clears the level and leaves the stored value, which is why the tests compare
        // levels as well as values.
        for (auto* opt : set->options)
            opt->level = L::unset;
    }
    g_configWriteLevel = L::direct;
    ConfigResetBackups();
    // Comes last, so that the rebuild works from layers that are already unset.
    UpdateConfig();
}

// Gives every test unset settings, fresh test players and no start warp. TearDown resets the
// settings alone; players and warp are put right by the next SetUp. Tests that run several command
// lines call SetUp again themselves, because the framework calls it once per test, not once per
// row.
class CmdLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSettings();
        resetTestPlayers();
        testStartWarp = 0;
    }
    void TearDown() override { resetSettings(); }
};

// One command line and the check of its effect. The check receives the setup alone, since
// settings, test players and start warp are globals it can read directly.
struct EffectCase
{
    std::vector<std::string> argv;
    std::function<void(const CmdLineSetup_t&)> check;
};

// Checks the level too, because the value alone proves little: a setting may already have held
// false or 0 before the option was read.
template <class Opt, class V> void expectCmdline(const Opt& opt, const V& v)
{
    EXPECT_EQ(opt.value, v);
    EXPECT_EQ(opt.level, L::cmdline);
}

TEST_F(CmdLine, EachOptionHasItsEffect)
{
    // Rows with two options fix which one wins, whatever the order: --no-frameskip beats -f, and
    // --speed-run-mode beats --compat-level. A battery status outside 1 to 4 is dropped without an
    // error. For the playtime counter, --speed-run-semitransparent turns "never" (2) into 1 but
    // leaves "always" at 3; it also lets an unknown blink mode pass, which is refused when given
    // alone.
    const std::vector<EffectCase> cases = {
        {{},
         [](const CmdLineSetup_t& s)
         {
             EXPECT_FALSE(s.testLevelMode);
             EXPECT_EQ(s.testNumPlayers, 1);
             EXPECT_TRUE(s.testLevelPath.empty());
             // Without options a setting must not carry the command-line level, whatever its
             // value, or it would override the user's files.
             EXPECT_NE(g_config.frame_skip.level, L::cmdline);
             EXPECT_NE(g_config.speedrun_mode.level, L::cmdline);
             EXPECT_NE(g_config.render.level, L::cmdline);
         }},
        {{"--show-fps"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.show_fps, true); }},
        {{"-m"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.show_fps, true); }},
        {{"-x"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.unlimited_framerate, true); }},
        {{"--show-controls"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.display_controllers, true); }},
        {{"--show-battery-status", "4"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.battery_status, 4); }},
        {{"--show-battery-status", "1"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.battery_status, 1); }},
        {{"--show-battery-status", "0"},
         [](const CmdLineSetup_t&) { EXPECT_NE(g_config.battery_status.level, L::cmdline); }},
        {{"--show-battery-status", "5"},
         [](const CmdLineSetup_t&) { EXPECT_NE(g_config.battery_status.level, L::cmdline); }},
        {{"-f"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.frame_skip, true); }},
        {{"--no-frameskip"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.frame_skip, false); }},
        {{"-f", "--no-frameskip"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.frame_skip, false); }},
        {{"-s"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.audio_enable, false); }},
        {{"--vsync"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.vsync, true); }},
        {{"-p"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.background_work, true); }},
        {{"--bg-input"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.background_work, true); }},
        {{"-r", "sw"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.render, 6); }},
        {{"--render", "hw"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.render, 0); }},
        {{"--render", "sdl"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.render, 1); }},
        {{"--render", "opengl"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.render, 2); }},
        {{"--render", "opengles"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.render, 3); }},
        {{"--render", "opengl11"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.render, 4); }},
        {{"--render", "opengles11"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.render, 5); }},
        {{"--render", "vsync"},
         [](const CmdLineSetup_t&)
         {
             // "vsync" is no renderer of its own: it selects the same 0 as "hw" and switches vsync
             // on as well.
             expectCmdline(g_config.render, 0);
             expectCmdline(g_config.vsync, true);
         }},
        {{"--speed-run-mode", "2"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 2); }},
        {{"--speed-run-mode", "0"}, [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 0); }},
        {{"--compat-level", "modern"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 1); }},
        {{"--compat-level", "classic"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 2); }},
        {{"--compat-level", "ruvo2"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 2); }},
        {{"--compat-level", "vanilla"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 3); }},
        {{"--compat-level", "ruvo13"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 3); }},
        {{"--compat-level", "vanilla", "--speed-run-mode", "1"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 1); }},
        // the speed-run mode makes the compatibility level not even looked at
        {{"--compat-level", "nonsense", "--speed-run-mode", "1"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.speedrun_mode, 1); }},
        {{"--speed-run-semitransparent"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.show_playtime_counter, 1); }},
        {{"--speed-run-blink-mode", "never"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.show_playtime_counter, 2); }},
        {{"--speed-run-blink-mode", "opaque"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.show_playtime_counter, 3); }},
        {{"--speed-run-blink-mode", "always"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.show_playtime_counter, 3); }},
        {{"--speed-run-blink-mode", "never", "--speed-run-semitransparent"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.show_playtime_counter, 1); }},
        {{"--speed-run-blink-mode", "always", "--speed-run-semitransparent"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.show_playtime_counter, 3); }},
        {{"--speed-run-blink-mode", "bogus", "--speed-run-semitransparent"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.show_playtime_counter, 1); }},
        {{}, [](const CmdLineSetup_t&) { EXPECT_NE(g_config.show_playtime_counter.level, L::cmdline); }},
        {{"--lang", "ru"},
         [](const CmdLineSetup_t&) { expectCmdline(g_config.language, std::string("ru")); }},
        {{"episode/level.lvlx", "runs/a.rec"},
         [](const CmdLineSetup_t& s)
         {
             // Unlabeled paths are sorted by suffix, not by position: .rec goes to the replay,
             // level and world suffixes go to the level path.
             EXPECT_EQ(s.testLevelPath, "episode/level.lvlx");
             EXPECT_EQ(s.testReplayPath, "runs/a.rec");
             EXPECT_TRUE(s.testLevelMode);
         }},
        {{"runs/a.rec"},
         [](const CmdLineSetup_t& s)
         {
             // A recording alone does not start a level test; that takes a level path or the
             // editor channel.
             EXPECT_EQ(s.testReplayPath, "runs/a.rec");
             EXPECT_TRUE(s.testLevelPath.empty());
             EXPECT_FALSE(s.testLevelMode);
         }},
        {{"a.lvl", "b.wld"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testLevelPath, "b.wld"); }},
        {{"a.wldx", "b.rec", "c.rec"},
         [](const CmdLineSetup_t& s)
         {
             // Within one kind the last path wins, so c.rec replaces b.rec, while the level path
             // is not affected by the recordings after it.
             EXPECT_EQ(s.testLevelPath, "a.wldx");
             EXPECT_EQ(s.testReplayPath, "c.rec");
         }},
        {{"notes.txt", "some/folder/"},
         [](const CmdLineSetup_t& s)
         {
             // Paths with other suffixes are dropped without an error: the loop below still
             // requires both steps to continue.
             EXPECT_TRUE(s.testLevelPath.empty());
             EXPECT_TRUE(s.testReplayPath.empty());
             EXPECT_FALSE(s.testLevelMode);
         }},
        {{"-l", "old.lvl"},
         [](const CmdLineSetup_t& s)
         {
             EXPECT_EQ(s.testLevelPath, "old.lvl");
             EXPECT_TRUE(s.testLevelMode);
         }},
        // an unlabeled path replaces the one of "leveltest"; suffixes in any case
        {{"--leveltest", "old.lvl", "NEW.LVLX"},
         [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testLevelPath, "NEW.LVLX"); }},
        {{"-n", "2", "a.lvl"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testNumPlayers, 2); }},
        {{"-n", "4", "a.lvl"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testNumPlayers, 2); }},
        // a test has at least one player; a negative count arrives as a huge one
        {{"-n", "0", "a.lvl"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testNumPlayers, 1); }},
        {{"-n", "-1", "a.lvl"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testNumPlayers, 2); }},
        {{"-n", "4294967295", "a.lvl"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testNumPlayers, 2); }},
        {{"--num-players", "2", "-i"},
         [](const CmdLineSetup_t& s)
         {
             // The editor channel turns on level test mode even though no path was given.
             EXPECT_EQ(s.testNumPlayers, 2);
             EXPECT_TRUE(s.interprocess);
             EXPECT_TRUE(s.testLevelMode);
         }},
        {{"-b", "a.lvl"}, [](const CmdLineSetup_t& s) { EXPECT_TRUE(s.testBattleMode); }},
        {{"-g", "-a", "-k", "-e", "--verbose"},
         [](const CmdLineSetup_t& s)
         {
             EXPECT_TRUE(s.testGodMode);
             EXPECT_TRUE(s.testGrabAll);
             EXPECT_TRUE(s.testMagicHand);
             EXPECT_TRUE(s.testEditor);
             EXPECT_TRUE(s.verboseLogging);
             EXPECT_FALSE(s.interprocess);
         }},
        {{},
         [](const CmdLineSetup_t& s)
         {
             EXPECT_FALSE(s.testGodMode || s.testGrabAll || s.testMagicHand || s.testEditor ||
                          s.verboseLogging);
             // Slot 0 stands when the option is missing.
             EXPECT_EQ(s.testSaveSlot, 0);
         }},
        {{"--save-slot", "2"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testSaveSlot, 2); }},
        // the slot is checked where a world test uses it
        {{"--save-slot", "-5"}, [](const CmdLineSetup_t& s) { EXPECT_EQ(s.testSaveSlot, -5); }},
        {{"-w", "1999"}, [](const CmdLineSetup_t&) { EXPECT_EQ(testStartWarp, 1999); }},
        {{"-w", "1"}, [](const CmdLineSetup_t&) { EXPECT_EQ(testStartWarp, 1); }},
        {{"-w", "2000"}, [](const CmdLineSetup_t&) { EXPECT_EQ(testStartWarp, 0); }},
        {{"--start-warp", "0"}, [](const CmdLineSetup_t&) { EXPECT_EQ(testStartWarp, 0); }},
        {{"-c", "mypack"}, [](const CmdLineSetup_t&) { EXPECT_NE(g_config.render.level, L::cmdline); }},
    };

    for (const auto& c : cases)
    {
        std::string line;
        for (const auto& a : c.argv)
            line += a + " ";
        SCOPED_TRACE("command line: " + line);

        // The previous row left its values at the command-line level. Without this reset, rows
        // that expect a setting to be untouched would fail, and others could pass on old values.
        SetUp();
        const Outcome o = run(c.argv);
        // A failed assertion here ends the whole test, so the rows after it do not run; the trace
        // above tells which command line was at fault.
        ASSERT_EQ(o.parse, c_cmdLineContinue);
        ASSERT_EQ(o.apply, c_cmdLineContinue);
        c.check(o.setup);
        // Applying raises the global write level for a while. If it stayed raised, later plain
        // assignments would count as command-line values and outrank the user's files.
        EXPECT_EQ(g_configWriteLevel, L::direct) << "the write scope is closed again";
    }
}

TEST_F(CmdLine, ValueOptionsAreCopiedForTheLaterSteps)
{
    // Parsing just records these values. Even --capabilities does not stop it, so acting on the
    // flag is left to the caller.
    const Outcome o = run({"-c", "pack", "-u", "/tmp/user", "--game-dirname", "Game", "--lang-output",
                           "/tmp/l", "--lang-no-blank", "--capabilities"});
    ASSERT_EQ(o.parse, c_cmdLineContinue);
    EXPECT_EQ(o.args.assetPack, "pack");
    EXPECT_EQ(o.args.userDirectory, "/tmp/user");
    EXPECT_EQ(o.args.gameDirName, "Game");
    EXPECT_EQ(o.args.langOutput, "/tmp/l");
    EXPECT_TRUE(o.args.langNoBlank);
    EXPECT_TRUE(o.args.capabilities);
    EXPECT_FALSE(o.args.exportLang);
    EXPECT_FALSE(o.args.langUpdate);
}

TEST_F(CmdLine, CommandLineValuesOutlastTheRebuild)
{
    // Uses a bool, a number and a string, so that the three kinds of setting are each seen to
    // survive the rebuild.
    const Outcome o = run({"-x", "-r", "opengl", "--lang", "de"});
    ASSERT_EQ(o.apply, c_cmdLineContinue);

    // a user-file value below the command line does not win
    {
        // The sentinel sets the level for writes while it lives, so the assignment is recorded as
        // coming from the user file. The inner block ends its life before the rebuild.
        ConfigChangeSentinel s(L::user_file);
        g_config_game_user.unlimited_framerate = false;
    }
    // Runs twice because one rebuild must not use up the command-line values: the second has to
    // find them again.
    UpdateConfig();
    UpdateConfig();

    expectCmdline(g_config.unlimited_framerate, true);
    expectCmdline(g_config.render, 2);
    expectCmdline(g_config.language, std::string("de"));
}

// A setup text and the player it must produce. The text consists of items separated by semicolons,
// a key letter followed by a number. Mind the order of the last two fields: hearts come before the
// held bonus, although the text of the first row has r before h, so "r10;h2" is written 2, 10.
struct SetupCase
{
    std::string text;
    int character, state, mount, mountType, hearts, heldBonus;
};

TEST_F(CmdLine, PlayerSetupsAreReadAndLimited)
{
    // Out-of-range numbers are treated differently by key. Character and state are moved to the
    // nearest limit: c9 becomes 5, c-3 becomes 1, s99 becomes 7. A held bonus above 300 or below 0
    // is dropped to 0, and an unknown mount such as m4 leaves no mount and no type. A type that
    // does not fit mount 1 or 3 becomes 1. Hearts depend on character and state: c4;s3 gets 3
    // unasked, c2;s3 gets none, h7 is cut to 3, and in state 2 h1 is raised to 2.
    const std::vector<SetupCase> cases = {
        {"c1;s2;m3;t0;r10;h2", 1, 2, 3, 1, 2, 10},
        {"c9;s0;m1;t5", 5, 1, 1, 1, 0, 0},
        {"c4;s3", 4, 3, 0, 0, 3, 0},
        {"c2;s3", 2, 3, 0, 0, 0, 0},
        {"c4;s2;h1", 4, 2, 0, 0, 2, 0},
        // kept: a low count stays as given outside state 2
        {"c4;s4;h0", 4, 4, 0, 0, 0, 0},
        {"c4;s4;h1", 4, 4, 0, 0, 1, 0},
        {"c4;s4;h7", 4, 4, 0, 0, 3, 0},
        // no player has fewer than no hearts
        {"c4;s4;h-4", 4, 4, 0, 0, 0, 0},
        {"c4;s2;h-4", 4, 2, 0, 0, 2, 0},
        // empty items and unknown keys change nothing
        {";;c2;;", 2, 1, 0, 0, 0, 0},
        {"q5;c2;;x", 2, 1, 0, 0, 0, 0},
        {"c-3;s99", 1, 7, 0, 0, 0, 0},
        // leading blanks and a sign are read, trailing text is ignored
        {"c 3xyz;s+4", 3, 4, 0, 0, 3, 0},
        {"cx;s", 1, 1, 0, 0, 0, 0},
        // numbers beyond the 32-bit range stop at its ends
        {"c99999999999;s-99999999999", 5, 1, 0, 0, 0, 0},
        {"r300", 1, 1, 0, 0, 0, 300},
        {"r301", 1, 1, 0, 0, 0, 0},
        {"r-1", 1, 1, 0, 0, 0, 0},
        {"m1;t3", 1, 1, 1, 3, 0, 0},
        {"m1;t0", 1, 1, 1, 1, 0, 0},
        {"m3;t8", 1, 1, 3, 8, 0, 0},
        {"m3;t9", 1, 1, 3, 1, 0, 0},
        // kept: the vehicle takes any mount type
        {"m2;t9", 1, 1, 2, 9, 0, 0},
        {"m4;t3", 1, 1, 0, 0, 0, 0},
        {"m-1;t3", 1, 1, 0, 0, 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE("setup: " + c.text);
        // Setups write into the global test players, so a field that one row does not mention
        // would otherwise keep the value of the row before.
        SetUp();
        // The level path is needed: without a level test the setup would be read but not applied.
        const Outcome o = run({"--player1", c.text, "level.lvlx"});
        ASSERT_EQ(o.apply, c_cmdLineContinue);
        // Entries are counted from 1, so --player1 fills entry 1.
        const Player_t& p = testPlayer[1];
        EXPECT_EQ(p.Character, c.character);
        EXPECT_EQ(p.State, c.state);
        EXPECT_EQ(p.Mount, c.mount);
        EXPECT_EQ(p.MountType, c.mountType);
        EXPECT_EQ(p.Hearts, c.hearts);
        EXPECT_EQ(p.HeldBonus, c.heldBonus);
    }
}

TEST_F(CmdLine, PlayerSetupsGoToTheirOwnEntryAndOnlyForATest)
{
    {
        const Outcome o = run({"-2", "c5;s3", "level.lvl"});
        ASSERT_EQ(o.apply, c_cmdLineContinue);
        EXPECT_EQ(testPlayer[1].Character, 1);
        // State 0 is the sign of an untouched entry, because a setup that was applied leaves at
        // least 1: "c2" alone gives state 1 in the table above.
        EXPECT_EQ(testPlayer[1].State, 0) << "an empty setup changes nothing";
        EXPECT_EQ(testPlayer[2].Character, 5);
        EXPECT_EQ(testPlayer[2].Hearts, 3);
        // Entries 3 and 4 have no option in this command line and must keep the character equal to
        // their index.
        EXPECT_EQ(testPlayer[3].Character, 3);
        EXPECT_EQ(testPlayer[4].Character, 4);
    }

    // Clears what the first run wrote, so that the checks below cannot see its players.
    SetUp();
    {
        const Outcome o = run({"-1", "c3;s4"});
        ASSERT_EQ(o.apply, c_cmdLineContinue);
        EXPECT_EQ(testPlayer[1].Character, 1) << "no level and no editor channel: the setup is not applied";
        EXPECT_EQ(testPlayer[1].State, 0);
    }

    SetUp();
    {
        // Same setup as before and still no level: the editor channel alone makes it a test, so
        // now it is applied.
        const Outcome o = run({"-1", "c3;s4", "--interprocessing"});
        ASSERT_EQ(o.apply, c_cmdLineContinue);
        EXPECT_EQ(testPlayer[1].Character, 3);
        EXPECT_EQ(testPlayer[1].State, 4);
    }
}

TEST_F(CmdLine, TestPlayersStartAsTheirOwnCharacters)
{
    // Spoils several entries first. SetUp has already reset the players, so without this the test
    // would pass even if resetTestPlayers did nothing.
    testPlayer[2].Character = 5;
    testPlayer[2].State = 7;
    testPlayer[3].Mount = 3;
    resetTestPlayers();
    // The loop covers entries 1 to 4, matching the numbering of the players from 1.
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ(testPlayer[i].Character, i);
        EXPECT_EQ(testPlayer[i].State, 0);
        EXPECT_EQ(testPlayer[i].Mount, 0);
    }
}

// Shared by two tests that read the message differently: as the complete error output for a
// refused value, as a fragment of it for a parser error.
struct RefusedCase
{
    std::vector<std::string> argv;
    std::string message;
};

TEST_F(CmdLine, InvalidValuesAreRefusedWithCode2)
{
    // The last row pairs a bad speed-run mode with a good compatibility level: the bad value is
    // refused and not replaced by the good one. The -1 is read as an unsigned 32-bit number, hence
    // 4294967295 in the message.
    const std::vector<RefusedCase> cases = {
        {{"--render", "vulkan"}, "Error: Invalid value for the --render argument: vulkan\n"},
        {{"--compat-level", "ruvo99"}, "Error: Invalid value for the --compat-level argument: ruvo99\n"},
        {{"--speed-run-blink-mode", "sometimes"},
         "Error: Invalid value for the --speed-run-blink argument: sometimes\n"},
        // only the speed-run modes 0 to 3 exist
        {{"--speed-run-mode", "4"}, "Error: Invalid value for the --speed-run-mode argument: 4\n"},
        // a negative mode arrives as a huge one and is refused the same way
        {{"--speed-run-mode", "-1"}, "Error: Invalid value for the --speed-run-mode argument: 4294967295\n"},
        {{"--speed-run-mode", "4", "--compat-level", "vanilla"},
         "Error: Invalid value for the --speed-run-mode argument: 4\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argv[0] + " " + c.argv[1]);
        SetUp();
        // The capture has to start before the run and end right after it, so that failure reports
        // of the checks do not land in the text.
        testing::internal::CaptureStderr();
        const Outcome o = run(c.argv);
        const std::string err = testing::internal::GetCapturedStderr();
        // These values are well formed to the parser, which does not know the permitted names; the
        // refusal comes from the step that applies them.
        EXPECT_EQ(o.parse, c_cmdLineContinue);
        EXPECT_EQ(o.apply, 2);
        // Compares the whole output, so an additional line on stderr would fail too.
        EXPECT_EQ(err, c.message);
        // A refusal leaves the function early, and that path has to restore the write level as
        // well.
        EXPECT_EQ(g_configWriteLevel, L::direct) << "the write scope is closed again";
        // A refused mode must leave nothing behind, and neither may the valid level given next to
        // it in the last row.
        EXPECT_NE(g_config.speedrun_mode.level, L::cmdline);
    }
}

TEST_F(CmdLine, ParserRefusalsEndWithCode1)
{
    // Repeating an option is an error, even a plain switch like -f, whereas unlabeled paths may be
    // repeated. A wrong option is refused even after a valid path.
    const std::vector<RefusedCase> cases = {
        {{"--num-players", "two"}, "Couldn't read argument value from string 'two'"},
        {{"--start-warp", "-"}, "Couldn't read argument value"},
        {{"--save-slot", "x"}, "Couldn't read argument value"},
        {{"--render"}, "Missing a value for this argument!"},
        {{"-r", "sw", "-r", "hw"}, "Argument already set!"},
        {{"-f", "-f"}, "Argument already set!"},
        // a mistyped option is no level path
        {{"--no-such-option"}, "Couldn't find match for argument"},
        {{"level.lvlx", "-q"}, "Couldn't find match for argument"},
    };

    // No reset per row is needed here: parsing fails, so run() skips the step that writes
    // settings.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argv[0]);
        testing::internal::CaptureStderr();
        const Outcome o = run(c.argv);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.parse, 1);
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix.
        EXPECT_EQ(err.rfind("PARSE ERROR: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("Brief USAGE"), std::string::npos);
    }
}

TEST_F(CmdLine, DoubleDashEndsTheOptions)
{
    // The first "--" is used up as the separator. What follows is taken literally, including a
    // second "--" and the name of a real option, while the -f in front still counts as an option.
    const Outcome o = run({"-f", "--", "-level.lvlx", "--", "--frameskip", "-"});
    ASSERT_EQ(o.parse, c_cmdLineContinue);
    EXPECT_TRUE(o.args.frameSkip);
    // The parser keeps the names as typed and in order; sorting by suffix happens when they are
    // applied.
    EXPECT_EQ(o.args.levelPaths, (std::vector<std::string>{"-level.lvlx", "--", "--frameskip", "-"}));

    // a lone "-" before it is a plain name too
    const Outcome dash = run({"-"});
    ASSERT_EQ(dash.parse, c_cmdLineContinue);
    EXPECT_EQ(dash.args.levelPaths, (std::vector<std::string>{"-"}));
}

TEST_F(CmdLine, HelpAndVersionEndWithCode0)
{
    // The framework allows one stdout capture at a time, so the first is fetched before the second
    // begins.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--help"}).parse, 0);
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_NE(help.find("Veltrane Engine"), std::string::npos);
    EXPECT_NE(help.find("number from 1 to 3"), std::string::npos);
    EXPECT_NE(help.find("c1;s2;m0;t0;r10;h2"), std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--version"}).parse, 0);
    const std::string version = testing::internal::GetCapturedStdout();
    // Looks for the fixed parts around the build details, which can differ from build to build,
    // instead of comparing the full line.
    EXPECT_NE(version.find(std::string(VELTRANE_TEST_VERSION) + " ["), std::string::npos) << version;
    EXPECT_NE(version.find(", #"), std::string::npos) << version;
}

TEST_F(CmdLine, GameFolderNameIsOneFolder)
{
    // Dots are refused just when they make up the whole name: "..hidden" is an ordinary folder,
    // ".." is not. Both kinds of slash and a drive prefix such as "C:" are refused on any
    // platform, since the name must not lead out of its parent folder.
    for (const char* ok : {"Veltrane", "My Game", "game.v2", "..hidden"})
        EXPECT_TRUE(isSingleFolderName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "../x", "/abs", "a\\b", "C:x", "Game/"})
        EXPECT_FALSE(isSingleFolderName(bad)) << bad;

    // Fills the arguments by hand and skips the parser, because the name is checked where the
    // folders are laid out, not while settings are applied.
    CmdLineArgs_t args;
    args.gameDirName = "../elsewhere";
    CmdLineSetup_t setup;
    testing::internal::CaptureStderr();
    // Same code 2 as for the other refused values.
    EXPECT_EQ(setupFolderLayout(args, setup), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: Invalid value for the --game-dirname argument: ../elsewhere"),
              std::string::npos);
}

// The editor reads this text: it stays exactly as published.
TEST(Capabilities, IsTheFixedText)
{
    // The pieces are joined by the compiler, so where a line breaks has no meaning: "magic-" and
    // "hand" form one name. The version macro must expand to a string literal to fit in between.
    // Even the blanks around the colons count in the comparison.
    const char* const expected =
        "{\"version\" : \"" VELTRANE_TEST_VERSION "\","
        "\"ipc-protocols\" : [\"carrowin-stdinout\",\"--END--\"],"
        "\"arguments\" : [\"c\",\"u\",\"game-dirname\",\"frameskip\",\"no-frameskip\",\"no-sound\","
        "\"never-pause\",\"bg-input\",\"vsync\",\"render\",\"leveltest\",\"num-players\",\"start-warp\","
        "\"battle\",\"player1\",\"player2\",\"god-mode\",\"grab-all\",\"show-fps\",\"max-fps\",\"magic-"
        "hand\","
        "\"editor\",\"interprocessing\",\"compat-level\",\"speed-run-mode\",\"speed-run-semitransparent\","
        "\"speed-run-blink-mode\",\"show-controls\",\"show-battery-status\",\"save-slot\",\"export-lang\","
        "\"lang\",\"verbose\",\"levelpath\",\"--END--\"],"
        "\"renders\" : [\"sw\",\"hw\",\"vsync\",\"sdl\",\"opengl\",\"opengl11\",\"--END--\"],"
        "\"features\" : "
        "[\"stars-number\",\"editor\",\"test-level-file\",\"test-level-ipc\",\"test-world-file\","
        "\"vsync-flag\",\"ipc-lvlx-multipart\",\"ipc-player-health\",\"ipc-player-item\",\"--END--\"]}";
    // Compares the characters; a plain equality check would compare two pointers.
    EXPECT_STREQ(g_capabilities, expected);
}

TEST(Capabilities, IsOneLineOfJsonWithEndMarkers)
{
    const std::string text = g_capabilities;
    EXPECT_EQ(text.find('\n'), std::string::npos);

    // Throws on malformed text, and at() throws on a missing key, so either one fails the test.
    const nlohmann::json j = nlohmann::json::parse(text);
    EXPECT_EQ(j.at("version"), VELTRANE_TEST_VERSION);
    for (const char* list : {"ipc-protocols", "arguments", "renders", "features"})
    {
        ASSERT_TRUE(j.at(list).is_array()) << list;
        EXPECT_EQ(j.at(list).back(), "--END--") << list;
    }
    EXPECT_EQ(j.at("ipc-protocols").front(), "carrowin-stdinout");
    // The counts include the end marker: 34 arguments, 6 renders and 9 features, plus one each.
    // Adding an entry means changing the number here and the fixed text above.
    EXPECT_EQ(j.at("arguments").size(), 35u);
    EXPECT_EQ(j.at("renders").size(), 7u);
    EXPECT_EQ(j.at("features").size(), 10u);
}

// The usage text names the option as a whole word ("--lang" is not "--lang-update").
bool mentionsOption(const std::string& usage, const std::string& option)
{
    // Goes on one character after a hit that was part of a longer word, so a later whole-word
    // mention is still found.
    for (size_t at = usage.find(option); at != std::string::npos; at = usage.find(option, at + 1))
    {
        const size_t end = at + option.size();
        // The match must be followed by a blank, a closing bracket, a comma, a line end or the end
        // of the text. In "--lang-update" the next character after "--lang" is a dash, so that hit
        // does not count.
        if (end == usage.size() || std::string(" ],\n").find(usage[end]) != std::string::npos)
            return true;
    }
    return false;
}

// Works in one direction: what the description names must exist, but the program may accept more.
// "opengles", for example, is a valid render that the description does not list.
TEST(Capabilities, NamesOnlyOptionsAndRendersThatExist)
{
    CmdLineArgs_t args;
    std::vector<const char*> help{"veltrane", "--help"};
    testing::internal::CaptureStdout();
    ASSERT_EQ(parseCmdLine(2, help.data(), args), 0);
    const std::string usage = testing::internal::GetCapturedStdout();

    const nlohmann::json j = nlohmann::json::parse(g_capabilities);
    for (const auto& a : j.at("arguments"))
    {
        const std::string name = a.get<std::string>();
        // The marker is no option, and "levelpath" stands for the unlabeled paths, which are given
        // without dashes.
        if (name == "--END--" || name == "levelpath")
            continue;
        // One letter takes one dash, longer names take two: "c" becomes "-c", "lang" becomes
        // "--lang".
        const std::string option = (name.size() == 1 ? "-" : "--") + name;
        EXPECT_TRUE(mentionsOption(usage, option)) << option;
    }

    for (const auto& r : j.at("renders"))
    {
        const std::string name = r.get<std::string>();
        if (name == "--END--")
            continue;
        // Every accepted render is written into the global settings, so each name starts from a
        // clean state.
        resetSettings();
        const std::vector<std::string> argv{"veltrane", "--render", name};
        // Filled after argv is complete, because the pointers refer to its strings and argv must
        // not change while they are used.
        std::vector<const char*> v;
        for (const auto& s : argv)
            v.push_back(s.c_str());
        CmdLineArgs_t ra;
        CmdLineSetup_t setup;
        ASSERT_EQ(parseCmdLine(3, v.data(), ra), c_cmdLineContinue);
        EXPECT_EQ(applyCmdLineSettings(ra, setup), c_cmdLineContinue) << name;
    }
    // This test has no fixture and so no TearDown; it has to clear the last render itself, or the
    // tests that run after it would inherit it.
    resetSettings();
}

} // namespace
