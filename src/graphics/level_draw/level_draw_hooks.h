#pragma once
/*
 * What the level drawing calls in subsystems built elsewhere (the
 * screenshot request, the script layer, the editor, the NPC rules, the overlays of the
 * viewport). A null hook does nothing, as each line says.
 */

struct Screen_t;

struct LevelDrawHooks_t
{
    // a screenshot is requested for the next drawn frame; null: none
    bool (*screenshotRequested)() = nullptr;
    // the script layer's frame start and end
    void (*veskRenderStart)() = nullptr;
    void (*veskRenderEnd)() = nullptr;
    // the picture around and between the viewports
    void (*drawBackdrop)(Screen_t& screen) = nullptr;
    // an ice block holding a frozen NPC
    void (*drawFrozenNPC)(int Z, int npc) = nullptr;
    // an inactive NPC is still drawn; null: by its type's inactive-render trait (1 and 2)
    bool (*npcInactiveRender)(int npc) = nullptr;
    // the frame the editor shows an NPC type with (a zero direction may be
    // chosen and written back); null: frame 0
    int (*editorNPCFrame)(int type, int& direction) = nullptr;
    // the speed-run controller display of a player
    void (*speedRunRenderControls)(int player, int viewport, int align) = nullptr;
    // the layers above the scene (after every viewport)
    void (*drawMeta)() = nullptr;
    // the planes after 136 of one viewport; null: the built-in overlays
    void (*viewportOverlays)(Screen_t& screen, int Z, int slot, int nVis) = nullptr;
    // the script layer's drawing of a viewport and of its HUD
    void (*veskRender)(int Z) = nullptr;
    void (*veskRenderHud)(int Z) = nullptr;
    // the script layer switched the built-in HUD off; null: never
    bool (*builtInHudHidden)() = nullptr;
    // the marker of an NPC outside the view
    void (*drawWarningNPC)(int Z, int npc) = nullptr;
    // the editor's cursor and selections
    void (*drawEditorLevel)(int Z) = nullptr;
    // the world editor's cursor and selections over the map
    void (*drawEditorWorld)() = nullptr;
    // the layers above the scene that other subsystems draw: the main menu, the
    // device battery, the speed-run timer, the editor's interface, and the modal
    // screens by pause code (1 pause menu, 3 connection, 4 text entry, 6 options)
    void (*drawMainMenu)() = nullptr;
    void (*drawDeviceBattery)() = nullptr;
    void (*speedRunRenderTimer)() = nullptr;
    void (*drawEditorUI)() = nullptr;
    void (*drawModalScreen)(int pauseCode) = nullptr;
    // the gameplay hints: choose one, and draw it (top y, priority, box width)
    void (*selectHint)() = nullptr;
    void (*drawHint)(int y, int priority, int width) = nullptr;
    // the controls' once-a-frame update while a waiting screen runs
    void (*updateControls)() = nullptr;
    // the world map's frame pictures are loaded; null: they are
    bool (*worldHasFrameAssets)() = nullptr;
};

extern LevelDrawHooks_t g_levelDrawHooks;
