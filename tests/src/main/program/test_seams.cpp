/*
 * The composition root: what one subsystem asks of another arrives once the
 * seams are installed, and removing them leaves every hook table as it was
 * before the start-up.
 */
#include <cstring>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "../../control/fake_input.h"
#include "../frame_timer/fake_clock.h"
#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "core/events.h"
#include "core/frm_main.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/glsl_translator/glsl_translator.h"
#include "control/input_keyboard.h"
#include "core/sdl/events_sdl.h"
#include "core/sdl/window_sdl.h"
#include "core/window.h"
#include "gameplay/modal.h"
#include "main/front_end/text_entry.h"
#include "gameplay/host.h"
#include "globals/sfx.h"
#include "gameplay/scene.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "editor/editor_hooks.h"
#include "editor/editor_view.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/pause_loop.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_stats.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/test_run.h"
#include "main/game_loop/world_loop.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "main/program/program_services.h"
#include "main/program/seams.h"
#include "main/trees/trees.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "support/null_platform.h"
#include "support/recording_mixer.h"
#include "support/scoped_option.h"

namespace
{
template <class T> bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class Seams : public ::testing::Test
{
protected:
    CmdLineSetup_t setup;

    void SetUp() override { installSeams(setup); }
    void TearDown() override
    {
        removeSeams();
        g_config.emulate_classic_block_order = false;
        screenShake() = ScreenShake_t();
    }
};

TEST_F(Seams, ASettingReachesTheSubsystemAboveTheSettings)
{
    g_config.emulate_classic_block_order = true;
    EXPECT_TRUE(treeSettings().classic_block_order);
    g_config.emulate_classic_block_order = false;
    EXPECT_FALSE(treeSettings().classic_block_order);
}

TEST_F(Seams, AGameplayShakeReachesTheLevelDrawing)
{
    GameMenu = false;
    doShakeScreen(4, 4, 1, 10, 0.5);
    EXPECT_TRUE(screenShake().active);
    EXPECT_DOUBLE_EQ(screenShake().duration, 10.0);
}

TEST_F(Seams, TheLevelFrameAndTheWorldMapReachTheEditor)
{
    // the magic hand's editing step in the level frame, the world editor's overlay
    EXPECT_NE(dynamic_cast<ProgramLevelFlow_t*>(&levelFlow()), nullptr);
    EXPECT_EQ(g_levelDrawHooks.drawEditorWorld, &DrawEditorWorld);
    EXPECT_EQ(g_levelDrawHooks.drawEditorLevel, &DrawEditorLevel);
    EXPECT_EQ(g_levelDrawHooks.drawEditorUI, &DrawEditorLevel_UI);
    // a held music box plays through the map's own music rules
    EXPECT_EQ(g_editorHooks.worldMusicDiffers, &g_isWorldMusicNotSame);
    EXPECT_EQ(g_editorHooks.playWorldMusic, &g_playWorldMusic);
    // the external editor's end closing can end the program's loops
    EXPECT_NE(g_testRunHooks.requestQuit, nullptr);
    // the level loader's services (custom pictures and sounds, camera effects)
    EXPECT_EQ(&levelServices(), &levelWiring());
}

TEST_F(Seams, TheRenderersShaderTranslatorDrivesTheBuiltLibrary)
{
    // null when the build had no glslang or SPIRV-Cross: then there is none to drive
    EXPECT_EQ(QuenzaShaderTranslator::library(), desktopGlslTranslator());
}

// The gameplay core's rumble reaches the player's own controller, and an
// explosion's every bound controller.
TEST_F(Seams, GameplayRumblesThePlayersController)
{
    Controls::Init();
    // only the scripted type: the real ones would read this machine's devices
    Controls::Quit();
    auto* type = new ControlsTest::FakeType();
    Controls::g_InputMethodTypes.push_back(type);
    auto join = [type]
    {
        auto* m = new ControlsTest::FakeMethod();
        type->pending = m;
        EXPECT_EQ(Controls::PollInputMethod(), m);
        m->Profile->m_rumbleEnabled = true;
        return m;
    };
    resetScreensForTesting();
    InitScreens();
    numPlayers = 2;
    Screens_AssignPlayer(1, Screens[0]);
    Screens_AssignPlayer(2, Screens[0]);
    GameMenu = GameOutro = false;
    ControlsTest::FakeMethod* first = join();
    ControlsTest::FakeMethod* second = join();

    gameplayRumble(2, 250, 0.5f);
    EXPECT_EQ(first->rumbles, 0);
    EXPECT_EQ(second->rumbles, 1);
    EXPECT_EQ(second->lastRumbleMs, 250);
    gameplayRumbleAll(150, 1.0f);
    EXPECT_EQ(first->rumbles, 1);
    EXPECT_EQ(second->rumbles, 2);

    Controls::Quit();
}

// The wait when everyone is dead is paced on the frame clock: the window's
// events keep coming, the screen stays cleared, and a quit ends it early.
TEST_F(Seams, TheHostsWaitIsPacedOnTheFrameClock)
{
    FakeFrameClock clock;
    setFrameClock(&clock);
    NullPlatform_t platform;
    const bool active = GameIsActive;
    GameIsActive = true;

    gameplayWaitMs(500);
    uint64_t slept = 0;
    for (uint32_t d : clock.sleeps)
    {
        EXPECT_LE(d, 16u);
        slept += d;
    }
    EXPECT_EQ(slept, 500u);
    EXPECT_EQ(platform.events.pumps, static_cast<int>(clock.sleeps.size()));
    EXPECT_GT(platform.render.repaints, 0);

    clock.sleeps.clear();
    GameIsActive = false;
    gameplayWaitMs(500);
    EXPECT_TRUE(clock.sleeps.empty());
    GameIsActive = active;
    setFrameClock(nullptr);
}

// The debug-info hotkey turns the overlay's page, the HUD hotkey hides the
// HUD, and a refused vanilla camera is heard.
TEST_F(Seams, HotkeysReachTheirEffects)
{
    const int page = g_stats.page;
    Controls::g_disallowHotkeys = false;
    Controls::Hotkeys::Activate(Controls::Hotkeys::DebugInfo, 1);
    EXPECT_NE(g_stats.page, page);

    const bool hud = ShowOnScreenHUD;
    Controls::g_disallowHotkeys = false;
    Controls::Hotkeys::Activate(Controls::Hotkeys::ToggleHUD, 1);
    EXPECT_EQ(ShowOnScreenHUD, !hud);
    ShowOnScreenHUD = hud;

    // the refused sound starts its replay delay once it played
    const unsigned sounds = g_totalSounds;
    g_totalSounds = 200;
    SoundPause[Sfx::Refused] = 0;
    GameMenu = true;
    Controls::g_disallowHotkeys = false;
    Controls::Hotkeys::Activate(Controls::Hotkeys::VanillaCam, 1);
    EXPECT_GT(SoundPause[Sfx::Refused], 0);
    SoundPause[Sfx::Refused] = 0;
    GameMenu = false;
    g_totalSounds = sounds;
    Controls::g_disallowHotkeys = false;
}

SDL_Event focusEvent(Uint8 kind)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

// The audio pauses while the window is away and resumes when it is back.
TEST_F(Seams, AudioFollowsTheWindowFocus)
{
    TestSupport::ScopedOption audio(g_config.audio_enable, true);
    TestSupport::ScopedOption background(g_config.background_work, false);
    RecordingMixer_t mixer;
    AbstractMixer_t* old = setMixer(&mixer);
    InitSondrel();
    ASSERT_TRUE(g_mixerLoaded);
    LoadingInProcess = false;

    EventsSDL::processEvent(focusEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(mixer.audioPaused);
    EventsSDL::processEvent(focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(mixer.audioPaused);

    QuitSondrel();
    setMixer(old);
}

// Back from another window, the text-entry screen keeps its text input on;
// elsewhere the input stops.
TEST_F(Seams, TextEntryKeepsTypingAfterARefocus)
{
    NullPlatform_t platform;
    GamePaused = PAUSE_TEXTENTRY;
    EventsSDL::processEvent(focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(platform.window.textInputStops, 0);
    GamePaused = PAUSE_NONE;
    EventsSDL::processEvent(focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(platform.window.textInputStops, 1);
}

// The text-entry screen starts the platform's text input (an input-method
// window, an on-screen keyboard) only when every keyboard types text there
// directly: with gamepad-style entry chosen for one, it stays off.
TEST_F(Seams, TextInputStartsOnlyWhenEveryKeyboardTypesText)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    WindowSDL window;
    AbstractWindow_t* const oldWindow = g_window;
    g_window = &window;
    Controls::InputMethodType_Keyboard first, second;
    const std::vector<Controls::InputMethodType*> oldTypes = Controls::g_InputMethodTypes;
    Controls::g_InputMethodTypes = {&first, &second};

    // what the screen finds as it opens
    struct Watch final : ModalBackend_t
    {
        int opened = 0;
        bool typing = false;
        int pauseGame(int code, int) override
        {
            opened += code == PAUSE_TEXTENTRY;
            typing = SDL_IsTextInputActive();
            return 0;
        }
        void messageBox(const std::string&, const std::string&) override {}
    } watch;
    setModalBackend(&watch);

    struct Case
    {
        bool firstTypes, secondTypes, typing;
    };
    const Case cases[] = {
        {true, true, true},
        {false, true, false},
        {true, false, false},
        {false, false, false},
    };
    constexpr size_t c_textEntryStyle = 1; // the controls screen's "Text Entry Style"
    for (const Case& c : cases)
    {
        if (first.directTextEntry() != c.firstTypes)
            first.OptionChange(c_textEntryStyle);
        if (second.directTextEntry() != c.secondTypes)
            second.OptionChange(c_textEntryStyle);
        ASSERT_EQ(first.directTextEntry(), c.firstTypes);
        ASSERT_EQ(second.directTextEntry(), c.secondTypes);
        SDL_StopTextInput();
        const int before = watch.opened;
        TextEntryScreen::Run("Code", std::string());
        EXPECT_EQ(watch.opened, before + 1);
        EXPECT_EQ(watch.typing, c.typing) << "first " << c.firstTypes << ", second " << c.secondTypes;
        EXPECT_FALSE(SDL_IsTextInputActive()) << "stopped as the screen closes";
    }

    setModalBackend(&pauseLoopModal());
    Controls::g_InputMethodTypes = oldTypes;
    g_window = oldWindow;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(Seams, RemovingThemLeavesEveryHookTableAsAtStart)
{
    removeSeams();
    EXPECT_EQ(dynamic_cast<ProgramLevelFlow_t*>(&levelFlow()), nullptr);

    EXPECT_TRUE(sameBytes(g_configHookTargets, ConfigHookTargets_t()));
    EXPECT_TRUE(sameBytes(Controls::g_hooks, Controls::Hooks_t()));
    EXPECT_TRUE(sameBytes(g_eventHooks, EventHooks_t()));
    EXPECT_TRUE(sameBytes(g_frmMainHooks, FrmMainHooks_t()));
    EXPECT_TRUE(sameBytes(g_sceneHooks, SceneLogicHooks_t()));
    EXPECT_TRUE(sameBytes(g_levelDrawHooks, LevelDrawHooks_t()));
    EXPECT_TRUE(sameBytes(g_soundLoadUi, SoundLoadUi_t()));
    EXPECT_TRUE(sameBytes(g_testRunHooks, TestRunHooks_t()));
    EXPECT_EQ(QuenzaShaderTranslator::library(), nullptr);
    EXPECT_EQ(WindowSDL::s_textEntryAllowed, nullptr);

    // and the gameplay core's shake goes nowhere again
    doShakeScreen(4, 4, 1, 10, 0.5);
    EXPECT_FALSE(screenShake().active);
}
} // namespace
