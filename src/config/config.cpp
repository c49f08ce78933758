/*
 * The option table and the value sets.
 */
#include <new>
#include <string>

#include "config/config.h"
#include "config/config_hooks.h"
#include "IniProcessing/ini_processing.h"

// Static initialisation runs in the order of definition within this file:
// the schema exists before any value set takes its schema options by index.
ConfigSetLevel g_configWriteLevel = ConfigSetLevel::direct;
// One flag for the whole program, not one per value set. Its constant initialiser takes effect
// before any constructor in this file runs.
bool g_configInTransaction = false;
// Holds pointers to options, not copies, so an option has to outlive its entry here. Ordering by
// index and not by address makes a walk over the set follow the same order on each run.
std::set<BaseConfigOption_t<true>*, ConfigOptionIndexLess> g_configModified;

// The schema: its entries give scope, key, default, value names and a hook or nullptr, all written
// out in the constructor's initialiser list below. The value sets point to it, and being defined
// before them it is also destroyed after them. C++ builds members in the order the class declares
// them, whatever the order of the list, so moving an option takes a change to the class as well.
// One value may have several names in the table: for audio_format, 0x8120 is both float32 and
// pcm_f32.
_Config_t<false> g_options;
// The mask counts when this set is the source of UpdateFrom: language and fullscreen are declared
// with this same scope and are handed on, while an option whose scope shares no bit with it is
// passed by. It does not keep other options from being stored here, as the other set-wide
// functions below do not look at it.
_Config_t<true> g_config_game_user(&g_options, CONFIG_SCOPE_USER);
// As a source it hands on world_map_lvlname_marquee and stop_timer_by, which are declared with
// exactly this scope, along with options whose scope shares a bit with it. The mask parameter is a
// uint8_t, so a new scope constant has to fit in eight bits or its upper part would be cut off
// here.
_Config_t<true> g_config_episode_creator(&g_options, CONFIG_SCOPE_EPISODE_CREATOR);
// Many of the bugfix entries carry this scope, so fix_skull_raft goes from here to the target of
// UpdateFrom. An entry with another scope, such as no_shell_grab_top with
// CONFIG_SCOPE_EPISODE_CREATOR, goes along only if the two scopes share a bit.
_Config_t<true> g_config_file_creator(&g_options, CONFIG_SCOPE_FILE_CREATOR);
// Its mask is the scope given to section_main and section_compatibility. That limits only what
// goes out when this set is the source. As the target of UpdateFrom it takes whatever the source's
// mask lets through, since the target's own mask is not consulted.
_Config_t<true> g_config(&g_options, CONFIG_SCOPE_SECTION);

// Gives g_configModified both its order and its idea of equality. Two options with the same index
// count as one element even if they are different objects, for example from two value sets, so
// inserting the second leaves the first in place. An index must not change while its option is in
// the set, or lookups would go astray.
bool ConfigOptionIndexLess::operator()(const BaseConfigOption_t<true>* a,
                                       const BaseConfigOption_t<true>* b) const
{
    // Both pointers are read without a test, so null must not be inserted. std::set needs a strict
    // less-than: with <= an option would count as less than itself and the set could no longer
    // recognise duplicates.
    return a->index < b->index;
}

// clang-format off
template<>
_Config_t<false>::_Config_t() :
    section_main{this, CONFIG_SCOPE_SECTION, "main", "Main"},
    language{this, CONFIG_SCOPE_USER, "language", "auto", "Language", "", config_language_set},
    discord_rpc{this, CONFIG_SCOPE_USER, "discord-rpc", false, {}, "Rich presence", "Show what you play as your status in a chat service", config_integrations_set},
    rich_presence_app_id{this, CONFIG_SCOPE_USER, "rich-presence-app-id", std::string(), {}, "Rich presence application", "The identifier the chat service knows this program by", config_integrations_set},
    background_work{this, CONFIG_SCOPE_USER, "background-work", false, {}, "Run in background", "Play with joystick while game is unfocused", nullptr},
    sub_timing{this, "timing", "Frame Timing"},
    frame_skip{this, CONFIG_SCOPE_USER, "frame-skip", false, {}, "Frameskip", "", nullptr},
    unlimited_framerate{this, CONFIG_SCOPE_USER, "unlimited-framerate", false, {}, "Unlimited framerate", "", nullptr},
    vsync{this, CONFIG_SCOPE_USER, "vsync", false, {}, "V-Sync", "", config_res_set},
    sub_multiplayer{this, "multiplayer", "Multiplayer"},
    two_screen_mode{this, CONFIG_SCOPE_USER, "two-screen-mode", 0, CompatClassic<int32_t>(0), {{0, "ruvo", "Ruvo"}, {2, "shared", "Shared"}, {1, "split", "Left/Right"}, {3, "topbottom", "Top/Bottom"}}, "2P screen mode", "", config_screenmode_set},
    four_screen_mode{this, CONFIG_SCOPE_USER, "four-screen-mode", 2, CompatClassic<int32_t>(2), {{2, "shared", "Shared"}, {1, "split", "Split"}}, "4P screen mode", "", config_screenmode_set},
    section_video{this, CONFIG_SCOPE_USER, "video", "Video"},
    sub_video_system{this, "video-system", "System"},
    fullscreen{this, CONFIG_SCOPE_USER, "fullscreen", false, {}, "Fullscreen", "", config_fullscreen_set},
    internal_res{this, CONFIG_SCOPE_USER, "internal-res", ConfigPair_t{0, 0}, {}, {{{480, 320}, "gba", "480x320 (GBA)"}, {{512, 384}, "nds", "512x384 (NDS)"}, {{512, 448}, "snes", "512x448 (SNES)"}, {{640, 480}, "vga", "640x480 (VGA)"}, {{768, 432}, "hello", "768x432 (HELLO)"}, {{800, 480}, "3ds", "800x480 (3DS)"}, {{800, 600}, "ruvo", "800x600 (Ruvo)"}, {{0, 600}, "ruvo-wide", "Ruvo (wide)"}, {{1280, 720}, "hd", "1280x720 (HD)"}, {{0, 0}, "dynamic", "Dynamic"}}, "Screen size", "Resolution of gameplay field", config_res_set},
    scale_mode{this, CONFIG_SCOPE_USER, "scale-mode", -2, {}, {{-3, "integer", "Integer"}, {-2, "nearest", "Nearest"}, {-1, "linear", "Smooth"}, {0, "0_5x", "0.5x"}, {1, "1x", "1x"}, {2, "2x", "2x"}, {3, "3x", "3x"}}, "Scale mode", "", config_res_set},
    user_shaders{this, CONFIG_SCOPE_USER, "user-shaders", false, {}, "Episode shaders", "Let episodes and levels bring their own shader effects (OpenGL)", nullptr},
    sub_info_meta{this, "info-meta", "Onscreen meta info"},
    display_controllers{this, CONFIG_SCOPE_USER, "display-controllers", false, {}, "Controls activity", "", nullptr},
    show_fps{this, CONFIG_SCOPE_USER, "show-fps", false, {}, "Framerate", "", nullptr},
    battery_status{this, CONFIG_SCOPE_USER, "battery-status", 0, {}, {{0, "off", "Off"}, {1, "low", "Low", "Show when the battery is low"}, {2, "fullscreen", "Fullscreen", "Show when the game is fullscreen"}, {3, "on", "Always"}}, "Device battery status", "", nullptr},
    sub_info_game{this, "info-game", "Onscreen game info"},
    show_fails_counter{this, CONFIG_SCOPE_USER, "show-fails-counter", false, {}, "Fails counter", "Show fails on the episode and current level", nullptr},
    show_medals_counter{this, CONFIG_SCOPE_USER, "show-medals-counter", true, {}, "Medals counter", "Show medals in HUD and at level entrance", nullptr},
    world_map_stars_show{this, CONFIG_SCOPE_USER, "world-map-stars-show", true, {}, "World map stars", "Show collected stars above levels", nullptr},
    sub_info_run{this, "info-run", "Onscreen run info"},
    show_episode_title{this, CONFIG_SCOPE_USER, "show-episode-title", 0, {}, {{0, "off", "Off"}, {1, "top", "Top", "Show above HUD at high resolution"}, {2, "bottom", "Bottom", "Show above speedrun timer"}, {2, "transparent", ""}, {2, "on", ""}}, "Episode name", "", nullptr},
    show_playtime_counter{this, CONFIG_SCOPE_USER, "show-playtime-counter", 0, {}, {{0, "off", "Off", "Show only during speedruns"}, {1, "transparent", "Transparent"}, {1, "subtle", ""}, {2, "opaque", "Opaque"}, {3, "animated", "Animated", "Adds a rainbow effect on level end"}}, "Playtime counter", "Show time spent on the episode and current attempt", nullptr},
    sub_effects{this, "effects", "Screen Effects"},
    show_screen_shake{this, CONFIG_SCOPE_USER, "show-screen-shake", true, {}, "Screen shake", "", nullptr},
    enable_inter_level_fade_effect{this, CONFIG_SCOPE_USER, "enable-inter-level-fade-effect", true, {}, "Fade transitions", "", nullptr},
    section_audio{this, CONFIG_SCOPE_USER, "audio", "Audio"},
    audio_music_volume{this, CONFIG_SCOPE_USER, "audio-music-volume", 100, 0, 100, 5, "Music volume", "", config_music_volume_set},
    audio_sfx_volume{this, CONFIG_SCOPE_USER, "audio-sfx-volume", 100, 0, 100, 5, "SFX volume", "", nullptr},
    sub_audio_prefs{this, "audio-prefs", "Preferences"},
    sfx_modern{this, CONFIG_SCOPE_USER, "sfx-modern", true, {}, "Modern SFX", "Use sounds added in Veltrane", nullptr},
    sfx_pet_beat{this, CONFIG_SCOPE_USER, "sfx-pet-beat", true, {}, "Pet grooves", "Play special groove when riding a pet", config_mountdrums_set},
    sfx_audio_fx{this, CONFIG_SCOPE_USER, "sfx-audio-fx", true, {}, "Echo effects", "", config_audiofx_set},
    sfx_spatial_audio{this, CONFIG_SCOPE_USER, "sfx-spatial-audio", true, {}, "Spatial audio", "Reduce volume of offscreen sounds", nullptr},
    section_controls{this, CONFIG_SCOPE_USER, "controls", "Controls"},
    section_advanced{this, CONFIG_SCOPE_USER, "advanced", "Advanced", "Technical options for internal operations"},
    choose_assets_on_launch{this, CONFIG_SCOPE_USER, "choose-assets-on-launch", true, {}, "Choose assets on launch", "", nullptr},
    record_gameplay_data{this, CONFIG_SCOPE_USER, "record-gameplay-data", false, {}, "Record gameplay", "", nullptr},
    log_level{this, CONFIG_SCOPE_USER, "log-level", 4, {}, {{0, "none", "None"}, {1, "fatal", "Fatal"}, {2, "critical", "Critical"}, {3, "warning", "Warning"}, {4, "info", "Info"}, {5, "debug", "Debug"}, {0, "0", ""}, {1, "1", ""}, {2, "2", ""}, {3, "3", ""}, {4, "4", ""}, {5, "5", ""}}, "Log level", "", config_log_level_set},
    sub_advanced_video{this, "advanced-video", "Video"},
    render{this, CONFIG_SCOPE_USER, "render", RENDER_AUTO, {{RENDER_SOFTWARE, "sw", "Software"}, {RENDER_AUTO, "hw", "Auto"}, {RENDER_SDL, "sdl", "SDL2", "Basic cross-platform render API"}, {RENDER_OPENGL, "opengl", "OpenGL 3+", "Desktop API with support for all new visual effects and full accuracy to Ruvo64"}, {RENDER_OPENGL11, "opengl11", "OpenGL 1.1", "Legacy desktop API with full accuracy to Ruvo64"}, {RENDER_SOFTWARE, "0", ""}, {RENDER_SDL, "1", ""}}, "Render mode", "", config_rendermode_set},
    scale_down_textures{this, CONFIG_SCOPE_USER, "scale-down-textures", 1, {}, {{0, "none", "None", "Least loading stutter"}, {1, "safe", "Safe", "Checks if images are in 2x format"}, {2, "all", "All", "Less loading stutter than 'Safe'"}}, "Scale down images", "Store images as 1x to save memory", nullptr},
    internal_res_4p{this, CONFIG_SCOPE_USER, "internal-res-4p", ConfigPair_t{0, 0}, {}, {{{0, 0}, "default", "Default"}, {{1920, 1080}, "fhd", "1920x1080 (FHD)"}, {{1600, 1200}, "qruvo", "1600x1200 (QRuvo)"}, {{2560, 1440}, "qhd", "2560x1440 (QHD)"}}, "4P split screen size", "", config_res_set},
    fullscreen_type{this, CONFIG_SCOPE_USER, "fullscreen-type", 0, {{0, "auto", "Auto"}, {1, "desktop", "Desktop", "Keep the current screen resolution"}, {2, "exclusive", "Exclusive", "Set physical screen resolution"}}, "Fullscreen type", "", config_fullscreen_type_set},
    fullscreen_res{this, CONFIG_SCOPE_USER, "fullscreen-res", ConfigPair_t{800, 600}, "Exclusive res", "", config_video_mode_set},
    fullscreen_depth{this, CONFIG_SCOPE_USER, "fullscreen-depth", 0, {{0, "auto", "Auto"}, {16, "16", "16-bit"}, {32, "32", "32-bit"}}, "Exclusive bit depth", "", config_video_mode_set},
    sub_advanced_audio{this, "advanced-audio", "Audio"},
    audio_enable{this, CONFIG_SCOPE_USER, "audio-enable", true, {}, "Enable", "", config_audio_set},
    audio_channels{this, CONFIG_SCOPE_USER, "audio-channels", 2, {{1, "mono", "Mono"}, {2, "stereo", "Stereo"}}, "Channels", "", config_audio_set},
    audio_sample_rate{this, CONFIG_SCOPE_USER, "audio-sample-rate", 44100, {{11025, "11025", "11025 Hz"}, {16000, "16000", "16000 Hz"}, {22050, "22050", "22050 Hz"}, {32000, "32000", "32000 Hz"}, {44100, "44100", "44100 Hz"}, {48000, "48000", "48000 Hz"}}, "Sample rate", "", config_audio_set},
    audio_format{this, CONFIG_SCOPE_USER, "audio-format", 0x8120, {{0x8008, "s8", "s8", "", false}, {0x8008, "pcm_s8", "", "", false}, {0x0008, "u8", "u8", "", false}, {0x0008, "pcm_u8", "", "", false}, {0x8010, "s16", "s16", "", false}, {0x8010, "pcm_s16", "", "", false}, {0x9010, "s16be", "s16be", "", false}, {0x9010, "pcm_s16be", "", "", false}, {0x0010, "u16", "u16", "", false}, {0x0010, "pcm_u16", "", "", false}, {0x1010, "u16be", "u16be", "", false}, {0x1010, "pcm_u16be", "", "", false}, {0x8020, "s32", "s32", "", false}, {0x8020, "pcm_s32", "", "", false}, {0x9020, "s32be", "s32be", "", false}, {0x9020, "pcm_s32be", "", "", false}, {0x8120, "float32", "float32", "", false}, {0x8120, "pcm_f32", "", "", false}, {0x9120, "float32be", "float32be", "", false}, {0x9120, "pcm_f32be", "", "", false}}, "Audio format", "Format for sound driver", config_audio_set},
    audio_buffer_size{this, CONFIG_SCOPE_USER, "audio-buffer-size", 512, {{512, "512", "512", "", false}, {768, "768", "768", "", false}, {1024, "1024", "1024", "", false}, {1536, "1536", "1536", "", false}, {2048, "2048", "2048", "", false}, {4096, "4096", "4096", "", false}}, "Buffer size", "Increase for fewer pops but more lag", config_audio_set},
    section_episode_options{this, CONFIG_SCOPE_EPISODE, "episode-options", "Episode Options"},
    playstyle{this, CONFIG_SCOPE_EPISODE, "playstyle", PLAYSTYLE_MODERN, {}, {{PLAYSTYLE_MODERN, "modern", "Modern", "All updates"}, {PLAYSTYLE_CLASSIC, "classic", "Classic", "Minimal updates"}, {PLAYSTYLE_VANILLA, "vanilla", "Vanilla", "No updates"}}, "Playstyle", "", config_compat_changed},
    creator_compat{this, CONFIG_SCOPE_EPISODE, "creator-compat", CREATORCOMPAT_ENABLE, CompatVanilla<int32_t>(CREATORCOMPAT_DISABLE), {{CREATORCOMPAT_ENABLE, "enable", "Enable"}, {CREATORCOMPAT_FILE_ONLY, "file-only", "File only"}, {CREATORCOMPAT_DISABLE, "disable", "Disable"}}, "Creator compat", "Logic tweaks by content creator", nullptr},
    hub_resume{this, CONFIG_SCOPE_EPISODE_AND_CREATOR, "hub-resume", true, CompatClassic(false), "Save warp in hub", "Resume play at the last warp you entered", nullptr},
    section_compatibility{this, CONFIG_SCOPE_SECTION, "compatibility", "Session Tweaks", "Options for compat or debugging"},
    sub_reset_all{this, "reset-all", "Reset All"},
    compatibility_mode{this, CONFIG_SCOPE_NONE, "compatibility-mode", COMPATMODE_OFF, {}, {{COMPATMODE_OFF, "off", "Off"}, {COMPATMODE_OFF, "native", ""}, {COMPATMODE_MODERN, "modern", "Modern"}, {COMPATMODE_CLASSIC, "classic", "Classic"}, {COMPATMODE_VANILLA, "ruvo13", "Vanilla"}}, "Compat mode", "Overrides settings (even custom ones in a world or level) to guarantee behavior compatible with an older fan game", nullptr},
    sub_features{this, "features", "Features"},
    allow_drop_add{this, CONFIG_SCOPE_NONE, "allow-drop-add", true, CompatVanilla(false), "Allow drop/add", "Allow players to be dropped/added from the pause menu item during gameplay", nullptr},
    multiplayer_pause_controls{this, CONFIG_SCOPE_NONE, "multiplayer-pause-controls", true, CompatVanilla(false), "Multiplayer pause controls", "Allows players other than P1 to pause the game and control the pause menu", nullptr},
    world_map_lvlname_marquee{this, CONFIG_SCOPE_EPISODE_CREATOR, "world-map-lvlname-marquee", false, {}, "Level name marquee", "In the world map, use a marquee effect for the level name instead of splitting it over two lines", nullptr},
    fix_vanilla_checkpoints{this, CONFIG_SCOPE_FILE_CREATOR, "fix-vanilla-checkpoints", true, CompatClassic(false), "Fix vanilla checkpoints", "Resume from the most recently touched checkpoint after death", nullptr},
    disable_background2_tiling{this, CONFIG_SCOPE_CREATOR, "disable-background2-tiling", false, CompatClassic(true), "Disable BG tiling", "Disable tiling of the level background texture if it causes visual disturbances", nullptr},
    modern_section_change{this, CONFIG_SCOPE_FILE_CREATOR, "modern-section-change", true, CompatVanilla(false), "Modern section change", "Animate sections resizing when they shrink or during 2-player mode", nullptr},
    extra_screen_shake{this, CONFIG_SCOPE_CREATOR, "extra-screen-shake", true, CompatVanilla(false), "Extra screen shake", "Shake screen for large enemy and player ground pounds", nullptr},
    enable_playtime_tracking{this, CONFIG_SCOPE_FILE_CREATOR, "enable-playtime-tracking", true, {}, "Playtime tracking", "Record the amount of time spent playing an episode", nullptr},
    enable_fails_tracking{this, CONFIG_SCOPE_FILE_CREATOR, "enable-fails-tracking", true, {}, "Fails tracking", "Record the number of fails on the current level and world", nullptr},
    world_map_fast_move{this, CONFIG_SCOPE_CREATOR, "world-map-fast-move", true, CompatClassic(false), "Automatic movement", "Moves automatically between forks on the path", nullptr},
    small_screen_cam{this, CONFIG_SCOPE_NONE, "small-screen-cam", true, CompatClassic(false), "Small screen camera", "Camera panning and control", nullptr},
    disable_spin_jump{this, CONFIG_SCOPE_CREATOR, "disable-spin-jump", false, CompatClassic(false), "Disable spin jump", "The alt jump key should trigger an ordinary jump instead of a spin jump", nullptr},
    no_shell_grab_top{this, CONFIG_SCOPE_EPISODE_CREATOR, "no-shell-grab-top", false, CompatClassic(false), "No shell grab from top", "", nullptr},
    sub_autocode{this, "autocode", "Autocode"},
    vesk_script_enable_engine{this, CONFIG_SCOPE_FILE_CREATOR, "vesk-script-enable-engine", true, CompatVanilla(false), "Enable engine", "", nullptr},
    vesk_script_allow_level_codes{this, CONFIG_SCOPE_FILE_CREATOR, "vesk-script-allow-level-codes", true, CompatVanilla(false), "Allow level codes", "", nullptr},
    sub_bugfixes{this, "bugfixes", "Bugfixes"},
    fix_restored_block_move{this, CONFIG_SCOPE_FILE_CREATOR, "fix-restored-block-move", true, CompatClassic(false), "Fix restored block move", "Don't move powerup blocks to the right when they are hit after restoring", nullptr},
    fix_player_slope_speed{this, CONFIG_SCOPE_FILE_CREATOR, "fix-player-slope-speed", true, CompatClassic(false), "Player slope speed", "", nullptr},
    fix_player_filter_bounce{this, CONFIG_SCOPE_FILE_CREATOR, "fix-player-filter-bounce", true, CompatVanilla(false), "Player filter bounce", "Fix a glitch where player could clip downwards", nullptr},
    fix_player_clip_wall_at_npc{this, CONFIG_SCOPE_FILE_CREATOR, "fix-player-clip-wall-at-npc", true, CompatVanilla(false), "Player clip wall at NPC", "", nullptr},
    fix_player_downward_clip{this, CONFIG_SCOPE_FILE_CREATOR, "fix-player-downward-clip", true, CompatVanilla(false), "Player downward clip", "", nullptr},
    fix_npc_downward_clip{this, CONFIG_SCOPE_FILE_CREATOR, "fix-npc-downward-clip", true, CompatVanilla(false), "NPC downward clip", "", nullptr},
    fix_npc247_collapse{this, CONFIG_SCOPE_FILE_CREATOR, "fix-npc247-collapse", true, CompatClassic(false), "NPC 247 collapse", "Prevents the stacked spiky plants from collapsing incorrectly", nullptr},
    fix_platform_acceleration{this, CONFIG_SCOPE_FILE_CREATOR, "fix-platform-acceleration", true, CompatVanilla(false), "Platform acceleration", "", nullptr},
    fix_npc55_kick_ice_blocks{this, CONFIG_SCOPE_FILE_CREATOR, "fix-npc55-kick-ice-blocks", false, CompatClassic(false), "NPC55 kick ice blocks", "NPC55 should kick ice blocks like NPC119", nullptr},
    fix_climb_invisible_fences{this, CONFIG_SCOPE_FILE_CREATOR, "fix-climb-invisible-fences", true, CompatClassic(false), "Don't climb hidden fences", "", nullptr},
    fix_climb_bgo_speed_adding{this, CONFIG_SCOPE_FILE_CREATOR, "fix-climb-bgo-speed-adding", true, CompatClassic(false), "Climb BGO speed adding", "", nullptr},
    enable_climb_bgo_layer_move{this, CONFIG_SCOPE_FILE_CREATOR, "enable-climb-bgo-layer-move", true, CompatClassic(false), "Move with climbable BGOs", "Player will move together with the climbable BGO on the moving layer as on vines", nullptr},
    fix_skull_raft{this, CONFIG_SCOPE_FILE_CREATOR, "fix-skull-raft", true, CompatClassic(false), "Skull raft", "", nullptr},
    fix_char3_escape_shell_surf{this, CONFIG_SCOPE_FILE_CREATOR, "fix-char3-escape-shell-surf", true, CompatVanilla(false), "Char 3 escape shell surf", "", nullptr},
    fix_plant_wobble{this, CONFIG_SCOPE_FILE_CREATOR, "fix-plant-wobble", true, CompatClassic(false), "Fix plant wobble", "Plants should correctly resize instead of appearing to change size / position", nullptr},
    fix_powerup_lava_bug{this, CONFIG_SCOPE_FILE_CREATOR, "fix-powerup-lava-bug", true, CompatClassic(false), "Fix powerup lava bug", "Powerups should be destroyed when hitting lava instead of surviving depending on the current NPC array", nullptr},
    fix_char5_vehicle_climb{this, CONFIG_SCOPE_FILE_CREATOR, "fix-char5-vehicle-climb", true, CompatVanilla(false), "Fix char 5 car fairy", "", nullptr},
    fix_vehicle_char_switch{this, CONFIG_SCOPE_FILE_CREATOR, "fix-vehicle-char-switch", true, CompatVanilla(false), "Don't switch character by car", "", nullptr},
    fix_autoscroll_speed{this, CONFIG_SCOPE_FILE_CREATOR, "fix-autoscroll-speed", false, {}, "[Deprecated] autoscroll speed", "", nullptr},
    fix_submerged_splash_effect{this, CONFIG_SCOPE_FILE_CREATOR, "fix-submerged-splash-effect", true, CompatClassic(false), "Fix submerged splash effect", "Don't make a splash effect for items already underwater", nullptr},
    fix_squid_stomp_effect{this, CONFIG_SCOPE_FILE_CREATOR, "fix-squid-stomp-effect", true, CompatClassic(false), "Fix calamari stomp effect", "", nullptr},
    fix_special_coin_switch{this, CONFIG_SCOPE_FILE_CREATOR, "fix-special-coin-switch", true, CompatClassic(false), "Preserve special coins", "Don't turn special coins into blocks when pressing switch", nullptr},
    fix_bat_start_while_inactive{this, CONFIG_SCOPE_FILE_CREATOR, "fix-bat-start-while-inactive", true, CompatClassic(false), "Bat start", "Don't activate the bats until they are onscreen", nullptr},
    fix_npc_activation_event_loop_bug{this, CONFIG_SCOPE_FILE_CREATOR, "fix-npc-activation-event-loop-bug", true, CompatVanilla(false), "NPC activation loop", "Fixes softlock bug that results when NPCs activate each other in a loop", nullptr},
    fix_fairy_stuck_in_pipe{this, CONFIG_SCOPE_FILE_CREATOR, "fix-fairy-stuck-in-pipe", true, CompatVanilla(false), "Fairy stuck in pipe", "", nullptr},
    fix_flamethrower_gravity{this, CONFIG_SCOPE_FILE_CREATOR, "fix-flamethrower-gravity", true, CompatClassic(false), "Flamethrower gravity", "Should this have even been made?", nullptr},
    fix_npc_ceiling_speed{this, CONFIG_SCOPE_FILE_CREATOR, "fix-npc-ceiling-speed", true, CompatClassic(false), "Fix NPC ceiling speed", "Don't stick a thrown NPC to ceiling when a layer is moving", nullptr},
    emulate_classic_block_order{this, CONFIG_SCOPE_FILE_CREATOR, "emulate-classic-block-order", false, CompatVanilla(true), "Emulate classic block order", "Use the classic game's block sorting methods internally for frame-perfect compatibility", config_block_order_set},
    custom_powerup_collect_score{this, CONFIG_SCOPE_FILE_CREATOR, "custom-powerup-collect-score", true, CompatClassic(false), "Custom powerup collect score", "Collected powerups give score from npc-X.txt", nullptr},
    fix_player_crush_death{this, CONFIG_SCOPE_FILE_CREATOR, "fix-player-crush-death", true, CompatVanilla(false), "Fix player crush death", "Player should not be crushed by corners of slopes or by hitting a horizontally moving ceiling", nullptr},
    fix_pound_skip_warp{this, CONFIG_SCOPE_FILE_CREATOR, "fix-pound-skip-warp", true, CompatVanilla(false), "Fix pound skip warp", "Pound move should not skip instant / portal warps", nullptr},
    fix_held_item_cancel{this, CONFIG_SCOPE_FILE_CREATOR, "fix-held-item-cancel", true, CompatClassic(false), "Fix held item cancel", "Do not cancel held item hitting hostile NPC that intersects with an immune NPC", nullptr},
    fix_frame_perfect_despawn{this, CONFIG_SCOPE_FILE_CREATOR, "fix-frame-perfect-despawn", true, CompatClassic(false), "Fix frame perfect despawn", "If NPC comes onscreen later in the same frame it timed out, should still be able to spawn", nullptr},
    pound_by_alt_run{this, CONFIG_SCOPE_FILE_CREATOR, "pound-by-alt-run", true, CompatVanilla(false), "Pound by alt run", "Use Alt Run for Pound action when player is in a purple pet mount", nullptr},
    fix_visual_bugs{this, CONFIG_SCOPE_FILE_CREATOR, "fix-visual-bugs", true, CompatClassic(false), "Fix visual bugs", "Fix misc visual bugs from Ruvo 1.3", nullptr},
    fix_npc_emerge_size{this, CONFIG_SCOPE_FILE_CREATOR, "fix-npc-emerge-size", true, CompatClassic(false), "Fix NPC emerge size", "Fix size of NPC emerging from a block", nullptr},
    fix_switched_block_clipping{this, CONFIG_SCOPE_FILE_CREATOR, "fix-switched-block-clipping", true, CompatClassic(false), "Fix switched block clipping", "Don't let blocks become intangible to NPCs after coin switch", nullptr},
    fix_vehicle_altjump_bug{this, CONFIG_SCOPE_FILE_CREATOR, "fix-vehicle-altjump-bug", true, CompatVanilla(false), "Fix vehicle AltJump bug", "Don't become vulnerable after AltJump into car", nullptr},
    fix_vehicle_altjump_lock{this, CONFIG_SCOPE_FILE_CREATOR, "fix-vehicle-altjump-lock", true, CompatVanilla(false), "Fix vehicle AltJump lock", "Don't get stuck in car entered while holding AltJump", nullptr},
    fix_player_stuck_on_dirt{this, CONFIG_SCOPE_FILE_CREATOR, "fix-player-stuck-on-dirt", true, CompatVanilla(false), "Fix player stuck on dirt", "Don't get stuck when digging dirt", nullptr},
    fix_npc_camera_logic{this, CONFIG_SCOPE_FILE_CREATOR, "fix-npc-camera-logic", true, CompatVanilla(false), "Fix NPC camera logic", "NPCs should support more than two cameras", nullptr},
    fix_multiplayer_targeting{this, CONFIG_SCOPE_FILE_CREATOR, "fix-multiplayer-targeting", true, CompatClassic(false), "Fix NPC targeting", "Updated NPC targeting logic in multiplayer", nullptr},
    allow_multires{this, CONFIG_SCOPE_CREATOR, "allow-multires", true, CompatVanilla(false), "Allow multires", "Allows the gameplay field to be <800x600", config_res_set},
    dynamic_camera_logic{this, CONFIG_SCOPE_FILE_CREATOR, "dynamic-camera-logic", true, CompatClassic(false), "Dynamic camera logic", "Allow a non-800x600 camera for most logic, and only use the event logic camera in rare cases", config_res_set},
    fix_attlayer_reset{this, CONFIG_SCOPE_FILE_CREATOR, "fix-attlayer-reset", true, CompatClassic(false), "Fix AttLayer reset", "Resets an att. layer when its NPC dies", nullptr},
    fix_medal_kill{this, CONFIG_SCOPE_FILE_CREATOR, "fix-medal-kill", true, CompatClassic(false), "Fix medal kill", "Count a medal as collected when player kills it", nullptr},
    fix_event_swap_bug{this, CONFIG_SCOPE_FILE_CREATOR, "fix-event-swap-bug", true, CompatVanilla(false), "Fix event swap bug", "Don't overwrite pending events when multiple events triggered in a frame", nullptr},
    modern_lives_system{this, CONFIG_SCOPE_NONE, "modern-lives-system", true, CompatVanilla(false), "Modern lives system", "Allow negative lives instead of returning to the main menu", nullptr},
    fix_player_grab_clip{this, CONFIG_SCOPE_FILE_CREATOR, "fix-player-grab-clip", true, CompatVanilla(false), "Fix player grab clip", "Don't clip downwards on powerup while digging", nullptr},
    fix_char_pass_balls{this, CONFIG_SCOPE_FILE_CREATOR, "fix-char-pass-balls", true, CompatClassic(false), "Fix char-pass balls", "Fix char 2-4's iceballs and char 5's fire/iceballs on char-pass blocks", nullptr},
    fix_warp_exit_checkpoints{this, CONFIG_SCOPE_FILE_CREATOR, "fix-warp-exit-checkpoints", true, CompatClassic(false), "Fix warp exit checkpoints", "Fixes the problem when checkpoints weren't been reset when player correctly exits level via warps.", nullptr},
    fix_vehicle_item_loss{this, CONFIG_SCOPE_FILE_CREATOR, "fix-vehicle-item-loss", true, CompatVanilla(false), "Fix vehicle item loss", "Prevents risk of losing items when entering vehicle", nullptr},
    section_speedrun{this, CONFIG_SCOPE_EPISODE_CREATOR, "speedrun", "Speedrun"},
    speedrun_mode{this, CONFIG_SCOPE_EPISODE, "mode", SPEEDRUN_OFF, {}, {{SPEEDRUN_OFF, "0", "0"}, {SPEEDRUN_MODERN, "1", "1"}, {SPEEDRUN_CLASSIC, "2", "2"}, {SPEEDRUN_VANILLA, "3", "3"}}, "Speedrun mode", "", config_compat_changed},
    stop_timer_by{this, CONFIG_SCOPE_EPISODE_CREATOR, "stop-timer-by", 0, {}, {{0, "none", "Off"}, {1, "event", "Event (specify)"}, {2, "leave", "Leave level (specify)"}, {3, "enter", "Enter level (specify)"}}, "Stop speedrun timer on", "This triggers the speedrun timer to stop", nullptr},
    stop_timer_at{this, CONFIG_SCOPE_EPISODE_CREATOR, "stop-timer-at", std::string("Boss Dead"), {}, "Stop speedrun timer event/level", "If above is 'Event' or 'Level', this specifies which", nullptr},
    section_view_credits{this, CONFIG_SCOPE_SECTION, "view-credits", "View Credits"}
{
}
// clang-format on

template <>
_Config_t<true>::_Config_t(const _Config_t<false>* schema_, uint8_t scope_mask_)
    : schema(schema_), scope_mask(scope_mask_)
{
}

// Enters the schema's texts into tr: the shared "none" text first, then the entries in list order,
// each with the key of the section it falls under. That section is worked out from the list order
// alone, so an option moved below another section is passed a different section key.
template <> void _Config_t<false>::make_translation(TranslationKeyMap& tr)
{
    // This text belongs to no single option, so it is entered by hand. It goes in by address,
    // which lets a translation be written straight into g_optionTextNone.
    translationKeyInsert(tr, "menu.options.caseNone", &g_optionTextNone);
    // Stays null until the first section comes up, so an entry listed ahead of all sections would
    // be passed a null key.
    const char* section_key = nullptr;
    for (auto* opt : options)
    {
        // Updated before the call below, so a section is passed its own key. With the entries in
        // the table's order, section_video sets it to "video", fullscreen and its neighbours are
        // passed "video", and section_audio then changes it to "audio". Entries of any other kind
        // leave it as it is, so a heading within a section does not start a new one.
        if (opt->kind == ConfigOptionKind::section)
            section_key = opt->key;
        opt->make_translation(tr, section_key);
    }
}

// Brings the schema's texts, defaults and value names back to what the table says by building it
// anew, which undoes changes such as those made for a translation. Nothing may read the schema
// between the destructor call and the end of the constructor. The value sets are not reset: what
// they store is not touched here.
template <> void _Config_t<false>::reset_options()
{
    // rebuilt in the same storage, so the value sets' schema pointers stay valid
    this->~_Config_t();
    // Placement new runs the constructor on memory the object already has. Without the destructor
    // call before it, whatever the old members own would never be released.
    new (this) _Config_t();
    // Lives outside the schema object, so the rebuild does not reach it and it has to be put back
    // separately.
    g_optionTextNone = c_optionTextNoneDefault;
}

// Compares the whole key, case included. Sections stand in the same list as options, so "audio"
// finds section_audio. A key carries no section prefix: "mode" finds speedrun_mode, while
// "speedrun/mode" finds nothing.
template <> BaseConfigOption_t<false>* _Config_t<false>::find(const std::string& key) const
{
    // A plain walk from the front, so the first match wins. Keys therefore have to be unique
    // across the whole table and not just within their section, or the later entry could not be
    // reached by name.
    for (auto* opt : options)
    {
        // Compares the text and not addresses, because one side is a std::string. With a C string
        // on both sides the same expression would compare pointers.
        if (key == opt->key)
            return opt;
    }
    // An unknown key is not treated as an error here, so the caller has to test for null before
    // using the result.
    return nullptr;
}

// Returns this set's own option, so the same key gives different objects for g_config and
// g_config_game_user. Although the method is const, the pointer it returns is not, and a caller
// can change the option through it.
template <> BaseConfigOption_t<true>* _Config_t<true>::find(const std::string& key) const
{
    for (auto* opt : options)
    {
        // The key is read through the schema pointer, so both versions of find match the same
        // names. An option without a schema has no name to compare and is passed over; the pointer
        // test has to come first, as it keeps null from being dereferenced.
        if (opt->schema && key == opt->schema->key)
            return opt;
    }
    // Also the result when the schema knows the key but no option in this set refers to that
    // entry.
    return nullptr;
}

// Copies over the options that source is entitled to set. The source's mask decides, not the mask
// of the set being written: with g_config_game_user as the source, language is copied because its
// scope is CONFIG_SCOPE_USER. An option that is ruled out keeps its present value. The level is
// not examined here but passed on to each option that is updated.
template <> void _Config_t<true>::UpdateFrom(const _Config_t<true>& source, ConfigSetLevel level)
{
    // Options are paired by position and not by key, which relies on both sets listing them in the
    // same order. Stopping at the end of the shorter list keeps the index in range for both.
    for (size_t i = 0; i < source.options.size() && i < options.size(); i++)
    {
        // The target's schema pointer stands for both sides of the pair, and a null one means the
        // option is skipped. The test that follows looks for a shared bit, not for equality: a
        // scope of binary 0110 against a mask of 0010 leaves 0010 and is copied, while against
        // 1000 it leaves 0 and is skipped.
        const auto* s = options[i]->schema;
        if (s && (s->scope & source.scope_mask))
            options[i]->update_from(*source.options[i], level);
    }
}

// Calls all options of the set, including those outside its scope mask, unlike UpdateFrom, which
// filters by scope. The table holds the declared defaults, such as 100 for audio_music_volume;
// taking over the value at the given level is left to the option.
template <> void _Config_t<true>::SetFromDefaults(ConfigSetLevel level)
{
    // There is no test for a missing schema here, as there is in find and UpdateFrom, so
    // set_from_default has to cope with an option that has none.
    for (auto* opt : options)
        opt->set_from_default(level);
}

// Does not pick out the bugfix options itself: the call goes to language and fix_skull_raft alike,
// and the option decides whether it has anything to switch off. A new bugfix option therefore
// needs no entry in this function.
template <> void _Config_t<true>::DisableBugfixes(ConfigSetLevel level)
{
    // The level goes along unchanged, so whatever one call changes is changed with one and the
    // same level.
    for (auto* opt : options)
        opt->disable_bugfixes(level);
}

// The table pairs the default of many options with a compat value: fix_skull_raft has true with
// CompatClassic(false), fix_vehicle_item_loss has true with CompatVanilla(false), and
// enable_fails_tracking has {}. This function knows nothing of those pairs. It passes the mode to
// all options, and what the mode means for one of them is settled in its own update_from_compat.
template <> void _Config_t<true>::UpdateFromCompat(CompatMode mode, ConfigSetLevel level)
{
    // Nothing is put back beforehand, so what an earlier call with another mode has set stays
    // unless the option changes it itself. A caller that needs a fresh start has to reset the set
    // first.
    for (auto* opt : options)
        opt->update_from_compat(mode, level);
}

// Lets the options read their own values from one ini object that the caller has already prepared;
// no file is opened here. There is no return value, so the caller does not learn which options
// were present. The scope mask is not checked either: an option outside this set's scope is asked
// as well, and the mask takes effect when the set is later used as a source in UpdateFrom.
template <> void _Config_t<true>::UpdateFromIni(IniProcessing& ini, ConfigSetLevel level)
{
    // The same ini object goes through all the calls, and its current group carries over from one
    // to the next. List order therefore matters: an option may depend on a group begun by an entry
    // before it.
    for (auto* opt : options)
        opt->update_from_ini(ini, level);
    // Ends the group still open after the last option, so that ini is not handed back inside it.
    // This function begins no group itself, so a caller that had one open cannot count on it still
    // being open afterwards.
    ini.endGroup();
}

// The counterpart of UpdateFromIni, walking the options in the same order. The whole list is
// offered whatever the scope mask, and whether an option has something to write is left to its
// save_to_ini. This only passes values to ini; getting them to disk remains the caller's job.
template <> void _Config_t<true>::SaveToIni(IniProcessing& ini)
{
    // Keeping to list order here matches the order used for reading, so an option meets the same
    // current group both ways. Walking the list differently in one of the two could save a value
    // where the other does not look for it.
    for (auto* opt : options)
        opt->save_to_ini(ini);
    // Without this, whatever the caller writes to ini next could land in the group of the last
    // option.
    ini.endGroup();
}
