#include "globals/frame_offsets.h"

PlayerFrameTable_t TuxelFrameX;
PlayerFrameTable_t TuxelFrameY;
PlayerFrameTable_t FenwoFrameX;
PlayerFrameTable_t FenwoFrameY;
PlayerFrameTable_t OmbrineFrameX;
PlayerFrameTable_t OmbrineFrameY;
PlayerFrameTable_t GumbleFrameX;
PlayerFrameTable_t GumbleFrameY;
PlayerFrameTable_t OrvekFrameX;
PlayerFrameTable_t OrvekFrameY;

PlayerFrameTable_t* playerFrameX(int character)
{
    switch (character)
    {
    case 1:
        return &TuxelFrameX;
    case 2:
        return &FenwoFrameX;
    case 3:
        return &OmbrineFrameX;
    case 4:
        return &GumbleFrameX;
    case 5:
        return &OrvekFrameX;
    default:
        return nullptr;
    }
}

PlayerFrameTable_t* playerFrameY(int character)
{
    switch (character)
    {
    case 1:
        return &TuxelFrameY;
    case 2:
        return &FenwoFrameY;
    case 3:
        return &OmbrineFrameY;
    case 4:
        return &GumbleFrameY;
    case 5:
        return &OrvekFrameY;
    default:
        return nullptr;
    }
}

namespace
{

// Base offsets that centre a figure of the default sheets on its hitbox, per
// character: horizontal, then vertical. The sheet cell is wider and taller than
// any hitbox, so both are small negative values.
struct Base
{
    int x, y;
};
const Base s_base[5] = {{-4, -2}, {-4, -2}, {-4, -2}, {-4, -2}, {-5, -4}};

// Single poses of state 1 that sit differently from the base: the crouch and
// slide poses to either side sit lower in their cells.
struct Pose
{
    int index, x, y;
};
const Pose s_tuxelPoses[] = {{69, 2, 22}, {70, 2, 18}, {130, -6, 18}, {131, -4, 22}};
const Pose s_fenwoPoses[] = {{69, 2, 22}, {70, 2, 16}, {130, -6, 16}, {131, -4, 22}};

void fillBase(PlayerFrameTable_t& x, PlayerFrameTable_t& y, const Base& base)
{
    for (int state = 1; state <= 7; state++)
    {
        for (int f = -49; f <= 49; f++)
        {
            // State 1 covers its whole range including the centre entry; the
            // others leave the centre (frame 0, never shown) at 0.
            if (f == 0 && state != 1)
                continue;
            int i = state * 100 + f;
            if (i > 750)
                continue;
            x[i] = base.x;
            y[i] = base.y;
        }
    }
}

template <size_t N> void applyPoses(PlayerFrameTable_t& x, PlayerFrameTable_t& y, const Pose (&poses)[N])
{
    for (const Pose& p : poses)
    {
        x[p.index] = p.x;
        y[p.index] = p.y;
    }
}

} // namespace

void SetupPlayerFrames()
{
    for (int c = 1; c <= 5; c++)
    {
        PlayerFrameTable_t& x = *playerFrameX(c);
        PlayerFrameTable_t& y = *playerFrameY(c);
        for (long i = 1; i <= 750; i++)
        {
            x[i] = 0;
            y[i] = 0;
        }
        fillBase(x, y, s_base[c - 1]);
    }

    applyPoses(TuxelFrameX, TuxelFrameY, s_tuxelPoses);
    applyPoses(FenwoFrameX, FenwoFrameY, s_fenwoPoses);
}
