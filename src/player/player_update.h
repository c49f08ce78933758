#pragma once
// The per-frame player update and the phases it runs for each player. The
// level frame, the main menu's live level and the outro call UpdatePlayer once
// per frame; each player then takes one of five paths (respawn clock, wings,
// dead, effect state, alive), and the live path runs its phases in a fixed order.

#include "gameplay/scene.h"
#include "globals/globals.h"

void UpdatePlayer();
// Removes the temporary NPCs that stood in for the players' flying vehicles.
void CleanupVehicleNPCs();

// ---- Movement ----
void PlayerSlideMovementX(int A);
void PlayerCockpitMovementX(int A);
void PlayerMovementX(int A, float& speedFactor);
void PlayerMovementY(int A);
void PlayerSwimMovementY(int A);
// One sparkle at a random point around the player (flight trail, slow fall).
void PlayerFlightSparkle(int A);

// ---- Blocks ----
void PlayerBlockLogic(int A, int& floorBlock, bool& movingBlock, bool& dontResetGrabTime, float speedFactor,
                      int oldStandingOnNPC);

// ---- NPCs and other players ----
void PlayerNPCLogic(int A, bool& tempHit, bool& tempHit3, int& talkNPC, bool movingBlock, int floorBlock,
                    float oldSpeedY);
void PlayerCollide(int A);

// ---- Dead players, respawn clock, pinching ----
void UpdatePlayerTimeToLive(int A);
void UpdatePlayerDead(int A);
void PlayerPinchedTimerUpdate(int A);
void PlayerPinchedDeathCheck(int A);

// ---- Phases of other player rules ----
void Flitcar();
void SwapCoop();
void PlayerEffectWings(int A);
void PlayerPoundLogic(int A);
void PowerUps(int A);
void Ostrel(int A);
void PlayerVehicleDismountCheck(int A);
void PlayerFairyMovementX(int A);
void PlayerFairyMovementY(int A);
void PlayerFairyTimerUpdate(int A);
void PlayerVineMovement(int A);
void PlayerVineLogic(int A);
// A fairy touches something climbable (grown by 16 on every side).
bool PlayerFairyOnVine(int A);
void PlayerChar5Logic(int A);
// The buttons that start character 5's stab or bomb (called by the power-ups).
void PlayerChar5StabLogic(int A);
void PlayerThrowBomb(int A);
void PlayerShootChar5Beam(int A);
// One fire or ice ball, and the heavy projectile of state 6, from player A.
void PlayerThrowBall(int A);
void PlayerThrowHeavy(int A);
// Whether character 4's state-6 projectile of player A is still in play.
bool PlayerChar4HeavyOut(int A);
void PlayerLevelBoundsLogic(int A);
// Parts of the bounds step: wrapping sections, off-screen exits, the clamps.
void PlayerLevelWrapLogic(int A);
void PlayerOffscreenExitCheck(int A);
void PlayerLevelEdgeCheck(int A, bool CheckX);
void PlayerSharedScreenLogic(int A);
void SkelbEatCode(int A);
void SuperWarp(int A);
void PlayerGrabCode(int A, bool dontResetGrabTime);
// The sprite-sheet frame, flicker, facing and mount sprites of a player;
// OrvekFrame is character 5's own sheet.
void PlayerFrame(Player_t& p);
void PlayerFrame(int A);
void OrvekFrame(Player_t& p);
void OrvekFrame(int A);
void PlayerDismount(int A);
void DropBonus(int A);
// The mount creature's landing pound (mountKind: the rider's Mount as the
// caller saw it; breakBlocks: a ground pound also breaks the blocks below),
// spitting out what its mouth holds, and its rider's height.
void SkelbPound(int A, int mountKind, bool breakBlocks);
void SkelbSpit(int A);
void SkelbHeight(int A);
// A player carried in a mount creature's mouth is let out of it; whether it
// is carried in a mount creature of a player of that screen.
void RemoveFromPet(int A);
bool InOnscreenPet(int A, const ScreenInfo_t& screen);
// A revived player drops in on player B.
void RespawnPlayerTo(int A, int B);
// The warp effect states and the wait after a warp.
void PlayerEffectWarpPipe(int A);
void PlayerEffectWarpDoor(int A);
void PlayerEffectWarpWait(int A);
bool PlayerWaitingInWarp(const Player_t& p);
// The player is being scrolled through a pipe warp (the camera follows it there).
bool PlayerScrollingInWarp(const Player_t& p);

// ---- Tracing for tests ----
// When set, every phase above reports its name and player (0 for the phases
// without one) on entry, so a test can check the order the update really runs.
using PlayerPhaseTrace_t = void (*)(const char* phase, int A);
extern PlayerPhaseTrace_t g_playerPhaseTrace;

inline void tracePlayerPhase(const char* phase, int A)
{
    if (g_playerPhaseTrace)
        g_playerPhaseTrace(phase, A);
}
