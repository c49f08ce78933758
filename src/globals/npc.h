#pragma once
// The plain record of one NPC. The fields keep the order of the old engine's
// record for the script layer's memory emulation; added fields sit in the gaps.

#include "globals/location.h"
#include "globals/npc_traits.h"
#include "globals/player.h"

#include <cstdint>

// First flag byte of an NPC.
struct NPCFlags_t
{
    // Contact requests of the block, NPC and walking collisions, cleared by the NPC update.
    bool TurnAround : 1;
    bool Blocked : 1;
    // Set by the NPC update, tested by deactivation with the section's autoscroll.
    bool NoTurnBackSeen : 1;
    // A screen or a shown layer activated the NPC; a generator may spawn.
    bool GeneratorReady : 1;
    // A temporary NPC of a player's vehicle, removed at the end of the player update.
    bool PlayerTemp : 1;
    // The level file's legacy-boss flag.
    bool IsBoss : 1;
    // Set by the NPC update while a player overlaps it (talk indicator).
    bool PlayerNearTalk : 1;
    // Set by hits, cleared by deactivation.
    bool DeathByBlockKills2 : 1;

    NPCFlags_t()
        : TurnAround(false), Blocked(false), NoTurnBackSeen(false), GeneratorReady(false), PlayerTemp(false),
          IsBoss(false), PlayerNearTalk(false), DeathByBlockKills2(false)
    {
    }
};

// Second flag byte of an NPC.
struct NPCFlags2_t
{
    // Set by hits and grabs, tested and cleared by the block collision.
    bool BounceOnLand : 1;
    // The DontMove value from the file, restored on deactivation.
    bool LoadedDontMove : 1;
    // Marks of the autoscroll canonical set; MustBeCanonical is also set for an NPC in no section.
    bool MustBeCanonical : 1;
    bool HidesOwnLayer : 1;
    // The NPC resets to height 32 instead of its type's height.
    bool FixedResetHeight : 1;
    // Set while the NPC is carried above a player's head (added bit).
    bool HeldOverHead : 1;

    NPCFlags2_t()
        : BounceOnLand(false), LoadedDontMove(false), MustBeCanonical(false), HidesOwnLayer(false),
          FixedResetHeight(false), HeldOverHead(false)
    {
    }
};

struct NPC_t
{
    int32_t Type = 0;
    int32_t Killed = 0;
    int32_t Frame = 0;
    int32_t TempBlock = 0;
    bool Active = false;
    bool Hidden = false;
    bool Friendly = false;
    bool DontMove = false;
    bool Shadow = false;
    bool TempBlockInTree = false;
    bool RespawnAllowed[2] = {false, false};
    Location_t Location;
    double SpecialX = 0.0;
    double SpecialY = 0.0;
    int32_t Special = 0;
    int32_t Special2 = 0;
    int32_t Special3 = 0;
    int32_t Special4 = 0;
    int32_t Special5 = 0;
    int32_t Effect2 = 0;
    int32_t Effect = 0;
    uint8_t EffectArg2 = 0;
    uint8_t Section = 0;
    uint8_t Wet = 0;
    uint8_t Quicksand = 0;
    uint8_t SwipeCooldown = 0;
    // Frames during which types 137 and 166 cannot be kicked again (added field).
    uint8_t KickDelay = 0;
    uint8_t JustActivated = 0;
    int32_t TimeLeft = 0;
    int32_t Direction = 0;
    PinchedInfo_t Pinched;
    uint8_t ActivateEvent = 255;
    uint8_t DeathEvent = 255;
    uint8_t TalkEvent = 255;
    uint8_t LayerEmptyEvent = 255;
    uint8_t Layer = 255;
    uint8_t AttLayer = 255;
    uint16_t Text = 0xFFFF;
    bool Projectile = false;
    uint8_t Variant = 0;
    // Small per-type parameter (vehicle owner, exit special value, thrower's character) (added field).
    uint8_t TypeParam = 0;
    int32_t SlopeBlock = 0;
    int32_t ScoreCombo = 0;
    int32_t RiderOffsetY = 0;
    uint8_t RiderPlayer = 0;
    bool Generator = false;
    uint8_t GeneratorDirection = 0;
    uint8_t GeneratorEffect = 0;
    int32_t GeneratorPeriod = 0;
    int32_t GeneratorTimer = 0;
    float UnscaledSpeedX = 0.0f;
    float ConveyorSpeed = 0.0f;
    float ConveyorSpeed2 = 0.0f;
    int32_t FrameCount = 0;
    int32_t Damage = 0;
    uint8_t SparedPlayer = 0;
    uint8_t OwnerPlayer = 0;
    uint8_t CarrierPlayer = 0;
    uint8_t NoHitTimer = 0;
    int32_t SpareTimer = 0;
    int32_t RespawnTimer = 0;
    int32_t SwitchBlock = 0;
    uint8_t StateCode = 0;
    NPCFlags_t Flags;
    NPCFlags2_t Flags2;
    // Direction the driving player faces on a steerable NPC (added field).
    int8_t DriveDirection = 0;
    int8_t LoadedDirection = 0;
    int32_t LoadedType = 0;
    int32_t LoadedSpecial = 0;
    int32_t LoadedSpecial2 = 0;
    double LoadedX = 0.0;
    double LoadedY = 0.0;
    // Countdown shown over an item dropped from the item box (added fields).
    bool DropCountdownShown = false;
    int32_t DropCountdown = 0;

    // The traits of this NPC's type (a type above 300 ends the program).
    const NPCTraits_t* operator->() const;

    // Back to the spawn box: position as loaded, the type's size (height 32 with
    // FixedResetHeight), no speed.
    void ResetLocation();
};
