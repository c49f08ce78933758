#pragma once
/*
 * Per-viewport-slot draw lists of a level frame: the NPC draw queues, filled
 * by the screens' NPC rule and walked plane by plane by the drawing, and the
 * block and background-object caches fetched around each slot's camera.
 */

#include "graphics/scene_logic/npc_draw_queue.h"

#include <vector>

struct Screen_t;

// ---- Block and background-object caches ----

extern bool g_drawBlocks_valid[c_drawSlots];
extern bool g_drawBGOs_valid[c_drawSlots];

// Refreshes the caches of `slot` for the screen's viewport slot + 1 when its
// camera left the cached area (shrunk by the layers' speed) or they were invalidated.
void s_UpdateDrawItems(Screen_t& screen, int slot);
void clearDrawBlocksCache();
void clearDrawBGOsCache();

const std::vector<uint16_t>& drawMainBlocks(int slot);
const std::vector<uint16_t>& drawLavaBlocks(int slot);
const std::vector<uint16_t>& drawSizableBlocks(int slot);
const std::vector<uint16_t>& drawBGOs(int slot);

// Back to the program's start state (tests).
void resetDrawCaches();
