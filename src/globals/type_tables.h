#pragma once
// Per-type constant tables, indexed by type number, filled by SetupVars.

#include "globals/range_arr.h"

struct EffectDefaults_t
{
    int Width = 0;
    int Height = 0;
    int FrameCount = 0;
};

extern RangeArrI<int, 0, 700, 0> BlockSlope;
extern RangeArrI<int, 0, 700, 0> BlockSlope2;
extern RangeArrI<bool, 0, 700, false> BlockKills;
extern RangeArrI<bool, 0, 700, false> BlockKills2;
extern RangeArrI<bool, 0, 700, false> BlockHurts;
extern RangeArrI<bool, 0, 700, false> BlockOnlyHitspot1;
extern RangeArrI<bool, 0, 700, false> BlockNoClipping;
extern RangeArrI<bool, 0, 700, false> BlockVornSwitch;
extern RangeArrI<bool, 0, 700, false> BlockIsSizable;
extern RangeArrI<bool, 0, 700, false> BlockHasNoMask;
extern RangeArrI<int, 0, 700, 32> BlockWidth;
extern RangeArrI<int, 0, 700, 32> BlockHeight;

// Nonzero where a block type has a slope, ceiling slope, size, top-only or
// lava trait: the NPC block step asks it once instead of five tables. Made from
// those tables by refreshBlockContactTraits, which every writer of them calls.
extern RangeArrI<unsigned char, 0, 700, 0> BlockContactTraits;
void refreshBlockContactTraits();

extern RangeArrI<bool, 0, 200, false> Foreground;
extern RangeArrI<bool, 0, 200, false> BackgroundFence;
extern RangeArrI<bool, 0, 200, false> BackgroundHasNoMask;
extern RangeArrI<int, 0, 200, 32> BackgroundWidth;
extern RangeArrI<int, 0, 200, 32> BackgroundHeight;

extern RangeArrI<bool, 0, 100, false> LevelHasNoMask;
extern RangeArrI<bool, 0, 100, false> GFXLevelBig;

extern RangeArr<EffectDefaults_t, 1, 200> EffectDefaults;
extern RangeArrI<int, 1, 200, 32> EffectWidth;
extern RangeArrI<int, 1, 200, 32> EffectHeight;

extern RangeArrI<int, 1, 400, 32> TileWidth;
extern RangeArrI<int, 1, 400, 32> TileHeight;
extern RangeArrI<int, 1, 100, 32> SceneWidth;
extern RangeArrI<int, 1, 100, 32> SceneHeight;

extern RangeArrI<int, 1, 13, 0> Points;
