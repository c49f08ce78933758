/*
 * The touch pad's key maps: 17 rectangles, one per key command, on a canvas
 * that follows the screen's aspect ratio (relative maps, moved and scaled by
 * the profile's layout options) or on a fixed pixel canvas (the older
 * layouts). The controller hit-tests fingers against the current map and the
 * pad drawing draws it.
 */
#pragma once

#include <array>
#include <cstddef>

namespace Controls
{

// The pad's keys; a key map holds one key per command, at the command's index.
enum TouchKeyCommand : int
{
    TouchKey_Start = 0,
    TouchKey_Left = 1,
    TouchKey_Right = 2,
    TouchKey_Up = 3,
    TouchKey_Down = 4,
    TouchKey_UpLeft = 5,
    TouchKey_UpRight = 6,
    TouchKey_DownLeft = 7,
    TouchKey_DownRight = 8,
    TouchKey_Run = 9,
    TouchKey_Jump = 10,
    TouchKey_AltRun = 11,
    TouchKey_AltJump = 12,
    TouchKey_Drop = 13,
    TouchKey_HoldRun = 14,
    TouchKey_KeysShow = 15,
    TouchKey_EnterCheats = 16,
    TouchKey_COUNT = 17
};

using TouchKeyStates = std::array<bool, TouchKey_COUNT>;

// One finger on the pad.
struct FingerState
{
    // the finger still touches a key
    bool alive = false;
    // the finger was down when the pad was reset: it presses nothing until lifted
    bool ignore = false;
    TouchKeyStates heldKey{};
    TouchKeyStates heldKeyPrev{};

    FingerState() = default;
    // a copy starts listening again
    FingerState(const FingerState& o) : alive(o.alive), heldKey(o.heldKey), heldKeyPrev(o.heldKeyPrev) {}
    FingerState& operator=(const FingerState& o)
    {
        alive = o.alive;
        ignore = false;
        heldKey = o.heldKey;
        heldKeyPrev = o.heldKeyPrev;
        return *this;
    }
};

enum TouchAlignX : int
{
    TouchAlign_Left = 0,
    TouchAlign_Right = 1,
    TouchAlign_CentreX = 2
};

enum TouchAlignY : int
{
    TouchAlign_Top = 0,
    TouchAlign_Bottom = 1,
    TouchAlign_CentreY = 2
};

struct TouchKey_t
{
    int alignX = TouchAlign_Left;
    int alignY = TouchAlign_Top;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    int cmd = TouchKey_Start;
};

struct TouchKeyMap
{
    float canvasW = 1024.0f;
    float canvasH = 600.0f;
    std::array<TouchKey_t, TouchKey_COUNT> touchKeysMap{};

    TouchKeyMap();

    // x, y from 0 to 1 over the window; sets the finger's current key of every
    // command and gives the number of keys hit
    int findTouchKeys(float x, float y, FingerState& state) const;
};

extern TouchKeyMap g_touchKeyMap;

// The layout options of the active profile, as the controller copies them.
struct TouchLayoutSettings_t
{
    int layoutStyle = 0;
    int scaleFactor = 100;
    int scaleDPad = 100;
    int scaleButtons = 100;
    int sStartSpacing = 100;
    int dPadOffsetLeft = 0;
    int dPadOffsetBottom = 0;
    int buttonsOffsetRight = 0;
    int buttonsOffsetBottom = 0;
    int sStartOffset = 0;
};

enum TouchLayoutStyle : int
{
    TouchLayout_Standard = 0,
    TouchLayout_Tight = 1,
    TouchLayout_TinyOld = 2,
    TouchLayout_PhoneOld = 3,
    TouchLayout_LongOld = 4,
    TouchLayout_PhabletOld = 5,
    TouchLayout_TabletOld = 6,
    TouchLayout_COUNT = 7
};

// The built-in map of a layout style (any value outside 0..6: the standard map).
const TouchKeyMap& builtInTouchKeyMap(int layoutStyle);

// The current map for a render target of W x H pixels; a target with no area
// gives no map (false) and the caller keeps the last one.
bool computeTouchKeyMap(const TouchLayoutSettings_t& s, int W, int H, TouchKeyMap& out);

} // namespace Controls
