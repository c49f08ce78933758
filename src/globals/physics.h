#pragma once
// Movement constants of players and NPCs. Filled once per asset load; the
// script layer may change any field, the NPC update rewrites NPCGravityNow.

#include "globals/range_arr.h"

#include <cstdint>

// A table by [character 1..5][power-up state 1..7].
using PlayerStateTable_t = RangeArr<RangeArrI<int, 1, 7, 0>, 1, 5>;

struct Physics_t
{
    int32_t JumpFrames = 0;
    int32_t BlockBounceFrames = 0;
    int32_t PlayerBounceFrames = 0;
    int32_t StompBounceFrames = 0;
    int32_t SpringFrames = 0;
    float JumpSpeed = 0.0f;
    float RunSpeedLimit = 0.0f;
    float WalkSpeedLimit = 0.0f;
    int32_t MaxFallSpeed = 0;
    float Gravity = 0.0f;
    PlayerStateTable_t HitboxHeight;
    PlayerStateTable_t DuckHeight;
    PlayerStateTable_t HitboxWidth;
    PlayerStateTable_t GrabOffsetX;
    PlayerStateTable_t GrabOffsetY;
    int32_t NPCActiveFrames = 0;
    int32_t NPCSpareFrames = 0;
    float ShellSpeed = 0.0f;
    // Read only through the script layer's memory emulation.
    float LegacySpeed = 0.0f;
    float NPCSpeed1 = 0.0f;
    float NPCSpeed2 = 0.0f;
    float NPCSpeed3 = 0.0f;
    float NPCGravityNow = 0.0f;
    float NPCGravityBase = 0.0f;
    int32_t VornSwitchDuration = 0;
};

extern Physics_t Physics;

// Stores every constant; fields without a value stay 0.
void SetupPhysics();
