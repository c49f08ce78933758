// The touch pad's frame: the input update with one screen and ten fingers
// (goal: at most 20 us a frame) and the pad's drawing (goal: at most 17
// pictures a frame), over a scripted finger source and the null renderer.

#include <benchmark/benchmark.h>

#include "control/controls.h"
#include "control/input_touchscreen.h"
#include "support/null_platform.h"
#include "globals/globals.h"

#include <algorithm>
#include <string>

#include "fake_touch.h"

namespace
{

struct TouchBench
{
    ControlsTest::FakeTouch touch;
    Controls::InputMethodType_TouchScreen* type = nullptr;
    Controls::InputMethod_TouchScreen dev;

    TouchBench()
    {
        XRender::TargetW = 1280;
        XRender::TargetH = 720;
        touch.screen();
        Controls::Init();
        type = Controls::touchScreenType();
        type->m_controller.m_GFX.success = true;
        dev.Type = type;
        // ten fingers over the pad: keys, gaps and the middle of the screen
        for (int i = 0; i < 10; i++)
            touch.down(i + 1, 0.05f + 0.09f * static_cast<float>(i),
                       0.55f + 0.04f * static_cast<float>(i % 4));
    }

    ~TouchBench() { Controls::Quit(); }

    void wiggle(int frame)
    {
        const float d = (frame % 2) ? 0.01f : -0.01f;
        for (auto& f : touch.screen().fingers)
            f.x += d;
    }
};

void BM_TouchUpdateTenFingers(benchmark::State& state)
{
    TouchBench b;
    Controls_t c;
    CursorControls_t m;
    EditorControls_t e;
    std::array<int, Controls::Hotkeys::n_buttons> h;
    int frame = 0;
    for (auto _ : state)
    {
        b.wiggle(frame++);
        b.type->UpdateControlsPre();
        h.fill(-1);
        b.dev.Update(1, c, m, e, h);
        benchmark::DoNotOptimize(c);
    }
    state.counters["goal_us"] = 20;
}
BENCHMARK(BM_TouchUpdateTenFingers)->Unit(benchmark::kMicrosecond);

void BM_TouchPadDraw(benchmark::State& state)
{
    TouchBench b;
    NullPlatform_t platform;
    GameIsActive = true;
    b.type->m_controller.m_GFX.gfxPath = std::string(VELTRANE_PACK_DIR) + "/graphics/touchscreen/";
    b.type->m_controller.m_GFX.loadAll();
    if (!b.type->m_controller.m_GFX.success)
    {
        state.SkipWithError("the pack's touch pictures did not load");
        return;
    }
    b.type->m_controller.m_settings.showCodeButton = true;
    size_t most = 0;
    for (auto _ : state)
    {
        platform.render.draws.clear();
        b.type->m_controller.render(1);
        most = std::max(most, platform.render.draws.size());
    }
    for (auto& p : b.type->m_controller.m_GFX.pictures)
        p.reset();
    state.counters["pictures_per_frame"] = static_cast<double>(most);
    state.counters["goal_pictures"] = 17;
}
BENCHMARK(BM_TouchPadDraw)->Unit(benchmark::kMicrosecond);

} // namespace
