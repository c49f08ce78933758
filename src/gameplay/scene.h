#pragma once
// What the gameplay core asks of the scene drawing: screen shake, the draw
// caches and where the viewports look. The scene drawing installs its back end;
// the null one shakes nothing and has no viewports.

#include <vector>

// A viewport's camera in the viewport record's own terms: X and Y are the
// negated world position of its top-left corner.
struct ViewportBox_t
{
    double X = 0.0;
    double Y = 0.0;
    double Width = 0.0;
    double Height = 0.0;
};

class SceneBackend_t
{
public:
    virtual ~SceneBackend_t() = default;

    // Starts or strengthens a shake.
    virtual void shakeScreen(int forceX, int forceY, int type, int duration, double decay) = 0;
    virtual void invalidateDrawBlocks() = 0;
    virtual void invalidateDrawBGOs() = 0;
    // The camera of viewport v (0..64); record 0 is never set by the screens.
    virtual ViewportBox_t viewport(int v) const = 0;
    // Appends the active viewports of every screen that has players and no
    // canonical counterpart (the viewports game logic decides by).
    virtual void logicViewports(std::vector<int>& out) const = 0;
};

// Installs a back end (not owned); nullptr restores the null one.
void setSceneBackend(SceneBackend_t* backend);
SceneBackend_t& sceneBackend();

// The same force on both axes.
void doShakeScreen(int force, int type);
void doShakeScreen(int forceX, int forceY, int type, int duration, double decay);
void invalidateDrawBlocks();
void invalidateDrawBGOs();

// The fastest layer speed of the frame, by which the scene refreshes its
// block and background-object draw caches (written by the layer update).
extern double g_drawBlocks_invalidate_rate;
extern double g_drawBGOs_invalidate_rate;
