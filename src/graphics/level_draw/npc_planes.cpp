// The NPC and player planes of a level viewport and the colour of an NPC.
#include "globals/npc_types.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/level_draw/player_draw.h"

#include "config/config.h"
#include "core/render.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "main/level_save_info/level_save_info.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <cmath>

// An installed hook decides alone; the trait is read only without one, and there the values 1 and
// 2 both mean that the inactive NPC is drawn.
static bool inactiveStillDrawn(int i)
{
    if (g_levelDrawHooks.npcInactiveRender)
        return g_levelDrawHooks.npcInactiveRender(i);
    const int r = NPCTraits[NPC[i].Type].InactiveRender;
    return r == 1 || r == 2;
}

// Chooses the colour in a fixed order: the editor shows NPCs plainly whether active or not, an
// active NPC may be fading in, and an inactive one is either plain or a translucent black shape.
void s_get_NPC_tint(int i, QzColor& colour)
{
    const NPC_t& n = NPC[i];
    const uint8_t g = n.Shadow ? 64 : 255;
    const QzColor plain(g, g, g, 255);

    if (LevelEditor)
    {
        colour = plain;
        return;
    }

    if (n.Active)
    {
        colour = plain;
        for (int k = 0; k < g_npcIntro.count; k++)
        {
            if (g_npcIntro.npc[k] != i)
                continue;
            // A negative frame leaves the plain colour set above.
            if (g_npcIntro.frame[k] >= 0)
            {
                // fades in over 8 frames from translucent black
                const double t = g_npcIntro.frame[k] * 0.125;
                // Frame 0 gives black with alpha 102, the same as the inactive shape below, so the
                // fade starts without a jump. Frame 4 gives grey 127 with alpha 178, and frame 8
                // full white. The frame must not pass 8, as 9 would give 286 and no longer fit in
                // a uint8_t.
                const auto c = static_cast<uint8_t>(t * 255);
                colour = QzColor(c, c, c, static_cast<uint8_t>((t * 0.6 + 0.4) * 255));
            }
            break;
        }
        return;
    }

    // g_CheatLogicScreen turns even those inactive NPCs that would look normal into dark shapes.
    if (inactiveStillDrawn(i) && !g_CheatLogicScreen)
        colour = plain;
    else
        colour = QzColor(0, 0, 0, 102);
}

namespace
{
struct NPCBox_t
{
    int x0, y0, w, h;
};

// Position and size are rounded one by one, so the box keeps the same pixel size while the NPC
// moves by fractions.
NPCBox_t boxOf(const NPC_t& n, int camX, int camY)
{
    return {camX + s_round2int(n.Location.X), camY + s_round2int(n.Location.Y), s_round2int(n.Location.Width),
            s_round2int(n.Location.Height)};
}

// With GfxWidth 0 the picture is as large as the hitbox, and frames are stacked at the hitbox
// height. Otherwise it is centred on the hitbox and stands on its bottom edge: a 48 by 54 picture
// on a 32 by 32 box starts 8 left and 22 above, before offsets. GfxOffsetX is multiplied by
// Direction, so it mirrors when the NPC turns.
void drawGeneric(int i, int camX, int camY, QzColor c)
{
    const NPC_t& n = NPC[i];
    const NPCTraits_t& t = NPCTraits[n.Type];
    const NPCBox_t b = boxOf(n, camX, camY);
    if (t.GfxWidth == 0)
        XRender::renderTexture(b.x0 + t.GfxOffsetX, b.y0 + t.GfxOffsetY, b.w, b.h, GFXNPCBMP[n.Type], 0,
                               n.Frame * b.h, c);
    else
        XRender::renderTexture(b.x0 + b.w / 2 - t.GfxOffsetX * n.Direction - t.GfxWidth / 2,
                               b.y0 + b.h + t.GfxOffsetY - t.GfxHeight, t.GfxWidth, t.GfxHeight,
                               GFXNPCBMP[n.Type], 0, n.Frame * t.GfxHeight, c);
}

QzColor tintOf(int i)
{
    QzColor c;
    s_get_NPC_tint(i, c);
    return c;
}

void drawBackNPC(int i, int camX, int camY)
{
    const NPC_t& n = NPC[i];
    const NPCTraits_t& t = NPCTraits[n.Type];
    const NPCBox_t b = boxOf(n, camX, camY);
    const QzColor c = tintOf(i);
    const int x1 = b.x0 + t.GfxOffsetX, y1 = b.y0 + t.GfxOffsetY;
    StdPicture& pic = GFXNPCBMP[n.Type];

    switch (n.Type)
    {
    case NpcType::PlantUp1:
    case NpcType::PlantUp2:
    case NpcType::PlantUp3:
    case NpcType::AimingPlant:
    case NpcType::PlantUp4:
    case NpcType::LeapingPlant:
        // Frames step by the trait's Height while only the current box height is drawn, so a plant
        // with a shortened box shows the top rows of its frame.
        XRender::renderTexture(x1, y1, b.w, b.h, pic, 0, n.Frame * t.Height, c);
        return;
    case NpcType::PlantDown1:
    case NpcType::PlantDown2:
        // hangs from a ceiling: the bottom rows of the frame
        XRender::renderTexture(x1, y1, b.w, b.h, pic, 0, n.Frame * t.Height + t.Height - b.h, c);
        return;
    case NpcType::PlantSideways:
        // Unless it faces -1, the right-hand columns are shown: a trait width of 48 with a box 20
        // wide starts at column 28.
        XRender::renderTexture(x1, y1, b.w, b.h, pic, n.Direction != -1 ? t.Width - b.w : 0,
                               n.Frame * t.Height, c);
        return;
    default:
        break;
    }

    if (t.GfxWidth != 0)
    {
        // During effect 1 the height is limited to the box, so the picture does not reach past it
        // while the width stays full. Without fix_visual_bugs, effect 1 falls through to the plain
        // call at the end, which uses the box size for both.
        if (n.Effect == 1 && g_config.fix_visual_bugs)
        {
            XRender::renderTexture(x1 + b.w / 2 - t.GfxWidth / 2, y1, t.GfxWidth, b.h, pic, 0,
                                   n.Frame * t.GfxHeight, c);
            return;
        }
        if (n.Effect != 1)
        {
            XRender::renderTexture(x1 + b.w / 2 - t.GfxWidth / 2, y1 + b.h - t.GfxHeight, t.GfxWidth,
                                   t.GfxHeight, pic, 0, n.Frame * t.GfxHeight, c);
            return;
        }
    }

    XRender::renderTexture(x1, y1, b.w, b.h, pic, 0, n.Frame * t.Height, c);
}

// The place in the list plus one is the sheet number: 95 gives 1 and 228 gives 8. A type not in
// the list uses sheet 1.
int skelbColour(int type)
{
    static const int types[8] = {95, 98, 99, 100, 148, 149, 150, 228};
    for (int k = 0; k < 8; k++)
        if (types[k] == type)
            return k + 1;
    return 1;
}

void drawSkelbNPC(int i, int camX, int camY)
{
    NPC_t& n = NPC[i];
    const NPCBox_t b = boxOf(n, camX, camY);
    const QzColor c = tintOf(i);
    const int colour = skelbColour(n.Type);
    const SkelbPose_t pose = skelbPoseStep(n);
    const int hx = pose.hx, body = pose.body, hy = pose.hy, bodyOffset = pose.bodyOffset, t = pose.t;

    // The GFXSkelbTBMP piece is drawn second so that it lies over this one where they overlap.
    XRender::renderTexture(b.x0, b.y0 + bodyOffset, 32, 32, GFXSkelbBBMP[colour], 0, 32 * body, c);
    XRender::renderTexture(b.x0 + hx, b.y0 + hy, 32, 32, GFXSkelbTBMP[colour], 0, 32 * t, c);
}

// Centres the content's picture in the bubble. Special indexes the traits and pictures without a
// check here, so the caller tests bubbleShowsContent() first.
void drawBubbleContent(int i, int camX, int camY)
{
    NPC_t& n = NPC[i];
    const int content = n.Special;
    const NPCTraits_t& ct = NPCTraits[content];
    const NPCBox_t b = boxOf(n, camX, camY);
    const int cw = ct.GfxWidth != 0 ? ct.GfxWidth : ct.Width;
    const int ch = ct.GfxWidth != 0 ? ct.GfxHeight : ct.Height;

    int dir = bubbleContentFacing(n);
    // Without the editor hook the first frame of the content is used.
    const int frame = g_levelDrawHooks.editorNPCFrame ? g_levelDrawHooks.editorNPCFrame(content, dir) : 0;
    XRender::renderTexture(b.x0 + b.w / 2 + NPCTraits[NpcType::Bubble].GfxOffsetX - cw / 2,
                           b.y0 + b.h / 2 - ch / 2, cw, ch, GFXNPCBMP[content], 0, frame * ch, tintOf(i));
}
} // namespace

// Draws in queue order, so a later entry covers an earlier one. The queue of this slot must have
// been filled before the call.
void drawNPCBackPlane(int Z, int slot, int camX, int camY)
{
    (void)Z;
    for (uint16_t i : drawQueueOfSlot(slot).back)
        drawBackNPC(i, camX, camY);
}

static bool playerShown(const Player_t& p)
{
    return !p.Dead && !p.ImmuneBlink && p.TimeToLive == 0;
}

void drawPipePlayers(int Z)
{
    for (int A = 1; A <= numPlayers; A++)
        if (playerInPipePlane(Player[A]))
            DrawPlayer(Player[A], Z, QzColor());
}

// Draws the rider first and the 128 by 128 mount over it, which hides the lower part of the rider.
static void drawVehiclePlayer(int A, int camX, int camY, int shade)
{
    Player_t& p = Player[A];
    const int ch = p.Character, st = p.State;
    StdPicture& pic = characterPicture(ch, st);
    int lift;
    if (st == 1)
        lift = 24;
    else if (ch == 2)
        lift = 38;
    else if (ch >= 3 && ch <= 5)
        lift = 30;
    else
        lift = 36;
    // Comes last so that it also replaces the 24 of state 1: character 5 uses 30 in each state.
    if (ch == 5)
        lift = 30;

    const QzColor c(static_cast<uint8_t>(shade), static_cast<uint8_t>(shade), static_cast<uint8_t>(shade),
                    255);
    const int px = camX + s_round2int(p.Location.X), py = camY + s_round2int(p.Location.Y);
    const PlayerCell_t cell = playerCell(p, pic);
    const int vehicleOffset = p.MountOffsetY;
    // The height is cut by the mount offset and 20 more pixels: a hitbox 128 high with an offset
    // of 40 leaves 68 rows.
    XRender::renderTexture(px + cell.offX - Physics.HitboxWidth[ch][st] / 2 + 64,
                           py + cell.offY + vehicleOffset - lift, cell.w,
                           s_round2int(p.Location.Height) - vehicleOffset - 20, pic, cell.x, cell.y, c);
    // The mount is centred on the hitbox and stands on its bottom edge, with frames stacked 128
    // pixels apart.
    XRender::renderTexture(px + s_round2int(p.Location.Width) / 2 - 64,
                           py + s_round2int(p.Location.Height) - 128, 128, 128, GFX.Mount, 0,
                           128 * p.MountFrame, c);
}

// Works through one slot's queues from back to front on rising planes. The order inside a plane
// matters too: vehicles, keyhole, held NPCs and then players share plane 96, and later draws cover
// earlier ones.
void drawNPCMiddlePlanes(int Z, int slot, int camX, int camY, int shade)
{
    NPC_Draw_Queue_t& q = drawQueueOfSlot(slot);

    XRender::setDrawPlane(80);
    for (uint16_t i : q.low)
    {
        QzColor c = tintOf(i);
        const NPC_t& n = NPC[i];
        // Variants count from 1 and medal indexes from 0. The test for at least 1 keeps variant 0
        // from wrapping round to index 255. A medal already gotten is drawn at half its opacity.
        if (n.Type == NpcType::Medal && n.Variant >= 1 &&
            g_curLevelMedals.gotten(static_cast<uint8_t>(n.Variant - 1)))
            c.a = static_cast<uint8_t>(c.a / 2);
        drawGeneric(i, camX, camY, c);
    }

    XRender::setDrawPlane(81);
    for (uint16_t i : q.frozen)
        if (g_levelDrawHooks.drawFrozenNPC)
            g_levelDrawHooks.drawFrozenNPC(Z, i);

    XRender::setDrawPlane(88);
    for (uint16_t i : q.normal)
    {
        const NPC_t& n = NPC[i];
        if (NPCIsSkelb(n.Type))
        {
            drawSkelbNPC(i, camX, camY);
            continue;
        }
        // The content goes first so that the bubble lies over it.
        if (bubbleShowsContent(n))
            drawBubbleContent(i, camX, camY);
        drawGeneric(i, camX, camY, tintOf(i));
    }

    // A separate pass keeps the icons above the normal NPCs of the same plane. An icon starts 30
    // pixels above the taller of picture and box: a picture 54 high on a box 32 high puts it 52
    // above the box.
    for (uint16_t i : q.chat)
    {
        const NPC_t& n = NPC[i];
        const NPCBox_t b = boxOf(n, camX, camY);
        const int gh = NPCTraits[n.Type].GfxHeight;
        XRender::renderTexture(b.x0 + b.w / 2 - GFX.Chat.w / 2, b.y0 - std::max(gh - b.h, 0) - 30, GFX.Chat.w,
                               GFX.Chat.h, GFX.Chat, 0, 0);
    }

    XRender::setDrawPlane(96);
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        if (playerShown(p) && p.Effect != 3 && p.Effect != 5 && p.Mount == 2)
            drawVehiclePlayer(A, camX, camY, shade);
    }

    // Comes before the players so that they appear in front of the keyhole.
    // RenderTexturePlayerScale tests the same two values to shrink them into it.
    if (LevelMacro == 3 && LevelMacroWhich != 0)
        RenderKeyhole(Z);

    for (uint16_t i : q.held)
    {
        const NPC_t& n = NPC[i];
        // Held NPCs take only the shadow colour and not tintOf(), so neither a fade-in nor the
        // inactive shape applies to them.
        const QzColor c = n.Shadow ? QzColor(64, 64, 64) : QzColor();
        if (n.Type == NpcType::IceBlock)
        {
            if (g_levelDrawHooks.drawFrozenNPC)
                g_levelDrawHooks.drawFrozenNPC(Z, i);
            continue;
        }
        if (NPCIsSkelb(n.Type) || n.Type < 1)
            continue;
        const NPCTraits_t& t = NPCTraits[n.Type];
        const NPCBox_t b = boxOf(n, camX, camY);
        const Player_t& holder = Player[n.CarrierPlayer];
        // Goes through the player renderer so that the item is cut at pipe edges and shrunk into
        // the keyhole together with its holder.
        if (t.GfxWidth == 0)
            RenderTexturePlayer(Z, holder, b.x0 + t.GfxOffsetX, b.y0 + t.GfxOffsetY, b.w, b.h,
                                GFXNPCBMP[n.Type], 0, n.Frame * b.h, c);
        else
            RenderTexturePlayer(Z, holder, b.x0 + b.w / 2 - t.GfxOffsetX * n.Direction - t.GfxWidth / 2,
                                b.y0 + b.h + t.GfxOffsetY - t.GfxHeight, t.GfxWidth, t.GfxHeight,
                                GFXNPCBMP[n.Type], 0, n.Frame * t.GfxHeight, c);
    }

    // later players first, so player 1 ends on top
    for (int A = numPlayers; A >= 1; A--)
    {
        if (playerInMiddlePlane(Player[A]))
            DrawPlayer(Player[A], Z, QzColor());
    }
}

void drawNPCFrontPlane(int Z, int slot, int camX, int camY)
{
    (void)Z;
    for (uint16_t i : drawQueueOfSlot(slot).front)
    {
        const NPC_t& n = NPC[i];
        const NPCTraits_t& t = NPCTraits[n.Type];
        if (t.GfxWidth == 0)
        {
            drawGeneric(i, camX, camY, tintOf(i));
            continue;
        }
        // Unlike drawGeneric, this adds half the width before rounding, which can move the picture
        // by a pixel. X 10.3 with width 33 gives 27 here, while drawGeneric gets 10 + 16 = 26.
        XRender::renderTexture(
            camX + s_round2int(n.Location.X + n.Location.Width * 0.5) - t.GfxOffsetX * n.Direction -
                t.GfxWidth / 2,
            camY + s_round2int(n.Location.Y + n.Location.Height) + t.GfxOffsetY - t.GfxHeight, t.GfxWidth,
            t.GfxHeight, GFXNPCBMP[n.Type], 0, n.Frame * t.GfxHeight, tintOf(i));
    }
}

// Opaque without a shown countdown and half opaque above 66. After that the item grows more solid,
// with a ripple, as the countdown runs down.
uint8_t droppedItemAlpha(const NPC_t& n)
{
    if (!n.DropCountdownShown)
        return 255;
    if (n.DropCountdown > 66)
        return 128;
    // The sum is negative throughout 0 to 66, and the mask below turns it into 256 plus the value.
    // A countdown of 66 gives -150 and so 106, and 0 gives -30 and so 226.
    const int v =
        static_cast<int>(std::cos(static_cast<float>(n.DropCountdown) * 0.25f) * 32) - n.DropCountdown - 62;
    return static_cast<uint8_t>(v & 0xFF);
}

void DrawDroppedNPCs(int Z, int slot)
{
    const vScreen_t& vs = vScreen[Z];
    const int camX = vs.CameraAddX(), camY = vs.CameraAddY();
    for (uint16_t i : drawQueueOfSlot(slot).dropped)
    {
        const NPC_t& n = NPC[i];
        const NPCTraits_t& t = NPCTraits[n.Type];
        // White is used instead of the NPC's tint, so shadow and inactive colours do not affect
        // dropped items.
        const QzColor c(255, 255, 255, droppedItemAlpha(n));

        // In the larger picture case GfxOffsetX is added as it is, without Direction, so the
        // offset does not mirror with facing.
        if (t.GfxWidth == 0)
            drawGeneric(i, camX, camY, c);
        else
            XRender::renderTexture(
                camX + s_round2int(n.Location.X + n.Location.Width * 0.5) + t.GfxOffsetX - t.GfxWidth / 2,
                camY + s_round2int(n.Location.Y + n.Location.Height) + t.GfxOffsetY - t.GfxHeight, t.GfxWidth,
                t.GfxHeight, GFXNPCBMP[n.Type], 0, n.Frame * t.GfxHeight, c);

        if (n.DropCountdownShown && n.DropCountdown <= 66)
        {
            // Each digit lasts 22 steps: 66 to 45 shows 3, 44 to 23 shows 2, and 22 down to 0
            // shows 1. The max keeps a countdown of 0 on digit 1.
            const int digit = std::max(n.DropCountdown - 1, 0) / 22 + 1;
            StdPicture& d = GFX.Font1[digit];
            XRender::renderTexture(camX + s_round2int(n.Location.X + n.Location.Width * 0.5) - d.w / 2,
                                   camY + s_round2int(n.Location.Y + n.Location.Height * 0.5) - d.h / 2, d.w,
                                   d.h, d, 0, 0);
        }
    }
}
