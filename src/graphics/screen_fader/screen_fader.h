#pragma once
// A colour cover of a viewport or of the whole render target that grows or
// shrinks over time: a plain fade, a rectangle or circle iris closing on a
// focus point, or bands closing from two sides.

#include "Utils/fader.h"
#include "globals/qz_color.h"

#include <string>

struct ScreenFader
{
    enum Shape
    {
        S_FADE = 0,
        S_RECT = 1,
        S_CIRCLE = 2,
        S_FLIP_H = 3,
        S_FLIP_V = 4,
        // loaded transition effects are numbered from here
        S_CUSTOM = 16,
    };

    bool active = false;
    bool full = false;
    bool complete = false;
    bool fadeIn = false;
    Qel_Fader fader;
    float ratio = 0.0f;
    QzColor color = QzColor(0, 0, 0, 255);
    int focusUniform = -1;
    int focusX = -1;
    int focusY = -1;
    // viewport 1..64 the fader belongs to; -1: the whole target
    int focusScreen = -1;
    bool focusSet = false;
    double* trackedX = nullptr;
    double* trackedY = nullptr;
    double offsetX = 0.0;
    double offsetY = 0.0;
    int shape = S_FADE;

    // ratios in 65ths (65 = full cover); one update is a tick of 1000/65 ms
    void setupFader(int step, int start, int target, int shape, bool focusSet = false, int focusX = -1,
                    int focusY = -1, int focusScreen = -1);
    void setTrackedFocus(double* x, double* y, double offX, double offY);
    void clearFader();
    void update();
    void draw(bool targetCoords = true);

    bool isComplete() const { return complete; }
    bool isVisible() const { return active || full; }
    bool isFadingIn() const { return active && fadeIn; }
    bool isFadingOut() const { return active && !fadeIn; }

    // the shape of a transition effect by name; 0 (the plain fade) when it
    // cannot be loaded
    static int loadTransitEffect(const std::string& name);
    static void clearTransitEffects();
};

extern ScreenFader g_levelScreenFader;
extern ScreenFader g_worldScreenFader;
extern ScreenFader g_levelVScreenFader[65];
