#pragma once
/*
 * The in-game level and world-map editor: the cursor record with the object
 * it holds, the cursor modes, the state of one editor frame and the editing
 * step `UpdateEditor`, which picks up, erases, places and resizes objects in
 * the live game arrays.
 */

#include <cstdint>

#include "globals/globals.h"

// The cursor modes (the values are the ones stored and compared everywhere).
namespace CursorMode
{
enum : int32_t
{
    Blocks = 1,
    Backgrounds = 3,
    NPCs = 4,
    Warps = 5,
    Eraser = 6,
    Tiles = 7,
    Scenes = 8,
    Levels = 9,
    Paths = 10,
    Music = 11,
    Select = 13,
    Water = 15,
    WorldAreas = 16,
    PlayerStarts = 18,
};
}

// What UpdateInteract found under the pointer: a cursor mode of the object's
// kind, or one of these two edges.
namespace InteractKind
{
enum : int32_t
{
    None = 0,
    SectionEdge = 2,
    EventSectionEdge = 17,
};
}

// Edge-grab flags of InteractFlags; values below 2 are no edge grab (for a
// warp, 0 is its entrance and 1 its exit).
namespace EdgeFlag
{
enum : int32_t
{
    Top = 2,
    Bottom = 4,
    Left = 8,
    Right = 16,
};
}

// The kind erased first in a stroke erases every kind (the panel's erase-all).
constexpr int32_t EraseAllKinds = -1;

struct EditorCursor_t
{
    // pointer position on the render target
    float X = 0.0f;
    float Y = 0.0f;
    int32_t InteractMode = 0;
    int32_t InteractFlags = 0;
    int32_t InteractIndex = 0;
    int32_t InteractX = 0;
    int32_t InteractY = 0;
    // the cursor box in level coordinates (snapped, the held object's size)
    Location_t Location;
    uint8_t Layer = 255;
    int32_t Mode = CursorMode::Blocks;
    // eraser: the kind erased first in this stroke; warps: 1 entrance next,
    // 2 exit next; player starts: 4 first start, 5 second start
    int32_t SubMode = 0;
    Block_t HeldBlock;
    Water_t HeldWater;
    Background_t HeldBackground;
    NPC_t HeldNPC;
    Warp_t HeldWarp;
    Tile_t HeldTile;
    Scene_t HeldScene;
    WorldLevel_t HeldLevel;
    WorldPath_t HeldPath;
    WorldMusic_t HeldMusic;
    WorldArea_t HeldArea;

    // Releases the texts the held records keep in the string bank.
    void ClearStrings();
};

extern EditorCursor_t EditorCursor;

// ---- State of the editor frame ----

// the section shown and edited (0..200)
extern int curSection;
// the current press is used up: nothing acts until Primary is released
extern bool MouseCancel;
// the editor pointer is active
extern bool HasCursor;
// the buttons held when a box over the editor closed took part in closing
// it: they act in the editor only once released
extern bool g_ignoreHeldButtons;
// pending camera scroll in pixels
extern int32_t scroll_buffer_x;
extern int32_t scroll_buffer_y;
// the box of the last painted block or tile, shrunk by a pixel on each side
extern Location_t last_EC_loc;
// frames left to show the section number after a switch
extern int32_t editor_section_toast;
// whether placed objects are aligned to the grid (never switched off)
extern bool enableAutoAlign;

// One editing step (see editor_update.cpp for its order).
void UpdateEditor();

// A box over the editor has closed: the pointer and editor buttons held now
// are let go for the rest of this frame and ignored until they are released.
// With `lastBox` (no other box open behind it) the cursor goes where the
// pointer is now: it may have moved while the box was open.
void editorBoxClosed(bool lastBox);

// Back to the state of a fresh editor (tests, and a new editor session).
void resetEditorState();
