/*
 * Holds the storage of the per-type tables and computes the values derived from them. One function
 * folds five block tables into a single flag per block type, and the two FullLocation methods join
 * a record's position with the size listed for its type. Both depend on tables that are already
 * filled.
 */
#include "globals/type_tables.h"
#include "globals/world_records.h"

RangeArrI<int, 0, 700, 0> BlockSlope;
RangeArrI<int, 0, 700, 0> BlockSlope2;
RangeArrI<bool, 0, 700, false> BlockKills;
RangeArrI<bool, 0, 700, false> BlockKills2;
RangeArrI<bool, 0, 700, false> BlockHurts;
RangeArrI<bool, 0, 700, false> BlockOnlyHitspot1;
RangeArrI<bool, 0, 700, false> BlockNoClipping;
RangeArrI<bool, 0, 700, false> BlockVornSwitch;
RangeArrI<bool, 0, 700, false> BlockIsSizable;
RangeArrI<bool, 0, 700, false> BlockHasNoMask;
RangeArrI<int, 0, 700, 32> BlockWidth;
RangeArrI<int, 0, 700, 32> BlockHeight;
RangeArrI<unsigned char, 0, 700, 0> BlockContactTraits;

// The flags are a snapshot: a later write to one of the five source tables shows up here only
// after another run. BlockKills2 and BlockHurts do not count towards the flag.
void refreshBlockContactTraits()
{
    for (int t = BlockContactTraits.lo; t <= BlockContactTraits.hi; ++t)
        BlockContactTraits[t] = BlockSlope[t] != 0 || BlockSlope2[t] != 0 || BlockKills[t] ||
                                BlockIsSizable[t] || BlockOnlyHitspot1[t];
}

RangeArrI<bool, 0, 200, false> Foreground;
RangeArrI<bool, 0, 200, false> BackgroundFence;
RangeArrI<bool, 0, 200, false> BackgroundHasNoMask;
RangeArrI<int, 0, 200, 32> BackgroundWidth;
RangeArrI<int, 0, 200, 32> BackgroundHeight;

RangeArrI<bool, 0, 100, false> LevelHasNoMask;
RangeArrI<bool, 0, 100, false> GFXLevelBig;

RangeArr<EffectDefaults_t, 1, 200> EffectDefaults;
RangeArrI<int, 1, 200, 32> EffectWidth;
RangeArrI<int, 1, 200, 32> EffectHeight;

RangeArrI<int, 1, 400, 32> TileWidth;
RangeArrI<int, 1, 400, 32> TileHeight;
RangeArrI<int, 1, 100, 32> SceneWidth;
RangeArrI<int, 1, 100, 32> SceneHeight;

RangeArrI<int, 1, 13, 0> Points;

// The record stores no size, so the box follows the tables as they are now. Type must be within
// 1..400; the default 0 is not.
TinyLocation_t Tile_t::FullLocation() const
{
    TinyLocation_t l;
    l.X = X;
    l.Y = Y;
    l.Width = static_cast<int16_t>(TileWidth[Type]);
    l.Height = static_cast<int16_t>(TileHeight[Type]);
    return l;
}

// As for tiles, but the valid types are 1..100.
TinyLocation_t Scene_t::FullLocation() const
{
    TinyLocation_t l;
    l.X = X;
    l.Y = Y;
    l.Width = static_cast<int16_t>(SceneWidth[Type]);
    l.Height = static_cast<int16_t>(SceneHeight[Type]);
    return l;
}
