// The touch-screen input type: the controller's frame, its profile and device.
#include "control/input_touchscreen.h"

#include "control/controls_hooks.h"
#include "control/controls_platform.h"
#include "control/key_assignment.h"
#include "control/controls_strings.h"
#include "control/touch_source.h"

#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Utils/maths.h"
#include "globals/globals.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Controls
{

namespace
{

// The phone platforms' vibration motors are the only haptic devices the pad uses.
const char* const c_vibratorNames[] = {"VIBRATOR_SERVICE", "spmi_haptics", "gpio-vibrator"};

// Not owned. The constructor stores itself here and the destructor clears it, so a device
// destroyed after its type finds null instead of a dangling pointer.
InputMethodType_TouchScreen* s_touchType = nullptr;

// Without an installed hook the answer is 0, which Update() takes as a game that is not paused.
// Update() also compares the code with the one for the text-entry screen.
int gamePaused()
{
    return g_hooks.gamePaused ? g_hooks.gamePaused() : 0;
}

bool assetPackScreen()
{
    return g_hooks.assetPackChooserActive && g_hooks.assetPackChooserActive();
}

bool editorPanelShown()
{
    return g_hooks.editorPanelShown && g_hooks.editorPanelShown();
}

// Parks the cursor far to the upper left of the picture. Move is set along with the position, so
// the jump is reported like a real movement.
void hideCursor(CursorControls_t& m)
{
    m.Move = true;
    m.X = -4000.0;
    m.Y = -4000.0;
}

// Merges by OR, so a button held on one touch device is not dropped by another device on which it
// is up.
void orControls(Controls_t& into, Controls_t from)
{
    for (size_t i = 0; i < PlayerControls::n_buttons; i++)
        PlayerControls::GetButton(into, i) |= PlayerControls::GetButton(from, i);
}

void orExtraKeys(ExtraKeys_t& into, const ExtraKeys_t& from)
{
    into.keysShowHeld |= from.keysShowHeld;
    into.keysShowPressed |= from.keysShowPressed;
    into.holdRunHeld |= from.holdRunHeld;
    into.holdRunPressed |= from.holdRunPressed;
    into.runPressed |= from.runPressed;
    into.altRunPressed |= from.altRunPressed;
    into.enterCheatsHeld |= from.enterCheatsHeld;
}

// Decides whether update() rebuilds the key map. A layout field that is not compared here could
// change without the pad being laid out again.
bool sameLayout(const TouchLayoutSettings_t& a, const TouchLayoutSettings_t& b)
{
    return a.layoutStyle == b.layoutStyle && a.scaleFactor == b.scaleFactor && a.scaleDPad == b.scaleDPad &&
           a.scaleButtons == b.scaleButtons && a.sStartSpacing == b.sStartSpacing &&
           a.dPadOffsetLeft == b.dPadOffsetLeft && a.dPadOffsetBottom == b.dPadOffsetBottom &&
           a.buttonsOffsetRight == b.buttonsOffsetRight && a.buttonsOffsetBottom == b.buttonsOffsetBottom &&
           a.sStartOffset == b.sStartOffset;
}

// finger position (0..1 over the window) in render-target pixels
void fingerToTarget(const TouchScreenController& c, float x, float y, int& tx, int& ty)
{
    // Goes through window pixels first: x = 0.5 in a window 1280 wide gives 640, which mapToScreen
    // then turns into a render-target position.
    Platform::mapToScreen(Maths::iRound(static_cast<double>(x) * c.m_screenWidth),
                          Maths::iRound(static_cast<double>(y) * c.m_screenHeight), &tx, &ty);
}

} // namespace

// Null until an InputMethodType_TouchScreen has been constructed, and again once that one is
// destroyed.
InputMethodType_TouchScreen* touchScreenType()
{
    return s_touchType;
}

// ---- controller ----

TouchScreenController::TouchScreenController()
{
    // The size comes first because scanTouchDevices() writes it into the log.
    updateScreenSize();
    pLogDebug("Initialization of touch-screen controller...");
    scanTouchDevices();

    TouchSource& src = touchSource();
    const int haptics = src.numHaptics();
    for (int i = 0; i < haptics; i++)
    {
        const std::string name = src.hapticName(i);
        // Exact name match against the list. The loop ends at the first vibrator that opens; one
        // that fails to open is logged and the next is tried.
        const bool vibrator = std::any_of(std::begin(c_vibratorNames), std::end(c_vibratorNames),
                                          [&](const char* v) { return name == v; });
        if (!vibrator)
        {
            pLogInfo("TouchScreen: ignoring haptics device [%s]", name.c_str());
            continue;
        }

        if (src.openHaptic(i))
        {
            pLogDebug("TouchScreen: Opened haptics device %d [%s]", i, name.c_str());
            break;
        }
        pLogWarning("TouchScreen: Can't open haptics device %d [%s]", i, name.c_str());
    }
}

TouchScreenController::~TouchScreenController()
{
    touchSource().closeHaptic();
}

// Reads the window size, which scales finger positions, and the render-target size, for which the
// shared key map is computed. Called again from update() when the profile's layout changes.
void TouchScreenController::updateScreenSize()
{
    Platform::windowSize(&m_screenWidth, &m_screenHeight);
    m_renderWidth = Platform::targetW();
    m_renderHeight = Platform::targetH();
    // a target with no area keeps the last layout
    computeTouchKeyMap(m_settings.layout, m_renderWidth, m_renderHeight, g_touchKeyMap);
}

// Rebuilds the device list from nothing, so the finger and key states kept in the old entries are
// lost. The count starts as the number of devices reported and ends as the number kept: three
// devices of which one is a direct touch screen give 1.
void TouchScreenController::scanTouchDevices()
{
    TouchSource& src = touchSource();
    m_touchDevicesCount = std::max(0, src.numDevices());
    m_devices.clear();

    if (m_touchDevicesCount > 0)
    {
        pLogDebug("Found %d touch devices, screen size: %d x %d", m_touchDevicesCount, m_screenWidth,
                  m_screenHeight);

        for (int i = 0; i < m_touchDevicesCount; i++)
        {
            // SDL gives the id 0 for an invalid touch device, so such an index is passed over.
            const int64_t id = src.device(i);
            if (id == 0)
            {
                pLogDebug("Touch device %d: <Invalid device>", i);
                continue;
            }

            const char* typeName = "Invalid type";
            const TouchDeviceType type = src.deviceType(id);
            switch (type)
            {
            case TouchDeviceType::Direct:
                typeName = "Direct touch type";
                break;
            case TouchDeviceType::IndirectAbsolute:
                typeName = "Indiriect absolute type";
                break;
            case TouchDeviceType::IndirectRelative:
                typeName = "Indiriect relative type";
                break;
            default:
                break;
            }
            pLogDebug("Touch device %d (id=%d): %s", i, static_cast<int>(id), typeName);

            // Indirect devices such as touch pads are logged but not kept, since their fingers do
            // not point at places on the screen.
            if (type == TouchDeviceType::Direct)
            {
                TouchDevice_t dev;
                dev.id = id;
                m_devices.push_back(dev);
            }
        }

        m_touchDevicesCount = static_cast<int>(m_devices.size());
    }

    pLogDebug("Totally loaded valid touch devices: %d", m_touchDevicesCount);
}

// Needs both a direct touch device and loaded pad graphics; update(), Poll() and the device's
// Update() do nothing useful without the two.
bool TouchScreenController::touchSupported()
{
    return m_touchDevicesCount > 0 && m_GFX.success;
}

int TouchScreenController::numDevices() const
{
    return m_touchDevicesCount;
}

// Counts a finger anywhere on the screen, whether or not it lies on a key of the pad. Poll() uses
// this to let a player join.
bool TouchScreenController::touchOn()
{
    TouchSource& src = touchSource();
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [&](const TouchDevice_t& d) { return src.numFingers(d.id) > 0; });
}

// A strength of exactly zero switches the feedback off, and a negative length becomes 0 before the
// unsigned cast, which would otherwise turn it into a huge duration.
void TouchScreenController::doVibration()
{
    TouchSource& src = touchSource();
    if (src.hapticOpen() && m_settings.vibrationStrength != 0.0f)
        src.rumble(m_settings.vibrationStrength,
                   static_cast<uint32_t>(std::max(0, m_settings.vibrationLength)));
}

// Applies one pad command to the state of its device. A diagonal writes two directions at once.
// The "Pressed" flags mark only the change from up to down, which works because the controls and
// extra keys of a device are kept from one frame to the next.
void TouchScreenController::updateFingerKeyState(TouchKeyStates& st, Controls_t& keys, int keyCommand,
                                                 bool setState, ExtraKeys_t& extraSt)
{
    st[static_cast<size_t>(keyCommand)] = setState;

    switch (keyCommand)
    {
    case TouchKey_Start:
        keys.Start = setState;
        break;
    case TouchKey_Left:
        keys.Left = setState;
        break;
    case TouchKey_Right:
        keys.Right = setState;
        break;
    case TouchKey_Up:
        keys.Up = setState;
        break;
    case TouchKey_Down:
        keys.Down = setState;
        break;
    case TouchKey_UpLeft:
        keys.Up = setState;
        keys.Left = setState;
        break;
    case TouchKey_UpRight:
        keys.Up = setState;
        keys.Right = setState;
        break;
    case TouchKey_DownLeft:
        keys.Down = setState;
        keys.Left = setState;
        break;
    case TouchKey_DownRight:
        keys.Down = setState;
        keys.Right = setState;
        break;
    case TouchKey_Run:
        // The flag must be computed before keys.Run is overwritten. On the first frame Run is
        // still false, so runPressed becomes true; on the next frame Run is already true and
        // runPressed falls back to false.
        extraSt.runPressed = setState && !keys.Run;
        keys.Run = setState;
        break;
    case TouchKey_Jump:
        keys.Jump = setState;
        break;
    case TouchKey_AltRun:
        extraSt.altRunPressed = setState && !keys.AltRun;
        keys.AltRun = setState;
        break;
    case TouchKey_AltJump:
        keys.AltJump = setState;
        break;
    case TouchKey_Drop:
        keys.Drop = setState;
        break;
    case TouchKey_HoldRun:
        // Same order as for Run: the old held state decides the edge, then it is replaced.
        extraSt.holdRunPressed = setState && !extraSt.holdRunHeld;
        extraSt.holdRunHeld = setState;
        break;
    case TouchKey_KeysShow:
        extraSt.keysShowPressed = setState && !extraSt.keysShowHeld;
        extraSt.keysShowHeld = setState;
        break;
    case TouchKey_EnterCheats:
        extraSt.enterCheatsHeld = setState;
        break;
    default:
        break;
    }
}

// Compares the fingers now on the device with those remembered from the last frame, and turns the
// differences into key presses and releases. Afterwards it gathers the two-finger scrolling and
// merges the device's state into the controller's totals for this frame.
void TouchScreenController::processTouchDevice(TouchDevice_t& dev)
{
    TouchSource& src = touchSource();

    // Fingers are presumed gone until seen again below; those still unmarked after the loop are
    // released and forgotten.
    for (auto& f : dev.fingers)
        f.second.alive = false;

    const int fingers = std::max(0, src.numFingers(dev.id));
    int sumX = 0, sumY = 0, counted = 0;

    for (int i = 0; i < fingers; i++)
    {
        TouchFinger_t fi;
        // A finger that cannot be read stays unmarked, so if it was remembered its keys are
        // released this frame.
        if (!src.finger(dev.id, i, fi))
            continue;

        int tx = 0, ty = 0;
        fingerToTarget(*this, fi.x, fi.y, tx, ty);
        sumX += tx;
        sumY += ty;
        counted++;

        // The cursor follows one finger, the first to be seen while none is tracked (a negative
        // id). Further fingers do not pull it away, and during scrolling it follows none.
        if (!m_scrollActive && (m_cursorId < 0 || m_cursorId == fi.id))
        {
            m_cursorActive = true;
            m_cursorId = fi.id;
            m_cursorX = tx;
            m_cursorY = ty;
        }

        auto found = dev.fingers.find(fi.id);
        if (found == dev.fingers.end())
        {
            FingerState st;
            // A finger that touches no key is not remembered. It counts as new again on the next
            // frame, so sliding from an empty spot onto a key presses that key.
            if (g_touchKeyMap.findTouchKeys(fi.x, fi.y, st) <= 0)
                continue;

            for (int cmd = 0; cmd < TouchKey_COUNT; cmd++)
            {
                // With the pad hidden, its other keys must not react to touches meant for the
                // cursor; the key that brings the pad back still works.
                if (m_keysHidden && cmd != TouchKey_KeysShow)
                    continue;
                if (!st.heldKey[static_cast<size_t>(cmd)])
                    continue;
                updateFingerKeyState(dev.keysStates, dev.controls, cmd, true, dev.extraKeys);
                doVibration();
            }
            st.alive = true;
            st.heldKeyPrev = st.heldKey;
            dev.fingers.emplace(fi.id, st);
            continue;
        }

        FingerState& st = found->second;
        // The old keys must be saved before findTouchKeys() looks up the new ones, since the
        // comparison below needs both.
        st.heldKeyPrev = st.heldKey;
        const int hits = g_touchKeyMap.findTouchKeys(fi.x, fi.y, st);

        if (!st.ignore)
        {
            for (int cmd = 0; cmd < TouchKey_COUNT; cmd++)
            {
                if (m_keysHidden && cmd != TouchKey_KeysShow)
                    continue;
                const bool now = st.heldKey[static_cast<size_t>(cmd)];
                const bool before = st.heldKeyPrev[static_cast<size_t>(cmd)];
                // A key that stays down is written again on each frame: update() has cleared
                // keysStates, and the second write ends the one-frame "Pressed" flags. It gives no
                // new vibration.
                if (now && before)
                    updateFingerKeyState(dev.keysStates, dev.controls, cmd, true, dev.extraKeys);
                else if (now)
                {
                    doVibration();
                    updateFingerKeyState(dev.keysStates, dev.controls, cmd, true, dev.extraKeys);
                }
                else if (before)
                    updateFingerKeyState(dev.keysStates, dev.controls, cmd, false, dev.extraKeys);
            }
        }

        // A finger that slid off the keys is treated like a lifted one. It is dropped below, which
        // also ends its ignore mark, so it may press keys when it slides back.
        st.alive = hits > 0;
    }

    for (auto it = dev.fingers.begin(); it != dev.fingers.end();)
    {
        if (it->second.alive)
        {
            ++it;
            continue;
        }

        // An ignored finger never pressed its keys here, so it must not release them either;
        // another finger may be holding the same key.
        if (!it->second.ignore)
        {
            for (int cmd = 0; cmd < TouchKey_COUNT; cmd++)
            {
                // heldKey still has the keys from the last time the finger was read, which are the
                // ones a lifted finger leaves pressed.
                if (it->second.heldKey[static_cast<size_t>(cmd)])
                    updateFingerKeyState(dev.keysStates, dev.controls, cmd, false, dev.extraKeys);
            }
        }
        // erase() returns the next entry; the erased iterator itself may no longer be advanced.
        it = dev.fingers.erase(it);
    }

    // two fingers scroll the editor's view, unless its panel covers the level
    if (counted >= 2 && LevelEditor && !editorPanelShown())
    {
        const int avgX = sumX / counted;
        const int avgY = sumY / counted;
        // m_scrollActive still describes the previous frame here. On the first frame of a gesture
        // there is no earlier centre to compare with, so only the position is recorded.
        if (m_scrollActive)
        {
            // The view moves against the fingers: if their centre goes from x = 300 to 290, 10 is
            // added, which Update() passes on as scrolling to the right.
            m_scrollX += m_scrollLastX - avgX;
            m_scrollY += m_scrollLastY - avgY;
        }
        m_scrollThisFrame = true;
        m_scrollLastX = avgX;
        m_scrollLastY = avgY;
    }

    for (size_t k = 0; k < m_keysHeld.size(); k++)
        m_keysHeld[k] = m_keysHeld[k] || dev.keysStates[k];
    orControls(m_current_keys, dev.controls);
    orExtraKeys(m_current_extra_keys, dev.extraKeys);
}

namespace
{

// Lets scrolling run on after the fingers are lifted. A momentum of 10 adds 9.7 in the first frame
// and 9.409 in the next; once it is within 0.1 of zero it is set to zero, so the fading comes to
// an end.
void decayMomentum(double& momentum, double& delta)
{
    if (momentum == 0.0)
        return;
    momentum *= 0.97;
    delta += momentum;
    if (momentum > -0.1 && momentum < 0.1)
        momentum = 0.0;
}

} // namespace

// Works out the pad's state for one frame: takes over changed profile settings, clears the totals,
// reads the devices, then settles cursor, scrolling and the two toggle keys. The device's Update()
// only reads the result, so this has to run before it.
void TouchScreenController::update()
{
    if (m_touchDevicesCount <= 0 || !m_GFX.success)
        return;

    // With no active device, or one without a touch profile, the controller keeps the settings it
    // last had.
    auto* profile =
        m_active_method ? dynamic_cast<InputMethodProfile_TouchScreen*>(m_active_method->Profile) : nullptr;
    if (profile)
    {
        m_settings.styleSet = profile->m_touchpad_style;
        m_settings.showCodeButton = profile->m_enable_enter_cheats;

        if (m_settings.vibrationStrength != profile->m_feedback_strength ||
            m_settings.vibrationLength != profile->m_feedback_length)
        {
            m_settings.vibrationStrength = profile->m_feedback_strength;
            m_settings.vibrationLength = profile->m_feedback_length;
            // a preview of the new feedback
            doVibration();
        }

        // Only a change of the option sets m_runHeld. Copying the option on every frame would undo
        // the player's toggle with the pad's hold-run key.
        if (m_settings.holdRun != profile->m_hold_run)
        {
            m_settings.holdRun = profile->m_hold_run;
            m_runHeld = m_settings.holdRun;
        }

        if (!sameLayout(m_settings.layout, profile->m_layout))
        {
            m_settings.layout = profile->m_layout;
            updateScreenSize();
        }
    }

    // The totals are built up by OR and addition in processTouchDevice(), so they must be empty
    // before the first device is read. The old cursor flag is saved to notice when the finger
    // goes.
    const bool lastCursor = m_cursorActive;
    m_cursorActive = false;
    m_scrollThisFrame = false;
    m_scrollX = 0.0;
    m_scrollY = 0.0;
    m_keysHeld.fill(false);
    m_current_extra_keys = ExtraKeys_t();
    m_current_keys = Controls_t();

    for (TouchDevice_t& dev : m_devices)
    {
        dev.keysStates.fill(false);
        processTouchDevice(dev);
    }

    // The tracked finger has gone or scrolling took over. Its last place is kept for the
    // second-tap test in Update(), and the id -1 lets another finger take the cursor.
    if (lastCursor && !m_cursorActive)
    {
        m_cursorLastX = m_cursorX;
        m_cursorLastY = m_cursorY;
        m_cursorId = -1;
    }

    if (m_scrollThisFrame)
    {
        if (m_scrollActive)
        {
            // Momentum takes the movement of the frame before, not the current one. Movements of 4
            // and then 6 followed by a lift leave a momentum of 4, so the first free frame scrolls
            // by 3.88.
            m_scrollMomentumX = m_scrollPrevX;
            m_scrollMomentumY = m_scrollPrevY;
        }
        m_scrollPrevX = m_scrollX;
        m_scrollPrevY = m_scrollY;
        m_scrollActive = true;
    }
    else
    {
        m_scrollActive = false;
        decayMomentum(m_scrollMomentumX, m_scrollX);
        decayMomentum(m_scrollMomentumY, m_scrollY);
    }

    if (m_current_extra_keys.keysShowPressed)
    {
        // Toggles on the press edge, so holding the key does not make the pad flicker. When the
        // pad comes back the cursor is put out of sight.
        m_keysHidden = !m_keysHidden;
        if (!m_keysHidden)
            hideCursor(SharedCursor);
    }

    if (m_current_extra_keys.holdRunPressed)
        m_runHeld = !m_runHeld;
}

// Makes the fingers now on the pad harmless. update() runs first so that they are remembered; then
// they are marked as ignored and the states are cleared. Without that first step a finger already
// down would count as new on the next frame and press its key.
void TouchScreenController::resetState()
{
    update();

    for (TouchDevice_t& dev : m_devices)
    {
        for (auto& f : dev.fingers)
            f.second.ignore = true;
        dev.controls = Controls_t();
        dev.extraKeys = ExtraKeys_t();
        dev.keysStates.fill(false);
    }

    m_current_keys = Controls_t();
    m_current_extra_keys = ExtraKeys_t();
    m_keysHeld.fill(false);
}

// ---- profile ----

InputMethodProfile_TouchScreen::InputMethodProfile_TouchScreen()
{
    // A new profile starts from the same layout that the reset option restores.
    m_layout = m_reset;
}

// The pad's keys are fixed by its layout, so there is no press to wait for and nothing to store;
// the answer comes at once. The secondary and delete functions do likewise.
bool InputMethodProfile_TouchScreen::PollPrimaryButton(ControlsClass, size_t)
{
    return true;
}

bool InputMethodProfile_TouchScreen::PollSecondaryButton(ControlsClass, size_t)
{
    return true;
}

bool InputMethodProfile_TouchScreen::DeletePrimaryButton(ControlsClass, size_t)
{
    return true;
}

bool InputMethodProfile_TouchScreen::DeleteSecondaryButton(ControlsClass, size_t)
{
    return true;
}

// One text for every control, since no control has a key name of its own.
std::string InputMethodProfile_TouchScreen::NamePrimaryButton(ControlsClass, size_t)
{
    return g_controlsStrings.caseTouch;
}

std::string InputMethodProfile_TouchScreen::NameSecondaryButton(ControlsClass, size_t)
{
    return std::string();
}

namespace
{

// The range each touch value of the file may take: what its option can reach.
struct IntRange
{
    // Ties a key of the file to a layout field through a member pointer, so that saving and
    // loading go through the same table and cannot disagree on a name.
    const char* key;
    int TouchLayoutSettings_t::*field;
    int lo, hi;
};

// These limits repeat those of steppedRange(); change both together, or a value set in the menu
// could be cut when the file is read again.
const IntRange c_layoutKeys[] = {
    {"scale-factor", &TouchLayoutSettings_t::scaleFactor, 50, 150},
    {"scale-factor-dpad", &TouchLayoutSettings_t::scaleDPad, 50, 150},
    {"scale-factor-buttons", &TouchLayoutSettings_t::scaleButtons, 50, 150},
    {"scale-factor-ss-spacing", &TouchLayoutSettings_t::sStartSpacing, 20, 110},
    {"offset-dpad-h", &TouchLayoutSettings_t::dPadOffsetLeft, 0, 500},
    {"offset-dpad-v", &TouchLayoutSettings_t::dPadOffsetBottom, 0, 500},
    {"offset-buttons-h", &TouchLayoutSettings_t::buttonsOffsetRight, 0, 500},
    {"offset-buttons-v", &TouchLayoutSettings_t::buttonsOffsetBottom, 0, 500},
    {"offset-ss", &TouchLayoutSettings_t::sStartOffset, 0, 500},
};

// In milliseconds. Limits the length read from the file, the menu option and the requests made
// through Rumble().
constexpr int c_maxFeedbackLength = 10000;

// A number of the file, or false when the key is missing or holds no finite number.
bool readNumber(IniProcessing* ctl, const char* key, double& out)
{
    // The value is read as text so that a missing key and a malformed one can be told from a real
    // 0. Trailing blanks are accepted, so "80 " gives 80, while "80%", "inf" and "nan" are
    // refused. On failure out is left alone.
    std::string text;
    ctl->read(key, text, std::string());
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        end++;
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// a value that is not a number keeps the default, a number outside the range its
// option can reach is brought inside it
void readClamped(IniProcessing* ctl, const char* key, int& value, int lo, int hi)
{
    double raw = 0.0;
    if (!readNumber(ctl, key, raw))
        return;
    // Clamping is done on the double, because converting a double too large for an int is
    // undefined. With a range of 50 to 150, 900 becomes 150 with a warning, while 72.9 is in range
    // and is cut to 72 silently.
    const double clamped = std::clamp(raw, static_cast<double>(lo), static_cast<double>(hi));
    if (clamped != raw)
        pLogWarning("controls: %s = %g is out of its range %d to %d; %d used", key, raw, lo, hi,
                    static_cast<int>(clamped));
    value = static_cast<int>(clamped);
}

} // namespace

// The key names must stay the same as those in LoadConfig(), or the setting would fall back to its
// default on the next load.
void InputMethodProfile_TouchScreen::SaveConfig(IniProcessing* ctl)
{
    ctl->setValue("ui-layout", m_layout.layoutStyle);
    for (const IntRange& r : c_layoutKeys)
        ctl->setValue(r.key, m_layout.*(r.field));
    ctl->setValue("ui-style", m_touchpad_style);
    ctl->setValue("vibration-strength", m_feedback_strength);
    ctl->setValue("vibration-length", m_feedback_length);
    ctl->setValue("hold-run", m_hold_run ? 1 : 0);
    ctl->setValue("enable-enter-cheats", m_enable_enter_cheats ? 1 : 0);
}

void InputMethodProfile_TouchScreen::LoadConfig(IniProcessing* ctl)
{
    // any layout number reads as it stands: the unknown ones draw the standard map
    double layout = 0.0;
    // The bounds are tested before the cast, since a double outside the range of int must not be
    // converted. A fraction is cut off.
    if (readNumber(ctl, "ui-layout", layout) && layout >= INT32_MIN && layout <= INT32_MAX)
        m_layout.layoutStyle = static_cast<int>(layout);

    for (const IntRange& r : c_layoutKeys)
        readClamped(ctl, r.key, m_layout.*(r.field), r.lo, r.hi);
    readClamped(ctl, "ui-style", m_touchpad_style, 0, 2);

    double strength = 0.0;
    if (readNumber(ctl, "vibration-strength", strength))
    {
        const double clamped = std::clamp(strength, 0.0, 1.0);
        if (clamped != strength)
            pLogWarning("controls: vibration-strength = %g is out of its range 0 to 1; %g used", strength,
                        clamped);
        m_feedback_strength = static_cast<float>(clamped);
    }

    readClamped(ctl, "vibration-length", m_feedback_length, 0, c_maxFeedbackLength);
    // The current value is passed as the default, so a missing key leaves the option as it was.
    ctl->read("hold-run", m_hold_run, m_hold_run);
    ctl->read("enable-enter-cheats", m_enable_enter_cheats, m_enable_enter_cheats);
}

// The order matters: the values index the option names in g_controlsStrings, and steppedRange()
// relies on the scale options standing before the spacing and the offsets.
enum TouchOption : size_t
{
    TouchOpt_LayoutStyle = 0,
    TouchOpt_ScaleFactor,
    TouchOpt_ScaleDPad,
    TouchOpt_ScaleButtons,
    TouchOpt_SStartSpacing,
    TouchOpt_DPadOffsetLeft,
    TouchOpt_DPadOffsetBottom,
    TouchOpt_ButtonsOffsetRight,
    TouchOpt_ButtonsOffsetBottom,
    TouchOpt_SStartOffset,
    TouchOpt_ResetLayout,
    TouchOpt_InterfaceStyle,
    TouchOpt_FeedbackStrength,
    TouchOpt_FeedbackLength,
    TouchOpt_HoldRun,
    TouchOpt_ShowCodeButton,
    TouchOpt_COUNT
};

// Stops the build when an option is added here without widening the table of names.
static_assert(TouchOpt_COUNT == c_touchOptionCount, "one name per touch option");

size_t InputMethodProfile_TouchScreen::GetOptionCount_Custom()
{
    return TouchOpt_COUNT;
}

const char* InputMethodProfile_TouchScreen::GetOptionName_Custom(size_t i)
{
    if (i >= TouchOpt_COUNT)
        return nullptr;
    return g_controlsStrings.touchOption[i].c_str();
}

namespace
{

// Finds the field behind a stepped option. Null means that the option is not of this kind, which
// the rotate functions use to refuse it.
int* layoutValue(TouchLayoutSettings_t& l, size_t option)
{
    switch (option)
    {
    case TouchOpt_ScaleFactor:
        return &l.scaleFactor;
    case TouchOpt_ScaleDPad:
        return &l.scaleDPad;
    case TouchOpt_ScaleButtons:
        return &l.scaleButtons;
    case TouchOpt_SStartSpacing:
        return &l.sStartSpacing;
    case TouchOpt_DPadOffsetLeft:
        return &l.dPadOffsetLeft;
    case TouchOpt_DPadOffsetBottom:
        return &l.dPadOffsetBottom;
    case TouchOpt_ButtonsOffsetRight:
        return &l.buttonsOffsetRight;
    case TouchOpt_ButtonsOffsetBottom:
        return &l.buttonsOffsetBottom;
    case TouchOpt_SStartOffset:
        return &l.sStartOffset;
    default:
        return nullptr;
    }
}

// the reachable range of a stepped option (steps of 5)
void steppedRange(size_t option, int& lo, int& hi)
{
    // The layout style would also pass this test, but the callers deal with it earlier and come
    // here only for options that have a layoutValue().
    if (option <= TouchOpt_ScaleButtons)
    {
        lo = 50;
        hi = 150;
    }
    else if (option == TouchOpt_SStartSpacing)
    {
        lo = 20;
        hi = 110;
    }
    else
    {
        lo = 0;
        hi = 500;
    }
}

} // namespace

// Gives the text shown beside an option, or null for one without a value, such as the layout
// reset.
const char* InputMethodProfile_TouchScreen::GetOptionValue_Custom(size_t i)
{
    // Shared by the numeric options: the returned pointer holds only until the next call that
    // builds a number, so a caller that needs two values must copy the first.
    static std::string s_value;
    switch (i)
    {
    case TouchOpt_LayoutStyle:
    {
        const int style = m_layout.layoutStyle;
        // A style number outside the known ones is shown under the first name, but the stored
        // number is not changed by looking at it.
        const size_t shown = style >= 0 && style < TouchLayout_COUNT ? static_cast<size_t>(style) : 0;
        return g_controlsStrings.touchLayout[shown].c_str();
    }
    case TouchOpt_ScaleFactor:
    case TouchOpt_ScaleDPad:
    case TouchOpt_ScaleButtons:
    case TouchOpt_SStartSpacing:
        s_value = std::to_string(*layoutValue(m_layout, i)) + "%";
        return s_value.c_str();
    case TouchOpt_DPadOffsetLeft:
    case TouchOpt_DPadOffsetBottom:
    case TouchOpt_ButtonsOffsetRight:
    case TouchOpt_ButtonsOffsetBottom:
    case TouchOpt_SStartOffset:
        s_value = std::to_string(*layoutValue(m_layout, i));
        return s_value.c_str();
    case TouchOpt_InterfaceStyle:
        return g_controlsStrings.touchStyle[static_cast<size_t>(std::clamp(m_touchpad_style, 0, 2))].c_str();
    case TouchOpt_FeedbackStrength:
        // The strength is shown rounded up to the next quarter, so 0.3 from the file reads "50%".
        if (m_feedback_strength <= 0.0f)
            return g_controlsMenuWords.wordOff.c_str();
        if (m_feedback_strength <= 0.25f)
            return "25%";
        if (m_feedback_strength <= 0.5f)
            return "50%";
        if (m_feedback_strength <= 0.75f)
            return "75%";
        return "100%";
    case TouchOpt_FeedbackLength:
        s_value = std::to_string(m_feedback_length) + " " + g_controlsMenuWords.abbrevMilliseconds;
        return s_value.c_str();
    case TouchOpt_HoldRun:
        return (m_hold_run ? g_controlsMenuWords.wordOn : g_controlsMenuWords.wordOff).c_str();
    case TouchOpt_ShowCodeButton:
        return (m_enable_enter_cheats ? g_controlsMenuWords.wordOn : g_controlsMenuWords.wordOff).c_str();
    default:
        return nullptr;
    }
}

// Resetting the layout is the one option that acts only here; the others take a step to the right.
bool InputMethodProfile_TouchScreen::OptionChange_Custom(size_t i)
{
    if (i == TouchOpt_ResetLayout)
    {
        m_layout = m_reset;
        return true;
    }
    return OptionRotateRight_Custom(i);
}

// Returns whether anything changed. The two style lists wrap around and the switches flip, while
// the feedback values and the stepped numbers refuse to go on once they are at their lower end.
bool InputMethodProfile_TouchScreen::OptionRotateLeft_Custom(size_t i)
{
    switch (i)
    {
    case TouchOpt_LayoutStyle:
        // an unknown number from the file counts as the standard map
        if (m_layout.layoutStyle <= 0 || m_layout.layoutStyle >= TouchLayout_COUNT)
            m_layout.layoutStyle = TouchLayout_COUNT - 1;
        else
            m_layout.layoutStyle--;
        return true;
    case TouchOpt_InterfaceStyle:
        m_touchpad_style = m_touchpad_style <= 0 ? 2 : m_touchpad_style - 1;
        return true;
    case TouchOpt_FeedbackStrength:
        if (m_feedback_strength <= 0.0f)
            return false;
        m_feedback_strength = std::max(0.0f, m_feedback_strength - 0.25f);
        return true;
    case TouchOpt_FeedbackLength:
        // Steps of 2 that do not reach zero: 3 goes down to 1, while 2 and 1 are refused.
        if (m_feedback_length < 3)
            return false;
        m_feedback_length -= 2;
        return true;
    case TouchOpt_HoldRun:
        m_hold_run = !m_hold_run;
        return true;
    case TouchOpt_ShowCodeButton:
        m_enable_enter_cheats = !m_enable_enter_cheats;
        return true;
    case TouchOpt_ResetLayout:
        return false;
    default:
        break;
    }

    int* v = layoutValue(m_layout, i);
    if (!v)
        return false;
    int lo = 0, hi = 0;
    steppedRange(i, lo, hi);
    if (*v <= lo)
        return false;
    *v -= 5;
    return true;
}

// The counterpart of the left step, with the same wrapping and flipping; the numbers stop at their
// upper end.
bool InputMethodProfile_TouchScreen::OptionRotateRight_Custom(size_t i)
{
    switch (i)
    {
    case TouchOpt_LayoutStyle:
        // The last style and any unknown number both go to 0, so 0 is never skipped on the way
        // round.
        if (m_layout.layoutStyle < 0 || m_layout.layoutStyle >= TouchLayout_COUNT - 1)
            m_layout.layoutStyle = 0;
        else
            m_layout.layoutStyle++;
        return true;
    case TouchOpt_InterfaceStyle:
        m_touchpad_style = m_touchpad_style >= 2 ? 0 : m_touchpad_style + 1;
        return true;
    case TouchOpt_FeedbackStrength:
        if (m_feedback_strength >= 1.0f)
            return false;
        m_feedback_strength = std::min(1.0f, m_feedback_strength + 0.25f);
        return true;
    case TouchOpt_FeedbackLength:
        // SDL reads a huge length as "forever"
        if (m_feedback_length >= c_maxFeedbackLength)
            return false;
        // The last step may be shorter: 9999 goes to 10000, not 10001.
        m_feedback_length = std::min(c_maxFeedbackLength, m_feedback_length + 2);
        return true;
    case TouchOpt_HoldRun:
        m_hold_run = !m_hold_run;
        return true;
    case TouchOpt_ShowCodeButton:
        m_enable_enter_cheats = !m_enable_enter_cheats;
        return true;
    case TouchOpt_ResetLayout:
        return false;
    default:
        break;
    }

    int* v = layoutValue(m_layout, i);
    if (!v)
        return false;
    int lo = 0, hi = 0;
    steppedRange(i, lo, hi);
    if (*v >= hi)
        return false;
    *v += 5;
    return true;
}

// ---- device ----

InputMethod_TouchScreen::~InputMethod_TouchScreen()
{
    // The controller keeps a plain pointer to its device. Clearing it here keeps update() from
    // reading a deleted object and lets Poll() accept a touch player again.
    if (s_touchType && s_touchType->m_controller.m_active_method == this)
        s_touchType->m_controller.m_active_method = nullptr;
}

// Passes the state prepared by the controller's update() on to the player, cursor, editor and
// hotkeys. Returns false when the type is not a touch type or the touch screen cannot be used.
bool InputMethod_TouchScreen::Update(int player, Controls_t& c, CursorControls_t& m, EditorControls_t& e,
                                     std::array<int, Hotkeys::n_buttons>& h)
{
    auto* type = dynamic_cast<InputMethodType_TouchScreen*>(Type);
    if (!type)
        return false;
    TouchScreenController& ctl = type->m_controller;
    if (!ctl.touchSupported())
        return false;

    c = ctl.m_current_keys;

    // Run is held for the player only during play; in the menus, the outro, the level selection or
    // a pause it would act as a pressed button.
    const bool gameRunning =
        gamePaused() == 0 && !GameMenu && !GameOutro && !LevelSelect && !assetPackScreen();
    if (ctl.m_runHeld && gameRunning)
    {
        // The alternative run takes the place of the held run. On its first frame both are off, on
        // the following ones AltRun alone is on, and after its release Run comes back.
        if (c.AltRun)
        {
            c.Run = false;
            if (ctl.m_current_extra_keys.altRunPressed)
                c.AltRun = false;
        }
        else
            c.Run = !ctl.m_current_extra_keys.runPressed;
    }

    // With the pad shown outside the editor, touches belong to the pad's keys, so the cursor is
    // left alone.
    if (ctl.m_keysHidden || LevelEditor)
    {
        if (ctl.m_scrollThisFrame)
            hideCursor(m);
        else if (ctl.m_cursorActive)
        {
            bool press = false;
            // A touch clicks at once where nothing is to be placed or scrolled in the level:
            // outside the editor without the magic hand, on the editor's panel, or in the top 40
            // rows. Elsewhere a first touch only moves the cursor.
            if ((!LevelEditor && !MagicHand) || editorPanelShown() || ctl.m_cursorY < 40)
                press = true;
            else if (ctl.m_cursorLastX == -42.0 || (std::abs(ctl.m_cursorX - ctl.m_cursorLastX) < 10.0 &&
                                                    std::abs(ctl.m_cursorY - ctl.m_cursorLastY) < 10.0))
            {
                // a second tap near where the first ended clicks
                press = true;
                // Marks a click in progress: the test above then stays true while the finger is
                // dragged. When the finger goes, update() overwrites the mark with its last
                // position. For example, after a tap ending at (200, 150), a touch at (206, 145)
                // clicks and one at (215, 150) does not.
                ctl.m_cursorLastX = -42.0;
            }

            if (press)
                m.Primary = true;

            // A resting finger reports no movement; a change of less than one pixel on both axes
            // is ignored.
            if (std::abs(m.X - ctl.m_cursorX) >= 1.0 || std::abs(m.Y - ctl.m_cursorY) >= 1.0)
            {
                m.X = ctl.m_cursorX;
                m.Y = ctl.m_cursorY;
                m.Move = true;
            }
        }
    }

    // The signed distance is split into two positive amounts, one for each direction. They are
    // added, so scrolling already in e is kept.
    if (ctl.m_scrollX < 0)
        e.ScrollLeft += -ctl.m_scrollX;
    else if (ctl.m_scrollX > 0)
        e.ScrollRight += ctl.m_scrollX;
    if (ctl.m_scrollY < 0)
        e.ScrollUp += -ctl.m_scrollY;
    else if (ctl.m_scrollY > 0)
        e.ScrollDown += ctl.m_scrollY;

    // The hotkey holds the number of the player who pressed it. The key counts only while the
    // profile shows the code button.
    if (ctl.m_current_extra_keys.enterCheatsHeld && ctl.m_settings.showCodeButton)
        h[Hotkeys::EnterCheats] = player;

    // the text-entry screen has its own keyboard: the pad steps aside meanwhile
    constexpr int c_textEntryPause = 4;
    const bool textEntry = gamePaused() == c_textEntryPause;
    // m_textEntry remembers the last state, so the pad is hidden or shown only when the screen
    // opens or closes, not on every frame.
    if (textEntry && !m_textEntry)
    {
        ctl.m_keysHidden = true;
        m_textEntry = true;
    }
    else if (!textEntry && m_textEntry)
    {
        ctl.m_keysHidden = false;
        m_textEntry = false;
    }

    return true;
}

void InputMethod_TouchScreen::Rumble(int ms, float strength)
{
    auto* type = dynamic_cast<InputMethodType_TouchScreen*>(Type);
    TouchSource& src = touchSource();
    if (!type || !type->m_controller.touchSupported() || !src.hapticOpen())
        return;
    pLogDebug("Trying to use SDL haptic rumble: %dms %f", ms, static_cast<double>(strength));
    // The length is limited before the unsigned cast: a negative one becomes 0 and a very long one
    // 10000 ms. The strength comes from the caller, not from the profile's feedback setting.
    src.rumble(strength, static_cast<uint32_t>(std::clamp(ms, 0, c_maxFeedbackLength)));
}

XPower::StatusInfo InputMethod_TouchScreen::GetStatus()
{
    // The pad has no battery of its own, so the power state is that of the machine it runs on.
    return Platform::devicePowerStatus();
}

// ---- type ----

InputMethodType_TouchScreen::InputMethodType_TouchScreen()
{
    Name = "Touchscreen";
    s_touchType = this;
}

InputMethodType_TouchScreen::~InputMethodType_TouchScreen()
{
    // Clears the pointer only if it is still this object's, so destroying an older type does not
    // disconnect a newer one.
    if (s_touchType == this)
        s_touchType = nullptr;
}

InputMethodProfile* InputMethodType_TouchScreen::AllocateProfile() noexcept
{
    // The function is noexcept, so an exception from new would end the program; a lack of memory
    // gives null instead.
    return new (std::nothrow) InputMethodProfile_TouchScreen();
}

std::string InputMethodType_TouchScreen::LocalName() const
{
    return g_controlsStrings.typeTouchscreen;
}

bool InputMethodType_TouchScreen::TestProfileType(InputMethodProfile* profile)
{
    return dynamic_cast<InputMethodProfile_TouchScreen*>(profile) != nullptr;
}

bool InputMethodType_TouchScreen::RumbleSupported()
{
    // Holds for the type as a whole; whether a motor was really opened is checked in Rumble().
    return true;
}

void InputMethodType_TouchScreen::UpdateControlsPre()
{
    // Must come before the devices' Update() calls of the same frame, which read what is computed
    // here.
    m_controller.update();
}

void InputMethodType_TouchScreen::UpdateControlsPost()
{
    // a touch pad stays hidden while other devices play
    if (m_controller.m_active_method)
        return;
    // With every slot empty the flag is left as it is, so a pad already on screen does not vanish
    // before anyone has joined.
    const bool anyBound = std::any_of(g_InputMethods.begin(), g_InputMethods.end(),
                                      [](InputMethod* m) { return m != nullptr; });
    if (anyBound)
        g_renderTouchscreen = false;
}

InputMethod* InputMethodType_TouchScreen::Poll(const std::vector<InputMethod*>&) noexcept
{
    // There is one controller, so there is at most one touch device at a time. Clearing m_canPoll
    // makes the next round of polling start afresh.
    if (m_controller.m_active_method || !m_controller.touchSupported())
    {
        m_canPoll = false;
        return nullptr;
    }

    // a finger that was already down when polling began does not join
    if (!KeyAssignment::takePress(m_canPoll, m_controller.touchOn()))
        return nullptr;

    auto* dev = new (std::nothrow) InputMethod_TouchScreen();
    if (!dev)
        return nullptr;
    dev->Name = LocalName();
    dev->Type = this;

    // If the pad was not on screen, the joining finger could not have aimed at a key. The reset
    // keeps that touch from pressing whatever key appears under it.
    if (!g_renderTouchscreen)
    {
        m_controller.resetState();
        hideCursor(SharedCursor);
    }

    // The caller receives the new device; the controller only notes its address, which the
    // device's destructor takes back.
    m_controller.m_active_method = dev;
    g_renderTouchscreen = true;
    return dev;
}

bool InputMethodType_TouchScreen::ConsumeEvent(const SDL_Event* ev)
{
    // a finger on a screen we did not know of: look again
    if (ev && ev->type == SDL_FINGERDOWN && !m_controller.touchSupported())
        m_controller.scanTouchDevices();
    // The event is never claimed, even after a new scan, because the fingers are read from the
    // touch source in update().
    return false;
}

} // namespace Controls
