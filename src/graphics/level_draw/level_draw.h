#pragma once
/*
 * The level frame: the frame driver, the screen shake, the viewport planes
 * of a level screen and the NPC and player planes.
 */

#include "globals/qz_color.h"
#include "graphics/scene_logic/npc_draw_queue.h"

#include <cmath>
#include <cstdint>

#include "graphics/scene_logic/screen_shake.h"
#include "graphics/scene_logic/view_objects.h"

struct Screen_t;

// One level frame: the graphics logic pass, then (unless frame skipping
// catches up) the drawing.
void UpdateGraphics(bool skipRepaint = false);
// Counts the frame and decides whether it is drawn: with frame skip on, a
// frame is left undrawn while the drawing is in debt, unless a screenshot
// waits for it.
bool frameIsDrawn();
// Draws the level frame into the render target; presents unless skipRepaint.
void UpdateGraphicsDraw(bool skipRepaint = false);
void GraphicsClearScreen();
// Lays out the screens and decodes the pictures the first frame needs.
void GraphicsLazyPreLoad();
// Every active viewport of a level screen, plane by plane.
void UpdateGraphicsScreen(Screen_t& screen);

// The layers above every frame: menu or credits, counters, the episode title,
// the editor and modal screens, and the whole-target fader.
void UpdateGraphicsMeta();
// One frame of only the message box, for reporting a fatal error.
void UpdateGraphicsFatalAssert();
// The graphics set-up steps of the loading sequence and the editor's start:
// nothing is left for them to do (the pictures load lazily).
void SetupGraphics();
void SetupEditorGraphics();
// Takes a screenshot of the render target now, clicks and clears `TakeScreen`.
void ScreenShot();
// The backdrop picture around the screen's viewports (or the world map).
void DrawBackdrop(Screen_t& screen);
struct Location_t;
// The part of the target behind viewport `slot` of nVis active ones.
Location_t backdropShare(const Screen_t& screen, int slot, int nVis);

// The one-shot request to clear the whole target before the next drawn frame.
extern bool ClearBuffer;

// The NPC planes' colour of an NPC (the caller starts from white).
void s_get_NPC_tint(int npc, QzColor& colour);

// Plane 161: the items falling from the item box (drawn with the HUD).
void DrawDroppedNPCs(int Z, int slot);

// An NPC frozen into an ice block, and the marker of an NPC outside the view.
void DrawFrozenNPC(int Z, int npc);
void DrawWarningNPC(int Z, int npc);

// The alpha of an item falling from the item box.
uint8_t droppedItemAlpha(const struct NPC_t& n);
