#pragma once
// The per-NPC physics routines the frame pass calls.

// Movement of a free NPC; may change the speed factor.
void NPCMovementLogic(int A, float& speedFactor);
// Blocks against a free NPC: the hit value, the block hit and a speed go on
// to the walking checks.
void NPCBlockLogic(int A, double& hit, int& hitBlock, float& speed, int numTempBlocks, float speedFactor);
void NPCCollide(int A);
void NPCCollideHeld(int A);
void NPCWalkingLogic(int A, double hit, int hitBlock, float speed);
// The effect states (emerging, dropping, held in a mouth, ...).
void NPCEffects(int A);
// The per-type rules that also run while the NPC is held.
void NPCSpecialMaybeHeld(int A);

// Whether the type walks by the default walking rules.
bool NPCDefaultMovement(int type);
