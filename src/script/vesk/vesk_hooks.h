#pragma once
// The script layer as the game flow and the scene drawing see it: seven
// hooks around a level's life and every frame's drawing.

// The script layer's settings of the regular HUD.
struct RuvoHUDSettings_t
{
    // the regular HUD is not drawn
    bool skip = false;
};

extern RuvoHUDSettings_t gRuvoHUDSettings;

// Before a level or the world is cleared, on the way to the next level, at
// the start of battle mode and at program exit.
void veskReset();
// The end of the program (and of a test's or benchmark's fixture), before the
// string bank and the renderer go: the layer lets go of everything it holds,
// what outlives a level included, so that no static destructor has to.
void veskShutdown();
// After a level was loaded and its players placed, before its music and start events.
void veskLoad();
// The first step of every level, main-menu and outro frame.
void veskLoop();
void veskRenderStart();
void veskRender(int camera);
void veskRenderHud(int camera);
void veskRenderEnd();
// Whether the script layer hides the regular HUD.
bool veskHudHidden();
