#include "main/program/seams.h"

#include "gameplay/scene.h"
#include "globals/globals.h"
#include "graphics/hud/power_info.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/level_draw/world_map_draw.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "main/game_flow/episode_select.h"
#include "main/trees/tree_kinds.h"
#include "npc/npc_rules.h"
#include "player/player_update.h"

// The gameplay core sees the viewports through the scene logic; the scene
// logic's requests of the drawing's target reach the level drawing.
void installSceneSeams()
{
    setSceneBackend(&sceneLogicBackend());
    setInitAllScreensHook(resetSceneViewports, resetSceneScreens);

    SceneLogicHooks_t& s = g_sceneHooks;
    s.requestClearBuffer = [] { ClearBuffer = true; };
    s.playerWaitingInWarp = [](int player) { return PlayerWaitingInWarp(Player[player]); };
    s.gamePaused = [] { return GamePaused; };
    // the small-screen camera's indicator: the menu cursor's arrows and the camera icon
    s.menuCursorPicture = [](int n) { return n >= 0 && n < 4 ? &GFX.MCursor[n] : nullptr; };
    s.cameraPicture = [] { return &GFX.Camera; };
    s.updateLoad = UpdateLoad;

    LevelDrawHooks_t& d = g_levelDrawHooks;
    d.screenshotRequested = [] { return TakeScreen; };
    d.drawFrozenNPC = DrawFrozenNPC;
    d.drawWarningNPC = DrawWarningNPC;
    d.drawDeviceBattery = DrawDeviceBattery;
    d.drawMeta = UpdateGraphicsMeta;
    d.drawBackdrop = DrawBackdrop;
    d.worldHasFrameAssets = worldHasFrameAssets;
    // a bubble shows its content as the editor shows that type
    d.editorNPCFrame = [](int type, int& direction) { return EditorNPCFrame(type, direction); };

    // the world tables file each entrance by the box it is drawn in
    trees::g_worldLevelBox = [](const WorldLevel_t& l) { return l.LocationOnscreen(); };
}

void removeSceneSeams()
{
    trees::g_worldLevelBox = trees::worldLevelOwnBox;
    g_levelDrawHooks = LevelDrawHooks_t();
    g_sceneHooks = SceneLogicHooks_t();
    setInitAllScreensHook(nullptr, nullptr);
    setSceneBackend(nullptr);
}
