/*
 * What the scene logic calls in subsystems that are built elsewhere (the
 * player update, the NPC screen rules, the drawing's target).
 * A null hook does nothing, as each line says.
 */
#pragma once

struct StdPicture;

struct SceneLogicHooks_t
{
    // the player waits inside a warp; null: never
    bool (*playerWaitingInWarp)(int player) = nullptr;
    // replaces the NPC screen rule of one active viewport slot of a screen
    // (activation, time-to-live, draw queue `slot`); null: the built-in rules
    void (*npcScreenLogic)(int screen, int slot, int viewport, int activeCount, bool fill) = nullptr;
    // clear the whole target before the next drawn frame; null: nothing
    void (*requestClearBuffer)() = nullptr;
    // the editor's current section; null: section 0
    int (*editorSection)() = nullptr;
    // the game is paused (a modal screen runs); null: not paused
    int (*gamePaused)() = nullptr;
    // the asset-pack screen runs; null: not
    bool (*assetPackScreenActive)() = nullptr;
    // the UI pictures of the small-screen camera's indicator: menu cursor n
    // (1 up arrow, 2 down arrow) and the camera icon; null: not loaded
    StdPicture* (*menuCursorPicture)(int n) = nullptr;
    StdPicture* (*cameraPicture)() = nullptr;
    // redraws the loading screen while assets load; null: nothing
    void (*updateLoad)() = nullptr;
};

extern SceneLogicHooks_t g_sceneHooks;
