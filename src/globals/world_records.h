#pragma once
// Records of the world map.

#include "globals/location.h"

#include <cstdint>
#include <string>

struct Tile_t
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Type = 0;

    // The tile's box from its position and its type's size.
    TinyLocation_t FullLocation() const;
};

struct Scene_t
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Type = 0;
    bool Active = false;

    TinyLocation_t FullLocation() const;
};

struct WorldPath_t
{
    TinyLocation_t Location;
    bool Active = false;
    int32_t Type = 0;
};

struct WorldMusic_t
{
    TinyLocation_t Location;
    int32_t Type = 0;
    uint16_t MusicFile = 0xFFFF;
};

struct WorldArea_t
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Height = 0;
    int32_t Width = 0;
};

// A level entrance on the world map.
struct WorldLevel_t
{
    TinyLocation_t Location = {0, 0, 32, 32};
    std::string FileName;
    std::string LevelName;
    // Exit code per direction: top, left, bottom, right.
    int32_t ExitPaths[4] = {0, 0, 0, 0};
    int32_t Type = 0;
    int32_t StartWarp = 0;
    bool Active = false;
    bool PathBackground = false;
    bool BigPathBackground = false;
    bool IsGameStart = false;
    bool ActiveAtStart = false;
    // World-map position to jump to instead of entering a level (negative: none).
    double JumpToX = 0.0;
    double JumpToY = 0.0;
    // How star counts are shown on this icon (255: the world's default).
    uint8_t StarDisplay = 255;
    uint8_t StarsCollected = 0;
    uint16_t saveInfoIndex = 0xFFFF;

    // The drawn box: a big level picture (1..100) is centred on the tile and
    // shares its bottom edge. Defined with the level pictures' sizes (SceneGfx).
    Location_t LocationGFX() const;
    // The drawn box, with the big path background at least 64 wide
    // (symmetrically) and 40 high.
    Location_t LocationOnscreen() const;
};
