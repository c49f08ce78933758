/*
 * A plain record for one level warp: its two boxes, how it is used and where it leads. Several
 * defaults are not zero (255, 0xFFFF, 10), so reset a warp by assigning a fresh Warp_t, not by
 * clearing its bytes.
 */
#pragma once
#include "globals/location.h"

#include <cstdint>

// A level warp: pipe, door, portal or instant teleporter.
struct Warp_t
{
    SpeedlessLocation_t Entrance;
    SpeedlessLocation_t Exit;
    bool Locked = false;
    bool CarryItems = false;
    bool NoMount = false;
    uint8_t Layer = 255;
    bool Hidden = false;
    bool EntrancePlaced = false;
    bool ExitPlaced = false;
    int32_t Stars = 0;
    // 0 instant, 1 pipe, 2 door, 3 portal.
    int32_t Effect = 0;
    uint16_t TargetLevel = 0xFFFF;
    int32_t TargetWarp = 0;
    bool IsLevelEntrance = false;
    uint8_t Direction = 0;
    uint8_t ExitDirection = 0;
    bool ToWorldMap = false;
    int32_t WorldMapX = 0;
    int32_t WorldMapY = 0;
    uint8_t StarsCollected = 0;
    uint16_t saveInfoIndex = 0xFFFF;
    bool twoWay = false;
    bool HideStars = false;
    bool NoEntryAnimation = false;
    bool cannonExit = false;
    // Nonzero even while cannonExit is off, so setting that flag alone already gives a speed.
    float cannonExitSpeed = 10.0f;
    uint8_t MustStand = 0;
    uint8_t EnterEvent = 255;
    uint8_t ExitEvent = 255;
    uint16_t StarsMessage = 0xFFFF;
    int32_t TransitionEffect = 0;
};
