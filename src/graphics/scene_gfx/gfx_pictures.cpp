/*
 * Holds the storage for the picture tables, their sizes and their custom flags, and works out the
 * boxes of world-map levels from them. The tables start empty and are filled by the graphics
 * loader, so the level boxes depend on that having run. LocationOnscreen builds on LocationGFX,
 * which in turn reads the level sizes.
 */
#include "graphics/scene_gfx/gfx_pictures.h"

#include "globals/type_tables.h"
#include "globals/world_records.h"

CharacterPictures_t GFXTuxelBMP, GFXFenwoBMP, GFXOmbrineBMP, GFXGumbleBMP, GFXOrvekBMP;
CharacterSizes_t GFXTuxelWidth, GFXFenwoWidth, GFXOmbrineWidth, GFXGumbleWidth, GFXOrvekWidth;
CharacterSizes_t GFXTuxelHeight, GFXFenwoHeight, GFXOmbrineHeight, GFXGumbleHeight, GFXOrvekHeight;
CharacterFlags_t GFXTuxelCustom, GFXFenwoCustom, GFXOmbrineCustom, GFXGumbleCustom, GFXOrvekCustom;

// Each name serves as both folder and file stem, as in "tuxel/tuxel-1.png". This table and the
// four pointer tables below share one order, so a character has to be added at the same place in
// all of them.
const char* const GFXPlayerNames[5] = {"tuxel", "fenwo", "ombrine", "gumble", "orvek"};
CharacterPictures_t* const GFXCharacterBMP[5] = {&GFXTuxelBMP, &GFXFenwoBMP, &GFXOmbrineBMP, &GFXGumbleBMP,
                                                 &GFXOrvekBMP};
CharacterSizes_t* const GFXCharacterWidth[5] = {&GFXTuxelWidth, &GFXFenwoWidth, &GFXOmbrineWidth,
                                                &GFXGumbleWidth, &GFXOrvekWidth};
CharacterSizes_t* const GFXCharacterHeight[5] = {&GFXTuxelHeight, &GFXFenwoHeight, &GFXOmbrineHeight,
                                                 &GFXGumbleHeight, &GFXOrvekHeight};
CharacterFlags_t* const GFXCharacterCustom[5] = {&GFXTuxelCustom, &GFXFenwoCustom, &GFXOmbrineCustom,
                                                 &GFXGumbleCustom, &GFXOrvekCustom};

RangeArr<StdPicture, 1, 700> GFXBlockBMP;
RangeArrI<bool, 1, 700, false> GFXBlockCustom;

RangeArr<StdPicture, 1, 100> GFXBackground2BMP;
RangeArrI<int, 1, 100, 0> GFXBackground2Width, GFXBackground2Height;
RangeArrI<bool, 1, 100, false> GFXBackground2Custom;

// Pictures start at index 0 but the custom flags at 1, so index 0 has no flag.
RangeArr<StdPicture, 0, 300> GFXNPCBMP;
RangeArrI<bool, 1, 300, false> GFXNPCCustom;

RangeArr<StdPicture, 1, 200> GFXEffectBMP;
RangeArrI<bool, 1, 200, false> GFXEffectCustom;

RangeArr<StdPicture, 1, 10> GFXSkelbBBMP, GFXSkelbTBMP;
RangeArrI<bool, 1, 10, false> GFXSkelbBCustom, GFXSkelbTCustom;

RangeArr<StdPicture, 1, 200> GFXBackgroundBMP;
RangeArrI<int, 1, 200, 0> GFXBackgroundWidth, GFXBackgroundHeight;
RangeArrI<bool, 1, 200, false> GFXBackgroundCustom;

RangeArr<StdPicture, 1, 400> GFXTileBMP;
RangeArrI<int, 1, 400, 0> GFXTileWidth, GFXTileHeight;
RangeArrI<bool, 1, 400, false> GFXTileCustom;

RangeArr<StdPicture, 0, 100> GFXLevelBMP;
RangeArrI<int, 0, 100, 0> GFXLevelWidth, GFXLevelHeight;
RangeArrI<bool, 0, 100, false> GFXLevelCustom;

RangeArr<StdPicture, 1, 100> GFXSceneBMP;
RangeArrI<int, 1, 100, 0> GFXSceneWidth, GFXSceneHeight;
RangeArrI<bool, 1, 100, false> GFXSceneCustom;

RangeArr<StdPicture, 1, 5> GFXPlayerBMP;
RangeArrI<int, 1, 5, 0> GFXPlayerWidth, GFXPlayerHeight;
RangeArrI<bool, 1, 5, false> GFXPlayerCustom;

RangeArr<StdPicture, 1, 100> GFXPathBMP;
RangeArrI<int, 1, 100, 0> GFXPathWidth, GFXPathHeight;
RangeArrI<bool, 1, 100, false> GFXPathCustom;

// ---- World-map level boxes ----

Location_t WorldLevel_t::LocationGFX() const
{
    // A big level's box takes the picture's size, centered on the cell with the bottom edges
    // level. A 32x32 cell at (320, 160) with a 64x48 picture gives X 320 + 16 - 32 = 304 and Y 160
    // + 32 - 48 = 144. The range test comes first because it guards the table lookup.
    Location_t r = Location;
    r.SpeedX = r.SpeedY = 0;
    if (Type >= 1 && Type <= 100 && GFXLevelBig[Type])
    {
        r.Width = GFXLevelWidth[Type];
        r.Height = GFXLevelHeight[Type];
        r.X = Location.X + Location.Width / 2.0 - r.Width / 2.0;
        r.Y = Location.Y + Location.Height - r.Height;
    }
    return r;
}

Location_t WorldLevel_t::LocationOnscreen() const
{
    // Growing only, never shrinking: a 32x32 box at X 320 becomes 64x40 at X 304, with Y
    // unchanged.
    Location_t r = LocationGFX();
    if (BigPathBackground)
    {
        // the big path picture reaches 16 pixels beyond each side and 40 down
        if (r.Height < 40)
            r.Height = 40;
        if (r.Width < 64)
        {
            // X moves by half the missing width and must do so before Width is overwritten.
            r.X -= (64 - r.Width) / 2;
            r.Width = 64;
        }
    }
    return r;
}
