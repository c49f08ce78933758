#pragma once
// The item pickers of the panel: the block, background, tile, scene, path,
// water and area screens, the per-type buttons and grids the object panels
// share, and the rules that run when the cursor's block or NPC type changes.

#include <cstdint>

#include "editor/editor_screen.h"

using EditorCallMode = EditorScreen::CallMode;

void UpdateBlockScreen(EditorCallMode mode);
void UpdateBGOScreen(EditorCallMode mode);
void UpdateTileScreen(EditorCallMode mode);
void UpdateSceneScreen(EditorCallMode mode);
void UpdatePathScreen(EditorCallMode mode);
void UpdateAreaScreen(EditorCallMode mode);
void UpdateWaterScreen(EditorCallMode mode);

// One item as a panel button; a click makes it the cursor's item.
bool UpdateBlock(EditorCallMode mode, int x, int y, int type);
bool UpdateBGO(EditorCallMode mode, int x, int y, int type);
bool UpdateNPC(EditorCallMode mode, int x, int y, int type);
bool UpdateTile(EditorCallMode mode, int x, int y, int type);
bool UpdateScene(EditorCallMode mode, int x, int y, int type);
bool UpdateLevel(EditorCallMode mode, int x, int y, int type);
bool UpdatePath(EditorCallMode mode, int x, int y, int type);

// Entry i at (x + (i mod columns) * 40 + 4, y + (i div columns) * 40 + 4).
void UpdateBlockGrid(EditorCallMode mode, int x, int y, const int32_t* types, int count, int columns);
void UpdateBGOGrid(EditorCallMode mode, int x, int y, const int32_t* types, int count, int columns);
void UpdateNPCGrid(EditorCallMode mode, int x, int y, const int32_t* types, int count, int columns);
void UpdateTileGrid(EditorCallMode mode, int x, int y, const int32_t* types, int count, int columns);
void UpdateSceneGrid(EditorCallMode mode, int x, int y, const int32_t* types, int count, int columns);
void UpdateLevelGrid(EditorCallMode mode, int x, int y, const int32_t* types, int count, int columns);
void UpdatePathGrid(EditorCallMode mode, int x, int y, const int32_t* types, int count, int columns);

void SetEditorBlockType(int type);
void SetEditorNPCType(int type);
// Whether the cursor's NPC (or what its container holds) fits in a bubble.
bool AllowBubble();
// The start event takes section 0's bounds, narrowed to one view where it scrolls.
void UpdateStartLevelEventBounds();

// The variant values an NPC type offers (null for none), first the default,
// with the names the panel shows for them.
struct NPCVariantValues_t
{
    const uint8_t* values;
    int count;
    const char* const* names;
};
const NPCVariantValues_t* find_Variant_Data(int type);
