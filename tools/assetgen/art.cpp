/*
 * Paints the asset pack's pictures, one canvas per type, character state or mount kind. Most
 * drawing functions look up a size and frame count in the engine's tables and PackLayout, then
 * stack their frames downwards, handing each frame's top row y0 to the shape code; character
 * sheets use a ten by ten grid instead. Shapes and colours mostly come from hashing the type
 * number with a fixed salt, so no random state is kept and a type's look does not depend on
 * drawing order. The engine's size tables and Physics must be filled before these functions are
 * called, as they are read on the spot.
 */
#include "art.h"

#include "pack_layout.h"

#include "globals/bgo_types.h"
#include "globals/frame_offsets.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/type_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Art
{

namespace
{

constexpr double pi = 3.14159265358979323846;

// Material families of solid ground, chosen per block type.
const Rgba s_materials[] = {
    rgb(176, 116, 64),  // earth
    rgb(132, 136, 150), // stone
    rgb(190, 140, 84),  // wood
    rgb(96, 150, 196),  // ice
    rgb(150, 92, 170),  // crystal
    rgb(110, 160, 80),  // moss
    rgb(200, 176, 120), // sand
    rgb(120, 110, 100), // slate
};

// Picks a family from the type alone, so all frames of one block share it. The modulus has to
// equal the length of s_materials: a larger one would read past the array, a smaller one would
// leave families unused.
Rgba material(int type)
{
    return s_materials[mixHash(uint32_t(type), 11) % 8];
}

// Takes any number and wraps it to the palette's eight entries. Callers mostly pass a hash, but
// the mounts pass a small number directly, so neighbouring kinds get neighbouring entries: kind 1
// passes 4 and gets the green. Reordering the list therefore recolours creatures, items and mounts
// together.
Rgba hue(uint32_t h)
{
    // Saturated, readable colours for creatures and items.
    const Rgba list[] = {rgb(214, 64, 64), rgb(226, 132, 40), rgb(120, 70, 190), rgb(60, 150, 210),
                         rgb(70, 170, 90), rgb(200, 70, 150), rgb(150, 90, 50),  rgb(90, 90, 120)};
    return list[h % 8];
}

// Fills one solid tile at the given corner. The seed places the specks, and block() passes the
// type number, so two types of one material still differ. The grass is painted last because it has
// to cover any speck that landed in the top rows.
void groundTile(Canvas& c, int x, int y, int w, int h, Rgba m, bool grassTop, int seed)
{
    c.box(x, y, w, h, m, ink);
    // A few darker specks make the surface read as solid material.
    for (int i = 0; i < (w * h) / 160 + 2; i++)
    {
        const uint32_t r = mixHash(uint32_t(seed), uint32_t(i));
        // The ranges keep a speck clear of the outline: with w = 32 the remainder is 0 to 24, so
        // its left edge lies between 3 and 27. The max guards narrow tiles, where w - 7 would be
        // zero or negative and the unsigned modulus would divide by zero or become huge.
        const int px = x + 3 + int(r % uint32_t(std::max(1, w - 7)));
        const int py = y + 4 + int((r >> 8) % uint32_t(std::max(1, h - 8)));
        c.rect(px, py, 2, 2, shade(m, -0.3));
    }
    if (grassTop)
    {
        c.rect(x, y, w, 6, ink);
        c.rect(x + 1, y + 1, w - 2, 4, rgb(96, 196, 72));
        c.rect(x + 1, y + 1, w - 2, 1, rgb(170, 240, 140));
        // The tufts start on the band's lower ink row and reach one row below it, which breaks up
        // the straight edge between grass and ground.
        for (int px = x + 2; px < x + w - 2; px += 5)
            c.rect(px, y + 5, 2, 2, rgb(60, 150, 50));
    }
}

// A piece of the ground set: outlined and grassed only on the sides where it
// expects no neighbour, so placed pieces join into one surface.
void groundPieceTile(Canvas& c, const char* adj, int seed)
{
    // The digits name neighbours as on a number pad: 8 above, 2 below, 4 left, 6 right, and 7, 9,
    // 1, 3 for the diagonals. The string must not be null, but it may be empty, which draws a
    // piece closed on all four sides.
    auto has = [adj](char d) { return std::strchr(adj, d) != nullptr; };
    const Rgba m = s_materials[0];
    c.rect(0, 0, 32, 32, m);
    for (int i = 0; i < 8; i++)
    {
        const uint32_t r = mixHash(uint32_t(seed), uint32_t(i));
        c.rect(3 + int(r % 25u), 4 + int((r >> 8) % 24u), 2, 2, shade(m, -0.3));
    }
    const Rgba grass = rgb(96, 196, 72), light = rgb(170, 240, 140);
    if (!has('8'))
    {
        // The band runs the full width with no ink at its ends, so it continues into the next
        // piece. A side outline is painted afterwards, over the band, where there is no neighbour
        // on that side.
        c.rect(0, 0, 32, 6, ink);
        c.rect(0, 1, 32, 4, grass);
        c.rect(0, 1, 32, 1, light);
    }
    if (!has('2'))
        c.rect(0, 30, 32, 2, ink);
    if (!has('4'))
        c.rect(0, 0, 2, 32, ink);
    if (!has('6'))
        c.rect(30, 0, 2, 32, ink);
    // inner corners: the missing diagonal shows as a notch of the surface
    if (has('8') && has('4') && !has('7'))
    {
        // This applies only when both adjoining sides have neighbours, since otherwise an edge is
        // already drawn here. The grass uses rows 1 to 4 like a full top band and stays open to
        // the left, so it meets the grass of a left neighbour that has nothing above it.
        c.rect(0, 0, 6, 6, ink);
        c.rect(0, 1, 5, 4, grass);
    }
    if (has('8') && has('6') && !has('9'))
    {
        c.rect(26, 0, 6, 6, ink);
        c.rect(27, 1, 5, 4, grass);
    }
    if (has('2') && has('4') && !has('1'))
        c.rect(0, 28, 4, 4, ink);
    if (has('2') && has('6') && !has('3'))
        c.rect(28, 28, 4, 4, ink);
}

// Paints one frame of an animated block with its top at y0. Colour and diamond both repeat after
// four frames: the shade goes 0, +0.12, 0, -0.12, while the diamond's half width goes 8, 6, 4, 6.
// Its half height stays 9, so it seems to turn about an upright axis.
void itemBlock(Canvas& c, int y0, int w, int h, int frame, Rgba base)
{
    const Rgba col = shade(base, 0.12 * std::sin(frame * pi / 2));
    c.box(0, y0, w, h, col, ink);
    // Four rivets and a bright diamond that turns with the frames.
    for (int i = 0; i < 4; i++)
        c.rect((i % 2) ? w - 5 : 3, y0 + ((i / 2) ? h - 5 : 3), 2, 2, shade(col, -0.45));
    const double s = 6 + 2 * std::cos(frame * pi / 2);
    const double cx = w / 2.0, cy = y0 + h / 2.0;
    c.triangle(cx - s, cy, cx, cy - 9, cx + s, cy, rgb(255, 250, 210));
    c.triangle(cx - s, cy, cx, cy + 9, cx + s, cy, rgb(255, 230, 140));
}

// A framed door whose leaves fill the doorway, so a player sees where to
// press Up; the wide type is a pair of leaves. Each type has its own colour.
void door(Canvas& c, int t, int w, int h)
{
    const Rgba leaf = t == BgoType::Door1   ? rgb(176, 112, 60)
                      : t == BgoType::Door2 ? rgb(170, 64, 60)
                      : t == BgoType::Door3 ? rgb(70, 120, 186)
                                            : rgb(128, 92, 58);
    c.box(0, 0, w, h, rgb(150, 150, 160), ink);
    // The frame takes three pixels on each side and the leaves share the rest. At w = 64 each leaf
    // is 29 wide and they start at 3 and 32; at w = 32 a single leaf is 26 wide.
    const int leaves = w >= 64 ? 2 : 1;
    const int lw = (w - 6) / leaves;
    for (int i = 0; i < leaves; i++)
    {
        const int x = 3 + i * lw;
        c.box(x, 4, lw, h - 4, leaf, ink);
        c.frame(x + 4, 9, lw - 8, h / 3 - 4, shade(leaf, -0.35));
        c.frame(x + 4, h / 3 + 10, lw - 8, h - h / 3 - 16, shade(leaf, -0.35));
        // the knobs of a pair meet in the middle
        const int knob = leaves == 2 && i == 1 ? x + 4 : x + lw - 5;
        // On a pair 64 wide the knobs land at x = 27 and x = 36, on either side of the seam at 32.
        // A single leaf has its knob near the right edge.
        c.blob(knob, h * 0.6, 2, 2, rgb(250, 210, 90), ink);
    }
}

} // namespace

// Shared by the playing sheets and the world map figure, so a character keeps one colour in both
// places. Any number outside 1 to 4, including the fifth character, gets the red.
Rgba characterColour(int character)
{
    switch (character)
    {
    case 1:
        return rgb(58, 110, 220);
    case 2:
        return rgb(52, 168, 92);
    case 3:
        return rgb(160, 80, 200);
    case 4:
        return rgb(236, 140, 40);
    default:
        return rgb(200, 56, 56);
    }
}

// Chooses the drawing by the first test that matches, so the order matters: ground pieces, then
// sizable blocks, then for each frame deadly, hurting, sloped, jump-through, animated and finally
// plain ground. A deadly block that also has a slope is thus painted as a molten surface.
Canvas block(int t)
{
    const int w = BlockWidth[t], h = BlockHeight[t];
    const int frames = PackLayout::blockFrames(t);
    // The pointer is null for types outside the ground set. A piece is returned as one 32 by 32
    // tile, whatever size or frame count was read above.
    if (const PackLayout::GroundPiece* piece = PackLayout::groundPiece(t))
    {
        Canvas c(32, 32);
        groundPieceTile(c, piece->adj, t);
        return c;
    }
    if (PackLayout::isSizableBlock(t))
    {
        // Nine parts of 32 by 32: a framed platform.
        Canvas c(96, 96);
        const Rgba m = material(t);
        // All edges and highlights lie within the outer ring of parts. The centre part, from 32 to
        // 63 both ways, keeps the plain fill, so it can be repeated without showing a seam.
        c.box(0, 0, 96, 96, shade(m, -0.05), ink);
        c.rect(2, 2, 92, 8, shade(m, 0.35));
        c.frame(0, 0, 96, 96, ink, 2);
        c.frame(4, 4, 88, 88, shade(m, -0.3), 1);
        return c;
    }
    // Frames are 32 pixels apart whatever the block's own height, so only the last one adds its
    // real height. A block 32 high with four frames gives 32 + 96 = 128 rows.
    Canvas c(w, h + 32 * (frames - 1));
    const Rgba m = material(t);
    for (int f = 0; f < frames; f++)
    {
        const int y0 = 32 * f;
        if (BlockKills[t] || BlockKills2[t])
        {
            // Molten surface: a bright band that ripples.
            c.rect(0, y0, w, h, rgb(200, 40, 20));
            for (int x = 0; x < w; x++)
            {
                // The wave is 16 pixels long and its crest row lies between 1 and 5. Each frame
                // shifts it by 8, half a wave, so frames alternate between two positions: at x = 4
                // the band starts at row 5 in frame 0 and at row 1 in frame 1.
                const int top = int(3 + 2 * std::sin((x + f * 8) * 2 * pi / 16));
                c.rect(x, y0 + top, 1, 4, rgb(255, 170, 40));
                c.rect(x, y0, 1, top, rgb(0, 0, 0, 0));
            }
            c.ellipse(8 + f * 5 % w, y0 + h * 0.6, 2, 2, rgb(255, 230, 120));
            continue;
        }
        if (BlockHurts[t])
        {
            c.box(0, y0 + h / 2, w, h - h / 2, rgb(90, 90, 100), ink);
            // Spikes are 8 pixels wide and only whole ones are drawn: a width of 32 holds four,
            // and a remainder narrower than 8 stays bare.
            for (int x = 0; x + 8 <= w; x += 8)
            {
                c.triangle(x, y0 + h / 2 + 1, x + 4, y0 + 1, x + 8, y0 + h / 2 + 1, ink);
                c.triangle(x + 1.5, y0 + h / 2, x + 4, y0 + 4, x + 6.5, y0 + h / 2, rgb(230, 230, 240));
                c.rect(x + 3, y0 + 3, 2, 3, rgb(220, 40, 40));
            }
            continue;
        }
        // A zero in both tables means the block has no slope. When both are set, the floor slope's
        // entry decides.
        if (BlockSlope[t] != 0 || BlockSlope2[t] != 0)
        {
            const bool up = BlockSlope[t] != 0;
            const int dir = up ? BlockSlope[t] : BlockSlope2[t];
            // Floor slopes rise towards the high side; ceiling slopes hang from the top.
            double x0 = 0, y0a = y0 + h, x1 = w, y1 = y0, x2 = w, y2 = y0 + h;
            if (up && dir < 0)
            {
                x0 = 0;
                y0a = y0;
                x1 = w;
                y1 = y0 + h;
                x2 = 0;
                y2 = y0 + h;
            }
            if (!up)
            {
                if (dir > 0)
                {
                    x0 = 0;
                    y0a = y0;
                    x1 = w;
                    y1 = y0;
                    x2 = w;
                    y2 = y0 + h;
                }
                else
                {
                    x0 = 0;
                    y0a = y0;
                    x1 = w;
                    y1 = y0;
                    x2 = 0;
                    y2 = y0 + h;
                }
            }
            c.triangle(x0, y0a, x1, y1, x2, y2, ink);
            c.triangle(x0 + (x2 > x0 ? 1.5 : 0), y0a + (up ? 0 : 1), x1 + (x1 > x0 ? -1 : 1), y1 + 1,
                       x2 + (x2 > x0 ? -1 : 1), y2 - 1, m);
            if (up)
                c.line(int(x0), int(y0a) - (dir > 0 ? 1 : 0), int(x1), int(y1) + (dir > 0 ? 0 : 1),
                       rgb(96, 196, 72));
            continue;
        }
        if (BlockOnlyHitspot1[t])
        {
            // A ledge that can be jumped through from below.
            c.box(0, y0, w, std::min(h, 12), shade(m, 0.1), ink);
            // The slab is at most 12 pixels thick and posts fill what is left: a block 32 high
            // gets posts 20 long at x = 4, 16 and 28. With a height of 12 or less the max makes
            // their length 0.
            for (int x = 4; x < w; x += 12)
                c.rect(x, y0 + 12, 3, std::max(0, h - 12), rgb(60, 50, 40, 160));
            continue;
        }
        // Type 60 is named because it has to look like an item block even when it has a single
        // frame. It shares the brown of type 4, and the others drawn here are gold.
        if (frames > 1 || t == 60)
        {
            itemBlock(c, y0, w, h, f, t == 4 || t == 60 ? rgb(170, 120, 60) : rgb(236, 188, 40));
            continue;
        }
        // Block 1 and every third type after it carry a grass top; block 2 is the earth below it.
        if (t == 1 || t == 2)
            groundTile(c, 0, y0, w, h, s_materials[0], t == 1, t);
        else
            groundTile(c, 0, y0, w, h, m, t % 3 == 1, t);
    }
    return c;
}

namespace
{

// Chosen once per sheet by npcKind and used by the switch in npc(). That switch has no default, so
// a new value without its own case would leave the frames blank.
enum class NpcKind
{
    Exit,
    Coin,
    Bonus,
    Shell,
    Vine,
    Solid,
    Creature,
    Projectile,
};

// The first match wins, so a type with several traits gets the look of the earliest test: one that
// is both a coin and a bonus is drawn as a coin. The exits are listed by number and come first so
// that no trait can give them an ordinary look.
NpcKind npcKind(int t)
{
    const NPCTraits_t& tr = NPCTraits[t];
    // Level exits must stand out from every other item.
    if (t == 11 || t == 16 || t == 41 || t == 97 || t == 196 || t == 197)
        return NpcKind::Exit;
    if (tr.IsCoin())
        return NpcKind::Coin;
    if (tr.IsBonus())
        return NpcKind::Bonus;
    if (tr.IsShell())
        return NpcKind::Shell;
    if (tr.IsVine())
        return NpcKind::Vine;
    if (tr.PlayerBlock || tr.PlayerBlockTop || tr.NpcBlock)
        return NpcKind::Solid;
    // Being small in one direction is enough, provided the type also passes through blocks. Solid
    // types have already returned, so a thin platform is not taken for a projectile.
    if (tr.NoBlockCollision && (tr.Width <= 20 || tr.Height <= 20))
        return NpcKind::Projectile;
    return NpcKind::Creature;
}

void drawCoin(Canvas& c, int y0, int w, int h, int f, int frames)
{
    // The coin makes one turn over the sheet, and its half width follows the size of the cosine.
    // With w = 32 and four frames it goes 15.5, 1.5, 15.5, 1.5; the added 1.5 keeps the edge-on
    // coin visible.
    const double phase = std::cos(f * 2 * pi / frames);
    const double rx = std::max(1.5, (w / 2.0 - 2) * std::fabs(phase) + 1.5);
    c.blob(w / 2.0, y0 + h / 2.0, rx, h / 2.0 - 2, rgb(250, 204, 40), ink);
    if (rx > 4)
        c.rect(int(w / 2.0 - 1), y0 + h / 2 - h / 5, 2, 2 * h / 5, rgb(200, 140, 20));
}

// Shape and colour use different salts, so two types with the same shape can still differ in
// colour. Odd frames move part of the sprout or gem by one pixel; the star and the last shape
// ignore the frame and stay still.
void drawBonus(Canvas& c, int t, int y0, int w, int h, int f)
{
    const uint32_t v = mixHash(uint32_t(t), 5) % 4;
    const Rgba col = hue(mixHash(uint32_t(t), 7));
    const double cx = w / 2.0, cy = y0 + h / 2.0;
    const double bob = (f % 2) ? 1 : 0;
    if (v == 0)
    {
        // A sprout: round cap on a pale stem.
        c.box(int(cx - w / 5.0), int(cy), int(2 * w / 5.0), int(h / 2.0) - 1, rgb(250, 236, 200), ink);
        c.blob(cx, cy - bob, w / 2.0 - 1, h / 3.0, col, ink);
        c.ellipse(cx - w / 5.0, cy - h / 8.0, 2.5, 2.5, rgb(255, 255, 255));
        c.ellipse(cx + w / 5.0, cy - h / 8.0, 2.5, 2.5, rgb(255, 255, 255));
    }
    else if (v == 1)
    {
        // A gem.
        c.triangle(cx, y0 + 2 + bob, w - 2, cy, cx, y0 + h - 2, ink);
        c.triangle(cx, y0 + 2 + bob, 2, cy, cx, y0 + h - 2, ink);
        c.triangle(cx, y0 + 4 + bob, w - 4, cy, cx, y0 + h - 4, col);
        c.triangle(cx, y0 + 4 + bob, 4, cy, cx, y0 + h - 4, shade(col, 0.4));
    }
    else if (v == 2)
    {
        // A five-pointed star.
        const double r1 = std::min(w, h) / 2.0 - 1, r2 = r1 * 0.45;
        // The first pass paints the whole star in ink, and the second paints it in colour with
        // both radii 1.5 shorter, which leaves a rim as the outline. In a 32 by 32 frame the ink
        // radii are 15 and 6.75.
        for (int pass = 0; pass < 2; pass++)
        {
            const double k = pass ? -1.5 : 0;
            for (int i = 0; i < 5; i++)
            {
                const double a0 = -pi / 2 + i * 2 * pi / 5, a1 = a0 + pi / 5, am = a0 - pi / 5;
                c.triangle(cx, cy, cx + (r1 + k) * std::cos(a0), cy + (r1 + k) * std::sin(a0),
                           cx + (r2 + k) * std::cos(a1), cy + (r2 + k) * std::sin(a1), pass ? col : ink);
                c.triangle(cx, cy, cx + (r1 + k) * std::cos(a0), cy + (r1 + k) * std::sin(a0),
                           cx + (r2 + k) * std::cos(am), cy + (r2 + k) * std::sin(am), pass ? col : ink);
            }
        }
    }
    else
    {
        // A leaf or a flower.
        c.blob(cx, cy, w / 2.0 - 2, h / 2.0 - 3, col, ink);
        c.line(int(cx), y0 + 4, int(cx), y0 + h - 4, shade(col, -0.4));
        c.ellipse(cx, cy, 3, 3, rgb(255, 240, 120));
    }
}

// Layers run from back to front: feet, body, wings, spikes, then the eye, which must come last to
// stay visible. The hash gives three builds, where 0 is a plain round body, 1 is boxy with horns
// and 2 is round with wings.
void drawCreature(Canvas& c, int t, int y0, int w, int h, int f, int frames, bool hurtsOnJump)
{
    const Rgba body = hue(mixHash(uint32_t(t), 1));
    // The first half of the sheet faces left, the second half right.
    const bool right = frames >= 2 && f >= frames / 2;
    const int step = f % 2;
    const double cx = w / 2.0;
    const int footH = std::max(3, h / 8);
    // Feet alternate between frames so walking reads.
    c.box(int(cx - w * 0.35) + (step ? 1 : 0), y0 + h - footH - 1, std::max(4, w / 4), footH + 1,
          shade(body, -0.5), ink);
    c.box(int(cx + w * 0.1) - (step ? 1 : 0), y0 + h - footH - 1 - (step ? 1 : 0), std::max(4, w / 4),
          footH + 1, shade(body, -0.5), ink);
    const uint32_t shape = mixHash(uint32_t(t), 13) % 3;
    if (shape == 1)
    {
        // A boxy body with two horns.
        c.box(1, y0 + h / 5, w - 2, h - footH - h / 5, body, ink);
        c.triangle(3, y0 + h / 5.0 + 1, 6, y0 + 1, 9, y0 + h / 5.0 + 1, shade(body, 0.5));
        c.triangle(w - 9, y0 + h / 5.0 + 1, w - 6, y0 + 1, w - 3, y0 + h / 5.0 + 1, shade(body, 0.5));
    }
    else
        c.blob(cx, y0 + (h - footH) / 2.0 + 1, w / 2.0 - 1, (h - footH) / 2.0, body, ink);
    if (shape == 2)
    {
        // Small wings that beat from frame to frame.
        const double lift = step ? -h * 0.15 : h * 0.05;
        c.triangle(1, y0 + h * 0.45, w * 0.25, y0 + h * 0.3 + lift, w * 0.3, y0 + h * 0.55,
                   rgb(250, 250, 255));
        c.triangle(w - 1, y0 + h * 0.45, w * 0.75, y0 + h * 0.3 + lift, w * 0.7, y0 + h * 0.55,
                   rgb(250, 250, 255));
    }
    if (hurtsOnJump)
    {
        // Spikes on the back warn that stomping hurts.
        for (int i = -1; i <= 1; i++)
            c.triangle(cx + i * w / 5.0 - 3, y0 + h * 0.25, cx + i * w / 5.0, y0 + 1, cx + i * w / 5.0 + 3,
                       y0 + h * 0.25, rgb(240, 240, 240));
    }
    const double ex = right ? cx + w * 0.18 : cx - w * 0.18;
    const double ey = y0 + h * 0.38;
    const double er = std::max(2.0, std::min(w, h) / 8.0);
    c.ellipse(ex, ey, er, er * 1.2, rgb(255, 255, 255));
    c.ellipse(ex + (right ? er * 0.4 : -er * 0.4), ey, er * 0.5, er * 0.7, ink);
    c.rect(int(ex - er), int(ey - er * 1.6), int(2 * er), 1, ink);
}

} // namespace

// Frames sit exactly one drawn height apart, unlike the fixed 32 of blocks, so h has to be the
// height used to cut the sheet. Width and height fall back separately from the picture size to the
// body size, and the floor of 1 keeps the canvas from having no pixels.
Canvas npc(int t)
{
    const NPCTraits_t& tr = NPCTraits[t];
    const int w = tr.GfxWidth > 0 ? tr.GfxWidth : std::max<int>(1, tr.Width);
    const int h = tr.GfxHeight > 0 ? tr.GfxHeight : std::max<int>(1, tr.Height);
    const int frames = PackLayout::npcFrames(t);
    Canvas c(w, h * frames);
    const NpcKind kind = npcKind(t);
    for (int f = 0; f < frames; f++)
    {
        const int y0 = h * f;
        switch (kind)
        {
        case NpcKind::Exit:
        {
            // A framed card whose star changes colour from frame to frame.
            const Rgba cols[3] = {rgb(250, 204, 40), rgb(90, 220, 120), rgb(240, 90, 200)};
            const Rgba star = cols[f % 3];
            c.box(0, y0, w, h, rgb(250, 250, 255), ink);
            c.frame(2, y0 + 2, w - 4, h - 4, rgb(60, 80, 160), 2);
            // The star stays inside the card's double border: at 32 by 32 its points reach 11
            // pixels from the centre. Each point is made of two triangles that share the line from
            // the centre to the tip.
            const double cx = w / 2.0, cy = y0 + h / 2.0, r = std::min(w, h) / 2.0 - 5;
            for (int i = 0; i < 5; i++)
            {
                const double a = -pi / 2 + i * 2 * pi / 5;
                c.triangle(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a),
                           cx + r * 0.4 * std::cos(a + pi / 5), cy + r * 0.4 * std::sin(a + pi / 5), star);
                c.triangle(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a),
                           cx + r * 0.4 * std::cos(a - pi / 5), cy + r * 0.4 * std::sin(a - pi / 5), star);
            }
            break;
        }
        case NpcKind::Coin:
            drawCoin(c, y0, w, h, f, frames);
            break;
        case NpcKind::Bonus:
            drawBonus(c, t, y0, w, h, f);
            break;
        case NpcKind::Shell:
        {
            const Rgba col = hue(mixHash(uint32_t(t), 2));
            c.blob(w / 2.0, y0 + h / 2.0 + 2, w / 2.0 - 1, h / 2.0 - 3, col, ink);
            // A quarter turn per frame makes the mark lie flat on even frames and stand upright on
            // odd ones, which reads as spinning. Frames two apart draw the same line with its ends
            // exchanged.
            const double a = f * pi / 2;
            c.line(int(w / 2.0 + std::cos(a) * w / 3), int(y0 + h / 2.0 + std::sin(a) * h / 4),
                   int(w / 2.0 - std::cos(a) * w / 3), int(y0 + h / 2.0 - std::sin(a) * h / 4), ink);
            c.rect(2, y0 + h - 6, w - 4, 2, rgb(250, 236, 200));
            break;
        }
        case NpcKind::Vine:
            // The stem runs from the first to the last row of the frame without an outline at its
            // ends, so vines placed one above another join up.
            c.rect(w / 2 - 2, y0, 4, h, rgb(40, 120, 40));
            c.rect(w / 2 - 1, y0, 2, h, rgb(90, 190, 70));
            c.blob(f % 2 ? w / 2.0 + 5 : w / 2.0 - 5, y0 + h / 2.0, 5, 3, rgb(90, 200, 80), ink);
            break;
        case NpcKind::Solid:
        {
            // The offset of 1000 hashes a different number from the one the block of the same type
            // uses, so the two are not tied to the same material.
            const Rgba col = shade(material(t + 1000), -0.1);
            c.box(0, y0, w, h, col, ink);
            c.rect(2, y0 + 2, w - 4, 3, shade(col, 0.5));
            // The glint moves 6 pixels per frame and wraps before the right edge: with w = 32 it
            // starts at x = 2, 8, 14, 20 and then at 2 again. The max avoids a modulus of zero
            // when w is 8.
            if (frames > 1)
                c.rect(2 + (f * 6) % std::max(1, w - 8), y0 + h / 2, 4, 2, rgb(255, 255, 255, 180));
            break;
        }
        case NpcKind::Projectile:
        {
            const Rgba col = hue(mixHash(uint32_t(t), 4));
            c.blob(w / 2.0, y0 + h / 2.0, w / 2.0 - 0.5, h / 2.0 - 0.5, col, ink);
            c.ellipse(w / 2.0 + (f % 2 ? 2 : -2), y0 + h / 2.0, w / 6.0, h / 6.0, rgb(255, 255, 220));
            break;
        }
        case NpcKind::Creature:
            drawCreature(c, t, y0, w, h, f, frames, tr.JumpHurt);
            break;
        }
    }
    return c;
}

// Every frame is 32 by 32, and a frame count below one is raised to one so that there is always a
// picture. The animation is a function of progress k, so the same motion stretches over however
// many frames a type has.
Canvas effect(int t)
{
    const int frames = std::max(1, EffectDefaults[t].FrameCount);
    const int w = 32, h = 32;
    Canvas c(w, h * frames);
    const Rgba col = hue(mixHash(uint32_t(t), 9));
    const int style = int(mixHash(uint32_t(t), 10) % 3);
    for (int f = 0; f < frames; f++)
    {
        // Runs from 0 on the first frame to 1 on the last. A single frame takes the middle value,
        // since dividing by frames - 1 would divide by zero.
        const double k = frames > 1 ? double(f) / (frames - 1) : 0.5;
        const int y0 = h * f;
        if (style == 0)
        {
            // A puff that grows and fades.
            const int a = int(255 * (1.0 - 0.7 * k));
            c.ellipse(16, y0 + 16, 5 + 9 * k, 5 + 9 * k, rgb(250, 250, 250, a));
            c.ellipse(11, y0 + 13, 3 + 5 * k, 3 + 5 * k, rgb(220, 220, 230, a));
        }
        else if (style == 1)
        {
            // Four fragments flying apart.
            for (int i = 0; i < 4; i++)
            {
                const double ang = pi / 4 + i * pi / 2;
                // The pieces travel diagonally from 3 to 13 pixels off the centre. At the end the
                // right-hand ones start at 22 and are 7 wide, so they stop at 29 and stay inside
                // the frame.
                const int px = int(16 + std::cos(ang) * (3 + 10 * k)) - 3;
                const int py = int(16 + std::sin(ang) * (3 + 10 * k)) - 3;
                c.box(px, y0 + py, 7, 7, col, ink);
            }
        }
        else
        {
            // A sparkle that turns.
            const double r = 12 - 5 * k;
            const double a0 = f * pi / 4;
            for (int i = 0; i < 4; i++)
            {
                const double a = a0 + i * pi / 2;
                c.triangle(16, y0 + 16, 16 + std::cos(a) * r, y0 + 16 + std::sin(a) * r,
                           16 + std::cos(a + 0.5) * r * 0.3, y0 + 16 + std::sin(a + 0.5) * r * 0.3,
                           shade(col, 0.5));
            }
            c.ellipse(16, y0 + 16, 3, 3, rgb(255, 255, 255));
        }
    }
    return c;
}

// Starts from the layout's chosen size and lets the engine's table override it. The two directions
// are tested separately, and 32 counts as not fixed: an entry of 32 by 96 sets the height and
// leaves the chosen width.
Canvas bgo(int t)
{
    int w = 0, h = 0;
    PackLayout::bgoChosenSize(t, w, h);
    // Types whose size the per-type tables fix keep that size.
    if (BackgroundWidth[t] != 32)
        w = BackgroundWidth[t];
    if (BackgroundHeight[t] != 32)
        h = BackgroundHeight[t];
    const int frames = PackLayout::bgoFrames(t);
    Canvas c(w, h * frames);
    if (PackLayout::isDoorBgo(t))
    {
        door(c, t, w, h);
        return c;
    }
    const uint32_t v = mixHash(uint32_t(t), 21) % 6;
    for (int f = 0; f < frames; f++)
    {
        const int y0 = h * f;
        // The sway is one full sine wave over the sheet, so the last frame leads back into the
        // first. With four frames the offsets are 0, 2, 0 and -2 pixels; a still picture gets 0.
        const double sway = frames > 1 ? std::sin(f * 2 * pi / frames) * 2 : 0;
        // A fence takes precedence over the hashed shape, and its continue also skips the
        // foreground strip at the end of the loop.
        if (BackgroundFence[t])
        {
            for (int x = 2; x < w; x += 10)
                c.box(x, y0 + 2, 5, h - 2, rgb(200, 160, 100), ink);
            c.box(0, y0 + h / 4, w, 4, rgb(180, 140, 90), ink);
            c.box(0, y0 + 2 * h / 3, w, 4, rgb(180, 140, 90), ink);
            continue;
        }
        switch (v)
        {
        case 0: // bush
            c.blob(w * 0.3 + sway, y0 + h * 0.62, w * 0.3, h * 0.36, rgb(60, 160, 70), ink);
            c.blob(w * 0.7 - sway, y0 + h * 0.62, w * 0.3, h * 0.36, rgb(70, 176, 80), ink);
            c.blob(w * 0.5, y0 + h * 0.5, w * 0.3, h * 0.46, rgb(80, 190, 90), ink);
            break;
        case 1: // rock
            c.blob(w * 0.5, y0 + h * 0.65, w * 0.48, h * 0.34, rgb(150, 150, 160), ink);
            break;
        case 2: // flower patch
            c.rect(int(w * 0.5) - 1, y0 + h / 3, 2, h - h / 3, rgb(50, 130, 50));
            c.blob(w * 0.5 + sway, y0 + h / 3.0, std::min(w, h) / 4.0, std::min(w, h) / 4.0,
                   hue(mixHash(uint32_t(t), 22)), ink);
            c.ellipse(w * 0.5 + sway, y0 + h / 3.0, 2.5, 2.5, rgb(255, 240, 120));
            break;
        case 3: // cloud
            c.blob(w * 0.35, y0 + h * 0.55, w * 0.3, h * 0.3, rgb(250, 250, 255), rgb(150, 160, 200));
            c.blob(w * 0.62, y0 + h * 0.45, w * 0.34, h * 0.38, rgb(250, 250, 255), rgb(150, 160, 200));
            break;
        case 4: // pillar or post
            c.box(w / 2 - w / 6, y0 + 2, std::max(4, w / 3), h - 2, rgb(200, 190, 170), ink);
            c.box(w / 2 - w / 4, y0, std::max(6, w / 2), 5, rgb(220, 210, 190), ink);
            break;
        default: // window or sign
            c.box(w / 6, y0 + h / 6, w - w / 3, h - h / 3, rgb(230, 200, 120), ink);
            c.rect(w / 6 + 3, y0 + h / 6 + 3, w - w / 3 - 6, 2, rgb(140, 100, 50));
            c.rect(w / 6 + 3, y0 + h / 6 + 8, (w - w / 3 - 6) * 2 / 3, 2, rgb(140, 100, 50));
            break;
        }
        if (Foreground[t])
            c.rect(0, y0 + h - 2, w, 2, rgb(40, 100, 40, 200));
    }
    return c;
}

namespace
{

// Accent colour of each power-up state, drawn on the outfit.
Rgba stateAccent(int state)
{
    // States without a case of their own, 1 and 2 among them, share the pale default.
    switch (state)
    {
    case 3:
        return rgb(255, 255, 255);
    case 4:
        return rgb(170, 110, 50);
    case 5:
        return rgb(130, 110, 90);
    case 6:
        return rgb(40, 40, 48);
    case 7:
        return rgb(150, 230, 250);
    default:
        return rgb(250, 220, 170);
    }
}

// Takes the frame number without its direction sign. The fifth character crouches on other frames
// than the rest, so the character has to be passed too. character() uses the answer to switch to
// the crouching height.
bool isDuckFrame(int character, int frame)
{
    if (character == 5)
        return frame == 5 || frame == 8;
    return frame == 7 || frame == 27 || frame == 31;
}

} // namespace

// Draws one power-up state as a grid of 100-pixel cells. The figure is built around the hitbox
// from Physics and placed by the engine's frame offset tables, so picture and collision box line
// up. Within a cell, later parts cover earlier ones: legs, body, head, headgear, eye, arm.
Canvas character(int ch, int state)
{
    Canvas c(1000, 1000);
    // States above 7 reuse the hitbox, offsets and colours of state 7, which also keeps the frame
    // table index in range.
    const int s = std::min(state, 7);
    const int hbW = Physics.HitboxWidth[ch][s];
    const int fullH = Physics.HitboxHeight[ch][s];
    // A crouching height of zero is taken as none set, and the figure keeps its full height.
    const int duckH = Physics.DuckHeight[ch][s] > 0 ? Physics.DuckHeight[ch][s] : fullH;
    // The outfit tells the power-up state at a glance.
    Rgba body = characterColour(ch);
    switch (s)
    {
    case 3:
        body = mix(body, rgb(255, 255, 255), 0.65);
        break;
    case 5:
        body = rgb(140, 120, 100);
        break;
    case 6:
        body = mix(body, rgb(30, 30, 40), 0.6);
        break;
    case 7:
        body = mix(body, rgb(140, 230, 255), 0.6);
        break;
    default:
        break;
    }
    const Rgba accent = stateAccent(s);
    PlayerFrameTable_t& fx = *playerFrameX(ch);
    PlayerFrameTable_t& fy = *playerFrameY(ch);
    for (int n = 0; n < 99; n++)
    {
        // Cells are numbered down the columns, and the middle one, 49, stands for frame 0. Lower
        // numbers face left and higher ones right: n = 52 is frame 3 facing right at (500, 200),
        // and n = 46 is frame 3 facing left at (400, 600).
        const int frameDir = n - 49;
        if (frameDir == 0)
            continue;
        const int dir = frameDir < 0 ? -1 : 1;
        const int frame = frameDir * dir;
        // Each state owns a block of 100 entries centred on its multiple of 100. For states 1 to 7
        // the index runs from 51 to 749, so the fallback offsets apply just to lower states.
        const int idx = s * 100 + frameDir;
        const int ox = (idx >= 0 && idx <= 750) ? fx[idx] : -4;
        const int oy = (idx >= 0 && idx <= 750) ? fy[idx] : -2;
        const int cellX = 100 * (n / 10), cellY = 100 * (n % 10);
        const bool duck = isDuckFrame(ch, frame);
        const int h = duck ? duckH : fullH;
        // The figure's box in the cell: the hitbox placed by the frame offsets.
        const int bx = cellX - ox, by = cellY - oy + (duck ? fullH - h : 0);
        const int w = hbW;
        const bool statue = frame == 0 || (ch == 5 && frame == 12);
        const Rgba col = statue ? rgb(150, 140, 130) : body;
        const int legH = std::max(4, h / 5);
        // On the walking frames the two legs shift by 2 pixels in opposite directions, one pair of
        // frames inwards and the other outwards. In the air the second leg is lifted by 3 instead.
        const int step = (frame == 2 || frame == 17 || frame == 9) ? 2 : (frame == 3 || frame == 18) ? -2 : 0;
        const bool air = frame == 4 || frame == 5 || frame == 19 || frame == 20 || frame == 21 || frame == 10;
        // Legs.
        c.box(bx + 2 + step, by + h - legH, w / 2 - 2, legH, shade(col, -0.45), Art::ink);
        c.box(bx + w / 2 - step, by + h - legH - (air ? 3 : 0), w / 2 - 2, legH, shade(col, -0.45), Art::ink);
        // Body and head.
        const int headH = std::min(h / 2, std::max(12, w - 2));
        // The extra 3 makes the parts overlap so that no gap shows: the body starts 2 rows above
        // the head's lower end and runs 1 row into the legs.
        const int bodyH = h - headH - legH + 3;
        // Each character has its own build, so they read apart even in one colour.
        switch (ch)
        {
        case 2: // slim
            c.box(bx + 2, by + headH - 2, w - 4, bodyH, col, Art::ink);
            break;
        case 3: // a flared skirt
            c.triangle(bx - 3, by + headH - 2 + bodyH + 2, bx + w / 2.0, by + headH - 4, bx + w + 3,
                       by + headH - 2 + bodyH + 2, Art::ink);
            c.triangle(bx - 1, by + headH - 2 + bodyH + 1, bx + w / 2.0, by + headH - 2, bx + w + 1,
                       by + headH - 2 + bodyH + 1, col);
            break;
        case 4: // round and broad
            c.blob(bx + w / 2.0, by + headH - 2 + bodyH / 2.0, w / 2.0 + 3, bodyH / 2.0 + 1, col, Art::ink);
            break;
        default:
            c.box(bx, by + headH - 2, w, bodyH, col, Art::ink);
            break;
        }
        c.rect(bx + 2, by + headH + 1, w - 4, 3, accent);
        if (ch == 5 && !statue)
        {
            // A round shield on the front arm.
            const double sx = dir > 0 ? bx + w + 1 : bx - 1;
            c.blob(sx, by + headH + bodyH / 2.0, 5, 7, rgb(200, 170, 60), Art::ink);
        }
        if (s == 3)
            c.rect(bx + 2, by + headH + 5, w - 4, 2, rgb(220, 50, 40));
        if (s == 6)
        {
            // A dark helmet.
            c.rect(bx - 1, by - 2, w + 2, 5, rgb(40, 40, 48));
            c.rect(bx + w / 2 - 1, by - 5, 3, 4, rgb(40, 40, 48));
        }
        // The head comes after the body so that it covers the top of every build, the skirt's
        // point included. The headgear below is laid over it in turn.
        c.blob(bx + w / 2.0, by + headH / 2.0, w / 2.0 + 1, headH / 2.0, rgb(250, 214, 170), Art::ink);
        // Each character wears something of its own on the head.
        switch (ch)
        {
        case 1:
            c.rect(bx - 1, by, w + 2, 4, col);
            c.rect(bx + (dir > 0 ? w - 2 : -4), by + 2, 6, 3, col);
            break;
        case 2:
            c.triangle(bx + 2, by + 3, bx + w / 2.0, by - 8, bx + w - 2, by + 3, col);
            break;
        case 3:
            c.rect(bx + 1, by - 1, w - 2, 3, rgb(250, 120, 180));
            c.ellipse(bx + w / 2.0, by - 2, 4, 3, rgb(250, 200, 60));
            break;
        case 4:
            c.rect(bx - 2, by + 1, w + 4, 3, col);
            c.rect(bx + 2, by - 3, w - 4, 5, col);
            break;
        default:
            c.rect(bx, by, w, 5, rgb(170, 170, 190));
            c.rect(bx + (dir > 0 ? w - 5 : 1), by + 3, 4, headH - 5, rgb(170, 170, 190));
            break;
        }
        if (s == 4)
        {
            // Ears and a tail.
            c.triangle(bx + 2, by + 2, bx + 4, by - 6, bx + 8, by + 2, rgb(170, 110, 50));
            c.rect(bx + (dir > 0 ? -6 : w), by + h - legH - 6, 6, 4, rgb(170, 110, 50));
        }
        // Eye on the facing side.
        const int ex = bx + (dir > 0 ? w - 8 : 4);
        if (!statue)
        {
            c.rect(ex, by + headH / 2 - 2, 3, 4, Art::ink);
            c.rect(ex + (dir > 0 ? 1 : 0), by + headH / 2 - 2, 1, 1, rgb(255, 255, 255));
        }
        // Arms: raised in the air, forward when holding or throwing.
        const bool hold = (frame >= 8 && frame <= 10) || frame == 27 || frame == 22 || frame == 23;
        const int armY = air ? by + headH - 6 : by + headH + 4;
        const int armX = dir > 0 ? bx + w - 3 : bx - 3;
        c.box(armX + (hold ? dir * 3 : 0), armY, 6, air ? 8 : 6, col, Art::ink);
    }
    return c;
}

// Draws the body half of a mount; mountHead() draws the other. Both derive their colour from kind
// + 3, and this has to stay the same in both or head and body would no longer match.
Canvas mountBody(int kind)
{
    Canvas c(32, 32 * PackLayout::mountBodyFrames);
    const Rgba col = hue(uint32_t(kind + 3));
    for (int f = 0; f < PackLayout::mountBodyFrames; f++)
    {
        // Frames 0 to 6 face left and the same seven follow facing right. The small tail is what
        // changes side, and it sits opposite to the facing direction.
        const bool right = f >= 7;
        const int y0 = 32 * f;
        // The legs close in by 0, 1 or 2 pixels each in a cycle of three frames, which gives the
        // walk.
        const int step = f % 3;
        c.blob(16, y0 + 14, 14, 10, col, ink);
        c.box(6 + step, y0 + 22, 7, 9, shade(col, -0.4), ink);
        c.box(19 - step, y0 + 22, 7, 9, shade(col, -0.4), ink);
        c.rect(right ? 2 : 26, y0 + 12, 4, 3, shade(col, 0.4));
    }
    return c;
}

Canvas mountHead(int kind)
{
    Canvas c(32, 32 * PackLayout::mountHeadFrames);
    const Rgba col = hue(uint32_t(kind + 3));
    for (int f = 0; f < PackLayout::mountHeadFrames; f++)
    {
        const bool right = f >= 5;
        const int y0 = 32 * f;
        // The five frames of each direction open the mouth step by step: frame 0 is shut and
        // frames 1 to 4 show it 2, 4, 6 and 8 rows high. Facing right starts again from shut at
        // frame 5.
        const int open = f % 5;
        c.blob(16, y0 + 14, 13, 11, col, ink);
        c.ellipse(right ? 22 : 10, y0 + 10, 4, 5, rgb(255, 255, 255));
        c.ellipse(right ? 23 : 9, y0 + 10, 2, 3, ink);
        if (open > 0)
            c.rect(right ? 18 : 4, y0 + 18, 10, open * 2, rgb(160, 40, 60));
    }
    return c;
}

// One hash picks both the ground colour and the extra detail, so their numbers belong together:
// entry 2 is the blue that gets wave dashes and entry 4 the dark green that gets a tree crown.
// Reordering base would put waves on land.
Canvas tile(int t)
{
    const int w = TileWidth[t], h = TileHeight[t];
    const int frames = PackLayout::tileFrames(t);
    Canvas c(w, h * frames);
    const uint32_t v = mixHash(uint32_t(t), 41) % 5;
    const Rgba base[5] = {rgb(110, 180, 80), rgb(220, 200, 130), rgb(70, 130, 200), rgb(130, 130, 140),
                          rgb(90, 140, 70)};
    for (int f = 0; f < frames; f++)
    {
        const int y0 = h * f;
        c.rect(0, y0, w, h, base[v]);
        for (int i = 0; i < (w * h) / 128; i++)
        {
            // The frame number is part of the hash, so the specks change place between frames and
            // an animated tile shimmers. A 32 by 32 tile gets eight of them.
            const uint32_t q = mixHash(uint32_t(t * 7 + i), uint32_t(f));
            c.rect(int(q % uint32_t(w)), y0 + int((q >> 8) % uint32_t(h)), 2, 1, shade(base[v], -0.2));
        }
        if (v == 2)
            for (int x = 0; x < w; x += 8)
                c.rect(x + (f * 2) % 8, y0 + h / 2 + (x / 8 % 2) * 4, 4, 1, rgb(200, 230, 255));
        if (v == 4)
            c.blob(w / 2.0, y0 + h / 2.0, w / 3.0, h / 3.0, rgb(50, 120, 50), ink);
    }
    return c;
}

// Icons are 32 square, or 64 square when the engine marks them big; type 29 is 64 wide but 32
// high. Frames start 32 rows apart whatever the icon's height, so the canvas adds 32 for each
// frame after the first.
Canvas levelIcon(int t)
{
    const bool big = GFXLevelBig[t] || t == 29;
    const int w = big ? 64 : 32;
    const int h = t == 29 ? 32 : big ? 64 : 32;
    const int frames = PackLayout::levelFrames(t);
    Canvas c(w, h + 32 * (frames - 1));
    const Rgba col = t == 0 ? rgb(200, 180, 120) : hue(mixHash(uint32_t(t), 51));
    for (int f = 0; f < frames; f++)
    {
        const int y0 = 32 * f;
        // These two types are plain discs without the white centre, and they do not pulse, so any
        // further frames look the same.
        if (t == 0 || t == 29)
        {
            c.blob(w / 2.0, y0 + h / 2.0, w / 2.0 - 1, h / 2.0 - 4, col, ink);
            continue;
        }
        const double pulse = frames > 1 ? std::sin(f * 2 * pi / frames) : 0;
        c.blob(w / 2.0, y0 + h / 2.0, w / 2.0 - 2 + pulse, h / 2.0 - 4 + pulse, col, ink);
        c.ellipse(w / 2.0, y0 + h / 2.0, w / 6.0, h / 6.0, rgb(255, 255, 255));
    }
    return c;
}

// The hash selects a tree, a rock, a cloud or a house. Only the tree's crown and the cloud use the
// sway of up to one pixel, so rocks and houses repeat one picture in all their frames.
Canvas scene(int t)
{
    const int w = SceneWidth[t], h = SceneHeight[t];
    const int frames = PackLayout::sceneFrames(t);
    Canvas c(w, h * frames);
    const uint32_t v = mixHash(uint32_t(t), 61) % 4;
    for (int f = 0; f < frames; f++)
    {
        const int y0 = h * f;
        const double sway = frames > 1 ? std::sin(f * 2 * pi / frames) : 0;
        if (v == 0)
        {
            c.rect(w / 2 - 2, y0 + h / 2, 4, h / 2, rgb(120, 80, 40));
            c.blob(w / 2.0 + sway, y0 + h / 3.0, w / 2.0 - 2, h / 3.0, rgb(50, 140, 60), ink);
        }
        else if (v == 1)
            c.blob(w / 2.0, y0 + h * 0.6, w / 2.0 - 1, h * 0.4 - 1, rgb(140, 140, 150), ink);
        else if (v == 2)
            c.blob(w / 2.0 + sway, y0 + h / 2.0, w / 2.0 - 2, h / 2.0 - 2, rgb(250, 250, 255),
                   rgb(140, 150, 190));
        else
        {
            c.box(w / 4, y0 + h / 3, w / 2, h - h / 3, rgb(220, 190, 150), ink);
            c.triangle(w / 8.0, y0 + h / 3.0 + 1, w / 2.0, y0 + 1, w * 7 / 8.0, y0 + h / 3.0 + 1,
                       rgb(190, 60, 50));
        }
    }
    return c;
}

// Feet alternate on every frame, while the eye changes side on every second one: frames 0 and 1
// have it on the left, 2 and 3 on the right. The frame height comes from the layout for each
// character, and body and head are scaled from it.
Canvas worldPlayer(int ch)
{
    const int h = PackLayout::worldPlayerFrameHeight(ch);
    Canvas c(32, h * PackLayout::worldPlayerFrames);
    const Rgba col = characterColour(ch);
    for (int f = 0; f < PackLayout::worldPlayerFrames; f++)
    {
        const int y0 = h * f;
        const int step = f % 2;
        c.box(8 + step, y0 + h - 8, 6, 8, shade(col, -0.4), ink);
        c.box(18 - step, y0 + h - 8, 6, 8, shade(col, -0.4), ink);
        c.box(7, y0 + h / 2 - 2, 18, h / 2 - 4, col, ink);
        c.blob(16, y0 + h / 4.0 + 2, 9, h / 4.0, rgb(250, 214, 170), ink);
        c.rect(f / 2 % 2 ? 18 : 11, y0 + h / 4, 3, 3, ink);
    }
    return c;
}

Canvas path(int t)
{
    Canvas c(32, 32);
    const Rgba col = mixHash(uint32_t(t), 71) % 2 ? rgb(220, 190, 130) : rgb(190, 160, 110);
    // The remainder gives the shape: 0 a crossing, 1 a horizontal path, 2 a vertical one and 3 a
    // round spot. The crossing is both bars drawn in turn, and each bar spans the full 32 pixels
    // so that it reaches the neighbouring tiles.
    const int v = t % 4;
    if (v == 0 || v == 1)
        c.box(0, 10, 32, 12, col, shade(col, -0.4));
    if (v == 0 || v == 2)
        c.box(10, 0, 12, 32, col, shade(col, -0.4));
    if (v == 3)
        c.blob(16, 16, 9, 9, col, shade(col, -0.4));
    return c;
}

} // namespace Art
