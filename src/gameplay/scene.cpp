/*
 * Routes shake, cache and viewport requests to the installed scene back end, and supplies the
 * fallback screen layout for back ends that do not override it. In that layout screen 0 holds the
 * players and other screens are empty.
 */
#include "gameplay/scene.h"

#include "globals/globals.h"

double g_drawBlocks_invalidate_rate = 0.0;
double g_drawBGOs_invalidate_rate = 0.0;

ScreenInfo_t SceneBackend_t::screenOfPlayer(int player) const
{
    (void)player;
    // Every player is answered with screen 0, whatever the number.
    return screenInfo(0);
}

ScreenInfo_t SceneBackend_t::screenInfo(int screen) const
{
    ScreenInfo_t s;
    s.index = screen;
    if (screen != 0)
        return s;
    // The cap matches the four slots of players: numPlayers 2 gives {1, 2, 0, 0}, and 6 still
    // gives only 1 to 4.
    s.playerCount = numPlayers < 4 ? numPlayers : 4;
    for (int i = 0; i < s.playerCount; i++)
        s.players[i] = i + 1;
    return s;
}

namespace
{
class NullScene final : public SceneBackend_t
{
public:
    void shakeScreen(int, int, int, int, double) override {}
    void invalidateDrawBlocks() override {}
    void invalidateDrawBGOs() override {}
    ViewportBox_t viewport(int) const override { return ViewportBox_t(); }
    // Leaves the list as it was, so entries the caller already had stay.
    void logicViewports(std::vector<int>&) const override {}
};

NullScene s_nullScene;
SceneBackend_t* s_scene = &s_nullScene;
} // namespace

void setSceneBackend(SceneBackend_t* backend)
{
    s_scene = backend ? backend : &s_nullScene;
}

SceneBackend_t& sceneBackend()
{
    return *s_scene;
}

void doShakeScreen(int force, int type)
{
    // The short form means duration 0 and decay 1.0, with force used for both axes.
    s_scene->shakeScreen(force, force, type, 0, 1.0);
}

void doShakeScreen(int forceX, int forceY, int type, int duration, double decay)
{
    s_scene->shakeScreen(forceX, forceY, type, duration, decay);
}

void invalidateDrawBlocks()
{
    s_scene->invalidateDrawBlocks();
}

void invalidateDrawBGOs()
{
    s_scene->invalidateDrawBGOs();
}
