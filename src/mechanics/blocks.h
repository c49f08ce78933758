#pragma once
// Blocks that are bumped, hit hard, broken and switched.

// Bumps a block from below (or from above with fromAbove); player 0 is none.
void BlockHit(int block, bool fromAbove = false, int player = 0);
void BlockHitHard(int block);
void BlockShakeUp(int block);
void BlockShakeUpPow(int block);
void BlockShakeDown(int block);
// Destroys a block, with break pieces and sound when `effect` is set.
void KillBlock(int block, bool effect = true);
// The block that hits everything on screen.
void ThrumBlock();
void UpdateBlocks();
void BlockFrames();

// Whether a character-filter block lets player A through (its type matches the character).
bool BlockCheckPlayerFilter(int block, int player);

// Appends a default block at numBlock + 1 and returns its index, or 0 when the
// array is full. Every new block goes through here.
int spawnBlock();
