#pragma once
// The rules of a single player that other parts of the game call on demand:
// size and power-up state, placement at level start and checkpoints, spreading
// players apart, water and keyholes, damage and death.

#include "globals/globals.h"

struct Screen_t;

// ---- Power-up state and hitbox ----

// Brings the box in line with character, state, mount, duck and fairy form,
// keeping the feet (height) and the centre (width) in place.
void SizeCheck(Player_t& p);
// Ends a duck and restores the standing height (nothing while pulling an item up).
void UnDuck(Player_t& p);
// What goes into player A's reserve box when it collects `item` (an NPC type).
void UpdatePlayerBonus(int A, int item);
// Effects 0, 3, 9, 10 and 13 count as normal.
bool PlayerNormal(const Player_t& p);
bool AllPlayersNormal();
// Puts character, state, mount and hearts read from outside (save slot,
// command line) back into the ranges of the per-character tables.
void PlayerClampToTables(Player_t& p);

// ---- Placement ----

void SetupPlayers();
// Sets player A's Section from its position; may restart music and move it.
void CheckSection(int A);
// Moves player A sideways off players 1..A-1, or parks it in effect 6.
void DodgePlayers(int A);
// Gathers the players of a shared screen (type 3) around one anchor player.
void PlayersEnsureNearby(int screen);

// ---- Water and keyholes ----

void WaterCheck(int A);
void KeyholeCheck(int A, const Location_t& box);

// ---- Damage and death ----

void PlayerHurt(int A);
void PlayerDead(int A);
void KillPlayer(int A);
void PlayerDeathEffect(int A);
void EveryonesDead();
int CheckDead();
int CheckLiving();
int LivingPlayersLeft();
bool LivingPlayers();
void ProcessLastDead();
int CheckNearestLiving(int A);
void StealBonus();

// ---- Player against player ----

// Bounces, bumps and the pushing apart of player A and every other player.
void PlayerCollide(int A);
// Moves player A out of the solid blocks it overlaps: HitSpot 2 to their left,
// 3 below them, 4 to their right (other values: nothing).
void PlayerPush(int A, int HitSpot);

// ---- Melee ----

// One frame of the tail swipe (stab false) or of character 5's sword (stabDir
// 0 forward, 1 up, 2 down); hitBlocks lets it bump the blocks it reaches.
void TailSwipe(int A, bool hitBlocks, bool stab, int stabDir);

// ---- Effect states ----

void PlayerEffects(int A);

// The NPC type of the mount creature of kind 1..8 (another kind: the first).
int SkelbNPCType(int mountType);

// Player A becomes another character (fromBlock: a character block caused it).
void SwapCharacter(int A, int character, bool fromBlock);
