/*
 * Runs a colour cover through its life and paints it. setupFader starts a run, update moves the
 * ratio one tick at a time and records when the run has ended, and draw turns the current ratio
 * into rectangles, a circle hole or a loaded program picture. Loaded effects sit in one shared
 * list whose positions give the shape numbers, and a number that finds no program falls back to
 * the plain fade.
 */
#include "graphics/screen_fader/screen_fader.h"

#include "core/gl_program_bank.h"
#include "core/picture.h"
#include "core/render.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <cmath>
#include <vector>

ScreenFader g_levelScreenFader;
ScreenFader g_worldScreenFader;
ScreenFader g_levelVScreenFader[65];

namespace
{
// transition effect k (k >= 16) is entry k - 16
std::vector<GLProgramRef_t> s_loaded_effects;

//! The program picture of a transition shape, or null.
StdPicture* effectProgram(int shape)
{
    if (shape < ScreenFader::S_CUSTOM ||
        static_cast<size_t>(shape - ScreenFader::S_CUSTOM) >= s_loaded_effects.size())
        return nullptr;
    return LoadedGLProgramAt(s_loaded_effects[static_cast<size_t>(shape - ScreenFader::S_CUSTOM)]);
}
} // namespace

void ScreenFader::setupFader(int step, int start, int target, int newShape, bool useFocus, int fx, int fy,
                             int fscreen)
{
    shape = newShape;
    // The inputs count in 65ths, so a start of 0 and a target of 65 run the ratio from 0.0 to 1.0.
    fader.setRatio(start / 65.0);
    fader.setFade(15, target / 65.0, step / 65.0);
    ratio = static_cast<float>(fader.fadeRatio());

    // True when the cover grows; equal start and target count as fading out.
    fadeIn = start < target;
    active = true;
    full = false;
    complete = false;

    focusX = fx;
    focusY = fy;
    focusScreen = fscreen;
    focusSet = useFocus;
    // Tracking from an earlier run ends here, so setTrackedFocus has to be called after
    // setupFader.
    trackedX = trackedY = nullptr;
    offsetX = offsetY = 0;

    // The uniform belongs to the program of this shape, so it is looked up anew for each run. It
    // stays -1 without a program or a renderer, and draw then assigns no focus.
    focusUniform = -1;
    StdPicture* program = effectProgram(shape);
    if (program && g_render)
        focusUniform = g_render->registerUniform(*program, "u_focus");
}

// Keeps the pointers themselves, so both values must outlive the tracking. update reads them only
// while the fader is active and its focus is set; a null pointer leaves that coordinate as it is.
void ScreenFader::setTrackedFocus(double* x, double* y, double offX, double offY)
{
    trackedX = x;
    trackedY = y;
    offsetX = offX;
    offsetY = offY;
}

// Leaves complete, shape and colour untouched, so isComplete can still report the finished run.
void ScreenFader::clearFader()
{
    ratio = 0;
    active = full = false;
    focusX = focusY = focusScreen = -1;
    focusSet = false;
    trackedX = trackedY = nullptr;
    offsetX = offsetY = 0;
}

void ScreenFader::update()
{
    if (!active)
        return;

    // The test comes before the tick, so it judges the ratio the previous call left, which draw
    // has had the chance to show. A fade that stops between the ends, say at 30/65, sets neither
    // full nor complete.
    if (!fader.isFading())
    {
        if (ratio <= 0)
        {
            active = false;
            complete = true;
        }
        else if (ratio >= 1)
        {
            // active stays true here, so draw keeps painting the full cover until the fader is
            // cleared or set up again.
            full = true;
            complete = true;
        }
    }

    if (focusSet)
    {
        if (trackedX)
            focusX = static_cast<int>(*trackedX + offsetX);
        if (trackedY)
            focusY = static_cast<int>(*trackedY + offsetY);
    }

    fader.tickFader(1000.0 / 65.0);
    ratio = static_cast<float>(fader.fadeRatio());
}

void ScreenFader::draw(bool targetCoords)
{
    if (!active)
        return;

    // With targetCoords the cover spans the whole target even for a fader of one viewport;
    // otherwise it takes that viewport's size.
    const bool ownViewport = focusScreen >= 1 && focusScreen <= 64;
    int w = XRender::TargetW, h = XRender::TargetH;
    if (ownViewport && !targetCoords)
    {
        w = static_cast<int>(vScreen[focusScreen].Width);
        h = static_cast<int>(vScreen[focusScreen].Height);
    }

    int cx, cy;
    if (focusSet)
    {
        cx = focusX;
        cy = focusY;
        if (ownViewport)
        {
            // The camera offset turns a level position into a viewport position: focus 1200 with X
            // -1000 gives 200. In target coordinates the viewport's corner is added too, so a
            // corner at 240 gives 440.
            const vScreen_t& v = vScreen[focusScreen];
            cx = static_cast<int>(focusX + v.X);
            cy = static_cast<int>(focusY + v.Y);
            if (targetCoords)
            {
                cx += v.TargetX();
                cy += v.TargetY();
            }
        }
    }
    else
    {
        cx = w / 2;
        cy = h / 2;
    }

    const QzColor cover(color.r, color.g, color.b, static_cast<uint8_t>(255 * ratio));
    if ((shape > S_FLIP_V || shape < 0) && g_render && g_render->userShadersSupported())
    {
        StdPicture* program = effectProgram(shape);
        if (program)
        {
            if (focusUniform >= 0)
            {
                UniformValue_t focus;
                focus.type = 0x1406;
                focus.count = 2;
                focus.f[0] = static_cast<float>(cx);
                focus.f[1] = static_cast<float>(cy);
                g_render->assignUniform(*program, focusUniform, focus);
            }
            // The progress reaches the program as the alpha of a white tint, 127 at ratio 0.5.
            XRender::renderTextureScale(0, 0, w, h, *program,
                                        QzColor(255, 255, 255, static_cast<uint8_t>(255 * ratio)));
            // a program that did not build drew nothing: the plain fade stands in
            if (program->inited && program->d.shaderProgram)
                return;
        }
    }

    // A full cover is one rectangle whatever the shape, so rounding in the separate pieces cannot
    // leave gaps.
    const bool plain = shape < S_RECT || shape > S_FLIP_V || ratio >= 1;
    if (plain)
    {
        XRender::renderRect(0, 0, w, h, cover, true);
        return;
    }

    switch (shape)
    {
    case S_RECT:
        // Each band covers its share of the way from its edge to the focus. With w 800, cx 200 and
        // ratio 0.5, the left band is 100 wide and the right one 300. The ratio sets the size
        // only; the colour keeps its own alpha.
        XRender::renderRect(0, 0, static_cast<int>(cx * ratio), h, color, true);
        XRender::renderRect(static_cast<int>(w - std::ceil(ratio * (w - cx)) + 1), 0,
                            static_cast<int>(ratio * (w - cx)), h, color, true);
        XRender::renderRect(0, 0, w, static_cast<int>(cy * ratio), color, true);
        XRender::renderRect(0, static_cast<int>(h - std::ceil(ratio * (h - cy)) + 1), w,
                            static_cast<int>(ratio * (h - cy)), color, true);
        break;
    case S_CIRCLE:
    {
        // R reaches the farthest corner, so the circle starts outside the view wherever the focus
        // lies. For 800 by 600 with a central focus R is 500, and ratio 0.5 leaves a hole of
        // radius 250.
        int R = 0;
        const int corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
        for (const auto& c : corners)
        {
            const double dx = c[0] - cx, dy = c[1] - cy;
            R = std::max(R, std::max(0, static_cast<int>(std::sqrt(dx * dx + dy * dy))));
        }
        const int r = static_cast<int>(R - ratio * R);
        XRender::renderCircleHole(cx, cy, r, color);
        // These four rectangles fill what lies outside the square around the hole.
        XRender::renderRect(0, 0, cx - r, h, color, true);
        XRender::renderRect(cx + r, 0, w - cx - r, h, color, true);
        XRender::renderRect(0, 0, w, cy - r + 1, color, true);
        XRender::renderRect(0, cy + r, w, h - cy - r, color, true);
        break;
    }
    case S_FLIP_H:
    {
        // Each band grows to half the height: 600 high at ratio 0.5 gives two bands of 150.
        const int b = static_cast<int>(std::ceil(ratio * (h / 2)));
        XRender::renderRect(0, 0, w, b, color, true);
        XRender::renderRect(0, h - b, w, b, color, true);
        break;
    }
    case S_FLIP_V:
    {
        const int b = static_cast<int>(std::ceil(ratio * (w / 2)));
        XRender::renderRect(0, 0, b, h, color, true);
        XRender::renderRect(w - b, 0, b, h, color, true);
        break;
    }
    default:
        break;
    }
}

int ScreenFader::loadTransitEffect(const std::string& name)
{
    const GLProgramRef_t ref = ResolveGLProgram("transit-" + name);
    if (ref < 0)
        return S_FADE;

    // An effect already in the list keeps its number, so loading it again adds nothing. The first
    // entry gets shape 16, the second 17.
    auto at = std::find(s_loaded_effects.begin(), s_loaded_effects.end(), ref);
    if (at == s_loaded_effects.end())
        at = s_loaded_effects.insert(s_loaded_effects.end(), ref);
    return static_cast<int>(at - s_loaded_effects.begin()) + S_CUSTOM;
}

void ScreenFader::clearTransitEffects()
{
    // Shape numbers handed out earlier lose their programs here, and later loads give the same
    // numbers out again.
    s_loaded_effects.clear();
}
