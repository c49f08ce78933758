/*
 * Settings layers and the rebuild.
 */
#include <memory>
#include <set>

#include "config/config.h"
#include "config/config_update.h"

#include "Logger/logger.h"
#include "Logger/logger_sets.h"

ConfigAudioDefaults_t g_audioDefaults;

static bool s_extraRequest = false;
static int32_t s_backup_bugfixes = 0;
static int32_t s_backup_creator_compat = 0;

static bool isMainMenu()
{
    return g_configFrontEnd.isMainMenu && g_configFrontEnd.isMainMenu();
}

int32_t ConfigBackupPlaystyle()
{
    return s_backup_bugfixes;
}

int32_t ConfigBackupCreatorCompat()
{
    return s_backup_creator_compat;
}

void ConfigResetBackups()
{
    s_backup_bugfixes = 0;
    s_backup_creator_compat = 0;
}

void ConfigResetAll()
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
    g_options.reset_options();
    // the log level a test chose survives the rebuild's "log-level" hook
    const int logLevel = g_pLogGlobalSetup.logLevel;
    UpdateConfig();
    g_pLogGlobalSetup.logLevel = logLevel;
    UpdateLogLevel(static_cast<Qel_LogLevel::Level>(logLevel));
}

template <> void _Config_t<true>::Clear()
{
    const bool inMenu = isMainMenu();

    if (this == &g_config)
    {
        if (playstyle.level == ConfigSetLevel::episode_save)
            s_backup_bugfixes = playstyle.value;

        // the main menu plays no episode: its creators' wishes do not apply
        if (inMenu)
            s_backup_creator_compat = 0;
        else if (creator_compat.level == ConfigSetLevel::episode_save)
            s_backup_creator_compat = creator_compat.value;
    }

    for (auto* opt : options)
    {
        if (opt == &speedrun_mode)
            continue;

        switch (opt->level)
        {
        case ConfigSetLevel::cmdline:
        case ConfigSetLevel::direct:
            break;
        case ConfigSetLevel::episode_save:
        case ConfigSetLevel::cheats:
            if (inMenu)
                opt->level = ConfigSetLevel::unset;
            break;
        default:
            opt->level = ConfigSetLevel::unset;
            break;
        }
    }

    // kept: every set, not only g_config, takes the two episode options at the
    // save layer here, so the user file also carries them; nothing reads them
    // back from there, since no user-file copy reaches these options
    playstyle.set_direct(s_backup_bugfixes, ConfigSetLevel::episode_save);
    creator_compat.set_direct(s_backup_creator_compat, ConfigSetLevel::episode_save);
}

static _Config_t<true>& configBackup()
{
    static std::unique_ptr<_Config_t<true>> s_backup;
    if (!s_backup)
        s_backup = std::make_unique<_Config_t<true>>(&g_options, CONFIG_SCOPE_SECTION);
    return *s_backup;
}

static void rebuildOnce(_Config_t<true>& backup)
{
    // the effective values before the rebuild
    backup.Clear();
    backup.UpdateFrom(g_config, ConfigSetLevel::own);

    g_config.Clear();
    g_config.SetFromDefaults(ConfigSetLevel::defaults);

    {
        ConfigChangeSentinel sentinel(ConfigSetLevel::defaults);
        g_config.audio_channels = g_audioDefaults.channels;
        g_config.audio_sample_rate = g_audioDefaults.sample_rate;
        g_config.audio_buffer_size = g_audioDefaults.buffer_size;
        g_config.audio_format = g_audioDefaults.format;
    }

    g_config.UpdateFrom(g_config_game_user, ConfigSetLevel::user_file);
    g_config.DisableBugfixes(ConfigSetLevel::playstyle_reset);

    if (g_config.creator_compat == Config_t::CREATORCOMPAT_ENABLE)
        g_config.UpdateFrom(g_config_episode_creator, ConfigSetLevel::episode_creator);

    if (g_config.creator_compat != Config_t::CREATORCOMPAT_DISABLE)
        g_config.UpdateFrom(g_config_file_creator, ConfigSetLevel::file_creator);

    const int32_t speedrun = g_config.speedrun_mode;
    if (speedrun != Config_t::SPEEDRUN_OFF)
    {
        ConfigChangeSentinel sentinel(ConfigSetLevel::speedrun_mode);
        g_config.background_work = true;
        g_config.show_fps = true;
        g_config.frame_skip = false;
        // kept: any other non-zero mode forces the compatibility mode numbered one below it
        if (speedrun == Config_t::SPEEDRUN_MODERN)
            g_config.compatibility_mode = int32_t(Config_t::COMPATMODE_MODERN);
        else if (speedrun == Config_t::SPEEDRUN_CLASSIC)
            g_config.compatibility_mode = int32_t(Config_t::COMPATMODE_CLASSIC);
        else if (speedrun == Config_t::SPEEDRUN_VANILLA)
            g_config.compatibility_mode = int32_t(Config_t::COMPATMODE_VANILLA);
        else
            g_config.compatibility_mode = speedrun - 1;
        g_config.enable_playtime_tracking = true;
    }

    const int32_t compat = g_config.compatibility_mode;
    if (compat != Config_t::COMPATMODE_OFF)
    {
        ConfigChangeSentinel sentinel(ConfigSetLevel::compat_mode);
        CompatMode mode = CompatMode::none;

        // the playstyle set here is what the next rebuild's Clear sees
        if (compat == Config_t::COMPATMODE_VANILLA)
        {
            g_config.playstyle = int32_t(Config_t::PLAYSTYLE_VANILLA);
            mode = CompatMode::vanilla;
        }
        else if (compat == Config_t::COMPATMODE_CLASSIC)
        {
            g_config.playstyle = int32_t(Config_t::PLAYSTYLE_CLASSIC);
            mode = CompatMode::classic;
        }
        else if (compat == Config_t::COMPATMODE_MODERN)
        {
            g_config.playstyle = int32_t(Config_t::PLAYSTYLE_MODERN);
            mode = CompatMode::modern;
        }

        g_config.UpdateFromCompat(mode, ConfigSetLevel::compat_mode);
    }

    // Hooks, in table order, for the options whose value really changed. The
    // pending list is taken out first so that a hook changing settings cannot
    // disturb the walk; what it records is dropped with the rest below.
    auto pending = std::move(g_configModified);
    g_configModified.clear();
    for (auto* opt : pending)
    {
        const size_t i = size_t(opt->index);
        if (i >= backup.options.size())
            continue;
        if (!(*opt == *backup.options[i]) && opt->schema && opt->schema->on_change)
            opt->schema->on_change();
    }
    g_configModified.clear();
}

void UpdateConfig()
{
    _Config_t<true>& backup = configBackup();

    if (g_configInTransaction)
    {
        s_extraRequest = true;
        return;
    }

    do
    {
        s_extraRequest = false;
        g_configInTransaction = true;
        rebuildOnce(backup);
        g_configInTransaction = false;
    } while (s_extraRequest);
}
