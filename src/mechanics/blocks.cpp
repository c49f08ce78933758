#include "mechanics/blocks.h"

#include "globals/globals.h"
#include "mechanics/layer_registry.h"

int spawnBlock()
{
    if (numBlock >= maxBlocks)
        return 0;
    ++numBlock;
    Block[numBlock] = Block_t();
    return numBlock;
}

void BlockHit(int block, bool fromAbove, int player)
{
    (void)block;
    (void)fromAbove;
    (void)player;
}

void BlockHitHard(int block)
{
    (void)block;
}

void BlockShakeUp(int block)
{
    (void)block;
}

void BlockShakeUpPow(int block)
{
    (void)block;
}

void BlockShakeDown(int block)
{
    (void)block;
}

void KillBlock(int block, bool effect)
{
    (void)effect;
    Block_t& b = Block[block];
    if (b.Hidden)
        return;
    b.Hidden = true;
    b.Layer = 1;
    syncLayersTrees_Block(block);
}

void ThrumBlock() {}

void UpdateBlocks() {}

void BlockFrames() {}
