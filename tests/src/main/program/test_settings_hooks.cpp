// The settings' on-change hooks in the running program: each reaches what it
// drives through the composition root, only while the program runs where it
// should, and the render-size hook resizes the window only where the player
// asked for a new size. A language chosen while the program runs replaces
// every text of the one before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "Logger/logger_sets.h"
#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/config_update.h"
#include "support/null_platform.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/game_main.h"
#include "main/game_info/game_info.h"
#include "main/game_main/game_services.h"
#include "main/language/language.h"
#include "main/program/seams.h"
#include "main/translate/translate.h"
#include "player/player_warp.h"

namespace
{
class RecordingServices : public GameMainServices_t
{
public:
    std::vector<std::string> calls;
    void reloadTranslations() override { calls.push_back("translations"); }
    void quitIntegrations() override { calls.push_back("quit integrations"); }
    void initIntegrations() override { calls.push_back("init integrations"); }
};

class SettingsHooks : public ::testing::Test
{
protected:
    CmdLineSetup_t setup;
    NullPlatform_t platform;
    RecordingServices services;

    void SetUp() override
    {
        ConfigResetAll();
        resetScreensForTesting();
        InitScreens();
        installSeams(setup);
        setGameMainServices(&services);
        GameIsActive = true;
        GameMenu = false;
        GamePaused = PAUSE_NONE;
    }
    void TearDown() override
    {
        GameIsActive = false;
        GameMenu = false;
        GamePaused = PAUSE_NONE;
        removeSeams();
        ConfigResetAll();
    }
};

TEST_F(SettingsHooks, TheRenderSizeResizesTheWindowOnlyWhereAskedFor)
{
    g_config.internal_res = ConfigPair_t{640, 480};
    struct Case
    {
        const char* name;
        bool running, menu, options, cheat;
        bool resized;
    };
    const Case cases[] = {
        {"in the main menu", true, true, false, false, true},
        {"on the options screen", true, false, true, false, true},
        {"set by the size cheat", true, false, false, true, true},
        {"anywhere else", true, false, false, false, false},
        {"before the program runs", false, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameIsActive = c.running;
        GameMenu = c.menu;
        GamePaused = c.options ? PAUSE_OPTIONS : PAUSE_NONE;
        g_config.internal_res.level = c.cheat ? ConfigSetLevel::cheats : ConfigSetLevel::direct;
        platform.window.setWindowSize(123, 45);
        XRender::TargetW = 1;
        g_VanillaCam = true;

        g_config.vsync = !g_config.vsync;

        int w = 0, h = 0;
        platform.window.getWindowSize(&w, &h);
        EXPECT_EQ(w != 123 || h != 45, c.resized) << w << "x" << h;
        EXPECT_EQ(XRender::TargetW, 640) << "the internal size is computed in every case";
        EXPECT_FALSE(g_VanillaCam);
    }
}

// "Dynamic" chosen after a fixed screen size gives the window the size a start
// with "Dynamic" opens it at (the render size before the platform, scaled);
// the other video options leave a window the player sized alone.
TEST_F(SettingsHooks, DynamicAfterAFixedSizeGivesTheWindowItsStartSize)
{
    struct Case
    {
        const char* scale;
        int32_t mode;
        int fixedW, fixedH;
        int startW, startH;
    };
    const Case cases[] = {
        {"nearest", -2, 480, 320, 1280, 720},
        {"0_5x", 0, 240, 160, 640, 360},
        {"2x", 2, 960, 640, 2560, 1440},
    };
    auto windowIs = [this](int w, int h)
    {
        int ww = 0, wh = 0;
        platform.window.getWindowSize(&ww, &wh);
        EXPECT_EQ(ww, w);
        EXPECT_EQ(wh, h);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // the start: the settings are in before the platform, whose window
        // opens at the render size they give
        AbstractRender_t* render = g_render;
        g_render = nullptr;
        GameIsActive = false;
        g_config_game_user.scale_mode = c.mode;
        g_config_game_user.internal_res = ConfigPair_t{0, 0};
        UpdateConfig();
        UpdateInternalRes();
        EXPECT_EQ(XRender::TargetW, 1280);
        EXPECT_EQ(XRender::TargetH, 720);
        g_render = render;
        platform.window.setWindowSize(c.startW, c.startH);

        // the options screen of the main menu: 480x320, then Dynamic
        GameIsActive = true;
        GameMenu = true;
        g_config_game_user.internal_res = ConfigPair_t{480, 320};
        UpdateConfig();
        windowIs(c.fixedW, c.fixedH);
        g_config_game_user.internal_res = ConfigPair_t{0, 0};
        UpdateConfig();
        windowIs(c.startW, c.startH);

        platform.window.setWindowSize(1000, 600);
        g_config_game_user.vsync = !g_config.vsync;
        UpdateConfig();
        windowIs(1000, 600);
    }
}

TEST_F(SettingsHooks, EachHookWithTheProgramRunningAndNot)
{
    for (bool running : {true, false})
    {
        SCOPED_TRACE(running ? "running" : "not running yet");
        GameIsActive = running;
        services.calls.clear();
        platform.window.fullScreen = false;
        const int pumps = platform.events.pumps;

        g_config.fullscreen = true;
        EXPECT_EQ(platform.window.fullScreen, running);
        EXPECT_EQ(platform.events.pumps, pumps + (running ? 1 : 0)) << "one event pump after the switch";
        g_config.fullscreen = false;
        EXPECT_FALSE(platform.window.fullScreen);

        g_config.language = std::string("de");
        EXPECT_EQ(services.calls,
                  running ? std::vector<std::string>{"translations"} : std::vector<std::string>{});

        // the integrations restart, and the log level changes, also before the program runs
        services.calls.clear();
        g_config.discord_rpc = !g_config.discord_rpc;
        EXPECT_EQ(services.calls, (std::vector<std::string>{"quit integrations", "init integrations"}));

        const int level = running ? 2 : 3;
        g_config.log_level = level;
        EXPECT_EQ(g_pLogGlobalSetup.logLevel, level);

        // the renderer cannot be swapped while running: nothing changes
        g_config.render = g_config.render == 1 ? 0 : 1;
    }
}

// The default pack's German and back to English, as the options screen
// changes the language: the pack's own words (the fails counter's title, the
// star words of a warp's message) come back with the engine's texts.
TEST(RunTimeLanguage, EnglishAgainBringsBackThePacksOwnWords)
{
    CmdLineSetup_t setup;
    NullPlatform_t platform;
    ConfigResetAll();
    installSeams(setup);
    AppPathManager::setCurrentAssetPack("veltrane", std::string(VELTRANE_PACK_DIR) + "/");
    XLanguage::findLanguages();
    setTranslationFontCheck([] { return TranslationFonts::Outline; });
    initGameInfo();
    GameIsActive = true;

    struct Step
    {
        const char* language;
        const char* fails;
        const char* starPlural;
        const char* quit;
    };
    const Step steps[] = {{"en", "TRIES", "lanterns", "Quit"},
                          {"de", "VERSUCHE", "Laternen", "Beenden"},
                          {"en", "TRIES", "lanterns", "Quit"}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.language);
        g_config_game_user.language = std::string(step.language);
        UpdateConfig();
        EXPECT_EQ(g_gameStrings.pauseItemQuit, step.quit);
        EXPECT_EQ(g_gameInfo.wordFails, step.fails);
        EXPECT_EQ(g_warpTexts.starPlural, step.starPlural);
    }

    GameIsActive = false;
    XLanguage::resolveLanguage("en");
    QuenzaTranslate().reset();
    setTranslationFontCheck(nullptr);
    g_gameInfo = GameInfo();
    removeSeams();
    ConfigResetAll();
    AppPathManager::resetForTesting();
}
} // namespace
