#pragma once
// The plain record of one player. The fields keep the order of the old engine's
// record so that the script layer's memory emulation can map each legacy offset
// to one field; fields this engine added sit in the gaps.

#include "globals/controls_t.h"
#include "globals/location.h"

#include <cstdint>

// Crush detection, shared by players and NPCs. Sides 1 and 3 face each other, as
// do sides 2 and 4 (1 below, 2 left, 3 above, 4 right); a contact sets its
// counter to 2.
struct PinchedInfo_t
{
    uint8_t Side1 : 2;
    uint8_t Side2 : 2;
    uint8_t Side3 : 2;
    uint8_t Side4 : 2;
    uint8_t Moving : 2;
    // The moving contact presses along the axis of sides 2 and 4 (horizontally).
    uint8_t Moving24 : 1;
    // The moving contact presses along the axis of sides 1 and 3 (vertically).
    uint8_t Moving13 : 1;
    uint8_t GraceTimer : 4;

    PinchedInfo_t()
        : Side1(0), Side2(0), Side3(0), Side4(0), Moving(0), Moving24(0), Moving13(0), GraceTimer(0)
    {
    }
};

// Ground-pound and button-release bits of one flag byte.
struct PlayerPoundFlags_t
{
    bool GroundPound : 1;
    bool GroundPound2 : 1;
    bool CanPound : 1;
    bool AltRunReleased : 1;
    bool DuckReleased : 1;

    PlayerPoundFlags_t()
        : GroundPound(false), GroundPound2(false), CanPound(false), AltRunReleased(false), DuckReleased(false)
    {
    }
};

struct Player_t
{
    bool AirJumpReady = false;
    bool FloatJumpStart = false;
    // Steers the type-290 NPC it stands on (added field).
    bool Driving = false;
    // Counted down by the water check (3 on quicksand contact); when it runs out,
    // Swimming ends.
    int32_t SwimExitTimer = 0;
    int32_t Bombs = 0;
    // Sits after Bombs, where the script layer's player offsets expect it.
    bool Slippery = false;
    // Set by the block collision, cleared by the player update; read by the frame choice.
    bool BlockFlag = false;
    bool Fairy = false;
    int32_t FairyCooldown = 0;
    int32_t FairyTime = 0;
    bool HasKey = false;
    int32_t Char5Counter = 0;
    int32_t Hearts = 0;
    bool CanFloat = false;
    bool FloatButtonState = false;
    int32_t FloatTime = 0;
    float FloatSpeed = 0.0f;
    int32_t FloatWobbleDir = 0;
    int32_t GrabTime = 0;
    float GrabSpeed = 0.0f;
    int32_t ClimbNPC = 0;
    int32_t ClimbBGO = 0;
    int32_t Wet = 0;
    bool Swimming = false;
    int32_t SwimStrokeTimer = 0;
    int32_t NoGravity = 0;
    bool Sliding = false;
    bool SlideAttack = false;
    int32_t ClimbTimer = 0;
    bool RidingShell = false;
    int32_t PowerUpNPCType = 0;
    int32_t SlopeBlock = 0;
    bool Statue = false;
    int32_t StatueCooldown = 0;
    int32_t StatueTime = 0;
    bool SpinJump = false;
    int32_t SpinFrame = 0;
    int32_t SpinThrowDir = 0;
    int32_t ScoreCombo = 0;
    int32_t AnimHoldTimer = 0;
    int32_t WarpShown = 0;
    int32_t ForcedHoldTimer = 0;
    PlayerPoundFlags_t PoundFlags;
    bool MountCanPound = false;
    bool MountHasWings = false;
    bool MountBreathesFire = false;
    int32_t WingsFrame = 0;
    int32_t WingsFrameTimer = 0;
    int32_t MountTopX = 0;
    int32_t MountTopY = 0;
    int32_t MountTopFrame = 0;
    int32_t MountTopFrameTimer = 0;
    int32_t MountBottomX = 0;
    int32_t MountBottomY = 0;
    int32_t MountBottomFrame = 0;
    int32_t MountBottomFrameTimer = 0;
    Location_t TongueBox;
    float TongueTipX = 0.0f;
    int32_t TongueLength = 0;
    bool TongueRetracting = false;
    int32_t MouthNPC = 0;
    int32_t MouthPlayer = 0;
    int32_t DismountTimer = 0;
    // Kept only for the script layer's memory emulation.
    int32_t LegacyCounter = 0;
    Location_t Location;
    int32_t Character = 0;
    Controls_t Controls;
    int32_t Direction = 0;
    int32_t Mount = 0;
    int32_t MountType = 0;
    int32_t MountState = 0;
    int32_t MountOffsetY = 0;
    int32_t MountFrame = 0;
    int32_t State = 0;
    int32_t Frame = 0;
    int32_t FrameCount = 0;
    int32_t JumpForce = 0;
    bool JumpReleased = false;
    bool AltJumpReleased = false;
    int32_t Effect = 0;
    double Effect2 = 0.0;
    bool Ducking = false;
    bool DropReleased = false;
    bool CharSwitchFlag = false;
    bool UnDuckFlag = false;
    bool Bumped = false;
    float PushSpeedX = 0.0f;
    bool Dead = false;
    int32_t TimeToLive = 0;
    int32_t ImmuneTimer = 0;
    bool ImmuneBlink = false;
    bool ContactFlag = false;
    PinchedInfo_t Pinched;
    int32_t HoldingNPC = 0;
    bool CanGrabNPCs = false;
    int32_t HeldBonus = 0;
    int32_t Section = 0;
    int32_t WarpCooldown = 0;
    int32_t Warp = 0;
    int32_t WarpArg = 0;
    int32_t MoveFlag = 0;
    int32_t ThrowCooldown = 0;
    int32_t BeamCooldown = 0;
    int32_t SwipeTimer = 0;
    float RunCharge = 0.0f;
    bool MayFly = false;
    bool Flying = false;
    int32_t FlightTimer = 0;
    bool RunReleased = false;
    bool JumpFlag = false;
    int32_t StandingOnNPC = 0;
    int32_t StandingOnVehicleOf = 0;
    bool StartReleased = false;
    float VehicleSpeedY = 0.0f;
    // Horizontal push from moving blocks, reset every frame (added field).
    float BlockPush = 0.0f;
};
