#pragma once
// Blocks that are bumped, hit hard, broken and switched.

// Bumps a block (from above with hitDown); whatPlayer 0 is no player.
void BlockHit(int block, bool hitDown = false, int whatPlayer = 0);
// Marks a block for breaking by the next block update.
void BlockHitHard(int block);
void BlockShakeUp(int block);
void BlockShakeUpPow(int block);
void BlockShakeDown(int block);
// Destroys a block, with break pieces and sound when `makeEffects` is set.
void KillBlock(int block, bool makeEffects = true);
// Whether a character-filter block lets the player through.
bool BlockCheckPlayerFilter(int block, int player);
// The block that hits everything on screen.
void ThrumBlock();
// Turns coins into blocks and switchable blocks into coins (on), or back.
void VornSwitch(bool on);
void UpdateBlocks();
void BlockFrames();

// Whether a character-filter block lets player A through (its type matches the character).
bool BlockCheckPlayerFilter(int block, int player);

// Appends a default block at numBlock + 1 and returns its index, or 0 when the
// array is full. Every new block goes through here.
int spawnBlock();
// Queues a block for the block update once; false when it is queued already.
bool queueBlockUpdate(int block);
