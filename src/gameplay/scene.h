#pragma once
// What the gameplay core asks of the scene drawing: screen shake, the draw
// caches and where the viewports look. The scene drawing installs its back end;
// the null one shakes nothing and has no viewports.

#include <vector>

#include "globals/location.h"

// A viewport's camera in the viewport record's own terms: X and Y are the
// negated world position of its top-left corner.
struct ViewportBox_t
{
    double X = 0.0;
    double Y = 0.0;
    double Width = 0.0;
    double Height = 0.0;
};

// One screen as the player rules see it: its layout type (1 and 4 two fixed
// viewports, 3 one shared camera that splits only when its players drift
// apart, 5 the two-player dynamic split), its size in pixels, its players in
// slot order and its viewports.
struct ScreenInfo_t
{
    int index = 0;
    int Type = 0;
    int W = 800;
    int H = 600;
    int playerCount = 0;
    int players[4] = {0, 0, 0, 0};
    int firstViewport = 1;
    // viewports shown now
    int viewportCount = 1;
    // the screen has a canonical mirror (the size game logic decides by) and its width
    bool hasCanonical = false;
    int canonicalW = 800;
};

// A viewport the screen hit reaches.
struct ThrumView_t
{
    int viewport = 0;
    // the viewport's screen is its own canonical screen
    bool ownCanonical = false;
};

// A fade of a viewport's fader: `start` to `target` (0 clear, 65 covered) by
// `step` per frame; shape 0 plain, 2 circle, 3 and 4 flips, 16 and up a loaded
// transition effect, focused at a world point when `useFocus`.
struct ViewportFade_t
{
    int step = 0;
    int start = 0;
    int target = 0;
    int shape = 0;
    bool useFocus = false;
    int focusX = 0;
    int focusY = 0;
};

// One screen's part of an event's section-bounds change, for its cameras.
struct SectionCamera_t
{
    int screen = 0;
    int section = 0;
    // bounds as stored in `level`: X left, Y top, Height bottom, Width right
    SpeedlessLocation_t oldBounds;
    SpeedlessLocation_t newBounds;
    // the event's Position X, truncated (-2: the loaded bounds were restored)
    int positionX = 0;
    int event = 0;
    int context = 0;
    // the last player found inside the new bounds (0: nobody was inside, so
    // the camera starts from the screen's first viewport unshifted) and the
    // player moved next to a partner (0 none)
    int lastInside = 0;
    int moved = 0;
    bool modern = false;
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

    // The screen that shows player A, and screen s (0..15). Without screens
    // there is one plain screen (type 0) showing players 1..4.
    virtual ScreenInfo_t screenOfPlayer(int player) const;
    virtual ScreenInfo_t screenInfo(int screen) const;
    // Sets every screen's viewports for its type and players.
    virtual void setupScreens(bool reset) { (void)reset; }
    // Places viewport v's camera by its screen's camera method.
    virtual void autoCamera(int viewport) { (void)viewport; }
    // Asks for the whole frame to be cleared before the next drawing.
    virtual void requestClearBuffer() {}

    // Appends the viewports the screen hit shakes, by "allow-multires" and the
    // screen types (a dynamic split is updated first).
    virtual void thrumViewports(std::vector<ThrumView_t>& out) { (void)out; }
    // The player an NPC woken by viewport v acts for: the viewport's player, or
    // 0 when its screen has several players and one active viewport.
    virtual int activationPlayer(int viewport) const
    {
        (void)viewport;
        return 0;
    }
    // Prepares the camera transition of one screen after its players were
    // placed; the new bounds are in `level` when it is called and must be
    // again when it returns.
    virtual void sectionCamera(const SectionCamera_t& change) { (void)change; }
    // After all screens: start the collected camera transitions.
    virtual void sectionCamerasDone() {}
    // On a shared screen: remember its camera before players jump, and after
    // the jump shift it back smoothly over `delay` (other screens: nothing).
    virtual void sharedScreenAvoidJumpPre(int screen) { (void)screen; }
    virtual void sharedScreenAvoidJumpPost(int screen, int delay) { (void)screen, (void)delay; }
    // Forgets the shift stored by the last Post of a shared screen.
    virtual void sharedScreenResetTemp(int screen) { (void)screen; }

    // A player joins screen s (the player list of the screens), and player A
    // leaves its screen, the higher players moving down one index.
    virtual void assignPlayer(int player, int screen) { (void)player, (void)screen; }
    virtual void dropPlayer(int player) { (void)player; }

    // The viewport (0..64) that shows player A.
    virtual int viewportOfPlayer(int player) const { return screenOfPlayer(player).firstViewport; }
    // The viewport of player A on its screen's canonical mirror.
    virtual int canonicalViewportOfPlayer(int player) const { return viewportOfPlayer(player); }
    // Viewport v's fader: start a fade, and whether it still covers anything.
    virtual void viewportFade(int viewport, const ViewportFade_t& fade) { (void)viewport, (void)fade; }
    virtual bool viewportFaderVisible(int viewport) const
    {
        (void)viewport;
        return false;
    }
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
