#pragma once
#include "globals/location.h"

#include <cstdint>

// A level block. Temporary blocks for NPCs that act as ground are appended after
// the level's blocks by the NPC update.
struct Block_t
{
    Location_t Location;
    // Block type 90 only: its first special value was non-zero (a hit breaks it).
    bool ExtraFlag = false;
    bool Slippery = false;
    // 0 off; else counted up each frame, the block is restored above 3899.
    int32_t RespawnTimer = 0;
    // Extra coin hits a character-4 player may still get while the block bumps.
    int32_t RapidHit = 0;
    int32_t LoadedType = 0;
    int32_t LoadedSpecial = 0;
    uint8_t HitEvent = 255;
    uint8_t DeathEvent = 255;
    uint8_t LayerEmptyEvent = 255;
    uint8_t Layer = 255;
    // Kept by the block switch: the NPC type the block turns back into.
    int32_t SwitchState = 0;
    int32_t Type = 0;
    // NPC type + 1000, a number of coins (1..99), or 0.
    int32_t Special = 0;
    uint8_t ShakeCounter = 0;
    int8_t ShakeOffset = 0;
    // A hard hit is pending: destroy the block when its bump ends.
    bool BreakAfterShake = false;
    bool Invis = false;
    bool Hidden = false;
    uint8_t TempPlayer = 0;
    int32_t TempNPCType = 0;
    int32_t TempOffsetY = 0;
    int32_t TempNPC = 0;
    // Narrowed from 32 to 31.9 and moved 0.05 right when an NPC came out of it.
    bool Shrunk = false;
};
