#pragma once
// Per-type constants of an NPC type; defaults come from SetupVars, the NPC
// configuration texts override single fields (the key is in the comment).

#include <cstdint>

struct NPCTraits_t
{
    // Bits of TypeFlags.
    enum : uint8_t
    {
        FLAG_SWIMMER = 0x01,
        FLAG_COIN = 0x02,
        FLAG_BONUS = 0x04,
        FLAG_VINE = 0x08,
        FLAG_SHELL = 0x10,
        FLAG_DEFAULT_CAM = 0x20,
    };

    int16_t GfxOffsetX = 0;        // "gfxoffsetx"
    int16_t GfxOffsetY = 0;        // "gfxoffsety"
    int16_t Width = 32;            // "width"
    int16_t Height = 32;           // "height"
    int16_t GfxWidth = 0;          // "gfxwidth"; 0: the hitbox width
    int16_t GfxHeight = 0;         // "gfxheight"; 0: the hitbox height
    float Speed = 1.0f;            // "speed"
    bool NpcBlock = false;         // "npcblock"
    bool NpcBlockTop = false;      // "npcblocktop"
    bool JumpHurt = false;         // "jumphurt"
    bool NoBlockCollision = false; // "noblockcollision"
    uint8_t Score = 2;             // "score"
    bool PlayerBlockTop = false;   // "playerblocktop"
    bool GrabTop = false;          // "grabtop"
    bool CliffTurn = false;        // "cliffturn"
    bool NoHurt = false;           // "nohurt"
    bool PlayerBlock = false;      // "playerblock"
    // No configuration key: may ride in a player's flying vehicle.
    bool VehicleTrait = false;
    bool GrabSide = false;    // "grabside"
    bool NoSkelb = false;     // "noskelb"
    bool DrawInFront = false; // "foreground"
    bool NoFireball = false;  // "nofireball"
    bool NoIceball = false;   // "noiceball"
    bool NoGravity = false;   // "nogravity"
    int16_t Frames = 0;       // "frames"; 0: from the picture height
    int16_t FrameSpeed = 8;   // "framespeed"
    int16_t FrameStyle = 0;   // "framestyle"
    uint8_t TypeFlags = 0;
    // What an inactive NPC of the type shows: 1 and 2 keep drawing, 3 ignore, 4 smoke.
    uint8_t InactiveRender : 3;

    NPCTraits_t() : InactiveRender(0) {}

    bool IsSwimmer() const { return TypeFlags & FLAG_SWIMMER; }
    bool IsCoin() const { return TypeFlags & FLAG_COIN; }
    bool IsBonus() const { return TypeFlags & FLAG_BONUS; }
    bool IsVine() const { return TypeFlags & FLAG_VINE; }
    bool IsShell() const { return TypeFlags & FLAG_SHELL; }
    bool UseDefaultCam() const { return TypeFlags & FLAG_DEFAULT_CAM; }

    void setTypeFlag(uint8_t flag, bool on)
    {
        if (on)
            TypeFlags |= flag;
        else
            TypeFlags &= static_cast<uint8_t>(~flag);
    }
};
