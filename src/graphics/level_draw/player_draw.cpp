/*
 * Draws players with their mounts, carried items and wings, and the keyhole that a level exit can
 * open. DrawPlayer works from back to front: mount, body, carried NPC, wings. It sends each piece
 * through RenderTexturePlayer, so that pipe clipping and the shrinking into the keyhole are
 * decided in one place. That code reads the shared LevelMacro, LevelMacroWhich and
 * LevelMacroCounter, which RenderKeyhole also uses for its own growth. DrawPlayerRaw bypasses this
 * path and draws a bare figure at given coordinates.
 */
#include "graphics/level_draw/player_draw.h"

#include "globals/npc_types.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"

#include "core/render.h"
#include "globals/frame_offsets.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "mechanics/collision.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <cmath>

StdPicture& characterPicture(int character, int state)
{
    // out-of-range numbers end the program through the bounded arrays
    return (*GFXCharacterBMP[std::clamp(character, 1, 5) - 1])[state];
}

PlayerCell_t playerCell(const Player_t& p, const StdPicture& sheet)
{
    PlayerCell_t c;
    // frames -49..49 address cells 0..98; left-facing frames are the negatives
    const int n = p.Frame * p.Direction + 49;
    // Cells run down a column of ten before moving right. Frame 1 facing right is cell 50 at 500,
    // 0, and facing left it is cell 48 at 400, 800.
    c.x = 100 * (n / 10);
    c.y = 100 * (n % 10);
    // A sheet 512 high changes only the size of the cell; its origin still steps by 100. Other
    // sheets keep the default size of PlayerCell_t.
    if (sheet.h == 512)
    {
        c.w = p.Character == 5 ? 64 : 48;
        c.h = 64;
    }
    PlayerFrameTable_t* fx = playerFrameX(p.Character);
    PlayerFrameTable_t* fy = playerFrameY(p.Character);
    // Offsets need both tables. If either is missing they keep their defaults.
    if (fx && fy)
    {
        const int idx = playerFrameIndex(p.State, p.Frame, p.Direction);
        c.offX = (*fx)[idx];
        c.offY = (*fy)[idx];
    }
    return c;
}

// HoldingNPC must be above 0, which DrawPlayer checks before the call. An ice block goes to the
// hook and is not drawn when there is none.
static void drawCarriedNPC(const Player_t& p, int Z, int camX, int camY)
{
    const NPC_t& n = NPC[p.HoldingNPC];
    if (n.Type == NpcType::IceBlock)
    {
        if (g_levelDrawHooks.drawFrozenNPC)
            g_levelDrawHooks.drawFrozenNPC(Z, p.HoldingNPC);
        return;
    }

    // An NPC with no carrier still counts as held if it is a Companion without a rider, a Bullet
    // with SpareTimer running, or in effect 5.
    const bool heldLike = n.CarrierPlayer != 0 || (n.Type == NpcType::Companion && n.RiderPlayer == 0) ||
                          (n.Type == NpcType::Bullet && n.SpareTimer > 0) || n.Effect == 5;
    if (!heldLike || n.Type == NpcType::BuriedItem || Player[n.CarrierPlayer].Dead || NPCIsSkelb(n.Type) ||
        n.Type < 1)
        return;

    const NPCTraits_t& t = NPCTraits[n.Type];
    const int nx = s_round2int(n.Location.X) + camX, ny = s_round2int(n.Location.Y) + camY;
    const int nw = s_round2int(n.Location.Width), nh = s_round2int(n.Location.Height);
    if (t.GfxWidth == 0)
        RenderTexturePlayer(Z, p, nx + t.GfxOffsetX, ny + t.GfxOffsetY, nw, nh, GFXNPCBMP[n.Type], 0,
                            n.Frame * nh);
    else
        RenderTexturePlayer(Z, p, nx - t.GfxOffsetX * n.Direction - t.GfxWidth / 2 + nw / 2,
                            ny + t.GfxOffsetY - t.GfxHeight + nh, t.GfxWidth, t.GfxHeight, GFXNPCBMP[n.Type],
                            0, n.Frame * t.GfxHeight);
}

void DrawPlayer(Player_t& p, int Z, QzColor color)
{
    const vScreen_t& v = vScreen[Z];
    const int camX = v.CameraAddX(), camY = v.CameraAddY();
    // Only the colour is replaced; the caller's alpha is kept.
    if (ShadowMode)
        color = QzColor(64, 64, 64, color.a);

    if (!playerShownInView(p, Z))
        return;
    playerShownFrame(p);

    const int sx = s_round2int(p.Location.X) + camX;
    const int sy = s_round2int(p.Location.Y) + camY;
    const int sh = s_round2int(p.Location.Height);

    if (p.Mount == 3 && !p.Fairy)
    {
        if (p.TongueLength > 0)
        {
            // Facing left, the strip starts one tongue length before the tip. It is 2 pixels
            // longer and starts 1 earlier, so it overlaps at both ends: length 40 with the tip at
            // 200 covers 159 to 200. Being drawn before the mount, the tongue goes under it.
            RenderTexturePlayer(
                Z, p, camX + s_round2int(p.TongueTipX) - (p.Direction == -1 ? p.TongueLength : 0) - 1,
                camY + s_round2int(p.TongueBox.Y), p.TongueLength + 2, 16, GFX.Tongue[2], 0, 0, color);
            RenderTexturePlayer(Z, p, camX + s_round2int(p.TongueBox.X), camY + s_round2int(p.TongueBox.Y),
                                16, 16, GFX.Tongue[1], 0, p.Direction == 1 ? 0 : 16, color);
        }
        RenderTexturePlayer(Z, p, sx + p.MountBottomX, sy + p.MountBottomY, 32, 32, GFXSkelbBBMP[p.MountType],
                            0, 32 * p.MountBottomFrame, color);
        RenderTexturePlayer(Z, p, sx + p.MountTopX, sy + p.MountTopY, 32, 32, GFXSkelbTBMP[p.MountType], 0,
                            32 * p.MountTopFrame, color);
    }

    // The fairy picture replaces everything else, so the return also skips body, carried NPC and
    // wings. Facing left uses frames two further down.
    if (p.Fairy)
    {
        RenderTexturePlayer(Z, p, sx - 5, sy - 2, 32, 32, GFXNPCBMP[NpcType::FairyItem], 0,
                            32 * (SpecialFrame[9] + 1 + (p.Direction <= 0 ? 2 : 0)), color);
        return;
    }

    if (p.Character >= 1 && p.Character <= 5)
    {
        StdPicture& pic = characterPicture(p.Character, p.State);
        const PlayerCell_t c = playerCell(p, pic);
        // Mount 2 has no case here because drawVehiclePlayer in the middle planes draws that rider
        // together with the vehicle.
        switch (p.Mount)
        {
        case 0:
            RenderTexturePlayer(Z, p, sx + c.offX, sy + c.offY, c.w, c.h, pic, c.x, c.y, color);
            break;
        case 1:
        {
            // A ducking player is hidden and only the boot is drawn.
            if (!p.Ducking)
            {
                // the boot hides the legs
                const int dy = (p.Character == 4 && p.State == 1) ? 6 : 0;
                const int dh = p.Character == 3 ? -2 : 0;
                // Stops the body 26 pixels above the feet, whatever its offset: a hitbox 54 high
                // with offset 0 shows 28 rows, and with offset -10 it shows 38.
                RenderTexturePlayer(Z, p, sx + c.offX, sy + c.offY + dy, c.w, sh - 26 - c.offY + dh, pic, c.x,
                                    c.y, color);
            }
            const int boot = std::clamp(p.MountType, 1, 3);
            RenderTexturePlayer(Z, p, sx + s_round2int(p.Location.Width) / 2 - 16, sy + sh - 30, 32, 32,
                                GFX.Boot[boot], 0, 32 * p.MountFrame, color);
            break;
        }
        case 3:
            // The mount was drawn above, so the rider lies over it, moved by MountOffsetY.
            RenderTexturePlayer(Z, p, sx + c.offX, sy + c.offY + p.MountOffsetY, c.w, c.h, pic, c.x, c.y,
                                color);
            break;
        default:
            break;
        }
    }

    // Drawing after the body puts the item in front of the player. Others reach this only in
    // effect 3 with frame 15.
    if ((p.Character == 3 || p.Character == 4 || (p.Effect == 3 && p.Frame == 15)) && p.HoldingNPC > 0 &&
        p.Effect != 7)
        drawCarriedNPC(p, Z, camX, camY);

    if (p.Mount == 3 && p.MountHasWings)
        RenderTexturePlayer(Z, p, sx + p.MountBottomX + (p.Direction == 1 ? -12 : 12),
                            sy + p.MountBottomY - 16, 32, 32, GFX.SkelbWings, 0, 32 * p.WingsFrame, color);
    // These wings sit behind the player's back, so their side depends on the facing. Effect 13
    // shows them without a boot.
    if ((p.Mount == 1 && p.MountType == 3) || p.Effect == 13)
        RenderTexturePlayer(Z, p, p.Direction == 1 ? sx - 24 : sx + 16, sy + sh - 40, 32, 32, GFX.SkelbWings,
                            0, 32 * p.WingsFrame, color);
}

void DrawPlayer(int A, int Z, QzColor color)
{
    DrawPlayer(Player[A], Z, color);
}

void DrawPlayerRaw(int x, int y, int character, int state, int frame, int direction)
{
    // no sheet outside the five characters
    if (character < 1 || character > 5 || state < 1 || state > 10)
        return;
    // A temporary player carries the four values so that playerCell can be reused. Neither a
    // camera nor pipe clipping applies.
    Player_t p;
    p.Character = character;
    p.State = state;
    p.Frame = frame;
    p.Direction = direction;
    StdPicture& pic = characterPicture(character, state);
    const PlayerCell_t c = playerCell(p, pic);
    XRender::renderTexture(x + c.offX, y + c.offY, c.w, c.h, pic, c.x, c.y);
}

void RenderTexturePlayer(int Z, const Player_t& p, int x, int y, int w, int h, StdPicture& tx, int srcX,
                         int srcY, QzColor color)
{
    // The two -1 values mean that the source is as large as the destination, and they keep pipe
    // clipping in use.
    RenderTexturePlayerScale(Z, p, x, y, w, h, tx, srcX, srcY, -1, -1, color);
}

// Takes one of three paths: shrinking towards the keyhole comes first, then plain scaling when a
// source size is given, and last unscaled drawing cut at a pipe edge.
void RenderTexturePlayerScale(int Z, const Player_t& p, int x, int y, int w, int h, StdPicture& tx, int srcX,
                              int srcY, int srcW, int srcH, QzColor color)
{
    if (LevelMacro == 3 && LevelMacroWhich != 0)
    {
        if (srcW == -1 || srcH == -1)
            srcW = w, srcH = h;
        const int c = LevelMacroCounter * 256;
        // Full size lasts up to counter 76. Counter 77 still gives 1, counter 100 gives 0.54, and
        // from 127 on nothing is left, so the shrink starts without a jump.
        double s;
        if (c <= 19684)
            s = 1;
        else if (c < 32512)
            s = (255 - c / 127) / 100.0;
        else
            s = 0;
        const Background_t& k = Background[LevelMacroWhich];
        const vScreen_t& v = vScreen[Z];
        const double cx = v.X + k.Location.X + k.Location.Width * 0.5;
        const double cy = v.Y + k.Location.Y + 12;
        // Position and size use the same factor, so separate pieces of one player stay together.
        // At 0.5 a piece at x 300 with the centre at 200 is drawn at 250.
        XRender::renderTextureScaleEx(x * s + (1 - s) * cx, y * s + (1 - s) * cy, w * s, h * s, tx, srcX,
                                      srcY, srcW, srcH, 0, nullptr, 0, color);
        return;
    }

    if (srcW != -1 && srcH != -1)
    {
        XRender::renderTextureScaleEx(x, y, w, h, tx, srcX, srcY, srcW, srcH, 0, nullptr, 0, color);
        return;
    }

    if (p.Effect == 3)
    {
        if (p.Effect2 == 1 || p.Effect2 >= 100)
            return; // inside the pipe

        if ((p.Effect2 == 0 || p.Effect2 == 2) && p.Warp >= 1 && p.Warp <= maxWarps)
        {
            // Effect2 0 uses the side being left and 2 the side being reached. WarpArg 1 swaps
            // them, so the trip then starts at the exit.
            const bool exitSide = p.WarpArg == (p.Effect2 == 0 ? 1 : 0);
            const Warp_t& wp = Warp[p.Warp];
            const SpeedlessLocation_t& b = exitSide ? wp.Exit : wp.Entrance;
            const int d = exitSide ? wp.ExitDirection : wp.Direction;
            const vScreen_t& v = vScreen[Z];
            const int wy = v.CameraAddY() + s_round2int(b.Y);
            const int wx = v.CameraAddX() + s_round2int(b.X);
            switch (d)
            {
            case 1:
                // Rows above the opening are cut and the source moves down by as many, which keeps
                // the rest in place. With y 90, the edge at 100 and h 50, 40 rows are drawn from
                // 100.
                if (y < wy)
                {
                    h -= wy - y;
                    srcY += wy - y;
                    y = wy;
                }
                break;
            case 3:
                // Cutting at the far edge leaves the source start alone; only the height shrinks.
                h = std::min(h, wy + s_round2int(b.Height) - y);
                break;
            case 2:
                if (x < wx)
                {
                    w -= wx - x;
                    srcX += wx - x;
                    x = wx;
                }
                break;
            case 4:
                w = std::min(w, wx + s_round2int(b.Width) - x);
                break;
            default:
                break;
            }
            // A negative size means the piece lies wholly beyond the edge.
            if (w < 0 || h < 0)
                return;
        }
    }

    XRender::renderTexture(x, y, w, h, tx, srcX, srcY, color);
}

void RenderKeyhole(int Z)
{
    if (LevelMacroWhich < 1 || LevelMacroWhich > numBackground)
        return;
    Background_t& k = Background[LevelMacroWhich];
    if (k.Type < 1 || k.Type > 200)
        return;

    // Counter 25 gives about 50 and so g near 0.5; from counter 50 on g stays at 1 and the growth
    // is complete.
    const double c = LevelMacroCounter < 127 ? LevelMacroCounter * 256 / 127.0 : 255.0;
    const double g = std::min(1.0, c / 100);
    double z = 12 * g;
    // Blends the scale from 1 to 12. Above 127 g is already 1, so the left-out term would be 0.
    if (c <= 127)
        z += 1 - g;

    const double top = k.Location.Y + 24;
    const double y0 = top * (1 - g) + 32 * std::ceil(top / 32) * g;
    const vScreen_t& v = vScreen[Z];
    const double kw = k.Location.Width, kh = k.Location.Height;

    // The source size is given in full because the destination is enlarged. While LevelMacro is 3
    // the same call also shrinks the keyhole, so it closes along with the players.
    RenderTexturePlayerScale(Z, Player[0], static_cast<int>(v.X + k.Location.X + kw * 0.5 - kw * z * 0.5),
                             static_cast<int>(v.Y + y0 - 24 * z), static_cast<int>(kw * z),
                             static_cast<int>(kh * z), GFXBackgroundBMP[k.Type], 0, 0, static_cast<int>(kw),
                             static_cast<int>(kh));

    // First true at counter 64. This changes the background object itself, not just the picture,
    // so the mark stays after this frame.
    if (c > 127)
        k.Hidden = true;
}
