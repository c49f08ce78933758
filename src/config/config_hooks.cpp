/*
 * The on-change hooks of the option table. Each brings the running program in
 * line with a new effective value through its target; the log level is the
 * settings' own and changes at once, also before the program runs.
 */
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/config_update.h"

#include "Logger/logger.h"
#include "Logger/logger_sets.h"

ConfigHookTargets_t g_configHookTargets;

namespace
{
void runAudioHook(void (*hook)())
{
    if (hook)
        hook();
}
} // namespace

void config_audio_set()
{
    runAudioHook(g_configHookTargets.audio_device_changed);
}

void config_audiofx_set()
{
    runAudioHook(g_configHookTargets.audio_fx_changed);
}

void config_block_order_set()
{
    if (g_configHookTargets.classic_block_order)
        g_configHookTargets.classic_block_order(g_config.emulate_classic_block_order);
}

void config_compat_changed()
{
    // a changed playstyle or speed-run mode takes effect through the layers;
    // inside a rebuild the rebuild itself carries it
    if (!g_configInTransaction)
        UpdateConfig();
}

void config_fullscreen_set()
{
    if (g_configHookTargets.fullscreen_changed)
        g_configHookTargets.fullscreen_changed(g_config.fullscreen);
}

void config_fullscreen_type_set()
{
    if (g_configHookTargets.fullscreen_type_changed)
        g_configHookTargets.fullscreen_type_changed(g_config.fullscreen_type);
}

void config_integrations_set()
{
    if (g_configHookTargets.integrations_changed)
        g_configHookTargets.integrations_changed();
}

void config_language_set()
{
    if (g_configHookTargets.language_changed)
        g_configHookTargets.language_changed();
}

void config_log_level_set()
{
    const int level = g_config.log_level;
    g_pLogGlobalSetup.logLevel = level;
    UpdateLogLevel(static_cast<Qel_LogLevel::Level>(level));
    pLogInfo("Updated log level to %d", level);
}

void config_mountdrums_set()
{
    runAudioHook(g_configHookTargets.mount_drums_changed);
}

void config_music_volume_set()
{
    runAudioHook(g_configHookTargets.music_volume_changed);
}

void config_rendermode_set()
{
    if (g_configHookTargets.render_mode_changed)
        g_configHookTargets.render_mode_changed();
}

void config_res_set()
{
    if (g_configHookTargets.render_size)
        g_configHookTargets.render_size(g_config.internal_res.level == ConfigSetLevel::cheats);
}

void config_screenmode_set()
{
    if (g_configHookTargets.screen_modes)
        g_configHookTargets.screen_modes(g_config.two_screen_mode, g_config.four_screen_mode);
}

void config_video_mode_set()
{
    if (g_configHookTargets.video_mode_changed)
    {
        const ConfigPair_t res = g_config.fullscreen_res;
        g_configHookTargets.video_mode_changed(res.first, res.second, g_config.fullscreen_depth);
    }
}
