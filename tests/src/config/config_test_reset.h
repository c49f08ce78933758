/*
 * Puts every settings set back to a fresh program's state.
 */
#pragma once

#include "config/config.h"
#include "config/config_update.h"

inline void configTestReset()
{
    for (Config_t* set : {&g_config, &g_config_game_user, &g_config_episode_creator, &g_config_file_creator})
    {
        for (auto* opt : set->options)
            opt->level = ConfigSetLevel::unset;
    }
    g_configWriteLevel = ConfigSetLevel::direct;
    g_configFrontEnd = ConfigFrontEnd_t();
    g_audioDefaults = ConfigAudioDefaults_t();
    ConfigResetBackups();
    // restores the hooks that tests replace
    g_options.reset_options();
    UpdateConfig();
}
