// The built-in touch key maps, the layout of the current one and the hit test.
#include "control/touch_key_map.h"

#include <algorithm>

namespace Controls
{

TouchKeyMap g_touchKeyMap;

// Gives each key its own index as command; with the default cmd, all 17 would be Start. The
// rectangles stay empty at the origin.
TouchKeyMap::TouchKeyMap()
{
    for (int i = 0; i < TouchKey_COUNT; i++)
        touchKeysMap[static_cast<size_t>(i)].cmd = i;
}

namespace
{

// One row of a relative table. It carries no command: the row's position is the command, so the
// rows must keep the order of TouchKeyCommand.
struct KeyRow
{
    int alignX;
    int alignY;
    float x1, y1, x2, y2;
};

// The array reference accepts only tables of exactly TouchKey_COUNT rows. The alignments are
// carried over, so the coordinates stay relative to their edges until computeTouchKeyMap places
// them.
TouchKeyMap makeMap(float w, float h, const KeyRow (&rows)[TouchKey_COUNT])
{
    TouchKeyMap m;
    m.canvasW = w;
    m.canvasH = h;
    for (int i = 0; i < TouchKey_COUNT; i++)
    {
        const KeyRow& r = rows[i];
        TouchKey_t& k = m.touchKeysMap[static_cast<size_t>(i)];
        k = TouchKey_t{r.alignX, r.alignY, r.x1, r.y1, r.x2, r.y2, i};
    }
    return m;
}

constexpr int L = TouchAlign_Left;
constexpr int R = TouchAlign_Right;
constexpr int T = TouchAlign_Top;
constexpr int B = TouchAlign_Bottom;

// Relative maps: units of the shorter screen side, measured from the aligned edge.
const KeyRow c_standardAutoMap[TouchKey_COUNT] = {
    {R, B, -0.555f, -0.07f, -0.39f, -0.01f},    // Start
    {L, B, 0.01f, -0.34f, 0.15f, -0.20f},       // Left
    {L, B, 0.29f, -0.34f, 0.43f, -0.20f},       // Right
    {L, B, 0.15f, -0.48f, 0.29f, -0.34f},       // Up
    {L, B, 0.15f, -0.20f, 0.29f, -0.06f},       // Down
    {L, B, 0.01f, -0.48f, 0.15f, -0.34f},       // UpLeft
    {L, B, 0.29f, -0.48f, 0.43f, -0.34f},       // UpRight
    {L, B, 0.01f, -0.20f, 0.15f, -0.06f},       // DownLeft
    {L, B, 0.29f, -0.20f, 0.43f, -0.06f},       // DownRight
    {R, B, -0.375f, -0.275f, -0.225f, -0.125f}, // Run
    {R, B, -0.20f, -0.25f, -0.05f, -0.10f},     // Jump
    {R, B, -0.35f, -0.45f, -0.20f, -0.30f},     // AltRun
    {R, B, -0.175f, -0.425f, -0.025f, -0.275f}, // AltJump
    {L, B, 0.44f, -0.07f, 0.6125f, -0.01f},     // Drop
    {R, B, -0.20f, -0.56f, -0.05f, -0.48f},     // HoldRun
    {L, T, 0.02f, 0.02f, 0.12f, 0.12f},         // KeysShow
    {L, T, 0.02f, 0.14f, 0.12f, 0.24f},         // EnterCheats
};

// Larger keys than in the standard map (d-pad cells of 0.17 against 0.14), with Start and Drop at
// the top edge instead of the bottom.
const KeyRow c_tightAutoMap[TouchKey_COUNT] = {
    {R, T, -0.50f, 0.02f, -0.17f, 0.14f},    // Start
    {L, B, 0.01f, -0.37f, 0.18f, -0.20f},    // Left
    {L, B, 0.35f, -0.37f, 0.52f, -0.20f},    // Right
    {L, B, 0.18f, -0.54f, 0.35f, -0.37f},    // Up
    {L, B, 0.18f, -0.20f, 0.35f, -0.03f},    // Down
    {L, B, 0.01f, -0.54f, 0.18f, -0.37f},    // UpLeft
    {L, B, 0.35f, -0.54f, 0.52f, -0.37f},    // UpRight
    {L, B, 0.01f, -0.20f, 0.18f, -0.03f},    // DownLeft
    {L, B, 0.35f, -0.20f, 0.52f, -0.03f},    // DownRight
    {R, B, -0.48f, -0.25f, -0.28f, -0.05f},  // Run
    {R, B, -0.25f, -0.22f, -0.05f, -0.02f},  // Jump
    {R, B, -0.45f, -0.48f, -0.25f, -0.28f},  // AltRun
    {R, B, -0.22f, -0.45f, -0.02f, -0.25f},  // AltJump
    {L, T, 0.165f, 0.02f, 0.50f, 0.14f},     // Drop
    {R, B, -0.245f, -0.62f, -0.02f, -0.50f}, // HoldRun
    {L, T, 0.02f, 0.02f, 0.14f, 0.14f},      // KeysShow
    {L, T, 0.02f, 0.16f, 0.14f, 0.28f},      // EnterCheats
};

// The older fixed layouts share the arrangement of the 640 x 480 one: the
// d-pad a 3 x 3 grid at the bottom left, the action buttons at the bottom
// right, Drop and Start side by side about the middle of the top edge, Hold
// Run at the top right, the show-keys and code buttons at the top left.
// The larger canvases place the same pieces from the same edges, sized by
// the canvas height (`keyScale` of 1) or smaller on the tablets' bigger glass.
enum class Anchor
{
    BottomLeft,
    BottomRight,
    TopMiddle,
    TopRight,
    TopLeft
};

// A rectangle in 640 x 480 pixels, with the edges from which its distance is kept when the canvas
// grows.
struct PixelKey
{
    Anchor anchor;
    float x1, y1, x2, y2;
};

const PixelKey c_4_tinyPhoneKeys[TouchKey_COUNT] = {
    {Anchor::TopMiddle, 335, 12, 451, 52},     // Start
    {Anchor::BottomLeft, 11, 262, 91, 342},    // Left
    {Anchor::BottomLeft, 171, 262, 251, 342},  // Right
    {Anchor::BottomLeft, 91, 182, 171, 262},   // Up
    {Anchor::BottomLeft, 91, 342, 171, 422},   // Down
    {Anchor::BottomLeft, 11, 182, 91, 262},    // UpLeft
    {Anchor::BottomLeft, 171, 182, 251, 262},  // UpRight
    {Anchor::BottomLeft, 11, 342, 91, 422},    // DownLeft
    {Anchor::BottomLeft, 171, 342, 251, 422},  // DownRight
    {Anchor::BottomRight, 396, 276, 493, 373}, // Run
    {Anchor::BottomRight, 512, 307, 609, 404}, // Jump
    {Anchor::BottomRight, 416, 163, 513, 260}, // AltRun
    {Anchor::BottomRight, 531, 191, 628, 288}, // AltJump
    {Anchor::TopMiddle, 196, 12, 312, 52},     // Drop
    {Anchor::TopRight, 494, 50, 618, 97},      // HoldRun
    {Anchor::TopLeft, 10, 10, 64, 64},         // KeysShow
    {Anchor::TopLeft, 10, 66, 64, 110},        // EnterCheats
};

// Measures each key from its anchor, so extra canvas width opens up between the groups instead of
// stretching the keys. For 1024 x 600 with keyScale 1, s is 600 / 480 = 1.25, and Run's left edge
// at 396 becomes 1024 - (640 - 396) * 1.25 = 719.
TouchKeyMap makePixelMap(float w, float h, float keyScale)
{
    const float baseW = 640.0f, baseH = 480.0f;
    const float s = h / baseH * keyScale;
    TouchKeyMap m;
    m.canvasW = w;
    m.canvasH = h;
    for (int i = 0; i < TouchKey_COUNT; i++)
    {
        const PixelKey& p = c_4_tinyPhoneKeys[i];
        float x1 = p.x1 * s, x2 = p.x2 * s, y1 = p.y1 * s, y2 = p.y2 * s;
        switch (p.anchor)
        {
        case Anchor::BottomLeft:
            y1 = h - (baseH - p.y1) * s;
            y2 = h - (baseH - p.y2) * s;
            break;
        case Anchor::BottomRight:
            x1 = w - (baseW - p.x1) * s;
            x2 = w - (baseW - p.x2) * s;
            y1 = h - (baseH - p.y1) * s;
            y2 = h - (baseH - p.y2) * s;
            break;
        case Anchor::TopMiddle:
            x1 = w / 2 + (p.x1 - baseW / 2) * s;
            x2 = w / 2 + (p.x2 - baseW / 2) * s;
            break;
        case Anchor::TopRight:
            x1 = w - (baseW - p.x1) * s;
            x2 = w - (baseW - p.x2) * s;
            break;
        case Anchor::TopLeft:
            break;
        }
        // The coordinates are final canvas positions by now, so every key is stored as left and
        // top aligned whatever its anchor was.
        m.touchKeysMap[static_cast<size_t>(i)] = TouchKey_t{L, T, x1, y1, x2, y2, i};
    }
    return m;
}

const TouchKeyMap& standardMap()
{
    static const TouchKeyMap m = makeMap(1.0f, 1.0f, c_standardAutoMap);
    return m;
}

const TouchKeyMap& tightMap()
{
    static const TouchKeyMap m = makeMap(1.0f, 1.0f, c_tightAutoMap);
    return m;
}

// All five maps are built on the first call and live until the program ends, so the returned
// references stay valid. The default case serves TouchLayout_TabletOld, the one remaining style
// that builtInTouchKeyMap passes on.
const TouchKeyMap& pixelMap(int style)
{
    static const TouchKeyMap c_4_tinyPhoneMap = makePixelMap(640.0f, 480.0f, 1.0f);
    static const TouchKeyMap c_averagePhoneMap = makePixelMap(1024.0f, 600.0f, 1.0f);
    static const TouchKeyMap c_averagePhoneLongMap = makePixelMap(1396.0f, 720.0f, 1.0f);
    static const TouchKeyMap c_7_tablet = makePixelMap(1024.0f, 600.0f, 0.85f);
    static const TouchKeyMap c_10_6_tablet = makePixelMap(1300.0f, 812.0f, 0.75f);
    switch (style)
    {
    case TouchLayout_TinyOld:
        return c_4_tinyPhoneMap;
    case TouchLayout_PhoneOld:
        return c_averagePhoneMap;
    case TouchLayout_LongOld:
        return c_averagePhoneLongMap;
    case TouchLayout_PhabletOld:
        return c_7_tablet;
    default:
        return c_10_6_tablet;
    }
}

bool isDPad(int cmd)
{
    return cmd >= TouchKey_Left && cmd <= TouchKey_DownRight;
}

// Relies on these four being consecutive in TouchKeyCommand, 9 to 12. HoldRun at 14 is left out
// and so gets neither the button offsets nor the wider hit area.
bool isActionButton(int cmd)
{
    return cmd >= TouchKey_Run && cmd <= TouchKey_AltJump;
}

bool isSStart(int cmd)
{
    return cmd == TouchKey_Start || cmd == TouchKey_Drop;
}

} // namespace

const TouchKeyMap& builtInTouchKeyMap(int layoutStyle)
{
    switch (layoutStyle)
    {
    case TouchLayout_Tight:
        return tightMap();
    case TouchLayout_TinyOld:
    case TouchLayout_PhoneOld:
    case TouchLayout_LongOld:
    case TouchLayout_PhabletOld:
    case TouchLayout_TabletOld:
        return pixelMap(layoutStyle);
    default:
        return standardMap();
    }
}

// Works in place on a copy of the built-in map, in a fixed order per key: offset, scale, alignment
// to the canvas, then the adjustments for Hold Run and for Start and Drop. When it returns false,
// out is untouched.
bool computeTouchKeyMap(const TouchLayoutSettings_t& s, int W, int H, TouchKeyMap& out)
{
    // a minimised window has no area to lay keys out on
    if (W <= 0 || H <= 0)
        return false;

    // A fresh copy each time keeps offsets and scales from adding up over repeated calls. Start's
    // x1 then tells the kinds apart: -0.555 or -0.50 in the relative maps, hundreds in the pixel
    // ones.
    out = builtInTouchKeyMap(s.layoutStyle);

    // a pixel map is drawn as it stands
    if (out.touchKeysMap[0].x1 > 2.0f)
        return true;

    // Decides the direction of sStartOffset: a positive value moves Start and Drop down from the
    // top edge in the tight map, and up from the bottom edge in the standard one.
    const bool tight = s.layoutStyle == TouchLayout_Tight;
    const float fW = static_cast<float>(W);
    const float fH = static_cast<float>(H);
    if (W > H)
    {
        // The shorter side is one unit: 1280 x 720 gives a canvas of about 1.778 x 1.
        out.canvasW = fW / fH;
        out.canvasH = 1.0f;
    }
    else
    {
        out.canvasW = 1.0f;
        out.canvasH = fH / fW;
    }

    const float scale = static_cast<float>(s.scaleFactor) / 100.0f;
    const float cw = out.canvasW;
    const float ch = out.canvasH;

    for (TouchKey_t& k : out.touchKeysMap)
    {
        float dx = 0.0f, dy = 0.0f, keyScale = scale;
        if (isDPad(k.cmd))
        {
            dx = static_cast<float>(s.dPadOffsetLeft) / fW;
            dy = -static_cast<float>(s.dPadOffsetBottom) / fH;
            keyScale *= static_cast<float>(s.scaleDPad) / 100.0f;
        }
        else if (isActionButton(k.cmd))
        {
            dx = -static_cast<float>(s.buttonsOffsetRight) / fW;
            dy = -static_cast<float>(s.buttonsOffsetBottom) / fH;
            keyScale *= static_cast<float>(s.scaleButtons) / 100.0f;
        }
        else if (isSStart(k.cmd))
            dy = (tight ? 1.0f : -1.0f) * static_cast<float>(s.sStartOffset) / fH;

        // The coordinates are still distances from the aligned edge, so scaling grows a group out
        // of its corner, gaps and offsets included. Jump at 150 percent goes from -0.20..-0.05 to
        // -0.30..-0.075, and after alignment on a 1.778 wide canvas to 1.478..1.703.
        k.x1 = (k.x1 + dx) * keyScale;
        k.x2 = (k.x2 + dx) * keyScale;
        k.y1 = (k.y1 + dy) * keyScale;
        k.y2 = (k.y2 + dy) * keyScale;

        if (k.alignX == TouchAlign_Right)
        {
            k.x1 += cw;
            k.x2 += cw;
        }
        else if (k.alignX == TouchAlign_CentreX)
        {
            k.x1 += cw / 2;
            k.x2 += cw / 2;
        }

        if (k.alignY == TouchAlign_Bottom)
        {
            k.y1 += ch;
            k.y2 += ch;
        }
        else if (k.alignY == TouchAlign_CentreY)
        {
            k.y1 += ch / 2;
            k.y2 += ch / 2;
        }

        // Hold Run stays clear above the upper action buttons, whatever their scale
        if (k.cmd == TouchKey_HoldRun && k.alignY == TouchAlign_Bottom)
        {
            // Both are already in canvas coordinates, because they stand at 11 and 12, ahead of
            // Hold Run at 14; in another order this would compare against values not yet aligned.
            const TouchKey_t& altRun = out.touchKeysMap[TouchKey_AltRun];
            const TouchKey_t& altJump = out.touchKeysMap[TouchKey_AltJump];
            const float top = std::min(altRun.y1, altJump.y1) - 0.05f;
            if (k.y1 > top)
            {
                const float shift = k.y1 - top;
                k.y1 -= shift;
                k.y2 -= shift;
            }
        }

        if (isSStart(k.cmd) && s.sStartSpacing != 100 && s.sStartSpacing != 0)
        {
            // Scales the key's distance from its side edge but keeps its width, so a value below
            // 100 brings Drop and Start closer together. With 80, g is 1.25 and the standard Drop
            // moves from 0.44..0.6125 to 0.55..0.7225. The check above keeps out 0, which would
            // divide by zero.
            const float g = 100.0f / static_cast<float>(s.sStartSpacing);
            if (k.alignX == TouchAlign_Left)
            {
                const float nx1 = k.x1 * g;
                k.x2 += nx1 - k.x1;
                k.x1 = nx1;
            }
            else if (k.alignX == TouchAlign_Right)
            {
                // The same, measured from the right edge: a distance of 0.39 with g at 1.25
                // becomes 0.4875.
                const float nx2 = cw - (cw - k.x2) * g;
                k.x1 += nx2 - k.x2;
                k.x2 = nx2;
            }
        }
    }

    return true;
}

int TouchKeyMap::findTouchKeys(float x, float y, FingerState& state) const
{
    const float px = canvasW * x;
    const float py = canvasH * y;
    int hits = 0;

    for (const TouchKey_t& k : touchKeysMap)
    {
        // The command indexes heldKey below, so one out of range must not get through.
        if (k.cmd < 0 || k.cmd >= TouchKey_COUNT)
            continue;

        float x1 = k.x1, x2 = k.x2, y1 = k.y1, y2 = k.y2;
        // only the action buttons forgive a finger that lands just off them
        if (isActionButton(k.cmd))
        {
            // A quarter of the width on each side, a tenth of the height above and below. The
            // standard Run, 0.15 square, gains 0.0375 and 0.015, so its area overlaps Jump's and a
            // finger between them can hold both.
            const float mx = (k.x2 - k.x1) / 4.0f;
            const float my = (k.y2 - k.y1) / 10.0f;
            x1 -= mx;
            x2 += mx;
            y1 -= my;
            y2 += my;
        }

        const bool hit = px >= x1 && px <= x2 && py >= y1 && py <= y2;
        // Written for misses too, so a key the finger has slid off is cleared. The finger's other
        // fields, heldKeyPrev among them, are left alone.
        state.heldKey[static_cast<size_t>(k.cmd)] = hit;
        if (hit)
            hits++;
    }

    return hits;
}

} // namespace Controls
