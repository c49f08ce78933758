// The ice block of a frozen NPC and the off-view warning marker of an NPC.
#include "globals/npc_types.h"
#include "graphics/level_draw/level_draw.h"

#include "config/config.h"
#include "core/render.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"

#include <cmath>

// Paints the enclosed NPC first and the ice over it. The ice is cut into a body, a right edge, a
// bottom edge and a corner, so its rim keeps its thickness at different box sizes.
void DrawFrozenNPC(int Z, int A)
{
    const vScreen_t& vs = vScreen[Z];
    const NPC_t& n = NPC[A];
    const int x = vs.CameraAddX() + s_round2int(n.Location.X);
    const int y = vs.CameraAddY() + s_round2int(n.Location.Y);
    const int w = s_round2int(n.Location.Width), h = s_round2int(n.Location.Height);
    const uint8_t g = n.Shadow ? 0 : 255;
    const QzColor c(g, g, g, 255);

    // Special holds the type of the enclosed NPC and Special2 its frame. Outside 1 to 300 there is
    // no such NPC to look up, and the ice is drawn alone.
    const int u = n.Special;
    if (u >= 1 && u <= 300)
    {
        const NPCTraits_t& t = NPCTraits[u];
        int fh = t.Height, sx = 0, sy = 0;
        // Centres the crop on the frame: a 64 wide picture in a 32 wide box starts at column 16.
        // Otherwise the crop starts at the frame's top left corner and frames step by the trait's
        // Height.
        if (g_config.fix_visual_bugs && t.GfxWidth != 0)
        {
            fh = t.GfxHeight;
            sx = t.GfxWidth / 2 - w / 2 + t.GfxOffsetX * n.Direction;
            sy = t.GfxHeight - h - t.GfxOffsetY;
        }
        // The picture is inset by 2 pixels on each side, so the source also starts 2 pixels in to
        // stay aligned.
        XRender::renderTexture(x + 2, y + 2, w - 4, h - 4, GFXNPCBMP[u], sx + 2, sy + 2 + fh * n.Special2, c);
    }

    // a 128x128 block whose last six columns and rows are its right and bottom edges
    const NPCTraits_t& own = NPCTraits[n.Type];
    const int ox = own.GfxOffsetX, oy = own.GfxOffsetY;
    StdPicture& ice = GFXNPCBMP[n.Type];
    // A box 40 wide takes columns 0 to 33 here and 122 to 127 from the edge piece. Up to a width
    // of 128 the body stays clear of the edge columns.
    XRender::renderTexture(x + ox, y + oy, w - 6, h - 6, ice, 0, 0, c);
    XRender::renderTexture(x + w - 6 + ox, y + oy, 6, h - 6, ice, 122, 0, c);
    XRender::renderTexture(x + ox, y + h - 6 + oy, w - 6, 6, ice, 0, 122, c);
    XRender::renderTexture(x + w - 6 + ox, y + h - 6 + oy, 6, 6, ice, 122, 122, c);
}

void DrawWarningNPC(int Z, int A)
{
    const vScreen_t& vs = vScreen[Z];
    const NPC_t& n = NPC[A];
    const NPCTraits_t& t = NPCTraits[n.Type];
    QzColor tint;
    s_get_NPC_tint(A, tint);

    const double x0 = vs.X + n.Location.X, y0 = vs.Y + n.Location.Y;
    double x = x0 + t.GfxOffsetX, y = y0 + t.GfxOffsetY;
    double w = n.Location.Width, h = n.Location.Height;
    int fh = static_cast<int>(n.Location.Height), srcX = 0, srcYOff = 0;
    switch (n.Type)
    {
    case NpcType::PlantUp1:
    case NpcType::PlantUp2:
    case NpcType::PlantUp3:
    case NpcType::AimingPlant:
    case NpcType::PlantUp4:
    case NpcType::LeapingPlant:
        fh = t.Height;
        break;
    case NpcType::PlantDown1:
    case NpcType::PlantDown2:
        fh = t.Height;
        // Skips the upper rows of the frame so that a shortened box shows its bottom part.
        srcYOff = t.Height - static_cast<int>(n.Location.Height);
        break;
    case NpcType::PlantSideways:
        fh = t.Height;
        if (n.Direction != -1)
            srcX = t.Width - static_cast<int>(n.Location.Width);
        break;
    default:
        if (t.GfxWidth != 0)
        {
            x = x0 + n.Location.Width / 2 - t.GfxOffsetX * n.Direction - t.GfxWidth / 2.0;
            y = y0 + n.Location.Height + t.GfxOffsetY - t.GfxHeight;
            w = t.GfxWidth;
            h = t.GfxHeight;
            fh = t.GfxHeight;
        }
        break;
    }

    // Horizontal and vertical distances are added: 100 left of the view and 50 above it count as
    // 150. An NPC touching the view scores 0, and from 250 on there is no marker.
    double outside = 0;
    if (x + w < 0)
        outside += -(x + w);
    else if (x > vs.Width)
        outside += x - vs.Width;
    if (y + h < 0)
        outside += -(y + h);
    else if (y > vs.Height)
        outside += y - vs.Height;
    const int d = static_cast<int>(outside);
    if (d >= 250)
        return;

    // Opacity and size both fall with distance. With an opaque tint, distance 0 gives alpha 127
    // and scale 0.75, and distance 125 gives alpha 63 and scale 0.5.
    const int a = tint.a * (250 - d) / 500;
    const double s = (250 - d) / 500.0 + 0.25;
    const double sw = w * s, sh = h * s;
    // The shrunken picture keeps the bottom centre of the full one, then is pushed inside the
    // view. Being pinned to an edge also changes the share used to place the chat icon.
    double bx = x + w / 2 - sw / 2, by = y + h - sh;
    double fx = 0.5, fy = 0.5;
    if (bx < 0)
        bx = 0, fx = 0.25;
    else if (bx + sw > vs.Width)
        bx = vs.Width - sw, fx = 0.75;
    if (by < 0)
        by = 0, fy = 0.25;
    else if (by + sh > vs.Height)
        by = vs.Height - sh, fy = 0.75;

    const QzColor c(tint.r, tint.g, tint.b, static_cast<uint8_t>(a));
    XRender::renderTextureScaleEx(bx, by, sw, sh, GFXNPCBMP[n.Type], srcX, n.Frame * fh + srcYOff,
                                  static_cast<int>(w), static_cast<int>(h), 0, nullptr, 0, c);
    StdPicture& chat = GFX.Chat;
    // The spare width and height are split by these shares. With 40 spare columns the icon starts
    // at 20 when centred, 10 when pinned left and 30 when pinned right.
    XRender::renderTexture(bx + (sw - chat.w) * fx, by + (sh - chat.h) * fy, chat.w, chat.h, chat, 0, 0,
                           QzColor(255, 255, 255, static_cast<uint8_t>(a)));
}
