/*
 * The rebuild of the effective settings from its layers, the compatibility
 * and speed-run modes, and the hooks that run after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_hooks.h"
#include "config/config_update.h"
#include "config/config_update.h"

namespace
{

using L = ConfigSetLevel;

int s_frameSkipHooks = 0;
int s_showFpsHooks = 0;
int s_compatModeHooks = 0;
int s_nestedCalls = 0;

void countFrameSkip()
{
    s_frameSkipHooks++;
}
void countShowFps()
{
    s_showFpsHooks++;
}
void countCompatMode()
{
    s_compatModeHooks++;
}
void rebuildFromHook()
{
    s_frameSkipHooks++;
    // a hook asking for a rebuild while one runs
    s_nestedCalls++;
    UpdateConfig();
    UpdateConfig();
}

std::vector<std::string> s_hookOrder;
void logBackgroundWork()
{
    s_hookOrder.push_back("background-work");
}
void logFrameSkip()
{
    s_hookOrder.push_back("frame-skip");
}
void logVsync()
{
    s_hookOrder.push_back("vsync");
}
void logShowFps()
{
    s_hookOrder.push_back("show-fps");
}

template <class Opt, class V> void setAt(Opt& opt, L level, const V& v)
{
    ConfigChangeSentinel s(level);
    opt = v;
}

class ConfigRebuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigResetAll();
        s_frameSkipHooks = s_showFpsHooks = s_compatModeHooks = s_nestedCalls = 0;
        s_hookOrder.clear();
    }
    void TearDown() override { ConfigResetAll(); }
};

bool s_menu = false;
bool inMenu()
{
    return s_menu;
}

} // namespace

TEST_F(ConfigRebuild, FreshProgramGetsDefaultsAndTheAudioDefaults)
{
    g_audioDefaults.sample_rate = 22050;
    g_audioDefaults.channels = 1;
    g_audioDefaults.buffer_size = 1024;
    g_audioDefaults.format = 0x8010;
    UpdateConfig();

    EXPECT_EQ(g_config.audio_sample_rate.value, 22050);
    EXPECT_EQ(g_config.audio_channels.value, 1);
    EXPECT_EQ(g_config.audio_buffer_size.value, 1024);
    EXPECT_EQ(g_config.audio_format.value, 0x8010);
    EXPECT_EQ(g_config.audio_format.level, L::defaults);

    EXPECT_FALSE(g_config.frame_skip);
    EXPECT_EQ(g_config.frame_skip.level, L::defaults);
    EXPECT_EQ(g_config.language.value, "auto");
    EXPECT_EQ(g_config.internal_res.value, ConfigPair_t(0, 0));
    EXPECT_EQ(g_config.fullscreen_res.value, ConfigPair_t(800, 600));
    EXPECT_TRUE(g_config.fix_npc_camera_logic);
    EXPECT_EQ(g_config.stop_timer_at.value, "Boss Dead");
    // the two episode options always sit at the episode-save layer
    EXPECT_EQ(g_config.playstyle.level, L::episode_save);
    EXPECT_EQ(g_config.creator_compat.level, L::episode_save);
    EXPECT_EQ(g_config.playstyle.value, 0);
}

TEST_F(ConfigRebuild, CommandLineSurvivesRebuildsAndLosesToCheats)
{
    setAt(g_config_game_user.frame_skip, L::own, true);
    setAt(g_config_game_user.show_fps, L::own, true);
    setAt(g_config.frame_skip, L::cmdline, false);

    UpdateConfig();
    UpdateConfig();
    EXPECT_FALSE(g_config.frame_skip) << "the command line beats the user file";
    EXPECT_EQ(g_config.frame_skip.level, L::cmdline);
    EXPECT_TRUE(g_config.show_fps);
    EXPECT_EQ(g_config.show_fps.level, L::user_file);

    // the episode save data sits below the command line
    g_config.LoadEpisodeConfigEntry("hub-resume", "off");
    setAt(g_config.hub_resume, L::cmdline, true);
    UpdateConfig();
    EXPECT_TRUE(g_config.hub_resume);

    setAt(g_config.frame_skip, L::cheats, true);
    UpdateConfig();
    EXPECT_TRUE(g_config.frame_skip) << "a cheat beats the command line and stays outside the menu";
    EXPECT_EQ(g_config.frame_skip.level, L::cheats);

    // the main menu drops the cheat layer; the lower layers come back
    s_menu = true;
    g_configFrontEnd.isMainMenu = inMenu;
    UpdateConfig();
    EXPECT_EQ(g_config.frame_skip.level, L::user_file);
    EXPECT_TRUE(g_config.frame_skip);
    s_menu = false;
}

TEST_F(ConfigRebuild, SpeedRunModesForceTheirValues)
{
    struct Case
    {
        int mode;
        int compatMode;
        int playstyle;
        bool fixNpcCamera;      // compatibility value in vanilla only
        bool fixRestoredBlock;  // compatibility value in classic and vanilla
        bool classicBlockOrder; // vanilla value true, default false
    };
    const Case cases[] = {
        {1, 3, 0, true, true, false},
        {2, 1, 1, true, false, false},
        {3, 2, 2, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ConfigResetAll();
        setAt(g_config.speedrun_mode, L::cmdline, c.mode);
        setAt(g_config.frame_skip, L::cmdline, true);
        setAt(g_config_game_user.background_work, L::own, false);
        // a creator file loses to the compatibility mode
        setAt(g_config_file_creator.fix_restored_block_move, L::own, !c.fixRestoredBlock);
        setAt(g_config_file_creator.emulate_classic_block_order, L::own, !c.classicBlockOrder);
        UpdateConfig();

        EXPECT_TRUE(g_config.background_work);
        EXPECT_TRUE(g_config.show_fps);
        EXPECT_FALSE(g_config.frame_skip);
        EXPECT_EQ(g_config.frame_skip.level, L::speedrun_mode);
        EXPECT_TRUE(g_config.enable_playtime_tracking);
        EXPECT_EQ(g_config.compatibility_mode.value, c.compatMode);
        EXPECT_EQ(g_config.compatibility_mode.level, L::speedrun_mode);
        EXPECT_EQ(g_config.playstyle.value, c.playstyle);
        EXPECT_EQ(g_config.fix_npc_camera_logic.value, c.fixNpcCamera);
        EXPECT_EQ(g_config.fix_restored_block_move.value, c.fixRestoredBlock);
        EXPECT_EQ(g_config.emulate_classic_block_order.value, c.classicBlockOrder);
        EXPECT_EQ(g_config.fix_restored_block_move.level, L::compat_mode);

        // the forced playstyle is not taken for the episode's own
        UpdateConfig();
        EXPECT_EQ(ConfigBackupPlaystyle(), 0);
        EXPECT_EQ(g_config.playstyle.value, c.playstyle);
    }
}

std::vector<bool> s_blockOrderSeen;
void recordBlockOrder(bool on)
{
    s_blockOrderSeen.push_back(on);
}

TEST_F(ConfigRebuild, ClassicBlockOrderIsPassedOnOnlyWhenItChanges)
{
    s_blockOrderSeen.clear();
    g_configHookTargets.classic_block_order = recordBlockOrder;

    setAt(g_config_file_creator.emulate_classic_block_order, L::own, true);
    UpdateConfig();
    UpdateConfig();
    setAt(g_config_file_creator.emulate_classic_block_order, L::own, false);
    UpdateConfig();
    // a direct assignment (the script layer's way) is passed on at once
    g_config.emulate_classic_block_order = true;

    g_configHookTargets.classic_block_order = nullptr;
    EXPECT_EQ(s_blockOrderSeen, (std::vector<bool>{true, false, true}));
}

TEST_F(ConfigRebuild, CompatibilityModeBeatsEveryFileButNotADirectAssignment)
{
    setAt(g_config.compatibility_mode, L::cmdline, int32_t(Config_t::COMPATMODE_VANILLA));
    setAt(g_config_episode_creator.world_map_fast_move, L::own, true);
    UpdateConfig();
    EXPECT_FALSE(g_config.world_map_fast_move);
    EXPECT_FALSE(g_config.allow_drop_add);
    EXPECT_TRUE(g_config.disable_background2_tiling);
    EXPECT_EQ(g_config.creator_compat.value, 2);

    // the script layer is above it, but a rebuild drops it: its writer re-applies it
    setAt(g_config.world_map_fast_move, L::script, true);
    EXPECT_TRUE(g_config.world_map_fast_move);
    UpdateConfig();
    EXPECT_FALSE(g_config.world_map_fast_move);

    // a direct assignment persists across rebuilds
    setAt(g_config.world_map_fast_move, L::direct, true);
    UpdateConfig();
    EXPECT_TRUE(g_config.world_map_fast_move);
}

TEST_F(ConfigRebuild, PlaystyleSitsBelowTheCreatorFiles)
{
    g_config.LoadEpisodeConfigEntry("playstyle", "classic");
    setAt(g_config_file_creator.fix_player_slope_speed, L::own, true);
    UpdateConfig();

    EXPECT_EQ(g_config.playstyle.value, 1);
    EXPECT_FALSE(g_config.fix_restored_block_move);
    EXPECT_EQ(g_config.fix_restored_block_move.level, L::playstyle_reset);
    EXPECT_TRUE(g_config.fix_npc_camera_logic) << "vanilla-only switches keep their default in classic";
    EXPECT_EQ(g_config.fix_npc_camera_logic.level, L::defaults);
    EXPECT_TRUE(g_config.fix_player_slope_speed);
    EXPECT_EQ(g_config.fix_player_slope_speed.level, L::file_creator);
    EXPECT_EQ(ConfigBackupPlaystyle(), 1);
}

TEST_F(ConfigRebuild, CreatorCompatChoosesWhichCreatorFilesCount)
{
    struct Case
    {
        const char* creatorCompat;
        bool episodeValueShows;
        bool levelValueShows;
    };
    const Case cases[] = {
        {"enable", true, true},
        {"file-only", false, true},
        {"disable", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.creatorCompat);
        ConfigResetAll();
        // both switches default to the opposite of what the files say
        setAt(g_config_episode_creator.disable_background2_tiling, L::own, true);
        setAt(g_config_file_creator.world_map_fast_move, L::own, false);
        g_config.LoadEpisodeConfigEntry("creator-compat", c.creatorCompat);
        UpdateConfig();
        EXPECT_EQ(g_config.disable_background2_tiling.value, c.episodeValueShows);
        EXPECT_EQ(g_config.world_map_fast_move.value, !c.levelValueShows);
    }
}

TEST_F(ConfigRebuild, MainMenuDropsTheEpisodeLayers)
{
    g_config.LoadEpisodeConfigEntry("playstyle", "vanilla");
    g_config.LoadEpisodeConfigEntry("creator-compat", "disable");
    g_config.LoadEpisodeConfigEntry("hub-resume", "off");
    UpdateConfig();
    EXPECT_EQ(g_config.creator_compat.value, 2);
    EXPECT_FALSE(g_config.hub_resume);

    s_menu = true;
    g_configFrontEnd.isMainMenu = inMenu;
    UpdateConfig();
    EXPECT_EQ(g_config.creator_compat.value, 0);
    // the saved value is gone; the vanilla playstyle now decides it
    EXPECT_EQ(g_config.hub_resume.level, L::playstyle_reset);
    EXPECT_EQ(g_config.playstyle.value, 2) << "the last episode's playstyle stays";
    s_menu = false;
}

TEST_F(ConfigRebuild, HooksRunOnceAndOnlyForRealChanges)
{
    g_options.frame_skip.on_change = countFrameSkip;
    g_options.show_fps.on_change = countShowFps;

    setAt(g_config_game_user.frame_skip, L::own, true);
    UpdateConfig();
    EXPECT_EQ(s_frameSkipHooks, 1);

    // defaults then the user file: changed and changed back, no hook
    UpdateConfig();
    EXPECT_EQ(s_frameSkipHooks, 1);

    g_config_game_user.frame_skip.level = L::unset;
    UpdateConfig();
    EXPECT_EQ(s_frameSkipHooks, 2);
    EXPECT_FALSE(g_config.frame_skip);

    // assigned at several layers in one rebuild, changed once: one hook
    setAt(g_config_game_user.show_fps, L::own, true);
    setAt(g_config.speedrun_mode, L::cmdline, 1);
    UpdateConfig();
    EXPECT_EQ(s_showFpsHooks, 1);
    EXPECT_EQ(s_frameSkipHooks, 2);
}

TEST_F(ConfigRebuild, HooksRunInTableOrderWhateverOrderTheValuesChangedIn)
{
    g_options.background_work.on_change = logBackgroundWork;
    g_options.frame_skip.on_change = logFrameSkip;
    g_options.vsync.on_change = logVsync;
    g_options.show_fps.on_change = logShowFps;
    ASSERT_LT(g_config.background_work.index, g_config.frame_skip.index);
    ASSERT_LT(g_config.frame_skip.index, g_config.vsync.index);
    ASSERT_LT(g_config.vsync.index, g_config.show_fps.index);
    UpdateConfig();
    s_hookOrder.clear();

    // set from the last in the table to the first, at layers that apply in the other order too
    setAt(g_config_game_user.show_fps, L::own, true);
    setAt(g_config.vsync, L::cmdline, true);
    setAt(g_config_game_user.frame_skip, L::own, true);
    setAt(g_config_game_user.background_work, L::own, true);
    s_hookOrder.clear(); // the command-line write outside a rebuild ran its hook at once
    UpdateConfig();
    EXPECT_EQ(s_hookOrder, (std::vector<std::string>{"background-work", "frame-skip", "show-fps"}))
        << "vsync did not change in the rebuild";

    // all four back to their defaults in one rebuild
    g_config_game_user.show_fps.level = L::unset;
    g_config_game_user.frame_skip.level = L::unset;
    g_config_game_user.background_work.level = L::unset;
    g_config.vsync.level = L::unset;
    s_hookOrder.clear();
    UpdateConfig();
    EXPECT_EQ(s_hookOrder, (std::vector<std::string>{"background-work", "frame-skip", "vsync", "show-fps"}));
}

TEST_F(ConfigRebuild, AnOptionUnsetInTheBackupRunsItsHookWhenRecorded)
{
    // options no file may set are not copied into the backup
    g_options.compatibility_mode.on_change = countCompatMode;
    // the speed-run mode's own hook rebuilds at once
    setAt(g_config.speedrun_mode, L::cmdline, 2);
    EXPECT_EQ(s_compatModeHooks, 1);
    UpdateConfig();
    EXPECT_EQ(s_compatModeHooks, 2);
    UpdateConfig();
    EXPECT_EQ(s_compatModeHooks, 3);
}

TEST_F(ConfigRebuild, HooksRunAtOnceOutsideARebuildAndNeverForOtherSets)
{
    g_options.frame_skip.on_change = countFrameSkip;
    g_config.frame_skip = true;
    EXPECT_EQ(s_frameSkipHooks, 1);
    g_config.frame_skip = true; // same value: no hook, but the layer is taken
    EXPECT_EQ(s_frameSkipHooks, 1);
    EXPECT_EQ(g_config.frame_skip.level, L::direct);

    g_config_game_user.frame_skip = false;
    g_config_episode_creator.frame_skip = true;
    EXPECT_EQ(s_frameSkipHooks, 1);
}

TEST_F(ConfigRebuild, ARebuildRequestedFromAHookRepeatsOnceInsteadOfNesting)
{
    g_options.vsync.on_change = rebuildFromHook;
    g_options.compatibility_mode.on_change = countCompatMode; // runs on every rebuild pass
    setAt(g_config.speedrun_mode, L::cmdline, 2);
    setAt(g_config_game_user.vsync, L::own, true);
    const int before = s_compatModeHooks;

    UpdateConfig();
    EXPECT_EQ(s_nestedCalls, 1);
    EXPECT_EQ(s_compatModeHooks, before + 2) << "one repeat for two requests";
    EXPECT_FALSE(g_configInTransaction);
}

TEST_F(ConfigRebuild, ChangingThePlaystyleInTheMenuRebuildsAtOnce)
{
    // the playstyle hook is the real one: it rebuilds unless a rebuild runs
    ASSERT_TRUE(g_config.fix_restored_block_move);
    EXPECT_TRUE(g_config.playstyle.rotate_right());
    EXPECT_EQ(g_config.playstyle.value, 1);
    EXPECT_FALSE(g_config.fix_restored_block_move);
    EXPECT_EQ(ConfigBackupPlaystyle(), 1);
}
