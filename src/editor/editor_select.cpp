// Select mode: one press takes the object under the pointer into the cursor;
// holding an edge of a sizable object drags it step by step.
#include "editor/editor.h"
#include "editor/editor_actions.h"
#include "editor/editor_cursor.h"
#include "editor/editor_interprocess.h"
#include "editor/editor_npc.h"
#include "editor/editor_private.h"
#include "editor/editor_screen.h"
#include "editor/editor_small.h"
#include "editor/magic_block.h"
#include "gameplay/sound.h"
#include "main/game_flow/episode_select.h"
#include "main/trees/section_overlap.h"
#include "mechanics/blocks.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"

using namespace editor_detail;

namespace
{
// Short name for the shared cursor object: whatever the pick functions store through it is what
// the rest of the editor sees as held.
EditorCursor_t& EC = EditorCursor;

Location_t boxOf(const SpeedlessLocation_t& l)
{
    return newLoc(l.X, l.Y, l.Width, l.Height);
}

Location_t boxOf(const TinyLocation_t& l)
{
    return newLoc(l.X, l.Y, l.Width, l.Height);
}

// The cursor takes the object's box, without speed.
void takeBox(const Location_t& box)
{
    EC.Location = box;
    EC.Location.SpeedX = 0;
    EC.Location.SpeedY = 0;
}

// One area edge follows the pointer per 32 pixels beyond it.
void resizeArea(WorldArea_t& a)
{
    const int32_t flags = EC.InteractFlags;
    const double px = EC.Location.X, py = EC.Location.Y;
    // Moves the left or top edge: start and length change by opposite amounts, so the far edge
    // stays put. With pos 0, size 64 and the pointer at 40, d is 40 and the area becomes pos 32,
    // size 32; at size 32 it shrinks no further.
    auto low = [](int32_t& pos, int32_t& size, double d)
    {
        if (d > 32 && size > 32)
        {
            pos += 32;
            size -= 32;
            PlaySound(Sfx::Scrolled);
        }
        else if (d < -32)
        {
            pos -= 32;
            size += 32;
            PlaySound(Sfx::Scrolled);
        }
    };
    // The right or bottom edge changes the length alone. With d at -40 a size of 64 drops to 32,
    // and with d at 40 it grows to 96; between -32 and 32 nothing moves.
    auto high = [](int32_t& size, double d)
    {
        if (d < -32 && size > 32)
        {
            size -= 32;
            PlaySound(Sfx::Scrolled);
        }
        else if (d > 32)
        {
            size += 32;
            PlaySound(Sfx::Scrolled);
        }
    };
    if (flags & EdgeFlag::Left)
        low(a.X, a.Width, px - a.X);
    // The sum is made in double, so a far position plus a large width cannot overflow the 32-bit
    // integers of the area.
    if (flags & EdgeFlag::Right)
        high(a.Width, px - (double(a.X) + a.Width));
    if (flags & EdgeFlag::Top)
        low(a.Y, a.Height, py - a.Y);
    if (flags & EdgeFlag::Bottom)
        high(a.Height, py - (double(a.Y) + a.Height));
}

// Edge grabs resize while the button is held. The drag holds on to its edge
// only while the press is in progress (MouseRelease clear), as for sections.
bool resize(int kind, int i)
{
    // Values 0 and 1 mean that no edge is held, and the press goes on to pick the object up.
    if (EC.InteractFlags < 2)
        return false;
    switch (kind)
    {
    case CursorMode::Blocks:
        // A stale index still returns true: the caller must treat the press as a drag and not fall
        // through to picking something up.
        if (i < 1 || i > numBlock)
            return true;
        // The step is 32 and a width or height of 64 is no longer reduced, so a block 96 wide can
        // lose one step and then stops.
        InteractResize(Block[i].Location, 64, 32);
        // The box has changed in place, so the lookup trees have to be brought up to date before
        // anything searches for the block again.
        syncLayersTrees_Block(i);
        MouseRelease = false;
        return true;
    case CursorMode::Water:
        if (i < 1 || i > numWater)
            return true;
        InteractResize(Water[i].Location, 32, 32);
        syncLayers_Water(i);
        MouseRelease = false;
        return true;
    case CursorMode::WorldAreas:
        if (i < 1 || i > numWorldAreas)
            return true;
        resizeArea(WorldArea[i]);
        MouseRelease = false;
        return true;
    default:
        return false;
    }
}

// Takes start 1 or 2 into the cursor as sub-mode 4 or 5. The box is copied before the start is
// zeroed, because the cursor would otherwise get an empty one.
void pickStart(int i)
{
    PlayerStart_t& s = PlayerStart[i];
    EC.Mode = CursorMode::PlayerStarts;
    EC.SubMode = i + 3;
    takeBox(newLoc(s.X, s.Y, s.Width, s.Height));
    // the start no longer exists
    s.X = s.Y = s.Width = s.Height = 0;
    s.Direction = 1;
    MouseMove(EC.X, EC.Y);
}

// Everything needed from the slot is read before KillNPC, since slot i cannot be relied on
// afterwards. The held copy is made visible even if the NPC was hidden, and its layer becomes the
// cursor's layer.
void pickNPC(int i)
{
    EC.HeldNPC = NPC[i];
    EC.HeldNPC.Hidden = false;
    EC.Mode = CursorMode::NPCs;
    EC.Layer = NPC[i].Layer;
    takeBox(NPC[i].Location);
    ResetNPC(EC.HeldNPC.Type);
    NPC[i].LoadedType = 0;
    KillNPC(i, 9);
    editorScreen.FocusNPC();
    reportTakenNPC(EC.HeldNPC);
    SetCursor();
}

// Type and box are kept in locals because MagicBlock needs them after KillBlock has taken the
// block out of slot i.
void pickBlock(int i)
{
    EC.HeldBlock = Block[i];
    EC.Mode = CursorMode::Blocks;
    EC.Layer = Block[i].Layer;
    takeBox(Block[i].Location);
    const int type = Block[i].Type;
    const Location_t box = Block[i].Location;
    KillBlock(i, false);
    MagicBlock::MagicBlock(type, box);
    editorScreen.FocusBlock();
    reportTakenBlock(EC.HeldBlock);
    SetCursor();
}

// Lifts one end of a warp. If both ends were placed, the warp stays in the array with the other
// end, and the held copy remembers which end is still down. For a one-ended warp both flags are
// cleared, so the final test removes it. The copy is made after the flags change and before
// KillWarp.
void pickWarp(int i)
{
    Warp_t& w = Warp[i];
    if (EC.InteractFlags == 0)
    {
        w.EntrancePlaced = false;
        EC.SubMode = 1;
    }
    else
    {
        w.ExitPlaced = false;
        EC.SubMode = 2;
    }
    if (warpIsOneEnded(w))
    {
        w.EntrancePlaced = false;
        w.ExitPlaced = false;
    }
    EC.HeldWarp = w;
    EC.Layer = w.Layer;
    EC.Mode = CursorMode::Warps;
    if (!w.EntrancePlaced && !w.ExitPlaced)
        KillWarp(i);
}

// As with blocks, type and box are saved before the removal, because the magic placement that
// follows works on the gap left behind.
void pickBackground(int i)
{
    EC.HeldBackground = Background[i];
    EC.Mode = CursorMode::Backgrounds;
    EC.Layer = Background[i].Layer;
    const Location_t box = boxOf(Background[i].Location);
    takeBox(box);
    const int type = Background[i].Type;
    removeBackground(i);
    editorScreen.FocusBGO();
    MagicBlock::MagicBackground(type, box);
    reportTakenBackground(EC.HeldBackground);
    SetCursor();
}

void pickWater(int i)
{
    EC.HeldWater = Water[i];
    EC.Mode = CursorMode::Water;
    EC.Layer = Water[i].Layer;
    takeBox(boxOf(Water[i].Location));
    removeWater(i);
}

// Handles the world map kinds with one pattern: copy the object, take its box, then remove it.
// Removing first would leave index i naming another object or none.
void pickWorld(int kind, int i)
{
    EC.Mode = kind;
    switch (kind)
    {
    case CursorMode::WorldAreas:
    {
        const WorldArea_t& a = WorldArea[i];
        EC.HeldArea = a;
        takeBox(newLoc(a.X, a.Y, a.Width, a.Height));
        removeWorldArea(i);
        break;
    }
    case CursorMode::Music:
        EC.HeldMusic = WorldMusic[i];
        takeBox(boxOf(WorldMusic[i].Location));
        removeWorldMusic(i);
        break;
    case CursorMode::Paths:
        EC.HeldPath = WorldPath[i];
        takeBox(boxOf(WorldPath[i].Location));
        removeWorldPath(i);
        break;
    case CursorMode::Levels:
        EC.HeldLevel = WorldLevel[i];
        takeBox(boxOf(WorldLevel[i].Location));
        removeWorldLevel(i);
        break;
    case CursorMode::Tiles:
        EC.HeldTile = Tile[i];
        takeBox(boxOf(Tile[i].FullLocation()));
        removeTile(i);
        editorScreen.FocusTile();
        break;
    case CursorMode::Scenes:
        EC.HeldScene = Scene[i];
        takeBox(boxOf(Scene[i].FullLocation()));
        removeScene(i);
        MouseMove(EC.X, EC.Y);
        break;
    default:
        return;
    }
    SetCursor();
}

// Whether index i is a live object of the kind (the press may outlive it
// while the magic hand lets the level run).
bool live(int kind, int i)
{
    // Indexes count from 1 up to and including the current total, so 0 is not an object. Player
    // starts are the exception, with two fixed slots.
    switch (kind)
    {
    case CursorMode::PlayerStarts:
        return i == 1 || i == 2;
    case CursorMode::NPCs:
        return i >= 1 && i <= numNPCs;
    case CursorMode::Blocks:
        return i >= 1 && i <= numBlock;
    case CursorMode::Warps:
        return i >= 1 && i <= numWarps;
    case CursorMode::Backgrounds:
        return i >= 1 && i <= numBackground;
    case CursorMode::Water:
        return i >= 1 && i <= numWater;
    case CursorMode::WorldAreas:
        return i >= 1 && i <= numWorldAreas;
    case CursorMode::Music:
        return i >= 1 && i <= numWorldMusic;
    case CursorMode::Paths:
        return i >= 1 && i <= numWorldPaths;
    case CursorMode::Levels:
        return i >= 1 && i <= numWorldLevels;
    case CursorMode::Tiles:
        return i >= 1 && i <= numTiles;
    case CursorMode::Scenes:
        return i >= 1 && i <= numScenes;
    default:
        return false;
    }
}
} // namespace

// Tries the meanings of a press in order: section edge, event section edge, object edge, then
// picking up. The first two are not objects, so they must be handled before the index is checked
// against object totals.
void editorSelectAction()
{
    const int kind = EC.InteractMode;
    const int i = EC.InteractIndex;

    if (kind == InteractKind::SectionEdge)
    {
        if (curSection >= 0 && curSection <= maxSections)
        {
            InteractResizeSection(level[curSection]);
            UpdateSectionOverlaps(curSection, false);
        }
        MouseRelease = false;
        return;
    }
    if (kind == InteractKind::EventSectionEdge)
    {
        if (i >= 0 && i <= maxEvents && curSection >= 0 && curSection <= maxSections)
            InteractResizeSection(Events[i].Section[curSection].Position);
        MouseRelease = false;
        return;
    }
    // The order matters: resize claims the press when an edge is held, and only an unclaimed press
    // is checked for a live object to take.
    if (resize(kind, i) || !live(kind, i))
        return;

    PlaySound(Sfx::Grab);
    MouseCancel = true;
    MouseRelease = false;

    switch (kind)
    {
    case CursorMode::PlayerStarts:
        pickStart(i);
        break;
    case CursorMode::NPCs:
        pickNPC(i);
        break;
    case CursorMode::Blocks:
        pickBlock(i);
        break;
    case CursorMode::Warps:
        pickWarp(i);
        break;
    case CursorMode::Backgrounds:
        pickBackground(i);
        break;
    case CursorMode::Water:
        pickWater(i);
        break;
    default:
        pickWorld(kind, i);
        break;
    }
}
