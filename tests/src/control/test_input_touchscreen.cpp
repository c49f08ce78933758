// The touch pad: key maps and their layout, the hit test's margins, the
// controller over a scripted finger source (sliding, resting fingers, hold
// run, two-finger scrolling, taps, joining, rescans), the profile's options
// and "controls.ini" values, the pictures and the pad's drawing.
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "control/controls_strings.h"
#include "control/input_touchscreen.h"
#include "control/touch_key_map.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "globals/globals.h"
#include "support/temp_dir.h"

#include "IniProcessing/ini_processing.h"

#include "fake_touch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

using namespace Controls;

namespace
{

// ---- key maps ----

TEST(TouchKeyMaps, RelativeMapsFollowTheScreenAndTheLayoutOptions)
{
    TouchKeyMap m;
    TouchLayoutSettings_t s;

    // a wide target: canvas of W/H x 1, right-aligned keys measured from its right edge
    ASSERT_TRUE(computeTouchKeyMap(s, 1600, 900, m));
    // Wide targets keep a canvas height of 1, so one canvas unit is the target's height: 1600 x
    // 900 gives a width of about 1.778. Start then spans from about 1.223 to 1.388, and its x
    // values move with the aspect ratio while its width stays at 0.165.
    const float cw = 1600.0f / 900.0f;
    EXPECT_FLOAT_EQ(m.canvasW, cw);
    EXPECT_FLOAT_EQ(m.canvasH, 1.0f);
    EXPECT_FLOAT_EQ(m.touchKeysMap[TouchKey_Start].x1, cw - 0.555f);
    EXPECT_FLOAT_EQ(m.touchKeysMap[TouchKey_Start].x2, cw - 0.39f);
    EXPECT_FLOAT_EQ(m.touchKeysMap[TouchKey_Left].y1, 1.0f - 0.34f);

    // a tall target: canvas of 1 x H/W
    ASSERT_TRUE(computeTouchKeyMap(s, 600, 1000, m));
    // The shorter side is the unit here too, so the width is now 1 and the height is 1000 / 600,
    // about 1.667.
    EXPECT_FLOAT_EQ(m.canvasW, 1.0f);
    EXPECT_FLOAT_EQ(m.canvasH, 1000.0f / 600.0f);

    // S-Start spacing 50 doubles the distance of Drop and Start from their edges, sizes kept
    s.sStartSpacing = 50;
    // Spacing is a percentage that divides the distance: Drop goes from 0.44 to 0.44 * 100 / 50 =
    // 0.88 from the left edge, Start from 0.39 to 0.78 from the right edge. Only the positions
    // scale, so the widths are compared with the ones at spacing 100.
    ASSERT_TRUE(computeTouchKeyMap(s, 1600, 900, m));
    EXPECT_FLOAT_EQ(m.touchKeysMap[TouchKey_Drop].x1, 0.88f);
    EXPECT_NEAR(m.touchKeysMap[TouchKey_Drop].x2 - m.touchKeysMap[TouchKey_Drop].x1, 0.6125f - 0.44f, 1e-5);
    EXPECT_NEAR(m.touchKeysMap[TouchKey_Start].x2, cw - 0.78f, 1e-5);
    EXPECT_NEAR(m.touchKeysMap[TouchKey_Start].x2 - m.touchKeysMap[TouchKey_Start].x1, 0.555f - 0.39f, 1e-5);

    // the offsets move the d-pad and the buttons by pixels of the target
    s = TouchLayoutSettings_t();
    s.dPadOffsetLeft = 160;
    s.buttonsOffsetBottom = 90;
    // The expected shift is the offset's share of its own target side: 160 of 1600 across and 90
    // of 900 down both give 0.1. The left offset adds to x1, while the bottom one subtracts from
    // y1, because y grows downwards and the buttons rise.
    ASSERT_TRUE(computeTouchKeyMap(s, 1600, 900, m));
    EXPECT_NEAR(m.touchKeysMap[TouchKey_Left].x1, 0.01f + 0.1f, 1e-5);
    EXPECT_NEAR(m.touchKeysMap[TouchKey_Jump].y1, 1.0f - 0.25f - 0.1f, 1e-5);

    // larger buttons push Hold Run up, clear of the upper action buttons
    s = TouchLayoutSettings_t();
    s.scaleButtons = 150;
    ASSERT_TRUE(computeTouchKeyMap(s, 1600, 900, m));
    // The smaller y1 is the higher edge, since y grows downwards. Hold Run's bottom has to move
    // with its top, so the check on its height of 0.08 catches a key that was stretched instead of
    // moved.
    const float top = std::min(m.touchKeysMap[TouchKey_AltRun].y1, m.touchKeysMap[TouchKey_AltJump].y1);
    EXPECT_LE(m.touchKeysMap[TouchKey_HoldRun].y1, top - 0.05f + 1e-5f);
    EXPECT_NEAR(m.touchKeysMap[TouchKey_HoldRun].y2 - m.touchKeysMap[TouchKey_HoldRun].y1, 0.08f, 1e-5);
}

TEST(TouchKeyMaps, UnknownStylesPixelMapsAndEmptyTargets)
{
    TouchLayoutSettings_t s;
    TouchKeyMap standard, other;
    ASSERT_TRUE(computeTouchKeyMap(s, 800, 600, standard));

    // Styles 0 to 6 exist, so 7 is the first one past the end, and -1 is the nearest one below.
    // They have to fall back to the standard map without indexing outside the built-in ones.
    for (int style : {-1, 7, 9, 1000})
    {
        s.layoutStyle = style;
        ASSERT_TRUE(computeTouchKeyMap(s, 800, 600, other));
        for (int k = 0; k < TouchKey_COUNT; k++)
            EXPECT_EQ(other.touchKeysMap[k].x1, standard.touchKeysMap[k].x1) << "style " << style;
    }

    // a pixel map ignores every scale and offset
    s.layoutStyle = TouchLayout_TinyOld;
    TouchKeyMap plain;
    // This map is taken at 800 x 600 with default settings and then compared with one computed at
    // 1920 x 1080 with changed settings. Equal coordinates show that neither the target's size nor
    // the settings reach a pixel map, whose canvas stays at 640 x 480.
    ASSERT_TRUE(computeTouchKeyMap(s, 800, 600, plain));
    s.scaleFactor = 150;
    s.dPadOffsetLeft = 300;
    s.sStartSpacing = 20;
    ASSERT_TRUE(computeTouchKeyMap(s, 1920, 1080, other));
    EXPECT_FLOAT_EQ(other.canvasW, 640.0f);
    EXPECT_FLOAT_EQ(other.canvasH, 480.0f);
    for (int k = 0; k < TouchKey_COUNT; k++)
        EXPECT_EQ(other.touchKeysMap[k].x1, plain.touchKeysMap[k].x1);
    EXPECT_FLOAT_EQ(other.touchKeysMap[TouchKey_Jump].x1, 512.0f);
    EXPECT_FLOAT_EQ(other.touchKeysMap[TouchKey_Up].y2, 262.0f);

    // every pixel map keeps its keys on its canvas
    for (int style = TouchLayout_TinyOld; style < TouchLayout_COUNT; style++)
    {
        // The loop starts at the first pixel style and ends at TouchLayout_COUNT, so a style added
        // before the count is checked without a change here.
        const TouchKeyMap& m = builtInTouchKeyMap(style);
        for (const TouchKey_t& k : m.touchKeysMap)
        {
            EXPECT_GE(k.x1, 0.0f);
            EXPECT_LE(k.x2, m.canvasW);
            EXPECT_GE(k.y1, 0.0f);
            EXPECT_LE(k.y2, m.canvasH);
            EXPECT_LT(k.x1, k.x2);
        }
    }

    // a minimised window lays nothing out and keeps the last map
    s = TouchLayoutSettings_t();
    // It starts as a copy of a valid map, so a failed call that cleared or half filled its output
    // would show up in the canvas width. A zero height alone must fail as well, because the canvas
    // is a ratio of the two sides.
    TouchKeyMap kept = standard;
    EXPECT_FALSE(computeTouchKeyMap(s, 0, 0, kept));
    EXPECT_FALSE(computeTouchKeyMap(s, 800, 0, kept));
    EXPECT_EQ(kept.canvasW, standard.canvasW);
}

TEST(TouchKeyMaps, OnlyTheActionButtonsForgiveANearMiss)
{
    TouchKeyMap m;
    ASSERT_TRUE(computeTouchKeyMap(TouchLayoutSettings_t(), 800, 600, m));
    // Converts a canvas point to the 0 to 1 window units in which findTouchKeys takes a finger, so
    // the probes below can be written relative to a key's own edges.
    auto toWindow = [&](float cx, float cy, float& x, float& y)
    {
        x = cx / m.canvasW;
        y = cy / m.canvasH;
    };

    const TouchKey_t& jump = m.touchKeysMap[TouchKey_Jump];
    // The margin is a quarter of the key's width. The probes lie at half and at one and a half
    // quarters outside the left edge, that is 1/8 and 3/8 of the width, well clear of the limit on
    // both sides.
    const float quarter = (jump.x2 - jump.x1) / 4.0f;
    float x = 0, y = 0;
    FingerState st;

    // just left of Jump (towards Run), inside a quarter of its width
    toWindow(jump.x1 - quarter * 0.5f, (jump.y1 + jump.y2) / 2, x, y);
    // Only a lower bound is asked for, as the point lies on Run's side of Jump and may count for
    // more than one key.
    EXPECT_GE(m.findTouchKeys(x, y, st), 1);
    EXPECT_TRUE(st.heldKey[TouchKey_Jump]);

    // beyond the quarter it misses
    toWindow(jump.x1 - quarter * 1.5f, jump.y1 + 0.01f, x, y);
    // The state still holds Jump from the probe before, so this also requires findTouchKeys to
    // drop the earlier result instead of adding to it.
    m.findTouchKeys(x, y, st);
    EXPECT_FALSE(st.heldKey[TouchKey_Jump]);

    // the d-pad has no margin
    const TouchKey_t& left = m.touchKeysMap[TouchKey_Left];
    // The two probes differ by 0.01 across the bottom edge of Left, half of it on each side, so
    // even a small margin on the d-pad would fail the first one.
    toWindow(left.x1 + 0.01f, left.y2 + 0.005f, x, y);
    m.findTouchKeys(x, y, st);
    EXPECT_FALSE(st.heldKey[TouchKey_Left]);
    toWindow(left.x1 + 0.01f, left.y2 - 0.005f, x, y);
    EXPECT_EQ(m.findTouchKeys(x, y, st), 1);
    EXPECT_TRUE(st.heldKey[TouchKey_Left]);
}

// ---- the controller ----

class TouchPad : public ::testing::Test
{
protected:
    ControlsTest::FakeTouch touch;
    // Looked up after Controls::Init and used only until Controls::Quit in TearDown; the fixture
    // does not delete it.
    InputMethodType_TouchScreen* type = nullptr;

    // The fake screen and motors are set up before Controls::Init, because a test expects one
    // device and an opened motor without scanning itself. The 800 x 600 target is what turns
    // window units into the pixel values used in the tests, such as 0.5 into 400 across. Marking
    // the pictures as loaded lets a pad join without any files.
    void SetUp() override
    {
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        touch.screen();
        touch.haptics = {"some-other-motor", "VIBRATOR_SERVICE"};
        resetModes();
        Controls::Init();
        type = touchScreenType();
        ASSERT_NE(type, nullptr);
        // the pictures have their own tests
        ctl().m_GFX.success = true;
    }

    // These are globals that outlive the fixture: a test may have installed a hook, joined a pad
    // (which sets g_renderTouchscreen) or left a mode flag on after a failed assertion, and the
    // next test must not see it.
    void TearDown() override
    {
        Controls::Quit();
        Controls::g_hooks = Hooks_t();
        g_renderTouchscreen = false;
        resetModes();
    }

    static void resetModes()
    {
        LevelEditor = false;
        MagicHand = false;
        GameMenu = false;
        GameOutro = false;
        LevelSelect = false;
        LoadingInProcess = false;
    }

    TouchScreenController& ctl() { return type->m_controller; }

    // the middle of a key, in window units
    static std::pair<float, float> at(int cmd)
    {
        // Reads the map in force at the time of the call. A finger stays where it was put, so
        // changing the layout or the target afterwards can leave it on another key.
        const TouchKey_t& k = g_touchKeyMap.touchKeysMap[static_cast<size_t>(cmd)];
        return {(k.x1 + k.x2) / 2 / g_touchKeyMap.canvasW, (k.y1 + k.y2) / 2 / g_touchKeyMap.canvasH};
    }

    void down(int64_t finger, int cmd)
    {
        auto p = at(cmd);
        touch.down(finger, p.first, p.second);
    }

    void moveTo(int64_t finger, int cmd)
    {
        auto p = at(cmd);
        touch.move(finger, p.first, p.second);
    }

    // What one Update wrote. A new one is made for each frame, so a control that is still true was
    // set again in that frame and not left over from the last.
    struct Frame
    {
        Controls_t c;
        CursorControls_t m;
        EditorControls_t e;
    };

    // one frame of the type and a device bound to it
    Frame frame(InputMethod_TouchScreen& dev, CursorControls_t cursor = CursorControls_t())
    {
        // The type's step comes before the device's Update in each frame. Tests that count
        // presses, vibrations or momentum rely on one call of this helper being exactly one frame.
        type->UpdateControlsPre();
        Frame f;
        // The cursor is the one part carried in from outside. Editor tests hand back the last
        // frame's cursor so that a new tap can be measured against where the previous one ended.
        f.m = cursor;
        std::array<int, Hotkeys::n_buttons> h;
        // A std::array of int starts with indeterminate values, so it is filled before Update gets
        // it.
        h.fill(-1);
        EXPECT_TRUE(dev.Update(1, f.c, f.m, f.e, h));
        return f;
    }

    // Makes a device without going through Poll, so the joining rules do not apply and its first
    // finger presses keys at once. The controller's m_active_method is not set and no profile is
    // assigned; a test that needs them sets them itself.
    InputMethod_TouchScreen bound()
    {
        InputMethod_TouchScreen dev;
        dev.Type = type;
        return dev;
    }
};

TEST_F(TouchPad, ScansDirectScreensAndOpensAKnownMotor)
{
    EXPECT_EQ(ctl().numDevices(), 1);
    // The index of the opened motor: the first name in the list is passed over and the second one
    // is taken.
    EXPECT_EQ(touch.openedHaptic, 1);

    // Of the three added, the one with id 0 is refused although it is a direct screen, and the one
    // with id 9 for its type. Only id 10 joins the screen from SetUp, which gives 2. A scan that
    // appended to the old list instead of rebuilding it would count the first screen twice and
    // give 3.
    touch.devices.push_back({0, TouchDeviceType::Direct, {}});
    touch.devices.push_back({9, TouchDeviceType::IndirectRelative, {}});
    touch.devices.push_back({10, TouchDeviceType::Direct, {}});
    ctl().scanTouchDevices();
    EXPECT_EQ(ctl().numDevices(), 2);
    ASSERT_EQ(ctl().m_devices.size(), 2u);
    EXPECT_EQ(ctl().m_devices[1].id, 10);
}

TEST_F(TouchPad, SlidingOntoADiagonalAddsItsDirectionWithOneVibration)
{
    auto dev = bound();
    // Set straight on the controller, since the bound device has no profile to supply a strength.
    ctl().m_settings.vibrationStrength = 0.5f;
    ctl().m_settings.vibrationLength = 20;

    down(1, TouchKey_Left);
    Frame f = frame(dev);
    EXPECT_TRUE(f.c.Left);
    EXPECT_FALSE(f.c.Up);
    ASSERT_EQ(touch.vibrations.size(), 1u);
    EXPECT_EQ(touch.vibrations[0].second, 20u);

    // The same finger moves without being lifted. Left stays held through the diagonal, so the
    // only new thing to feel is the diagonal itself, which makes the count 2 and not 3.
    moveTo(1, TouchKey_UpLeft);
    f = frame(dev);
    EXPECT_TRUE(f.c.Left);
    EXPECT_TRUE(f.c.Up);
    EXPECT_EQ(touch.vibrations.size(), 2u);

    // staying on it vibrates no more; lifting releases both
    f = frame(dev);
    EXPECT_EQ(touch.vibrations.size(), 2u);
    touch.up(1);
    f = frame(dev);
    EXPECT_FALSE(f.c.Left);
    EXPECT_FALSE(f.c.Up);
}

TEST_F(TouchPad, JoinsOnlyAfterAFrameWithoutFingersAndIgnoresTheJoiningFinger)
{
    down(1, TouchKey_Jump);
    // A finger that was already down before the first Poll must not join. The Poll after lifting
    // also returns null, but it is needed: it is the frame without fingers that lets the next
    // touch join.
    EXPECT_EQ(type->Poll(g_InputMethods), nullptr);
    touch.up(1);
    EXPECT_EQ(type->Poll(g_InputMethods), nullptr);

    down(1, TouchKey_Jump);
    InputMethod* joined = type->Poll(g_InputMethods);
    ASSERT_NE(joined, nullptr);
    EXPECT_TRUE(g_renderTouchscreen);
    EXPECT_EQ(ctl().m_active_method, joined);
    // one pad at a time
    EXPECT_EQ(type->Poll(g_InputMethods), nullptr);

    auto& dev = static_cast<InputMethod_TouchScreen&>(*joined);
    // The finger is still on Jump from joining. It has to stay ignored over several frames, not
    // just the first, or the press that joined would act in the game as well.
    Frame f = frame(dev);
    EXPECT_FALSE(f.c.Jump) << "the finger that joined presses nothing until lifted";
    f = frame(dev);
    EXPECT_FALSE(f.c.Jump);

    touch.up(1);
    // This frame lets the controller see that the finger has gone. Without it the same finger id
    // would go up and down between two frames and could not be told from the joining one.
    frame(dev);
    down(1, TouchKey_Jump);
    f = frame(dev);
    EXPECT_TRUE(f.c.Jump);

    // The caller owns what Poll returned. Its destructor has to clear m_active_method, or the
    // controller would keep a dangling pointer and refuse the next pad.
    delete joined;
    EXPECT_EQ(ctl().m_active_method, nullptr);
}

TEST_F(TouchPad, HoldRunKeepsRunHeldExceptOnTheRunKeysPress)
{
    auto dev = bound();

    // The key toggles on its press, so one touch is enough and Run stays held in the later frames
    // with no finger down.
    down(1, TouchKey_HoldRun);
    frame(dev);
    EXPECT_TRUE(ctl().m_runHeld);
    touch.up(1);

    Frame f = frame(dev);
    EXPECT_TRUE(f.c.Run);
    f = frame(dev);
    EXPECT_TRUE(f.c.Run);

    down(2, TouchKey_Run);
    // Run was already true, so a touch on its key would change nothing for the game. Dropping it
    // for this one frame produces a release, and its return in the next frame is a new press.
    f = frame(dev);
    EXPECT_FALSE(f.c.Run) << "the frame the Run key is touched";
    f = frame(dev);
    EXPECT_TRUE(f.c.Run);
    touch.up(2);

    // Alt Run takes over from Run, released itself on its own press
    down(3, TouchKey_AltRun);
    f = frame(dev);
    // Both are false in the frame of the change: Run is let go for good and Alt Run gets its own
    // gap. From the next frame on, the hold applies to Alt Run alone.
    EXPECT_FALSE(f.c.Run);
    EXPECT_FALSE(f.c.AltRun);
    f = frame(dev);
    EXPECT_TRUE(f.c.AltRun);
    EXPECT_FALSE(f.c.Run);
    touch.up(3);

    // not while a menu is up
    GameMenu = true;
    f = frame(dev);
    EXPECT_FALSE(f.c.Run);
    GameMenu = false;

    // the Hold Run key again turns it off
    down(1, TouchKey_HoldRun);
    frame(dev);
    touch.up(1);
    f = frame(dev);
    EXPECT_FALSE(f.c.Run);
}

TEST_F(TouchPad, TwoFingersScrollTheEditorAndTheViewCoasts)
{
    auto dev = bound();
    LevelEditor = true;

    // Two fingers 0.1 apart on one line. The first frame has no earlier position to compare with,
    // so nothing scrolls yet although the scrolling has begun.
    touch.down(1, 0.50f, 0.5f);
    touch.down(2, 0.60f, 0.5f);
    Frame f = frame(dev);
    EXPECT_TRUE(f.m.Move);
    EXPECT_EQ(f.m.X, -4000.0) << "the cursor hides while two fingers scroll";
    EXPECT_EQ(f.e.ScrollRight, 0.0);

    for (int step = 1; step <= 2; step++)
    {
        // Positions are worked out from the start, so each step moves both fingers by 0.1 of 800,
        // which is 80 pixels. Moving the fingers left scrolls the view right, as if the level were
        // dragged along.
        touch.move(1, 0.50f - 0.1f * step, 0.5f);
        touch.move(2, 0.60f - 0.1f * step, 0.5f);
        f = frame(dev);
        EXPECT_NEAR(f.e.ScrollRight, 80.0, 0.5) << "step " << step;
    }

    touch.up(1);
    touch.up(2);
    double last = 80.0;
    int frames = 0;
    // Each frame keeps 97% of the last speed: 80, 77.6, 75.3 and so on. Such a series never
    // reaches zero by itself, so the controller has to cut it off. The limit of 500 turns a
    // missing cut-off into a failure instead of an endless loop.
    for (; frames < 500 && ctl().m_scrollMomentumX != 0.0; frames++)
    {
        f = frame(dev);
        // The frame in which the momentum is cut to zero is left out, because its scroll need not
        // follow the 97% rule.
        if (ctl().m_scrollMomentumX != 0.0)
        {
            EXPECT_NEAR(f.e.ScrollRight, last * 0.97, 1e-6);
            last = f.e.ScrollRight;
        }
    }
    EXPECT_LT(frames, 500);
    EXPECT_EQ(ctl().m_scrollMomentumX, 0.0);
    f = frame(dev);
    EXPECT_EQ(f.e.ScrollRight, 0.0);
    EXPECT_EQ(f.e.ScrollLeft, 0.0);
}

TEST_F(TouchPad, InTheEditorATapMovesTheCursorAndASecondNearTapClicks)
{
    auto dev = bound();
    LevelEditor = true;

    touch.down(1, 0.5f, 0.5f);
    Frame f = frame(dev);
    EXPECT_FALSE(f.m.Primary);
    EXPECT_TRUE(f.m.Move);
    EXPECT_EQ(f.m.X, 400.0);
    EXPECT_EQ(f.m.Y, 300.0);
    touch.up(1);
    frame(dev, f.m);

    // far from where the first ended: only moves
    touch.down(2, 0.8f, 0.5f);
    // The tap lands at 640, 300, which is 240 pixels from the first one at 400, 300.
    f = frame(dev, f.m);
    EXPECT_FALSE(f.m.Primary);
    touch.up(2);
    frame(dev, f.m);

    // near it: clicks, and keeps pressing while the finger stays
    touch.down(3, 0.805f, 0.505f);
    // 0.805 and 0.505 are 644, 303, just 5 pixels from the last tap at 640, 300. The finger then
    // goes on to 720, 360 and still presses, so nearness is judged when the finger lands and a
    // drag can follow.
    f = frame(dev, f.m);
    EXPECT_TRUE(f.m.Primary);
    touch.move(3, 0.9f, 0.6f);
    f = frame(dev, f.m);
    EXPECT_TRUE(f.m.Primary);

    // the top strip of the screen always clicks
    touch.up(3);
    frame(dev, f.m);
    touch.down(4, 0.2f, 0.05f);
    // The finger lands at 160, 30, far from the last tap, so only its height on the screen can
    // cause the click.
    f = frame(dev, f.m);
    EXPECT_TRUE(f.m.Primary);
}

TEST_F(TouchPad, TheShowKeysButtonHidesThePadAndTextEntryHidesItToo)
{
    auto dev = bound();

    // The key toggles on its press, and the lift needs a frame of its own before another finger is
    // tried.
    down(1, TouchKey_KeysShow);
    frame(dev);
    EXPECT_TRUE(ctl().m_keysHidden);
    touch.up(1);
    frame(dev);

    // hidden: only the show-keys button works, and the finger drives the pointer
    down(2, TouchKey_Jump);
    Frame f = frame(dev);
    // The finger is in the middle of Jump, yet with the pad hidden the touch must go to the
    // pointer alone and not do both.
    EXPECT_FALSE(f.c.Jump);
    EXPECT_TRUE(f.m.Primary);
    touch.up(2);
    frame(dev);

    down(3, TouchKey_KeysShow);
    frame(dev);
    EXPECT_FALSE(ctl().m_keysHidden);
    touch.up(3);

    static int paused = 4;
    g_hooks.gamePaused = [] { return paused; };
    frame(dev);
    EXPECT_TRUE(ctl().m_keysHidden);
    // The pad was showing before the hook's value hid it, so it has to come back by itself once
    // the value is 0 again, without a touch on the show-keys button.
    paused = 0;
    frame(dev);
    EXPECT_FALSE(ctl().m_keysHidden);
}

TEST_F(TouchPad, AFingerDownOnAnUnknownScreenRescans)
{
    // Empties the controller's list first. The screen added again below is known to the fake only,
    // so the count of 1 at the end can come from nothing but a scan set off by the event.
    touch.devices.clear();
    ctl().scanTouchDevices();
    ASSERT_EQ(ctl().numDevices(), 0);

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    touch.screen();

    SDL_Event ev{};
    ev.type = SDL_FINGERDOWN;
    ev.tfinger.touchId = 7;
    ev.tfinger.fingerId = 1;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();

    SDL_Event got{};
    bool seen = false;
    // The queue may hold other events, so it is drained and only the finger event is passed on.
    while (SDL_PollEvent(&got))
    {
        if (got.type == SDL_FINGERDOWN)
        {
            seen = true;
            EXPECT_FALSE(Controls::ProcessEvent(&got)) << "touch events are never consumed";
        }
    }
    // Closed before the next ASSERT, which leaves the test at once when it fails.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);

    ASSERT_TRUE(seen);
    EXPECT_EQ(ctl().numDevices(), 1);
}

TEST_F(TouchPad, TheActiveProfilesLayoutAndFeedbackReachTheController)
{
    auto* profile = dynamic_cast<InputMethodProfile_TouchScreen*>(type->AddProfile());
    ASSERT_NE(profile, nullptr);
    auto dev = bound();
    dev.Profile = profile;
    // The controller finds the profile through its active device, so this has to be set before the
    // frame. It points to a local object and is cleared again at the end of the test.
    ctl().m_active_method = &dev;

    profile->m_layout.layoutStyle = TouchLayout_TinyOld;
    profile->m_feedback_strength = 0.75f;
    profile->m_hold_run = true;
    frame(dev);
    EXPECT_FLOAT_EQ(g_touchKeyMap.canvasW, 640.0f);
    EXPECT_TRUE(ctl().m_runHeld);
    // The strength differs from what the controller last had, so the player feels the new value
    // once. The second frame finds no difference and must stay silent, or the pad would vibrate on
    // and on.
    EXPECT_EQ(touch.vibrations.size(), 1u) << "a changed feedback vibrates once as a preview";
    frame(dev);
    EXPECT_EQ(touch.vibrations.size(), 1u);

    ctl().m_active_method = nullptr;
}

// ---- profile options and the file ----

TEST(TouchProfile, OptionsStepWithinTheirRangesAndTheResetRestoresTheLayout)
{
    // The option values compared below are texts, so the strings have to be set up first.
    Controls::InitStrings();
    // the custom options sit behind the common ones: reach them directly
    struct Probe : InputMethodProfile_TouchScreen
    {
        using InputMethodProfile_TouchScreen::GetOptionValue_Custom;
        using InputMethodProfile_TouchScreen::OptionChange_Custom;
        using InputMethodProfile_TouchScreen::OptionRotateLeft_Custom;
        using InputMethodProfile_TouchScreen::OptionRotateRight_Custom;
    };
    Probe q;
    Probe& p = q;

    // One numeric option: its index in the custom list and the limits it should stop at. The
    // indices are positions, so inserting an option into the profile shifts the numbers used in
    // this test.
    struct Case
    {
        size_t option;
        int* value;
        int lo, hi;
    };
    const Case cases[] = {
        {1, &p.m_layout.scaleFactor, 50, 150},   {2, &p.m_layout.scaleDPad, 50, 150},
        {4, &p.m_layout.sStartSpacing, 20, 110}, {5, &p.m_layout.dPadOffsetLeft, 0, 500},
        {9, &p.m_layout.sStartOffset, 0, 500},
    };

    for (const Case& c : cases)
    {
        // A rotation returns false once the value can go no further, which ends the loop. It
        // therefore ends only for options that stop at their limits; layout style wraps around and
        // is tested separately.
        while (q.OptionRotateRight_Custom(c.option))
            ;
        EXPECT_EQ(*c.value, c.hi) << c.option;
        while (q.OptionRotateLeft_Custom(c.option))
            ;
        EXPECT_EQ(*c.value, c.lo) << c.option;
    }

    // layout style wraps; an unknown style from a file steps as the standard one
    p.m_layout.layoutStyle = 0;
    EXPECT_TRUE(q.OptionRotateLeft_Custom(0));
    EXPECT_EQ(p.m_layout.layoutStyle, 6);
    EXPECT_STREQ(q.GetOptionValue_Custom(0), "Tablet (Old)");
    // 9 is shown by the standard name, and the first step right lands on 0, not on 10 or 1, which
    // brings the value back into the known range.
    p.m_layout.layoutStyle = 9;
    EXPECT_STREQ(q.GetOptionValue_Custom(0), "Standard");
    EXPECT_TRUE(q.OptionRotateRight_Custom(0));
    EXPECT_EQ(p.m_layout.layoutStyle, 0);

    // feedback length stops at 10 s, and at 1 going down
    p.m_feedback_length = 9999;
    // One step from 9999 or from 3 would overshoot, so the value is cut to the limit and the
    // change still counts as made. Only the next rotation, which changes nothing, returns false.
    EXPECT_TRUE(q.OptionRotateRight_Custom(13));
    EXPECT_EQ(p.m_feedback_length, 10000);
    EXPECT_FALSE(q.OptionRotateRight_Custom(13));
    p.m_feedback_length = 3;
    EXPECT_TRUE(q.OptionRotateLeft_Custom(13));
    EXPECT_FALSE(q.OptionRotateLeft_Custom(13));
    EXPECT_STREQ(q.GetOptionValue_Custom(13), "1 MS");

    p.m_feedback_strength = 0.0f;
    EXPECT_STREQ(q.GetOptionValue_Custom(12), "Off");
    EXPECT_TRUE(q.OptionRotateRight_Custom(12));
    EXPECT_STREQ(q.GetOptionValue_Custom(12), "25%");

    p.m_layout.scaleFactor = 75;
    p.m_layout.layoutStyle = 3;
    // The reset is an action and not a value, so it goes through OptionChange_Custom instead of a
    // rotation.
    EXPECT_TRUE(q.OptionChange_Custom(10));
    EXPECT_EQ(p.m_layout.scaleFactor, 100);
    EXPECT_EQ(p.m_layout.layoutStyle, 0);
    EXPECT_STREQ(q.GetOptionValue_Custom(1), "100%");
}

// Loads a profile from an in-memory file and returns eight of its fields as one line; nothing is
// written. In order: layout style, scale, d-pad scale, S-Start spacing, d-pad left offset,
// touchpad style, feedback strength, feedback length. The strength prints with six decimals, as
// std::to_string does for a float. A field outside this list is not covered by the cases below.
std::string loadAndSave(const std::string& group)
{
    const std::string text = "[Touchscreen-1]\n" + group;
    IniProcessing in(text.data(), text.size());
    in.beginGroup("Touchscreen-1");
    InputMethodProfile_TouchScreen p;
    p.LoadConfig(&in);
    in.endGroup();

    return std::to_string(p.m_layout.layoutStyle) + " " + std::to_string(p.m_layout.scaleFactor) + " " +
           std::to_string(p.m_layout.scaleDPad) + " " + std::to_string(p.m_layout.sStartSpacing) + " " +
           std::to_string(p.m_layout.dPadOffsetLeft) + " " + std::to_string(p.m_touchpad_style) + " " +
           std::to_string(p.m_feedback_strength) + " " + std::to_string(p.m_feedback_length);
}

TEST(TouchProfile, FileValuesAreClampedToWhatTheirOptionsReach)
{
    struct Case
    {
        const char* file;
        const char* expect;
    };
    // The empty file gives the defaults. Numbers out of range go to the nearest limit: 100000 to
    // 150, -3 to 50, a spacing of 0 to 20. Text that is no number and 1e400 leave the default of
    // 100, and a strength of nan or inf becomes 0 rather than 1. Layout styles 9 and -4 are kept
    // as they are, since the key map falls back by itself. A length of -1 becomes 0, although the
    // option itself stops at 1.
    const Case cases[] = {
        {"", "0 100 100 100 0 0 0.000000 12"},
        {"ui-layout=9\nscale-factor=75\nscale-factor-ss-spacing=0\noffset-dpad-h=-40\n",
         "9 75 100 20 0 0 0.000000 12"},
        {"scale-factor=100000\nscale-factor-dpad=-3\nui-style=7\nvibration-length=-1\n",
         "0 150 50 100 0 2 0.000000 0"},
        {"scale-factor=abc\nvibration-strength=nan\nvibration-length=99999999\n",
         "0 100 100 100 0 0 0.000000 10000"},
        {"vibration-strength=2.5\noffset-dpad-h=9999\nui-layout=-4\n", "-4 100 100 100 500 0 1.000000 12"},
        {"vibration-strength=inf\nscale-factor=1e400\n", "0 100 100 100 0 0 0.000000 12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadAndSave(c.file), c.expect) << c.file;
}

TEST(TouchProfile, ValuesRoundTripThroughTheFile)
{
    // The values are chosen to differ from the defaults, so a field that is missing from
    // SaveConfig or LoadConfig comes back as its default and fails.
    InputMethodProfile_TouchScreen p;
    p.m_layout.layoutStyle = 4;
    p.m_layout.scaleFactor = 85;
    p.m_layout.sStartSpacing = 45;
    p.m_layout.buttonsOffsetRight = 120;
    p.m_touchpad_style = 2;
    p.m_feedback_strength = 0.5f;
    p.m_feedback_length = 30;
    p.m_hold_run = true;
    p.m_enable_enter_cheats = true;

    TestSupport::TempDir dir;
    const std::string path = dir.path() + "/controls.ini";
    {
        IniProcessing out(path);
        out.beginGroup("Touchscreen-1");
        p.SaveConfig(&out);
        out.endGroup();
        // The groups are only built in memory until this call puts them on disk; the second reader
        // opens the path after that.
        ASSERT_TRUE(out.writeIniFile());
    }
    IniProcessing in(path);
    in.beginGroup("Touchscreen-1");
    InputMethodProfile_TouchScreen back;
    back.LoadConfig(&in);
    EXPECT_EQ(back.m_layout.layoutStyle, 4);
    EXPECT_EQ(back.m_layout.scaleFactor, 85);
    EXPECT_EQ(back.m_layout.sStartSpacing, 45);
    EXPECT_EQ(back.m_layout.buttonsOffsetRight, 120);
    EXPECT_EQ(back.m_touchpad_style, 2);
    EXPECT_FLOAT_EQ(back.m_feedback_strength, 0.5f);
    EXPECT_EQ(back.m_feedback_length, 30);
    EXPECT_TRUE(back.m_hold_run);
    EXPECT_TRUE(back.m_enable_enter_cheats);
}

// ---- pictures and drawing ----

TEST(TouchPictures, ButtonFacesFollowTheSituationAndTheStyle)
{
    TouchSituation_t play;
    play.playerInGame = true;
    // Each case changes a fresh copy of the basic situation, so the table's rows do not affect one
    // another. The basis has a player in the game, because without one the action buttons may show
    // a blank face.
    auto with = [&](auto change)
    {
        TouchSituation_t s = play;
        change(s);
        return s;
    };

    struct Case
    {
        int cmd;
        int style;
        TouchSituation_t sit;
        int pic;
    };
    // Style 0 follows the situation, while styles 1 and 2 show fixed faces, even in a menu. In
    // state 6 the face of Run depends on the character: 3, 4 and 1 give three different pictures.
    // The character-swap arrow needs both the pause and swapCharAllowed; a pause alone keeps the
    // plain arrow.
    const Case cases[] = {
        {TouchKey_Jump, 0, play, TouchPic_A_jump},
        {TouchKey_Jump, 0, with([](auto& s) { s.levelSelect = true; }), TouchPic_A_enter},
        {TouchKey_Run, 0, with([](auto& s) { s.levelSelect = true; }), TouchPic_X_blank},
        {TouchKey_Jump, 0, with([](auto& s) { s.gamePaused = 1; }), TouchPic_A_do},
        {TouchKey_Run, 0, with([](auto& s) { s.gameMenu = true; }), TouchPic_X_back},
        {TouchKey_Jump, 0, with([](auto& s) { s.gameOutro = true; }), TouchPic_A_blank},
        {TouchKey_Run, 0, with([](auto& s) { s.state = 3; }), TouchPic_X_fire},
        {TouchKey_Run, 0, with([](auto& s) { s.state = 7; }), TouchPic_X_fire},
        {TouchKey_Run, 0, with([](auto& s) { s.state = 4; }), TouchPic_X_sword},
        {TouchKey_Run, 0, with([](auto& s) { s.character = 5; }), TouchPic_X_sword},
        {TouchKey_Run, 0, with([](auto& s) { s.state = 6, s.character = 3; }), TouchPic_X_bomb},
        {TouchKey_Run, 0, with([](auto& s) { s.state = 6, s.character = 4; }), TouchPic_X_bumerang},
        {TouchKey_Run, 0, with([](auto& s) { s.state = 6, s.character = 1; }), TouchPic_X_hammer},
        {TouchKey_AltRun, 0, with([](auto& s) { s.state = 5; }), TouchPic_Y_statue},
        {TouchKey_AltRun, 0, with([](auto& s) { s.state = 2; }), TouchPic_Y_run},
        {TouchKey_AltRun, 0, with([](auto& s) { s.gameMenu = true; }), TouchPic_Y_blank},
        {TouchKey_AltJump, 0, with([](auto& s) { s.character = 2; }), TouchPic_V_spinjump},
        {TouchKey_AltJump, 0, with([](auto& s) { s.character = 3; }), TouchPic_V_jump},
        {TouchKey_AltJump, 0, with([](auto& s) { s.playerInGame = false; }), TouchPic_V_blank},
        {TouchKey_Jump, 1, with([](auto& s) { s.gameMenu = true; }), TouchPic_A},
        {TouchKey_AltJump, 1, play, TouchPic_V},
        {TouchKey_Run, 2, play, TouchPic_X_ps},
        {TouchKey_AltRun, 2, play, TouchPic_Y_ps},
        {TouchKey_Left, 0, with([](auto& s) { s.gamePaused = 1, s.swapCharAllowed = true; }),
         TouchPic_LeftChar},
        {TouchKey_Right, 0, with([](auto& s) { s.gamePaused = 1; }), TouchPic_Right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(touchKeyPicture(c.cmd, c.style, c.sit, false, false), c.pic)
            << "key " << c.cmd << " style " << c.style;

    // The last two arguments are the held run and the hidden pad. They matter only to these two
    // keys, so the table above passes false for both.
    EXPECT_EQ(touchKeyPicture(TouchKey_HoldRun, 0, play, true, false), TouchPic_RunOn);
    EXPECT_EQ(touchKeyPicture(TouchKey_HoldRun, 0, play, false, false), TouchPic_RunOff);
    EXPECT_EQ(touchKeyPicture(TouchKey_KeysShow, 0, play, false, true), TouchPic_KeysShowOff);
    EXPECT_EQ(touchKeyPicture(TouchKey_KeysShow, 0, play, false, false), TouchPic_KeysShow);
}

// Adds real pictures and a renderer that records its draws to the pad fixture, so the tests can
// check what was drawn, where and how strongly.
class TouchDrawing : public TouchPad
{
protected:
    NullPlatform_t platform;
    TestSupport::TempDir dir;
    bool wasActive = false;

    // The base has to run first: it creates the controller and marks the pictures as loaded, and
    // loadAll then replaces that mark with the true result. The draws are cleared last so that a
    // test counts its own only.
    void SetUp() override
    {
        TouchPad::SetUp();
        wasActive = GameIsActive;
        GameIsActive = true;
        ctl().m_GFX.gfxPath = std::string(VELTRANE_PACK_DIR) + "/graphics/touchscreen/";
        ctl().m_GFX.loadAll();
        ASSERT_TRUE(ctl().m_GFX.success) << "the generated pack has every picture";
        platform.render.draws.clear();
    }

    void TearDown() override
    {
        // The pictures are released while the platform and the controller still exist; the base's
        // TearDown, which calls Controls::Quit, comes after this.
        for (auto& p : ctl().m_GFX.pictures)
            p.reset();
        GameIsActive = wasActive;
        TouchPad::TearDown();
    }

    // Draws are matched by the address of the picture, so this has to return the controller's own
    // one and not a copy.
    const StdPicture* pic(int n) { return &ctl().m_GFX.pictures[n]; }
};

TEST_F(TouchDrawing, ThePadDrawsEachKeyWithItsPictureAndPressedKeysStronger)
{
    auto dev = bound();
    down(1, TouchKey_Jump);
    frame(dev);
    ctl().render(1);

    const auto& draws = platform.render.draws;
    ASSERT_EQ(draws.size(), 16u) << "every key but the code button";
    int pressed = 0;
    for (const RecordedDraw_t& d : draws)
    {
        EXPECT_EQ(d.kind, RecordedDraw_t::Picture);
        // Either face of Jump is accepted, as the test sets up no player and the face depends on
        // the situation.
        if (d.picture == pic(TouchPic_A_blank) || d.picture == pic(TouchPic_A_jump))
        {
            EXPECT_EQ(d.color.a, 229);
            pressed++;
        }
        else
            EXPECT_EQ(d.color.a, 76);
    }
    EXPECT_EQ(pressed, 1);

    // Jump's rectangle, scaled from the canvas to the 800 x 600 target
    const TouchKey_t& k = g_touchKeyMap.touchKeysMap[TouchKey_Jump];
    // Draws come in the order of the keys, and the code button that was left out comes after Jump,
    // so the key's number is also its index here. The reference is valid only until the list is
    // cleared below.
    const RecordedDraw_t& jump = draws[TouchKey_Jump];
    // One pixel of tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(jump.x, k.x1 / g_touchKeyMap.canvasW * 800, 1.0);
    EXPECT_NEAR(jump.w, (k.x2 - k.x1) / g_touchKeyMap.canvasW * 800, 1.0);

    ctl().m_settings.showCodeButton = true;
    platform.render.draws.clear();
    ctl().render(1);
    EXPECT_EQ(platform.render.draws.size(), 17u);
}

TEST_F(TouchDrawing, HiddenPadEditorAndLoadingDrawLittleOrNothing)
{
    ctl().m_keysHidden = true;
    ctl().render(1);
    // The one remaining key has to stay visible, since it is the only way to bring the pad back by
    // touch.
    ASSERT_EQ(platform.render.draws.size(), 1u);
    EXPECT_EQ(platform.render.draws[0].picture, pic(TouchPic_KeysShowOff));

    ctl().m_keysHidden = false;
    platform.render.draws.clear();
    LevelEditor = true;
    ctl().render(1);
    EXPECT_TRUE(platform.render.draws.empty());
    // Each mode is switched off again before the next, so an empty list can be put down to a
    // single cause.
    LevelEditor = false;

    LoadingInProcess = true;
    ctl().render(1);
    EXPECT_TRUE(platform.render.draws.empty());
    LoadingInProcess = false;

    // a window with no area
    XRender::TargetW = 0;
    ctl().render(1);
    EXPECT_TRUE(platform.render.draws.empty());
    XRender::TargetW = 800;
}

TEST_F(TouchDrawing, AMissingPictureMakesThePadUnusableAndCountsTheRest)
{
    namespace fs = std::filesystem;
    const std::string from = std::string(VELTRANE_PACK_DIR) + "/graphics/touchscreen/";
    const std::string partial = dir.path() + "/partial/";
    // Builds a copy of the picture folder that lacks three files.
    fs::create_directories(partial);
    for (int i = 0; i < TouchPic_COUNT; i++)
        if (i != TouchPic_X_fire && i != TouchPic_SBorder && i != TouchPic_AStick)
            fs::copy_file(from + c_touchPictureFiles[i], partial + c_touchPictureFiles[i]);

    // A separate set, so the fixture's own loaded pictures stay as they are.
    TouchScreenGFX_t gfx;
    gfx.gfxPath = partial;
    gfx.loadAll();
    EXPECT_FALSE(gfx.success);
    // Three and not one: loading has to go on after the first failure so that the count covers all
    // that is missing.
    EXPECT_EQ(gfx.loadErrors, 3) << "the required but undrawn ones count too";

    // nobody joins through a pad without its pictures
    ctl().m_GFX.success = false;
    touch.screen().fingers.clear();
    // This Poll sees no fingers, which would normally let the next touch join. The null after the
    // touch below can therefore only come from the missing pictures and not from the joining rule.
    EXPECT_EQ(type->Poll(g_InputMethods), nullptr);
    down(1, TouchKey_Jump);
    EXPECT_EQ(type->Poll(g_InputMethods), nullptr);
}

} // namespace
