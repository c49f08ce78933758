#include "editor/editor_cursor.h"

#include <cmath>

#include "editor/editor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_private.h"
#include "editor/editor_small.h"
#include "globals/bgo_types.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "layers/layers.h"
#include "npc/npc_rules.h"

using namespace editor_detail;

vScreen_t& editor_detail::editorCamera()
{
    return vScreen[1];
}

namespace
{
EditorCursor_t& EC = EditorCursor;

// The grid a held object snaps to.
int cursorGrid()
{
    switch (EC.Mode)
    {
    case CursorMode::Blocks:
    {
        const int t = EC.HeldBlock.Type;
        return (t >= 534 && t <= 537) ? 16 : 32;
    }
    case CursorMode::Backgrounds:
    {
        switch (EC.HeldBackground.Type)
        {
        case BgoType::TrackEnd:
        case BgoType::TrackHorizontal:
        case BgoType::TrackVertical:
        case BgoType::TrackRising:
        case BgoType::TrackFalling:
        case BgoType::TrackEnd2:
        case BgoType::WideDoor:
            return 16;
        default:
            return 32;
        }
    }
    case CursorMode::NPCs:
    {
        const int t = EC.HeldNPC.Type;
        if (t == NpcType::PlantSideways || EC.HeldNPC.Generator || t == NpcType::TremblingBody ||
            t == NpcType::PlantUp4 || t == NpcType::PlantDown2 || t == NpcType::Circler)
            return 16;
        return 32;
    }
    case CursorMode::Warps:
    case CursorMode::Scenes:
    case CursorMode::Water:
        return 16;
    case CursorMode::PlayerStarts:
        return 8;
    default:
        return 32;
    }
}

// 16-pixel objects of these modes keep their box when the snapped position
// did not change (so the alignment is not applied twice); scenery and water
// always take the new one.
bool keepsUnchangedBox(int grid)
{
    if (grid == 8)
        return EC.Mode == CursorMode::PlayerStarts;
    if (grid != 16)
        return false;
    return EC.Mode == CursorMode::Blocks || EC.Mode == CursorMode::Warps || EC.Mode == CursorMode::NPCs ||
           EC.Mode == CursorMode::Backgrounds;
}

// The camera the pointer lies in.
int pointerCamera(float x, float y)
{
    if (SingleCoop > 0)
        return SingleCoop;
    const vScreen_t& v2 = vScreen[2];
    if (l_screen && l_screen->Type == ScreenTypes_Dynamic && v2.Visible)
    {
        // strict: a pointer on the border belongs to the first camera
        const double left = v2.TargetX(), top = v2.TargetY();
        if (left < x && x < left + v2.Width && top < y && y < top + v2.Height)
            return 2;
    }
    return 1;
}

// Snaps a camera so the view shows the level on the 32-pixel grid with the
// 8-pixel vertical offset.
void snapCamera(vScreen_t& cam)
{
    if (std::fmod(cam.Y + 8, 32) != 0)
        cam.Y = std::floor(cam.Y / 32) * 32 - 8;
    if (std::fmod(cam.X, 32) != 0)
        cam.X = std::floor(cam.X / 32) * 32;
}

// The layer offset the grid follows with the magic hand on (none otherwise).
bool followsLayer()
{
    return MagicHand && EC.Layer != LAYER_NONE;
}

void alignGeneral()
{
    const double w = EC.Location.Width;
    const double h = EC.Location.Height;
    if (std::fmod(w, 32) != 0)
    {
        if (w > 32)
            EC.Location.X -= std::fmod(w, 32) / 2;
        else if (w > 16)
            EC.Location.X += std::fmod(32, w) / 2;
        else
            EC.Location.X += std::fmod(32, w) / 2 + (32 - w) / 2;
    }
    if (std::fmod(h, 32) != 0)
        EC.Location.Y -= std::fmod(h, 32);
}

void alignNPC()
{
    const int type = EC.HeldNPC.Type;
    switch (type)
    {
    case NpcType::PlantUp1:
    case NpcType::FallingCrusher:
    case NpcType::PlantDown1:
    case NpcType::PlantUp3:
    case NpcType::Saw:
    case NpcType::WaitingCrusher:
    case NpcType::AimingPlant:
    case NpcType::LeapingPlant:
        EC.Location.X += 16;
        break;
    case NpcType::BuriedItem:
    case NpcType::VerticalBody:
        EC.Location.Y += 16;
        break;
    case NpcType::FallingPlatform:
        EC.Location.Y += 22;
        break;
    case NpcType::GoalTape:
        EC.Location.X -= 8;
        EC.Location.Y += 16;
        break;
    case NpcType::Circler:
        EC.Location.Y -= 8;
        break;
    default:
        break;
    }
    if (npcTraitHeight(type) < 32)
        EC.Location.Y += 32;
}

void alignBackground()
{
    const int type = EC.HeldBackground.Type;
    if (type == BgoType::PlacedUpLeft)
    {
        EC.Location.X -= 12;
        EC.Location.Y -= 12;
    }
    else if (type == BgoType::PlacedDown1 || type == BgoType::PlacedDown2)
        EC.Location.Y += 16;
}

// ---- SetCursor by mode ----

void setCursorBlock()
{
    Block_t& b = EC.HeldBlock;
    if (b.Type < 1 || b.Type > 700)
        b.Type = 1;
    b.Location.X = EC.Location.X;
    b.Location.Y = EC.Location.Y;
    b.Layer = EC.Layer;
    if (!BlockIsSizable[b.Type])
    {
        if (b.Location.Width <= 0)
            b.Location.Width = BlockWidth[b.Type] > 0 ? BlockWidth[b.Type] : 32;
        if (b.Location.Height <= 0)
            b.Location.Height = BlockHeight[b.Type] > 0 ? BlockHeight[b.Type] : 32;
    }
    EC.Location.Width = b.Location.Width;
    EC.Location.Height = b.Location.Height;
}

void setCursorBackground()
{
    Background_t& b = EC.HeldBackground;
    if (b.Type < 1 || b.Type > 200)
        b.Type = 1;
    b.Layer = EC.Layer;
    b.Location.X = EC.Location.X;
    b.Location.Y = EC.Location.Y;
    b.Location.Width = BackgroundWidth[b.Type];
    b.Location.Height = BackgroundHeight[b.Type];
    EC.Location.Width = b.Location.Width;
    EC.Location.Height = b.Location.Height;
}

// With the magic hand the held NPC goes live at once: special values left
// from another type must not carry over.
void clearStaleSpecials(NPC_t& n)
{
    const int t = n.Type;
    if (t == NpcType::BuriedItem)
        return;
    if (t == NpcType::MountContainer || t == NpcType::Bubble || t == NpcType::ContentThrower)
    {
        n.Special2 = 0;
        return;
    }
    const bool swimmer = validNPCType(t) && NPCTraits[t].IsSwimmer();
    if (!NPCIsAFlindor(t) && !swimmer)
    {
        if (t == NpcType::Circler)
            return;
        n.Special = 0;
        if (t != NpcType::DoorMaker && t != NpcType::Door)
            n.Special2 = 0;
    }
    else if (t != NpcType::DoorMaker && t != NpcType::Door && t != NpcType::Circler)
        n.Special2 = 0;
}

void setCursorNPC()
{
    NPC_t& n = EC.HeldNPC;
    if (MagicHand)
        clearStaleSpecials(n);
    n.Layer = EC.Layer;
    n.SpecialX = 0;
    n.SpecialY = 0;
    n.Effect2 = 0;
    n.Effect = 0;

    const int w = npcTraitWidth(n.Type);
    const int h = npcTraitHeight(n.Type);
    EC.Location.Width = w > 0 ? w : 32;
    EC.Location.Height = h > 0 ? h : 32;
    EC.Location.SpeedX = 0;
    EC.Location.SpeedY = 0;
    n.Location = EC.Location;
    n.Frame = EditorNPCFrame(n.Type, n.Direction, 0);
    n.Active = true;
}

void setCursorWorldBox(TinyLocation_t& box)
{
    EC.Location.Width = 32;
    EC.Location.Height = 32;
    box.X = toInt32(EC.Location.X);
    box.Y = toInt32(EC.Location.Y);
    box.Width = 32;
    box.Height = 32;
}

void setCursorStart()
{
    const int character = EC.SubMode == 5 ? 2 : 1;
    if (EC.SubMode != 4 && EC.SubMode != 5)
        return;
    EC.Location.Width = Physics.HitboxWidth[character][2];
    EC.Location.Height = Physics.HitboxHeight[character][2];
}
} // namespace

void MouseMove(float x, float y, bool /*nPlr*/)
{
    HasCursor = true;
    EC.X = x;
    EC.Y = y;

    vScreen_t& cam = vScreen[pointerCamera(x, y)];
    float px = x - static_cast<float>(cam.TargetX());
    float py = y - static_cast<float>(cam.TargetY());

    const bool layerOffset = followsLayer();
    if (layerOffset)
    {
        px -= static_cast<float>(Layer[EC.Layer].OffsetX);
        py -= static_cast<float>(Layer[EC.Layer].OffsetY);
    }

    if (EC.Mode == CursorMode::Select || EC.Mode == CursorMode::Eraser)
    {
        EC.Location.X = px - cam.X;
        EC.Location.Y = py - cam.Y;
    }
    else
    {
        if (MagicHand)
            snapCamera(cam);

        const int g = cursorGrid();
        const double nx = std::floor(px / g) * g - cam.X;
        const double ny = std::floor(py / g) * g - cam.Y - 8;
        if (keepsUnchangedBox(g))
        {
            const bool same = (g == 16) ? (ffEqual(nx, EC.Location.X) && ffEqual(ny, EC.Location.Y))
                                        : (nx == EC.Location.X && ny == EC.Location.Y);
            if (same)
                return;
        }
        EC.Location.X = nx;
        EC.Location.Y = ny;
        PositionCursor();
    }

    if (layerOffset)
    {
        EC.Location.X += Layer[EC.Layer].OffsetX;
        EC.Location.Y += Layer[EC.Layer].OffsetY;
    }
}

void PositionCursor()
{
    if (EC.Mode == CursorMode::Select || !enableAutoAlign)
        return;

    switch (EC.Mode)
    {
    case CursorMode::PlayerStarts:
        EC.Location.X -= 14;
        alignGeneral();
        break;
    case CursorMode::NPCs:
        if (EC.HeldNPC.Type != NpcType::PlantSideways)
            alignGeneral();
        alignNPC();
        break;
    case CursorMode::Backgrounds:
        alignBackground();
        break;
    default:
        break;
    }
}

void SetCursor()
{
    switch (EC.Mode)
    {
    case CursorMode::Eraser:
        EC.Location.Height = 8;
        EC.Location.Width = 18;
        break;
    case CursorMode::Select:
        EC.Location.Height = 4;
        EC.Location.Width = 4;
        break;
    case CursorMode::Blocks:
        setCursorBlock();
        break;
    case CursorMode::Backgrounds:
        setCursorBackground();
        break;
    case CursorMode::NPCs:
        setCursorNPC();
        break;
    case CursorMode::Warps:
        EC.Location.Height = 32;
        EC.Location.Width = 32;
        EC.HeldWarp.Layer = EC.Layer;
        break;
    case CursorMode::Tiles:
        // the size tables end at 400: any other type is shown as the first
        if (EC.HeldTile.Type < 1 || EC.HeldTile.Type > 400)
            EC.HeldTile.Type = 1;
        EC.Location.Width = TileWidth[EC.HeldTile.Type];
        EC.Location.Height = TileHeight[EC.HeldTile.Type];
        EC.HeldTile.X = toInt32(EC.Location.X);
        EC.HeldTile.Y = toInt32(EC.Location.Y);
        break;
    case CursorMode::Scenes:
        if (EC.HeldScene.Type < 1 || EC.HeldScene.Type > 100)
            EC.HeldScene.Type = 1;
        EC.Location.Width = SceneWidth[EC.HeldScene.Type];
        EC.Location.Height = SceneHeight[EC.HeldScene.Type];
        EC.HeldScene.X = toInt32(EC.Location.X);
        EC.HeldScene.Y = toInt32(EC.Location.Y);
        break;
    case CursorMode::Levels:
        if (EC.HeldLevel.Type == 0)
            EC.HeldLevel.Type = 1;
        setCursorWorldBox(EC.HeldLevel.Location);
        break;
    case CursorMode::Paths:
        if (EC.HeldPath.Type == 0)
            EC.HeldPath.Type = 1;
        setCursorWorldBox(EC.HeldPath.Location);
        break;
    case CursorMode::Music:
        setCursorWorldBox(EC.HeldMusic.Location);
        if (g_editorHooks.worldMusicDiffers && g_editorHooks.playWorldMusic &&
            g_editorHooks.worldMusicDiffers(EC.HeldMusic))
            g_editorHooks.playWorldMusic(EC.HeldMusic);
        break;
    case CursorMode::Water:
        EC.Location.Height = EC.HeldWater.Location.Height;
        EC.Location.Width = EC.HeldWater.Location.Width;
        EC.HeldWater.Location.X = EC.Location.X;
        EC.HeldWater.Location.Y = EC.Location.Y;
        EC.HeldWater.Layer = EC.Layer;
        EC.HeldWater.Buoyancy = 0.0f;
        break;
    case CursorMode::WorldAreas:
        EC.Location.Height = 32;
        EC.Location.Width = 32;
        EC.HeldArea.X = toInt32(EC.Location.X);
        EC.HeldArea.Y = toInt32(EC.Location.Y);
        if (EC.HeldArea.Width < 32)
            EC.HeldArea.Width = 32;
        if (EC.HeldArea.Height < 32)
            EC.HeldArea.Height = 32;
        break;
    case CursorMode::PlayerStarts:
        setCursorStart();
        break;
    default:
        break;
    }
}

void HideCursor()
{
    const vScreen_t& cam = editorCamera();
    HasCursor = false;
    MouseCancel = true;
    EC.Location.X = cam.X - 800;
    EC.X = static_cast<float>(EC.Location.X);
    EC.Location.Y = cam.Y - 600;
    EC.Y = static_cast<float>(EC.Location.Y);
    EditorControls.ScrollUp = 0;
    EditorControls.ScrollDown = 0;
    EditorControls.ScrollLeft = 0;
    EditorControls.ScrollRight = 0;
    SharedCursor.Primary = false;
    SharedCursor.Move = true;
    SharedCursor.X = -4000;
    SharedCursor.Y = -4000;
}
