// Block hits, destruction and the bump queue.
#include "globals/npc_types.h"
#include "mechanics/blocks.h"
#include "mechanics/block_queue.h"

#include <cmath>

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "main/trees/trees.h"
#include "mechanics/block_types.h"

namespace
{

// Where each queued block stands in iBlock, so that it is queued once.
RangeArrI<int, 0, maxBlocks, 0> s_queuePos;

// A stored position may be stale, because blocks that left the queue keep theirs. It counts only
// if it lies within the queue and that entry still names the block; otherwise the answer is 0, not
// queued.
int s_queuedAt(int b)
{
    const int p = s_queuePos[b];
    return (p >= 1 && p <= iBlocks && iBlock[p] == b) ? p : 0;
}

// kept: the block types that bump without releasing anything
bool s_bumps(int type)
{
    // Item blocks are missing here because they shake when they release something, through s_bump
    // in the two release functions; once empty they stay still. A brick with contents shakes from
    // both places, which merely sets the start value again.
    switch (type)
    {
    case BlockType::HardBreakable1:
    case BlockType::Note:
    case BlockType::HardBreakable2:
    case BlockType::Brick:
    case BlockType::Reusable:
    case BlockType::BeltSwitch:
    case BlockType::ColourSwitch1:
    case BlockType::ColourSwitch2:
    case BlockType::ColourSwitch3:
    case BlockType::ColourSwitch4:
    case BlockType::HardBreakable3:
    case BlockType::HardBreakable4:
    case BlockType::Bumper1:
    case BlockType::FlipBlockA:
    case BlockType::FlipBlockB:
    case BlockType::Bumper2:
    case BlockType::CharacterSwitch1:
    case BlockType::CharacterSwitch2:
    case BlockType::CharacterSwitch3:
    case BlockType::CharacterSwitch4:
        return true;
    default:
        return false;
    }
}

// The type an emptied block takes.
int s_usedType(int type)
{
    // The result also steers the release: UsedBlock2 and UsedBlock3 pick their own coin types in
    // s_releaseCoins, and UsedBlock2 is what BlockHit looks for while the switch is running.
    switch (type)
    {
    case BlockType::ItemBlock2:
    case BlockType::UsedBlock2:
    case BlockType::Brick:
    case BlockType::ColourBlock1A:
    case BlockType::ColourBlock2A:
    case BlockType::ColourBlock3A:
    case BlockType::ColourBlock4A:
        return BlockType::UsedBlock2;
    case BlockType::HardBreakable2:
    case BlockType::HardBreakable3:
    case BlockType::UsedBlock3:
    case BlockType::ItemBlock3:
    case BlockType::ItemBlock5:
        return BlockType::UsedBlock3;
    case BlockType::Reusable:
        return BlockType::Reusable;
    case BlockType::ItemBlock4:
    case BlockType::UsedBlock4:
    case BlockType::HardBreakable4:
        return BlockType::UsedBlock4;
    default:
        return BlockType::UsedBlock1;
    }
}

// The character a character block stands for, or 0.
int s_blockCharacter(int type)
{
    switch (type)
    {
    case BlockType::CharacterSwitch1:
        return 1;
    case BlockType::CharacterSwitch2:
        return 2;
    case BlockType::CharacterSwitch3:
        return 3;
    case BlockType::CharacterSwitch4:
        return 4;
    case BlockType::CharacterSwitch5:
        return 5;
    default:
        return 0;
    }
}

// The reverse of s_blockCharacter; a character without a switch block gives 0, which BlockHit
// tests before using the result as an index.
int s_characterBlock(int character)
{
    static constexpr int types[6] = {0,
                                     BlockType::CharacterSwitch1,
                                     BlockType::CharacterSwitch2,
                                     BlockType::CharacterSwitch3,
                                     BlockType::CharacterSwitch4,
                                     BlockType::CharacterSwitch5};
    return (character >= 1 && character <= 5) ? types[character] : 0;
}

void s_bump(int A, bool down)
{
    if (down)
        BlockShakeDown(A);
    else
        BlockShakeUp(A);
}

// Whether something solid sits in the 30x30 box right above the block.
bool s_coinBlockedAbove(int A, bool countTopOnly)
{
    // The gap of 1 keeps neighbours that merely touch from counting: for a block at (100, 200) the
    // probe covers 101 to 131 across and 169 to 199 down. Its size is fixed, whatever the width of
    // the block.
    const Location_t& b = Block[A].Location;
    Location_t probe;
    probe.X = b.X + 1;
    probe.Y = b.Y - 31;
    probe.Width = 30;
    probe.Height = 30;
    for (BlockRef_t r : treeBlockQuery(probe, SORTMODE_NONE))
    {
        const int o = r;
        if (o == A)
            continue;
        const Block_t& other = Block[o];
        if (other.Hidden)
            continue;
        const bool topOnly = BlockOnlyHitspot1[other.Type];
        const bool sizable = BlockIsSizable[other.Type];
        // the single-coin probe lets sizable top-only blocks count; the burst does not
        const bool ignore = countTopOnly ? (topOnly && !sizable) : (topOnly || sizable);
        if (ignore)
            continue;
        if (CheckCollision(probe, other.Location))
            return true;
    }
    return false;
}

void s_collectCoin(int A)
{
    // Pays one coin straight to the counter, without an NPC. The check follows the count, so
    // Got100Coins is called as soon as it reaches 100.
    Coins++;
    if (Coins > 99)
        Got100Coins();
    PlaySoundSpatial(Sfx::Coin, Block[A].Location);
    NewEffect(EffectType::BlockCoin, Block[A].Location, 1);
}

// A coin NPC jumping out of the block (falling out of it when `down`).
void s_coinNPC(int A, int type, bool down)
{
    // With no free NPC slot the coin is lost; s_releaseCoins still takes it off the contents.
    const int n = spawnNPC();
    if (!n)
        return;
    const Location_t& b = Block[A].Location;
    NPC_t& npc = NPC[n];
    npc.Type = type;
    npc.Active = true;
    npc.TimeLeft = 100;
    // The type has to be set first, since the size is looked up through it, and the position below
    // in turn needs the size.
    npc.Location.Width = npc->Width;
    npc.Location.Height = npc->Height;
    npc.Location.X = b.X + b.Width / 2 - npc.Location.Width / 2;
    npc.Location.Y = b.Y - npc.Location.Height - 0.01;
    npc.Location.SpeedX = dRand() * 3 - 1.5;
    npc.Location.SpeedY = -(dRand() * 4) - 3;
    if (down)
    {
        // Downwards the throw is turned round and halved: a speed of -5 becomes 2.5, and the coin
        // starts at the block's bottom edge.
        npc.Location.SpeedY = -npc.Location.SpeedY * 0.5;
        npc.Location.Y = b.Y + b.Height;
    }
    npc.Special = 1;
    npc.NoHitTimer = 20;
    syncLayers_NPC(n);
    CheckSectionNPC(n);
}

// Pays out contents of 1 to 99. Characters 2 and 5 empty the block in one burst, the others get
// one coin a hit, and character 4 adds a few repeat hits that UpdateBlocks performs at the end of
// an upward shake.
void s_releaseCoins(int A, bool down, int whatPlayer, int u)
{
    Block_t& blk = Block[A];
    const int character = whatPlayer > 0 ? Player[whatPlayer].Character : 0;

    // Set before the payout, so that this very hit already throws its coin as an NPC when the top
    // is free.
    if (whatPlayer > 0 && character == 4)
        blk.RapidHit = iRand(3) + 1;
    s_bump(A, down);

    if (whatPlayer > 0 && (character == 2 || character == 5))
    {
        // With something solid above, a burst would have no room, so the hit gives a single
        // counted coin and leaves the rest inside.
        if (s_coinBlockedAbove(A, false))
        {
            s_collectCoin(A);
            blk.Special--;
        }
        else
        {
            // The limit caps how many coins one hit throws, not how much is used up: with 30
            // inside, character 2 gets 21, character 5 gets 6, and the rest is dropped when
            // Special becomes 0.
            const int limit = character == 5 ? 6 : 21;
            for (int i = 1; i <= blk.Special && i <= limit; ++i)
            {
                int type = u == BlockType::UsedBlock2
                               ? NpcType::Coin2
                               : (u == BlockType::UsedBlock3 ? NpcType::Coin3 : NpcType::Coin);
                if (character == 5)
                {
                    // The rolls run in order and the later one wins, so a successful GemCoin3 roll
                    // replaces GemCoin2.
                    type = NpcType::GemCoin1;
                    if (iRand(20) <= 2)
                        type = NpcType::GemCoin2;
                    if (iRand(60) <= 2)
                        type = NpcType::GemCoin3;
                    PlaySoundSpatial(Sfx::Gem, blk.Location);
                }
                else
                    PlaySoundSpatial(Sfx::Coin, blk.Location);
                s_coinNPC(A, type, down);
            }
            blk.Special = 0;
        }
    }
    else
    {
        // Repeat hits arrive with no player number but with RapidHit still above 0, so they throw
        // coins here too. A plain hit, or a blocked top, counts the coin directly.
        if (blk.RapidHit > 0 && !s_coinBlockedAbove(A, true))
        {
            const int n = spawnNPC();
            if (n)
            {
                NPC_t& npc = NPC[n];
                npc.Type = NpcType::ShotCoin;
                npc.Active = true;
                npc.TimeLeft = 100;
                npc.Location.Width = npc->Width;
                npc.Location.Height = npc->Height;
                npc.Location.X = blk.Location.X + blk.Location.Width / 2 - npc.Location.Width / 2;
                npc.Location.Y = blk.Location.Y - npc.Location.Height - 0.01;
                npc.Location.SpeedX = dRand() * 3 - 1.5;
                npc.Location.SpeedY = -(dRand() * 4) - 3;
                npc.Special = 1;
                npc.NoHitTimer = 20;
                PlaySoundSpatial(Sfx::Coin, blk.Location);
                syncLayers_NPC(n);
                CheckSectionNPC(n);
            }
        }
        else
            s_collectCoin(A);
        blk.Special--;
    }

    // An emptied block takes the size of its used type along with the type. A Note block keeps
    // both.
    if (blk.Special == 0 && blk.Type != BlockType::Note)
    {
        blk.Type = u;
        blk.Location.Height = BlockHeight[u];
        blk.Location.Width = BlockWidth[u];
    }
}

bool s_someSmallPlayer()
{
    for (int p = 1; p <= numPlayers; ++p)
    {
        if (Player[p].State == 1 && Player[p].Character != 5)
            return true;
    }
    return false;
}

// The NPC types that stay out longer when they came from a block.
bool s_longLived(int t)
{
    if (NPCIsSkelb(t))
        return true;
    switch (t)
    {
    case NpcType::GrowItem:
    case NpcType::FirePowerUp:
    case NpcType::HeldCannon:
    case NpcType::Boot1:
    case NpcType::ExtraLife:
    case NpcType::HurtingItem:
    case NpcType::StatuePowerUp:
    case NpcType::HammerPowerUp:
    case NpcType::Boot2:
    case NpcType::Boot3:
    case NpcType::SurfShell:
        return true;
    default:
        // Relies on the numbers from FirePowerUp2 to ThreeLives forming one run; a new type
        // numbered between them would be included.
        return t >= NpcType::FirePowerUp2 && t <= NpcType::ThreeLives;
    }
}

// Releases one item. Contents from 1000 on hold the NPC type plus 1000, so 1009 gives type 9; from
// 100 to 999 the legacy coding applies, where 201 and 104 have their own meaning and the others
// give type 1.
void s_releaseItem(int A, bool down, int whatPlayer, int u)
{
    Block_t& blk = Block[A];
    const bool legacy = blk.Special < 1000;
    int t;
    if (!legacy)
        t = blk.Special - 1000;
    else
        t = blk.Special == 201 ? NpcType::ExtraLife : (blk.Special == 104 ? NpcType::Boot1 : 1);

    // The block is emptied before the item exists, so an invalid type or a full NPC list leaves a
    // used block and no item.
    s_bump(A, down);
    blk.Special = 0;
    if (blk.Type != BlockType::Note)
    {
        blk.Type = u;
        blk.Location.Height = BlockHeight[u];
        // A block narrowed by an earlier release (see below) keeps its narrow width when the
        // setting is on; otherwise the used type's width replaces it.
        if (!(g_config.fix_restored_block_move && blk.Shrunk))
            blk.Location.Width = BlockWidth[u];
    }

    // an NPC type from the level file is checked before it indexes a table
    if (t < 1 || t > maxNPCTypes)
        return;

    const int n = spawnNPC();
    if (!n)
        return;
    NPC_t& npc = NPC[n];
    npc.Active = true;
    npc.TimeLeft = legacy ? 100 : 1000;

    // A hit by no player counts as a small one, but the exchange also needs some small player in
    // the game, and it is off in battle and in cloned player mode.
    const bool smallHitter =
        whatPlayer == 0 || (Player[whatPlayer].State == 1 && Player[whatPlayer].Character != 5);
    if (smallHitter && !g_ClonedPlayerMode && !BattleMode && s_someSmallPlayer())
    {
        // a small player gets the small power-up
        if (t == NpcType::FirePowerUp || t == NpcType::SwingingFaller || t == NpcType::IcePowerUp ||
            t == NpcType::IcePowerUp2)
            npc.Type = NpcType::GrowItem;
        else if (t == NpcType::FirePowerUp3)
            npc.Type = NpcType::GrowItem3;
        else if (t == NpcType::FirePowerUp2)
            npc.Type = NpcType::GrowItem2;
        else
            npc.Type = t;
    }
    else if (NPCIsSkelb(t))
    {
        npc.Type = NpcType::MountContainer;
        npc.Special = t;
    }
    else if (t == NpcType::RandomBonus)
        npc.Type = RandomBonus();
    else
        npc.Type = t;
    CharStuff(n, false);

    // The exchange above can make npc.Type differ from t. A FirePowerUp turned into a GrowItem
    // takes the GrowItem width with the setting on, and the FirePowerUp width with it off.
    const int widthType =
        g_config.fix_npc_emerge_size ? npc.Type : (legacy && t == 1 ? NpcType::GrowItem : t);
    npc.Location.Width = NPCTraits[widthType].Width;

    // Rounding to a millionth lets a width match that is 32 apart from floating-point noise. The
    // block loses 0.1 in width and moves by 0.05, so its centre stays put: 0.05 + 31.9 / 2 = 16.
    if (!legacy && static_cast<int64_t>(std::floor(blk.Location.Width * 1000000.0 + 0.5)) == 32000000)
    {
        blk.Location.Width = 31.9;
        blk.Location.X += 0.05;
        blk.Shrunk = true;
    }

    // Height 0 is the start for an item that comes out of the top with Effect 1; the other
    // branches below set a height themselves.
    npc.Location.Height = 0;
    npc.Location.SpeedX = 0;
    npc.Location.SpeedY = 0;
    npc.Location.X = blk.Location.X + blk.Location.Width * 0.5 - npc.Location.Width * 0.5;
    if (legacy && t == NpcType::Boot1)
        npc.Direction = -1;
    // The choice goes by t, not npc.Type, because a mount may already be inside a container here
    // and its own type would no longer show.
    switch (t)
    {
    case NpcType::Mount2:
        npc.Frame = 1;
        break;
    case NpcType::Mount3:
        npc.Frame = 2;
        break;
    case NpcType::Mount4:
        npc.Frame = 3;
        break;
    case NpcType::Mount5:
        npc.Frame = 4;
        break;
    case NpcType::Mount6:
        npc.Frame = 5;
        break;
    case NpcType::Mount7:
        npc.Frame = 6;
        break;
    default:
        break;
    }

    const double top = blk.Location.Y;
    if (!down)
    {
        npc.Location.Y = legacy ? top - 0.1 : top;
        if (npc.Type == NpcType::MountContainer)
        {
            // The container appears whole, with its bottom level with the block's top, so no
            // emerging effect is started.
            npc.Effect = 0;
            npc.Location.Height = 32;
            npc.Location.Y = top - 32;
        }
        else if (npc.Type == NpcType::SwingingFaller)
        {
            npc.Effect = 0;
            npc.Location.Y = top - 32;
            npc.Location.SpeedY = -6;
            npc.Location.Height = NPCTraits[t].Height;
        }
        else
        {
            npc.Effect = 1;
            PlaySoundSpatial((t >= NpcType::VineHead1 && t <= NpcType::VineHead3) ? Sfx::SproutFromBlock
                                                                                  : Sfx::ItemFromBlock,
                             blk.Location);
        }
    }
    else
    {
        // Downwards the item starts 4 below the block's top, still inside the block, and has its
        // height from the start.
        npc.Location.Y = top + 4;
        npc.Location.Height = legacy ? 32 : NPCTraits[t].Height;
        npc.Effect = 3;
        PlaySoundSpatial(Sfx::ItemFromBlock, blk.Location);
    }

    npc.Effect2 = 0;
    syncLayers_NPC(n);
    CheckSectionNPC(n);
    // Comes after the general setting of TimeLeft, because it replaces the 1000 given there.
    if (!legacy && s_longLived(npc.Type))
        NPC[n].TimeLeft = Physics.NPCActiveFrames * 20;
}

// Trades two block types across the whole level and turns round the platforms of the matching
// type. One pass with an else tests each block's old type once; two separate passes would turn the
// first group straight back.
void s_swapBlockTypes(int a, int b, int npcType)
{
    for (int i = 1; i <= numBlock; ++i)
    {
        if (Block[i].Type == a)
            Block[i].Type = b;
        else if (Block[i].Type == b)
            Block[i].Type = a;
    }
    for (int n = 1; n <= numNPCs; ++n)
    {
        if (NPC[n].Type == npcType)
            NPC[n].Direction = -NPC[n].Direction;
    }
}

} // namespace

int spawnBlock()
{
    // Slots run from 1, so 0 can mean that the list is full. The new block is blank and is not
    // entered in the layers or trees here; that is left to the caller.
    if (numBlock >= maxBlocks)
        return 0;
    ++numBlock;
    Block[numBlock] = Block_t();
    return numBlock;
}

int g_blockPassCursor = 0;

// Returns true when a new entry was made; false means a bad number, a full queue or a block still
// to be visited. During a pass at entry 3, a block at entry 5 is left where it is, while one at 2
// or 3 has its entry emptied and is added at the end.
bool queueBlockUpdate(int block)
{
    if (block < 1 || block > maxBlocks)
        return false;
    if (const int p = s_queuedAt(block))
    {
        // kept: a block queued again after the running pass visited it is
        // visited once more in that pass; its old entry is left empty
        if (p > g_blockPassCursor)
            return false;
        iBlock[p] = 0;
    }
    if (iBlocks >= maxBlocks)
        return false;
    ++iBlocks;
    iBlock[iBlocks] = block;
    s_queuePos[block] = iBlocks;
    return true;
}

void blockQueueSetPosition(int index)
{
    // Has to follow the move of an entry, or s_queuedAt would miss the block and let it be queued
    // twice.
    s_queuePos[iBlock[index]] = index;
}

namespace
{
// A shown block starts shaking; the counter's start value picks the shake.
void shakeBlock(int A, int frames)
{
    Block_t& b = Block[A];
    if (b.Hidden)
        return;
    b.ShakeCounter = frames;
    // A shake that is already running starts over from the resting position.
    b.ShakeOffset = 0;
    queueBlockUpdate(A);
}
} // namespace

void BlockShakeUp(int A)
{
    // The start values 16, 32 and 48 select the ranges that s_animate tests; another number could
    // give a different motion and miss the end values in UpdateBlocks.
    shakeBlock(A, 16);
}

void BlockShakeDown(int A)
{
    shakeBlock(A, 32);
}

void BlockShakeUpPow(int A)
{
    // Half the height of a normal shake: three steps up to 6 units instead of six steps to 12.
    shakeBlock(A, 48);
}

void BlockHitHard(int A)
{
    Block_t& b = Block[A];
    // A brick without ExtraFlag is left out because s_animate turns it into a spinning block
    // instead.
    if (b.Hidden || (b.Type == BlockType::Brick && !b.ExtraFlag))
        return;
    b.BreakAfterShake = true;
    // UpdateBlocks looks at queued blocks alone, so a block that is not shaking has to be queued
    // for the flag to be seen.
    queueBlockUpdate(A);
}

bool BlockCheckPlayerFilter(int block, int player)
{
    const int t = Block[block].Type;
    const int c = Player[player].Character;
    return (t == BlockType::CharacterFilter1 && c == 1) || (t == BlockType::CharacterFilter2 && c == 2) ||
           (t == BlockType::CharacterFilter3 && c == 3) || (t == BlockType::CharacterFilter4 && c == 4) ||
           (t == BlockType::CharacterFilter5 && c == 5);
}

// Handles a hit from below or, with hitDown, from above; whatPlayer 0 stands for a hit without a
// player. The order is: character switch, check for a running shake, bump, switch effects,
// contents, and last the breaking of bricks.
void BlockHit(int A, bool hitDown, int whatPlayer)
{
    Block_t& blk = Block[A];

    // Started once; further hits do not put the respawn off, since the timer is no longer 0.
    if (BattleMode && blk.RespawnTimer == 0)
        blk.RespawnTimer = 1;

    const int blockChar = s_blockCharacter(blk.Type);
    if (blockChar != 0)
    {
        if (whatPlayer == 0)
            return;
        // Emptied here so that a character block has nothing to release further down.
        blk.Special = 0;
        Player_t& hitter = Player[whatPlayer];
        if (hitter.Character >= 0 && hitter.Character <= 10)
        {
            // The hitter's state is stored under the old character before SwapCharacter is called.
            // The range check above guards this index.
            SavedChar_t& saved = SavedChar[hitter.Character];
            saved.HeldBonus = int16_t(hitter.HeldBonus);
            saved.State = uint8_t(hitter.State);
            saved.Mount = uint8_t(hitter.Mount);
            saved.MountType = uint8_t(hitter.MountType);
            saved.Hearts = uint8_t(hitter.Hearts);
            saved.Character = uint8_t(hitter.Character);
        }
        // Marks the characters now in play at once instead of waiting for BlockFrames. If the
        // block's own character is among them its frame is now 4, and the hit ends at the test
        // below.
        for (int p = 1; p <= numPlayers; ++p)
        {
            const int t = s_characterBlock(Player[p].Character);
            if (t)
                BlockFrame[t] = 4;
        }
        if (BlockFrame[blk.Type] > 3)
            return;
        SwapCharacter(whatPlayer, blockChar, true);
        PlaySoundSpatial(Sfx::Transform, blk.Location);
    }

    // Kept because the release changes Special; the coin conversion below needs to know that this
    // hit emptied the block.
    const int oldSpecial = blk.Special;

    if (blk.ShakeCounter != 0)
    {
        // A shaking block takes no new hit, but while repeats are pending character 4 can roll a
        // fresh number of them, which keeps a run of coins going.
        if (blk.RapidHit > 0 && whatPlayer >= 1 && whatPlayer <= maxPlayers &&
            Player[whatPlayer].Character == 4)
            blk.RapidHit = iRand(3) + 1;
        return;
    }

    blk.Invis = false;

    bool down = hitDown;
    if (!down)
    {
        if (s_bumps(blk.Type))
            BlockShakeUp(A);
    }
    else if (blk.Special <= 0)
    {
        if (s_bumps(blk.Type))
            BlockShakeDown(A);
    }
    else
    {
        // contents come out below only when nothing blocks the way
        Location_t probe;
        // For a 32 by 32 block at (100, 200) the probe spans 104 to 128 across and 216 to 248
        // down, so it reaches 16 below the block and stays 4 clear of the neighbours at the sides.
        probe.X = blk.Location.X + 4;
        probe.Y = blk.Location.Y + 16;
        probe.Width = blk.Location.Width - 8;
        probe.Height = blk.Location.Height;
        for (BlockRef_t r : treeBlockQuery(probe, SORTMODE_NONE))
        {
            if (int(r) != A && CheckCollision(probe, Block[r].Location))
            {
                down = false;
                break;
            }
        }
        // Vines leave by the top whichever way the block was hit.
        if (blk.Special == 1000 + NpcType::VineHead1 || blk.Special == 1000 + NpcType::VineHead2 ||
            blk.Special == 1000 + NpcType::VineHead3)
            down = false;
        if (s_bumps(blk.Type))
            s_bump(A, down);
    }

    // These switches act at the moment of the hit, not at the turning point of the shake, where
    // HitEvent and the flip blocks have their turn.
    switch (blk.Type)
    {
    case BlockType::BeltSwitch:
        PlaySoundSpatial(Sfx::Switch, blk.Location);
        BeltDirection = -BeltDirection;
        break;
    case BlockType::ColourSwitch1:
        PlaySoundSpatial(Sfx::Switch, blk.Location);
        s_swapBlockTypes(BlockType::ColourBlock1A, BlockType::ColourBlock1B, NpcType::TrackPlatform1);
        break;
    case BlockType::ColourSwitch2:
        PlaySoundSpatial(Sfx::Switch, blk.Location);
        s_swapBlockTypes(BlockType::ColourBlock2A, BlockType::ColourBlock2B, NpcType::TrackPlatform2);
        break;
    case BlockType::ColourSwitch3:
        PlaySoundSpatial(Sfx::Switch, blk.Location);
        s_swapBlockTypes(BlockType::ColourBlock3A, BlockType::ColourBlock3B, NpcType::TrackPlatform3);
        break;
    case BlockType::ColourSwitch4:
        PlaySoundSpatial(Sfx::Switch, blk.Location);
        s_swapBlockTypes(BlockType::ColourBlock4A, BlockType::ColourBlock4B, NpcType::TrackPlatform4);
        break;
    default:
        break;
    }

    // Worked out before the release, which overwrites the type.
    const int u = s_usedType(blk.Type);

    // From 1 to 99 Special is a number of coins, from 100 on it codes an item, and 0 releases
    // nothing.
    if (blk.Special >= 1 && blk.Special <= 99)
        s_releaseCoins(A, down, whatPlayer, u);
    else if (blk.Special >= 100)
        s_releaseItem(A, down, whatPlayer, u);

    // oldSpecial limits this to the hit that emptied the block; one that was empty before stays a
    // block.
    if (VornSwitchTime > 0 && u == BlockType::UsedBlock2 && blk.Special == 0 && oldSpecial > 0)
    {
        // during the switch an emptied coin block turns into a coin itself
        const int n = spawnNPC();
        if (n)
        {
            NPC_t& npc = NPC[n];
            npc.Type = NpcType::Coin2;
            npc.Active = true;
            npc.TimeLeft = 1;
            npc.SwitchBlock = BlockType::UsedBlock2;
            npc.Location = blk.Location;
            npc.Location.Width = npc->Width;
            npc.Location.Height = npc->Height;
            npc.Location.X += (blk.Location.Width - npc.Location.Width) * 0.5;
            npc.Location.Y -= 0.01;
            // Copied once the position is final, so that the loaded values match where the coin
            // now is.
            npc.LoadedX = npc.Location.X;
            npc.LoadedY = npc.Location.Y;
            npc.LoadedType = NpcType::Coin2;
            syncLayers_NPC(n);
            CheckSectionNPC(n);
            // The slot is blanked rather than removed, so the numbers of the other blocks stay
            // valid.
            Block[A] = Block_t();
            syncLayersTrees_Block(A);
            invalidateDrawBlocks();
        }
    }

    // A brick whose last contents just came out is already a UsedBlock2 and is not hit hard. Among
    // the rest, BlockHitHard passes over those without ExtraFlag.
    if (Block[A].Type == BlockType::Brick)
        BlockHitHard(A);
}

void KillBlock(int A, bool makeEffects)
{
    Block_t& blk = Block[A];
    // A destroyed block is hidden, so a second call for it gives no extra score or events.
    if (blk.Hidden)
        return;

    if (BattleMode && blk.RespawnTimer == 0)
        blk.RespawnTimer = 1;

    if (makeEffects)
    {
        const int sound = blk.Type == BlockType::BrickAlt
                              ? Sfx::BlockBreakAlt
                              : (blk.Type == BlockType::BossBreakable ? Sfx::Explosion : Sfx::BlockBreak);
        PlaySoundSpatial(sound, blk.Location);
        int effect = EffectType::BrickPieces;
        switch (blk.Type)
        {
        case BlockType::HardBreakable2:
            effect = EffectType::Breakable2Pieces;
            break;
        case BlockType::HardBreakable3:
            effect = EffectType::Breakable3Pieces;
            break;
        case BlockType::StatueBreakable:
            effect = EffectType::StatuePieces;
            break;
        case BlockType::BrickAlt:
            effect = EffectType::BrickAltBreak;
            break;
        case BlockType::SwordBreakable:
            effect = EffectType::SwordBreakablePieces;
            break;
        default:
            break;
        }
        NewEffect(effect, blk.Location, 1);
    }

    // The editor removes the block from the list: the last one fills the gap and takes number A,
    // and both slots are synced. No score or event follows.
    if (LevelEditor)
    {
        if (numBlock > 0)
        {
            const int last = numBlock;
            Block[A] = Block[last];
            Block[last] = Block_t();
            numBlock--;
            syncLayersTrees_Block(A);
            syncLayersTrees_Block(last);
        }
        return;
    }

    Score += 50;
    if (blk.DeathEvent != EVENT_NONE)
        ProcEvent(blk.DeathEvent, 0, EVENT_CONTEXT_NORMAL);

    if (blk.LayerEmptyEvent != EVENT_NONE)
    {
        // The block is still on its layer's list here, so it is passed over as A. NPC generators
        // do not count either: a layer holding just this block and a generator is empty. A block
        // without a layer also fires the event.
        bool empty = true;
        if (blk.Layer != LAYER_NONE)
        {
            const Layer_t& L = Layer[blk.Layer];
            for (int n : L.NPCs)
            {
                if (!NPC[n].Generator)
                {
                    empty = false;
                    break;
                }
            }
            for (int b : L.Blocks)
            {
                if (!empty)
                    break;
                if (b != A)
                    empty = false;
            }
        }
        if (empty)
            ProcEvent(blk.LayerEmptyEvent, 0, EVENT_CONTEXT_NORMAL);
    }

    Block_t& after = Block[A];
    // Outside the editor the block stays in its slot, hidden on layer 1, so that s_battleRespawn
    // can restore it. The break flag is cleared so that a queued block is not broken again, and
    // the sync comes last to pick up the new values.
    after.Hidden = true;
    after.Layer = 1;
    after.BreakAfterShake = false;
    syncLayersTrees_Block(A);
}
