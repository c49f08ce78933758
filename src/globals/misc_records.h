#pragma once
#include "globals/location.h"

#include <cstdint>
#include <string>

// The state a playable character keeps between levels.
struct SavedChar_t
{
    int16_t HeldBonus = 0;
    uint8_t State = 0;
    uint8_t Mount = 0;
    uint8_t MountType = 0;
    uint8_t Hearts = 0;
    uint8_t Character = 0;
};

// A player start point of a level.
struct PlayerStart_t
{
    double X = 0.0;
    double Y = 0.0;
    double Height = 0.0;
    double Width = 0.0;
    int32_t Direction = 1;
};

// A line of the credits.
struct CreditLine_t
{
    SpeedlessLocation_t Location;
    std::string Text;
};
