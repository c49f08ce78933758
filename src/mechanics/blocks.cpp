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

bool BlockCheckPlayerFilter(int block, int player)
{
    const int type = Block[block].Type;
    const int character = Player[player].Character;
    switch (type)
    {
    case 626:
        return character == 1;
    case 627:
        return character == 2;
    case 628:
        return character == 3;
    case 629:
        return character == 4;
    case 632:
        return character == 5;
    default:
        return false;
    }
}
