/*
 * Shares the picture tables between the loader that fills them and the code that draws from them
 * or replaces entries. Both bounds of a table are inclusive, and index, size and flag tables of
 * one kind use the same object type number. The width and height tables are copies taken when a
 * picture is loaded, so whoever replaces a picture has to update them as well.
 */
#pragma once
// The default picture arrays of every object kind a level or world map draws,
// with their probed sizes and the flags that mark a custom replacement.

#include "core/picture.h"
#include "globals/range_arr.h"

using CharacterPictures_t = RangeArr<StdPicture, 1, 10>;
using CharacterSizes_t = RangeArrI<int, 1, 10, 0>;
using CharacterFlags_t = RangeArrI<bool, 1, 10, false>;

// One table per character, indexed by state 1 to 10; a state without a file keeps its empty
// picture.
extern CharacterPictures_t GFXTuxelBMP, GFXFenwoBMP, GFXOmbrineBMP, GFXGumbleBMP, GFXOrvekBMP;
extern CharacterSizes_t GFXTuxelWidth, GFXFenwoWidth, GFXOmbrineWidth, GFXGumbleWidth, GFXOrvekWidth;
extern CharacterSizes_t GFXTuxelHeight, GFXFenwoHeight, GFXOmbrineHeight, GFXGumbleHeight, GFXOrvekHeight;
extern CharacterFlags_t GFXTuxelCustom, GFXFenwoCustom, GFXOmbrineCustom, GFXGumbleCustom, GFXOrvekCustom;

// By character number minus one.
extern const char* const GFXPlayerNames[5];
// These reach the tables above by number, so that a loop can treat the characters alike:
// (*GFXCharacterBMP[0])[1] is GFXTuxelBMP[1].
extern CharacterPictures_t* const GFXCharacterBMP[5];
extern CharacterSizes_t* const GFXCharacterWidth[5];
extern CharacterSizes_t* const GFXCharacterHeight[5];
extern CharacterFlags_t* const GFXCharacterCustom[5];

// Blocks, like NPCs, effects and mounts, have no size tables; their size is read from the picture
// itself.
extern RangeArr<StdPicture, 1, 700> GFXBlockBMP;
extern RangeArrI<bool, 1, 700, false> GFXBlockCustom;

extern RangeArr<StdPicture, 1, 100> GFXBackground2BMP;
extern RangeArrI<int, 1, 100, 0> GFXBackground2Width, GFXBackground2Height;
extern RangeArrI<bool, 1, 100, false> GFXBackground2Custom;

extern RangeArr<StdPicture, 0, 300> GFXNPCBMP;
extern RangeArrI<bool, 1, 300, false> GFXNPCCustom;

extern RangeArr<StdPicture, 1, 200> GFXEffectBMP;
extern RangeArrI<bool, 1, 200, false> GFXEffectCustom;

extern RangeArr<StdPicture, 1, 10> GFXSkelbBBMP, GFXSkelbTBMP;
extern RangeArrI<bool, 1, 10, false> GFXSkelbBCustom, GFXSkelbTCustom;

extern RangeArr<StdPicture, 1, 200> GFXBackgroundBMP;
extern RangeArrI<int, 1, 200, 0> GFXBackgroundWidth, GFXBackgroundHeight;
extern RangeArrI<bool, 1, 200, false> GFXBackgroundCustom;

extern RangeArr<StdPicture, 1, 400> GFXTileBMP;
extern RangeArrI<int, 1, 400, 0> GFXTileWidth, GFXTileHeight;
extern RangeArrI<bool, 1, 400, false> GFXTileCustom;

// Level pictures count from 0, unlike the other world-map kinds.
extern RangeArr<StdPicture, 0, 100> GFXLevelBMP;
extern RangeArrI<int, 0, 100, 0> GFXLevelWidth, GFXLevelHeight;
extern RangeArrI<bool, 0, 100, false> GFXLevelCustom;

extern RangeArr<StdPicture, 1, 100> GFXSceneBMP;
extern RangeArrI<int, 1, 100, 0> GFXSceneWidth, GFXSceneHeight;
extern RangeArrI<bool, 1, 100, false> GFXSceneCustom;

extern RangeArr<StdPicture, 1, 5> GFXPlayerBMP;
extern RangeArrI<int, 1, 5, 0> GFXPlayerWidth, GFXPlayerHeight;
extern RangeArrI<bool, 1, 5, false> GFXPlayerCustom;

extern RangeArr<StdPicture, 1, 100> GFXPathBMP;
extern RangeArrI<int, 1, 100, 0> GFXPathWidth, GFXPathHeight;
extern RangeArrI<bool, 1, 100, false> GFXPathCustom;
