// Eraser mode: the object under the pointer goes, with its puff and sound; a
// stroke keeps to the kind it erased first.
#include "editor/editor.h"
#include "editor/editor_actions.h"
#include "editor/editor_private.h"
#include "editor/magic_block.h"
#include "gameplay/sound.h"
#include "globals/type_tables.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "main/game_flow/episode_select.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"

using namespace editor_detail;

namespace
{
// Removes the object the cursor points at and plays the effects that go with its kind. editorErase
// checks InteractMode and InteractIndex against the live count, notes the kind in SubMode and
// passes the index to a helper for that kind. The helpers read an object's type and box before
// removing it, because afterwards its index can no longer be relied on to mean the same object.
EditorCursor_t& EC = EditorCursor;

void eraseNPC(int i)
{
    NPC_t& n = NPC[i];
    const double speed = Physics.ShellSpeed / 2;
    // A two-way draw picks the direction, left or right at half the shell speed, before KillNPC
    // runs.
    n.Location.SpeedX = iRand(2) == 0 ? speed : -speed;
    n.LoadedType = 0;
    // The validity test must stay first: && then skips the NPCTraits lookup for a type outside the
    // table. Such a type is killed with code 2.
    const bool item = validNPCType(n.Type) && (NPCTraits[n.Type].IsCoin() || NPCTraits[n.Type].IsBonus());
    KillNPC(i, item ? 4 : 2);
}

void eraseBlock(int i)
{
    // Both are copies, not references, because MagicBlock needs them after KillBlock has dealt
    // with the block.
    const int type = Block[i].Type;
    const Location_t box = Block[i].Location;
    KillBlock(i, true);
    MagicBlock::MagicBlock(type, box);
}

void eraseBackground(int i)
{
    // The reference is good only until removeBackground, so the box and type passed to
    // MagicBackground are taken from it first.
    const SpeedlessLocation_t& l = Background[i].Location;
    const Location_t box = newLoc(l.X, l.Y, l.Width, l.Height);
    const int type = Background[i].Type;
    erasePuff(box);
    PlaySound(Sfx::Smash);
    removeBackground(i);
    MagicBlock::MagicBackground(type, box);
}

// A puff at every 32-pixel cell of the area (as many as there is room for).
void eraseArea(int i)
{
    const WorldArea_t& a = WorldArea[i];
    bool room = true;
    // Offsets start at a cell's centre: a 64 by 32 area gets puffs at dx 16 and 48 with dy 16. A
    // side of 16 or less gets none. Once NewEffect returns 0, room ends both loops.
    for (int64_t dx = 16; room && dx < a.Width; dx += 32)
    {
        for (int64_t dy = 16; room && dy < a.Height; dy += 32)
        {
            Location_t at;
            at.X = a.X + dx - EffectWidth[c_eraseEffect] / 2.0;
            at.Y = a.Y + dy - EffectHeight[c_eraseEffect] / 2.0;
            room = NewEffect(c_eraseEffect, at) != 0;
        }
    }
    PlaySound(Sfx::Erase);
    removeWorldArea(i);
}

// A template, so that location types with and without speeds can both be turned into a Location_t.
template <class T> Location_t boxOf(const T& l)
{
    return newLoc(l.X, l.Y, l.Width, l.Height);
}

// Music boxes, paths, level entrances, tiles and scenery.
void eraseWorldObject(int kind, int i)
{
    switch (kind)
    {
    case CursorMode::Music:
        erasePuff(boxOf(WorldMusic[i].Location));
        PlaySound(Sfx::Erase);
        removeWorldMusic(i);
        break;
    case CursorMode::Paths:
        erasePuff(boxOf(WorldPath[i].Location));
        PlaySound(Sfx::Erase);
        removeWorldPath(i);
        break;
    case CursorMode::Levels:
        erasePuff(boxOf(WorldLevel[i].Location));
        PlaySound(Sfx::Erase);
        removeWorldLevel(i);
        break;
    case CursorMode::Tiles:
        erasePuff(boxOf(Tile[i].FullLocation()));
        PlaySound(Sfx::Erase);
        removeTile(i);
        break;
    case CursorMode::Scenes:
        erasePuff(boxOf(Scene[i].FullLocation()));
        PlaySound(Sfx::Erase);
        removeScene(i);
        break;
    default:
        break;
    }
}

// Upper bound for the 1-based index. An unlisted kind gives 0, which makes editorErase reject
// every index.
int liveCount(int kind)
{
    switch (kind)
    {
    case CursorMode::NPCs:
        return numNPCs;
    case CursorMode::Blocks:
        return numBlock;
    case CursorMode::Warps:
        return numWarps;
    case CursorMode::Backgrounds:
        return numBackground;
    case CursorMode::Water:
        return numWater;
    case CursorMode::WorldAreas:
        return numWorldAreas;
    case CursorMode::Music:
        return numWorldMusic;
    case CursorMode::Paths:
        return numWorldPaths;
    case CursorMode::Levels:
        return numWorldLevels;
    case CursorMode::Tiles:
        return numTiles;
    case CursorMode::Scenes:
        return numScenes;
    default:
        return 0;
    }
}
} // namespace

void editorErase()
{
    const int kind = EC.InteractMode;
    const int i = EC.InteractIndex;
    if (i < 1 || i > liveCount(kind))
        return;

    // Only the first erase of a stroke sets this; later ones find it nonzero and leave it.
    if (EC.SubMode == 0)
        EC.SubMode = kind;

    switch (kind)
    {
    case CursorMode::NPCs:
        eraseNPC(i);
        break;
    case CursorMode::Blocks:
        eraseBlock(i);
        break;
    case CursorMode::Warps:
        KillWarp(i);
        break;
    case CursorMode::Backgrounds:
        eraseBackground(i);
        break;
    case CursorMode::Water:
        PlaySound(Sfx::Smash);
        removeWater(i);
        break;
    case CursorMode::WorldAreas:
        eraseArea(i);
        break;
    default:
        eraseWorldObject(kind, i);
        break;
    }
    // Reached only after an erase was dispatched; the early return above leaves the flag as it
    // was.
    MouseRelease = false;
}
