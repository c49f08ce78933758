/*
 * The user settings file, the creator files with their older keys, and the
 * per-episode options of the save data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_episode.h"
#include "config/config_files.h"
#include "config/config_update.h"
#include "FileUtils/files.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "main/game_info/game_info.h"
#include "globals/folder_lists.h"
#include "config/config_update.h"
#include "support/temp_dir.h"

namespace
{

using L = ConfigSetLevel;

// The user-data shape of a game save.
struct TestUserData
{
    struct DataEntry
    {
        std::string key;
        std::string value;
    };
    // The settings code is handed this test-local type, so it can reach it by member names alone;
    // renaming a field here breaks the build of the calls that use it.
    struct DataSection
    {
        // Part of what identifies a section: the episode options are looked for under location 2
        // together with their own name.
        int32_t location = 0;
        std::string location_name;
        std::string name = "default";
        std::vector<DataEntry> data;
    };
    // The order matters: the first section that fits is the one that is read, and saving appends
    // behind those already there.
    std::vector<DataSection> store;
};

// Opens the file anew on each call, so a test sees what is on disk and not the settings in memory.
// The marker returned for a missing key keeps it apart from a key with an empty value.
std::string iniValue(const std::string& path, const char* group, const char* key)
{
    IniProcessing ini(path);
    ini.beginGroup(group);
    std::string out;
    ini.read(key, out, std::string("<absent>"));
    return out;
}

// inMenu() and inOutro() read these flags when they are called, so a test that has installed them
// as front-end hooks changes the answer by setting a flag.
bool s_menu = false;
bool s_outro = false;
bool inMenu()
{
    return s_menu;
}
bool inOutro()
{
    return s_outro;
}

// The settings, the recent episodes and the game info are globals shared by all tests in the
// process. The fixture therefore resets them before each test and resets the settings again
// afterwards, while tmp supplies a new folder for each. Most tests then follow one path: write a
// file, load it with OpenConfig or LoadCustomConfig, and compare the merged g_config or the single
// sets. UpdateConfig has to come between OpenConfig and a look at g_config.
class ConfigFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigResetAll();
        // An empty pack id also means that the recent-episode keys have no prefix, which is where
        // each test starts from.
        g_AssetPackID.clear();
        g_recentWorld1p.clear();
        g_recentWorld2p.clear();
        g_recentWorldEditor.clear();
        g_recentWorldIntro.clear();
        g_recentAssetPack.clear();
        // Brings back the built-in intro and ending players, whose counts of 6 and 5 the activity
        // test relies on.
        g_gameInfo.InitGameInfo();
        s_menu = s_outro = false;
    }
    void TearDown() override { ConfigResetAll(); }

    TestSupport::TempDir tmp;
};

} // namespace

TEST_F(ConfigFiles, FirstRunWritesANewFileWithoutOptions)
{
    const std::string path = tmp.join("veltrane.ini");
    // There is no file at this path yet, so opening it is what creates it.
    OpenConfig(path);
    ASSERT_TRUE(Files::fileExists(path));
    EXPECT_EQ(iniValue(path, "main", "release"), "64");
    // An option nobody has set is left out of the new file, whereas the logging values below are
    // written out.
    EXPECT_EQ(iniValue(path, "main", "frame-skip"), "<absent>");
    EXPECT_EQ(iniValue(path, "logging", "max-log-count"), "10");
}

TEST_F(ConfigFiles, TheFirstRunLogsAtTheLevelOfEveryLaterRun)
{
    const std::string path = tmp.join("veltrane.ini");
    g_pLogGlobalSetup = LogGlobalSetup_t(); // as at start-up: the logger's own level
    OpenConfig(path);
    // Kept aside because the second start overwrites the global.
    const int first = g_pLogGlobalSetup.logLevel;

    // Back to the logger's own level, so that the level of the second start has to come from
    // opening the file written by the first.
    g_pLogGlobalSetup = LogGlobalSetup_t();
    ConfigResetAll();
    OpenConfig(path);
    EXPECT_EQ(first, g_pLogGlobalSetup.logLevel);
    // Pins the level itself; two starts that agree on a wrong one would pass the line above.
    EXPECT_EQ(first, Qel_LogLevel::Info);
}

TEST_F(ConfigFiles, UserSettingsRoundTrip)
{
    const std::string path = tmp.join("veltrane.ini");
    g_AssetPackID = "pack";
    g_recentWorld1p = "/worlds/one/world.wldx";
    g_recentWorldEditor = "/worlds/two/world.wldx";
    g_pLogGlobalSetup.logPath.clear();
    {
        // While the sentinel lives, assignments to options are marked with its level, here the
        // user's own. The block ends it before the save.
        ConfigChangeSentinel s(L::own);
        g_config_game_user.frame_skip = true;
        // Has a name, so the file holds "vga" and not the numbers; the log level below is likewise
        // written as a word and read back as 3.
        g_config_game_user.internal_res = ConfigPair_t(640, 480);
        g_config_game_user.log_level = 3;
        g_config_game_user.language = std::string("de");
        // not a user option, but a set option of the user set is still written
        g_config_game_user.fix_npc_camera_logic = false;
    }
    ASSERT_TRUE(SaveConfig(path));

    EXPECT_EQ(iniValue(path, "main", "frame-skip"), "1");
    EXPECT_EQ(iniValue(path, "main", "language"), "de");
    EXPECT_EQ(iniValue(path, "video", "internal-res"), "vga");
    EXPECT_EQ(iniValue(path, "advanced", "log-level"), "warning");
    EXPECT_EQ(iniValue(path, "compatibility", "fix-npc-camera-logic"), "0");
    EXPECT_EQ(iniValue(path, "recent", "asset-pack"), "pack");
    // The pack id becomes a prefix of the key: "pack" and "episode-1p" give "pack-episode-1p", and
    // the plain key stays absent.
    EXPECT_EQ(iniValue(path, "recent", "pack-episode-1p"), "/worlds/one/world.wldx");
    EXPECT_EQ(iniValue(path, "recent", "episode-1p"), "<absent>");

    // read back into a fresh program
    ConfigResetAll();
    // Emptied by hand, so that the paths checked below can have come from the file and nowhere
    // else.
    g_recentWorld1p.clear();
    g_recentWorldEditor.clear();
    OpenConfig(path);
    // The pack of the last session is read into its own variable. g_AssetPackID still holds "pack"
    // from above and selects the prefixed keys for the two paths below.
    EXPECT_EQ(g_recentAssetPack, "pack");
    EXPECT_EQ(g_recentWorld1p, "/worlds/one/world.wldx");
    EXPECT_EQ(g_recentWorldEditor, "/worlds/two/world.wldx");
    EXPECT_TRUE(g_config_game_user.frame_skip);
    EXPECT_EQ(g_config_game_user.frame_skip.level, L::own);
    EXPECT_EQ(g_config_game_user.internal_res.value, ConfigPair_t(640, 480));
    EXPECT_EQ(g_pLogGlobalSetup.logLevel, 3);

    // Opening the file fills the user set; this call merges it into g_config, which the next
    // checks read.
    UpdateConfig();
    EXPECT_TRUE(g_config.frame_skip);
    EXPECT_EQ(g_config.language.value, "de");
    EXPECT_TRUE(g_config.fix_npc_camera_logic) << "a switch no user file may set";

    // each asset pack keeps its own recent episodes; an empty id has no prefix
    g_AssetPackID.clear();
    // With no id the key looked up is "episode-1p". The file has none, so the path is emptied
    // instead of keeping the one of the pack.
    ConfigReloadRecentEpisodes(path);
    EXPECT_EQ(g_recentWorld1p, "");
    g_recentWorld2p = "/worlds/three/world.wldx";
    ASSERT_TRUE(SaveConfig(path));
    EXPECT_EQ(iniValue(path, "recent", "episode-2p"), "/worlds/three/world.wldx");
    // Saving without a pack leaves the keys of the other pack in place.
    EXPECT_EQ(iniValue(path, "recent", "pack-episode-1p"), "/worlds/one/world.wldx");
    g_AssetPackID = "pack";
    ConfigReloadRecentEpisodes(path);
    EXPECT_EQ(g_recentWorld1p, "/worlds/one/world.wldx");
}

TEST_F(ConfigFiles, IntegerSettingsOutsideTheirRangeComeToItsEnds)
{
    struct Case
    {
        const char* text;
        int32_t volume;
    };
    // The longest number does not fit into 64 bits and still has to come out as the upper end, not
    // as a wrapped value or zero.
    const Case cases[] = {
        {"2147483647", 100},           {"101", 100}, {"-1", 0}, {"-2147483648", 0},
        {"99999999999999999999", 100}, {"55", 55},   {"0", 0},  {"100", 100},
    };
    const std::string path = tmp.join("veltrane.ini");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        tmp.write("veltrane.ini", std::string("[audio]\naudio-music-volume = ") + c.text +
                                      "\naudio-sfx-volume = " + c.text + "\n");
        // Without the reset, a value that was not read would go unnoticed whenever the previous
        // case expects the same volume.
        ConfigResetAll();
        OpenConfig(path);
        UpdateConfig();
        EXPECT_EQ(static_cast<int32_t>(g_config.audio_music_volume), c.volume);
        EXPECT_EQ(static_cast<int32_t>(g_config.audio_sfx_volume), c.volume);
    }
}

TEST_F(ConfigFiles, AScreenSizeWithoutANameSurvivesASaveAndReload)
{
    const std::string path = tmp.join("veltrane.ini");
    {
        ConfigChangeSentinel s(L::own);
        g_config_game_user.internal_res = ConfigPair_t(800, 450);
        g_config_game_user.internal_res_4p = ConfigPair_t(1920, 1080);
    }
    ASSERT_TRUE(SaveConfig(path));
    // This size has no name, so it is written as width, "x", height; 1920 by 1080 in the next line
    // has one.
    EXPECT_EQ(iniValue(path, "video", "internal-res"), "800x450");
    EXPECT_EQ(iniValue(path, "advanced", "internal-res-4p"), "fhd");
    ConfigResetAll();
    OpenConfig(path);
    EXPECT_EQ(g_config_game_user.internal_res.value, ConfigPair_t(800, 450));
    EXPECT_EQ(g_config_game_user.internal_res_4p.value, ConfigPair_t(1920, 1080));

    // what is neither a name nor such a size keeps the default
    for (const char* bad : {"800x", "x600", "-800x600", "800x-6", "800x600x2", "800 x 600", "0x0x",
                            "20000x600", "800x600px", "wide"})
    {
        SCOPED_TRACE(bad);
        tmp.write("veltrane.ini", std::string("[video]\ninternal-res = ") + bad + "\n");
        ConfigResetAll();
        OpenConfig(path);
        // (0, 0) is the value of an option that was not set. "20000x600" has the right form and is
        // refused all the same, so the size is checked as well as the spelling.
        EXPECT_EQ(g_config_game_user.internal_res.value, ConfigPair_t(0, 0));
    }
}

TEST_F(ConfigFiles, SavingKeepsForeignKeysAndDropsUnsetOptions)
{
    const std::string path = tmp.join("veltrane.ini");
    tmp.write("veltrane.ini", "[main]\nframe-skip = 1\nunknown-key = kept\n[other]\nx = 5\n");
    OpenConfig(path);
    // Changes the level and leaves the value alone. It is the level that decides whether an option
    // is written, and saving takes the key of an unset one out of the file.
    g_config_game_user.frame_skip.level = L::unset;
    ASSERT_TRUE(SaveConfig(path));
    EXPECT_EQ(iniValue(path, "main", "frame-skip"), "<absent>");
    // Keys and groups the program does not know pass through a save unchanged.
    EXPECT_EQ(iniValue(path, "main", "unknown-key"), "kept");
    EXPECT_EQ(iniValue(path, "other", "x"), "5");
}

TEST_F(ConfigFiles, AFirstRunThatCannotWriteSaysSoInTheLog)
{
    // before the log opens, as at start-up
    OpenConfig(tmp.join("missing/veltrane.ini"));
    // The folder above the file is not created on the way either.
    EXPECT_FALSE(Files::fileExists(tmp.join("missing")));

    g_pLogGlobalSetup = LogGlobalSetup_t();
    // Warning is just enough for the expected line to be logged.
    g_pLogGlobalSetup.logLevel = Qel_LogLevel::Warning;
    g_pLogGlobalSetup.logsDirDefault = tmp.join("logs");
    g_pLogGlobalSetup.logsDirFallback = tmp.path();
    // Opens the log after the failure has happened, so the message must have been held back until
    // now.
    LoadLogSettings(true, false);
    const std::string log = TestSupport::TempDir::read(getLogFilePath());
    // The log is global and its file lies in this test's folder, so it is closed before the folder
    // goes.
    CloseLog();
    EXPECT_NE(log.find("[Warning]: Can't create the settings file " + tmp.join("missing/veltrane.ini") +
                       ": its folder is missing, read-only or full"),
              std::string::npos)
        << log;
}

TEST_F(ConfigFiles, AFailedSaveLeavesNoPartialFile)
{
    // the settings path is taken by a folder: the write cannot replace it
    tmp.write("veltrane.ini/inside", "x");
    EXPECT_FALSE(SaveConfig(tmp.join("veltrane.ini")));
    // The folder of the test holds just its home folder and the blocking one: no half-written file
    // is left beside the target.
    EXPECT_EQ(tmp.list(), std::vector<std::string>({"home", "veltrane.ini"}));
    EXPECT_EQ(TestSupport::TempDir::read(tmp / "veltrane.ini/inside"), "x");

    // a folder that does not exist: nothing is created
    EXPECT_FALSE(SaveConfig(tmp.join("missing/veltrane.ini")));
    EXPECT_FALSE(Files::fileExists(tmp.join("missing")));
}

TEST_F(ConfigFiles, ABrokenUserFileSetsNothing)
{
    tmp.write("veltrane.ini", "[main\nframe-skip = 1\n\x01\x02 garbage ]]]\n");
    OpenConfig(tmp.join("veltrane.ini"));
    // Walks the whole user set instead of checking frame-skip alone, so that garbage that happens
    // to set some other option is noticed.
    for (auto* opt : g_config_game_user.options)
    {
        // kept: clearing any set parks the two episode options at the save layer
        if (opt == &g_config_game_user.playstyle || opt == &g_config_game_user.creator_compat)
            continue;
        // Sections and subsections stand in the same list as the options and are passed over.
        if (opt->kind != ConfigOptionKind::section && opt->kind != ConfigOptionKind::subsection)
        {
            EXPECT_EQ(opt->level, L::unset) << opt->key();
        }
    }
    UpdateConfig();
    // The key stands below a group header without its closing bracket, so it must not count as
    // part of [main].
    EXPECT_FALSE(g_config.frame_skip);
}

TEST_F(ConfigFiles, CreatorFilesWithLegacyKeys)
{
    // Up to two creator files, the episode's and the level's, and what the merged set should hold
    // for one key once both are loaded.
    struct Case
    {
        const char* episodeFile; // null: none
        const char* levelFile;
        const char* key;
        bool expected;
        // The layer the value should come from. It tells a default that happens to match from a
        // value that was really read: both "fails-counter" with a foreign key and the engine set
        // to "true" end as true, the first from the defaults and the second from the file.
        L level;
    };
    const Case cases[] = {
        // the older hub key of an episode
        {"[compatibility]\nenable-last-warp-hub-resume = false\n", nullptr, "hub-resume", false,
         L::episode_creator},
        // the option-group form read after the older key wins
        {"[compatibility]\nenable-last-warp-hub-resume = false\n[episode-options]\nhub-resume = true\n",
         nullptr, "hub-resume", true, L::episode_creator},
        // [death-counter] counts only when there is no [fails-counter]
        {nullptr, "[death-counter]\nenabled = false\n", "enable-fails-tracking", false, L::file_creator},
        {nullptr, "[fails-counter]\nx = 1\n[death-counter]\nenabled = false\n", "enable-fails-tracking", true,
         L::defaults},
        {nullptr, "[fails-counter]\nenabled = no\n", "enable-fails-tracking", false, L::file_creator},
        // the script engine: only "enable" and "true" switch it on
        {nullptr, "[vesk-script]\nenable-engine = yes\n", "vesk-script-enable-engine", false,
         L::file_creator},
        {nullptr, "[vesk-script]\nenable-engine = enable\n", "vesk-script-enable-engine", true,
         L::file_creator},
        {nullptr, "[vesk-script]\nenable-engine = true\n", "vesk-script-enable-engine", true,
         L::file_creator},
        {nullptr, "[vesk-script]\nenable-engine = unspecified\n", "vesk-script-enable-engine", true,
         L::defaults},
        {nullptr, "[vesk-script]\nallow-level-codes = 0\n", "vesk-script-allow-level-codes", false,
         L::file_creator},
        // plain option groups; a level option in an episode file does not count
        {nullptr, "[compatibility]\nfix-npc-camera-logic = false\n", "fix-npc-camera-logic", false,
         L::file_creator},
        {"[compatibility]\nfix-npc-camera-logic = false\n", nullptr, "fix-npc-camera-logic", true,
         L::defaults},
        {"[compatibility]\nworld-map-fast-move = 0\n", nullptr, "world-map-fast-move", false,
         L::episode_creator},
        // a user option in a creator file does not count
        {"[main]\nframe-skip = 1\n", nullptr, "frame-skip", false, L::defaults},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.episodeFile ? c.episodeFile : "") + "|" +
                     (c.levelFile ? c.levelFile : ""));
        ConfigResetAll();
        TestSupport::TempDir dir;
        // names are matched without regard to case
        if (c.episodeFile)
            dir.write("episode/Compat.INI", c.episodeFile);
        // Options of a single level lie in a folder named after the level file without its
        // extension.
        if (c.levelFile)
            dir.write("episode/level1/compat.ini", c.levelFile);
        dir.write("episode/level1.lvlx", "");

        LoadCustomConfig(dir.join("episode/"), "level1");
        // find() gives a pointer to the common base. The cast yields null for an unknown key or an
        // option of another type, and the next line stops on either.
        auto* opt = dynamic_cast<ConfigOption_t<true, bool>*>(g_config.find(c.key));
        ASSERT_NE(opt, nullptr);
        EXPECT_EQ(opt->value, c.expected);
        EXPECT_EQ(opt->level, c.level);
    }
}

TEST_F(ConfigFiles, OptionsOfNoFileScopeNeverComeFromAFile)
{
    // every scope-0 option against its default, in the user file and in both creator files
    const char* const body = "[compatibility]\n"
                             "compatibility-mode = vanilla\n"
                             "allow-drop-add = 0\n"
                             "multiplayer-pause-controls = 0\n"
                             "small-screen-cam = 0\n"
                             "modern-lives-system = 0\n";
    tmp.write("veltrane.ini", body);
    OpenConfig(tmp.join("veltrane.ini"));
    // Proves that the file was read. Otherwise the defaults found in g_config below could simply
    // mean that nothing had been loaded.
    EXPECT_EQ(g_config_game_user.small_screen_cam.level, L::own) << "the user set holds them";
    tmp.write("episode/compat.ini", body);
    tmp.write("episode/level1/compat.ini", body);
    tmp.write("episode/level1.lvlx", "");
    LoadCustomConfig(tmp.join("episode/"), "level1");

    // These four are switches and share a type; the compatibility mode holds a number and is
    // checked by itself at the end.
    ConfigOption_t<true, bool>* const options[] = {&g_config.allow_drop_add,
                                                   &g_config.multiplayer_pause_controls,
                                                   &g_config.small_screen_cam, &g_config.modern_lives_system};
    for (const auto* opt : options)
    {
        SCOPED_TRACE(opt->key());
        // The files set each of them to 0, so true can be nothing but the default.
        EXPECT_TRUE(opt->value);
        EXPECT_EQ(opt->level, L::defaults);
    }
    EXPECT_EQ(g_config.compatibility_mode.value, 0);
    EXPECT_EQ(g_config.compatibility_mode.level, L::defaults);
}

TEST_F(ConfigFiles, LegacyHubKeyOfALevelFileStaysInTheLevelSet)
{
    // "hub-resume" belongs to episodes: a level file's key reaches only its own set
    tmp.write("episode/level1/compat.ini", "[compatibility]\nenable-last-warp-hub-resume = false\n");
    LoadCustomConfig(tmp.join("episode/"), "level1");
    EXPECT_FALSE(g_config_file_creator.hub_resume.value);
    EXPECT_EQ(g_config_file_creator.hub_resume.level, L::file_creator);
    // The merged set does not take the key over from the level's set, so the default remains.
    EXPECT_TRUE(g_config.hub_resume);
}

TEST_F(ConfigFiles, ReloadingCustomConfigForgetsThePreviousLevel)
{
    tmp.write("episode/level1/compat.ini", "[compatibility]\nfix-npc-camera-logic = false\n");
    LoadCustomConfig(tmp.join("episode/"), "level1");
    EXPECT_FALSE(g_config.fix_npc_camera_logic);
    // the shared folder listings now point at the episode and at the level's folder
    EXPECT_EQ(g_dirEpisode.getCurDir(), tmp.join("episode/"));
    EXPECT_EQ(g_dirCustom.getCurDir(), tmp.join("episode/level1/"));
    // There is no folder for level2, so nothing sets the option again and the value from level1
    // has to be gone.
    LoadCustomConfig(tmp.join("episode/"), "level2");
    EXPECT_TRUE(g_config.fix_npc_camera_logic);

    LoadCustomConfig(tmp.join("episode/"), "level1");
    // The reset alone must undo a loaded level, without another load after it.
    ResetCustomConfig();
    EXPECT_TRUE(g_config.fix_npc_camera_logic);
}

TEST_F(ConfigFiles, ActivitySetupReplacesTheDemoPlayersOnlyInMenuOrEnding)
{
    tmp.write("episode/compat.ini", "[activity-setup]\nmax-players-count = 2\ncharacters = 3\n");

    LoadCustomConfig(tmp.join("episode/"), "");
    // The [activity-setup] group is in the file, but with no menu or ending showing it must have
    // no effect.
    EXPECT_FALSE(g_gameInfo.activityOverridden) << "neither menu nor ending";
    EXPECT_EQ(g_gameInfo.introMaxPlayersCount, 6);

    s_menu = true;
    // The settings code asks these hooks which screen is showing; from here on the two flags steer
    // the answer.
    g_configFrontEnd.isMainMenu = inMenu;
    g_configFrontEnd.isOutro = inOutro;
    LoadCustomConfig(tmp.join("episode/"), "");
    EXPECT_TRUE(g_gameInfo.activityOverridden);
    EXPECT_EQ(g_gameInfo.introMaxPlayersCount, 2);
    EXPECT_EQ(g_gameInfo.introCharacters, std::vector<int32_t>({3}));
    // Just the players of the screen now showing are replaced; the ending keeps its built-in 5.
    EXPECT_EQ(g_gameInfo.outroMaxPlayersCount, 5);

    s_menu = false;
    s_outro = true;
    LoadCustomConfig(tmp.join("episode/"), "");
    // Each load starts from the built-in values again, so the 2 from the menu does not linger.
    EXPECT_EQ(g_gameInfo.introMaxPlayersCount, 6) << "the built-in intro comes back";
    EXPECT_EQ(g_gameInfo.outroMaxPlayersCount, 2);
    EXPECT_EQ(g_gameInfo.outroCharacters, std::vector<int32_t>({3}));
}

TEST_F(ConfigFiles, EpisodeSettingsRoundTripThroughSaveData)
{
    // Entries read this way are set at the level of the save data, as they would be from a saved
    // game.
    g_config.LoadEpisodeConfigEntry("playstyle", "classic");
    g_config.LoadEpisodeConfigEntry("creator-compat", "file-only");
    g_config.LoadEpisodeConfigEntry("hub-resume", "off");
    g_config.LoadEpisodeConfigEntry("speedrun-mode", "0");
    UpdateConfig();

    TestUserData save;
    save.store.push_back({}); // another owner's section stays first
    g_config.SaveEpisodeConfig(save);
    // Saving adds its section at the end and leaves the one already there alone. The count also
    // guards the reference to store[1] below.
    ASSERT_EQ(save.store.size(), 2u);
    const auto& sec = save.store[1];
    EXPECT_EQ(sec.location, 2);
    EXPECT_EQ(sec.name, "_qz_ep_conf");
    EXPECT_EQ(sec.location_name, "");
    ASSERT_EQ(sec.data.size(), 4u);
    // The order in which the entries are written, which differs from the order they were loaded in
    // above.
    const std::pair<const char*, const char*> expected[] = {{"speedrun-mode", "0"},
                                                            {"playstyle", "classic"},
                                                            {"creator-compat", "file-only"},
                                                            {"hub-resume", "off"}};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(sec.data[i].key, expected[i].first);
        EXPECT_EQ(sec.data[i].value, expected[i].second);
    }

    // a fresh program reads them back
    ConfigResetAll();
    g_config.LoadEpisodeConfig(save);
    UpdateConfig();
    EXPECT_EQ(g_config.playstyle.value, 1);
    EXPECT_EQ(g_config.creator_compat.value, 1);
    EXPECT_FALSE(g_config.hub_resume);
    EXPECT_EQ(g_config.speedrun_mode.value, 0);
    // The mode is 0, which a fresh program has as well; the level shows that it was really read
    // from the save.
    EXPECT_EQ(g_config.speedrun_mode.level, L::episode_save);

    // the speed-run mode is not written below the save layer; hub-resume only from it
    ConfigResetAll();
    TestUserData plain;
    g_config.SaveEpisodeConfig(plain);
    ASSERT_EQ(plain.store.size(), 1u);
    // Without any episode setting, two entries remain: the play style and the creator option,
    // written with the names of their defaults.
    ASSERT_EQ(plain.store[0].data.size(), 2u);
    EXPECT_EQ(plain.store[0].data[0].key, "playstyle");
    EXPECT_EQ(plain.store[0].data[0].value, "modern");
    EXPECT_EQ(plain.store[0].data[1].value, "enable");

    // a mode from a layer above the save data is written too
    ConfigResetAll();
    {
        // The command line ranks above the save data, so its mode goes into the save although no
        // save ever set one.
        ConfigChangeSentinel s(L::cmdline);
        g_config.speedrun_mode = 2;
    }
    TestUserData fromCmdline;
    g_config.SaveEpisodeConfig(fromCmdline);
    ASSERT_EQ(fromCmdline.store.size(), 1u);
    ASSERT_EQ(fromCmdline.store[0].data.size(), 3u);
    EXPECT_EQ(fromCmdline.store[0].data[0].key, "speedrun-mode");
    EXPECT_EQ(fromCmdline.store[0].data[0].value, "2");
}

TEST_F(ConfigFiles, EpisodeSpeedRunModeAcceptsOnlyExistingModes)
{
    struct Case
    {
        const char* text;
        int mode;
    };
    // Leading digits count, so "1x" gives 1. A number that is not an existing mode, or a text
    // without digits, gives 0 and not the nearest mode.
    const Case cases[] = {{"3", 3}, {"1x", 1}, {"7", 0}, {"4", 0}, {"5", 0}, {"-1", 0}, {"fast", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ConfigResetAll();
        g_config.LoadEpisodeConfigEntry("speedrun-mode", c.text);
        EXPECT_EQ(g_config.speedrun_mode.value, c.mode);
        // Holds for the refused texts too: they are stored as mode 0 at the save level, not
        // skipped.
        EXPECT_EQ(g_config.speedrun_mode.level, L::episode_save);
    }

    // a speed-run mode from the command line is not replaced
    ConfigResetAll();
    {
        ConfigChangeSentinel s(L::cmdline);
        g_config.speedrun_mode = 1;
    }
    // The save layer ranks below the command line, so neither the value nor the level may change.
    g_config.LoadEpisodeConfigEntry("speedrun-mode", "3");
    EXPECT_EQ(g_config.speedrun_mode.value, 1);
    EXPECT_EQ(g_config.speedrun_mode.level, L::cmdline);
}

TEST_F(ConfigFiles, OnlyTheFirstEpisodeSectionCountsAndOthersAreIgnored)
{
    TestUserData save;
    TestUserData::DataSection wrongLocation;
    // The right name in the wrong place: a section has to match in both, or its "vanilla" would be
    // taken first.
    wrongLocation.location = 1;
    wrongLocation.name = "_qz_ep_conf";
    wrongLocation.data.push_back({"playstyle", "vanilla"});
    TestUserData::DataSection first;
    first.location = 2;
    first.name = "_qz_ep_conf";
    first.data.push_back({"playstyle", "classic"});
    // An unknown key in the section must not disturb the known one.
    first.data.push_back({"unknown", "x"});
    TestUserData::DataSection second = first;
    // A later match with another value. If it were read as well, the play style would end as 2 and
    // not as 1.
    second.data[0].value = "vanilla";
    save.store = {wrongLocation, first, second};

    g_config.LoadEpisodeConfig(save);
    EXPECT_EQ(g_config.playstyle.value, 1);

    // no section: the options stay as they are
    TestUserData none;
    g_config.LoadEpisodeConfig(none);
    EXPECT_EQ(g_config.playstyle.value, 1);
}

TEST_F(ConfigFiles, SavingWhileACompatibilityModeForcesThePlaystyleKeepsTheEpisodes)
{
    g_config.LoadEpisodeConfigEntry("playstyle", "classic");
    // Brings the play style of the save into force before the compatibility mode is laid over it.
    UpdateConfig();
    {
        ConfigChangeSentinel s(L::cmdline);
        g_config.compatibility_mode = int32_t(Config_t::COMPATMODE_VANILLA);
    }
    UpdateConfig();
    // The premise of the test: the mode has really forced the play style to 2, vanilla, although
    // the save holds classic, 1. If it had not, the check at the end would prove nothing.
    ASSERT_EQ(g_config.playstyle.value, 2);

    TestUserData save;
    g_config.SaveEpisodeConfig(save);
    ASSERT_EQ(save.store.size(), 1u);
    EXPECT_EQ(save.store[0].data[0].key, "playstyle");
    // What is saved is the episode's own choice and not the forced value; otherwise one run with
    // the compatibility mode on would change the saved game for good.
    EXPECT_EQ(save.store[0].data[0].value, "classic");
}
