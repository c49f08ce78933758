#include "main/program/seams.h"

#include "config/config_hooks.h"
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "control/input_keyboard.h"
#include "core/events.h"
#include "core/frm_main.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/glsl_translator/glsl_translator.h"
#include "core/render.h"
#include "core/power.h"
#include "core/sdl/core_sdl.h"
#include "core/sdl/events_sdl.h"
#include "core/sdl/window_sdl.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "gameplay/host.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/hud/fail_counter_hud.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_logic/render_res.h"
#include "main/frame_timer/frame_stats.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_loop/level_player_flow.h"
#include "main/cheats/cheats.h"
#include "main/front_end/options_screen.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/pause_loop.h"
#include "main/game_loop/world_loop.h"
#include "main/world_file/world_paths.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/program/program_services.h"
#include "main/recording/record.h"
#include "main/recording/record_input.h"
#include "main/recording/record_settings.h"
#include "main/speed_run/speed_run.h"
#include "main/trees/trees.h"
#include "player/player_flow.h"
#include "player/player_join.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/saved_vars.h"
#include "script/vesk/script_services.h"
#include "script/vesk/vesk_hooks.h"
#include "sound/sound.h"

namespace
{
ProgramServices_t s_services;
ProgramModes_t s_modes;
ProgramHost_t s_host;
ProgramLevelFlow_t s_levelFlow;

// Subsystems above the settings follow the options that concern them.
void installSettingsTargets()
{
    ConfigHookTargets_t& t = g_configHookTargets;
    t.classic_block_order = [](bool on)
    {
        TreeSettings_t trees = treeSettings();
        trees.classic_block_order = on;
        treeSetSettings(trees);
    };
    // the window follows a new render size only where the player asked for it:
    // the main menu, the options screen, or the size cheat
    t.render_size = [](bool setByCheat)
    { onRenderSizeSettingChanged(GameIsActive && (GameMenu || GamePaused == PAUSE_OPTIONS || setByCheat)); };
    t.screen_modes = onScreenModeSettingChanged;
    t.fullscreen_type_changed = onFullScreenTypeSetting;
    t.video_mode_changed = onVideoModeSetting;
    t.audio_device_changed = onAudioDeviceSettingChanged;
    t.audio_fx_changed = onAudioEffectsSettingChanged;
    t.music_volume_changed = onMusicVolumeSettingChanged;
    t.mount_drums_changed = onMountDrumsSettingChanged;
    t.fullscreen_changed = [](bool on)
    {
        if (!GameIsActive)
            return;
        if (on)
            ChangeRes(0, 0, 0, 0);
        else
            SetOrigRes();
        if (g_events)
            g_events->doEvents();
    };
    t.render_mode_changed = []
    {
        if (GameIsActive && g_frmMain.restartRenderer())
            PlaySoundMenu(Sfx::Applied);
    };
    t.language_changed = []
    {
        if (!GameIsActive)
            return;
        gameMainServices().reloadTranslations();
        OptionsScreen::ResetStrings();
    };
    t.integrations_changed = []
    {
        gameMainServices().quitIntegrations();
        gameMainServices().initIntegrations();
    };
}

// The platform's text input (an input-method window, an on-screen keyboard)
// opens on the text-entry screen only when every keyboard is set to type
// there, not to pick the screen's keys as a gamepad does.
bool everyKeyboardTypesText()
{
    for (Controls::InputMethodType* type : Controls::g_InputMethodTypes)
    {
        const auto* keyboard = dynamic_cast<const Controls::InputMethodType_Keyboard*>(type);
        if (keyboard && !keyboard->directTextEntry())
            return false;
    }
    return true;
}

// The platform form starts the SDL platform; the battery gauge asks it; its
// event pump offers every event to the input devices first; the audio and
// the text input follow the window's focus, and the text input the keyboards'
// text-entry style.
void installPlatform()
{
    // the platform library's log and failed checks reach the program's log
    // and the crash handler
    setLogPlatformRoute(CoreSDL::logRoute());
    setAssertHandler(CoreSDL::reportAssertion);
    g_frmMain.setPlatform(&frmMainSdlPlatform());
    XPower::s_query = CoreSDL::powerQuery;
    XPower::s_ticks = CoreSDL::ticks;
    g_frmMainHooks.updateInternalRes = UpdateInternalRes;
    g_frmMainHooks.fontsQuit = FontManager::quit;
    g_frmMainHooks.unloadGfx = [] { GFX.unLoad(); };
    EventsSDL::s_processEvent = [](const SDL_Event& event) { return Controls::ProcessEvent(&event); };
    g_eventHooks.quit = programQuitRequest;
    g_eventHooks.resized = Controls::UpdateTouchScreenSize;
    g_renderOverlay = Controls::RenderTouchControls;
    g_eventHooks.gameActive = [] { return GameIsActive; };
    g_eventHooks.assetsLoading = [] { return LoadingInProcess; };
    // the audio follows the window's focus; typing survives a refocus on the
    // text-entry screen
    g_eventHooks.soundPause = SoundPauseEngine;
    g_eventHooks.textEntryOpen = [] { return GamePaused == PAUSE_TEXTENTRY; };
    WindowSDL::s_textEntryAllowed = everyKeyboardTypesText;
    g_renderMenuSound = [](int sound) { PlaySoundMenu(sound); };
    g_renderText.print = [](const char* text, int font, int x, int y, QzColor color)
    { SuperPrint(text, font, static_cast<float>(x), static_cast<float>(y), color); };
    g_renderText.printScreenCenter = [](const char* text, int font, int y, QzColor color)
    { SuperPrintScreenCenter(text, font, static_cast<float>(y), color); };
    // GLSL ES sources a desktop driver refuses are translated (none when built without the libraries)
    QuenzaShaderTranslator::useLibrary(desktopGlslTranslator());
}

// What the input devices' hotkeys and the frame's controls reach.
void installInput()
{
    Controls::Hooks_t& h = Controls::g_hooks;
    h.changeScreen = ChangeScreen;
    h.updateInternalRes = UpdateInternalRes;
    h.recordSync = Record::Sync;
    h.replayPlaying = Record::replaying;
    h.replayGivesDevices = RecordInput::replayGivesDevices;
    // the screenshot key asks for a shot of the next presented frame
    h.takeScreenshot = [] { TakeScreen = true; };
    h.toggleGifRecorder = AbstractRender_t::toggleGifRecorder;
    h.pauseGame = [](int code, int plr) { runPauseGame(code, plr); };
    h.speedRunSyncControlKeys = speedRun_syncControlKeys;
    h.swapCharAllowed = SwapCharAllowed;
    // the level-entrance screen reads the controls once a frame
    g_levelDrawHooks.updateControls = [] { Controls::Update(false); };
    h.nextStatsPage = [] { g_stats.next_page(); };
    h.toggleHUD = [] { ShowOnScreenHUD = !ShowOnScreenHUD; };
    h.playSoundMenu = [](int sound) { PlaySoundMenu(sound); };
}

// The layers the level drawing leaves to others: the speed-run timer and
// controller display, and the script layer (its queue and sprites, and in its
// HUD step the fail counter).
void installLevelDrawLayers()
{
    LevelDrawHooks_t& d = g_levelDrawHooks;
    d.speedRunRenderTimer = speedRun_renderTimer;
    d.speedRunRenderControls = speedRun_renderControls;
    d.veskRenderStart = veskRenderStart;
    d.veskRenderEnd = veskRenderEnd;
    d.veskRender = veskRender;
    d.veskRenderHud = veskRenderHud;
    d.builtInHudHidden = veskHudHidden;
}

// What the script layer reaches without linking it: the audio subsystem's
// sound files and the fail counter's drawing.
void installScriptServices()
{
    ScriptServices_t& s = g_scriptServices;
    s.playExtSound = [](const std::string& path, int loops, int volume, bool pausable, int section)
    { PlayExtSound(path, loops, volume, pausable, section); };
    s.stopExtSound = [](const std::string& path) { StopExtSound(path); };
    s.preloadExtSound = [](const std::string& path) { PreloadExtSound(path); };
    s.drawFailCounter = drawFailCounterHud;
    s.cheatsGet = cheats_get;
    s.cheatsSetBuffer = cheats_setBuffer;
    s.cheatsContains = cheats_contains;
    s.cheatsClearBuffer = cheats_clearBuffer;
}

// The gameplay core's sounds play through the audio subsystem.
void installSound()
{
    setSoundBackend(&mixerSoundBackend());
}

// The mode loop's services and modes, the gameplay core's host, modal screens
// and game flow, the level frame's flow and the level loader's services.
void installGame(const CmdLineSetup_t& setup)
{
    s_services.setup = &setup;
    s_modes.setup = &setup;
    setGameMainServices(&s_services);
    setGameModes(&s_modes);
    setFrameCheckActive(CheckActive);
    setHostBackend(&s_host);
    setModalBackend(&pauseLoopModal());
    setPlayerFlowBackend(&levelPlayerFlow());
    setLevelFlow(&s_levelFlow);
    setLevelServices(&levelWiring());
    // a visible reveal step on the map shows its frames
    g_worldRevealHooks.pathWait = PathWait;
    // the path-opening code opens the paths of the levels under the marker
    g_cheatWorldHooks.levelPath = [](const WorldLevel_t& level, int dir) { LevelPath(level, dir, false); };
}
} // namespace

// What the recorder keeps of the script layer: its variables and its bank
// of saved variables, which outlive a level and so are part of the state the
// next one starts with; and the input layer's device slots.
void installRecordingSeams()
{
    using Values = std::map<std::string, double>;
    g_recordHooks.scriptVariables = []() -> const Values* { return &gAutoMan.variables; };
    g_recordHooks.setScriptVariables = [](const Values& variables) { gAutoMan.variables = variables; };
    g_recordHooks.scriptBank = []() -> const Values* { return &gSavedVarBank.variables; };
    g_recordHooks.setScriptBank = [](const Values& variables) { gSavedVarBank.ReplaceBank(variables); };
    // the modal screens read the devices' own buttons, not the players'
    g_recordHooks.devices = [](RecordDevices_t& into)
    {
        into.slots = Controls::slotKinds();
        for (size_t i = 0; i < into.buttons.size(); i++)
            into.buttons[i] = Controls::g_RawControls[i];
    };
    g_recordHooks.setDevices = [](const RecordDevices_t& devices)
    {
        Controls::replaySlots(devices.slots);
        for (size_t i = 0; i < devices.buttons.size(); i++)
            Controls::g_RawControls[i] = devices.buttons[i];
    };
}

void removeRecordingSeams()
{
    g_recordHooks = RecordHooks_t();
}

void installSeams(const CmdLineSetup_t& setup)
{
    installSettingsTargets();
    installPlatform();
    installInput();
    installSceneSeams();
    installLevelDrawLayers();
    installScriptServices();
    installRecordingSeams();
    installSound();
    installLoadingSeams();
    installGame(setup);
    installFrontEndSeams();
    installEditorSeams();
    installTranslationSeams();
    installAssetPackSeams();
}

void removeSeams()
{
    removeAssetPackSeams();
    removeTranslationSeams();
    removeEditorSeams();
    removeFrontEndSeams();
    g_scriptServices = ScriptServices_t();
    removeRecordingSeams();
    g_cheatWorldHooks = CheatWorldHooks_t();
    g_worldRevealHooks = WorldRevealHooks_t();
    setLevelServices(nullptr);
    setLevelFlow(nullptr);
    setPlayerFlowBackend(nullptr);
    setModalBackend(nullptr);
    setHostBackend(nullptr);
    setFrameCheckActive(nullptr);
    setGameModes(nullptr);
    setGameMainServices(nullptr);
    s_modes.setup = nullptr;
    s_services.setup = nullptr;

    removeLoadingSeams();

    setSoundBackend(nullptr);

    removeSceneSeams();

    Controls::g_hooks = Controls::Hooks_t();

    g_renderMenuSound = nullptr;
    g_renderOverlay = nullptr;
    g_renderText = RenderTextHooks_t();
    g_eventHooks = EventHooks_t();
    EventsSDL::s_processEvent = nullptr;
    WindowSDL::s_textEntryAllowed = nullptr;
    g_frmMainHooks = FrmMainHooks_t();
    XPower::s_ticks = nullptr;
    XPower::s_query = nullptr;
    QuenzaShaderTranslator::useLibrary(nullptr);
    g_frmMain.setPlatform(nullptr);
    setAssertHandler(nullptr);
    setLogPlatformRoute(LogPlatformRoute_t());

    g_configHookTargets = ConfigHookTargets_t();
}
