#pragma once
// Per-character, per-state offsets from the player's hitbox to its sprite-sheet
// cell. Index: State * 100 + Frame * Direction (State 1..7, Direction -1 or 1).

#include "globals/range_arr.h"

using PlayerFrameTable_t = RangeArrI<int, 0, 750, 0>;

extern PlayerFrameTable_t TuxelFrameX;
extern PlayerFrameTable_t TuxelFrameY;
extern PlayerFrameTable_t FenwoFrameX;
extern PlayerFrameTable_t FenwoFrameY;
extern PlayerFrameTable_t OmbrineFrameX;
extern PlayerFrameTable_t OmbrineFrameY;
extern PlayerFrameTable_t GumbleFrameX;
extern PlayerFrameTable_t GumbleFrameY;
extern PlayerFrameTable_t OrvekFrameX;
extern PlayerFrameTable_t OrvekFrameY;

// The tables of a character 1..5 (null for any other number).
PlayerFrameTable_t* playerFrameX(int character);
PlayerFrameTable_t* playerFrameY(int character);

inline int playerFrameIndex(int state, int frame, int direction)
{
    return state * 100 + frame * direction;
}

// Clears every entry 1..750 and stores the default calibration; the asset pack's
// calibration files may replace single entries afterwards.
void SetupPlayerFrames();
