// The shared fixture of the level-file tests: a private episode folder, the
// log captured at debug level, recording services and a fresh world.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "config/config_update.h"
#include "globals/globals.h"
#include "main/game_info/game_info.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/level_save_info/level_save_info.h"
#include "support/temp_dir.h"
#include "config/config_update.h"
#include "support/test_log.h"

namespace LevelTest
{

class RecordingServices : public LevelServices_t
{
public:
    std::vector<std::string> calls;
    std::vector<std::string> transitNames;
    int progressCalls = 0;

    void loadCustomGFX() override { calls.push_back("loadCustomGFX"); }
    void unloadCustomGFX() override { calls.push_back("unloadCustomGFX"); }
    void loadLevelTranslation(const std::string& f) override { calls.push_back("translation " + f); }
    void editorLevelLoaded() override { calls.push_back("editorLevelLoaded"); }
    void indicateProgress(uint32_t, double, const std::string&) override { progressCalls++; }
    int loadTransitEffect(const std::string& name) override
    {
        transitNames.push_back(name);
        return 42;
    }
};

class LevelFixture : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    RecordingServices services;
    std::string logFile;

    void SetUp() override
    {
        logFile = TestSupport::openTestLog(dir);
        // the settings' first rebuild happens here, not in a level load, so its
        // "log-level" hook keeps the debug level chosen above
        ConfigResetAll();

        setLevelServices(&services);
        initAll();
        clearLevelSaveEntries();
        Star.clear();
        numStars = 0;
        GameMenu = false;
        LevelEditor = false;
        MagicHand = false;
        StartLevel.clear();
        SubHubLevels.clear();
        NoMap = false;
        g_gameInfo.featureLevelSupported = c_engineFeatureLevel;
        MessageText.clear();
    }

    void TearDown() override
    {
        CloseLog();
        setLevelServices(nullptr);
        clearLevelSaveEntries();
        Star.clear();
        numStars = 0;
        LevelEditor = false;
    }

    // The log so far (the log stays open).
    std::string log() const { return TestSupport::TempDir::read(logFile); }
    bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }

    // Writes an extended-format level into the episode folder and gives its path.
    std::string writeLevel(const std::string& name, const std::string& text) const
    {
        return dir.write("ep/" + name, text);
    }

    bool openText(const std::string& text, const std::string& name = "test.lvlx")
    {
        return OpenLevel(writeLevel(name, text));
    }
};

} // namespace LevelTest
