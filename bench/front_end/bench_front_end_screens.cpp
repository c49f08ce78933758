// One frame of the modal screens, logic and drawing, on the null renderer:
// the options screen over the largest list of the schema, the connection
// screen with four boxes and the controls menu with four devices connected
// (the goal: 0.2 ms each).

#include <benchmark/benchmark.h>

#include "config/config.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/front_end/connect_screen.h"
#include "main/front_end/menu_controls.h"
#include "main/front_end/options_screen.h"

namespace
{
// Drives the options, connection and controls screens frame by frame with made-up input devices.
// Each benchmark first builds a Scene, which sets up the null platform, screens, fonts and config,
// and the two input screens then add a BenchType that hands out devices on request. The loops
// empty the draw record, run logic and drawing and step CommonFrame. Screens and controls are
// global state, so the benchmarks put back what they changed when they end. The profile here
// accepts every binding, refuses every deletion and stores nothing.
class BenchProfile : public Controls::InputMethodProfile
{
public:
    bool PollPrimaryButton(Controls::ControlsClass, size_t) override { return true; }
    bool PollSecondaryButton(Controls::ControlsClass, size_t) override { return true; }
    bool DeletePrimaryButton(Controls::ControlsClass, size_t) override { return false; }
    bool DeleteSecondaryButton(Controls::ControlsClass, size_t) override { return false; }
    std::string NamePrimaryButton(Controls::ControlsClass, size_t) override { return "p"; }
    std::string NameSecondaryButton(Controls::ControlsClass, size_t) override { return "s"; }
    void SaveConfig(IniProcessing*) override {}
    void LoadConfig(IniProcessing*) override {}
};

class BenchMethod : public Controls::InputMethod
{
public:
    // Overwrites the player's controls with the default state on every update, so a connected
    // device never steers the screen being timed.
    bool Update(int, Controls_t& c, CursorControls_t&, EditorControls_t&,
                std::array<int, Controls::Hotkeys::n_buttons>&) override
    {
        c = Controls_t();
        return true;
    }
};

class BenchType : public Controls::InputMethodType
{
public:
    // The device the next Poll hands out, or null for none. There is one slot, so a device has to
    // be polled before the next is put here.
    Controls::InputMethod* pending = nullptr;
    BenchType() { Name = "Bench"; }
    Controls::InputMethodProfile* AllocateProfile() noexcept override { return new BenchProfile(); }
    // The cast gives null for a profile of another type, which turns into false.
    bool TestProfileType(Controls::InputMethodProfile* p) override { return dynamic_cast<BenchProfile*>(p); }
    bool RumbleSupported() override { return false; }
    void UpdateControlsPre() override {}
    void UpdateControlsPost() override {}
    bool ConsumeEvent(const SDL_Event*) override { return false; }
    // Empties the slot as it takes the device, so one device is handed out once and a further poll
    // finds nothing. The device gets its type here, since the benchmarks create it without one.
    Controls::InputMethod* Poll(const std::vector<Controls::InputMethod*>&) noexcept override
    {
        Controls::InputMethod* m = pending;
        pending = nullptr;
        if (m)
        {
            m->Type = this;
            m->Name = "bench device";
        }
        return m;
    }
};

// The platform is a member, so it exists before the constructor body sets up screens and fonts,
// and it is still there when the destructor body shuts the fonts down.
struct Scene
{
    NullPlatform_t platform;
    Scene()
    {
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        FontManager::initFallback();
        ConfigResetAll();
    }
    ~Scene() { FontManager::quit(); }
};

void BM_OptionsFrame(benchmark::State& state)
{
    Scene scene;
    // Set before Init, so that the screen starts with the full list, and back to 0 at the end for
    // the benchmarks that follow.
    g_CheatEditYourFriends = 2;
    OptionsScreen::Init();
    for (auto _ : state)
    {
        // The null renderer records its draws; without this the record would grall run long and
        // weigh on later frames.
        scene.platform.render.draws.clear();
        OptionsScreen::Logic();
        OptionsScreen::Render();
        CommonFrame++;
    }
    state.counters["items"] = static_cast<double>(OptionsScreen::visibleItems().size());
    g_CheatEditYourFriends = 0;
}

void BM_ConnectFourBoxes(benchmark::State& state)
{
    Scene scene;
    // Has to come after the Scene, whose constructor resets the config.
    g_config.multiplayer_pause_controls = true;
    Controls::Init();
    Controls::Quit();
    auto* type = new BenchType();
    Controls::g_InputMethodTypes.push_back(type);
    type->AddProfile();
    for (int i = 0; i < 3; i++)
    {
        auto* m = new BenchMethod();
        // PollInputMethod reaches BenchType::Poll, which takes the device from this slot; three
        // rounds connect three devices.
        type->pending = m;
        Controls::PollInputMethod();
        m->m_keep = true;
    }
    ConnectScreen::MainMenu_Start(1);
    for (auto _ : state)
    {
        scene.platform.render.draws.clear();
        ConnectScreen::Logic();
        ConnectScreen::Render();
        CommonFrame++;
    }
    // Reports the boxes actually shown, so the figure can be checked against the scene it is meant
    // for.
    state.counters["boxes"] = ConnectScreen::BoxCount(false);
    Controls::Quit();
}
void BM_ControlsMenuFourDevices(benchmark::State& state)
{
    Scene scene;
    Controls::Init();
    Controls::Quit();
    auto* type = new BenchType();
    Controls::g_InputMethodTypes.push_back(type);
    type->AddProfile();
    for (int i = 0; i < 4; i++)
    {
        auto* m = new BenchMethod();
        type->pending = m;
        Controls::PollInputMethod();
    }
    menuControls_Reset();
    for (auto _ : state)
    {
        scene.platform.render.draws.clear();
        menuControls_Logic();
        menuControls_Render();
        CommonFrame++;
    }
    state.counters["devices"] = static_cast<double>(Controls::g_InputMethods.size());
    Controls::Quit();
}

// the same on a button page (the longest page: eleven editor buttons)
void BM_ControlsMenuButtonPage(benchmark::State& state)
{
    Scene scene;
    Controls::Init();
    Controls::Quit();
    auto* type = new BenchType();
    Controls::g_InputMethodTypes.push_back(type);
    type->AddProfile();
    menuControls_Reset();
    // Walks to the page through the menu's own logic, one level for each call. MenuDo stays
    // pressed for all three calls, while MenuCursorCanMove is raised again before each, as the
    // menu takes a press only when it is set.
    MenuCursorCanMove = true;
    SharedControls.MenuDo = true;
    menuControls_Logic(); // the type
    MenuCursorCanMove = true;
    menuControls_Logic(); // its first profile
    MenuCursor = 4;
    MenuCursorCanMove = true;
    menuControls_Logic(); // its editor buttons
    // Lets go of MenuDo; otherwise the timed frames would go on pressing the button on the page.
    SharedControls = SharedControls_t();
    for (auto _ : state)
    {
        scene.platform.render.draws.clear();
        menuControls_Logic();
        menuControls_Render();
        CommonFrame++;
    }
    // Shows which page the walk ended on, as a wrong turn would still give a plausible time.
    state.counters["tab"] = menuControls_State().tab;
    // Takes the menu off the button page before the devices go, so the next user does not start
    // there.
    menuControls_Reset();
    Controls::Quit();
}
} // namespace

BENCHMARK(BM_OptionsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectFourBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlsMenuFourDevices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlsMenuButtonPage)->Unit(benchmark::kMicrosecond);
