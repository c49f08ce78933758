/*
 * The on-change hooks named by the option table. They bring the running
 * program in line with a new effective value through the targets below.
 */
#pragma once
#ifndef CONFIG_HOOKS_H
#define CONFIG_HOOKS_H

// What the hooks pass on to subsystems above the settings, which cannot be
// called from here; the program fills these in at start-up and each is
// called with the effective value whenever it changes. Unset: nobody listens.
struct ConfigHookTargets_t
{
    void (*classic_block_order)(bool on) = nullptr;
    // a setting of the render size changed ("internal-res", "scale-mode", ...);
    // `setByCheat`: "internal-res" holds the cheats layer
    void (*render_size)(bool setByCheat) = nullptr;
    // "two-screen-mode" or "four-screen-mode" changed
    void (*screen_modes)(int twoScreenMode, int fourScreenMode) = nullptr;
    // the audio settings
    void (*audio_device_changed)() = nullptr; // "audio-enable" and the device options
    void (*audio_fx_changed)() = nullptr;     // "sfx-audio-fx"
    void (*music_volume_changed)() = nullptr;
    void (*mount_drums_changed)() = nullptr; // "sfx-pet-beat"
    // the window: "fullscreen-type", and the exclusive mode ("fullscreen-res", "fullscreen-depth")
    void (*fullscreen_type_changed)(int type) = nullptr;
    void (*video_mode_changed)(int w, int h, int depth) = nullptr;
    void (*fullscreen_changed)(bool on) = nullptr;
    // "render": the renderer is to be restarted
    void (*render_mode_changed)() = nullptr;
    // "language": the translations are to be reloaded
    void (*language_changed)() = nullptr;
    // "discord-rpc": the integrations stop and start again
    void (*integrations_changed)() = nullptr;
};

extern ConfigHookTargets_t g_configHookTargets;

void config_audio_set();
void config_block_order_set();
void config_audiofx_set();
void config_compat_changed();
void config_fullscreen_set();
void config_fullscreen_type_set();
void config_integrations_set();
void config_language_set();
void config_log_level_set();
void config_mountdrums_set();
void config_music_volume_set();
void config_rendermode_set();
void config_res_set();
void config_screenmode_set();
void config_video_mode_set();

#endif // CONFIG_HOOKS_H
